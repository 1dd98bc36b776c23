/*
 * Runs the browse model against real folders on disk, with the library controller and state behind
 * it. A fixture writes a small workspace, opens it and gives the model its library and folder;
 * listings, counts and folder watches then arrive asynchronously, so the tests poll for them
 * before comparing rows. Sort, filter and selection live in the shared library state, and several
 * tests change them from either side. The later tests check which folders stay observed and
 * watched as models move, share a folder or are destroyed.
 */
#include "core/workspace/workspace_controller.h"
#include "core/workspace/workspace_service.h"
#include "features/library/application/library_controller.h"
#include "features/library/application/library_state.h"
#include "features/library/presentation/browse_model.h"

#include "support/await.h"
#include "support/eventually.h"
#include "support/files.h"
#include "support/library_fixture.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Members are initialised in declaration order: the workspace path needs the base's temporary
// directory, and the tester needs the model it is attached to.
struct Fixture : LibraryFixtureBase {
    // Symbolic links in the temporary path are resolved first, because the tests compare whole
    // path strings with those the model and the state report.
    QString workspace = QDir(dir.path()).canonicalPath() + QStringLiteral("/workspace");
    BrowseModel model;
    // Checks the model's signals and indexes against Qt's item model rules during each test using
    // the fixture, and aborts the program on the first breach.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};

    // Gives four entries at the top level and one note below. The sizes differ on purpose: b.md
    // has 6 bytes and a.md 1536, with the small picture expected between them in the size sort.
    Fixture()
    {
        QDir().mkpath(workspace);
        writeTestFile(path("b.md"), "second");
        writeTestFile(path("a.md"), QByteArray(1536, 'x'));
        writeTestFile(path("Photos/inner.md"), "inside");
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path("pic.png"));
    }

    QString path(const QString &relative) const { return QDir(workspace).filePath(relative); }

    // Returns before the listing is complete, so callers wait for rows. An ASSERT failing in here
    // leaves only this function, not the test that called it.
    void open()
    {
        ASSERT_TRUE(awaitSync(workspaceController.setRoot(workspace)));
        model.setLibrary(&state);
        model.setFolder(workspace);
    }

    QVariant at(int row, BrowseModel::Role role) const { return model.data(model.index(row), role); }

    QStringList column(BrowseModel::Role role) const
    {
        QStringList values;
        for (int row = 0; row < model.rowCount(); ++row)
            values.append(at(row, role).toString());
        return values;
    }

    // Lets the model follow its listing until `accept` holds.
    bool waitUntil(const std::function<bool()> &accept, int timeoutMs = 5000)
    {
        // Created before the first check, so it is already listening when the waiting starts.
        QSignalSpy spy(&model, &QAbstractItemModel::modelReset);
        QElapsedTimer timer;
        timer.start();
        while (!accept()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            // A reset ends the wait early; otherwise the condition is checked again after 50 ms,
            // which also catches changes reported without a reset, such as a favourite mark.
            spy.wait(50);
        }
        return true;
    }
};

} // namespace

