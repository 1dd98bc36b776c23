#pragma once

#include "features/assistant/data/llm_client.h"

#include "support/await.h"

// What one streamed request produced: its events and the exception that ended it, if any.
struct StreamRun {
    QList<LlmEvent> events;
    std::optional<LlmException> error;

    // The finished reply, or an empty one when the stream did not end with ReplyDone.
    LlmReply reply() const
    {
        if (!events.isEmpty())
            if (const auto *done = std::get_if<ReplyDone>(&events.last()))
                return done->reply;
        return {};
    }
};

inline StreamRun streamOnce(LlmClient &client, QList<ChatMessage> messages = {ChatMessage::user("hi")},
                            QString system = "sys", QList<ToolSchema> tools = {})
{
    StreamRun run;
    try {
        awaitSync(client.stream(std::move(messages), std::move(system), std::move(tools),
                                [&](const LlmEvent &e) { run.events.append(e); }));
    } catch (const LlmException &e) {
        run.error = e;
    }
    return run;
}
