/*
 * Runs a chat in which a language model can call tools on the user's data, and keeps the
 * transcript shown on screen beside the message history sent to the model. A sent text enters both
 * lists, then a loop streams a reply, runs the tools it asks for, feeds their results back and
 * repeats until a reply has no calls. Every change of the visible state goes through one setter
 * that signals the view. Stopping lets the run wind down, while clearing also changes a generation
 * number, which a resumed coroutine compares with its own before touching shared state. Saves are
 * queued, and the stored chat is loaded once after construction.
 */
#include "features/assistant/application/assistant_chat_controller.h"

#include "core/l10n/app_strings.h"
#include "core/services/detached.h"
#include "core/services/on_worker.h"
#include "features/assistant/application/llm_failure_text.h"
#include "features/assistant/application/tools/agent_tool_context.h"
#include "features/assistant/application/tools/all_tools.h"
#include "features/assistant/application/tools/web_page.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

// GCC 12 warns about designated initializers that leave members to their defaults.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace {

// These texts go to the model as the results of calls that were not run. They enter the history
// only, so the transcript shows no tool line for them.
const QString cutCall = QStringLiteral(
    "Non exécuté : la réponse a été coupée (trop longue). Recommence en plusieurs étapes plus courtes.");
const QString cancelledCall = QStringLiteral("Annulé par l'utilisateur.");
const QString interruptedCall = QStringLiteral("Interrompu.");
const QString interruptedAnswer = QStringLiteral("(interrompu)");

// The spellings are those of different model APIs and the comparison is case-sensitive. A missing
// stop reason counts as a complete reply.
bool isCutReply(const std::optional<QString> &stopReason)
{
    return stopReason && (*stopReason == u"max_tokens" || *stopReason == u"length" || *stopReason == u"MAX_TOKENS");
}

ChatItem line(ChatItemKind kind, QString text)
{
    return ChatItem{.kind = kind, .text = std::move(text)};
}

// A model can ask for a tool that does not exist. Its raw name is then shown, so the transcript
// line is not left without a label.
QString labelFor(const QList<AgentTool> &tools, const QString &name)
{
    for (const AgentTool &tool : tools)
        if (tool.name == name)
            return tool.label;
    return name;
}

QVariant jsonToVariant(const OrderedJson &json)
{
    return QVariant(dumpJson(json));
}

// Flattens an item into a map for QML. Empty optionals become invalid variants, so the view can
// tell "no result yet" from an empty result, and the arguments travel as JSON text rather than as
// a nested map.
QVariantMap itemForView(const ChatItem &item)
{
    const auto optional = [](const auto &value) { return value ? QVariant(*value) : QVariant(); };
    const auto elapsed = item.elapsed();
    return {{QStringLiteral("kind"), enumName(item.kind)},
            {QStringLiteral("text"), item.text},
            {QStringLiteral("toolName"), optional(item.toolName)},
            {QStringLiteral("args"), jsonToVariant(item.args)},
            {QStringLiteral("result"), optional(item.result)},
            {QStringLiteral("status"), enumName(item.status)},
            {QStringLiteral("streaming"), item.streaming},
            {QStringLiteral("startedAt"), optional(item.startedAt)},
            {QStringLiteral("endedAt"), optional(item.endedAt)},
            {QStringLiteral("elapsedMs"), elapsed ? QVariant(qint64(elapsed->count())) : QVariant()},
            {QStringLiteral("options"), item.options},
            {QStringLiteral("answer"), optional(item.answer)},
            {QStringLiteral("attachments"), item.attachments}};
}

QString attachmentKind(const QString &path)
{
    static const QStringList images{"jpg", "jpeg", "png", "webp", "gif", "bmp", "heic", "heif",
                                    "svg", "tiff", "tif", "avif", "ico"};
    static const QStringList videos{"mp4", "mov", "webm", "avi", "mkv", "m4v"};
    static const QStringList notes{"md", "markdown", "txt"};
    const QString name = QFileInfo(path).fileName();
    // Only the last dot counts, and case does not: "photo.JPG" gives "jpg" and so image,
    // "archive.tar.gz" gives "gz" and so other. A name without a dot has an empty extension, which
    // no list contains.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    if (images.contains(extension))
        return QStringLiteral("image");
    if (videos.contains(extension))
        return QStringLiteral("video");
    if (notes.contains(extension))
        return QStringLiteral("note");
    return QStringLiteral("other");
}