TEST(BrowseModel, ListsTheFolderFoldersFirstInTheSharedSortOrder)
{
    Fixture f;
    f.open();
    // A worker fast enough publishes before the first check: loading or already listed.
    EXPECT_TRUE(f.model.isLoading() || f.model.rowCount() == 4);
    ASSERT_TRUE(f.waitUntil([&] { return f.model.rowCount() == 4; }));
    EXPECT_FALSE(f.model.isLoading());
    EXPECT_FALSE(f.model.hasFailed());
    EXPECT_EQ(f.model.count(), 4);
    EXPECT_EQ(f.column(BrowseModel::NameRole), QStringList({"Photos", "a.md", "b.md", "pic.png"}));
    // Notes lose their extension in the display name, while pictures and folders keep their full
    // name.
    EXPECT_EQ(f.column(BrowseModel::DisplayNameRole), QStringList({"Photos", "a", "b", "pic.png"}));
    EXPECT_EQ(f.column(BrowseModel::KindRole), QStringList({"folder", "note", "note", "image"}));
    EXPECT_EQ(f.at(1, BrowseModel::PathRole).toString(), f.path("a.md"));
    EXPECT_EQ(f.at(1, BrowseModel::SizeRole).toLongLong(), 1536);
    // 1536 bytes are 1.5 Ko, shown rounded to a whole number.
    EXPECT_EQ(f.at(1, BrowseModel::SizeTextRole).toString(), QStringLiteral("2 Ko"));
    EXPECT_TRUE(f.at(1, BrowseModel::ModifiedRole).toDateTime().isValid());
    EXPECT_FALSE(f.at(1, BrowseModel::FavoriteRole).toBool());
    EXPECT_FALSE(f.at(1, BrowseModel::ThumbnailRole).toBool());
    EXPECT_TRUE(f.at(3, BrowseModel::ThumbnailRole).toBool());

    // The new order is expected on return, with no waiting: sorting works on rows already listed.
    f.model.setSort(QStringLiteral("nameDesc"));
    EXPECT_EQ(f.state.browseSort(), SortOption::nameDesc);
    EXPECT_EQ(f.model.sort(), QStringLiteral("nameDesc"));
    // Only the files are reversed; the folder stays on top whatever the direction.
    EXPECT_EQ(f.column(BrowseModel::NameRole), QStringList({"Photos", "pic.png", "b.md", "a.md"}));

    // A sort chosen on another screen applies here too.
    f.state.setBrowseSort(SortOption::sizeDesc);
    EXPECT_EQ(f.model.sort(), QStringLiteral("sizeDesc"));
    EXPECT_EQ(f.column(BrowseModel::NameRole), QStringList({"Photos", "a.md", "pic.png", "b.md"}));
}

TEST(BrowseModel, AKindFilterShowsMatchingEntriesAndTheFoldersHoldingThem)
{
    Fixture f;
    f.open();
    ASSERT_TRUE(f.waitUntil([&] { return f.model.rowCount() == 4; }));

    QSignalSpy filterSpy(&f.model, &BrowseModel::filterChanged);
    // Photos stays because inner.md lies inside it, and pic.png goes, which leaves three rows.
    f.model.setFilter(QStringLiteral("note"));
    EXPECT_EQ(f.state.browseFilter(), EntryKind::note);
    EXPECT_EQ(f.model.filter(), QStringLiteral("note"));
    EXPECT_EQ(filterSpy.count(), 1);
    ASSERT_TRUE(f.waitUntil([&] { return f.model.rowCount() == 3; }));
    QStringList names = f.column(BrowseModel::NameRole);
    // Sorted here so that the check covers which entries are shown and not their order.
    names.sort();
    EXPECT_EQ(names, QStringList({"Photos", "a.md", "b.md"}));

    // Set on the state rather than the model, as another screen would. Photos holds no picture, so
    // even the folder disappears.
    f.state.setBrowseFilter(EntryKind::image);
    ASSERT_TRUE(f.waitUntil([&] { return f.model.rowCount() == 1; }));
    EXPECT_EQ(f.column(BrowseModel::NameRole), QStringList({"pic.png"}));

    f.model.setFilter(QStringLiteral("all"));
    // "all" is stored as no filter at all, not as a kind of its own.
    EXPECT_EQ(f.state.browseFilter(), std::nullopt);
    ASSERT_TRUE(f.waitUntil([&] { return f.model.rowCount() == 4; }));
}

TEST(BrowseModel, FollowsChangesAndFolderSwitches)
{
    Fixture f;
    f.open();
    ASSERT_TRUE(f.waitUntil([&] { return f.model.rowCount() == 4; }));

    QSignalSpy countSpy(&f.model, &BrowseModel::countChanged);
    awaitSync(f.controller.createFolder(f.workspace, QStringLiteral("Archive")));
    ASSERT_TRUE(f.waitUntil([&] { return f.model.rowCount() == 5; }));
    // Both folders come before the files and are in name order between themselves.
    EXPECT_EQ(f.column(BrowseModel::NameRole).mid(0, 2), QStringList({"Archive", "Photos"}));
    EXPECT_GE(countSpy.count(), 1);

    // Marking a favourite keeps the rows and reports the changed value.
    QSignalSpy dataSpy(&f.model, &QAbstractItemModel::dataChanged);
    awaitSync(f.controller.setFavorite(f.path("b.md"), true, f.workspace));
    // Archive has moved everything down by one: Archive 0, Photos 1, a.md 2, b.md 3.
    ASSERT_TRUE(f.waitUntil([&] { return f.at(3, BrowseModel::FavoriteRole).toBool(); }));
    EXPECT_GE(dataSpy.count(), 1);

    f.model.setFolder(f.path("Photos"));
    ASSERT_TRUE(f.waitUntil([&] { return f.model.rowCount() == 1; }));
    EXPECT_EQ(f.column(BrowseModel::DisplayNameRole), QStringList({"inner"}));

    f.model.setFolder(f.path("missing"));
    // A folder that does not exist must still finish loading, with no rows, rather than keep the
    // page waiting.
    ASSERT_TRUE(f.waitUntil([&] { return !f.model.isLoading(); }));
    EXPECT_EQ(f.model.rowCount(), 0);
}

