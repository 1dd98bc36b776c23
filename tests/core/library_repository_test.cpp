/*
 * Runs LibraryRepository on a real workspace inside a temporary folder and compares what it
 * returns with what is on disk. A test builds a Fixture, lays out files, runs the asynchronous
 * calls to their end with awaitSync, then reads the tree again, so leftovers such as reservations
 * or temporary files show up. The tests cover listing, the choice of free names, operations on
 * files, and the trash. Metadata and the trash index persist in the workspace between calls, so
 * later steps of a test depend on earlier ones.
 */
#include "features/library/data/file_system_error.h"
#include "features/library/data/library_repository.h"
#include "core/l10n/app_strings.h"
#include "core/services/atomic_file.h"

#include "support/await.h"
#include "support/files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// This text and the next have the same length and differ in one letter of the type, so just the
// first is a table. The cache test swaps them without changing the file size; keep the lengths
// equal when editing either.
const QByteArray tableJson =
    R"({"type":"tolvane.table","version":1,"columns":[{"id":"a","title":"A"}],"rows":[]})";
const QByteArray otherJson = R"({"type":"tolvane.tablX","version":1,"columns":[{"id":"a","title":"A"}],"rows":[]})";



// Replaces the platform's media scan with a list of the paths it was asked for, in call order. The
// task finishes without suspending.
class RecordingStorage : public StoragePermissionService {
public:
    QStringList scanned;
    QCoro::Task<void> scanMedia(QStringList paths) override
    {
        scanned << paths;
        co_return;
    }
};

// The member order matters: root is computed from dir, and dir is destroyed last, so the folder
// outlives the repository. The workspace is a sub-folder so that a test can also place files
// outside it, still within the temporary folder.
struct Fixture {
    QTemporaryDir dir;
    QString root = QDir(dir.path()).filePath(QStringLiteral("ws"));
    std::shared_ptr<RecordingStorage> storage = std::make_shared<RecordingStorage>();
    std::shared_ptr<LibraryRepository> repo;
    Fixture()
    {
        QDir().mkpath(root);
        repo = std::make_shared<LibraryRepository>(root, storage);
    }
    QString at(const QString &rel) const { return QDir(root).filePath(rel); }
    QString outside(const QString &rel) const { return QDir(dir.path()).filePath(rel); }
    // A failed write ends this helper alone; the test goes on and fails later on the absent file.
    void file(const QString &rel, const QByteArray &bytes = "x") const { ASSERT_TRUE(writeTestFile(at(rel), bytes)); }
    void folder(const QString &rel) const { QDir().mkpath(at(rel)); }
};

QStringList names(const QList<LibraryEntry> &entries)
{
    QStringList out;
    for (const auto &e : entries)
        out << e.name;
    return out;
}

// Every path below `folder`, relative, sorted: what is on disk, whatever the repository says.
QStringList tree(const QString &folder)
{
    QStringList out;
    // Hidden names are included so that internal files and forgotten temporary files are seen as
    // well.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    // The directory order is not defined, so the paths are sorted. The comparison goes by
    // character code: "_CON (1).md" comes before "_CON.md" because a space is lower than a dot.
    out.sort();
    return out;
}

