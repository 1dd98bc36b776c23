/*
 * Drives the library's controller and its observable state against folders on disk, checking that
 * operations and outside changes reach the published values. Each test builds its own fixture,
 * usually seeds files, then selects a workspace. It takes holders from the state and waits for
 * their first values before acting, so that a later match can only come from a reload. Operations
 * are awaited to completion, but the holders publish on their own schedule, so results are polled
 * through the event loop with a time limit.
 */
#include "core/errors.h"
#include "core/workspace/workspace_controller.h"
#include "core/workspace/workspace_service.h"
#include "features/library/application/library_controller.h"
#include "features/library/application/library_state.h"

#include "support/await.h"
#include "support/files.h"
#include "support/library_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Compared verbatim with AppError::message(), so accents and the final full stop count.
const QString noWorkspace = QStringLiteral("Aucun dossier de travail sélectionné.");

// Construction creates the folder but selects nothing, which lets a test check the state without a
// workspace or seed files before the first load.
struct Fixture : LibraryFixtureBase {
    QString workspace = dir.filePath(QStringLiteral("workspace"));

    Fixture() { QDir().mkpath(workspace); }

    // Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this helper, and
    // the calling test carries on.
    void chooseWorkspace(const QString &root)
    {
        QDir().mkpath(root);
        ASSERT_TRUE(awaitSync(workspaceController.setRoot(root)));
    }
    // Resolves against the initial folder, even after chooseWorkspace has switched to another
    // root.
    QString path(const QString &relative) const { return QDir(workspace).filePath(relative); }
};

// Waits until the holder has published a value that satisfies `accept`.
bool waitFor(StateHolder *holder, const std::function<bool()> &accept, int timeoutMs = 5000)
{
    // The spy serves only to wake the loop early. The condition is read from the holder itself, so
    // a value published before this call is accepted at once.
    QSignalSpy spy(holder, &StateHolder::changed);
    holder->ensureLoaded();
    QElapsedTimer timer;
    timer.start();
    while (!(holder->isReady() && accept())) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // Runs the event loop until a change or for 50 ms. The condition is then tested again
        // either way, so a missed signal costs one short delay, and a failing wait can overrun
        // timeoutMs slightly.
        spy.wait(50);
    }
    return true;
}

// Sorting makes comparisons independent of listing order, so expected lists must be written in
// sorted order too, such as "a.jpg" before "sub".
QStringList names(const QList<LibraryEntry> &entries)
{
    QStringList result;
    for (const auto &entry : entries)
        result.append(entry.name);
    result.sort();
    return result;
}

// Gives pending loads time to publish, for checks that something did not happen.
void settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

TEST(LibraryState, WithoutWorkspaceListingsAreEmptyAndEveryOperationFails)
{
    Fixture f;
    EXPECT_EQ(f.state.repository(), nullptr);
    auto *directory = f.state.directory(f.workspace);
    // The predicate accepts any value, so this waits for readiness alone: without a workspace the
    // holder must still finish loading rather than stay pending.
    ASSERT_TRUE(waitFor(directory, [] { return true; }));
    EXPECT_TRUE(directory->value().isEmpty());
    ASSERT_TRUE(waitFor(f.state.libraryIndex(), [] { return true; }));
    EXPECT_TRUE(f.state.libraryIndex()->value().isEmpty());

    // Generic because the operations return tasks of different result types. Only AppError is
    // caught; another exception type escapes and fails the test.
    auto expectNoWorkspace = [](auto task) {
        try {
            awaitSync(std::move(task));
            ADD_FAILURE() << "no error";
        } catch (const AppError &e) {
            EXPECT_EQ(e.message(), noWorkspace);
        }
    };
    expectNoWorkspace(f.controller.createFolder(f.workspace, QStringLiteral("sub")));
    expectNoWorkspace(f.controller.readNote(f.path(QStringLiteral("a.txt"))));
    expectNoWorkspace(f.controller.emptyTrash());
    expectNoWorkspace(f.controller.attachImage(f.workspace, f.path(QStringLiteral("a.jpg"))));
    // The folder f.workspace does exist on disk, so this shows that the refused createFolder did
    // not touch it.
    EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("sub"))));
}