TEST(BrowseModel, StatisticsLoadOnlyWhenAskedAndFollowTheFolder)
{
    Fixture f;
    f.open();
    ASSERT_TRUE(f.waitUntil([&] { return !f.model.isLoading(); }));
    EXPECT_FALSE(f.model.statsReady());
    EXPECT_TRUE(f.model.stats().isEmpty());

    f.model.loadStats();
    ASSERT_TRUE(f.waitUntil([&] { return f.model.statsReady(); }));
    // Counts cover the whole tree: the three notes are a.md, b.md and Photos/inner.md. Kinds with
    // no entry are present with 0.
    const QVariantMap expected{{"folders", 1}, {"images", 1}, {"notes", 3}, {"tables", 0}, {"videos", 0}};
    EXPECT_EQ(f.model.stats(), expected);

    // A new sub-folder anywhere below counts once published.
    awaitSync(f.controller.createFolder(f.path("Photos"), QStringLiteral("Deeper")));
    ASSERT_TRUE(f.waitUntil([&] { return f.model.stats().value("folders").toInt() == 2; }));

    // Another folder drops the counts until they are asked for again.
    QSignalSpy statsSpy(&f.model, &BrowseModel::statsChanged);
    f.model.setFolder(f.path("Photos"));
    // Checked without waiting, so counts of the folder just left are not shown for the new one.
    EXPECT_FALSE(f.model.statsReady());
    EXPECT_EQ(statsSpy.count(), 1);
    f.model.loadStats();
    ASSERT_TRUE(f.waitUntil([&] { return f.model.statsReady(); }));
    // Seen from Photos, the one folder is Deeper and the one note inner.md; the folder itself is
    // not counted.
    const QVariantMap inner{{"folders", 1}, {"images", 0}, {"notes", 1}, {"tables", 0}, {"videos", 0}};
    EXPECT_EQ(f.model.stats(), inner);
}

TEST(BrowseModel, SizesReadInKoBelowAMebibyteAndInMoAbove)
{
    EXPECT_EQ(BrowseModel::sizeText(0), QStringLiteral("0 Ko"));
    EXPECT_EQ(BrowseModel::sizeText(1536), QStringLiteral("2 Ko"));
    // The last whole Ko before the unit changes at 1024 * 1024 bytes.
    EXPECT_EQ(BrowseModel::sizeText(1024 * 1023), QStringLiteral("1023 Ko"));
    // 1024 * 1024 * 3 / 2 is 1572864 bytes, one and a half mebibytes; above the limit one decimal
    // is shown.
    EXPECT_EQ(BrowseModel::sizeText(1024 * 1024 * 3 / 2), QStringLiteral("1.5 Mo"));
}

TEST(BrowseModel, OffersTheSixSortOptionsInMenuOrder)
{
    // No library or folder is set: the menu's options do not depend on either.
    BrowseModel model;
    const auto options = model.sortOptions();
    ASSERT_EQ(options.size(), 6);
    EXPECT_EQ(options.first().toMap().value("value").toString(), QStringLiteral("nameAsc"));
    EXPECT_EQ(options.first().toMap().value("textKey").toString(), QStringLiteral("sortNameAsc"));
    EXPECT_EQ(options.last().toMap().value("value").toString(), QStringLiteral("sizeDesc"));
}

