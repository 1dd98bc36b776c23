/*
 * Turns a list of text pieces and tool calls into the byte events that a model service would
 * stream, in the format of the chosen protocol. turn() builds the events with data(), reply()
 * wraps them as a response to queue on the server, and configFor() points a client configuration
 * at that same server. A test can so describe one scenario once and run it over the three
 * protocols. The functions keep no state between calls.
 */
#pragma once

#include "features/assistant/domain/assistant_config.h"

#include "support/sse_test_server.h"

#include <QList>
#include <QString>

// Streamed model turns as each protocol's service sends them, for scripting SseTestServer.
namespace llm_scripts {

// A tool call the scripted model makes; without arguments it sends an empty object, not null.
struct Call {
    QString id;
    QString name;
    OrderedJson args = OrderedJson::object();
};

// The service's reason for a turn that was cut by the output limit.
inline QString cutReason(LlmProtocol protocol)
{
    switch (protocol) {
    case LlmProtocol::openai:
        return QStringLiteral("length");
    case LlmProtocol::anthropic:
        return QStringLiteral("max_tokens");
    case LlmProtocol::gemini:
        // Leaves the switch for the return below, so the function has a value on every path.
        break;
    }
    return QStringLiteral("MAX_TOKENS");
}

// Frames one server-sent event; the blank line at the end is what completes it for the reader.
// With an event name, an "event:" line comes first, as in "event: message_stop", then the "data:"
// line; with null that line is left out.
inline QByteArray data(const OrderedJson &json, const char *event = nullptr)
{
    QByteArray out;
    if (event)
        out += QByteArray("event: ") + event + "\n";
    return out + "data: " + dumpJson(json).toUtf8() + "\n\n";
}

// The events of one turn: text pieces, then calls; `cut` ends it at the output limit.
inline QList<QByteArray> turn(LlmProtocol protocol, const QStringList &texts, const QList<Call> &calls = {},
                              bool cut = false)
{
    QList<QByteArray> events;
    switch (protocol) {
    case LlmProtocol::openai: {
        for (const QString &text : texts)
            events.append(data({{"choices", {{{"index", 0}, {"delta", {{"content", toJsonString(text)}}}}}}}));
        for (qsizetype i = 0; i < calls.size(); ++i) {
            // The index tells the calls of one turn apart. The arguments travel as a string that
            // itself holds JSON, not as a nested object, and arrive whole in a single delta.
            const OrderedJson call{{"index", i},
                                   {"id", toJsonString(calls[i].id)},
                                   {"type", "function"},
                                   {"function",
                                    {{"name", toJsonString(calls[i].name)}, {"arguments", dumpJson(calls[i].args).toStdString()}}}};
            events.append(data({{"choices", {{{"index", 0}, {"delta", {{"tool_calls", {call}}}}}}}}));
        }
        // A cut wins over the calls: a turn with calls that is cut ends with "length", not
        // "tool_calls".
        const char *reason = cut ? "length" : calls.isEmpty() ? "stop" : "tool_calls";
        events.append(data({{"choices", {{{"index", 0}, {"delta", OrderedJson::object()}, {"finish_reason", reason}}}}}));
        // The end marker is plain text, not JSON, so it is written without data().
        events.append("data: [DONE]\n\n");
        break;
    }
    case LlmProtocol::anthropic: {
        events.append(data({{"type", "message_start"},
                            {"message", {{"id", "msg"}, {"role", "assistant"}, {"content", OrderedJson::array()}}}},
                           "message_start"));
        // Numbers the content blocks in order. Two text pieces and two calls give block 0 for both
        // pieces together and blocks 1 and 2 for the calls; without text the first call gets block
        // 0.
        int index = 0;
        if (!texts.isEmpty()) {
            events.append(data({{"type", "content_block_start"}, {"index", index}, {"content_block", {{"type", "text"}, {"text", ""}}}},
                               "content_block_start"));
            for (const QString &text : texts)
                events.append(data({{"type", "content_block_delta"},
                                    {"index", index},
                                    {"delta", {{"type", "text_delta"}, {"text", toJsonString(text)}}}},
                                   "content_block_delta"));
            events.append(data({{"type", "content_block_stop"}, {"index", index}}, "content_block_stop"));
            ++index;
        }
        for (const Call &call : calls) {
            // The block opens with an empty input, and the real arguments follow as JSON text in
            // the delta, so a client has to collect the deltas before it can parse them.
            events.append(data({{"type", "content_block_start"},
                                {"index", index},
                                {"content_block",
                                 {{"type", "tool_use"}, {"id", toJsonString(call.id)}, {"name", toJsonString(call.name)}, {"input", OrderedJson::object()}}}},
                               "content_block_start"));
            events.append(data({{"type", "content_block_delta"},
                                {"index", index},
                                {"delta", {{"type", "input_json_delta"}, {"partial_json", dumpJson(call.args).toStdString()}}}},
                               "content_block_delta"));
            events.append(data({{"type", "content_block_stop"}, {"index", index}}, "content_block_stop"));
            ++index;
        }
        const char *reason = cut ? "max_tokens" : calls.isEmpty() ? "end_turn" : "tool_use";
        events.append(data({{"type", "message_delta"}, {"delta", {{"stop_reason", reason}}}}, "message_delta"));
        events.append(data({{"type", "message_stop"}}, "message_stop"));
        break;
    }
    case LlmProtocol::gemini: {
        for (const QString &text : texts)
            events.append(data({{"candidates", {{{"content", {{"role", "model"}, {"parts", {{{"text", toJsonString(text)}}}}}}}}}}));
        // All calls of the turn share the final event, with their arguments as real objects. Two
        // text pieces and one call thus give three events: one for each piece and one with the
        // call and the finish reason.
        OrderedJson parts = OrderedJson::array();
        for (const Call &call : calls)
            parts.push_back({{"functionCall", {{"id", toJsonString(call.id)}, {"name", toJsonString(call.name)}, {"args", call.args}}}});
        // The reason stays "STOP" when there are calls, so a client has to find them in the parts.
        OrderedJson last{{"finishReason", cut ? "MAX_TOKENS" : "STOP"}};
        // A turn without calls ends in an event that has a finish reason but no content key at
        // all.
        if (!parts.empty())
            last["content"] = {{"role", "model"}, {"parts", parts}};
        events.append(data({{"candidates", {last}}}));
        break;
    }
    }
    return events;
}

// Sends each event as its own chunk, 1 ms apart, and closes the connection after the last.
inline SseTestServer::Response reply(LlmProtocol protocol, const QStringList &texts, const QList<Call> &calls = {},
                                     bool cut = false)
{
    return SseTestServer::sse(turn(protocol, texts, calls, cut), 1);
}

// A ready configuration of a provider speaking `protocol` whose service is `server`.
inline AssistantConfig configFor(LlmProtocol protocol, const SseTestServer &server)
{
    const LlmProviderKind kind = protocol == LlmProtocol::openai      ? LlmProviderKind::openai
                                 : protocol == LlmProtocol::anthropic ? LlmProviderKind::anthropic
                                                                      : LlmProviderKind::gemini;
    // The base path differs by protocol: "/v1", nothing, or "/v1beta". The port is read here, so
    // the server must already be listening, which its constructor sees to.
    const QString base = protocol == LlmProtocol::openai      ? server.url(QStringLiteral("/v1"))
                         : protocol == LlmProtocol::anthropic ? server.url()
                                                              : server.url(QStringLiteral("/v1beta"));
    AssistantConfig config;
    return config.withProviderSettings(kind, {QStringLiteral("k"), QStringLiteral("m"), base}).copyWith(kind);
}

inline const QList<LlmProtocol> protocols{LlmProtocol::openai, LlmProtocol::anthropic, LlmProtocol::gemini};

} // namespace llm_scripts