// Compares cleaned path text and does not look at the disk, so symbolic links are not followed.
// The folder itself does not count as inside.
bool isInside(const QString &folder, const QString &path)
{
    if (folder.isEmpty())
        return false;
    const QString base = QDir::cleanPath(folder);
    const QString cleaned = QDir::cleanPath(path);
    // The slash keeps siblings apart: with folder "/tmp", "/tmp/a.png" matches but
    // "/tmpfiles/a.png" does not. A root folder already ends with a slash and must not get a
    // second one.
    return cleaned.startsWith(base.endsWith(u'/') ? base : base + u'/');
}

// The chain and the store are shared so that a save still running outlives the controller.
QCoro::Task<void> chainedSave(std::shared_ptr<AsyncMutex> saves, std::shared_ptr<ChatStore> store,
                              std::optional<OrderedJson> object)
{
    // The job owns the store pointer and the JSON, because it may start long after the caller has
    // gone on, once the saves ahead of it have ended.
    auto write = [store, object = std::move(object)]() -> QCoro::Task<void> {
        if (!store)
            co_return;
        // No object means an empty conversation, so the stored one is erased instead of being
        // overwritten with empty lists.
        auto writing = object ? store->save(*object) : store->clear();
        co_await std::move(writing);
    };
    co_await saves->run(std::move(write));
}

} // namespace

// What one step has opened in the transcript while reading the model's answer.
struct AssistantChatController::Reading {
    // Positions in the transcript rather than pointers, since each change replaces the whole item
    // list. They stay right during a run because items are only appended or replaced in place;
    // clearing the chat is what breaks them, hence the generation checks.
    std::optional<qsizetype> thinking;
    std::optional<qsizetype> answer;
    std::optional<LlmReply> reply;
};

// The tools' view of the application during a run: the chat screen's hooks as they are at the
// moment of each call.
class AssistantChatController::ToolContext : public AgentToolContext {
public:
    ToolContext(AssistantChatController *controller, LibraryAccess *library, AgentServices services)
        : AgentToolContext(library, std::move(services)), _controller(controller)
    {
    }

    QCoro::Task<bool> confirm(QString title, QString question) override
    {
        // A copy, because the screen can detach while its dialog is still open, which empties the
        // controller's member during the wait.
        const ConfirmHandler handler = _controller->_confirm;
        // With no screen attached nobody can agree, so the answer is a refusal.
        if (!handler)
            co_return false;
        auto asking = handler(std::move(title), std::move(question));
        co_return co_await std::move(asking);
    }
    void navigate(QString route, bool push) override
    {
        if (_controller->_navigate)
            _controller->_navigate(std::move(route), push);
    }
    QCoro::Task<std::optional<QString>> ask(QString question, QStringList options) override
    {
        return _controller->_ask(std::move(question), std::move(options));
    }
    QCoro::Task<int> taskCount() override
    {
        if (!_controller->_deps.taskCount)
            co_return 0;
        auto counting = _controller->_deps.taskCount();
        co_return co_await std::move(counting);
    }
    QCoro::Task<int> ledgerEntryCount() override
    {
        if (!_controller->_deps.ledgerEntryCount)
            co_return 0;
        auto counting = _controller->_deps.ledgerEntryCount();
        co_return co_await std::move(counting);
    }

    // An address is known if a remembered page has or contains it, or if the user wrote it in this
    // conversation. One that appears only in the model's own text does not count. Both sides are
    // compared through the same key function.
    bool knowsAddress(const QString &url) const override
    {
        const QString key = addressKey(QUrl(url));
        if (_controller->_pageAddresses.contains(key))
            return true;
        // User messages are searched in the transcript at each call, so those restored from the
        // store count too. The addresses gathered from pages are not saved and start empty in a
        // new session.
        for (const ChatItem &item : _controller->_state.items)
            if (item.kind == ChatItemKind::user && addressKeysIn(item.text).contains(key))
                return true;
        return false;
    }
    void rememberPage(const QString &url, const QString &content) override
    {
        _controller->_pageAddresses.insert(addressKey(QUrl(url)));
        _controller->_pageAddresses.unite(addressKeysIn(content, QUrl(url)));
    }

private:
    AssistantChatController *_controller;
};

AssistantChatController::AssistantChatController(AssistantChatDeps deps, QObject *parent)
    : QObject(parent), _deps(std::move(deps))
{
    // Tools and temporary folder have defaults, so the caller may leave them out. The other hooks
    // get none here; some, such as the counts, are tested where they are used.
    if (!_deps.tools)
        _deps.tools = [] { return allAgentTools(); };
    if (_deps.temporaryDir.isEmpty())
        _deps.temporaryDir = QDir::tempPath();
    // A separate step: whoever created the controller connects to it first.
    QTimer::singleShot(0, this, [this] { runDetached(this, _restore()); });
}