TEST(BrowseModel, SelectAllTogglesAndImagesAreJudgedByEntryOrExtension)
{
    Fixture f;
    f.open();
    ASSERT_TRUE(f.waitUntil([&] { return f.model.rowCount() == 4; }));
    QSignalSpy selectionSpy(&f.model, &BrowseModel::selectionChanged);
    QSignalSpy dataSpy(&f.model, &QAbstractItemModel::dataChanged);

    // pic.png is row 3, after Photos, a.md and b.md.
    f.model.toggleSelected(f.path("pic.png"));
    EXPECT_EQ(f.model.selectionCount(), 1);
    EXPECT_TRUE(f.model.selectionHasImage());
    EXPECT_TRUE(f.model.selectionAllImages());
    EXPECT_TRUE(f.at(3, BrowseModel::SelectedRole).toBool());
    EXPECT_FALSE(f.at(1, BrowseModel::SelectedRole).toBool());
    EXPECT_EQ(selectionSpy.count(), 1);
    EXPECT_GE(dataSpy.count(), 1);

    // An image and a note: cleaning applies, sharing does not.
    f.model.toggleSelected(f.path("a.md"));
    EXPECT_TRUE(f.model.selectionHasImage());
    EXPECT_FALSE(f.model.selectionAllImages());
    EXPECT_EQ(f.model.selectedImages(), QStringList{f.path("pic.png")});

    // A path selected in another folder counts by its extension.
    f.model.clearSelection();
    // This path is in no listing, so only the extension can decide, and its capitals must not
    // matter.
    f.model.toggleSelected(QStringLiteral("/elsewhere/photo.JPG"));
    EXPECT_TRUE(f.model.selectionAllImages());
    f.model.toggleSelected(QStringLiteral("/elsewhere/photo.JPG"));
    EXPECT_EQ(f.model.selectionCount(), 0);
    // An empty selection does not count as all images, though no entry in it contradicts that.
    EXPECT_FALSE(f.model.selectionAllImages());

    f.model.toggleSelected(f.path("b.md"));
    // With one of four entries selected, the call completes the selection; it empties it only when
    // nothing shown is left out.
    f.model.selectAll();
    EXPECT_EQ(f.model.selectionCount(), 4);
    // Everything shown is selected: the same button empties the selection.
    f.model.selectAll();
    EXPECT_EQ(f.model.selectionCount(), 0);
    EXPECT_TRUE(f.state.selectedEntries().isEmpty());
}

// Every folder once visited used to stay observed and watched with its whole tree, so each change
// anywhere below re-read it (the root meaning the whole workspace).
TEST(BrowseModel, LeavingAFolderReleasesItsListingAndShrinksTheWatch)
{
    Fixture f;
    // Made before opening, so the first watch already has to cover two levels.
    QDir().mkpath(f.path("Photos/2024"));
    QDir().mkpath(f.path("Docs"));
    f.open();
    const QStringList everything{f.workspace, f.path("Docs"), f.path("Photos"), f.path("Photos/2024")};
    // The whole list is compared, so an extra watched folder fails as much as a missing one, and
    // the expected paths must be in sorted order.
    ASSERT_TRUE(eventually([&] { return f.state.watchedFolders() == everything; })) << f.state.watchedFolders().join(' ').toStdString();
    EntriesHolder *root = f.state.directory(f.workspace);
    EXPECT_TRUE(root->isObserved());

    const QStringList photos{f.path("Photos"), f.path("Photos/2024")};
    f.model.setFolder(f.path("Photos"));
    // Releasing the listing takes effect at once, while the set of watched folders is brought up
    // to date later and needs polling.
    EXPECT_FALSE(root->isObserved());
    ASSERT_TRUE(eventually([&] { return f.state.watchedFolders() == photos; })) << f.state.watchedFolders().join(' ').toStdString();

    // A second screen on the same folder keeps it watched when the first one leaves.
    BrowseModel other;
    other.setLibrary(&f.state);
    other.setFolder(f.path("Photos"));
    f.model.setFolder(f.path("Docs"));
    ASSERT_TRUE(eventually([&] { return f.state.watchedFolders() == QStringList({f.path("Docs"), f.path("Photos"), f.path("Photos/2024")}); }))
        << f.state.watchedFolders().join(' ').toStdString();
    EXPECT_TRUE(f.state.directory(f.path("Photos"))->isObserved());

    // A filter follows the recursive listing, which keeps the folder's own watch.
    f.model.setFilter(QStringLiteral("note"));
    // Both models are now on Docs, one filtered and one not, so nothing holds the Photos tree any
    // longer.
    other.setFolder(f.path("Docs"));
    ASSERT_TRUE(eventually([&] { return f.state.watchedFolders() == QStringList{f.path("Docs")}; }))
        << f.state.watchedFolders().join(' ').toStdString();
    f.model.setFilter(QStringLiteral("all"));
}

