/*
 * Builds chat-completions requests from the app's messages and turns the answers back into
 * LlmReply values, whole or streamed. `complete` and `stream` both send what `_body` builds to the
 * same address and both finish in `_reply`; `stream` first adds up the fragments of its records
 * into a tool-call array shaped like that of a whole answer. `_reply` keeps the wire form under
 * "openai" in the message's raw data, and `_toWire` sends that form back as it is in later
 * requests. The state of a turn lives in coroutine locals, and after a wait no method here touches
 * its object, which may be gone by then.
 */
#include "features/assistant/data/openai_compatible_client.h"

#include "features/assistant/data/json_fields.h"

#include <map>

using namespace json_fields;

namespace {

// The first element of "choices" when it is an object.
const OrderedJson *firstChoice(const OrderedJson &object)
{
    const auto *choices = field(object, "choices");
    if (!choices || !choices->is_array() || choices->empty() || !choices->front().is_object())
        return nullptr;
    // Points into `object`, so the caller must keep that JSON alive while it uses the choice.
    return &choices->front();
}

// A missing field and a JSON null both give no value, so "finish_reason": null is not mistaken for
// a text.
std::optional<QString> optionalText(const OrderedJson *value)
{
    if (!value || value->is_null())
        return std::nullopt;
    return anyText(value);
}

} // namespace

OpenAiCompatibleClient::OpenAiCompatibleClient(QString apiKey, QString model, QString baseUrl,
                                               QNetworkAccessManager *client, LlmHttpLimits limits)
    : HttpLlmClient(std::move(apiKey), std::move(model), std::move(baseUrl), client, limits)
{
}

HttpLlmClient::Headers OpenAiCompatibleClient::_headers() const
{
    Headers headers;
    // With an empty key the header is left out altogether instead of carrying a bare "Bearer ".
    if (!apiKey().isEmpty())
        headers.append(qMakePair(QByteArray("authorization"), "Bearer " + apiKey().toUtf8()));
    headers.append(qMakePair(QByteArray("x-title"), QByteArray("Tolvane")));
    return headers;
}

// A tool message gives one entry per outcome, so possibly none or several; user and assistant
// messages give exactly one. That is why the result is a list.
QList<OrderedJson> OpenAiCompatibleClient::_toWire(const ChatMessage &message)
{
    switch (message.role) {
    case ChatRole::user:
        return {OrderedJson{{"role", "user"}, {"content", toJsonString(message.text)}}};
    case ChatRole::assistant: {
        // The stored form wins over the plain members because it also carries fields they lack,
        // such as "reasoning_content". Changing `text` or `toolCalls` of such a message therefore
        // has no effect on what is sent. Without it the entry is rebuilt below.
        if (const auto *raw = field(message.raw, "openai"); raw && raw->is_object())
            return {*raw};
        OrderedJson wire{{"role", "assistant"}};
        // A turn made up of tool calls alone has null content; an empty turn without calls still
        // sends an empty string.
        wire["content"] = message.text.isEmpty() && !message.toolCalls.isEmpty()
                              ? OrderedJson(nullptr)
                              : OrderedJson(toJsonString(message.text));
        if (!message.toolCalls.isEmpty()) {
            auto &calls = wire["tool_calls"] = OrderedJson::array();
            // The protocol carries arguments as text holding JSON, not as a nested object: {"a":1}
            // goes out as a string of seven characters. `_reply` undoes this through
            // `_decodeArgs`.
            for (const auto &call : message.toolCalls)
                calls.push_back({{"id", toJsonString(call.id)},
                                 {"type", "function"},
                                 {"function",
                                  {{"name", toJsonString(call.name)}, {"arguments", call.args.dump()}}}});
        }
        return {wire};
    }
    case ChatRole::tool: {
        QList<OrderedJson> wire;
        // `callId` ties the outcome to its call, so it must equal the id sent in the assistant
        // entry's "tool_calls".
        for (const auto &outcome : message.toolResults)
            wire.append(OrderedJson{{"role", "tool"},
                         {"tool_call_id", toJsonString(outcome.callId)},
                         {"content", toJsonString(outcome.content)}});
        return wire;
    }
    }
    return {};
}

// The system entry comes first even when its text is empty, then the messages in their order.
// "tools" and "stream" are left out, not sent empty or false, when they do not apply.
OrderedJson OpenAiCompatibleClient::_body(const QList<ChatMessage> &messages, const QString &system,
                                          const QList<ToolSchema> &tools, bool streaming) const
{
    OrderedJson wire = OrderedJson::array();
    wire.push_back({{"role", "system"}, {"content", toJsonString(system)}});
    for (const auto &message : messages)
        for (auto &entry : _toWire(message))
            wire.push_back(std::move(entry));
    OrderedJson body{{"model", toJsonString(model())}, {"messages", std::move(wire)}};
    if (!tools.isEmpty()) {
        auto &list = body["tools"] = OrderedJson::array();
        for (const auto &tool : tools)
            list.push_back({{"type", "function"},
                            {"function",
                             {{"name", toJsonString(tool.name)},
                              {"description", toJsonString(tool.description)},
                              {"parameters", tool.parameters}}}});
    }
    if (streaming)
        body["stream"] = true;
    return body;
}

