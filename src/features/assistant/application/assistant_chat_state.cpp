/*
 * Derives changed copies of the chat state and tells from the transcript whether a question still
 * waits.
 */
#include "features/assistant/application/assistant_chat_state.h"

#include <algorithm>

AssistantChatState AssistantChatState::copyWith(std::optional<QList<ChatItem>> newItems, std::optional<bool> newBusy,
                                                std::optional<QString> newPreparing, bool clearPreparing) const
{
    AssistantChatState state = *this;
    if (newItems)
        state.items = std::move(*newItems);
    if (newBusy)
        state.busy = *newBusy;
    if (newPreparing)
        state.preparing = std::move(newPreparing);
    // Clearing comes last, so it wins over a label passed in the same call; an unset label alone
    // means keep.
    if (clearPreparing)
        state.preparing.reset();
    return state;
}

bool AssistantChatState::awaitingAnswer() const
{
    return std::any_of(items.cbegin(), items.cend(), [](const ChatItem &item) {
        return item.kind == ChatItemKind::question && item.streaming && !item.answer;
    });
}
