/*
 * Drives AssistantChatController against a scripted streaming server and checks three things: the
 * transcript items the user sees, the history sent back to the model, and the files on disk. A
 * loop test queues its model replies first, sends a message, then compares item kinds, roles and
 * request bodies. Transcript and history are separate lists: an error item stays in the first,
 * while the message that got no answer leaves the second. Later tests restart the controller over
 * the same store, then call the JSON conversion and the static history and prompt helpers
 * directly, with no server.
 */
#include "core/l10n/app_strings.h"
#include "features/assistant/application/assistant_chat_controller.h"
#include "features/assistant/application/tools/agent_tool_context.h"
#include "features/assistant/application/tools/library_tools.h"
#include "features/library/application/library_access_adapter.h"

#include "support/await.h"
#include "support/eventually.h"
#include "support/files.h"
#include "support/library_fixture.h"
#include "support/llm_scripts.h"
#include "support/chat_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// GCC 12 warns about designated initializers that leave members to their defaults.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace {

using namespace std::chrono_literals;
using namespace llm_scripts;
using Kind = ChatItemKind;

// Expected error texts come from here, so rewording a string in AppStrings does not break these
// tests.
const AppStrings en(QStringLiteral("en"));

// Parses a JSON literal written in a test. Bad JSON records a failure and yields a default value,
// so the test runs on and may fail again further down; look at the first failure.
OrderedJson j(const char *text)
{
    auto json = parseJson(text);
    EXPECT_TRUE(json) << text;
    return json.value_or(OrderedJson());
}

// Runs the block that follows once per protocol. The trace object lives in the if initializer, so
// it covers the whole block and names the protocol in each failure message. A failed ASSERT
// returns from the test, so the remaining protocols are then skipped.
#define FOR_EACH_PROTOCOL                                                                                          \
    for (const LlmProtocol protocol : protocols)                                                                  \
        if (SCOPED_TRACE(enumName(protocol).toStdString()); true)

// ---------------------------------------------------------------- the agent loop, per protocol

TEST(AssistantChat, ListsAFolderCreatesANoteAndAnswers)
{
    // Three scripted replies make three requests. The first reply holds a call and no text, so it
    // adds an assistant message to the history but no assistant item: six roles against five
    // items. The last reply arrives in three pieces whose outer whitespace is trimmed once they
    // are joined.
    FOR_EACH_PROTOCOL
    {
        ChatFixture f(protocol);
        ASSERT_TRUE(writeTestFile(f.root + "/a.md", "# A"));
        f.server.enqueue(reply(protocol, {}, {{"c1", "list_folder", j(R"({"path":""})")}}));
        f.server.enqueue(reply(protocol, {"Je crée."},
                               {{"c2", "create_note", j(R"({"folder":"","title":"hello","content":"Bonjour"})")}}));
        f.server.enqueue(reply(protocol, {"\n ", " Voilà", " [[hello.md]].\n"}));
        f.send("Range ça");

        EXPECT_EQ(f.kinds(), (QList<Kind>{Kind::user, Kind::tool, Kind::assistant, Kind::tool, Kind::assistant}));
        EXPECT_EQ(f.items()[1].status, ToolStatus::done);
        EXPECT_EQ(f.items()[1].toolName, "list_folder");
        EXPECT_TRUE(f.items()[1].result->contains("a.md"));
        EXPECT_TRUE(f.items()[1].endedAt);
        EXPECT_EQ(f.items()[3].status, ToolStatus::done);
        EXPECT_EQ(f.items().last().text, "Voilà [[hello.md]].");
        for (const ChatItem &item : f.items())
            EXPECT_FALSE(item.streaming);
        EXPECT_FALSE(f.chat->busy());
        EXPECT_TRUE(readTestFile(f.root + "/hello.md").contains("Bonjour"));

        ASSERT_EQ(f.server.requests().size(), 3);
        EXPECT_TRUE(f.body(0).contains(("Workspace root: " + f.root + ".").toUtf8()));
        EXPECT_TRUE(f.body(1).contains("a.md")) << "the listing goes back to the model";
        EXPECT_TRUE(f.body(2).contains("hello.md"));
        EXPECT_EQ(f.roles(), (QList<ChatRole>{ChatRole::user, ChatRole::assistant, ChatRole::tool, ChatRole::assistant,
                                              ChatRole::tool, ChatRole::assistant}));
    }
}

