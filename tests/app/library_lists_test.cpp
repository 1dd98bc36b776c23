/*
 * Exercises the list models behind search, favorites and trash on a workspace of real files, with
 * Qt's model tester attached to each so that an inconsistent row change ends the run. Loading is
 * asynchronous: a test hands the model its strings and library, then polls with eventually() until
 * the rows have arrived. Rows are read through their roles and compared with paths built from the
 * same workspace root. The search and favorites tests share the fixture's files and its two
 * favorites, while the trash test writes its own index before attaching a model.
 */
#include "app/router.h"
#include "core/l10n/app_strings.h"
#include "core/services/atomic_file.h"
#include "core/services/json_util.h"
#include "features/library/presentation/favorites_model.h"
#include "features/library/presentation/search_model.h"
#include "features/library/presentation/trash_model.h"

#include "support/await.h"
#include "support/eventually.h"
#include "support/files.h"
#include "support/library_fixture.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A small workspace: a favorite note at the root, one in Clients/Ana with an attached image, and
// a folder of media.
struct Fixture : LibraryFixtureBase {
    QString workspace = QDir(dir.path()).canonicalPath() + QStringLiteral("/workspace");
    AppStrings strings{QStringLiteral("en")};
    // Serves as the observer that index() registers with the holder.
    QObject screen;

    Fixture()
    {
        // The names are UTF-8 and go through fromUtf8() for the accented one. Only files are
        // listed here; the folders that the tests expect come from their paths.
        for (const char *file : {"Été 2024.md", "Clients/Ana/brief.md", "Clients/Ana/.attachments/shot.png",
                                 "photos/a.jpg", "photos/b.jpg", "photos/c.png", "photos/clip.mp4", "photos/cafe.md"})
            writeTestFile(path(QString::fromUtf8(file)), "x");
        // A constructor cannot use ASSERT_TRUE, which returns from the enclosing function, so a
        // workspace that does not open stops the whole test program.
        if (!awaitSync(workspaceController.setRoot(workspace)))
            std::abort();
        // Needs the open workspace. The last argument is the folder that holds the entry: the root
        // for the first, Clients/Ana for the second.
        awaitSync(controller.setFavorite(path(QStringLiteral("Été 2024.md")), true, workspace));
        awaitSync(controller.setFavorite(path(QStringLiteral("Clients/Ana/brief.md")), true, path("Clients/Ana")));
    }

    QString path(const QString &relative) const { return QDir(workspace).filePath(relative); }

    // The index as the state lists it, loaded.
    const QList<LibraryEntry> &index()
    {
        EntriesHolder *holder = state.libraryIndex();
        holder->observe(&screen);
        EXPECT_TRUE(eventually([&] { return holder->isReady(); }));
        return holder->value();
    }
};

// Collects one role from top to bottom, so a position in the result is also a row number; an empty
// model gives an empty list.
QStringList column(const QAbstractItemModel &model, int role)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.data(model.index(row, 0), role).toString());
    return values;
}

struct Search {
    SearchModel model;
    // Declared after model, so it is built on a finished model and destroyed before it.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};

    explicit Search(Fixture &f)
    {
        // Shortens the pause after typing, and does so before the library is attached, so no
        // search runs with the default interval.
        model.setDebounceInterval(20);
        model.setStrings(&f.strings);
        model.setLibrary(&f.state);
    }
    bool settled()
    {
        // All three flags must be down in the same poll, because work passes from one stage to the
        // next: the end of the pause, for instance, starts a search.
        return eventually([&] { return !model.isLoading() && !model.isDebouncing() && !model.isSearching(); });
    }
    QStringList paths() const { return column(model, EntryListModel::PathRole); }
};

} // namespace