// Shared end of both request kinds. It derives two views of the same answer: the decoded ToolCall
// list for the application and the wire object that `_toWire` will replay. It uses no object
// state, so it may run after a wait.
LlmReply OpenAiCompatibleClient::_reply(std::optional<QString> finishReason, const OrderedJson &rawCalls,
                                        std::optional<QString> reasoning, bool refusal, const QString &text)
{
    QList<ToolCall> calls;
    const bool haveRawCalls = rawCalls.is_array() && !rawCalls.empty();
    if (haveRawCalls) {
        for (size_t i = 0; i < rawCalls.size(); ++i) {
            const auto &raw = rawCalls[i];
            const auto *function = field(raw, "function");
            // An entry without a function object cannot be run, so it gives no ToolCall, though it
            // still counts in the numbering.
            if (!function || !function->is_object())
                continue;
            const QString id = textOf(field(raw, "id"));
            // A call without an id is named after its position: if the second of three lacks one,
            // it becomes call_1. Arguments that are not a JSON object, or a text holding one,
            // decode to an empty object.
            calls.append({id.isEmpty() ? QStringLiteral("call_%1").arg(i) : id,
                          anyText(field(*function, "name")),
                          HttpLlmClient::_decodeArgs(function->value("arguments", OrderedJson()))});
        }
    }
    OrderedJson wire{{"role", "assistant"}};
    wire["content"] = text.isEmpty() && !calls.isEmpty() ? OrderedJson(nullptr) : OrderedJson(toJsonString(text));
    // The array goes in as given, so fields that ToolCall has no place for survive into the next
    // request.
    if (haveRawCalls)
        wire["tool_calls"] = rawCalls;
    if (reasoning)
        wire["reasoning_content"] = toJsonString(*reasoning);

    // A content filter stop marks the turn refused even if some text arrived before it. Otherwise
    // text or calls outweigh the refusal flag: with refusal true and finish reason "stop", an
    // empty turn is refused, while one with the text "Hi" is not.
    bool refused = refusal;
    if (finishReason == u"content_filter")
        refused = true;
    else if (!text.isEmpty() || !calls.isEmpty())
        refused = false;

    // This key must match the one `_toWire` looks up, or the stored form would be ignored.
    OrderedJson raw = OrderedJson::object();
    raw["openai"] = std::move(wire);
    return {ChatMessage::assistant(text, calls, std::move(raw)), finishReason, refused};
}

QCoro::Task<LlmReply> OpenAiCompatibleClient::complete(QList<ChatMessage> messages, QString system,
                                                       QList<ToolSchema> tools)
{
    const OrderedJson json = co_await _send("POST", _url(baseUrl() + "/chat/completions"), _headers(),
                                            _body(messages, system, tools, false));
    // `choice` points into `json`, which stays in the coroutine frame until the reply is built.
    const auto *choice = firstChoice(json);
    if (!choice)
        throw LlmException(QStringLiteral("empty reply"), LlmFailure::emptyReply);
    const auto *messagePtr = field(*choice, "message");
    // Only a missing choice counts as an empty reply. A choice without a message object is read as
    // an empty message and still gives a reply with its finish reason.
    const OrderedJson message = messagePtr && messagePtr->is_object() ? *messagePtr : OrderedJson::object();

    QString text;
    if (const auto *content = field(message, "content"); content && content->is_string()) {
        text = fromJsonString(*content);
    } else if (content && content->is_array()) {
        // Content may also come as a list of parts; their texts are joined in order with no
        // separator.
        for (const auto &part : *content)
            text += textOf(field(part, "text"));
    }
    const auto *calls = field(message, "tool_calls");
    const auto *reasoning = field(message, "reasoning_content");
    const auto *refusal = field(message, "refusal");
    co_return _reply(optionalText(field(*choice, "finish_reason")),
                     calls && calls->is_array() ? *calls : OrderedJson::array(),
                     reasoning && !reasoning->is_null() ? std::optional<QString>(anyText(reasoning)) : std::nullopt,
                     refusal && refusal->is_string(), text);
}

