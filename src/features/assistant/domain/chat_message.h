#pragma once

#include "core/services/json_util.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

enum class ChatRole { user, assistant, tool };

QString enumName(ChatRole role);

struct ToolCall {
    QString id;
    QString name;
    OrderedJson args = OrderedJson::object();

    OrderedJson toJson() const;
    static std::optional<ToolCall> fromJson(const OrderedJson &json);
    bool operator==(const ToolCall &) const = default;
};

struct ToolOutcome {
    QString callId; // the ToolCall.id it answers
    QString name;
    QString content; // handed to the model
    bool isError = false;

    OrderedJson toJson() const;
    static std::optional<ToolOutcome> fromJson(const OrderedJson &json);
    bool operator==(const ToolOutcome &) const = default;
};

// `raw` maps a protocol name to that protocol's own form of an assistant turn, sent back
// verbatim so reasoning blocks and signatures survive the tool loop.
struct ChatMessage {
    ChatRole role = ChatRole::user;
    QString text;
    QList<ToolCall> toolCalls;
    QList<ToolOutcome> toolResults;
    OrderedJson raw = OrderedJson::object();

    static ChatMessage user(const QString &text) { return {ChatRole::user, text, {}, {}, OrderedJson::object()}; }
    static ChatMessage assistant(const QString &text, QList<ToolCall> calls = {},
                                 OrderedJson raw = OrderedJson::object())
    {
        return {ChatRole::assistant, text, std::move(calls), {}, std::move(raw)};
    }
    static ChatMessage tool(QList<ToolOutcome> results)
    {
        return {ChatRole::tool, QString(), {}, std::move(results), OrderedJson::object()};
    }

    OrderedJson toJson() const;
    static std::optional<ChatMessage> fromJson(const OrderedJson &json);
    bool operator==(const ChatMessage &) const = default;
};

struct ToolSchema {
    QString name;
    QString description;
    OrderedJson parameters; // a JSON schema of type "object"
};

struct LlmReply {
    ChatMessage message;
    std::optional<QString> stopReason;
    bool refused = false;

    bool operator==(const LlmReply &) const = default;
};

struct TextDelta {
    QString text;
    bool operator==(const TextDelta &) const = default;
};
struct ThinkingDelta {
    QString text;
    bool operator==(const ThinkingDelta &) const = default;
};
// Sent once per call, as soon as its name is known.
struct ToolCallDelta {
    QString name;
    bool operator==(const ToolCallDelta &) const = default;
};
// The last event of a stream that ran to its end.
struct ReplyDone {
    LlmReply reply;
    bool operator==(const ReplyDone &) const = default;
};

using LlmEvent = std::variant<TextDelta, ThinkingDelta, ToolCallDelta, ReplyDone>;
