/*
 * Translates the chat into Gemini requests and turns the JSON that comes back into an LlmReply.
 * complete() and stream() send the same _body(); the first converts a single response, while the
 * second emits deltas as pieces arrive, folds their parts together with _merge() and converts the
 * sum at the end. Unless the prompt was blocked, both finish in _reply(), which stores the parts
 * under "gemini" in the message's raw data. _toWire() sends those stored parts back on later
 * turns, so fields that have no place in ChatMessage survive the round trip.
 */
#include "features/assistant/data/gemini_client.h"

#include "features/assistant/data/json_fields.h"

#include <QRegularExpression>

using namespace json_fields;

namespace {

// The first candidate when it is an object.
const OrderedJson *firstCandidate(const OrderedJson &response)
{
    const auto *candidates = field(response, "candidates");
    if (!candidates || !candidates->is_array() || candidates->empty() || !candidates->front().is_object())
        return nullptr;
    return &candidates->front();
}

// The candidate of a streamed piece that continues the followed one: the first candidate fixes
// the index (its "index", or its position) for the rest of the stream.
const OrderedJson *followedCandidate(const OrderedJson &response, std::optional<long long> &followed)
{
    const auto *candidates = field(response, "candidates");
    if (!candidates || !candidates->is_array())
        return nullptr;
    for (size_t i = 0; i < candidates->size(); ++i) {
        const auto &candidate = (*candidates)[i];
        if (!candidate.is_object())
            continue;
        const auto *index = field(candidate, "index");
        // A candidate without an integer "index" counts by its array position. If the first piece
        // is [{"index":1},{"index":0}], followed becomes 1 and later pieces yield only the
        // candidate with index 1, so two alternative answers are never mixed into one text.
        const long long at = index && index->is_number_integer() ? index->get<long long>() : (long long)i;
        if (!followed)
            followed = at;
        if (at == *followed)
            return &candidate;
    }
    return nullptr;
}

const OrderedJson *partsOf(const OrderedJson &candidate)
{
    const auto *content = field(candidate, "content");
    const auto *parts = content ? field(*content, "parts") : nullptr;
    return parts && parts->is_array() ? parts : nullptr;
}

bool isThought(const OrderedJson &part)
{
    const auto *thought = field(part, "thought");
    return thought && thought->is_boolean() && thought->get<bool>();
}

} // namespace

// Copies only the keywords handled below and recurses into nested schemas; others are dropped, as
// are values of the wrong type, such as a "type" given as a list. For example
// {"type":"object","additionalProperties":false} becomes {"type":"OBJECT"}.
OrderedJson geminiSchema(const OrderedJson &schema)
{
    OrderedJson out = OrderedJson::object();
    if (!schema.is_object())
        return out;
    if (const auto *type = field(schema, "type"); type && type->is_string())
        out["type"] = toJsonString(fromJsonString(*type).toUpper());
    if (const auto *description = field(schema, "description"); description && description->is_string())
        out["description"] = *description;
    if (const auto *values = field(schema, "enum"); values && values->is_array())
        out["enum"] = *values;
    if (const auto *properties = field(schema, "properties"); properties && properties->is_object()) {
        OrderedJson converted = OrderedJson::object();
        for (const auto &[name, value] : properties->items())
            if (value.is_object())
                converted[name] = geminiSchema(value);
        if (!properties->empty())
            out["properties"] = std::move(converted);
    }
    if (const auto *required = field(schema, "required"); required && required->is_array() && !required->empty())
        out["required"] = *required;
    if (const auto *items = field(schema, "items"); items && items->is_object())
        out["items"] = geminiSchema(*items);
    return out;
}

GeminiClient::GeminiClient(QString apiKey, QString model, QString baseUrl, QNetworkAccessManager *client,
                           LlmHttpLimits limits)
    : HttpLlmClient(std::move(apiKey), std::move(model), std::move(baseUrl), client, limits)
{
}

HttpLlmClient::Headers GeminiClient::_headers() const
{
    return {{"x-goog-api-key", apiKey().toUtf8()}};
}