TEST(LibraryState, CreatingAFolderRefreshesTheListingTheIndexAndTheStatistics)
{
    Fixture f;
    ASSERT_TRUE(writeTestFile(f.path(QStringLiteral("a.jpg")), "jpg"));
    f.chooseWorkspace(f.workspace);
    ASSERT_NE(f.state.repository(), nullptr);
    EXPECT_EQ(f.state.repository()->root(), f.workspace);

    auto *directory = f.state.directory(f.workspace);
    auto *index = f.state.libraryIndex();
    auto *stats = f.state.dirStats(f.workspace);
    ASSERT_TRUE(waitFor(directory, [&] { return names(directory->value()) == QStringList{"a.jpg"}; }));
    ASSERT_TRUE(waitFor(index, [&] { return index->value().size() == 1; }));
    // The second field counts the one jpg. Creating "sub" below raises the first field, the folder
    // count, giving {1, 1, 0, 0, 0}.
    ASSERT_TRUE(waitFor(stats, [&] { return stats->value() == DirStats{0, 1, 0, 0, 0}; }));

    const QString created = awaitSync(f.controller.createFolder(f.workspace, QStringLiteral("sub")));
    EXPECT_TRUE(QFileInfo(created).isDir());
    EXPECT_TRUE(waitFor(directory, [&] { return names(directory->value()) == QStringList({"a.jpg", "sub"}); }));
    EXPECT_TRUE(waitFor(index, [&] { return names(index->value()) == QStringList({"a.jpg", "sub"}); }));
    EXPECT_TRUE(waitFor(stats, [&] { return stats->value() == DirStats{1, 1, 0, 0, 0}; }));
}

TEST(LibraryState, MovingRefreshesBothFoldersButARepositoryErrorMarksNothing)
{
    Fixture f;
    ASSERT_TRUE(writeTestFile(f.path(QStringLiteral("a.jpg")), "jpg"));
    QDir().mkpath(f.path(QStringLiteral("dest")));
    f.chooseWorkspace(f.workspace);

    auto *top = f.state.directory(f.workspace);
    auto *dest = f.state.directory(f.path(QStringLiteral("dest")));
    // The two entries are a.jpg and the dest folder.
    ASSERT_TRUE(waitFor(top, [&] { return top->value().size() == 2; }));
    ASSERT_TRUE(waitFor(dest, [&] { return dest->value().isEmpty(); }));

    auto *index = f.state.libraryIndex();
    ASSERT_TRUE(waitFor(index, [&] { return index->value().size() == 2; }));

    // The index is not watched, so only a marking could republish it.
    QSignalSpy indexSpy(index, &StateHolder::changed);
    // The source does not exist, so the move must throw. The spy is attached after the index has
    // loaded, which keeps the initial publication out of its count.
    EXPECT_THROW(awaitSync(f.controller.move(f.path(QStringLiteral("missing.jpg")), f.path(QStringLiteral("dest")),
                                             f.workspace)),
                 std::exception);
    // A wrongly triggered reload would arrive later through the event loop, so checking the count
    // straight away would prove nothing.
    settle();
    EXPECT_EQ(indexSpy.count(), 0);

    awaitSync(f.controller.move(f.path(QStringLiteral("a.jpg")), f.path(QStringLiteral("dest")), f.workspace));
    EXPECT_TRUE(waitFor(top, [&] { return names(top->value()) == QStringList{"dest"}; }));
    EXPECT_TRUE(waitFor(dest, [&] { return names(dest->value()) == QStringList{"a.jpg"}; }));
}

TEST(LibraryState, FavoritesFollowTheIndexAndTrashOperationsRefreshTheTrash)
{
    Fixture f;
    ASSERT_TRUE(writeTestFile(f.path(QStringLiteral("a.jpg")), "jpg"));
    ASSERT_TRUE(writeTestFile(f.path(QStringLiteral("b.jpg")), "jpg"));
    f.chooseWorkspace(f.workspace);

    auto *favorites = f.state.favorites();
    auto *trash = f.state.trash();
    auto *directory = f.state.directory(f.workspace);
    ASSERT_TRUE(waitFor(favorites, [&] { return favorites->value().isEmpty(); }));
    ASSERT_TRUE(waitFor(trash, [&] { return trash->value().isEmpty(); }));
    ASSERT_TRUE(waitFor(directory, [&] { return directory->value().size() == 2; }));

    awaitSync(f.controller.setFavorite(f.path(QStringLiteral("b.jpg")), true, f.workspace));
    EXPECT_TRUE(waitFor(favorites, [&] { return names(favorites->value()) == QStringList{"b.jpg"}; }));

    awaitSync(f.controller.moveToTrash(f.path(QStringLiteral("a.jpg")), f.workspace));
    // Must be fatal on failure, since first() below requires a non-empty list.
    ASSERT_TRUE(waitFor(trash, [&] { return trash->value().size() == 1; }));
    EXPECT_EQ(trash->value().first().name, QStringLiteral("a.jpg"));
    EXPECT_TRUE(waitFor(directory, [&] { return names(directory->value()) == QStringList{"b.jpg"}; }));

    // Restoring goes by the id of the trash entry, not by its former path.
    awaitSync(f.controller.restoreFromTrash(trash->value().first().id));
    EXPECT_TRUE(waitFor(trash, [&] { return trash->value().isEmpty(); }));
    EXPECT_TRUE(QFileInfo::exists(f.path(QStringLiteral("a.jpg"))));
    // Restoring marks the index but not the folder listing.
    EXPECT_TRUE(waitFor(f.state.libraryIndex(),
                        [&] { return names(f.state.libraryIndex()->value()) == QStringList({"a.jpg", "b.jpg"}); }));
}