TEST(SearchModel, ABurstOfKeysRecomputesOnceAndClearingIsImmediate)
{
    Fixture f;
    Search s(f);
    ASSERT_TRUE(s.settled());
    // The baseline is taken once the model has settled, so the work done while loading is not
    // counted against the typing.
    const int before = s.model.recomputations();

    // Three keys in a row without waiting: the text has moved on, but the query stays empty and
    // nothing is recomputed until the pause is over.
    for (const char *typed : {"e", "et", "ete"})
        s.model.setText(QString::fromLatin1(typed));
    EXPECT_TRUE(s.model.isDebouncing());
    EXPECT_EQ(s.model.query(), QString());
    EXPECT_EQ(s.model.recomputations(), before);
    ASSERT_TRUE(s.settled());
    EXPECT_EQ(s.model.recomputations(), before + 1);
    EXPECT_EQ(s.model.query(), QStringLiteral("ete"));
    // "ete" finds "Été 2024.md", so matching ignores both case and accents.
    EXPECT_TRUE(s.paths().contains(f.path(QStringLiteral("Été 2024.md"))));
    EXPECT_EQ(column(s.model, EntryListModel::DisplayNameRole), QStringList{QStringLiteral("Été 2024")});

    // The clear button: no pause, and with neither query nor filter the screen prompts.
    s.model.setText(QStringLiteral("et"));
    s.model.clear();
    EXPECT_FALSE(s.model.isDebouncing());
    EXPECT_EQ(s.model.text(), QString());
    EXPECT_EQ(s.model.query(), QString());
    EXPECT_EQ(s.model.rowCount(), 0);
    // One recomputation for the burst and one for clear(): the "et" typed just before it was
    // dropped without being searched.
    EXPECT_EQ(s.model.recomputations(), before + 2);

    // The query the screen opens with is trimmed and applied without a pause.
    s.model.start(QStringLiteral("  CAFE "));
    EXPECT_EQ(s.model.text(), QStringLiteral("CAFE"));
    EXPECT_EQ(s.model.query(), QStringLiteral("CAFE"));
    // The query is set at once, but its results may still be on their way, so the rows are read
    // only after settling.
    ASSERT_TRUE(s.settled());
    EXPECT_EQ(s.paths(), QStringList{f.path(QStringLiteral("photos/cafe.md"))});
}

TEST(SearchModel, KindFiltersListEveryMatchInIndexOrder)
{
    Fixture f;
    Search s(f);
    // index() returns a reference into the holder; the copy keeps the order fixed while the cases
    // below run.
    const QList<LibraryEntry> index = f.index();
    ASSERT_TRUE(s.settled());

    // Matching looks at the name, not the path: "c" finds the folder Clients but not brief.md
    // inside it. The extension is part of the name, so "JPG" finds a.jpg. The .attachments folder
    // is not listed itself, although its name has a "c" and its image is found.
    const struct {
        const char *filter;
        const char *query;
        QStringList relative; // the expected paths, in any order
    } cases[] = {
        // Attached images are part of the index too.
        {"image", "", {"Clients/Ana/.attachments/shot.png", "photos/a.jpg", "photos/b.jpg", "photos/c.png"}},
        {"image", "JPG", {"photos/a.jpg", "photos/b.jpg"}},
        {"note", "", {"Été 2024.md", "Clients/Ana/brief.md", "photos/cafe.md"}},
        {"folder", "an", {"Clients/Ana"}},
        {"all", "c", {"Clients", "photos/c.png", "photos/clip.mp4", "photos/cafe.md"}},
        {"video", "zzz", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " / " + c.query);
        s.model.setFilter(QString::fromLatin1(c.filter));
        s.model.start(QString::fromLatin1(c.query));
        ASSERT_TRUE(s.settled());
        EXPECT_EQ(s.model.filter(), QString::fromLatin1(c.filter));
        QStringList expected;
        for (const auto &relative : c.relative)
            expected.append(f.path(relative));
        // The expected paths come in any order, so they are put in index order by walking the
        // index. The size check below catches an expected path that the index lacks, which would
        // otherwise just shorten the list.
        QStringList inIndexOrder;
        for (const auto &entry : index)
            if (expected.contains(entry.path))
                inIndexOrder.append(entry.path);
        EXPECT_EQ(inIndexOrder.size(), expected.size());
        EXPECT_EQ(s.paths(), inIndexOrder);
        EXPECT_EQ(s.model.count(), expected.size());
    }
}

