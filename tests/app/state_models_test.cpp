/*
 * Follows the ledger and task objects behind the screens as the data beneath them changes. Each
 * test chooses a workspace folder, sends a change in through a model, an editor or the store, and
 * checks that it reaches the rows, the signals or the file. Reads and writes finish
 * asynchronously, so awaitSync is used where there is a task to await and eventually where only
 * the outcome can be seen. Two tests also keep a QAbstractItemModelTester attached, which aborts
 * on a signal or index that breaks the Qt model contract.
 */
#include "features/accounting/application/ledger_controller.h"
#include "features/accounting/presentation/ledger_model.h"
#include "features/tasks/application/tasks_state.h"
#include "features/tasks/presentation/task_editor.h"
#include "features/tasks/presentation/task_list_model.h"

#include "support/await.h"
#include "support/eventually.h"
#include "support/files.h"
#include "support/library_fixture.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The ledger and the tasks share one workspace controller, so choose() moves both at once. That
// controller lives in the base, which is built before these members and destroyed after them, so
// their pointers to it stay valid. Two folders let a test switch workspace and see that nothing
// crosses over.
struct Fixture : LibraryFixtureBase {
    QString first = QDir(dir.path()).filePath(QStringLiteral("first"));
    QString second = QDir(dir.path()).filePath(QStringLiteral("second"));
    LedgerController ledger{&workspaceController};
    TasksState tasks{&workspaceController};

    Fixture()
    {
        QDir().mkpath(first);
        QDir().mkpath(second);
    }
    // ASSERT_TRUE returns from the function it stands in, so a failure here ends choose() and not
    // the test that called it.
    void choose(const QString &root) { ASSERT_TRUE(awaitSync(workspaceController.setRoot(root))); }
};

LedgerEntry entry(const QString &id, qint64 amount, const QString &date)
{
    LedgerEntry e;
    e.id = id;
    e.amount = amount;
    e.date = QDateTime::fromString(date, Qt::ISODate);
    e.direction = LedgerDirection::credit;
    return e;
}

} // namespace

TEST(LedgerModel, FollowsTheLedgerThroughChangesAndWorkspacesUnderTheModelTester)
{
    Fixture f;
    f.choose(f.first);
    // Nothing is read before a screen observes the ledger.
    EXPECT_EQ(f.ledger.holder()->status(), StateHolder::Status::idle);
    ASSERT_TRUE(writeTestFile(QDir(f.first).filePath(QStringLiteral(".clipboard/accounting.json")),
                              R"({"version":1,"entries":[{"id":"x","date":"2026-01-01T08:00:00","amount":5,"account":"cash","type":"sale","direction":"credit","note":""}]})"));

    LedgerModel model;
    // Attached while the model is still empty, so that it follows the row changes from the first
    // one on.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setLedger(&f.ledger);
    EXPECT_TRUE(f.ledger.holder()->isObserved());
    ASSERT_TRUE(eventually([&] { return model.rowCount() == 1; }));

    // The empty id makes a new entry instead of changing an existing one, so the count goes from 1
    // to 2.
    model.save(QString(), QDateTime::fromString(QStringLiteral("2026-02-01T08:00:00"), Qt::ISODate), QStringLiteral("1 000"), 0, 0, 0, QStringLiteral("b"));
    ASSERT_TRUE(eventually([&] { return model.rowCount() == 2; }));
    EXPECT_EQ(model.data(model.index(0), LedgerModel::NoteRole).toString(), QStringLiteral("b"));
    model.setFilter(int(LedgerAccount::cash));
    EXPECT_EQ(model.rowCount(), 1);
    // -1 lifts the filter, so the count after the removal is taken over the whole list.
    model.setFilter(-1);
    awaitSync(f.ledger.remove(QStringLiteral("x")));
    EXPECT_EQ(model.rowCount(), 1);

    // Another workspace replaces the list; none of the first one's entries stays.
    f.choose(f.second);
    // No rows could also mean that the second ledger is not read yet, so the condition waits for
    // the ready state as well.
    ASSERT_TRUE(eventually([&] { return model.rowCount() == 0 && f.ledger.holder()->isReady(); }));
    awaitSync(f.ledger.save(entry(QStringLiteral("s"), 7, QStringLiteral("2026-03-01T08:00:00"))));
    EXPECT_EQ(model.rowCount(), 1);
}