// Accepts a name with or without the prefix: "gemini-x" becomes "models/gemini-x", and
// "models/gemini-x" stays as it is.
QString GeminiClient::_modelPath() const
{
    return model().startsWith(u"models/") ? model() : QStringLiteral("models/") + model();
}

// The response has to be a JSON object, so other content is wrapped. A successful {"a":1} passes
// unchanged, [1,2] becomes {"result":[1,2]} and the plain text done becomes {"result":"done"}. A
// failed outcome is put under "error" even when it is an object already, so the model can tell it
// from a result.
OrderedJson GeminiClient::_responseObject(const ToolOutcome &outcome)
{
    const char *key = outcome.isError ? "error" : "result";
    const auto json = parseJson(outcome.content.toUtf8());
    if (json && json->is_object())
        return outcome.isError ? OrderedJson{{"error", *json}} : *json;
    if (json)
        return OrderedJson{{key, *json}};
    return OrderedJson{{key, toJsonString(outcome.content)}};
}

OrderedJson GeminiClient::_toWire(const QList<ChatMessage> &messages)
{
    OrderedJson wire = OrderedJson::array();
    for (const auto &message : messages) {
        switch (message.role) {
        case ChatRole::user:
            wire.push_back({{"role", "user"},
                            {"parts", OrderedJson::array({{{"text", toJsonString(message.text)}}})}});
            break;
        case ChatRole::assistant: {
            OrderedJson parts;
            // Parts kept from an earlier reply go back unchanged, because they can hold more than
            // the message does, such as thought parts or extra keys on a call. Only a message
            // without them is rebuilt from its text and tool calls.
            if (const auto *raw = field(message.raw, "gemini"); raw && raw->is_array() && !raw->empty()) {
                parts = *raw;
            } else {
                parts = OrderedJson::array();
                if (!message.text.isEmpty())
                    parts.push_back({{"text", toJsonString(message.text)}});
                for (const auto &call : message.toolCalls)
                    parts.push_back({{"functionCall", {{"name", toJsonString(call.name)}, {"args", call.args}}}});
            }
            // An assistant message with neither text nor calls is left out instead of being sent
            // with an empty parts array.
            if (!parts.empty())
                wire.push_back({{"role", "model"}, {"parts", std::move(parts)}});
            break;
        }
        case ChatRole::tool: {
            OrderedJson parts = OrderedJson::array();
            for (const auto &outcome : message.toolResults) {
                OrderedJson response = OrderedJson::object();
                // Ids starting with "gemini_" are made up in _reply() for calls that arrived
                // without one. The service never issued them, so they are held back and the name
                // alone identifies the call.
                if (!outcome.callId.startsWith(u"gemini_"))
                    response["id"] = toJsonString(outcome.callId);
                response["name"] = toJsonString(outcome.name);
                response["response"] = _responseObject(outcome);
                parts.push_back({{"functionResponse", std::move(response)}});
            }
            // All results of one tool message travel as parts of a single turn, under the user
            // role.
            wire.push_back({{"role", "user"}, {"parts", std::move(parts)}});
            break;
        }
        }
    }
    return wire;
}

OrderedJson GeminiClient::_body(const QList<ChatMessage> &messages, const QString &system,
                                const QList<ToolSchema> &tools) const
{
    // The pattern is not anchored, so a "models/" prefix does no harm. "gemini-2.5-pro" and
    // "gemini-3-pro" match and ask for thoughts, which stream() passes on as ThinkingDelta;
    // "gemini-2.0-flash" does not match and gets no thinkingConfig.
    static const QRegularExpression thinking(QStringLiteral("gemini-(2\\.5|[3-9])"));
    OrderedJson body{
        {"systemInstruction", {{"parts", OrderedJson::array({{{"text", toJsonString(system)}}})}}},
        {"contents", _toWire(messages)}};
    if (thinking.match(model()).hasMatch())
        body["generationConfig"] = {{"thinkingConfig", {{"includeThoughts", true}}}};
    if (!tools.isEmpty()) {
        OrderedJson declarations = OrderedJson::array();
        for (const auto &tool : tools) {
            OrderedJson declaration{{"name", toJsonString(tool.name)},
                                    {"description", toJsonString(tool.description)}};
            // A tool without properties is declared by name and description alone, since its
            // reduced schema would say nothing about arguments.
            if (const auto *properties = field(tool.parameters, "properties");
                properties && properties->is_object() && !properties->empty())
                declaration["parameters"] = geminiSchema(tool.parameters);
            declarations.push_back(std::move(declaration));
        }
        body["tools"] = OrderedJson::array({{{"functionDeclarations", std::move(declarations)}}});
    }
    return body;
}