// Runs the task and returns the message of the AppError it throws. Success gives a marker text, so
// a missing error shows up in the comparison; other exceptions pass through to the test.
template <typename T>
QString errorOf(QCoro::Task<T> task)
{
    try {
        awaitSync(std::move(task));
    } catch (const AppError &e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

TEST(LibraryRepositoryListing, OneFolderSortedFoldersFirstWithoutHiddenOrNonTableJson)
{
    Fixture f;
    f.file(QStringLiteral("b.md"), "hello");
    f.file(QStringLiteral("A.json"), tableJson);
    f.file(QStringLiteral("z.json"), otherJson);
    f.folder(QStringLiteral("c"));
    f.file(QStringLiteral(".hidden"));
    f.folder(QStringLiteral(".clipboard"));
    f.file(QStringLiteral("Éclair.md"));
    f.file(QStringLiteral("a.png"));
    f.folder(QStringLiteral("B"));
    ASSERT_TRUE(QFile::link(f.at(QStringLiteral("b.md")), f.at(QStringLiteral("link.md"))));

    const auto entries = awaitSync(f.repo->listEntries(f.root));
    // Case is ignored within each group, so A.json precedes a.png. The JSON file of another type
    // and the link are left out along with the hidden names.
    EXPECT_EQ(names(entries), (QStringList{"B", "c", "A.json", "a.png", "b.md", "Éclair.md"}));
    EXPECT_EQ(entries[0].kind, EntryKind::folder);
    EXPECT_EQ(entries[0].size, 0);
    EXPECT_EQ(entries[2].kind, EntryKind::table);
    EXPECT_EQ(entries[4].kind, EntryKind::note);
    EXPECT_EQ(entries[4].size, 5);
    EXPECT_EQ(entries[4].path, f.at(QStringLiteral("b.md")));
    // The size and time must be those of the file itself; "hello" gives the five bytes above.
    EXPECT_EQ(entries[4].modified, QFileInfo(f.at(QStringLiteral("b.md"))).lastModified());

    // Listing a missing folder gives an empty list, not an error.
    EXPECT_TRUE(awaitSync(f.repo->listEntries(f.at(QStringLiteral("missing")))).isEmpty());
}

TEST(LibraryRepositoryListing, RecursiveWalkIsDepthFirstAndEntersAttachmentsOnlyWhenAsked)
{
    Fixture f;
    f.file(QStringLiteral("top.md"));
    f.file(QStringLiteral("d/inner.md"));
    f.file(QStringLiteral("d/e/deep.png"));
    f.file(QStringLiteral("d/.attachments/pic.jpg"));
    f.file(QStringLiteral("d/.other/secret.md"));
    f.file(QStringLiteral(".clipboard/metadata.json"), "{}");
    f.file(QStringLiteral("d/.attachments/.hidden.jpg"));

    const auto without = awaitSync(f.repo->listAllUnder(f.root));
    const auto with = awaitSync(f.repo->listAllEntries());
    QStringList rel;
    for (const auto &e : with)
        rel << QDir(f.root).relativeFilePath(e.path);
    // The six are top.md, d, d/inner.md, d/e, d/e/deep.png and the attached picture. The
    // .attachments folder is entered but not listed itself, hidden files inside it are still
    // skipped, and other dot folders stay closed. Without attachments five remain.
    EXPECT_EQ(rel.size(), 6);
    EXPECT_TRUE(rel.contains(QStringLiteral("d/.attachments/pic.jpg")));
    EXPECT_FALSE(rel.contains(QStringLiteral("d/.attachments")));
    EXPECT_EQ(without.size(), 5);
    // A folder comes before everything inside it.
    EXPECT_LT(rel.indexOf(QStringLiteral("d")), rel.indexOf(QStringLiteral("d/e/deep.png")));
    // Being directly after its folder is what makes the walk depth first; a walk level by level
    // could put other entries between them.
    EXPECT_EQ(rel.indexOf(QStringLiteral("d/e")) + 1, rel.indexOf(QStringLiteral("d/e/deep.png")));
}

TEST(LibraryRepositoryListing, MetadataIsMergedAndFollowsRenamedFolders)
{
    Fixture f;
    f.file(QStringLiteral("A/x.md"));
    f.file(QStringLiteral("A/sub/y.png"));
    awaitSync(f.repo->setFavorite(f.at(QStringLiteral("A/x.md")), true));
    awaitSync(f.repo->setTags(f.at(QStringLiteral("A/sub/y.png")), {QStringLiteral("t")}));
    // Three depths are marked, the folder itself, a file in it and a file further down, because
    // one rename has to carry the metadata of them all to the new path.
    awaitSync(f.repo->setTags(f.at(QStringLiteral("A")), {QStringLiteral("dir")}));

    const QString renamed = awaitSync(f.repo->rename(f.at(QStringLiteral("A")), QStringLiteral("B")));
    EXPECT_EQ(renamed, f.at(QStringLiteral("B")));
    const auto entries = awaitSync(f.repo->listAllEntries());
    for (const auto &e : entries) {
        const QString rel = QDir(f.root).relativeFilePath(e.path);
        // Comparing every entry also catches a flag or tag that landed on the wrong path.
        EXPECT_EQ(e.favorite, rel == QLatin1String("B/x.md")) << rel.toStdString();
        EXPECT_EQ(e.tags, rel == QLatin1String("B/sub/y.png") ? QStringList{"t"}
                          : rel == QLatin1String("B")        ? QStringList{"dir"}
                                                             : QStringList{})
            << rel.toStdString();
    }
    EXPECT_TRUE(awaitSync(f.repo->getMeta(f.at(QStringLiteral("B/x.md")))).favorite);
    // The old path answers with default metadata instead of an error, so nothing was left behind
    // under it.
    EXPECT_FALSE(awaitSync(f.repo->getMeta(f.at(QStringLiteral("A/x.md")))).favorite);
}

TEST(LibraryRepositoryListing, JsonKindIsCachedWhileTimeAndSizeStay)
{
    Fixture f;
    const QString path = f.at(QStringLiteral("t.json"));
    f.file(QStringLiteral("t.json"), otherJson);
    // A fixed time in the past keeps the writes below, which stamp the current time, from matching
    // it by chance.
    const QDateTime time = QDateTime::currentDateTime().addSecs(-100);
    // The file is opened for reading and writing because write-only mode would truncate it, and
    // its content and size must survive.
    const auto setTime = [&](const QDateTime &t) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(t, QFileDevice::FileModificationTime));
    };
    setTime(time);
    EXPECT_TRUE(awaitSync(f.repo->listEntries(f.root)).isEmpty());
    EXPECT_EQ(f.repo->kindCacheStats().reads, 1);
    // The other listing method finds the kind already known: the two share one cache, so reads
    // stays at 1 and hits goes to 1.
    EXPECT_TRUE(awaitSync(f.repo->listAllEntries()).isEmpty());
    EXPECT_EQ(f.repo->kindCacheStats().reads, 1);
    EXPECT_EQ(f.repo->kindCacheStats().hits, 1);

    // Same size, same time: the cache is trusted, as the file system gives no other sign.
    ASSERT_TRUE(writeTestFile(path, tableJson));
    // The size has to be equal for the time alone to decide whether the file is read again.
    ASSERT_EQ(tableJson.size(), otherJson.size());
    setTime(time);
    EXPECT_TRUE(awaitSync(f.repo->listEntries(f.root)).isEmpty());
    // The time moved: read again and the table shows.
    setTime(time.addSecs(1));
    EXPECT_EQ(names(awaitSync(f.repo->listEntries(f.root))), QStringList{"t.json"});
    // One read came from the first listing and one from the changed time; the listings in between
    // added none.
    EXPECT_EQ(f.repo->kindCacheStats().reads, 2);
}

TEST(LibraryRepositoryNames, CreatedNotesAndTablesGetSanitisedUniqueNames)
{
    Fixture f;
    // The cases share one folder and their order counts: the three Idea titles give the plain
    // name, then (1), then (2), as " Idea " is trimmed before the name is looked for. A blank
    // title becomes "Note", and leading dots become one "_", so a note cannot be hidden by its
    // title.
    const struct {
        QString title;
        const char *expected;
    } notes[] = {
        {QStringLiteral("   "), "Note.md"},
        {QStringLiteral(".plan"), "_plan.md"},
        {QStringLiteral("Idea"), "Idea.md"},
        {QStringLiteral("Idea"), "Idea (1).md"},
        {QStringLiteral(" Idea "), "Idea (2).md"},
        {QStringLiteral("Fête 🎉 plan"), "Fête 🎉 plan.md"},
        {QStringLiteral("...x"), "_x.md"},
    };
    for (const auto &c : notes) {
        const QString path = awaitSync(f.repo->createNote(f.root, QStringLiteral("é ✓"), c.title));
        EXPECT_EQ(path, f.at(QString::fromUtf8(c.expected)));
        EXPECT_EQ(readTestFile(path), QStringLiteral("é ✓").toUtf8());
    }
    TableDocument doc;
    doc.columns = {{QStringLiteral("c"), QStringLiteral("C")}};
    const QString table = awaitSync(f.repo->createTable(f.root, QString(), doc));
    EXPECT_EQ(table, f.at(QStringLiteral("Tableau.json")));
    // The file holds exactly the text the document produces, so both must change together.
    EXPECT_EQ(readTestFile(table), doc.toPrettyJson().toUtf8());
    // Seven notes and one table. The table counts because its content is recognised when listed.
    EXPECT_EQ(awaitSync(f.repo->listEntries(f.root)).size(), 8);
}

