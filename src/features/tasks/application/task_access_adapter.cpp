/*
 * Puts the task store behind the core record interface by turning documents into records on the
 * way out and records into documents on the way in. A call that touches tasks first takes the
 * current store through storeOf, awaits the store's operation and converts the result. Without a
 * store these calls throw noWorkspace, while available and markStale handle a missing state
 * quietly. Ordering and file access stay with the store.
 */
#include "features/tasks/application/task_access_adapter.h"

#include "core/errors.h"
#include "features/tasks/application/tasks_state.h"

namespace {

// The two-way block kind shrinks to a flag: checklist is true, text is false. docOf reverses this,
// so a round trip keeps ids, texts, dates and order.
TaskRecord recordOf(const TaskDoc &doc)
{
    TaskRecord record{doc.id, doc.title, doc.createdAt, doc.updatedAt};
    for (const TaskBlock &block : doc.blocks) {
        TaskBlockRecord out{block.id, block.kind == TaskBlockKind::checklist, block.text};
        for (const ChecklistItem &item : block.items)
            out.items.append({item.id, item.text, item.done});
        record.blocks.append(std::move(out));
    }
    return record;
}

TaskDoc docOf(const TaskRecord &record)
{
    TaskDoc doc{record.id, record.title, record.createdAt, record.updatedAt, {}};
    for (const TaskBlockRecord &block : record.blocks) {
        TaskBlock out{block.id, block.checklist ? TaskBlockKind::checklist : TaskBlockKind::text, block.text, {}};
        for (const TaskItemRecord &item : block.items)
            out.items.append({item.id, item.text, item.done});
        doc.blocks.append(std::move(out));
    }
    return doc;
}

// Each call keeps the store it started with: a change of workspace meanwhile does not redirect it.
std::shared_ptr<TaskStore> storeOf(const QPointer<TasksState> &tasks)
{
    // The QPointer is null once the TasksState is destroyed, which counts as having no workspace.
    const auto store = tasks ? tasks->store() : nullptr;
    if (!store)
        throw AppError(AppError::Kind::noWorkspace, QStringLiteral("No workspace for tasks"));
    return store;
}

} // namespace

TaskAccessAdapter::TaskAccessAdapter(TasksState *tasks) : _tasks(tasks) {}

bool TaskAccessAdapter::available() const
{
    return _tasks && _tasks->store();
}

QCoro::Task<QList<TaskRecord>> TaskAccessAdapter::loadAll()
{
    // The local shared_ptr keeps the store and its mutex alive across the await, even if the state
    // rebuilds its store meanwhile.
    const auto store = storeOf(_tasks);
    const QList<TaskDoc> docs = co_await store->loadAll();
    QList<TaskRecord> records;
    for (const TaskDoc &doc : docs)
        records.append(recordOf(doc));
    co_return records;
}

QCoro::Task<std::optional<TaskRecord>> TaskAccessAdapter::load(QString id)
{
    const auto store = storeOf(_tasks);
    const std::optional<TaskDoc> doc = co_await store->load(std::move(id));
    co_return doc ? std::optional(recordOf(*doc)) : std::nullopt;
}

QCoro::Task<TaskRecord> TaskAccessAdapter::save(TaskRecord task)
{
    const auto store = storeOf(_tasks);
    const TaskDoc saved = co_await store->save(docOf(task));
    co_return recordOf(saved);
}

QCoro::Task<std::optional<TaskRecord>> TaskAccessAdapter::update(QString id, std::function<TaskRecord(TaskRecord)> change)
{
    const auto store = storeOf(_tasks);
    // Runs on the store's worker under its lock, so it captures only the caller's function, by
    // value, and converts on both sides of it.
    auto onDoc = [change = std::move(change)](TaskDoc doc) { return docOf(change(recordOf(doc))); };
    auto updating = store->update(std::move(id), std::move(onDoc));
    const std::optional<TaskDoc> doc = co_await std::move(updating);
    co_return doc ? std::optional(recordOf(*doc)) : std::nullopt;
}

QCoro::Task<void> TaskAccessAdapter::remove(QString id)
{
    const auto store = storeOf(_tasks);
    co_await store->remove(std::move(id));
}

void TaskAccessAdapter::markStale()
{
    if (_tasks)
        _tasks->list()->markStale();
}