// The confirm handler answers no, so the file must survive and the refusal must reach the model in
// the second request. Detaching with another owner's pointer must change nothing; if it removed
// the handlers, nothing would be asked and the count of one would fail.
TEST(AssistantChat, ADeniedDestructiveCallLeavesTheFileAndTellsTheModel)
{
    FOR_EACH_PROTOCOL
    {
        ChatFixture f(protocol);
        ASSERT_TRUE(writeTestFile(f.root + "/a.md", "# A"));
        QStringList asked;
        int owner = 0;
        f.chat->attachScreen(
            &owner,
            [&asked](QString title, QString message) -> QCoro::Task<bool> {
                // Title and message are taken by value, so the coroutine frame owns its copies;
                // the list is captured by reference and must outlive the run.
                asked.append(title + u'|' + message);
                // This is the refusal: the tool item ends as denied instead of done.
                co_return false;
            },
            {});
        int otherScreen = 0;
        f.chat->detachScreen(&otherScreen); // not its handlers: they stay
        f.server.enqueue(reply(protocol, {}, {{"c1", "move_to_trash", j(R"({"paths":["a.md"]})")}}));
        f.server.enqueue(reply(protocol, {"D'accord."}));
        f.send("Supprime a.md");

        EXPECT_EQ(asked.size(), 1);
        EXPECT_EQ(f.kinds(), (QList<Kind>{Kind::user, Kind::tool, Kind::assistant}));
        EXPECT_EQ(f.items()[1].status, ToolStatus::denied);
        EXPECT_TRUE(QFile::exists(f.root + "/a.md"));
        EXPECT_TRUE(f.body(1).contains("refus")) << f.body(1).toStdString();
    }
}

TEST(AssistantChat, StopInTheMiddleOfAStreamClosesTheConnection)
{
    // The script is cut just after the event that carries "Début": the third event for Anthropic,
    // the first for the others. The server then holds the connection open, so the run can only end
    // through stop(), and the client has to be the side that closes. The partial text stays in the
    // transcript, followed by the stopped message.
    FOR_EACH_PROTOCOL
    {
        ChatFixture f(protocol);
        QList<QByteArray> events = turn(protocol, {"Début", " suite"});
        events = events.mid(0, protocol == LlmProtocol::anthropic ? 3 : 1);
        f.server.enqueue(SseTestServer::sse(events, 1, SseTestServer::Ending::hold));
        f.chat->submit("Longue réponse");
        ASSERT_TRUE(eventually([&] { return f.kinds().contains(Kind::assistant); }));
        f.chat->stop();
        ASSERT_TRUE(eventually([&] { return !f.chat->busy(); }));

        EXPECT_EQ(f.kinds(), (QList<Kind>{Kind::user, Kind::assistant, Kind::error}));
        EXPECT_EQ(f.items()[1].text, "Début");
        EXPECT_FALSE(f.items()[1].streaming);
        EXPECT_EQ(f.items()[2].text, en.zelmiStopped());
        EXPECT_TRUE(f.chat->history().isEmpty()) << "the unanswered message is not kept for the model";
        EXPECT_TRUE(eventually([&] { return f.server.closedByClient() == 1; }));
    }
}

// A tool body that suspends until the user replies. The context is held by reference across that
// wait, so it must outlive the coroutine. An absent answer becomes "(aucune)", so the model still
// receives a result.
QCoro::Task<ToolResult> askWhere(ToolArgs, AgentToolContext &context)
{
    // Built before the wait: GCC 12 cannot keep a string literal across co_await.
    const QString question = QStringLiteral("Où ranger ?");
    const QStringList options{QStringLiteral("Clients"), QStringLiteral("Photos")};
    const QString none = QStringLiteral("(aucune)");
    auto asking = context.ask(question, options);
    const auto answer = co_await std::move(asking);
    co_return ToolResult(answer.value_or(none));
}

