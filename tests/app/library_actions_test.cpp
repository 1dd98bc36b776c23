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
    QString workspace = QDir(dir.path()).canonicalPath() + QStringLiteral("/workspace");
    AppStrings strings{QStringLiteral("en")};
    LibraryActions actions;

    Fixture()
    {
        QDir().mkpath(workspace);
        actions.setController(&controller);
        actions.setStrings(&strings);
    }
    void open() { ASSERT_TRUE(awaitSync(workspaceController.setRoot(workspace))); }
    QString path(const QString &relative) const { return QDir(workspace).filePath(relative); }

    // Runs an invokable and returns the message it ended with ("" when none).
    QString run(const std::function<void()> &action)
    {
        QSignalSpy finished(&actions, &LibraryActions::finished);
        QSignalSpy message(&actions, &LibraryActions::message);
        action();
        if (finished.isEmpty() && !finished.wait(5000))
            return QStringLiteral("<timeout>");
        return message.isEmpty() ? QString() : message.takeFirst().at(0).toString();
    }
};

} // namespace

TEST(LibraryActions, TagsAreSplitTrimmedAndStrippedOfHashes)
{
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
    EXPECT_EQ(f.run([&] { f.actions.rename(f.path("a.md"), QStringLiteral("  renamed "), f.workspace); }), QString());
    EXPECT_TRUE(QFileInfo::exists(f.path("renamed.md")));
    EXPECT_EQ(f.run([&] { f.actions.rename(f.path("nothing.md"), QStringLiteral("x"), f.workspace); }),
              QStringLiteral("Something went wrong."));
    EXPECT_EQ(f.run([&] { f.actions.createFolder(f.workspace, QStringLiteral(" Photos ")); }),
              QStringLiteral("Folder \"Photos\" created."));
    EXPECT_TRUE(QFileInfo(f.path("Photos")).isDir());

    auto entries = awaitSync(f.state.repository()->listEntries(f.workspace));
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

    EXPECT_EQ(f.run([&] { f.actions.importPaths(f.workspace, {one, two}, false); }),
              QStringLiteral("2 item(s) imported."));
    EXPECT_EQ(f.run([&] { f.actions.importPaths(f.workspace, {one, outside.filePath("absent.md")}, false); }),
              QStringLiteral("1 imported, 1 failed."));
    EXPECT_EQ(f.run([&] { f.actions.importPaths(f.path("Sub"), {one, two}, true); }),
              QStringLiteral("2 item(s) moved."));
    EXPECT_FALSE(QFileInfo::exists(one));
    EXPECT_TRUE(QFileInfo::exists(f.path("Sub/two.jpg")));
}