TEST(LedgerModel, LeavingReleasesTheLedgerAndAnUnobservedWorkspaceChangeDropsItsEntries)
{
    Fixture f;
    f.choose(f.first);
    awaitSync(f.ledger.save(entry(QStringLiteral("a"), 5, QStringLiteral("2026-01-01T08:00:00"))));
    {
        // The inner scope destroys the model, and that alone must end its observation of the
        // ledger.
        LedgerModel model;
        model.setLedger(&f.ledger);
        EXPECT_EQ(model.rowCount(), 1);
    }
    EXPECT_FALSE(f.ledger.holder()->isObserved());
    f.choose(f.second);
    // With no observer there is no screen to ask for a new read, so the workspace change itself
    // has to drop the entries. Otherwise the next model would start with those of the first
    // folder.
    EXPECT_TRUE(f.ledger.entries().isEmpty());
    LedgerModel model;
    model.setLedger(&f.ledger);
    EXPECT_EQ(model.rowCount(), 0);
    ASSERT_TRUE(eventually([&] { return f.ledger.holder()->isReady(); }));
    // Checked on both sides of the read: before it for leftovers, after it for a read from the
    // wrong folder.
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(TaskListModel, ListsCreatesAndDeletesUnderTheModelTester)
{
    Fixture f;
    TaskListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setTasks(&f.tasks);
    EXPECT_FALSE(model.hasWorkspace());
    EXPECT_EQ(model.rowCount(), 0);

    f.choose(f.first);
    ASSERT_TRUE(eventually([&] { return f.tasks.list()->isReady(); }));
    const QString a = awaitSync(model.createTaskTask());
    const QString b = awaitSync(model.createTaskTask());
    // Awaiting a reload makes the count certain, whether or not creating a task refreshes the list
    // by itself.
    awaitSync(model.reloadTask());
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_FALSE(model.loading());

    // The spy starts after both creations, so the single signal it counts comes from the deletion.
    QSignalSpy counted(&model, &TaskListModel::countChanged);
    model.deleteTask(a);
    ASSERT_TRUE(eventually([&] { return model.rowCount() == 1; }));
    EXPECT_EQ(model.data(model.index(0), TaskListModel::IdRole).toString(), b);
    EXPECT_EQ(counted.count(), 1);

    f.choose(f.second);
    ASSERT_TRUE(eventually([&] { return model.rowCount() == 0 && !model.loading(); }));
}

// An autosave that cannot reach the disk used to be dropped silently, losing what was typed.
TEST(TaskEditor, AFailedAutosaveIsReportedAndKeepsTheEditsForTheNextSave)
{
    Fixture f;
    f.choose(f.first);
    const QString id = awaitSync(f.tasks.store()->save(TaskDoc::create())).id;

    TaskEditor editor;
    editor.setTasks(&f.tasks);
    editor.setTaskId(id);
    // A short delay lets the autosave run by itself while the editor stays open.
    editor.setSaveDelay(10);
    awaitSync(editor.loadTask());
    ASSERT_TRUE(editor.found());

    // The tasks folder turns into a plain file: every write into it fails.
    const QString folder = f.tasks.store()->folder();
    // Renaming keeps the task's file intact beside the blocked path, so the folder can be put back
    // for the second save.
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".away")));
    ASSERT_TRUE(writeTestFile(folder, "blocked"));
    QSignalSpy failed(&editor, &TaskEditor::saveFailed);
    QSignalSpy saved(&editor, &TaskEditor::saved);
    editor.setTitle(QStringLiteral("Livraison"));
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(editor.title(), QStringLiteral("Livraison"));

    // A read must not replace what is still unsaved.
    awaitSync(editor.loadTask());
    EXPECT_EQ(editor.title(), QStringLiteral("Livraison"));

    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().rename(folder + QStringLiteral(".away"), folder));
    // The title is not set again after the failure, so closing can save it only if the editor
    // still holds it as unsaved.
    editor.close();
    // wait() sees only signals emitted after it starts, so the count is tested first in case the
    // save has already ended.
    ASSERT_TRUE(saved.count() == 1 || saved.wait(5000));
    EXPECT_EQ(awaitSync(f.tasks.store()->load(id))->title, QStringLiteral("Livraison"));
}

// Leaving the editor saves at once; the list below reloads as it comes back. The list used to
// read the folder without the store's lock, so it could show the task as it was before the save.
TEST(TaskEditor, LeavingSavesBeforeTheListReloads)
{
    Fixture f;
    f.choose(f.first);
    TaskListModel model;
    model.setTasks(&f.tasks);
    const QString id = awaitSync(model.createTaskTask());
    TaskEditor editor;
    editor.setTasks(&f.tasks);
    editor.setTaskId(id);
    // A delay far longer than the test keeps the autosave out of it: the new title can reach the
    // store only through close().
    editor.setSaveDelay(60000);
    awaitSync(editor.loadTask());
    editor.setTitle(QStringLiteral("Livraison"));

    // An earlier change still holds the store, so the editor's save has to queue behind it.
    auto earlier = f.tasks.store()->remove(QStringLiteral("none"));
    editor.close();
    // The save is not awaited. The reload must come after it through the store's own ordering, or
    // the row would show the old title.
    awaitSync(model.reloadTask());
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0), TaskListModel::TitleRole).toString(), QStringLiteral("Livraison"));
    // Awaited last, so that the removal has ended before the fixture goes.
    awaitSync(std::move(earlier));
}

// A load that began before a save ended brings the version before it: it must not replace what the
// user typed meanwhile.
TEST(TaskEditor, AnOlderLoadNeverReplacesANewerVersion)
{
    Fixture f;
    f.choose(f.first);
    TaskDoc doc = TaskDoc::create();
    doc.title = QStringLiteral("Before");
    const QString id = awaitSync(f.tasks.store()->save(doc)).id;

    TaskEditor editor;
    editor.setTasks(&f.tasks);
    editor.setTaskId(id);
    awaitSync(editor.loadTask());
    // Started but not awaited, so the title changes and the editor closes while this load is still
    // pending. Awaiting it here would remove the overlap under test.
    auto older = editor.loadTask();
    editor.setTitle(QStringLiteral("After"));
    editor.close();
    awaitSync(std::move(older));
    EXPECT_EQ(editor.title(), QStringLiteral("After"));
    // The save made by close() is not awaited either, so the store is read again until the new
    // title appears.
    ASSERT_TRUE(eventually([&] { return awaitSync(f.tasks.store()->load(id))->title == QStringLiteral("After"); }));
}
