/*
 * Runs a task store against real temporary folders: each test builds a store on a fresh root,
 * waits for its asynchronous results with awaitSync, then compares what comes back with what
 * stands on disk. Some files are written by hand, around the store, so that reading also meets
 * content that saving would not produce. The last two tests start a second operation before
 * waiting for the first, so their results depend on the store carrying out operations on one task
 * in the order of the calls.
 */
#include "features/tasks/data/task_store.h"

#include "support/await.h"
#include "support/files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TaskDoc sampleTask()
{
    TaskDoc doc = TaskDoc::create();
    doc.title = u"Livraison"_s;
    doc.blocks.append(TaskBlock{u"b1"_s, TaskBlockKind::text, u"Appeler le client"_s, {}});
    // The other tests count on this shape: the checklist is at index 1 and holds two items, one of
    // them done.
    doc.blocks.append(TaskBlock{u"b2"_s, TaskBlockKind::checklist, u"Colis"_s,
                                {ChecklistItem{u"i1"_s, u"Savon"_s, true}, ChecklistItem{u"i2"_s, u"Riz"_s, false}}});
    return doc;
}

} // namespace

TEST(TaskStore, SavesInTheWorkspaceAndReadsBackWithKeysInOrder)
{
    QTemporaryDir root;
    TaskStore store(root.path());
    const TaskDoc saved = awaitSync(store.save(sampleTask()));
    EXPECT_EQ(saved.totalItems(), 2);
    EXPECT_EQ(saved.doneItems(), 1);

    const QString file = root.filePath(u".clipboard/tasks/"_s + saved.id + u".json"_s);
    const QString text = QString::fromUtf8(readTestFile(file));
    // Two-space indentation, keys in their fixed order, "items" only on checklists.
    EXPECT_TRUE(text.startsWith(u"{\n  \"id\": "_s)) << text.toStdString();
    const QStringList keys{u"\"id\""_s, u"\"title\""_s, u"\"createdAt\""_s, u"\"updatedAt\""_s, u"\"blocks\""_s};
    qsizetype at = 0;
    for (const auto &key : keys) {
        // Each search starts where the last key was found, so a key out of order gives -1 and
        // fails the check. Qt takes a start of -1 as the last character, so the keys after a
        // failed one fail as well.
        const qsizetype next = text.indexOf(key, at);
        EXPECT_GE(next, at) << key.toStdString();
        at = next;
    }
    EXPECT_EQ(text.count(u"\"items\""_s), 1);
    EXPECT_TRUE(text.contains(u"\"done\": true"_s));

    const auto loaded = awaitSync(store.load(saved.id));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->blocks, saved.blocks);
    EXPECT_EQ(loaded->title, saved.title);
    // Compared to the millisecond, so the file has to keep the fraction of the second.
    EXPECT_EQ(loaded->updatedAt.toMSecsSinceEpoch(), saved.updatedAt.toMSecsSinceEpoch());
}

TEST(TaskStore, IdsNeverLeaveTheTasksFolder)
{
    QTemporaryDir root;
    TaskStore store(root.path());
    TaskDoc doc = sampleTask();
    doc.id = u"../../evil/x y"_s;
    awaitSync(store.save(doc));
    // The six characters of "../../" become six underscores, and the later slash and the space one
    // each.
    EXPECT_EQ(store.fileFor(doc.id), store.folder() + u"/______evil_x_y.json"_s);
    EXPECT_TRUE(QFileInfo::exists(store.fileFor(doc.id)));
    // From .clipboard/tasks, "../../evil" would lead to this folder directly under the root.
    EXPECT_FALSE(QFileInfo::exists(root.filePath(u"evil"_s)));
    // Loading and removing take the raw id too, so they must map it to the same file name as
    // saving did.
    ASSERT_TRUE(awaitSync(store.load(doc.id)).has_value());
    awaitSync(store.remove(doc.id));
    EXPECT_FALSE(QFileInfo::exists(store.fileFor(doc.id)));
}

