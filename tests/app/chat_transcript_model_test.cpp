// The chat page's models over the real conversation controller and the loopback model server.
#include "features/assistant/presentation/chat_attachments.h"
#include "features/assistant/presentation/chat_screen_link.h"
#include "features/assistant/presentation/chat_transcript_model.h"
#include "features/assistant/presentation/rich_message_model.h"

#include "core/l10n/app_strings.h"
#include "support/chat_fixture.h"
#include "support/eventually.h"
#include "support/files.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace llm_scripts;
using namespace Qt::StringLiterals;

namespace {

// Keeps the arguments of the tool calls below short; malformed text throws and fails the test.
OrderedJson j(const char *text) { return OrderedJson::parse(text); }

// Expands each dataChanged signal into its rows: a signal from row 2 to row 4 gives 2, 3, 4. Rows
// reported several times appear several times, in signal order.
QList<int> changedRows(const QSignalSpy &spy)
{
    QList<int> rows;
    for (const auto &args : spy) {
        const auto top = args.at(0).value<QModelIndex>().row();
        const auto bottom = args.at(1).value<QModelIndex>().row();
        for (int row = top; row <= bottom; ++row)
            rows << row;
    }
    return rows;
}

} // namespace

TEST(ChatTranscriptModel, FollowsARunRowByRowAndResetsOnANewConversation)
{
    ChatFixture f(LlmProtocol::openai);
    ASSERT_TRUE(writeTestFile(f.root + "/a.md", "# A"));
    // An earlier exchange, so streaming has rows above it to leave alone.
    f.server.enqueue(reply(LlmProtocol::openai, {"Bonjour."}));
    // The reply is queued first because the run fetches it while send is under way. The checks
    // that follow each send count on the run being over.
    f.send(u"Salut"_s);

    AppStrings strings(u"en"_s);
    ChatTranscriptModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setStrings(&strings);
    // Set after the first exchange, so the model must pick up messages that already exist; the
    // spies below start from those two rows.
    model.setController(f.chat.get());
    ASSERT_EQ(model.count(), 2);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // The run needs two replies: the first asks for a tool, and the second, requested once the
    // tool has answered, streams its text in three pieces.
    f.server.enqueue(reply(LlmProtocol::openai, {}, {{"c1", "list_folder", j(R"({"path":""})")}}));
    f.server.enqueue(reply(LlmProtocol::openai, {"Il y a ", "un fichier ", "[[a.md]]."}));
    f.send(u"Liste"_s);

    ASSERT_EQ(model.count(), f.items().size());
    // A reset would make a view lose its position, so a run must reach it through inserted and
    // changed rows alone.
    EXPECT_EQ(reset.count(), 0);
    for (const int row : changedRows(changed))
        EXPECT_GE(row, 2) << "rows of the earlier exchange were reported changed";
    // At least the new user message, the tool call and the answer each arrive as an insertion.
    EXPECT_GE(inserted.count(), 3);
    for (int row = 0; row < model.count(); ++row) {
        const QModelIndex index = model.index(row);
        EXPECT_EQ(model.data(index, ChatTranscriptModel::TextRole).toString(), f.items()[row].text);
        // No row may still be marked as streaming after the run, including the one that grew piece
        // by piece.
        EXPECT_FALSE(model.data(index, ChatTranscriptModel::StreamingRole).toBool());
    }
    // Rows 0 and 1 are the earlier exchange and row 2 the new question, so the tool call is row 3.
    const QModelIndex tool = model.index(3);
    EXPECT_EQ(model.data(tool, ChatTranscriptModel::KindRole).toString(), u"tool"_s);
    EXPECT_EQ(model.data(tool, ChatTranscriptModel::ArgsSummaryRole).toString(), u"\"\""_s);
    EXPECT_EQ(model.data(tool, ChatTranscriptModel::SummaryRole).toString(), u"1 result(s)"_s)
        << model.data(tool, ChatTranscriptModel::ResultRole).toString().toStdString();
    EXPECT_FALSE(model.busy());
    EXPECT_FALSE(model.waitingForModel());

    f.chat->clear();
    EXPECT_EQ(model.count(), 0);
    // Exactly one reset since the spy was attached, coming from the clear.
    EXPECT_EQ(reset.count(), 1);
}

