#pragma once

#include "core/services/async_mutex.h"
#include "core/services/library_access.h"
#include "features/assistant/application/assistant_chat_state.h"
#include "features/assistant/application/tools/agent_tool.h"
#include "features/assistant/application/tools/agent_tool_context.h"
#include "features/assistant/data/chat_store.h"
#include "features/assistant/data/llm_client.h"

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class AppStrings;

// What the conversation needs from the rest of the application.
struct AssistantChatDeps {
    std::function<AssistantConfig()> config;
    LlmClientFactory clientFactory;
    std::shared_ptr<ChatStore> store;
    LibraryAccess *library = nullptr;
    // The interface language ("fr", "en", "mg").
    std::function<QString()> languageCode = [] { return QStringLiteral("fr"); };
    // Empty means every tool.
    std::function<QList<AgentTool>()> tools;
    // The other features the tools reach.
    AgentServices services;
    // Where the file picker leaves its copies.
    QString temporaryDir;
    std::function<QCoro::Task<int>()> taskCount;
    std::function<QCoro::Task<int>()> ledgerEntryCount;
};

// The application's one conversation with the assistant: the transcript the user sees, the
// history the model sees, and the agent loop between them. Everything runs on the UI thread; a
// generation counter lets clear() abandon a run suspended on the network or in a tool.
class AssistantChatController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList items READ items NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(QString preparing READ preparing NOTIFY stateChanged)
    Q_PROPERTY(bool awaitingAnswer READ awaitingAnswer NOTIFY stateChanged)

public:
    using ConfirmHandler = std::function<QCoro::Task<bool>(QString title, QString message)>;
    using NavigateHandler = std::function<void(QString route, bool push)>;

    static constexpr qsizetype maxContextChars = 240000;
    static constexpr qsizetype oldOutputChars = 1500;
    static constexpr qsizetype savedItems = 300;

    explicit AssistantChatController(AssistantChatDeps deps, QObject *parent = nullptr);
    ~AssistantChatController() override;

    const AssistantChatState &state() const { return _state; }
    const QList<ChatMessage> &history() const { return _history; }

    QVariantList items() const;
    bool busy() const { return _state.busy; }
    QString preparing() const { return _state.preparing.value_or(QString()); }
    bool awaitingAnswer() const { return _state.awaitingAnswer(); }

    // Returns once the run has ended; a waiting question takes a non-blank text as its answer.
    QCoro::Task<void> send(QString text, QStringList attachments = {});
    // The screen's way to send: the run goes on by itself.
    Q_INVOKABLE void submit(const QString &text, const QStringList &attachments = {});
    Q_INVOKABLE void answer(const QString &text);
    Q_INVOKABLE void stop();
    Q_INVOKABLE void clear();

    // The chat screen lends these while it is shown; removal only takes its own.
    void attachScreen(const void *owner, ConfirmHandler confirm, NavigateHandler navigate);
    void detachScreen(const void *owner);

    // Resolves once the saved conversation has been read back (at creation).
    QCoro::Task<void> restored();
    // Resolves once every save requested so far has reached the disk.
    QCoro::Task<void> saved();

    // The pieces of the loop that depend on nothing else.
    static QString systemPrompt(const QString &languageCode, const QDate &today, const std::optional<QString> &root);
    // Blocking (reads file sizes): run it on a worker.
    static QString withAttachments(const QString &text, const QStringList &paths, const QString &temporaryDir);
    // True when exchanges were dropped; old tool outputs are shortened and raw forms dropped.
    static bool fitContext(QList<ChatMessage> &history);
    static void repairHistory(QList<ChatMessage> &history);
    static qsizetype messageSize(const ChatMessage &message);

signals:
    void stateChanged();
    void restoreFinished();

private:
    class ToolContext;
    friend class ToolContext;
    struct Reading;

    QCoro::Task<void> _restore();
    QCoro::Task<void> _runSteps(int generation, std::shared_ptr<LlmClient> client, QList<AgentTool> tools,
                                AgentToolContext &context, AssistantConfig config, const AppStrings &strings);
    QCoro::Task<ToolOutcome> _runTool(int generation, const QList<AgentTool> &tools, ToolCall call,
                                      AgentToolContext &context, bool confirmDestructive);
    QCoro::Task<std::optional<QString>> _ask(QString question, QStringList options);
    void _handle(const LlmEvent &event, Reading &reading, const QList<AgentTool> &tools);
    void _closeReading(Reading &reading);
    void _dropQuestion();
    void _settle();
    void _persist();

    void _setState(AssistantChatState state);
    qsizetype _append(ChatItem item);
    void _replace(qsizetype index, const ChatItem &item);

    AssistantChatDeps _deps;
    AssistantChatState _state;
    QList<ChatMessage> _history;
    std::shared_ptr<LlmClient> _client;
    int _generation = 0;
    bool _stopped = false;
    const void *_screen = nullptr;
    ConfirmHandler _confirm;
    NavigateHandler _navigate;
    std::shared_ptr<QPromise<std::optional<QString>>> _question;
    qsizetype _questionIndex = -1;
    std::shared_ptr<AsyncMutex> _saves = std::make_shared<AsyncMutex>();
    // The addresses found in the pages read in this conversation.
    QSet<QString> _pageAddresses;
    bool _restoreDone = false;
};