TEST(SearchModel, OpeningTheThirdImagePagesThroughEveryMediaResult)
{
    Fixture f;
    Search s(f);
    s.model.setFilter(QStringLiteral("image"));
    ASSERT_TRUE(s.settled());
    ASSERT_GE(s.model.count(), 3);
    EXPECT_EQ(s.model.mediaPaths(), s.paths());

    // Rows count from zero, so 2 is the third image; the check above makes sure that it exists.
    const QVariantMap third = s.model.entryAt(2);
    EXPECT_EQ(third.value("kind").toString(), QStringLiteral("image"));
    Router router;
    // The opened path travels in the route's query and the list to page through as its extra. Both
    // come from the same results, so the preview can find its place, here index 2.
    router.push(Router::entryRoute(third.value("kind").toString(), third.value("path").toString()),
                s.model.mediaPaths());
    EXPECT_EQ(router.screen(), QStringLiteral("PreviewScreen"));
    EXPECT_EQ(router.query().value("path").toString(), third.value("path").toString());
    const QStringList paging = router.extra().toStringList();
    EXPECT_EQ(paging, s.paths());
    EXPECT_EQ(paging.indexOf(third.value("path").toString()), 2);

    // Folders and notes among the results are not paged through.
    s.model.setFilter(QStringLiteral("all"));
    s.model.start(QStringLiteral("c"));
    ASSERT_TRUE(s.settled());
    // "c" gives four results, of which the folder Clients and the note cafe.md are left out.
    EXPECT_EQ(s.model.mediaPaths(), QStringList({f.path("photos/c.png"), f.path("photos/clip.mp4")}));
    // count() is one past the last row, and such a row gives an empty map.
    EXPECT_TRUE(s.model.entryAt(s.model.count()).isEmpty());
}

TEST(FavoritesModel, RowsSayWhereEachFavoriteLies)
{
    Fixture f;
    FavoritesModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    model.setStrings(&f.strings);
    model.setLibrary(&f.state);
    ASSERT_TRUE(eventually([&] { return model.rowCount() == 2; }));

    const struct {
        const char *relative;
        const char *language;
        const char *location;
    } cases[] = {
        {"Été 2024.md", "en", "Library"},
        {"Clients/Ana/brief.md", "en", "in Clients/Ana"},
        {"Clients/Ana/brief.md", "fr", "dans Clients/Ana"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.relative);
        AppStrings strings{QString::fromLatin1(c.language)};
        model.setStrings(&strings);
        // indexOf() gives -1 for a favorite that is not listed, hence the check before the value
        // is used as a row.
        const int row = int(column(model, EntryListModel::PathRole).indexOf(f.path(QString::fromUtf8(c.relative))));
        ASSERT_GE(row, 0);
        EXPECT_EQ(model.data(model.index(row), EntryListModel::LocationRole).toString(), QString::fromUtf8(c.location));
        EXPECT_TRUE(model.data(model.index(row), EntryListModel::FavoriteRole).toBool());
        // The string table is local to this pass, so the model has to let go of it before it is
        // destroyed.
        model.setStrings(nullptr);
    }
    // A file directly in the root has an empty relative folder, and a trailing slash on the root
    // makes no difference.
    EXPECT_EQ(EntryListModel::relativeFolder(QStringLiteral("/w/"), QStringLiteral("/w/a.md")), QString());
    EXPECT_EQ(EntryListModel::relativeFolder(QStringLiteral("/w"), QStringLiteral("/w/x/y/a.md")), QStringLiteral("x/y"));
}