TEST(AssistantChat, ClearInTheMiddleOfARunAbandonsIt)
{
    // The task from send() is kept so that it can be awaited after clear(): an abandoned run must
    // still finish rather than hang. Pending saves are awaited before looking at the disk, since a
    // late write could otherwise bring the file back after the check.
    FOR_EACH_PROTOCOL
    {
        ChatFixture f(protocol);
        f.send("Avant");
        const QList<QByteArray> events = turn(protocol, {"Début"});
        f.server.enqueue(SseTestServer::sse(events.mid(0, protocol == LlmProtocol::anthropic ? 3 : 1), 1,
                                            SseTestServer::Ending::hold));
        auto run = f.chat->send("Longue réponse");
        ASSERT_TRUE(eventually([&] { return f.kinds().contains(Kind::assistant); }));
        f.chat->clear();
        awaitSync(std::move(run));
        awaitSync(f.chat->saved());
        EXPECT_TRUE(eventually([&] { return f.server.closedByClient() == 1; }));

        EXPECT_TRUE(f.items().isEmpty());
        EXPECT_FALSE(f.chat->busy());
        EXPECT_TRUE(f.chat->history().isEmpty());
        EXPECT_FALSE(QFile::exists(f.store->filePath()));
    }
}

TEST(AssistantChat, AQuestionIsAnsweredThroughSend)
{
    // The run starts with submit() because it pauses halfway, at the question. The next non-blank
    // text becomes the tool's result, trimmed from " Photos " to "Photos", and the same run goes
    // on to its second request. The run may still be going when that send returns, hence the wait
    // on busy().
    FOR_EACH_PROTOCOL
    {
        ChatFixture f(protocol);
        f.extraTools.append(AgentTool{
            .name = QStringLiteral("ask_user"),
            .label = QStringLiteral("Question"),
            .description = QStringLiteral("Pose une question."),
            .run = askWhere});
        f.server.enqueue(reply(protocol, {}, {{"c1", "ask_user", OrderedJson::object()}}));
        f.server.enqueue(reply(protocol, {"Rangé."}));
        f.chat->submit("Range la photo");
        ASSERT_TRUE(eventually([&] { return f.chat->awaitingAnswer(); }));
        f.send("   ");
        EXPECT_TRUE(f.chat->awaitingAnswer()) << "a blank text neither answers nor starts a run";
        f.send(" Photos ");
        ASSERT_TRUE(eventually([&] { return !f.chat->busy(); }));

        EXPECT_EQ(f.kinds(), (QList<Kind>{Kind::user, Kind::tool, Kind::question, Kind::assistant}));
        const ChatItem &question = f.items()[2];
        EXPECT_EQ(question.options, (QStringList{"Clients", "Photos"}));
        EXPECT_EQ(question.answer, "Photos");
        EXPECT_FALSE(question.streaming);
        EXPECT_EQ(f.items()[1].result, "Photos");
        ASSERT_EQ(f.server.requests().size(), 2);
        EXPECT_TRUE(f.body(1).contains("Photos"));
        EXPECT_EQ(f.roles().count(ChatRole::user), 1) << "the answer is not a new message";
    }
}

TEST(AssistantChat, TheStepLimitEndsTheRunAndContinueGoesOn)
{
    // Two steps are allowed and both replies ask for a tool, so the run stops without a third
    // request. The history is closed with "(interrompu)", which keeps an assistant message between
    // "Cherche" and the later "continue"; the third request then carries both.
    FOR_EACH_PROTOCOL
    {
        ChatFixture f(protocol);
        f.config.maxSteps = 2;
        for (int i = 0; i < 2; ++i)
            f.server.enqueue(reply(protocol, {}, {{QString("c%1").arg(i), "list_folder", j(R"({"path":""})")}}));
        f.send("Cherche");

        EXPECT_EQ(f.server.requests().size(), 2);
        EXPECT_EQ(f.kinds(), (QList<Kind>{Kind::user, Kind::tool, Kind::tool, Kind::error}));
        EXPECT_EQ(f.items().last().text, en.zelmiTooManySteps());
        EXPECT_EQ(f.chat->history().last().text, "(interrompu)");

        f.server.enqueue(reply(protocol, {"Fini."}));
        f.send("continue");
        ASSERT_EQ(f.server.requests().size(), 3);
        EXPECT_TRUE(f.body(2).contains("Cherche") && f.body(2).contains("continue"));
        EXPECT_EQ(f.items().last().text, "Fini.");
    }
}

