/*
 * Runs library actions on real files in a temporary directory and checks both the text each call
 * ends with and what is left on disk. The fixture connects the actions to a controller and an
 * English string table, and its run helper starts one action, waits for the finished signal and
 * hands back the first message. The workspace has to be opened before an action can succeed. Bulk
 * calls put a count in their message, so a skipped or failed item shows as a smaller number.
 */
#include "core/l10n/app_strings.h"
#include "features/library/application/library_controller.h"
#include "features/library/presentation/library_actions.h"

#include "support/await.h"
#include "support/files.h"
#include "support/library_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

struct Fixture : LibraryFixtureBase {
    // dir belongs to the base class, so it exists before this initializer runs. canonicalPath()
    // returns an empty string for a missing path, hence only the temporary directory is resolved
    // and the folder, not created yet, is appended.
    QString workspace = QDir(dir.path()).canonicalPath() + QStringLiteral("/workspace");
    AppStrings strings{QStringLiteral("en")};
    // Declared after strings and so destroyed before it: the table passed to setStrings() outlives
    // actions.
    LibraryActions actions;

    // Creates the workspace folder without opening it, so a test can fill it first or see what
    // actions do without one.
    Fixture()
    {
        QDir().mkpath(workspace);
        actions.setController(&controller);
        actions.setStrings(&strings);
    }
    // ASSERT_TRUE returns from this function only: after a failed open the test is marked as
    // failed but goes on running.
    void open() { ASSERT_TRUE(awaitSync(workspaceController.setRoot(workspace))); }
    QString path(const QString &relative) const { return QDir(workspace).filePath(relative); }

    // Runs an invokable and returns the message it ended with ("" when none).
    QString run(const std::function<void()> &action)
    {
        // Both spies are connected before the action starts, since one that ends at once would
        // otherwise emit unseen.
        QSignalSpy finished(&actions, &LibraryActions::finished);
        QSignalSpy message(&actions, &LibraryActions::message);
        action();
        // wait() only notices signals emitted after it is called, so an action that has already
        // finished is caught by isEmpty(). The marker keeps a hanging action apart from one that
        // ends silently.
        if (finished.isEmpty() && !finished.wait(5000))
            return QStringLiteral("<timeout>");
        return message.isEmpty() ? QString() : message.takeFirst().at(0).toString();
    }
};

} // namespace