LlmReply GeminiClient::_reply(const OrderedJson &parts, std::optional<QString> finishReason)
{
    QString text;
    QList<ToolCall> calls;
    if (parts.is_array()) {
        for (size_t i = 0; i < parts.size(); ++i) {
            const auto &part = parts[i];
            // Thoughts stay out of the visible text but remain in the raw parts stored below.
            if (!isThought(part))
                text += textOf(field(part, "text"));
            const auto *call = field(part, "functionCall");
            if (!call || !call->is_object())
                continue;
            const auto *id = field(*call, "id");
            const auto *args = field(*call, "args");
            // The fallback id is the part's position: for a text part followed by two calls
            // without ids, the calls become gemini_1 and gemini_2. Such ids are unique within one
            // reply only. The prefix must match the one _toWire() tests for.
            calls.append({id && id->is_string() ? fromJsonString(*id) : QStringLiteral("gemini_%1").arg(i),
                          anyText(field(*call, "name")), _decodeArgs(args ? *args : OrderedJson())});
        }
    }
    OrderedJson raw = OrderedJson::object();
    // Parts that are not an array are stored as an empty one, which _toWire() treats like no
    // stored parts.
    raw["gemini"] = parts.is_array() ? parts : OrderedJson::array();
    // Worked out before the return statement, which moves finishReason away.
    const bool refused = finishReason == u"SAFETY" || finishReason == u"PROHIBITED_CONTENT";
    return {ChatMessage::assistant(text, calls, std::move(raw)), std::move(finishReason), refused};
}

// A blocked prompt is a normal reply, not an exception: the text is empty, the block reason serves
// as the stop reason and the reply is marked as refused.
LlmReply GeminiClient::_blocked(const QString &reason)
{
    return {ChatMessage::assistant(QString()), reason, true};
}

std::optional<QString> GeminiClient::_blockReason(const OrderedJson &response)
{
    const auto *feedback = field(response, "promptFeedback");
    const auto *reason = feedback ? field(*feedback, "blockReason") : nullptr;
    if (!reason || reason->is_null())
        return std::nullopt;
    return anyText(reason);
}

// Joins runs of streamed text, so that "Hel" followed by "lo" is stored as one part "Hello". A
// part with any key other than "text" and "thought" is appended whole, which keeps its extra data
// attached to the part it came with. Only the last element can grow, so the order of the parts is
// preserved.
void GeminiClient::_merge(OrderedJson &parts, const OrderedJson &part)
{
    auto plainText = [](const OrderedJson &p) {
        const auto *text = field(p, "text");
        if (!text || !text->is_string())
            return false;
        for (const auto &[key, value] : p.items())
            if (key != "text" && key != "thought")
                return false;
        return true;
    };
    // The plainText() checks must come first: they are false for anything but an object, and
    // value() throws on other types. A missing "thought" compares as null, so thought text and
    // answer text stay in separate parts.
    if (!parts.empty() && plainText(parts.back()) && plainText(part)
        && parts.back().value("thought", OrderedJson()) == part.value("thought", OrderedJson())) {
        parts.back()["text"] = toJsonString(textOf(field(parts.back(), "text")) + textOf(field(part, "text")));
        return;
    }
    parts.push_back(part);
}