QCoro::Task<void> OpenAiCompatibleClient::stream(QList<ChatMessage> messages, QString system,
                                                 QList<ToolSchema> tools, LlmEventSink onEvent)
{
    struct Call {
        QString id;
        QString name;
        QString arguments;
    };
    // The record handler captures these by reference. That holds because they sit in the coroutine
    // frame and `_sse` is awaited to its end before they are read.
    std::optional<QString> finishReason;
    QString text;
    QString reasoning;
    bool refusal = false;
    // Shown to the user like an answer, so a declined request is not a blank turn.
    QString refusalText;
    std::map<long long, Call> calls;

    co_await _sse(_url(baseUrl() + "/chat/completions"), _headers(), _body(messages, system, tools, true),
                  [&](const std::optional<QString> &, const OrderedJson &record) {
                      const auto *choice = firstChoice(record);
                      // Records without a usable choice, for example with an empty "choices"
                      // array, add nothing to the turn.
                      if (!choice)
                          return;
                      // Read before the delta check, since a record may carry the finish reason
                      // with no delta at all. A null does not overwrite a reason seen earlier.
                      if (const auto *finish = field(*choice, "finish_reason"); finish && !finish->is_null())
                          finishReason = anyText(finish);
                      const auto *delta = field(*choice, "delta");
                      if (!delta || !delta->is_object())
                          return;
                      if (const QString piece = textOf(field(*delta, "content")); !piece.isEmpty()) {
                          text += piece;
                          onEvent(TextDelta{piece});
                      }
                      // The same thinking text goes by either of two field names; the second is
                      // tried only when the first is absent, so a record with both is not counted
                      // twice.
                      const auto *thought = field(*delta, "reasoning_content");
                      if (!thought)
                          thought = field(*delta, "reasoning");
                      if (const QString piece = textOf(thought); !piece.isEmpty()) {
                          reasoning += piece;
                          onEvent(ThinkingDelta{piece});
                      }
                      // Even an empty refusal string sets the flag. The text is gathered apart
                      // from `text`, because `_reply` takes any text as a sign that the request
                      // was answered.
                      if (const auto *r = field(*delta, "refusal"); r && r->is_string()) {
                          refusal = true;
                          if (const QString piece = fromJsonString(*r); !piece.isEmpty()) {
                              refusalText += piece;
                              onEvent(TextDelta{piece});
                          }
                      }
                      const auto *toolCalls = field(*delta, "tool_calls");
                      if (!toolCalls || !toolCalls->is_array())
                          return;
                      for (size_t i = 0; i < toolCalls->size(); ++i) {
                          const auto &piece = (*toolCalls)[i];
                          if (!piece.is_object())
                              continue;
                          const auto *index = field(piece, "index");
                          // Fragments of one call are matched by "index", since later ones may
                          // lack id and name. Without an integer index the position in this
                          // record's array stands in.
                          auto &call = calls[index && index->is_number_integer() ? index->get<long long>()
                                                                                 : (long long)i];
                          // A later id replaces the earlier one, while names and argument texts
                          // are appended.
                          if (const QString id = textOf(field(piece, "id")); !id.isEmpty())
                              call.id = id;
                          // Stands in for a missing function object so the lookups below need no
                          // null checks.
                          static const OrderedJson none = OrderedJson::object();
                          const auto *fn = field(piece, "function");
                          const OrderedJson *function = fn && fn->is_object() ? fn : &none;
                          if (const QString name = textOf(field(*function, "name")); !name.isEmpty()) {
                              // The event goes out once per call, with the first name fragment;
                              // later fragments extend the name silently.
                              const bool first = call.name.isEmpty();
                              call.name += name;
                              if (first)
                                  onEvent(ToolCallDelta{call.name});
                          }
                          // Text fragments are joined, so {"a": followed by 1} becomes {"a":1},
                          // and are decoded only in `_reply`, as a fragment alone need not be
                          // valid JSON. An object is already complete and replaces what was
                          // gathered.
                          if (const auto *args = field(*function, "arguments")) {
                              if (args->is_string())
                                  call.arguments += fromJsonString(*args);
                              else if (args->is_object())
                                  call.arguments = QString::fromStdString(args->dump());
                          }
                      }
                  });

    // The map yields calls by ascending index, whatever order they began in. `position` has no
    // gaps, so indexes 0 and 2 without ids become call_0 and call_1. Filling the id in here puts
    // the same one into both the stored wire form and the ToolCall.
    OrderedJson rawCalls = OrderedJson::array();
    int position = 0;
    for (const auto &[index, call] : calls) {
        rawCalls.push_back({{"id", toJsonString(call.id.isEmpty() ? QStringLiteral("call_%1").arg(position)
                                                                  : call.id)},
                            {"type", "function"},
                            {"function",
                             {{"name", toJsonString(call.name)}, {"arguments", toJsonString(call.arguments)}}}});
        ++position;
    }
    LlmReply reply = _reply(finishReason, rawCalls,
                            reasoning.isEmpty() ? std::nullopt : std::optional<QString>(reasoning), refusal, text);
    // Added only after `_reply` has decided on `refused`, which the extra text would have turned
    // off. In the wire form it gets its own key, leaving "content" as it was.
    if (!refusalText.isEmpty()) {
        reply.message.text += refusalText;
        reply.message.raw["openai"]["refusal"] = toJsonString(refusalText);
    }
    // Reached only when `_sse` returns normally; if it throws, the sink gets no ReplyDone.
    onEvent(ReplyDone{std::move(reply)});
}

QCoro::Task<QStringList> OpenAiCompatibleClient::listModels()
{
    const OrderedJson json = co_await _send("GET", _url(baseUrl() + "/models"), _headers());
    QStringList ids;
    // Entries without a text id are skipped, and an answer without a "data" array gives an empty
    // list instead of an error.
    if (const auto *data = field(json, "data"); data && data->is_array())
        for (const auto &entry : *data)
            if (const auto *id = field(entry, "id"); id && id->is_string())
                ids.append(fromJsonString(*id));
    ids.sort();
    co_return ids;
}
