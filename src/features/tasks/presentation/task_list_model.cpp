/*
 * Shows the shared task list as rows and offers reloading, creating and deleting. While a
 * TasksState is set, the model observes its list holder and copies each published value into
 * _rows, so the views read a private copy. Creating and deleting go straight to the store in
 * detached coroutines, and their errors come out through failed.
 */
#include "task_list_model.h"

#include "core/errors.h"
#include "core/services/detached.h"

TaskListModel::TaskListModel(QObject *parent) : QAbstractListModel(parent) {}

int TaskListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    // Checked in debug builds only; at() below relies on the row being in range.
    Q_ASSERT(checkIndex(index, QAbstractItemModel::CheckIndexOption::IndexIsValid |
                                   QAbstractItemModel::CheckIndexOption::ParentIsInvalid));
    const TaskDoc &task = _rows.at(index.row());
    switch (role) {
    case IdRole:
        return task.id;
    case Qt::DisplayRole:
    case TitleRole:
        return task.title;
    case TotalRole:
        return task.totalItems();
    case DoneRole:
        return task.doneItems();
    default:
        return {};
    }
}

QHash<int, QByteArray> TaskListModel::roleNames() const
{
    return {{IdRole, "taskId"}, {TitleRole, "title"}, {TotalRole, "total"}, {DoneRole, "done"}};
}

TaskListModel::~TaskListModel()
{
    // Ends the observation begun in setTasks, since the holder belongs to the state and can
    // outlive this model.
    if (_tasks)
        _tasks->list()->release(this);
}

void TaskListModel::setTasks(TasksState *tasks)
{
    if (tasks == _tasks)
        return;
    if (_tasks) {
        // Both senders are cut off before the swap, or the old state could still fill the rows
        // after it was replaced.
        disconnect(_tasks, nullptr, this, nullptr);
        disconnect(_tasks->list(), nullptr, this, nullptr);
        _tasks->list()->release(this);
    }
    _tasks = tasks;
    if (_tasks) {
        // The state reloads the list for a new workspace.
        connect(_tasks, &TasksState::storeChanged, this, [this] {
            emit tasksChanged();
            _followLoading();
        });
        // Connected before observe(), so that a change set off by observing is not missed.
        connect(_tasks->list(), &StateHolder::changed, this, &TaskListModel::_onPublished);
        _tasks->list()->observe(this);
    }
    emit tasksChanged();
    // Takes over what the new list already holds, or empties the rows when there is no state.
    _onPublished();
}

bool TaskListModel::loading() const
{
    return _tasks && _tasks->list()->isLoading();
}

void TaskListModel::_followLoading()
{
    // The holder's loading state is compared with the last one announced, so loadingChanged fires
    // only when it flips, however often this is called.
    if (loading() != _wasLoading) {
        _wasLoading = loading();
        emit loadingChanged();
    }
}

void TaskListModel::_onPublished()
{
    const TaskListHolder *list = _tasks ? _tasks->list() : nullptr;
    // No value means no rows, as after a change of workspace.
    if (!list || !list->hasValue())
        _setRows({});
    else
        _setRows(list->value());
    // Follows the rows, so that the end of loading is announced when they are already in place.
    _followLoading();
    // A failed read keeps what was listed.
    if (list && list->hasFailed())
        emit loadFailed();
}

// Resets the whole model rather than working out which rows moved. Replacing 5 rows by 5 others
// resets it too, but leaves countChanged silent.
void TaskListModel::_setRows(QList<TaskDoc> rows)
{
    const int before = int(_rows.size());
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
    if (before != _rows.size())
        emit countChanged();
}

// Returns at once and gives no result; reloadTask is the form that can be awaited.
void TaskListModel::reload()
{
    if (!_tasks)
        return;
    _tasks->list()->markStale();
    _followLoading();
}

QCoro::Task<void> TaskListModel::reloadTask()
{
    if (!_tasks)
        co_return;
    auto reloading = _tasks->list()->reload();
    // The reload has already begun when this runs, so loading can be announced before the wait. No
    // member is used after the wait, as the model may be gone by then.
    _followLoading();
    co_await std::move(reloading);
}

void TaskListModel::createTask()
{
    runDetached(
        this,
        [](QPointer<TaskListModel> self, QCoro::Task<QString> creating) -> QCoro::Task<void> {
            // The id arrives as soon as the task is on disk. As in the editor's save, self is a
            // parameter so that it lasts through the wait.
            const QString id = co_await std::move(creating);
            if (self)
                emit self->created(id);
        }(QPointer<TaskListModel>(this), createTaskTask()),
        [this](const AppError &error) { emit failed(int(error.kind())); });
}

QCoro::Task<QString> TaskListModel::createTaskTask()
{
    const auto store = _tasks ? _tasks->store() : nullptr;
    // Thrown inside the coroutine, so it reaches the code awaiting it; through createTask it ends
    // as the failed signal.
    if (!store)
        throw AppError(AppError::Kind::noWorkspace, QStringLiteral("Aucun dossier de travail sélectionné."));
    // Saved before its id is given out, so a screen opened with that id finds a file to read.
    const TaskDoc saved = co_await store->save(TaskDoc::create());
    co_return saved.id;
}

void TaskListModel::deleteTask(const QString &id)
{
    runDetached(
        this,
        [](QPointer<TaskListModel> self, QCoro::Task<void> deleting) -> QCoro::Task<void> {
            co_await std::move(deleting);
            // Only after the file is gone, or the reload could list the deleted task again. A
            // failed deletion throws above and skips it.
            if (self)
                self->reload();
        }(QPointer<TaskListModel>(this), deleteTaskTask(id)),
        [this](const AppError &error) { emit failed(int(error.kind())); });
}

QCoro::Task<void> TaskListModel::deleteTaskTask(QString id)
{
    // The local reference keeps this store until the removal ends, even if the workspace changes
    // meanwhile.
    const auto store = _tasks ? _tasks->store() : nullptr;
    if (!store)
        throw AppError(AppError::Kind::noWorkspace, QStringLiteral("Aucun dossier de travail sélectionné."));
    co_await store->remove(id);
}