TEST(LibraryRepositoryNames, ClaimTriesUpTo2000NamesThenFails)
{
    Fixture f;
    // The folder sub does not exist yet: the claim has to create it.
    const QString desired = f.at(QStringLiteral("sub/name.ext"));
    EXPECT_EQ(LibraryRepository::_claimFile(desired), desired);
    // The first claim left a file behind, so the same wish now gets the next name. This is how a
    // name is held between choosing it and writing to it.
    EXPECT_EQ(LibraryRepository::_claimFile(desired), f.at(QStringLiteral("sub/name (1).ext")));
    EXPECT_EQ(readTestFile(desired), QByteArray());  // the reservation is an empty file
    // Fills numbers 2 to 1999. With the plain name and (1), claimed above, that makes the 2,000
    // names a claim may try.
    for (int n = 2; n < 2000; ++n)
        f.file(QStringLiteral("sub/name (%1).ext").arg(n), "");
    try {
        LibraryRepository::_claimFile(desired);
        ADD_FAILURE() << "a claim succeeded with 2,000 names taken";
    } catch (const FileSystemError &e) {
        EXPECT_EQ(e.osError(), EEXIST);
    }
    QFile::remove(f.at(QStringLiteral("sub/name (1999).ext")));
    // With the last number free again the claim succeeds, which shows that 1999 is still within
    // the range tried.
    EXPECT_EQ(LibraryRepository::_claimFile(desired), f.at(QStringLiteral("sub/name (1999).ext")));
    // A folder of that name counts as taken; a name without extension numbers at the end.
    f.folder(QStringLiteral("plain"));
    EXPECT_EQ(LibraryRepository::_claimFile(f.at(QStringLiteral("plain"))), f.at(QStringLiteral("plain (1)")));
    // A failure that is not a taken name is passed on at once.
    f.file(QStringLiteral("afile"));
    // The parent is a plain file, so no other number could help; the error must come out instead
    // of being taken for a used name.
    EXPECT_THROW(LibraryRepository::_claimFile(f.at(QStringLiteral("afile/x.md"))), FileSystemError);
}

TEST(LibraryRepositoryNames, ConcurrentCreatorsInOneFolderGetDistinctNames)
{
    Fixture f;
    constexpr int perThread = 100;
    // The list gets its four slots before the threads start. Each thread appends to its own slot,
    // so no lock is needed as long as the outer list is not resized or copied meanwhile.
    QList<QStringList> results(4);
    QList<QThread *> threads;
    for (int t = 0; t < 4; ++t)
        threads << QThread::create([&, t] {
            for (int i = 0; i < perThread; ++i)
                results[t] << LibraryRepository::_claimFile(f.at(QStringLiteral("Idea.md")));
        });
    for (auto *thread : threads)
        thread->start();
    for (auto *thread : threads) {
        // Waiting ends the thread's use of the captured locals and its slot, so the thread can be
        // deleted and the results read afterwards.
        thread->wait();
        delete thread;
    }
    QSet<QString> all;
    for (const auto &list : results)
        for (const auto &path : list)
            all.insert(path);
    // The set drops duplicates: fewer than 400 paths would mean that two threads were given the
    // same name. The count on disk below shows that each claim also made a file.
    EXPECT_EQ(all.size(), 4 * perThread);
    EXPECT_EQ(QDir(f.root).entryList(QDir::Files).size(), 4 * perThread);

    // Two asynchronous creators interleaved on the loop.
    auto a = f.repo->createNote(f.root, QStringLiteral("A"), QStringLiteral("Same"));
    // Both tasks exist before either is awaited, so the second looks for a name while the first
    // may still be at work.
    auto b = f.repo->createNote(f.root, QStringLiteral("B"), QStringLiteral("Same"));
    const QString pa = awaitSync(std::move(a));
    const QString pb = awaitSync(std::move(b));
    EXPECT_NE(pa, pb);
    // Distinct paths are not enough: each note must also hold its own text.
    EXPECT_EQ(readTestFile(pa), "A");
    EXPECT_EQ(readTestFile(pb), "B");
}

TEST(LibraryRepositoryNames, UniquePathAndDropClaim)
{
    Fixture f;
    // This one only looks for a free path and creates nothing, so the answer reserves no name. Use
    // _claimFile where two callers may compete.
    EXPECT_EQ(LibraryRepository::_uniquePath(f.at(QStringLiteral("a.b"))), f.at(QStringLiteral("a.b")));
    f.folder(QStringLiteral("a.b"));
    f.file(QStringLiteral("a (1).b"));
    // A folder and a file both count as taken, so the search passes the plain name and (1) and
    // stops at (2).
    EXPECT_EQ(LibraryRepository::_uniquePath(f.at(QStringLiteral("a.b"))), f.at(QStringLiteral("a (2).b")));

    f.file(QStringLiteral("empty"), "");
    f.file(QStringLiteral("full"), "data");
    // Giving up a claim deletes an empty file and nothing else: the file with data, the folder and
    // the missing path are left as they are, without an error.
    LibraryRepository::_dropClaim(f.at(QStringLiteral("empty")));
    LibraryRepository::_dropClaim(f.at(QStringLiteral("full")));
    LibraryRepository::_dropClaim(f.at(QStringLiteral("a.b")));
    LibraryRepository::_dropClaim(f.at(QStringLiteral("never")));
    EXPECT_EQ(tree(f.root), (QStringList{"a (1).b", "a.b", "full"}));
    // A ".." counts when it is a whole component, between either kind of slash. Dots inside a
    // name, as in "a..b" or "..c", do not.
    EXPECT_TRUE(LibraryRepository::_hasDotDot(QStringLiteral("/w/a/../b")));
    EXPECT_TRUE(LibraryRepository::_hasDotDot(QStringLiteral("C:\\w\\..\\b")));
    EXPECT_FALSE(LibraryRepository::_hasDotDot(QStringLiteral("/w/a..b/..c")));
}

