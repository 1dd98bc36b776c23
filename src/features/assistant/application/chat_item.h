#pragma once

#include "core/services/json_util.h"
#include "features/assistant/application/tools/agent_tool.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

enum class ChatItemKind { user, assistant, thinking, tool, question, error, notice };

QString enumName(ChatItemKind kind);
QString enumName(ToolStatus status);

// The fields copyWith may change; an unset field keeps its value.
struct ChatItemChange {
    std::optional<QString> answer;
    std::optional<QDateTime> endedAt;
    std::optional<QString> result;
    std::optional<ToolStatus> status;
    std::optional<bool> streaming;
    std::optional<QString> text;
};

// One line of the transcript the user sees. Immutable: changed through copyWith.
struct ChatItem {
    ChatItemKind kind = ChatItemKind::notice;
    QString text;
    std::optional<QString> toolName;
    OrderedJson args = OrderedJson::object();
    std::optional<QString> result;
    ToolStatus status = ToolStatus::done;
    bool streaming = false;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> endedAt;
    QStringList options;
    std::optional<QString> answer;
    QStringList attachments;

    ChatItem copyWith(const ChatItemChange &change) const;
    // Nothing without startedAt; running items count up to now.
    std::optional<std::chrono::milliseconds> elapsed() const;

    // `streaming` is never stored.
    OrderedJson toJson() const;
    // Nothing for a non-object or an unknown kind; a stored running call reads back as failed.
    static std::optional<ChatItem> fromJson(const OrderedJson &json);

    bool operator==(const ChatItem &) const = default;
};