TEST(LibraryActions, TagsAreSplitTrimmedAndStrippedOfHashes)
{
    // Every leading hash goes, with the blanks around it, and duplicates stay: "##a, # b ,a" gives
    // a, b, a. The hash inside x#y survives, and a piece with nothing left is dropped.
    const struct {
        const char *typed;
        QStringList tags;
    } cases[] = {
        {" #promo, , été ,#", {"promo", "été"}},
        {"##a, # b ,a", {"a", "b", "a"}},
        {"", {}},
        {" , ,", {}},
        {"deux mots,x#y", {"deux mots", "x#y"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LibraryActions::parseTags(QString::fromUtf8(c.typed)), c.tags) << c.typed;
}

TEST(LibraryActions, BulkMoveSkipsEntriesAlreadyThereAndCountsWhatMoved)
{
    Fixture f;
    writeTestFile(f.path("a.md"), "a");
    writeTestFile(f.path("b.md"), "b");
    QDir().mkpath(f.path("dest"));
    f.open();
    f.state.setSelectedEntries({f.path("a.md"), f.path("b.md")});

    // Into the folder that already holds them: nothing moves, and the selection is emptied.
    EXPECT_EQ(f.run([&] { f.actions.moveAll({f.path("a.md"), f.path("b.md")}, f.workspace, f.workspace); }),
              QStringLiteral("0 item(s) moved"));
    EXPECT_TRUE(f.state.selectedEntries().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(f.path("a.md")));

    // The destination itself is skipped; a missing entry fails without stopping the rest.
    EXPECT_EQ(f.run([&] {
                  f.actions.moveAll({f.path("dest"), f.path("gone.md"), f.path("a.md"), f.path("b.md")},
                                    f.path("dest"), f.workspace);
              }),
              QStringLiteral("2 item(s) moved"));
    EXPECT_TRUE(QFileInfo::exists(f.path("dest/a.md")));
    EXPECT_TRUE(QFileInfo::exists(f.path("dest/b.md")));
}

TEST(LibraryActions, BulkDeleteCountsOnlyWhatReachedTheTrash)
{
    Fixture f;
    writeTestFile(f.path("a.md"), "a");
    writeTestFile(f.path("b.jpg"), "b");
    f.open();
    // The missing path sits between two real ones, so b.jpg is reached only if a failure does not
    // end the loop.
    EXPECT_EQ(f.run([&] { f.actions.moveAllToTrash({f.path("a.md"), f.path("missing.md"), f.path("b.jpg")}, f.workspace); }),
              QStringLiteral("2 item(s) deleted"));
    EXPECT_FALSE(QFileInfo::exists(f.path("a.md")));
    EXPECT_FALSE(QFileInfo::exists(f.path("b.jpg")));
}

TEST(LibraryActions, SingleActionsSayNothingOnSuccessAndTheGenericTextOnFailure)
{
    Fixture f;
    writeTestFile(f.path("a.md"), "a");

    // No workspace yet: every operation fails.
    EXPECT_EQ(f.run([&] { f.actions.duplicate(f.path("a.md"), f.workspace); }), QStringLiteral("Something went wrong."));
    EXPECT_EQ(f.run([&] { f.actions.createFolder(f.workspace, QStringLiteral("New")); }),
              QStringLiteral("Something went wrong."));

    f.open();
    EXPECT_EQ(f.run([&] { f.actions.setFavorite(f.path("a.md"), true, f.workspace); }), QString());
    EXPECT_EQ(f.run([&] { f.actions.saveTags(f.path("a.md"), QStringLiteral("#x, y"), f.workspace); }), QString());
    // The typed name is trimmed and has no extension; the file keeps its own, giving renamed.md.
    EXPECT_EQ(f.run([&] { f.actions.rename(f.path("a.md"), QStringLiteral("  renamed "), f.workspace); }), QString());
    EXPECT_TRUE(QFileInfo::exists(f.path("renamed.md")));
    EXPECT_EQ(f.run([&] { f.actions.rename(f.path("nothing.md"), QStringLiteral("x"), f.workspace); }),
              QStringLiteral("Something went wrong."));
    // Unlike the calls above, creating a folder does report success, with the trimmed name.
    EXPECT_EQ(f.run([&] { f.actions.createFolder(f.workspace, QStringLiteral(" Photos ")); }),
              QStringLiteral("Folder \"Photos\" created."));
    EXPECT_TRUE(QFileInfo(f.path("Photos")).isDir());

    // Favorite and tags were set while the file was called a.md, so finding them on renamed.md
    // shows that they followed the rename.
    auto entries = awaitSync(f.state.repository()->listEntries(f.workspace));
    // Without this flag the loop would pass even if no entry were called renamed.md.
    bool checked = false;
    for (const auto &entry : entries) {
        if (entry.name != QStringLiteral("renamed.md"))
            continue;
        EXPECT_TRUE(entry.favorite);
        EXPECT_EQ(entry.tags, QStringList({"x", "y"}));
        checked = true;
    }
    EXPECT_TRUE(checked);
}

TEST(LibraryActions, ImportReportsCountCopiesMovesAndFailures)
{
    Fixture f;
    QTemporaryDir outside;
    const QString one = outside.filePath(QStringLiteral("one.md"));
    const QString two = outside.filePath(QStringLiteral("two.jpg"));
    writeTestFile(one, "1");
    writeTestFile(two, "2");
    QDir().mkpath(f.path("Sub"));
    f.open();

    // false copies: both sources must remain for the imports that follow.
    EXPECT_EQ(f.run([&] { f.actions.importPaths(f.workspace, {one, two}, false); }),
              QStringLiteral("2 item(s) imported."));
    // one.md is already in the workspace from the previous import and still counts as imported;
    // only the absent file fails.
    EXPECT_EQ(f.run([&] { f.actions.importPaths(f.workspace, {one, outside.filePath("absent.md")}, false); }),
              QStringLiteral("1 imported, 1 failed."));
    EXPECT_EQ(f.run([&] { f.actions.importPaths(f.path("Sub"), {one, two}, true); }),
              QStringLiteral("2 item(s) moved."));
    EXPECT_FALSE(QFileInfo::exists(one));
    EXPECT_TRUE(QFileInfo::exists(f.path("Sub/two.jpg")));
}

TEST(LibraryActions, AfterAWorkspaceChangeTheOldSelectionIsGoneAndBulkActionsRefuseItsPaths)
{
    Fixture f;
    writeTestFile(f.path("a.md"), "a");
    writeTestFile(f.path("b.jpg"), "b");
    f.open();
    f.state.setSelectedEntries({f.path("a.md"), f.path("b.jpg")});

    const QString other = QDir(f.dir.path()).canonicalPath() + QStringLiteral("/other");
    QDir().mkpath(other + QStringLiteral("/dest"));
    // Connected after the selection was made, so the count covers the workspace change alone.
    QSignalSpy selection(&f.state, &LibraryState::selectedEntriesChanged);
    ASSERT_TRUE(awaitSync(f.workspaceController.setRoot(other)));
    EXPECT_TRUE(f.state.selectedEntries().isEmpty());
    EXPECT_EQ(selection.count(), 1);

    // A screen that still holds the old paths: nothing of the previous workspace is touched.
    const QStringList old{f.path("a.md"), f.path("b.jpg")};
    // Refused paths are simply not counted: the bulk calls end with zero, not with the generic
    // failure text.
    EXPECT_EQ(f.run([&] { f.actions.moveAllToTrash(old, other); }), QStringLiteral("0 item(s) deleted"));
    EXPECT_EQ(f.run([&] { f.actions.moveAll(old, other + QStringLiteral("/dest"), other); }),
              QStringLiteral("0 item(s) moved"));
    EXPECT_TRUE(QFileInfo::exists(f.path("a.md")));
    EXPECT_TRUE(QFileInfo::exists(f.path("b.jpg")));

    // Nor may the current workspace's entries leave it, or the workspace itself go.
    writeTestFile(other + QStringLiteral("/c.md"), "c");
    EXPECT_EQ(f.run([&] { f.actions.moveAll({other + QStringLiteral("/c.md")}, f.workspace, other); }),
              QStringLiteral("0 item(s) moved"));
    EXPECT_EQ(f.run([&] { f.actions.moveAllToTrash({other}, other); }), QStringLiteral("0 item(s) deleted"));
    EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("/c.md")));
}