TEST(LibraryState, ChangingTheWorkspaceRebuildsTheRepositoryAndTheListings)
{
    Fixture f;
    ASSERT_TRUE(writeTestFile(f.path(QStringLiteral("first.jpg")), "jpg"));
    // A sibling of the first workspace, so neither root's listing can contain the other's file.
    const QString other = f.dir.filePath(QStringLiteral("other"));
    // Relies on writeTestFile creating the missing parent folder, as chooseWorkspace(other) runs
    // only later.
    ASSERT_TRUE(writeTestFile(QDir(other).filePath(QStringLiteral("second.jpg")), "jpg"));
    f.chooseWorkspace(f.workspace);

    // The same holder pointer is used after the switch, so the index must republish in place for
    // the new root.
    auto *index = f.state.libraryIndex();
    ASSERT_TRUE(waitFor(index, [&] { return names(index->value()) == QStringList{"first.jpg"}; }));
    const auto before = f.state.repository();

    // Attached after the first selection, so the expected count of 1 covers the switch alone. It
    // is checked without waiting, so the signal must have fired by the time setRoot has completed.
    QSignalSpy rebuilt(&f.state, &LibraryState::repositoryChanged);
    f.chooseWorkspace(other);
    EXPECT_EQ(rebuilt.count(), 1);
    ASSERT_NE(f.state.repository(), nullptr);
    EXPECT_NE(f.state.repository(), before);
    EXPECT_EQ(f.state.repository()->root(), other);
    EXPECT_TRUE(waitFor(index, [&] { return names(index->value()) == QStringList{"second.jpg"}; }));

    const QString note = awaitSync(f.controller.createNote(other, QStringLiteral("hello"), QStringLiteral("n")));
    EXPECT_TRUE(note.startsWith(other));
    EXPECT_EQ(awaitSync(f.controller.readNote(note)), QStringLiteral("hello"));
}

TEST(LibraryState, SavingATableRepublishesItsDocumentAndAttachedImagesAreRelative)
{
    Fixture f;
    f.chooseWorkspace(f.workspace);
    TableDocument document;
    document.columns.append(TableColumnDef{QStringLiteral("c1"), QStringLiteral("Nom")});
    const QString path = awaitSync(f.controller.createTable(f.workspace, QStringLiteral("t"), document));
    auto *table = f.state.tableDocument(path);
    ASSERT_TRUE(waitFor(table, [&] { return table->value() == document; }));

    // Has two columns against the original's one, so the value already published cannot satisfy
    // the wait after saving.
    TableDocument changed = document;
    changed.columns.append(TableColumnDef{QStringLiteral("c2"), QStringLiteral("Prix")});
    awaitSync(f.controller.saveTable(path, changed));
    EXPECT_TRUE(waitFor(table, [&] { return table->value() == changed; }));

    // The photo lies beside the workspace, not in it, yet the returned path is relative to the
    // workspace folder and points into .attachments.
    ASSERT_TRUE(writeTestFile(f.dir.filePath(QStringLiteral("photo.png")), "png"));
    const QString relative =
        awaitSync(f.controller.attachImage(f.workspace, f.dir.filePath(QStringLiteral("photo.png"))));
    EXPECT_EQ(relative, QStringLiteral(".attachments/photo.png"));
}

TEST(LibraryState, ChangesOnDiskBelowAFolderRefreshItsListingAndStatistics)
{
    Fixture f;
    QDir().mkpath(f.path(QStringLiteral("sub/deeper")));
    f.chooseWorkspace(f.workspace);

    auto *directory = f.state.directory(f.workspace);
    auto *stats = f.state.dirStats(f.workspace);
    ASSERT_TRUE(waitFor(directory, [&] { return names(directory->value()) == QStringList{"sub"}; }));
    // Statistics are recursive while the listing is not: sub and sub/deeper count as 2 folders,
    // but only "sub" is listed.
    ASSERT_TRUE(waitFor(stats, [&] { return stats->value() == DirStats{2, 0, 0, 0, 0}; }));
    // A file written before the watch exists could go unnoticed, and nothing else would trigger
    // the reload.
    settle();  // the watch is set up on a worker

    // Written by another program: no controller operation marks anything.
    ASSERT_TRUE(writeTestFile(f.path(QStringLiteral("a.jpg")), "jpg"));
    EXPECT_TRUE(waitFor(directory, [&] { return names(directory->value()) == QStringList({"a.jpg", "sub"}); }));
    // Two levels down, so the top listing keeps its names and only the statistics show the change:
    // 2 folders, 1 jpg and, in the last field, 1 mp4.
    ASSERT_TRUE(writeTestFile(f.path(QStringLiteral("sub/deeper/b.mp4")), "mp4"));
    EXPECT_TRUE(waitFor(stats, [&] { return stats->value() == DirStats{2, 1, 0, 0, 1}; }));
}