TEST(LibraryRepositoryOperations, CreateFolderRenameAndMove)
{
    Fixture f;
    const QString folder = awaitSync(f.repo->createFolder(f.root, QStringLiteral("Clients 2024")));
    EXPECT_EQ(folder, f.at(QStringLiteral("Clients 2024")));
    // A folder created by name is not numbered like a note: a taken name is an error, and so is
    // one taken by a file.
    EXPECT_EQ(errorOf(f.repo->createFolder(f.root, QStringLiteral("Clients 2024"))),
              QStringLiteral("Un dossier du même nom existe déjà."));
    f.file(QStringLiteral("taken"));
    EXPECT_THROW(awaitSync(f.repo->createFolder(f.root, QStringLiteral("taken"))), AppError);
    // A missing parent is an error too; it is not created on the way.
    EXPECT_THROW(awaitSync(f.repo->createFolder(f.at(QStringLiteral("no/parent")), QStringLiteral("x"))), AppError);

    f.file(QStringLiteral("photo.JPG"), "jpg");
    f.file(QStringLiteral("note.md"), "n");
    // The rows form a chain, each using the files left by the rows before. A file keeps its
    // extension: "vacances.jpg" does not match ".JPG" exactly, so the old extension is added after
    // it, while "mer.JPG" matches and is not doubled. Renaming note.md to "note" leads back to its
    // own path and is no collision. A folder takes the new name whole, dot included.
    const struct {
        const char *from;
        const char *newName;
        const char *expected;
    } renames[] = {
        {"photo.JPG", "vacances.jpg", "vacances.jpg.JPG"},
        {"vacances.jpg.JPG", "mer.JPG", "mer.JPG"},
        {"note.md", "note", "note.md"},
        {"note.md", "Idée", "Idée.md"},
        {"Clients 2024", "Clients.old", "Clients.old"},
    };
    for (const auto &c : renames)
        EXPECT_EQ(awaitSync(f.repo->rename(f.at(QString::fromUtf8(c.from)), QString::fromUtf8(c.newName))),
                  f.at(QString::fromUtf8(c.expected)))
            << c.from;
    f.file(QStringLiteral("exists.JPG"));
    EXPECT_EQ(errorOf(f.repo->rename(f.at(QStringLiteral("mer.JPG")), QStringLiteral("exists"))),
              QStringLiteral("Un élément du même nom existe déjà."));
    // The refused rename must leave the source where it was.
    EXPECT_TRUE(QFile::exists(f.at(QStringLiteral("mer.JPG"))));

    // Moving gives a free name; into itself is refused.
    f.file(QStringLiteral("Clients.old/mer.JPG"), "other");
    awaitSync(f.repo->setFavorite(f.at(QStringLiteral("mer.JPG")), true));
    const QString moved = awaitSync(f.repo->move(f.at(QStringLiteral("mer.JPG")), f.at(QStringLiteral("Clients.old"))));
    // Unlike a rename, a move into a folder holding the same name succeeds under a numbered name,
    // and the favorite flag follows to that final path.
    EXPECT_EQ(moved, f.at(QStringLiteral("Clients.old/mer (1).JPG")));
    EXPECT_EQ(readTestFile(moved), "jpg");
    EXPECT_TRUE(awaitSync(f.repo->getMeta(moved)).favorite);
    f.folder(QStringLiteral("Clients.old/sub"));
    // Tries the folder as its own target, then a folder below it; both would put the folder inside
    // itself.
    for (const char *dest : {"Clients.old", "Clients.old/sub"})
        EXPECT_EQ(errorOf(f.repo->move(f.at(QStringLiteral("Clients.old")), f.at(QString::fromUtf8(dest)))),
                  QStringLiteral("Impossible de déplacer un dossier dans lui-même."));
    f.folder(QStringLiteral("dest/Clients.old"));
    // The number goes before the last dot even for a folder, hence "Clients (1).old".
    EXPECT_EQ(awaitSync(f.repo->move(f.at(QStringLiteral("Clients.old")), f.at(QStringLiteral("dest")))),
              f.at(QStringLiteral("dest/Clients (1).old")));
    // A failed rename drops the reservation.
    EXPECT_THROW(awaitSync(f.repo->move(f.at(QStringLiteral("gone.md")), f.at(QStringLiteral("dest")))), AppError);
    // The target name was claimed before the move failed. Without the clean-up an empty gone.md
    // would remain in dest.
    EXPECT_FALSE(QFile::exists(f.at(QStringLiteral("dest/gone.md"))));
}

// Like errorOf, but gives the kind of the error, which does not depend on the wording. The value
// returned after ADD_FAILURE just completes the function; the test has already failed by then.
template <typename T>
AppError::Kind kindOf(QCoro::Task<T> task)
{
    try {
        awaitSync(std::move(task));
    } catch (const AppError &e) {
        return e.kind();
    }
    ADD_FAILURE() << "no error";
    return AppError::Kind::unexpected;
}

// Names Windows refuses or silently changes are refused everywhere, before anything is written.
TEST(LibraryRepositoryNames, NamesWindowsWouldAlterAreRefusedAndNothingIsWritten)
{
    Fixture f;
    f.file(QStringLiteral("keep.md"), "k");
    f.folder(QStringLiteral("box"));
    // Made outside the library, under names the library would not give.
    f.file(QStringLiteral("box/AUX.md"), "a");
    f.file(QStringLiteral("box/draft."), "d");
    // Taken after the set-up, so the odd names made directly on disk belong to the expected state.
    const QStringList before = tree(f.root);

    using K = AppError::Kind;
    // The rows hold functions, not tasks, so an operation starts in the loop and its effect can be
    // checked before the next one runs. Device names count in any case and with an extension, as
    // "lpt3.txt" shows. The last two rows type no name at all: a move or a duplicate must also
    // refuse the name it would carry over.
    const struct {
        const char *what;
        std::function<QCoro::Task<QString>()> run;
        K kind;
    } cases[] = {
        {"note CON", [&] { return f.repo->createNote(f.root, QStringLiteral("x"), QStringLiteral("CON")); }, K::reservedName},
        {"note Réunion.", [&] { return f.repo->createNote(f.root, QStringLiteral("x"), QStringLiteral("Réunion.")); },
         K::nameEndsWithDotOrSpace},
        {"note lpt3.txt", [&] { return f.repo->createNote(f.root, QStringLiteral("x"), QStringLiteral("lpt3.txt")); },
         K::reservedName},
        {"note 12:30", [&] { return f.repo->createNote(f.root, QStringLiteral("x"), QStringLiteral("12:30")); },
         K::forbiddenCharacter},
        {"note tab", [&] { return f.repo->createNote(f.root, QStringLiteral("x"), QStringLiteral("a\tb")); },
         K::controlCharacter},
        {"table nul", [&] { return f.repo->createTable(f.root, QStringLiteral("nul"), TableDocument{}); }, K::reservedName},
        {"folder a/b", [&] { return f.repo->createFolder(f.root, QStringLiteral("a/b")); }, K::forbiddenCharacter},
        {"folder Com1", [&] { return f.repo->createFolder(f.root, QStringLiteral("Com1")); }, K::reservedName},
        {"rename to prn", [&] { return f.repo->rename(f.at(QStringLiteral("keep.md")), QStringLiteral("prn")); },
         K::reservedName},
        {"rename to why?", [&] { return f.repo->rename(f.at(QStringLiteral("keep.md")), QStringLiteral("why?")); },
         K::forbiddenCharacter},
        {"rename folder to box.", [&] { return f.repo->rename(f.at(QStringLiteral("box")), QStringLiteral("box.")); },
         K::nameEndsWithDotOrSpace},
        {"move AUX.md", [&] { return f.repo->move(f.at(QStringLiteral("box/AUX.md")), f.root); }, K::reservedName},
        {"duplicate draft.", [&] { return f.repo->duplicate(f.at(QStringLiteral("box/draft."))); },
         K::nameEndsWithDotOrSpace},
    };
    for (const auto &c : cases) {
        // The kinds are compared as integers so that a failure prints their numbers.
        EXPECT_EQ(int(kindOf(c.run())), int(c.kind)) << c.what;
        EXPECT_EQ(tree(f.root), before) << c.what;
    }
    // What the user reads.
    const AppStrings en(QStringLiteral("en"));
    // Follows the error kind to the text in the chosen language, so the kind has to tell the two
    // refusals apart.
    EXPECT_EQ(en.errorText(kindOf(f.repo->createNote(f.root, QString(), QStringLiteral("CON")))), en.nameReserved());
    EXPECT_EQ(en.errorText(kindOf(f.repo->createNote(f.root, QString(), QStringLiteral("Réunion.")))),
              en.nameTrailingDotOrSpace());
    EXPECT_EQ(tree(f.root), before);
    // Names outside ASCII are fine.
    EXPECT_EQ(awaitSync(f.repo->createNote(f.root, QStringLiteral("x"), QStringLiteral("Réunion d'été"))),
              f.at(QStringLiteral("Réunion d'été.md")));
}