TEST(TaskStore, DamagedAndForeignFilesAreLeftOutAndUntouched)
{
    QTemporaryDir root;
    TaskStore store(root.path());
    const TaskDoc older = awaitSync(store.save(sampleTask()));
    // A second call rather than a copy of the first document, so that the two have different ids
    // and files.
    TaskDoc other = sampleTask();
    other.title = u"Newer"_s;
    const TaskDoc newer = awaitSync(store.save(other));

    const QByteArray damaged = "{\"id\": \"broken\", \"title\": ";
    writeTestFile(store.folder() + u"/broken.json"_s, damaged);
    // Valid JSON, but with a number as id: a wrong title is forgiven in the lenient file below, a
    // wrong id is not.
    writeTestFile(store.folder() + u"/foreign.json"_s, "{\"id\": 42}");
    writeTestFile(store.folder() + u"/notes.txt"_s, "not a task");
    // Lenient reading: a capital-C checklist is a text block, bad items and blocks are skipped,
    // "done" counts only as a JSON boolean, a bad date becomes now.
    writeTestFile(store.folder() + u"/lenient.json"_s,
                  R"({"id":"lenient","title":7,"createdAt":"yesterday","updatedAt":"2020-01-02T03:04:05.123456",
                      "blocks":[{"id":"a","type":"Checklist","text":"t","items":[{"id":"x","done":true}]},
                                {"type":"checklist"},
                                {"id":"c","type":"checklist","items":[{"id":"y","done":"true"},{"text":"no id"}]}]})");

    const QList<TaskDoc> all = awaitSync(store.loadAll());
    QStringList ids;
    for (const auto &task : all)
        ids.append(task.id);
    ASSERT_EQ(ids.size(), 3) << ids.join(u", "_s).toStdString();
    // Most recently updated first; the 2020 task last.
    EXPECT_EQ(ids.at(0), newer.id);
    EXPECT_EQ(ids.at(1), older.id);
    EXPECT_EQ(ids.at(2), u"lenient"_s);
    const TaskDoc &lenient = all.at(2);
    EXPECT_TRUE(lenient.title.isEmpty());
    EXPECT_EQ(lenient.updatedAt.date(), QDate(2020, 1, 2));
    EXPECT_EQ(lenient.updatedAt.time().msec(), 123);
    // The minute of tolerance leaves room for a slow run between the reading and this check.
    EXPECT_LE(qAbs(lenient.createdAt.secsTo(QDateTime::currentDateTime())), 60);
    // Of three blocks, the one without an id is dropped. The last keeps item "y" and loses the
    // item that has no id.
    ASSERT_EQ(lenient.blocks.size(), 2);
    EXPECT_EQ(lenient.blocks.at(0).kind, TaskBlockKind::text);
    EXPECT_EQ(lenient.blocks.at(1).kind, TaskBlockKind::checklist);
    ASSERT_EQ(lenient.blocks.at(1).items.size(), 1);
    EXPECT_FALSE(lenient.blocks.at(1).items.at(0).done);

    EXPECT_FALSE(awaitSync(store.load(u"broken"_s)).has_value());
    EXPECT_EQ(readTestFile(store.folder() + u"/broken.json"_s), damaged);
    // No folder at all: no tasks.
    QTemporaryDir empty;
    EXPECT_TRUE(awaitSync(TaskStore(empty.path()).loadAll()).isEmpty());
}

TEST(TaskStore, ConcurrentSavesOfOneTaskAreWrittenOneAfterTheOther)
{
    QTemporaryDir root;
    TaskStore store(root.path());
    TaskDoc first = sampleTask();
    TaskDoc second = first;
    second.title = u"From the assistant"_s;
    // Both saves carry the same id and are started before either is awaited, so the later call
    // must be the one that lasts.
    auto a = store.save(first);
    auto b = store.save(second);
    awaitSync(std::move(a));
    awaitSync(std::move(b));
    EXPECT_EQ(awaitSync(store.load(first.id))->title, u"From the assistant"_s);
}

// Two read-change-write steps started together: each sees the other's write, nothing is lost.
TEST(TaskStore, UpdatesStartedTogetherKeepEachOthersChanges)
{
    QTemporaryDir root;
    TaskStore store(root.path());
    const TaskDoc doc = awaitSync(store.save(sampleTask()));
    // The inner function holds its own copy of the text, since it may run after the call that made
    // it has ended.
    const auto adding = [](QString text) {
        return [text](TaskDoc task) {
            task.blocks[1].items.append(ChecklistItem{text, text, false});
            return task;
        };
    };
    auto a = store.update(doc.id, adding(u"Huile"_s));
    auto b = store.update(doc.id, adding(u"Sel"_s));
    const std::optional<TaskDoc> first = awaitSync(std::move(a));
    const std::optional<TaskDoc> second = awaitSync(std::move(b));
    ASSERT_TRUE(first && second);
    // The first result shows the task as its own step left it, 2 + 1 items; only the stored file
    // has all four.
    EXPECT_EQ(first->blocks[1].items.size(), 3);
    const TaskDoc stored = *awaitSync(store.load(doc.id));
    ASSERT_EQ(stored.blocks[1].items.size(), 4);
    EXPECT_EQ(stored.blocks[1].items[2].text, u"Huile"_s);
    EXPECT_EQ(stored.blocks[1].items[3].text, u"Sel"_s);
    EXPECT_GE(stored.updatedAt, doc.updatedAt);

    // An update of an unknown id gives nothing and must not create the file either.
    EXPECT_FALSE(awaitSync(store.update(u"missing"_s, adding(u"x"_s))).has_value());
    EXPECT_FALSE(QFileInfo::exists(store.fileFor(u"missing"_s)));
}
