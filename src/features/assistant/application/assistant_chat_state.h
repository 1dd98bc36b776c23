#pragma once

#include "features/assistant/application/chat_item.h"

#include <QList>

#include <optional>

// What the chat screen observes. Immutable: every change builds a new state.
struct AssistantChatState {
    QList<ChatItem> items;
    bool busy = false;
    // The label of the tool whose call the model is writing.
    std::optional<QString> preparing;

    AssistantChatState copyWith(std::optional<QList<ChatItem>> items = std::nullopt,
                                std::optional<bool> busy = std::nullopt,
                                std::optional<QString> preparing = std::nullopt,
                                bool clearPreparing = false) const;
    // A question is open and nobody answered it yet.
    bool awaitingAnswer() const;

    bool operator==(const AssistantChatState &) const = default;
};