AssistantChatController::~AssistantChatController() = default;

QVariantList AssistantChatController::items() const
{
    QVariantList list;
    list.reserve(_state.items.size());
    for (const ChatItem &item : _state.items)
        list.append(itemForView(item));
    return list;
}

// The one place that assigns the state, so no change can miss its signal. Listeners run inside
// this call, before the caller goes on.
void AssistantChatController::_setState(AssistantChatState state)
{
    _state = std::move(state);
    emit stateChanged();
}

// Returns the new item's index, which callers keep to update the item later through _replace.
qsizetype AssistantChatController::_append(ChatItem item)
{
    QList<ChatItem> items = _state.items;
    items.append(std::move(item));
    _setState(_state.copyWith(std::move(items)));
    return _state.items.size() - 1;
}

// An index outside the list is ignored. The item is swapped in a copy of the list, which then
// becomes the new state.
void AssistantChatController::_replace(qsizetype index, const ChatItem &item)
{
    if (index < 0 || index >= _state.items.size())
        return;
    QList<ChatItem> items = _state.items;
    items[index] = item;
    _setState(_state.copyWith(std::move(items)));
}

void AssistantChatController::submit(const QString &text, const QStringList &attachments)
{
    runDetached(this, send(text, attachments));
}

// Handles one user message from input to saved result. While a tool waits for an answer the text
// goes to that question instead of starting a run, and blank text leaves the question waiting.
// Otherwise an empty message, or one sent during a run, is dropped.
QCoro::Task<void> AssistantChatController::send(QString text, QStringList attachments)
{
    text = text.trimmed();
    if (_question) {
        if (!text.isEmpty())
            answer(text);
        co_return;
    }
    if ((text.isEmpty() && attachments.isEmpty()) || _state.busy)
        co_return;

    const AssistantConfig config = _deps.config();
    _append(ChatItem{.kind = ChatItemKind::user, .text = text, .attachments = attachments});
    const AppStrings strings(_deps.languageCode());
    // Without a usable configuration the message and the error stay visible, but the history is
    // untouched, so the model will not see this message later.
    if (!config.isReady()) {
        _append(line(ChatItemKind::error, strings.zelmiNotConfigured()));
        co_return;
    }

    // Marks this run. If it is run 3 and clear() raises the number to 4, the next check after a
    // wait sees 4 against 3 and returns, leaving the new conversation alone.
    const int generation = ++_generation;
    _stopped = false;
    _setState(_state.copyWith(std::nullopt, true, std::nullopt, true));

    // The run holds its own reference while the member serves stop(). After a clear() a new run
    // can replace the member while the older one is still finishing with its client.
    std::shared_ptr<LlmClient> client(_deps.clientFactory(config));
    _client = client;
    const QList<AgentTool> tools = _deps.tools();
    // Lives in this coroutine's frame and is passed on by reference, which holds because the steps
    // are awaited below before the frame ends.
    ToolContext context(this, _deps.library, _deps.services);

    QString message = text;
    if (!attachments.isEmpty()) {
        // File sizes are read off the UI thread.
        auto composing = onWorker([text, attachments, dir = _deps.temporaryDir] {
            return withAttachments(text, attachments, dir);
        });
        auto outcome = co_await std::move(composing);
        if (_generation != generation)
            co_return;
        // If composing fails on the worker, the message goes out without its attachments: an empty
        // path list makes withAttachments return the text as it is.
        message = outcome.error ? withAttachments(text, {}, QString()) : std::move(*outcome.value);
    }
    _history.append(ChatMessage::user(message));
    // Trimming happens after the new message is added, so its size counts. The notice appears only
    // when whole turns were dropped, not when old tool outputs were merely shortened.
    if (fitContext(_history))
        _append(line(ChatItemKind::notice, strings.zelmiContextTrimmed()));

    // The exception is kept and handled after the generation check, so that a run abandoned by
    // clear() does not write its error into the new transcript.
    std::exception_ptr failure;
    try {
        auto running = _runSteps(generation, client, tools, context, config, strings);
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (_generation != generation)
        co_return;
    if (failure) {
        QString notice;
        try {
            std::rethrow_exception(failure);
        } catch (const LlmException &e) {
            // Cancelling the client can surface as any kind of exception, so each handler looks at
            // the stop flag first and reports a stop rather than a failure.
            notice = _stopped ? strings.zelmiStopped() : describeLlmFailure(e, strings);
        } catch (const std::exception &e) {
            notice = _stopped ? strings.zelmiStopped() : strings.zelmiError(QString::fromStdString(e.what()));
        } catch (...) {
            notice = _stopped ? strings.zelmiStopped() : strings.zelmiError(QString());
        }
        _append(line(ChatItemKind::error, notice));
    }
    // The order matters. The history is made fit for the next request, open items are closed, the
    // busy flag falls, and only then is the result saved, so that no item is stored as still
    // streaming.
    repairHistory(_history);
    _settle();
    _setState(_state.copyWith(std::nullopt, false, std::nullopt, true));
    _persist();
}

// The agent loop: each pass is one model request followed by the tools it asked for. It returns at
// the first reply without calls and may leave the history ending on a user or tool message, which
// send() then repairs.
QCoro::Task<void> AssistantChatController::_runSteps(int generation, std::shared_ptr<LlmClient> client,
                                                     QList<AgentTool> tools, AgentToolContext &context,
                                                     AssistantConfig config, const AppStrings &strings)
{
    QList<ToolSchema> schemas;
    for (const AgentTool &tool : tools)
        schemas.append(tool.schema());

    for (int step = 0; !_stopped && _generation == generation; ++step) {
        // With maxSteps at 2, two requests are made and the third pass stops here, even if the
        // results of the last tools were never sent back to the model.
        if (step >= config.maxSteps) {
            _append(line(ChatItemKind::error, strings.zelmiTooManySteps()));
            co_return;
        }
        Reading reading;
        const auto sink = [this, generation, &reading, &tools](const LlmEvent &event) {
            // Events can still arrive after a stop or a clear. After a clear the indices in the
            // reading would point into another transcript.
            if (_generation != generation || _stopped)
                return;
            _handle(event, reading, tools);
        };
        // Every argument is named: GCC 12 destroys temporaries of a co_await expression twice.
        const std::optional<QString> root = _deps.library ? _deps.library->root() : std::nullopt;
        // Built anew at each step, so a workspace chosen or a day begun during a long run is seen
        // by the next request.
        const QString system = systemPrompt(_deps.languageCode(), QDate::currentDate(), root);
        const LlmEventSink onEvent = sink;
        // Held back until the partial text and thinking have been closed, then thrown on to
        // send().
        std::exception_ptr readError;
        try {
            auto reading = client->stream(_history, system, schemas, onEvent);
            co_await std::move(reading);
        } catch (...) {
            readError = std::current_exception();
        }
        if (_generation != generation)
            co_return;
        _closeReading(reading);
        if (readError)
            std::rethrow_exception(readError);
        // The stream ended without a final reply. Nothing is added to the history, even if some
        // text was already shown.
        if (!reading.reply)
            co_return;
        if (reading.reply->refused) {
            _append(line(ChatItemKind::error, strings.zelmiRefused()));
            co_return;
        }
        // The reply must come before the results of its calls, since the results refer to the call
        // ids it carries.
        _history.append(reading.reply->message);
        const QList<ToolCall> calls = reading.reply->message.toolCalls;
        if (calls.isEmpty())
            co_return;

        const bool cut = isCutReply(reading.reply->stopReason);
        // Each call gets exactly one outcome, run or not, because model APIs commonly reject a
        // history in which a call has no result.
        QList<ToolOutcome> outcomes;
        for (const ToolCall &call : calls) {
            // The arguments of a cut reply may be incomplete, so none of its calls run. The model
            // is told to start again in smaller steps, and the loop goes on.
            if (cut)
                outcomes.append({call.id, call.name, cutCall, true});
            else if (_stopped || _generation != generation)
                outcomes.append({call.id, call.name, cancelledCall, true});
            else {
                auto running = _runTool(generation, tools, call, context, config.confirmDestructive);
                outcomes.append(co_await std::move(running));
            }
        }
        if (_generation != generation)
            co_return;
        _history.append(ChatMessage::tool(outcomes));
    }
}

// Turns stream events into transcript changes. The first thinking or text piece opens an item and
// later pieces extend it; text or a tool call ends the current thinking, so thinking that comes
// afterwards opens a new item.
void AssistantChatController::_handle(const LlmEvent &event, Reading &reading, const QList<AgentTool> &tools)
{
    const auto closeThinking = [&] {
        if (!reading.thinking)
            return;
        _replace(*reading.thinking, _state.items.value(*reading.thinking)
                                        .copyWith({.endedAt = QDateTime::currentDateTime(), .streaming = false}));
        reading.thinking.reset();
    };
    if (const auto *thinking = std::get_if<ThinkingDelta>(&event)) {
        if (!reading.thinking)
            reading.thinking = _append(ChatItem{.kind = ChatItemKind::thinking,
                                                .text = thinking->text,
                                                .streaming = true,
                                                .startedAt = QDateTime::currentDateTime()});
        else
            _replace(*reading.thinking, _state.items[*reading.thinking].copyWith(
                                            {.text = _state.items[*reading.thinking].text + thinking->text}));
    } else if (const auto *text = std::get_if<TextDelta>(&event)) {
        closeThinking();
        if (!reading.answer) {
            // Blank pieces before the answer open no item, which avoids an empty bubble when a
            // reply holds only tool calls.
            if (text->text.trimmed().isEmpty())
                return;
            qsizetype start = 0;
            // Only the first visible piece loses its leading space: "\n\nBonjour" is shown as
            // "Bonjour". Later pieces are joined unchanged, as their spaces separate words.
            while (start < text->text.size() && text->text[start].isSpace())
                ++start;
            reading.answer = _append(ChatItem{.kind = ChatItemKind::assistant, .text = text->text.mid(start),
                                              .streaming = true});
        } else {
            const ChatItem &item = _state.items[*reading.answer];
            _replace(*reading.answer, item.copyWith({.text = item.text + text->text}));
        }
    } else if (const auto *call = std::get_if<ToolCallDelta>(&event)) {
        closeThinking();
        _setState(_state.copyWith(std::nullopt, std::nullopt, labelFor(tools, call->name)));
    } else if (const auto *done = std::get_if<ReplyDone>(&event)) {
        reading.reply = done->reply;
    }
}

// Closes what a stream left open, whether it ended well or failed. Trailing white space can only
// be cut here, since while streaming it might have been a gap before the next word.
void AssistantChatController::_closeReading(Reading &reading)
{
    const QDateTime now = QDateTime::currentDateTime();
    if (reading.thinking && *reading.thinking < _state.items.size())
        _replace(*reading.thinking, _state.items[*reading.thinking].copyWith({.endedAt = now, .streaming = false}));
    reading.thinking.reset();
    if (reading.answer && *reading.answer < _state.items.size()) {
        const ChatItem &item = _state.items[*reading.answer];
        QString text = item.text;
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        _replace(*reading.answer, item.copyWith({.streaming = false, .text = text}));
    }
    reading.answer.reset();
    _setState(_state.copyWith(std::nullopt, std::nullopt, std::nullopt, true));
}

QCoro::Task<ToolOutcome> AssistantChatController::_runTool(int generation, const QList<AgentTool> &tools,
                                                          ToolCall call, AgentToolContext &context,
                                                          bool confirmDestructive)
{
    // Arguments that are not a JSON object are shown as an empty one, but the call itself is
    // passed on unchanged to runToolCall.
    const qsizetype index = _append(ChatItem{.kind = ChatItemKind::tool,
                                             .text = labelFor(tools, call.name),
                                             .toolName = call.name,
                                             .args = call.args.is_object() ? call.args : OrderedJson::object(),
                                             .status = ToolStatus::running,
                                             .startedAt = QDateTime::currentDateTime()});
    auto running = runToolCall(tools, call, context, confirmDestructive);
    const ToolRun run = co_await std::move(running);
    // The tool may end after the chat was cleared, when the index would name another item or none.
    // The outcome is still returned, and the caller discards it.
    if (_generation == generation && index < _state.items.size())
        _replace(index, _state.items[index].copyWith(
                            {.endedAt = QDateTime::currentDateTime(), .result = run.outcome.content, .status = run.status}));
    co_return run.outcome;
}

// Shows a question and suspends the calling tool until answer() gives it a text, or until stop(),
// clear() or a newer question ends it with an empty optional.
QCoro::Task<std::optional<QString>> AssistantChatController::_ask(QString question, QStringList options)
{
    _dropQuestion();
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QFuture<std::optional<QString>> future = promise->future();
    _question = promise;
    _questionIndex =
        _append(ChatItem{.kind = ChatItemKind::question, .text = question, .streaming = true, .options = options});
    co_return co_await future;
}

void AssistantChatController::_dropQuestion()
{
    // The member is emptied before the promise finishes, because finishing can wake the waiting
    // tool, which must find no pending question. The question's item is left open here; _settle
    // closes it when the run ends.
    if (const auto promise = std::exchange(_question, nullptr)) {
        promise->addResult(std::nullopt);
        promise->finish();
    }
    _questionIndex = -1;
}

void AssistantChatController::answer(const QString &text)
{
    // Taking the promise out first means a second answer finds nothing and is ignored.
    const auto promise = std::exchange(_question, nullptr);
    if (!promise)
        return;
    const qsizetype index = std::exchange(_questionIndex, -1);
    // The transcript is updated before the promise is fulfilled, so the answer is visible before
    // anything the resumed tool adds.
    if (index >= 0 && index < _state.items.size())
        _replace(index, _state.items[index].copyWith({.answer = text, .streaming = false}));
    promise->addResult(text);
    promise->finish();
}

// Only asks the run to end: the busy flag stays up until send() reaches its last lines.
void AssistantChatController::stop()
{
    if (!_state.busy)
        return;
    // Set first, because dropping the question or cancelling the client may resume the run at
    // once, and it reads this flag.
    _stopped = true;
    _dropQuestion();
    if (_client)
        _client->cancel();
}

void AssistantChatController::clear()
{
    stop();
    // stop() returns early when no run is busy, so the question is dropped here as well.
    _dropQuestion();
    // The stop flag alone would not do: the next send() resets it, and an older run still waiting
    // would then carry on. The new number holds it back for good.
    ++_generation;
    _history.clear();
    _pageAddresses.clear();
    _setState(AssistantChatState());
    // The transcript is now empty, so this queues an erase behind any save already asked for, and
    // an older save cannot bring the chat back.
    _persist();
}

void AssistantChatController::attachScreen(const void *owner, ConfirmHandler confirm, NavigateHandler navigate)
{
    // The owner is an identity that is compared and never dereferenced.
    _screen = owner;
    _confirm = std::move(confirm);
    _navigate = std::move(navigate);
}

void AssistantChatController::detachScreen(const void *owner)
{
    // When one screen replaces another, the new one may attach before the old one detaches. The
    // late call then no longer matches and must not remove the new screen's handlers.
    if (_screen != owner)
        return;
    _screen = nullptr;
    _confirm = {};
    _navigate = {};
}

void AssistantChatController::_settle()
{
    // Leaves early when nothing is open, which spares the view a needless change signal.
    if (std::none_of(_state.items.cbegin(), _state.items.cend(), [](const ChatItem &i) { return i.streaming; }))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    QList<ChatItem> items = _state.items;
    for (ChatItem &item : items)
        if (item.streaming)
            item = item.copyWith({.endedAt = now, .streaming = false});
    _setState(_state.copyWith(std::move(items)));
}

// Takes its JSON snapshot now, so later changes do not alter a save that is still waiting in the
// queue.
void AssistantChatController::_persist()
{
    std::optional<OrderedJson> object;
    if (!_state.items.isEmpty()) {
        OrderedJson items = OrderedJson::array();
        // Only the last savedItems items are kept: with five more than that, saving starts at
        // index 5. The history is stored whole, as fitContext already bounds it on each send.
        for (qsizetype i = std::max<qsizetype>(0, _state.items.size() - savedItems); i < _state.items.size(); ++i)
            items.push_back(_state.items[i].toJson());
        OrderedJson history = OrderedJson::array();
        for (const ChatMessage &message : _history)
            history.push_back(message.toJson());
        object = OrderedJson{{"version", 1}, {"items", std::move(items)}, {"history", std::move(history)}};
    }
    // Chained: saves reach the disk in the order they were asked for.
    runDetached(this, chainedSave(_saves, _deps.store, std::move(object)));
}

QCoro::Task<void> AssistantChatController::saved()
{
    const auto saves = _saves;
    auto nothing = []() -> QCoro::Task<void> { co_return; };
    // An empty job waits its turn behind the saves already queued, so its end means that they have
    // ended.
    co_await saves->run(std::move(nothing));
}

QCoro::Task<void> AssistantChatController::restored()
{
    // The flag is tested first because the signal is emitted once, and a late caller would wait
    // for it without end.
    if (!_restoreDone)
        co_await qCoro(this, &AssistantChatController::restoreFinished);
}

QCoro::Task<void> AssistantChatController::_restore()
{
    std::optional<OrderedJson> object;
    if (_deps.store) {
        auto loading = _deps.store->load();
        object = co_await std::move(loading);
    }
    // The user may have begun to write while the store was loading. The stored chat is then left
    // aside rather than put over the new one.
    if (object && _state.items.isEmpty() && !_state.busy) {
        QList<ChatItem> items;
        if (const auto it = object->find("items"); it != object->end() && it->is_array())
            for (const OrderedJson &entry : *it)
                if (auto item = ChatItem::fromJson(entry))
                    items.append(std::move(*item));
        QList<ChatMessage> history;
        if (const auto it = object->find("history"); it != object->end() && it->is_array())
            for (const OrderedJson &entry : *it)
                if (auto message = ChatMessage::fromJson(entry))
                    history.append(std::move(*message));
        _history = std::move(history);
        repairHistory(_history);
        _setState(AssistantChatState{std::move(items), false, std::nullopt});
    }
    // Set before the signal, so that code woken by it already finds the restore done.
    _restoreDone = true;
    emit restoreFinished();
}

// Measures the serialized message, so call arguments, tool results and JSON syntax count as well
// as the text.
qsizetype AssistantChatController::messageSize(const ChatMessage &message)
{
    return dumpJson(message.toJson()).size();
}

// Shrinks the history in two stages: long tool outputs of older turns are cut first, and whole
// turns are dropped from the front only if that is not enough. Returns true only in the second
// case.
bool AssistantChatController::fitContext(QList<ChatMessage> &history)
{
    qsizetype total = 0;
    for (const ChatMessage &message : history)
        total += messageSize(message);
    if (total <= maxContextChars)
        return false;

    QList<qsizetype> users;
    for (qsizetype i = 0; i < history.size(); ++i)
        if (history[i].role == ChatRole::user)
            users.append(i);
    // The last two user turns keep their full outputs: with user messages at 0, 4 and 9 this is 4,
    // and only messages 0 to 3 are shortened. With a single user message, only what precedes it
    // is.
    const qsizetype older = users.size() >= 2 ? users[users.size() - 2] : users.isEmpty() ? 0 : users[0];
    for (qsizetype i = 0; i < older; ++i)
        for (ToolOutcome &outcome : history[i].toolResults)
            if (outcome.content.size() > oldOutputChars)
                outcome.content = outcome.content.left(oldOutputChars) + QStringLiteral("…[raccourci]");
    // Measured again, since the shortening may already have brought the history under the limit.
    total = 0;
    for (const ChatMessage &message : history)
        total += messageSize(message);

    bool trimmed = false;
    while (total > maxContextChars) {
        qsizetype next = -1;
        // The search starts at 1 to find the turn after the first: with user messages at 0, 4 and
        // 9 it finds 4, and messages 0 to 3 go. Cutting at a user message never parts a call from
        // its results.
        for (qsizetype i = 1; i < history.size() && next < 0; ++i)
            if (history[i].role == ChatRole::user)
                next = i;
        // Only one turn is left and it is kept, so the history can still be above the limit on
        // return.
        if (next < 0)
            break;
        for (qsizetype i = 0; i < next; ++i)
            total -= messageSize(history[i]);
        history.remove(0, next);
        trimmed = true;
    }
    // Later requests rebuild assistant turns from text and calls.
    for (ChatMessage &message : history)
        message.raw = OrderedJson::object();
    return trimmed;
}

// Makes the history end on an assistant message without calls, so that a new user message can
// follow. An unanswered user message is removed, tool results get a short closing reply, and calls
// without results get both.
void AssistantChatController::repairHistory(QList<ChatMessage> &history)
{
    if (history.isEmpty())
        return;
    const ChatMessage &last = history.last();
    if (last.role == ChatRole::user) {
        history.removeLast();
    } else if (last.role == ChatRole::tool) {
        history.append(ChatMessage::assistant(interruptedAnswer));
    } else if (!last.toolCalls.isEmpty()) {
        // The results are collected before anything is appended, because appending may move the
        // list's storage and leave the reference to the last message dangling.
        QList<ToolOutcome> outcomes;
        for (const ToolCall &call : last.toolCalls)
            outcomes.append({call.id, call.name, interruptedCall, true});
        history.append(ChatMessage::tool(outcomes));
        history.append(ChatMessage::assistant(interruptedAnswer));
    }
}

QString AssistantChatController::withAttachments(const QString &text, const QStringList &paths,
                                                 const QString &temporaryDir)
{
    if (paths.isEmpty())
        return text;
    QStringList lines;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // Rounded up to whole units: 1 byte gives 1, 1024 bytes give 1 and 1025 give 2. Folders
        // and missing files are listed without a size.
        const QString size = info.exists() && info.isFile()
                                 ? QStringLiteral(", %1 Ko").arg((info.size() + 1023) / 1024)
                                 : QString();
        const QString note = isInside(temporaryDir, path)
                                 ? QStringLiteral(" — copie temporaire faite par le sélecteur : « copy » et « replace » "
                                                  "sont impossibles, proposer la bibliothèque")
                                 : QString();
        lines.append(QStringLiteral("- ") + path + QStringLiteral(" (") + attachmentKind(path) + size
                     + QStringLiteral(")") + note);
    }
    // The system prompt quotes this bracketed heading so that the model recognizes the list.
    // Change both together.
    return (text.isEmpty() ? QStringLiteral("(Fichiers joints, sans message.)") : text)
           + QStringLiteral("\n\n[Fichiers joints par l'utilisateur]\n") + lines.join(u'\n');
}