TEST(AssistantChat, ToolCallsOfACutAnswerDoNotRun)
{
    // The final true marks the first reply as cut off. Its arguments look complete here, yet the
    // call must not run and gets no tool item. The model is told so in the next request, which
    // gives it a chance to start again.
    FOR_EACH_PROTOCOL
    {
        ChatFixture f(protocol);
        f.server.enqueue(reply(protocol, {}, {{"c1", "create_note", j(R"({"folder":"","title":"cut","content":"x"})")}},
                               true));
        f.server.enqueue(reply(protocol, {"Je recommence."}));
        f.send("Écris");

        EXPECT_FALSE(QFile::exists(f.root + "/cut.md"));
        EXPECT_EQ(f.kinds(), (QList<Kind>{Kind::user, Kind::assistant}));
        ASSERT_EQ(f.server.requests().size(), 2);
        EXPECT_TRUE(f.body(1).contains("Non exécuté : la réponse a été coupée")) << f.body(1).toStdString();
    }
}

TEST(AssistantChat, FailuresLeaveTheTranscriptAndDropTheUnansweredMessage)
{
    // After the HTTP 500 the transcript keeps "Premier" but the history is empty, so the second
    // request must not mention it. Resetting the configuration takes effect on the next send,
    // which fails before any request: the server count stays at two.
    FOR_EACH_PROTOCOL
    {
        ChatFixture f(protocol);
        f.server.enqueue(SseTestServer::json(500, R"({"error":{"message":"boom"}})"));
        f.send("Premier");
        EXPECT_EQ(f.kinds(), (QList<Kind>{Kind::user, Kind::error}));
        EXPECT_TRUE(f.items()[1].text.contains("HTTP 500")) << f.items()[1].text.toStdString();
        EXPECT_TRUE(f.chat->history().isEmpty());

        f.server.enqueue(reply(protocol, {"Oui."}));
        f.send("Second");
        EXPECT_FALSE(f.body(1).contains("Premier"));
        EXPECT_EQ(f.roles(), (QList<ChatRole>{ChatRole::user, ChatRole::assistant}));

        f.config = AssistantConfig();
        f.send("Sans modèle");
        EXPECT_EQ(f.items().last().text, en.zelmiNotConfigured());
        EXPECT_EQ(f.server.requests().size(), 2);
    }
}

// ---------------------------------------------------------------- saving and restoring

TEST(AssistantChat, AConversationIsSavedAndRestoredAfterARestart)
{
    // The count to follow: 449 user items and one tool item make 450, one more exchange makes 452,
    // and the save keeps the last 300.
    ChatFixture f(LlmProtocol::openai);
    OrderedJson items = OrderedJson::array();
    for (int i = 0; i < 449; ++i)
        items.push_back({{"kind", "user"}, {"text", "m" + std::to_string(i)}});
    // Saved while running, this call has no run left to finish it after a restart, so it must load
    // as failed.
    items.push_back(j(R"({"kind":"tool","text":"Lister","toolName":"list_folder","status":"running"})"));
    awaitSync(f.store->save({{"version", 1},
                             {"items", items},
                             {"history", {ChatMessage::user("avant").toJson(), ChatMessage::assistant("ok").toJson()}}}));

    // A new controller over the same store stands for the restart. Loading does not trim: all 450
    // items are there, and the cap applies on saving.
    f.chat = f.make();
    ASSERT_EQ(f.items().size(), 450);
    EXPECT_EQ(f.items().last().status, ToolStatus::failed);

    f.server.enqueue(reply(LlmProtocol::openai, {"Salut."}));
    f.send("Bonjour");
    EXPECT_TRUE(f.body(0).contains("avant")) << "the restored history is sent";
    awaitSync(f.chat->saved());
    const auto file = readJsonFile(f.store->filePath());
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)["items"].size(), 300u);
    // Two restored messages plus the new question and its answer. The 300-item cap on the
    // transcript does not touch the history.
    EXPECT_EQ((*file)["history"].size(), 4u);

    // 452 items less the 300 saved leaves 152 to skip, so this is the part the next controller
    // should load. The comparison also checks that each of these items survives the JSON round
    // trip unchanged.
    const QList<ChatItem> before = f.items().mid(152);
    const QList<ChatMessage> history = f.chat->history();
    f.chat = f.make();
    EXPECT_EQ(f.items(), before);
    EXPECT_EQ(f.chat->history(), history);

    // Clearing deletes the file instead of writing an empty conversation; saved() is awaited first
    // because the deletion may still be pending.
    f.chat->clear();
    awaitSync(f.chat->saved());
    EXPECT_FALSE(QFile::exists(f.store->filePath()));
    EXPECT_TRUE(f.items().isEmpty());
}