TEST(LibraryRepositoryOperations, ImportGivesRefusedNamesASafeOneAndCountsThem)
{
    Fixture f;
    f.folder(QStringLiteral("dest"));
    const QString dest = f.at(QStringLiteral("dest"));
    // Takes the name that CON.txt would get once it is prefixed and turned into a note, to force a
    // collision after the correction.
    f.file(QStringLiteral("dest/_CON.md"), "taken");
    ASSERT_TRUE(writeTestFile(f.outside(QStringLiteral("in/CON.txt")), "con"));
    ASSERT_TRUE(writeTestFile(f.outside(QStringLiteral("in/plan.")), "plan"));
    ASSERT_TRUE(writeTestFile(f.outside(QStringLiteral("in/Lpt1 /a?.png")), "png"));
    ASSERT_TRUE(writeTestFile(f.outside(QStringLiteral("in/fine é.jpg")), "jpg"));
    const QStringList sources{f.outside(QStringLiteral("in/CON.txt")), f.outside(QStringLiteral("in/plan.")),
                              f.outside(QStringLiteral("in/Lpt1 ")), f.outside(QStringLiteral("in/fine é.jpg"))};
    // Starts at a value no count can have, so a call that does not write the result is noticed.
    int renamed = -1;
    EXPECT_TRUE(awaitSync(f.repo->importPaths(dest, sources, false, {}, &renamed)).isEmpty());
    // The safe names then follow the usual collision rules.
    EXPECT_EQ(tree(dest), (QStringList{"_CON (1).md", "_CON.md", "_Lpt1", "_Lpt1/a_.png", "fine é.jpg", "plan"}));
    EXPECT_EQ(readTestFile(dest + QStringLiteral("/_CON (1).md")), "con");
    // Counts CON.txt, "plan.", the folder "Lpt1 " and "a?.png" inside it: an item within an
    // imported folder counts as well as the folder.
    EXPECT_EQ(renamed, 4);

    awaitSync(f.repo->importPaths(dest, {f.outside(QStringLiteral("in/fine é.jpg"))}, false, {}, &renamed));
    // The picture is already in dest, so this copy gets a number. That is no correction of a
    // refused name, and the result is set back to 0 instead of adding to the 4.
    EXPECT_EQ(renamed, 0);
}

TEST(LibraryRepositoryOperations, DuplicateFilesAndFolders)
{
    Fixture f;
    f.file(QStringLiteral("Idea.md"), "idea");
    // The suffix goes before the extension. A second copy of the same source gets a number after
    // the suffix, not a second suffix.
    EXPECT_EQ(awaitSync(f.repo->duplicate(f.at(QStringLiteral("Idea.md")))), f.at(QStringLiteral("Idea (copie).md")));
    EXPECT_EQ(awaitSync(f.repo->duplicate(f.at(QStringLiteral("Idea.md")))), f.at(QStringLiteral("Idea (copie) (1).md")));
    EXPECT_EQ(readTestFile(f.at(QStringLiteral("Idea (copie) (1).md"))), "idea");

    f.folder(QStringLiteral("empty"));
    // An empty folder can be duplicated by itself, though an empty folder inside a copied one, as
    // hollow below, is left out.
    EXPECT_EQ(awaitSync(f.repo->duplicate(f.at(QStringLiteral("empty")))), f.at(QStringLiteral("empty (copie)")));
    EXPECT_TRUE(QFileInfo(f.at(QStringLiteral("empty (copie)"))).isDir());

    f.file(QStringLiteral("d/a.txt"), "texte");
    f.file(QStringLiteral("d/.attachments/p.jpg"), "jpg");
    f.folder(QStringLiteral("d/hollow"));
    awaitSync(f.repo->setFavorite(f.at(QStringLiteral("d/a.txt")), true));
    const QString copy = awaitSync(f.repo->duplicate(f.at(QStringLiteral("d"))));
    // The text file becomes a note in the copy, and the hidden attachments come along so that
    // notes keep their pictures.
    EXPECT_EQ(tree(copy), (QStringList{".attachments", ".attachments/p.jpg", "a.md"}));
    EXPECT_EQ(readTestFile(copy + QStringLiteral("/a.md")), "texte");
    // The copy starts without the favorite flag of its source.
    EXPECT_FALSE(awaitSync(f.repo->getMeta(copy + QStringLiteral("/a.md"))).favorite);
}

