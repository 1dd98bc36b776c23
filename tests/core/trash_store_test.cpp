/*
 * Runs a store that keeps a JSON index of deleted items against real temporary folders. Entries
 * enter through add and come back through list, find or readIndex, so the tests compare both the
 * raw file and the parsed result. An unreadable index is copied aside and then counts as empty.
 * resolve is checked apart from the index, with ids and names that carry path parts.
 */
#include "features/library/data/trash_store.h"

#include "support/await.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {


// Neither path is created, since the tests that use this helper look only at the index.
TrashEntry entry(const QString &id, const QString &name, const QDateTime &at)
{
    return TrashEntry{id, name, QStringLiteral("/w/") + name, QStringLiteral("/w/.clipboard/trash/x"), false, at};
}

} // namespace

TEST(TrashStore, ResolveStaysInsideTheTrashFolderWhateverTheIndexSays)
{
    QTemporaryDir dir;
    TrashStore store(dir.path());
    const QString trash = QDir::cleanPath(store.trashDir());
    // The expected name is the filtered id, two underscores and the last segment of the name.
    // Slashes, dots and accented letters drop out of the id, so "a\..\b" gives "ab"; a backslash
    // also ends a name segment, so only "notes.md" is left of the Windows path.
    const struct {
        const char *id;
        const char *name;
        const char *fileName;
    } cases[] = {
        {"0f8fad5b-d9cb-469f-a165-70867728950e", "report.md", "0f8fad5b-d9cb-469f-a165-70867728950e__report.md"},
        {"../../etc", "passwd", "etc__passwd"},
        {"/abs/olute", "x", "absolute__x"},
        {"..", "..", "__.."},
        {"a\\..\\b", "../../../x.md", "ab__x.md"},
        {"", "", "__"},
        {"é/ü", "C:\\Users\\x\\notes.md", "__notes.md"},
    };
    for (const auto &c : cases) {
        const TrashEntry e{QString::fromUtf8(c.id), QString::fromUtf8(c.name)};
        const QString resolved = store.resolve(e);
        EXPECT_EQ(QFileInfo(resolved).fileName(), QString::fromUtf8(c.fileName)) << c.id << " " << c.name;
        EXPECT_EQ(QDir::cleanPath(QFileInfo(resolved).absolutePath()), trash) << c.id << " " << c.name;
        EXPECT_EQ(QDir::cleanPath(resolved), QDir::cleanPath(trash + QStringLiteral("/") + QString::fromUtf8(c.fileName)));
    }
}

TEST(TrashStore, IndexIsCompactInMemberOrderAndListsNewestFirst)
{
    QTemporaryDir dir;
    auto store = std::make_shared<TrashStore>(dir.path());
    const QDateTime t0 = QDateTime::fromString(QStringLiteral("2024-05-01T10:00:00.250"), Qt::ISODateWithMs);
    awaitSync(store->add(entry(QStringLiteral("old"), QStringLiteral("a.md"), t0)));
    awaitSync(store->add(entry(QStringLiteral("new"), QStringLiteral("b.md"), t0.addSecs(60))));
    awaitSync(store->add(entry(QStringLiteral("mid"), QStringLiteral("c.md"), t0.addSecs(1))));
    // The file keeps the order of the add calls, with old first, while list sorts by deletedAt: 60
    // s, 1 s and 0 s after t0 give new, mid, old.
    EXPECT_TRUE(readTestFile(store->indexPath()).startsWith(
        R"([{"id":"old","name":"a.md","originalPath":"/w/a.md","trashedPath":"/w/.clipboard/trash/x","isDir":false,"deletedAt":"2024-05-01T10:00:00.250"},)"));
    QStringList ids;
    for (const auto &e : awaitSync(store->list()))
        ids << e.id;
    EXPECT_EQ(ids, (QStringList{"new", "mid", "old"}));

    awaitSync(store->remove(QStringLiteral("mid")));
    EXPECT_FALSE(awaitSync(store->find(QStringLiteral("mid"))));
    EXPECT_EQ(awaitSync(store->find(QStringLiteral("old")))->deletedAt, t0);
}

TEST(TrashStore, ReadingIsLenientButMissingStringsMakeTheIndexCorrupt)
{
    QTemporaryDir dir;
    TrashStore store(dir.path());
    // The number and string are skipped, isDir counts only as a JSON boolean so 1 reads as false,
    // and .123456 is cut to 123 ms. The second entry lacks deletedAt and gets the current time,
    // hence the five-second tolerance below.
    ASSERT_TRUE(writeTestFile(store.indexPath(), R"([1,"x",{"id":"a","name":"n","originalPath":"/o","trashedPath":"/t","isDir":1,"deletedAt":"2024-01-02T03:04:05.123456"},
        {"id":"b","name":"n","originalPath":"/o","trashedPath":"/t","isDir":true}])"));
    const QList<TrashEntry> entries = store.readIndex();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_FALSE(entries[0].isDir);
    EXPECT_EQ(entries[0].deletedAt, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 123)));
    EXPECT_TRUE(entries[1].isDir);
    EXPECT_LE(qAbs(entries[1].deletedAt.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_FALSE(QFile::exists(store.corruptCopyPath()));

    const QByteArray corrupt[] = {
        "not json",
        R"({"id":"a"})",
        R"([{"id":"a","name":"n","originalPath":"/o"}])",
        R"([{"id":1,"name":"n","originalPath":"/o","trashedPath":"/t"}])",
    };
    for (const QByteArray &bytes : corrupt) {
        QTemporaryDir d;
        auto s = std::make_shared<TrashStore>(d.path());
        ASSERT_TRUE(writeTestFile(s->indexPath(), bytes));
        EXPECT_TRUE(awaitSync(s->list()).isEmpty()) << bytes.toStdString();
        EXPECT_EQ(readTestFile(s->corruptCopyPath()), bytes);
        // The next add keeps only the new entry; the first copy is never overwritten.
        awaitSync(s->add(entry(QStringLiteral("n"), QStringLiteral("n.md"), QDateTime::currentDateTime())));
        EXPECT_EQ(awaitSync(s->list()).size(), 1);
        // An object is corrupt too, so this read would make a second copy if the first one were
        // not kept.
        ASSERT_TRUE(writeTestFile(s->indexPath(), "{}"));
        awaitSync(s->list());
        EXPECT_EQ(readTestFile(s->corruptCopyPath()), bytes);
    }
}

TEST(TrashStore, DeletedAtAcceptsMillisecondsAndMicroseconds)
{
    const auto ms = parseDeletedAt(QStringLiteral("2024-01-02T03:04:05.120"));
    const auto us = parseDeletedAt(QStringLiteral("2024-01-02T03:04:05.120999"));
    const auto whole = parseDeletedAt(QStringLiteral("2024-01-02T03:04:05"));
    ASSERT_TRUE(ms && us && whole);
    // The extra digits are cut, not rounded: .120999 would otherwise become 121 ms.
    EXPECT_EQ(*ms, *us);
    EXPECT_EQ(whole->time(), QTime(3, 4, 5));
    EXPECT_FALSE(parseDeletedAt(QStringLiteral("yesterday")));
    EXPECT_EQ(formatDeletedAt(*ms), QStringLiteral("2024-01-02T03:04:05.120"));
}