TEST(FavoritesModel, RemovingAFavoriteTakesItsRowAwayAtOnceAndBackOnFailure)
{
    Fixture f;
    FavoritesModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    model.setStrings(&f.strings);
    model.setController(&f.controller);
    model.setLibrary(&f.state);
    ASSERT_TRUE(eventually([&] { return model.rowCount() == 2; }));
    const QString note = f.path(QStringLiteral("Été 2024.md"));
    const QString brief = f.path(QStringLiteral("Clients/Ana/brief.md"));

    // The row is gone as soon as the task exists, before its result is awaited. That result is the
    // error text, empty on success.
    auto removal = model.removeFavoriteTask(note);
    EXPECT_EQ(column(model, EntryListModel::PathRole), QStringList{brief});
    EXPECT_EQ(awaitSync(std::move(removal)), QString());
    EXPECT_FALSE(awaitSync(f.state.repository()->getMeta(note)).favorite);
    // The holder catches up and the row stays away.
    ASSERT_TRUE(eventually([&] { return f.state.favorites()->isReady() && f.state.favorites()->value().size() == 1; }));
    EXPECT_EQ(column(model, EntryListModel::PathRole), QStringList{brief});

    // A metadata file that cannot be written: the row comes back and the failure is said.
    ASSERT_TRUE(QDir().mkpath(atomicTemporaryPath(f.path(QStringLiteral(".clipboard/metadata.json")))));
    // The directory just made stands where the atomic write puts its temporary file, so saving the
    // metadata fails.
    QSignalSpy messages(&model, &FavoritesModel::message);
    // A worker fast enough fails before the call returns: the removal shows as a signal.
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.removeFavorite(brief);
    EXPECT_EQ(removed.count(), 1);
    ASSERT_TRUE(eventually([&] { return messages.count() == 1; }));
    EXPECT_EQ(messages.at(0).at(0).toString(), f.strings.genericError());
    EXPECT_EQ(column(model, EntryListModel::PathRole), QStringList{brief});
}

TEST(TrashModel, ListsNewestFirstAndLosesRowsAsTheyLeave)
{
    Fixture f;
    const QString trashDir = f.path(QStringLiteral(".clipboard/trash"));
    const QDateTime now = QDateTime::currentDateTime();
    OrderedJson index = OrderedJson::array();
    // Listed neither oldest nor newest first: the ages 300, 1 and 60 must come out as 1, 60, 300,
    // which the order of the index alone would not give.
    const struct {
        const char *id;
        const char *name;
        bool isDir;
        int ageSeconds;
    } items[] = {{"11111111-1111-4111-8111-111111111111", "old.md", false, 300},
                 {"33333333-3333-4333-8333-333333333333", "newest", true, 1},
                 {"22222222-2222-4222-8222-222222222222", "middle.jpg", false, 60}};
    for (const auto &item : items) {
        const QString id = QString::fromLatin1(item.id);
        const QString name = QString::fromLatin1(item.name);
        // The item on disk is named after its id and its old name, and the same path goes into the
        // index entry, so the two agree.
        const QString trashed = trashDir + u'/' + id + QStringLiteral("__") + name;
        if (item.isDir)
            QDir().mkpath(trashed);
        else
            writeTestFile(trashed, "x");
        index.push_back(TrashEntry{id, name, f.path(name), trashed, item.isDir, now.addSecs(-item.ageSeconds)}.toJson());
    }
    // Written straight to disk, so it has to be in place before the model is given its library.
    writeStringAtomic(f.path(QStringLiteral(".clipboard/trash.json")), dumpJson(index));

    TrashModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    EXPECT_TRUE(model.isLoading());
    model.setLibrary(&f.state);
    ASSERT_TRUE(eventually([&] { return !model.isLoading(); }));
    EXPECT_FALSE(model.hasFailed());
    EXPECT_EQ(column(model, TrashModel::NameRole), QStringList({"newest", "middle.jpg", "old.md"}));
    EXPECT_EQ(column(model, TrashModel::OriginalPathRole).at(0), f.path(QStringLiteral("newest")));
    EXPECT_TRUE(model.data(model.index(0), TrashModel::IsDirRole).toBool());
    EXPECT_FALSE(model.data(model.index(1), TrashModel::IsDirRole).toBool());

    // Connected after the first load, so only the two departures below are counted.
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // items[2] is middle.jpg, which goes back to its original path. items[1], the folder, is
    // deleted next, which leaves old.md.
    awaitSync(f.controller.restoreFromTrash(QString::fromLatin1(items[2].id)));
    // Waiting here lets the first row leave before the second change starts, so the two removals
    // stay separate.
    ASSERT_TRUE(eventually([&] { return model.rowCount() == 2; }));
    EXPECT_TRUE(QFileInfo::exists(f.path(QStringLiteral("middle.jpg"))));
    awaitSync(f.controller.deleteForever(QString::fromLatin1(items[1].id)));
    ASSERT_TRUE(eventually([&] { return model.rowCount() == 1; }));
    EXPECT_EQ(column(model, TrashModel::NameRole), QStringList{"old.md"});
    // Single rows leave one by one: the list keeps its place.
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(reset.count(), 0);
}