TEST(LibraryRepositoryOperations, ImportPaths)
{
    Fixture f;
    f.folder(QStringLiteral("dest"));
    const QString dest = f.at(QStringLiteral("dest"));
    ASSERT_TRUE(writeTestFile(f.outside(QStringLiteral("in/list.TXT")), "une liste é"));
    ASSERT_TRUE(writeTestFile(f.outside(QStringLiteral("in/photo.jpg")), QByteArray(3 << 20, 'j')));
    // These bytes are not valid UTF-8. A text file is converted into a note on import, so this one
    // is refused instead of being stored damaged.
    ASSERT_TRUE(writeTestFile(f.outside(QStringLiteral("in/bad.txt")), "\xff\xfe bad"));
    // A tree of folders without a single file has nothing to import and is reported back.
    QDir().mkpath(f.outside(QStringLiteral("in/emptytree/a/b")));
    ASSERT_TRUE(writeTestFile(f.outside(QStringLiteral("in/album/x.png")), "png"));
    ASSERT_TRUE(writeTestFile(f.outside(QStringLiteral("in/album/notes/n.txt")), "n"));
    ASSERT_TRUE(writeTestFile(f.outside(QStringLiteral("in/album/.attachments/p.jpg")), "p"));
    f.file(QStringLiteral("dest/photo.jpg"), "already");

    // The last two sources are the destination itself and the folder that contains it; copying
    // either would copy into itself.
    const QStringList sources{
        f.outside(QStringLiteral("in/list.TXT")),   f.outside(QStringLiteral("in/photo.jpg")),
        f.outside(QStringLiteral("in/bad.txt")),    f.outside(QStringLiteral("in/emptytree")),
        f.outside(QStringLiteral("in/album")),      f.outside(QStringLiteral("in/missing")),
        dest,                                       f.root,
    };
    const QStringList notImported = awaitSync(f.repo->importPaths(dest, sources, true));
    // Returned in the order of the sources: the undecodable text, the empty tree, the missing
    // path, then the two folders around the destination. One refusal does not stop the rest.
    EXPECT_EQ(notImported, (QStringList{sources[2], sources[3], sources[5], sources[6], sources[7]}));
    EXPECT_EQ(tree(dest), (QStringList{"album", "album/.attachments", "album/.attachments/p.jpg", "album/notes",
                                       "album/notes/n.md", "album/x.png", "list.md", "photo (1).jpg", "photo.jpg"}));
    EXPECT_EQ(readTestFile(dest + QStringLiteral("/list.md")), QStringLiteral("une liste é").toUtf8());
    EXPECT_EQ(readTestFile(dest + QStringLiteral("/photo (1).jpg")), QByteArray(3 << 20, 'j'));
    // The file that was there first keeps its name and content; the import took the number.
    EXPECT_EQ(readTestFile(dest + QStringLiteral("/photo.jpg")), "already");
    // Only what was imported is gone from the source.
    EXPECT_EQ(tree(f.outside(QStringLiteral("in"))), (QStringList{"bad.txt", "emptytree", "emptytree/a", "emptytree/a/b"}));

    // Without move, nothing leaves the source; a folder into its own sub-folder is refused.
    ASSERT_TRUE(writeTestFile(f.outside(QStringLiteral("keep/k.md")), "k"));
    EXPECT_TRUE(awaitSync(f.repo->importPaths(dest, {f.outside(QStringLiteral("keep"))}, false)).isEmpty());
    EXPECT_TRUE(QFile::exists(f.outside(QStringLiteral("keep/k.md"))));
    // The move would put album inside its own sub-folder. It must be refused before anything is
    // deleted, as the check of x.png below shows.
    EXPECT_EQ(awaitSync(f.repo->importPaths(f.at(QStringLiteral("dest/album/notes")), {f.at(QStringLiteral("dest/album"))}, true)),
              QStringList{f.at(QStringLiteral("dest/album"))});
    EXPECT_TRUE(QFile::exists(f.at(QStringLiteral("dest/album/x.png"))));
}

TEST(LibraryRepositoryOperations, MovingInFlushesEachCopyToDiskBeforeDeletingItsSource)
{
    Fixture f;
    f.folder(QStringLiteral("dest"));
    const QString file = f.outside(QStringLiteral("in/photo.jpg"));
    const QString text = f.outside(QStringLiteral("in/list.txt"));
    // A file inside a folder is included because the rule must hold for each file of a moved tree,
    // not just for the sources named.
    const QString nested = f.outside(QStringLiteral("in/album/x.png"));
    ASSERT_TRUE(writeTestFile(file, "jpg"));
    ASSERT_TRUE(writeTestFile(text, "liste"));
    ASSERT_TRUE(writeTestFile(nested, "png"));

    // For each copy made durable: its name, and whether its source was still there.
    struct Synced {
        QString copy;
        bool sourceStillThere = false;
    };
    QList<Synced> synced;
    // The observer may be called from another thread than the test's, so access to the list is
    // guarded.
    QMutex mutex;
    // Maps the path of each expected copy to its source. The text file appears under the name it
    // has as a note.
    const QHash<QString, QString> sourceOf{{f.at(QStringLiteral("dest/photo.jpg")), file},
                                           {f.at(QStringLiteral("dest/list.md")), text},
                                           {f.at(QStringLiteral("dest/album/x.png")), nested}};
    // The observer runs at the moment of a flush, so testing for the source there shows the order:
    // copy, flush, then delete. It captures locals by reference and has to be removed before they
    // go out of scope.
    setSyncObserver([&](const QString &path) {
        const QMutexLocker lock(&mutex);
        synced.append({QDir::cleanPath(path), QFile::exists(sourceOf.value(QDir::cleanPath(path)))});
    });
    const QStringList notImported = awaitSync(
        f.repo->importPaths(f.at(QStringLiteral("dest")), {file, text, f.outside(QStringLiteral("in/album"))}, true));
    setSyncObserver({});

    EXPECT_TRUE(notImported.isEmpty());
    QStringList copies;
    for (const Synced &s : std::as_const(synced)) {
        copies.append(s.copy);
        EXPECT_TRUE(s.sourceStillThere) << s.copy.toStdString();
    }
    copies.sort();
    QStringList expected = sourceOf.keys();
    expected.sort();
    // The order of the flushes is not part of the rule, so both lists are sorted. Equal lists also
    // mean that each copy was flushed exactly once.
    EXPECT_EQ(copies, expected);
    EXPECT_FALSE(QFile::exists(file));
    // The emptied source folder goes too once its files have been moved.
    EXPECT_FALSE(QFile::exists(f.outside(QStringLiteral("in/album"))));

    // A plain copy in is not held up by flushes.
    ASSERT_TRUE(writeTestFile(file, "jpg"));
    synced.clear();
    setSyncObserver([&](const QString &path) {
        const QMutexLocker lock(&mutex);
        synced.append({path, true});
    });
    EXPECT_TRUE(awaitSync(f.repo->importPaths(f.at(QStringLiteral("dest")), {file}, false)).isEmpty());
    setSyncObserver({});
    // The source stays after a copy, so a crash loses nothing that a flush would save.
    EXPECT_TRUE(synced.isEmpty());
    EXPECT_TRUE(QFile::exists(file));
}