TEST(ChatScreenLink, ConfirmationsGoThroughThePageAndAreRefusedWhenItGoes)
{
    ChatFixture f(LlmProtocol::openai);
    ASSERT_TRUE(writeTestFile(f.root + "/a.md", "# A"));
    ASSERT_TRUE(writeTestFile(f.root + "/b.md", "# B"));
    // Held by pointer because the second half destroys it in the middle of a run.
    auto link = std::make_unique<ChatScreenLink>();
    link->setController(f.chat.get());
    QSignalSpy asked(link.get(), &ChatScreenLink::confirmRequested);

    // Allowed: the file goes to the trash.
    QObject::connect(link.get(), &ChatScreenLink::confirmRequested, link.get(),
                     [&](int id, const QString &, const QString &) { link->reply(id, true); }, Qt::QueuedConnection);
    f.server.enqueue(reply(LlmProtocol::openai, {}, {{"c1", "move_to_trash", j(R"({"paths":["a.md"]})")}}));
    f.server.enqueue(reply(LlmProtocol::openai, {"Fait."}));
    f.send(u"Supprime a.md"_s);
    // One question for the one call; a second would mean the user is asked twice for the same
    // action.
    ASSERT_EQ(asked.count(), 1);
    EXPECT_FALSE(asked.at(0).at(2).toString().isEmpty());
    EXPECT_EQ(f.items()[1].status, ToolStatus::done);
    EXPECT_FALSE(QFile::exists(f.root + "/a.md"));

    // The page goes away while the dialog is open: refused, nothing moved.
    link->disconnect();
    // The disconnect above also removed the handler that answers yes, so this question stays open.
    // The destruction is posted to the event loop instead of being done inside the signal, where
    // the link would be deleted while still emitting.
    QObject::connect(link.get(), &ChatScreenLink::confirmRequested, link.get(),
                     [&] { QMetaObject::invokeMethod(link.get(), [&] { link.reset(); }, Qt::QueuedConnection); });
    f.server.enqueue(reply(LlmProtocol::openai, {}, {{"c2", "move_to_trash", j(R"({"paths":["b.md"]})")}}));
    f.server.enqueue(reply(LlmProtocol::openai, {"Bien."}));
    f.send(u"Supprime b.md"_s);
    // Shows that the link really went during the run, without which the refusal below would prove
    // nothing.
    EXPECT_EQ(link, nullptr);
    // The model still answers after a refusal, so the last item is its text and the tool call is
    // the one before.
    EXPECT_EQ(f.items().at(f.items().size() - 2).status, ToolStatus::denied);
    EXPECT_TRUE(QFile::exists(f.root + "/b.md"));
}

TEST(ChatAttachments, AddsEachPathOnceAndIgnoresEmptyOnes)
{
    ChatAttachments list;
    // Blank paths, spaces included, are dropped, and the repeated a.jpg is kept once at its first
    // position.
    list.add({u"/tmp/a.jpg"_s, u""_s, u"  "_s, u"/tmp/a.jpg"_s, u"/tmp/b.md"_s});
    // b.md is already listed from the call before, and the web address is not a local file, so
    // only c.mp4 is added.
    list.addUrls({QUrl::fromLocalFile(u"/tmp/b.md"_s), QUrl(u"https://x.mg/c.jpg"_s), QUrl::fromLocalFile(u"/tmp/c.mp4"_s)});
    EXPECT_EQ(list.paths(), (QStringList{u"/tmp/a.jpg"_s, u"/tmp/b.md"_s, u"/tmp/c.mp4"_s}));
    // A path that is not in the list is ignored, leaving b.md and c.mp4.
    list.removeAll({u"/tmp/a.jpg"_s, u"/tmp/zz"_s});
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(ChatAttachments::describe(u"/x/photo.JPG"_s).value(u"kind"_s).toString(), u"image"_s);
    EXPECT_EQ(ChatAttachments::describe(u"/x/n.md"_s).value(u"kind"_s).toString(), u"note"_s);
}

TEST(RichMessageModel, StreamingTouchesOnlyTheLastParagraphAndChipsLearnWhetherTheirItemExists)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    ASSERT_TRUE(writeTestFile(root + "/Clients/Ana/brief.md", "# Brief"));
    RichMessageModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // With a delay of 0 the rows can be checked straight after setText.
    model.setProperty("refreshMs", 0);
    model.setRoot(root);
    model.setStreaming(true);
    model.setText(u"Premier paragraphe.\n\nVoir [[Clients/Ana/brief.md]] et [[gone.md]]"_s);
    // The blank line separates two paragraphs, and both links stay inside the second.
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1), RichMessageModel::GapRole).toInt(), 1);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setText(model.text() + u" encore"_s);
    // Appending to the end must report row 1 exactly once and leave the finished paragraph alone.
    EXPECT_EQ(changedRows(changed), QList<int>{1});

    // Chips are numbered in text order, so chip:1 is gone.md. Waiting for "known" matters because
    // "exists" would read false before the lookup as well as after it.
    EXPECT_TRUE(eventually([&] { return model.chip(u"chip:1"_s).value(u"known"_s).toBool(); }));
    const QVariantMap present = model.chip(u"chip:0"_s);
    EXPECT_TRUE(present.value(u"exists"_s).toBool());
    EXPECT_EQ(present.value(u"path"_s).toString(), root + "/Clients/Ana/brief.md");
    EXPECT_EQ(present.value(u"kind"_s).toString(), u"note"_s);
    EXPECT_FALSE(model.chip(u"chip:1"_s).value(u"exists"_s).toBool());
    const QString html = model.data(model.index(1), RichMessageModel::HtmlRole).toString();
    EXPECT_TRUE(html.contains(u"image://icon/link_off/"_s)) << html.toStdString();
    // The chip shows just the file name, without the folders in front of it.
    EXPECT_TRUE(html.contains(u"&nbsp;brief.md&nbsp;"_s)) << html.toStdString();
    // A number beyond the chips in the text gives an empty map.
    EXPECT_TRUE(model.chip(u"chip:9"_s).isEmpty());
}
