/*
 * Lets a test play whole assistant turns with real tools and without a real model. A test scripts
 * the tool calls; the fixture queues them on a local server, sends a message through the
 * conversation controller, and returns the tool items this added. Effects that would leave the
 * process, such as sharing, copying, confirming and navigating, are recorded in fields for the
 * test to inspect. The controller is created on first use, so a test adjusts the fields it is
 * built from before its first call.
 */
#pragma once

#include "core/settings/settings_controller.h"
#include "core/share/content_share_service.h"
#include "features/accounting/application/ledger_access_adapter.h"
#include "features/accounting/application/ledger_controller.h"
#include "features/assistant/application/assistant_chat_controller.h"
#include "features/cleaner/application/cleaner_controller.h"
#include "features/cleaner/application/metadata_cleaning_adapter.h"
#include "features/fees/application/fee_access_adapter.h"
#include "features/fees/application/tariffs_controller.h"
#include "features/library/application/library_access_adapter.h"
#include "features/tasks/application/task_access_adapter.h"
#include "features/tasks/application/tasks_state.h"

#include "support/await.h"
#include "support/library_fixture.h"
#include "support/llm_scripts.h"

#include <QDir>

#include <gtest/gtest.h>

// The share sheet of the tests: records what it was handed and answers success.
class RecordingShareGateway : public ShareGateway {
public:
    // One entry per share call: the text comes first, then the file paths. Sharing "Hi" with files
    // a and b adds {"Hi", "a", "b"}.
    QList<QStringList> shared;
    QCoro::Task<ShareGatewayStatus> share(QList<ShareFile> files, std::optional<QRectF>, QString text, QString) override
    {
        QStringList names{text};
        for (const ShareFile &file : files)
            names.append(file.path);
        shared.append(names);
        co_return ShareGatewayStatus::success;
    }
};

// The real conversation controller with every tool, over a scratch workspace, the real task,
// ledger, tariff, cleaner and settings holders, and the loopback model server. `call` plays one
// model turn that calls tools, then a closing answer.
struct AgentFixture : LibraryFixtureBase {
    // Declaration order matters from here on: the adapters take the address of members declared
    // above them. Destruction runs in reverse, so chat, declared last, goes before everything it
    // points to.
    QString root = QDir(dir.path()).filePath(QStringLiteral("ws"));
    LibraryAccessAdapter library{&controller};
    TasksState tasks{&workspaceController};
    LedgerController ledger{&workspaceController};
    TariffsController tariffs{std::make_shared<TariffStore>(dir.filePath(QStringLiteral("support/tariffs.json")))};
    CleanerController cleaner{std::make_shared<MetadataCleanerService>(dir.filePath(QStringLiteral("blanqo"))),
                              &controller};
    SettingsController settings{std::make_shared<SettingsService>(dir.filePath(QStringLiteral("support")))};
    TaskAccessAdapter taskAccess{&tasks};
    LedgerAccessAdapter ledgerAccess{&ledger};
    FeeAccessAdapter feeAccess{&tariffs};
    MetadataCleaningAdapter cleaning{&cleaner};
    // What the tools clean with; a test may put a scripted cleaner in its place.
    MetadataCleaning *cleaningService = &cleaning;
    std::shared_ptr<RecordingShareGateway> gateway = std::make_shared<RecordingShareGateway>();
    ContentShareService share{gateway};
    QString clipboard;
    SseTestServer server;
    AssistantConfig config = llm_scripts::configFor(LlmProtocol::openai, server);
    // Copied into the services when the controller is built, so a change after the first call has
    // no effect.
    std::chrono::milliseconds webTimeout{30000};
    // The confirmations asked, and the answer given to each.
    QStringList asked;
    // Read at each confirmation, so a test can switch between accepting and refusing from one call
    // to the next.
    bool allow = true;
    // Each requested navigation, with its route and whether it was a push.
    QList<std::pair<QString, bool>> routes;
    std::unique_ptr<AssistantChatController> chat;

    AgentFixture()
    {
        // The folder is created first, so that it exists when it becomes the workspace root.
        QDir().mkpath(root);
        EXPECT_TRUE(awaitSync(workspaceController.setRoot(root)));
        awaitSync(tariffs.load());
    }
    ~AgentFixture()
    {
        // Waits for the conversation to be saved while the scratch folder still exists; the folder
        // belongs to the base and is removed after this destructor.
        if (chat)
            awaitSync(chat->saved());
    }