// Watches are taken a slice at a time: a tree larger than a slice ends up watched whole, and a folder
// deleted and made again under it is watched again.
TEST(BrowseModel, LargeTreesAreWatchedWholeAndRecreatedFoldersAgain)
{
    Fixture f;
    constexpr int count = 300;
    // Numbers are padded to three digits, so the folders run from f000 to f299.
    for (int i = 0; i < count; ++i)
        QDir().mkpath(f.path(QStringLiteral("Many/f%1").arg(i, 3, 10, QLatin1Char('0'))));
    f.open();
    const auto watched = [&](const QString &relative) { return f.state.watchedFolders().contains(f.path(relative)); };
    // The root, Photos, Many and its sub-folders.
    ASSERT_TRUE(eventually([&] { return f.state.watchedFolders().size() == count + 3; }))
        << f.state.watchedFolders().size();
    ASSERT_TRUE(watched(QStringLiteral("Many/f299")));

    ASSERT_TRUE(QDir(f.path(QStringLiteral("Many/f007"))).removeRecursively());
    // The old watch must be seen to go before the folder is made again; otherwise the next check
    // could pass on that old watch.
    ASSERT_TRUE(eventually([&] { return !watched(QStringLiteral("Many/f007")); }));
    ASSERT_TRUE(QDir().mkpath(f.path(QStringLiteral("Many/f007"))));
    ASSERT_TRUE(eventually([&] { return watched(QStringLiteral("Many/f007")); }));
    ASSERT_TRUE(QDir().mkpath(f.path(QStringLiteral("Many/f007/inner"))));
    // A folder created inside the new f007 must be picked up too, which a merely remembered path
    // would not achieve.
    EXPECT_TRUE(eventually([&] { return watched(QStringLiteral("Many/f007/inner")); }));
}

TEST(BrowseModel, AFolderVisitedAgainShowsWhatChangedWhileItWasNotWatched)
{
    Fixture f;
    f.open();
    // This first visit matters: it leaves a known listing of four rows that could wrongly be shown
    // again later.
    ASSERT_TRUE(f.waitUntil([&] { return f.model.rowCount() == 4; }));
    f.model.setFolder(f.path("Photos"));
    ASSERT_TRUE(f.waitUntil([&] { return f.model.rowCount() == 1; }));
    // Makes sure the root really is unwatched, as a live watch would report c.md and hide a stale
    // listing.
    ASSERT_FALSE(f.state.watchedFolders().contains(f.workspace));

    // Written by another program while nobody watched the folder.
    ASSERT_TRUE(writeTestFile(f.path("c.md"), "third"));
    f.model.setFolder(f.workspace);
    // The listing known from before may be outdated: the first one shown is read afresh.
    ASSERT_TRUE(f.waitUntil([&] { return !f.model.isLoading(); }));
    // Not polled: the first listing shown after loading must already have five rows, where the old
    // one would give four.
    EXPECT_EQ(f.model.rowCount(), 5);
    EXPECT_TRUE(f.column(BrowseModel::NameRole).contains(QStringLiteral("c.md")));
}

TEST(BrowseModel, ADestroyedModelReleasesWhatItObserved)
{
    Fixture f;
    ASSERT_TRUE(awaitSync(f.workspaceController.setRoot(f.workspace)));
    {
        // Hides nothing of the fixture's own model, which gets no library here and so observes
        // nothing itself.
        BrowseModel model;
        model.setLibrary(&f.state);
        model.setFolder(f.path("Photos"));
        model.loadStats();
        EXPECT_TRUE(f.state.directory(f.path("Photos"))->isObserved());
        // Statistics have a holder of their own, observed in addition to the listing.
        EXPECT_TRUE(f.state.dirStats(f.path("Photos"))->isObserved());
    }
    // The holders are looked up again by path after the model is gone; none of the three may still
    // count an observer.
    EXPECT_FALSE(f.state.directory(f.path("Photos"))->isObserved());
    EXPECT_FALSE(f.state.dirRecursive(f.path("Photos"))->isObserved());
    EXPECT_FALSE(f.state.dirStats(f.path("Photos"))->isObserved());
    EXPECT_TRUE(eventually([&] { return f.state.watchedFolders().isEmpty(); }));
}