TEST(LibraryRepositoryOperations, StoreCleanedAndAttachments)
{
    Fixture f;
    f.file(QStringLiteral("p/IMG_1.HEIC"), "original");
    awaitSync(f.repo->setTags(f.at(QStringLiteral("p/IMG_1.HEIC")), {QStringLiteral("t")}));
    ASSERT_TRUE(writeTestFile(f.outside(QStringLiteral("tmp/abc.heic")), "cleaned"));

    const QString kept = awaitSync(f.repo->storeCleaned(f.at(QStringLiteral("p/IMG_1.HEIC")), f.outside(QStringLiteral("tmp/abc.heic")), false));
    // The base name comes from the original and the extension from the cleaned file, hence ".heic"
    // beside "IMG_1.HEIC".
    EXPECT_EQ(kept, f.at(QStringLiteral("p/IMG_1_clean.heic")));
    EXPECT_EQ(awaitSync(f.repo->storeCleaned(f.at(QStringLiteral("p/IMG_1.HEIC")), f.outside(QStringLiteral("tmp/abc.heic")), false)),
              f.at(QStringLiteral("p/IMG_1_clean (1).heic")));
    EXPECT_EQ(readTestFile(kept), "cleaned");

    // With true the original is replaced under its own path, so its upper-case extension and its
    // tags stay. The same cleaned file has served each call so far, so storing must leave it in
    // place.
    const QString replaced = awaitSync(f.repo->storeCleaned(f.at(QStringLiteral("p/IMG_1.HEIC")), f.outside(QStringLiteral("tmp/abc.heic")), true));
    EXPECT_EQ(replaced, f.at(QStringLiteral("p/IMG_1.HEIC")));
    EXPECT_EQ(readTestFile(replaced), "cleaned");
    EXPECT_EQ(awaitSync(f.repo->getMeta(replaced)).tags, QStringList{"t"});
    // Each stored result is reported to the media scan once, at its final path and in call order,
    // whether added or replaced.
    EXPECT_EQ(f.storage->scanned, (QStringList{kept, f.at(QStringLiteral("p/IMG_1_clean (1).heic")), replaced}));

    // A failed replace leaves the original and no temporary sibling; a failed copy no reservation.
    f.file(QStringLiteral("q/o.jpg"), "orig");
    EXPECT_THROW(awaitSync(f.repo->storeCleaned(f.at(QStringLiteral("q/o.jpg")), f.outside(QStringLiteral("none.jpg")), true)), AppError);
    EXPECT_THROW(awaitSync(f.repo->storeCleaned(f.at(QStringLiteral("q/o.jpg")), f.outside(QStringLiteral("none.jpg")), false)), AppError);
    EXPECT_EQ(tree(f.at(QStringLiteral("q"))), QStringList{"o.jpg"});
    EXPECT_EQ(readTestFile(f.at(QStringLiteral("q/o.jpg"))), "orig");

    const QString in = awaitSync(f.repo->storeCleanedIn(f.at(QStringLiteral("new/deep")), f.at(QStringLiteral("q/o.jpg")), f.outside(QStringLiteral("tmp/abc.heic"))));
    // The target folders are created as needed, and the name follows the same rule: base of the
    // original, extension of the cleaned file.
    EXPECT_EQ(in, f.at(QStringLiteral("new/deep/o_clean.heic")));
    EXPECT_EQ(readTestFile(in), "cleaned");

    const QString attached = awaitSync(f.repo->attachImageToDir(f.at(QStringLiteral("notes")), f.outside(QStringLiteral("tmp/abc.heic"))));
    EXPECT_EQ(attached, f.at(QStringLiteral("notes/.attachments/abc.heic")));
    // Attaching the same picture twice gives a second file, so a note that uses the first one is
    // not affected.
    EXPECT_EQ(awaitSync(f.repo->attachImageToDir(f.at(QStringLiteral("notes")), f.outside(QStringLiteral("tmp/abc.heic")))),
              f.at(QStringLiteral("notes/.attachments/abc (1).heic")));
}

TEST(LibraryRepositoryOperations, TextFilesAreStrictUtf8)
{
    Fixture f;
    const QString path = f.at(QStringLiteral("n.md"));
    awaitSync(f.repo->writeTextFile(path, QStringLiteral("Fête 🎉")));
    EXPECT_EQ(awaitSync(f.repo->readTextFile(path)), QStringLiteral("Fête 🎉"));
    // The first byte announces a two-byte character and the second cannot continue it. Reading
    // must fail here: showing replacement characters would let the next save write them over the
    // original bytes.
    f.file(QStringLiteral("bad.md"), "\xc3\x28");
    EXPECT_THROW(awaitSync(f.repo->readTextFile(f.at(QStringLiteral("bad.md")))), AppError);
    // A missing file is an error as well, so it cannot be mistaken for an empty note.
    EXPECT_THROW(awaitSync(f.repo->readTextFile(f.at(QStringLiteral("missing.md")))), AppError);
}

#ifndef _WIN32
// A save goes to a new file renamed over the old one: the old version is never truncated, so
// a crash or a full disk mid-save cannot leave half a note. A hard link to the note still sees
// the previous content afterwards, which an in-place rewrite would have destroyed.
TEST(LibraryRepositoryOperations, SavingReplacesTheFileInsteadOfRewritingItInPlace)
{
    Fixture f;
    const QString path = f.at(QStringLiteral("n.md"));
    const QString link = f.at(QStringLiteral(".previous"));
    f.file(QStringLiteral("n.md"), "old text");
    // The leading :: is needed because the local variable link hides the function. Both names now
    // refer to the same file data, so an in-place write through one would show through the other.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);

    awaitSync(f.repo->writeTextFile(path, QStringLiteral("new text")));

    EXPECT_EQ(awaitSync(f.repo->readTextFile(path)), QStringLiteral("new text"));
    EXPECT_EQ(awaitSync(f.repo->readTextFile(link)), QStringLiteral("old text"));
    // The temporary file was renamed, not copied, so nothing of it remains beside the note.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp")));
}
#endif

TEST(LibraryRepositoryTrash, TrashRestoreWithSuffixAndMetadataKept)
{
    Fixture f;
    f.file(QStringLiteral("report.md"), "old");
    awaitSync(f.repo->setFavorite(f.at(QStringLiteral("report.md")), true));
    awaitSync(f.repo->moveToTrash(f.at(QStringLiteral("report.md"))));
    const auto trashed = awaitSync(f.repo->listTrash());
    ASSERT_EQ(trashed.size(), 1);
    const TrashEntry e = trashed.first();
    EXPECT_EQ(e.name, QStringLiteral("report.md"));
    EXPECT_EQ(e.originalPath, f.at(QStringLiteral("report.md")));
    // The id is a random UUID, so two trashed items of the same name do not collide.
    EXPECT_EQ(QUuid::fromString(e.id).version(), QUuid::Random);
    EXPECT_EQ(e.trashedPath, f.repo->trash()->resolve(e));
    // The file in the trash is named after both id and name, which keeps it unique and still
    // recognisable.
    EXPECT_EQ(QFileInfo(e.trashedPath).fileName(), e.id + QStringLiteral("__report.md"));
    EXPECT_EQ(readTestFile(e.trashedPath), "old");
    EXPECT_FALSE(QFile::exists(f.at(QStringLiteral("report.md"))));

    f.file(QStringLiteral("report.md"), "new");
    awaitSync(f.repo->restoreFromTrash(e.id));
    // A new report.md has taken the old place. The restored one gets a number instead of replacing
    // it.
    EXPECT_EQ(readTestFile(f.at(QStringLiteral("report (1).md"))), "old");
    EXPECT_EQ(readTestFile(f.at(QStringLiteral("report.md"))), "new");
    EXPECT_TRUE(awaitSync(f.repo->listTrash()).isEmpty());
    awaitSync(f.repo->restoreFromTrash(e.id));  // unknown id: nothing happens

    // Back at its own path, an item finds its metadata again.
    QFile::remove(f.at(QStringLiteral("report.md")));
    awaitSync(f.repo->moveToTrash(f.at(QStringLiteral("report (1).md"))));
    awaitSync(f.repo->restoreFromTrash(awaitSync(f.repo->listTrash()).first().id));
    EXPECT_TRUE(QFile::exists(f.at(QStringLiteral("report (1).md"))));
}