TEST(LibraryActions, BulkActionsReportProgressUpToEveryItemThenClearIt)
{
    constexpr int count = 30;
    Fixture f;
    QTemporaryDir outside;
    QStringList inside, sources;
    for (int i = 0; i < count; ++i) {
        inside.append(f.path(QStringLiteral("src/item_%1.md").arg(i)));
        writeTestFile(inside.last(), "x");
        sources.append(outside.filePath(QStringLiteral("in_%1.jpg").arg(i)));
        writeTestFile(sources.last(), "y");
    }
    QDir().mkpath(f.path("dest"));
    f.open();

    // The order matters: delete takes the files that move has put into dest, and empty trash needs
    // the thirty items that delete has put in the trash.
    const struct {
        const char *name;
        std::function<void()> action;
        QString message;
    } cases[] = {
        {"move", [&] { f.actions.moveAll(inside, f.path("dest"), f.path("src")); }, "30 item(s) moved"},
        {"import", [&] { f.actions.importPaths(f.path("dest"), sources, true); }, "30 item(s) moved."},
        {"delete",
         [&] {
             QStringList moved;
             for (const QString &path : std::as_const(inside))
                 moved.append(f.path("dest/") + QFileInfo(path).fileName());
             f.actions.moveAllToTrash(moved, f.path("dest"));
         },
         "30 item(s) deleted"},
        {"empty trash", [&] { f.actions.emptyTrash(); }, "The trash is empty"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QPair<int, int>> seen;
        // The handler appends to seen, which lives for one pass of the loop, so it must be
        // disconnected before the pass ends.
        const auto connection = QObject::connect(&f.actions, &LibraryActions::progressChanged, [&] {
            seen.append({f.actions.progressDone(), f.actions.progressTotal()});
        });
        EXPECT_EQ(f.run(c.action), c.message);
        QObject::disconnect(connection);

        // Counts only go up, the last one before the end names every item, and the end clears it.
        ASSERT_GE(seen.size(), 2);
        EXPECT_EQ(seen.last(), (QPair<int, int>{0, 0}));
        EXPECT_EQ(seen[seen.size() - 2], (QPair<int, int>{count, count}));
        // The closing pair is left out because its zero would break the rising order: with
        // (29,30), (30,30), (0,0) the last comparison is 29 against 30.
        for (qsizetype i = 1; i + 1 < seen.size(); ++i)
            EXPECT_LE(seen[i - 1].first, seen[i].first);
        EXPECT_EQ(f.actions.progressTotal(), 0);
    }
    EXPECT_TRUE(QDir(f.path(".clipboard/trash")).isEmpty());
}
