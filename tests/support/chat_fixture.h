/*
 * Runs chat turns from end to end in a test: the controller built by make() talks to the loopback
 * server, and the test then looks at the chat's items, the roles in its history or the bytes the
 * server received. The constructor sets the workspace root before it builds the first controller,
 * and awaitSync turns each asynchronous step into a blocking one. The controller's callbacks read
 * fields of the fixture, so chat is declared last and destroyed first.
 */
#pragma once

#include "features/assistant/application/assistant_chat_controller.h"
#include "features/assistant/application/tools/library_tools.h"
#include "features/library/application/library_access_adapter.h"

#include "support/await.h"
#include "support/library_fixture.h"
#include "support/llm_scripts.h"

#include <QDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

// The real controller over a scratch workspace, a scratch support folder and the loopback server.
struct ChatFixture : LibraryFixtureBase {
    QString root = QDir(dir.path()).filePath(QStringLiteral("ws"));
    LibraryAccessAdapter library{&controller};
    // Must stay above config, which is built from this server's address and port.
    SseTestServer server;
    AssistantConfig config;
    QList<AgentTool> extraTools;
    std::shared_ptr<ChatStore> store = std::make_shared<ChatStore>(dir.filePath(QStringLiteral("support")));
    std::unique_ptr<AssistantChatController> chat;

    explicit ChatFixture(LlmProtocol protocol) : config(llm_scripts::configFor(protocol, server))
    {
        QDir().mkpath(root);
        EXPECT_TRUE(awaitSync(workspaceController.setRoot(root)));
        chat = make();
    }
    ~ChatFixture() { awaitSync(chat->saved()); }

    // A further call gives another controller over the same store, with its restore finished
    // before it is returned. The callbacks return config and extraTools as they stand when called.
    std::unique_ptr<AssistantChatController> make()
    {
        AssistantChatDeps deps;
        deps.config = [this] { return config; };
        deps.clientFactory = [](const AssistantConfig &c) { return LlmClient::forConfig(c, nullptr, {std::chrono::seconds(1), std::chrono::seconds(2)}); };
        deps.store = store;
        deps.library = &library;
        deps.languageCode = [] { return QStringLiteral("en"); };
        deps.tools = [this] { return libraryTools() + extraTools; };
        auto made = std::make_unique<AssistantChatController>(std::move(deps));
        awaitSync(made->restored());
        return made;
    }

    void send(const QString &text) { awaitSync(chat->send(text)); }
    const QList<ChatItem> &items() const { return chat->state().items; }
    QList<ChatItemKind> kinds() const
    {
        QList<ChatItemKind> out;
        for (const ChatItem &item : items())
            out.append(item.kind);
        return out;
    }
    QList<ChatRole> roles() const
    {
        QList<ChatRole> out;
        for (const ChatMessage &message : chat->history())
            out.append(message.role);
        return out;
    }
    // An index past the recorded requests gives an empty body.
    QByteArray body(qsizetype request) const { return server.requests().value(request).body; }
};