TEST(ChatStore, LoadIsLenientAndSaveFailuresAreSwallowed)
{
    QTemporaryDir dir;
    ChatStore store(dir.path());
    // The flag says whether load() should return a value. Valid JSON is not enough: "[1]" parses
    // but is refused because its root is not an object.
    const struct {
        const char *name;
        std::optional<QByteArray> bytes;
        bool object;
    } cases[] = {{"missing", std::nullopt, false},
                 {"not json", QByteArray("{oops"), false},
                 {"an array", QByteArray("[1]"), false},
                 {"an object", QByteArray(R"({"version":1})"), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case wrote, so that each case sees its own bytes or no file.
        QFile::remove(store.filePath());
        if (c.bytes) {
            ASSERT_TRUE(writeTestFile(store.filePath(), *c.bytes));
        }
        EXPECT_EQ(awaitSync(store.load()).has_value(), c.object);
    }
    // A folder in the file's place: the write fails and nothing is thrown.
    QFile::remove(store.filePath());
    // The last case left a regular file at this path, and mkpath could not create a folder over
    // it, hence the removal just before.
    QDir().mkpath(store.filePath());
    awaitSync(store.save({{"version", 1}}));
    // Reading a folder must give an empty result too, not an error.
    EXPECT_FALSE(awaitSync(store.load()));
}

// ---------------------------------------------------------------- items and history

TEST(ChatItem, JsonIsCompactAndReadingIsLenient)
{
    // The 250 ms show that milliseconds are kept: adding 1500 ms gives 10:00:01.750.
    const QDateTime start(QDate(2026, 3, 1), QTime(10, 0, 0, 250));
    const ChatItem tool{.kind = Kind::tool,
                        .text = "Lister",
                        .toolName = "list_folder",
                        .args = j(R"({"path":""})"),
                        .result = "[]",
                        .status = ToolStatus::denied,
                        .streaming = true,
                        .startedAt = start,
                        .endedAt = start.addMSecs(1500)};
    const OrderedJson json = tool.toJson();
    // The exact string fixes the key order and shows what is left out: streaming, although it is
    // set here, and the fields left empty, such as options and answer.
    EXPECT_EQ(dumpJson(json), R"({"kind":"tool","text":"Lister","toolName":"list_folder","args":{"path":""},"result":"[]","status":"denied","startedAt":"2026-03-01T10:00:00.250","endedAt":"2026-03-01T10:00:01.750"})");
    // Streaming is the one field that does not survive the round trip, so it is reset in the
    // expected item.
    EXPECT_EQ(ChatItem::fromJson(json), tool.copyWith({.streaming = false}));
    EXPECT_EQ(tool.elapsed(), 1500ms);
    // A status set on an assistant item is not written, unlike the tool item's above.
    EXPECT_EQ(dumpJson(ChatItem{.kind = Kind::assistant, .status = ToolStatus::failed}.toJson()), R"({"kind":"assistant"})");

    // An unusable kind rejects the whole item, whereas a bad field only falls back to its default.
    // The number 5 as text is dropped, but the number 2 among the options becomes "2". A running
    // status reads as failed, and the date "hier" is ignored.
    const struct {
        const char *json;
        std::optional<ChatItem> expected;
    } cases[] = {
        {"[1]", std::nullopt},
        {R"({"kind":"poem","text":"x"})", std::nullopt},
        {R"({"text":"x"})", std::nullopt},
        {R"({"kind":"tool","status":"running"})", ChatItem{.kind = Kind::tool, .status = ToolStatus::failed}},
        {R"({"kind":"tool","status":"odd","text":5,"args":[1]})", ChatItem{.kind = Kind::tool}},
        {R"({"kind":"question","text":"Où ?","options":["a",2],"answer":"a","startedAt":"hier"})",
         ChatItem{.kind = Kind::question, .text = "Où ?", .options = {"a", "2"}, .answer = "a"}},
        {R"({"kind":"user","attachments":["/p/a.png"],"endedAt":"2026-03-01T10:00:00"})",
         ChatItem{.kind = Kind::user, .endedAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0)), .attachments = {"/p/a.png"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ChatItem::fromJson(j(c.json)), c.expected);
    }
}

// One tool result of the given length. The default id matches that of callMessage, so the two form
// a valid call and result pair.
ChatMessage toolMessage(qsizetype chars, const QString &id = "t")
{
    return ChatMessage::tool({{id, "read_note", QString(chars, u'x'), false}});
}

// The raw form is filled in so that the tests can see whether fitContext keeps it or clears it.
ChatMessage callMessage(const QString &id = "t")
{
    OrderedJson raw = OrderedJson::object();
    raw["openai"] = j(R"({"role":"assistant"})");
    return ChatMessage::assistant("", {{id, "read_note", OrderedJson::object()}}, raw);
}

TEST(AssistantChatHistory, FitContextShortensOldOutputsThenDropsTheOldestExchanges)
{
    // Four messages per exchange, with the tool output third, so in a joined list the outputs sit
    // at indexes 2, 6 and 10.
    const auto exchange = [](const QString &text, qsizetype output) {
        return QList<ChatMessage>{ChatMessage::user(text), callMessage(), toolMessage(output), ChatMessage::assistant("ok")};
    };
    // Under the limit nothing changes, raw forms included.
    QList<ChatMessage> small = exchange("u1", 2000);
    // fitContext edits the list in place, so a copy is needed for the comparison.
    const QList<ChatMessage> smallBefore = small;
    EXPECT_FALSE(AssistantChatController::fitContext(small));
    EXPECT_EQ(small, smallBefore);

    // Shortening the older outputs is enough.
    QList<ChatMessage> cut = exchange("u1", 100000) + exchange("u2", 75000) + exchange("u3", 75000);
    // The outputs total 250000 characters. Cutting the first to 1500 plus a marker leaves about
    // 151500, which fits. The result is still false: it reports dropped exchanges, not shortened
    // outputs.
    EXPECT_FALSE(AssistantChatController::fitContext(cut));
    ASSERT_EQ(cut.size(), 12);
    EXPECT_EQ(cut[2].toolResults[0].content, QString(1500, u'x') + "…[raccourci]");
    EXPECT_EQ(cut[6].toolResults[0].content.size(), 75000) << "the last two exchanges stay whole";
    EXPECT_EQ(cut[10].toolResults[0].content.size(), 75000);
    // Once anything is shortened the raw forms go from every message, the recent ones included.
    for (const ChatMessage &message : cut)
        EXPECT_TRUE(message.raw.empty());

    // The last two exchanges alone are too large: exchanges go from the oldest.
    QList<ChatMessage> dropped = exchange("u1", 2000) + exchange("u2", 130000) + exchange("u3", 115000);
    // Guards the test itself: if the limit were raised above these sizes, the case would no longer
    // force a drop, and this check would say so.
    qsizetype total = 0;
    for (const ChatMessage &message : dropped)
        total += AssistantChatController::messageSize(message);
    ASSERT_GT(total, AssistantChatController::maxContextChars);
    // Shortening u1 cannot help, as u2 and u3 alone hold 245000 characters. Dropping u1 is not
    // enough either, so u2 goes as well, and u3 stays whole with its 115000.
    EXPECT_TRUE(AssistantChatController::fitContext(dropped));
    // Exchanges leave as a unit of four messages, so the list still starts with a user message and
    // no tool result loses its call.
    ASSERT_EQ(dropped.size(), 4);
    EXPECT_EQ(dropped[0].text, "u3");
    EXPECT_EQ(dropped[2].toolResults[0].content.size(), 115000);
}

TEST(AssistantChatHistory, RepairLeavesAWellFormedHistory)
{
    const ChatMessage user = ChatMessage::user("q");
    const ChatMessage answer = ChatMessage::assistant("a");
    const ChatMessage filler = ChatMessage::assistant("(interrompu)");
    const ChatMessage calls = ChatMessage::assistant("", {{"c1", "x", OrderedJson::object()}, {"c2", "y", OrderedJson::object()}});
    const ChatMessage results = ChatMessage::tool({{"c1", "x", "ok", false}});
    const ChatMessage interrupted =
        ChatMessage::tool({{"c1", "x", "Interrompu.", true}, {"c2", "y", "Interrompu.", true}});
    // Two repairs are covered: a trailing user message is removed, and a history that ends on
    // calls or results is closed with the filler, after interrupted results if there were none.
    // Empty and complete histories stay as they are.
    const struct {
        const char *name;
        QList<ChatMessage> history, expected;
    } cases[] = {
        {"empty", {}, {}},
        {"unanswered user message", {user, answer, user}, {user, answer}},
        {"results without an answer", {user, calls, results}, {user, calls, results, filler}},
        {"calls without results", {user, calls}, {user, calls, interrupted, filler}},
        {"complete", {user, answer}, {user, answer}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<ChatMessage> history = c.history;
        AssistantChatController::repairHistory(history);
        EXPECT_EQ(history, c.expected);
    }
}

TEST(AssistantChatHistory, AttachmentsAreListedWithKindSizeAndTemporaryNote)
{
    // Both folders are temporary, but only the path handed to withAttachments counts as the
    // picker's: the photo gets the warning and the note does not.
    QTemporaryDir temp;
    QTemporaryDir library;
    const QString photo = temp.filePath("photo.JPG");
    ASSERT_TRUE(writeTestFile(photo, QByteArray(1500, 'x')));
    const QString note = library.filePath("a.md");
    ASSERT_TRUE(writeTestFile(note, "x"));
    // Neither this file nor the PDF is created. They are still listed, with a kind taken from the
    // extension and no size.
    const QString missing = library.filePath("clip.mp4");
    const QString other = library.filePath("doc.pdf");

    // Without attachments the text comes back unchanged, with no heading added.
    EXPECT_EQ(AssistantChatController::withAttachments("Salut", {}, temp.path()), "Salut");
    // An empty message gets a placeholder line. Sizes are in Ko: 1500 bytes show as 2 and a single
    // byte as 1. The upper-case .JPG still counts as an image.
    EXPECT_EQ(AssistantChatController::withAttachments("", {photo, note, missing, other}, temp.path()),
              "(Fichiers joints, sans message.)\n\n[Fichiers joints par l'utilisateur]\n- " + photo
                  + " (image, 2 Ko) — copie temporaire faite par le sélecteur : « copy » et « replace » sont "
                    "impossibles, proposer la bibliothèque\n- "
                  + note + " (note, 1 Ko)\n- " + missing + " (video)\n- " + other + " (other)");
}

TEST(AssistantChatHistory, SystemPromptNamesTheLanguageTheDateAndTheRoot)
{
    // The date is passed in rather than read from the clock, so the expected prompt stays fixed;
    // it is written with leading zeros, as 2026-03-09.
    const QDate day(2026, 3, 9);
    const struct {
        const char *language;
        std::optional<QString> root;
        QString tail;
    } cases[] = {
        {"mg", "/w", "(default: Malagasy). Be concise"},
        {"en", "/w", "(default: English). Be concise"},
        {"fr", std::nullopt, "(default: French). Be concise"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        const QString prompt = AssistantChatController::systemPrompt(c.language, day, c.root);
        EXPECT_TRUE(prompt.startsWith("You are Zelmi, the AI built into Tolvane"));
        EXPECT_TRUE(prompt.contains("\n\nHow to work:\n- Use tools"));
        EXPECT_TRUE(prompt.contains(c.tail));
        // The context must close the prompt. With no root chosen, the path gives way to a notice
        // that library tools will fail.
        EXPECT_TRUE(prompt.endsWith("\n\nContext: today is 2026-03-09. Workspace root: "
                                    + c.root.value_or("(none chosen yet — library tools will fail until the user "
                                                      "picks one in Settings)")
                                    + "."));
    }
}

} // namespace
