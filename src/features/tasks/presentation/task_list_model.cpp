#include "task_list_model.h"

#include "core/errors.h"
#include "core/services/detached.h"

TaskListModel::TaskListModel(QObject *parent) : QAbstractListModel(parent) {}

int TaskListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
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

void TaskListModel::setTasks(TasksState *tasks)
{
    if (tasks == _tasks)
        return;
    if (_tasks)
        disconnect(_tasks, nullptr, this, nullptr);
    _tasks = tasks;
    if (_tasks)
        connect(_tasks, &TasksState::storeChanged, this, [this] {
            emit tasksChanged();
            reload();
        });
    emit tasksChanged();
    reload();
}

void TaskListModel::_setRows(QList<TaskDoc> rows)
{
    const int before = int(_rows.size());
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
    if (before != _rows.size())
        emit countChanged();
}

void TaskListModel::reload()
{
    runDetached(this, reloadTask());
}

QCoro::Task<void> TaskListModel::reloadTask()
{
    const QPointer<TaskListModel> self(this);
    const auto store = _tasks ? _tasks->store() : nullptr;
    const quint64 generation = ++_generation;
    if (!store) {
        _setRows({});
        co_return;
    }
    _loading = true;
    emit loadingChanged();
    QList<TaskDoc> rows;
    try {
        rows = co_await store->loadAll();
    } catch (...) {
        // A folder that cannot be read lists nothing.
    }
    // A newer reload, or a new workspace, wins.
    if (!self || self->_generation != generation)
        co_return;
    _setRows(std::move(rows));
    _loading = false;
    emit loadingChanged();
}

void TaskListModel::createTask()
{
    runDetached(
        this,
        [](QPointer<TaskListModel> self, QCoro::Task<QString> creating) -> QCoro::Task<void> {
            const QString id = co_await std::move(creating);
            if (self)
                emit self->created(id);
        }(QPointer<TaskListModel>(this), createTaskTask()),
        [this](const AppError &error) { emit failed(int(error.kind())); });
}

QCoro::Task<QString> TaskListModel::createTaskTask()
{
    const auto store = _tasks ? _tasks->store() : nullptr;
    if (!store)
        throw AppError(AppError::Kind::noWorkspace, QStringLiteral("Aucun dossier de travail sélectionné."));
    const TaskDoc saved = co_await store->save(TaskDoc::create());
    co_return saved.id;
}

void TaskListModel::deleteTask(const QString &id)
{
    runDetached(
        this,
        [](QPointer<TaskListModel> self, QCoro::Task<void> deleting) -> QCoro::Task<void> {
            co_await std::move(deleting);
            if (self)
                self->reload();
        }(QPointer<TaskListModel>(this), deleteTaskTask(id)),
        [this](const AppError &error) { emit failed(int(error.kind())); });
}

QCoro::Task<void> TaskListModel::deleteTaskTask(QString id)
{
    const auto store = _tasks ? _tasks->store() : nullptr;
    if (!store)
        throw AppError(AppError::Kind::noWorkspace, QStringLiteral("Aucun dossier de travail sélectionné."));
    co_await store->remove(id);
}