    AssistantChatController &controllerForChat()
    {
        // Later calls return the same controller, so several calls in one test continue one
        // conversation.
        if (chat)
            return *chat;
        AssistantChatDeps deps;
        // Reads the field whenever the controller asks, so a changed config applies later too,
        // unlike the cleaner pointer and the timeout, which are copied below.
        deps.config = [this] { return config; };
        deps.clientFactory = [](const AssistantConfig &c) {
            using namespace std::chrono_literals;
            return LlmClient::forConfig(c, nullptr, {1s, 2s});
        };
        // Uses the same "support" folder as the settings, so a conversation stored there
        // beforehand is picked up by the restore below.
        deps.store = std::make_shared<ChatStore>(dir.filePath(QStringLiteral("support")));
        deps.library = &library;
        deps.languageCode = [] { return QStringLiteral("fr"); };
        deps.services = AgentServices{.tasks = &taskAccess,
                                      .ledger = &ledgerAccess,
                                      .fees = &feeAccess,
                                      .cleaner = cleaningService,
                                      .settings = &settings,
                                      .share = [this] { return &share; },
                                      .copyText = [this](const QString &text) { clipboard = text; },
                                      .webTimeout = webTimeout};
        chat = std::make_unique<AssistantChatController>(std::move(deps));
        // Restoring has to finish first: call() counts the existing items, and a history arriving
        // later would be taken for new ones.
        awaitSync(chat->restored());
        chat->attachScreen(
            this,
            [this](QString title, QString question) -> QCoro::Task<bool> {
                // Recorded as "title|question" before answering, so refused confirmations are
                // listed as well.
                asked.append(title + u'|' + question);
                co_return allow;
            },
            [this](QString route, bool push) { routes.append({route, push}); });
        return *chat;
    }

    // The tool items of the run, in order.
    QList<ChatItem> call(const QList<llm_scripts::Call> &calls, const QString &message = QStringLiteral("Vas-y"))
    {
        AssistantChatController &c = controllerForChat();
        // Marks where this run begins, so tool items of earlier calls are not returned again.
        const qsizetype before = c.state().items.size();
        // Both replies are queued before sending, because awaitSync returns only when the whole
        // turn is over. The first asks for the tools; the second closes the turn once their
        // results have been sent back.
        server.enqueue(llm_scripts::reply(LlmProtocol::openai, {}, calls));
        server.enqueue(llm_scripts::reply(LlmProtocol::openai, {QStringLiteral("Fait.")}));
        awaitSync(c.send(message));
        QList<ChatItem> tools;
        for (qsizetype i = before; i < c.state().items.size(); ++i)
            if (c.state().items[i].kind == ChatItemKind::tool)
                tools.append(c.state().items[i]);
        // A mismatch fails the test but still returns the list, which is why result() and
        // outcome() check for an empty one before reading the first item.
        EXPECT_EQ(tools.size(), calls.size());
        return tools;
    }

    // One call's result as JSON; fails the test when the tool did not succeed.
    OrderedJson result(const QString &name, const OrderedJson &args, const QString &message = QStringLiteral("Vas-y"))
    {
        const QList<ChatItem> items = call({{QStringLiteral("c1"), name, args}}, message);
        if (items.isEmpty())
            return {};
        // On failure the tool's own text is printed. A missing or unparsable result gives a
        // default OrderedJson instead of stopping the test.
        EXPECT_EQ(items[0].status, ToolStatus::done) << items[0].result.value_or(QString()).toStdString();
        return parseJson(items[0].result.value_or(QString()).toUtf8()).value_or(OrderedJson());
    }

    // One call's text for the model, whatever its status.
    QString outcome(const QString &name, const OrderedJson &args, const QString &message = QStringLiteral("Vas-y"))
    {
        // Does not check the status, so refusals and errors can be tested. An empty string means
        // either no tool item or an item without a result.
        const QList<ChatItem> items = call({{QStringLiteral("c1"), name, args}}, message);
        return items.isEmpty() ? QString() : items[0].result.value_or(QString());
    }
};

// Turns literal JSON into tool arguments. Invalid text fails the test and yields a default value.
// It is inline so that several test sources can include this header.
inline OrderedJson js(const char *text)
{
    auto json = parseJson(text);
    EXPECT_TRUE(json) << text;
    return json.value_or(OrderedJson());
}
