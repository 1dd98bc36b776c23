/*
 * Owns the current store and the holders that load from it. The loaders given to the holders look
 * up _store when they run, so a root change only has to swap the store and mark the holders stale
 * for later loads to read the new workspace.
 */
#include "features/tasks/application/tasks_state.h"

#include "core/workspace/workspace_controller.h"

namespace {

// Loaders take plain values so that a load outlives whatever started it.

QCoro::Task<QList<TaskDoc>> loadAll(std::shared_ptr<TaskStore> store)
{
    if (!store)
        co_return {};
    co_return co_await store->loadAll();
}

QCoro::Task<std::optional<TaskDoc>> loadOne(std::shared_ptr<TaskStore> store, QString id)
{
    if (!store)
        co_return std::nullopt;
    co_return co_await store->load(id);
}

} // namespace

TasksState::TasksState(WorkspaceController *workspace, QObject *parent) : QObject(parent), _workspace(workspace)
{
    // The loaders check this pointer, so one that runs after the state is gone yields an empty
    // result.
    const QPointer<TasksState> self(this);
    _list = new TaskListHolder([self] { return loadAll(self ? self->_store : nullptr); }, false, this);
    if (_workspace)
        connect(_workspace, &WorkspaceController::rootChanged, this, &TasksState::_rebuild);
    // Uses _list, so it has to come after the holder is created.
    _rebuild();
}

void TasksState::_rebuild()
{
    const auto root = _workspace ? _workspace->root() : std::nullopt;
    // Replaced before anything is marked stale, or a reload could still read the old store. Calls
    // already running hold their own reference to it.
    _store = root ? std::make_shared<TaskStore>(*root) : nullptr;
    // Another workspace's tasks are never shown, not even while the new ones load.
    if (!_list->isObserved() && _list->hasValue())
        _list->publish({});
    _list->markStale();
    for (auto *holder : std::as_const(_tasks))
        holder->markStale();
    emit storeChanged();
}

TaskDocHolder *TasksState::task(const QString &id)
{
    // Callers asking for the same id share one holder.
    if (auto *holder = _tasks.value(id))
        return holder;
    const QPointer<TasksState> self(this);
    auto *holder = new TaskDocHolder([self, id] { return loadOne(self ? self->_store : nullptr, id); }, true, this);
    _tasks.insert(id, holder);
    connect(holder, &StateHolder::released, this, [this, id, holder] {
        _tasks.remove(id);
        // Deleted later because the holder is still emitting the signal that led here.
        holder->deleteLater();
    });
    return holder;
}