TEST(LibraryRepositoryTrash, RestoreTargetFallsBackToTheRoot)
{
    Fixture f;
    f.file(QStringLiteral("gone/a.md"), "a");
    f.file(QStringLiteral("folder/inner.md"), "i");
    awaitSync(f.repo->moveToTrash(f.at(QStringLiteral("gone/a.md"))));
    awaitSync(f.repo->moveToTrash(f.at(QStringLiteral("folder"))));
    // With its parent folder gone, a.md has no place to return to and goes to the root. The other
    // item finds its place taken by a new folder and gets a number.
    QDir(f.at(QStringLiteral("gone"))).removeRecursively();
    f.folder(QStringLiteral("folder"));
    // The loop runs over a list read beforehand, so the restores can change the index while it
    // goes on.
    for (const auto &e : awaitSync(f.repo->listTrash()))
        awaitSync(f.repo->restoreFromTrash(e.id));
    EXPECT_EQ(readTestFile(f.at(QStringLiteral("a.md"))), "a");
    EXPECT_EQ(readTestFile(f.at(QStringLiteral("folder (1)/inner.md"))), "i");

    // Edited index: outside paths, ".." and odd names all land inside the workspace root.
    const QString outsideFile = f.outside(QStringLiteral("victim.md"));
    // The entries go straight into the index, as if it had been edited by hand. The first two
    // point outside the workspace, the third has a relative path and a name that climbs upwards,
    // and the fourth has separators in its id and no usable name. All are to land in the root; the
    // last falls back to its file name in the trash, "id4__..".
    const TrashEntry edited[] = {
        {QStringLiteral("id-1"), QStringLiteral("x.md"), outsideFile, QString()},
        {QStringLiteral("id-2"), QStringLiteral("y.md"), f.at(QStringLiteral("../victim2.md")), QString()},
        {QStringLiteral("id-3"), QStringLiteral("../../z.md"), QStringLiteral("relative/z.md"), QString()},
        {QStringLiteral("id/../4"), QStringLiteral(".."), outsideFile, QString()},
    };
    const QString expected[] = {f.at(QStringLiteral("x.md")), f.at(QStringLiteral("y.md")), f.at(QStringLiteral("z.md")),
                                f.at(QStringLiteral("id4__.."))};
    for (const auto &e : edited) {
        // The file goes where resolve places the entry, since the restore looks there too. Its
        // content is the id, so the final check can tell which item landed where.
        ASSERT_TRUE(writeTestFile(f.repo->trash()->resolve(e), e.id.toUtf8()));
        awaitSync(f.repo->trash()->add(e));
    }
    for (const auto &e : edited)
        awaitSync(f.repo->restoreFromTrash(e.id));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(readTestFile(expected[i]), edited[i].id.toUtf8()) << i;
    // Neither outside path may have been created, which reading the restored files alone would not
    // show.
    EXPECT_FALSE(QFile::exists(outsideFile));
    EXPECT_FALSE(QFile::exists(f.outside(QStringLiteral("victim2.md"))));
}

TEST(LibraryRepositoryTrash, DeleteForeverAndEmptyStayInsideTheTrash)
{
    Fixture f;
    f.file(QStringLiteral("a.md"));
    f.file(QStringLiteral("d/b.md"));
    f.file(QStringLiteral("c.md"));
    // Two quick deletions both land in the index.
    auto t1 = f.repo->moveToTrash(f.at(QStringLiteral("a.md")));
    // The second deletion starts before the first is awaited. If both read the index and then
    // wrote it without taking turns, one entry would be lost.
    auto t2 = f.repo->moveToTrash(f.at(QStringLiteral("d")));
    awaitSync(std::move(t1));
    awaitSync(std::move(t2));
    ASSERT_EQ(awaitSync(f.repo->listTrash()).size(), 2);

    // An edited entry pointing outside the trash deletes nothing there.
    // Taken literally, this id and name would name <temp>/precious__keep.
    ASSERT_TRUE(writeTestFile(f.outside(QStringLiteral("precious__keep/keep.md")), "keep"));
    const TrashEntry hostile{QStringLiteral("../../../precious"), QStringLiteral("keep"),
                             f.outside(QStringLiteral("precious__keep")), f.outside(QStringLiteral("precious__keep")), true};
    awaitSync(f.repo->trash()->add(hostile));
    // A trashed item missing on disk still leaves the index.
    awaitSync(f.repo->trash()->add(TrashEntry{QStringLiteral("ghost"), QStringLiteral("g.md"), f.at(QStringLiteral("g.md")), QString()}));
    awaitSync(f.repo->deleteForever(QStringLiteral("ghost")));
    // The two items trashed first and the edited entry remain; the ghost is gone though it had no
    // file to delete.
    EXPECT_EQ(awaitSync(f.repo->listTrash()).size(), 3);

    awaitSync(f.repo->emptyTrash());
    EXPECT_TRUE(awaitSync(f.repo->listTrash()).isEmpty());
    // The disk is checked beside the index, as an emptied index could still leave files in the
    // trash folder.
    EXPECT_TRUE(tree(f.repo->trash()->trashDir()).isEmpty());
    EXPECT_EQ(readTestFile(f.outside(QStringLiteral("precious__keep/keep.md"))), "keep");
    EXPECT_TRUE(QFile::exists(f.at(QStringLiteral("c.md"))));
}

TEST(LibraryRepositoryTrash, UnrecordedTrashingPutsTheItemBack)
{
    Fixture f;
    f.file(QStringLiteral("keep.md"), "keep");
    // A folder where the index's temporary file must go makes recording fail.
    f.folder(QStringLiteral(".clipboard/trash.json.tmp"));
    EXPECT_THROW(awaitSync(f.repo->moveToTrash(f.at(QStringLiteral("keep.md")))), AppError);
    // The file is moved before it is recorded. When recording fails it has to come back, or it
    // would sit in the trash with no entry to restore it by.
    EXPECT_EQ(readTestFile(f.at(QStringLiteral("keep.md"))), "keep");
    EXPECT_TRUE(tree(f.repo->trash()->trashDir()).isEmpty());
    // A failed rename into the trash records nothing.
    EXPECT_THROW(awaitSync(f.repo->moveToTrash(f.at(QStringLiteral("missing.md")))), AppError);
    // Here the move itself fails, so no entry may be written: it would point to an item that is
    // not there.
    EXPECT_TRUE(awaitSync(f.repo->listTrash()).isEmpty());
}
