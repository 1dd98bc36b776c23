#pragma once

#include "core/state/state_holder.h"
#include "features/tasks/data/task_store.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class WorkspaceController;

using TaskListHolder = ValueHolder<QList<TaskDoc>>;
using TaskDocHolder = ValueHolder<std::optional<TaskDoc>>;

// The task store of the current workspace, rebuilt whenever the root changes (none without one),
// and the holders of what the task screens show.
class TasksState : public QObject {
    Q_OBJECT
public:
    explicit TasksState(WorkspaceController *workspace, QObject *parent = nullptr);

    std::shared_ptr<TaskStore> store() const { return _store; }
    // Every task, most recently updated first.
    TaskListHolder *list() const { return _list; }
    // One task (nothing when missing or unreadable); dropped once its last observer releases it.
    TaskDocHolder *task(const QString &id);

signals:
    void storeChanged();

private:
    void _rebuild();

    QPointer<WorkspaceController> _workspace;
    std::shared_ptr<TaskStore> _store;
    TaskListHolder *_list;
    QHash<QString, TaskDocHolder *> _tasks;
};