QString AssistantChatController::systemPrompt(const QString &languageCode, const QDate &today,
                                              const std::optional<QString> &root)
{
    // Built once and reused. It ends inside an open parenthesis, which the text joined after the
    // language name closes, so the two parts must stay in step.
    static const QString intro = QStringList{
        QStringLiteral("You are Zelmi, the AI built into Tolvane, a personal content library app for social media "
                       "managers, creators and small online sellers (mostly in Madagascar). You are an agent: you act "
                       "on the user's data with the tools provided, you don't just give advice."),
        QString(),
        QStringLiteral("What the app contains (all real files in the user's workspace folder):"),
        QStringLiteral("- Library: folders, notes (Markdown .md), images, videos, and tables (Tolvane .json tables). "
                       "Items can be favorites and carry tags. Deleted items go to a trash and can be restored."),
        QStringLiteral("- Blanqo: removes personal metadata (GPS location, device, dates, EXIF/XMP/IPTC…) from photos, "
                       "videos and PDFs before publishing."),
        QStringLiteral("- Tasks (titles, text blocks, checklists), Accounting (ledger in Ariary on Orange Money, MVola, "
                       "Airtel Money and cash accounts; purchases, sales, expenses) and a mobile money fee calculator "
                       "that finds the cheapest way to withdraw or transfer."),
        QStringLiteral("- Settings (theme, language, default view, note separator), sharing, clipboard."),
        QString(),
        QStringLiteral("Your name is Zelmi. If asked who you are, say you are Zelmi, Tolvane's AI; you may add that you "
                       "run on the AI model the user connected in the settings. (Blanqo is a different thing: the "
                       "app's metadata cleaner, one of your tools.)"),
        QString(),
        QStringLiteral("How to work:"),
        QStringLiteral("- Use tools to find facts instead of guessing; search before saying something doesn't exist. "
                       "Chain as many tool calls as the task needs, then give a short final answer."),
        QStringLiteral("- Paths are relative to the workspace root (e.g. \"Clients/Ana/brief.md\"); \"\" is the root. "
                       "Absolute device paths are only for importing files or for Blanqo on files outside the "
                       "library."),
        QStringLiteral("- Whenever you mention a file or folder of the library, write its path as a link: "
                       "[[relative/path.ext]] (the app turns it into a button that opens the item). Never invent "
                       "paths."),
        QStringLiteral("- Destructive actions (trash, permanent deletion, replacing an original) ask the user for "
                       "confirmation automatically; if refused, don't retry."),
        QStringLiteral("- When a decision belongs to the user (where to save, which folder, which option), ask with "
                       "ask_user and short choices instead of guessing."),
        QStringLiteral("- Attached files arrive in the user's message under \"[Fichiers joints par l'utilisateur]\" "
                       "with their absolute paths. With media and no clear instruction, offer Blanqo: inspect them, "
                       "show what was found, then ask with ask_user where to save the cleaned files — \"Copie à côté "
                       "de l'original\" (save=copy), \"Remplacer l'original\" (save=replace) or \"Ranger dans la "
                       "bibliothèque\" (save=library, then ask or suggest the folder). For files marked as temporary "
                       "copies, only offer the library."),
        QStringLiteral("- Amounts are in Ariary (Ar) unless the user says otherwise."),
        QStringLiteral("- Reply in the user's language (default: "),
    }.join(u'\n');
    // Any code other than "mg" and "en", an empty one included, falls back to French.
    const QString language = languageCode == u"mg"   ? QStringLiteral("Malagasy")
                             : languageCode == u"en" ? QStringLiteral("English")
                                                     : QStringLiteral("French");
    return intro + language
           + QStringLiteral("). Be concise and friendly; use short lists when helpful. You can write captions, posts "
                            "and texts for the user and save them as notes when asked.\n\nContext: today is ")
           + today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(". Workspace root: ")
           + root.value_or(QStringLiteral("(none chosen yet — library tools will fail until the user picks one in "
                                          "Settings)"))
           + QStringLiteral(".");
}