QCoro::Task<LlmReply> GeminiClient::complete(QList<ChatMessage> messages, QString system,
                                             QList<ToolSchema> tools)
{
    const OrderedJson json = co_await _send(
        "POST", _url(baseUrl() + "/" + _modelPath() + ":generateContent"), _headers(),
        _body(messages, system, tools));
    const auto *candidate = firstCandidate(json);
    // Without a candidate the prompt was either blocked, which gives a refused reply, or the
    // response is empty, which is an error.
    if (!candidate) {
        if (const auto reason = _blockReason(json))
            co_return _blocked(*reason);
        throw LlmException(QStringLiteral("empty reply"), LlmFailure::emptyReply);
    }
    const auto *parts = partsOf(*candidate);
    const auto *finish = field(*candidate, "finishReason");
    // A candidate without parts still gives a reply, with empty text, so a finish reason such as
    // SAFETY reaches the caller.
    co_return _reply(parts ? *parts : OrderedJson::array(),
                     finish && !finish->is_null() ? std::optional<QString>(anyText(finish)) : std::nullopt);
}

QCoro::Task<void> GeminiClient::stream(QList<ChatMessage> messages, QString system, QList<ToolSchema> tools,
                                       LlmEventSink onEvent)
{
    // The handlers below capture these locals by reference. That holds because _sse() is awaited
    // to its end before this frame goes away.
    OrderedJson collected = OrderedJson::array();
    std::optional<QString> finishReason;
    std::optional<QString> blocked;
    std::optional<long long> followed;

    co_await _sse(_url(baseUrl() + "/" + _modelPath() + ":streamGenerateContent?alt=sse"), _headers(),
                  _body(messages, system, tools),
                  [&](const std::optional<QString> &, const OrderedJson &record) {
                      const auto *candidate = followedCandidate(record, followed);
                      if (!candidate) {
                          // A piece that carries only candidates other than the followed one is
                          // ignored. The block reason is looked up only when there is no first
                          // candidate; once it is set, the last lambda passed to _sse() ends the
                          // stream after this record.
                          if (!firstCandidate(record))
                              blocked = _blockReason(record);
                          return;
                      }
                      if (const auto *parts = partsOf(*candidate)) {
                          for (const auto &part : *parts) {
                              if (!part.is_object())
                                  continue;
                              if (const QString text = textOf(field(part, "text")); !text.isEmpty()) {
                                  if (isThought(part))
                                      onEvent(ThinkingDelta{text});
                                  else
                                      onEvent(TextDelta{text});
                              }
                              // The delta announces the tool's name only; the arguments follow
                              // with the finished calls in ReplyDone.
                              if (const auto *call = field(part, "functionCall"); call && call->is_object())
                                  onEvent(ToolCallDelta{textOf(field(*call, "name"))});
                              // Runs for every object part, also for one that raised no event, so
                              // the stored parts are complete.
                              _merge(collected, part);
                          }
                      }
                      if (const auto *finish = field(*candidate, "finishReason"); finish && !finish->is_null())
                          finishReason = anyText(finish);
                  },
                  [&] { return blocked.has_value(); });

    // Reached only when _sse() returns normally. A failed stream throws past this point, so the
    // sink gets no ReplyDone for it.
    if (blocked)
        onEvent(ReplyDone{_blocked(*blocked)});
    else
        onEvent(ReplyDone{_reply(collected, finishReason)});
}

QCoro::Task<QStringList> GeminiClient::listModels()
{
    const OrderedJson json = co_await _send("GET", _url(baseUrl() + "/models?pageSize=200"), _headers());
    QStringList names;
    const auto *models = field(json, "models");
    if (!models || !models->is_array())
        co_return names;
    for (const auto &entry : *models) {
        const auto *name = field(entry, "name");
        if (!name || !name->is_string())
            continue;
        // A model that lists its methods without "generateContent" is skipped, while one without
        // such a list is kept.
        if (const auto *methods = field(entry, "supportedGenerationMethods");
            methods && methods->is_array()
            && std::find(methods->begin(), methods->end(), OrderedJson("generateContent")) == methods->end())
            continue;
        // Drops the seven characters of "models/", which _modelPath() puts back when a request is
        // sent.
        QString id = fromJsonString(*name);
        if (id.startsWith(u"models/"))
            id.remove(0, 7);
        names.append(id);
    }
    co_return names;
}
