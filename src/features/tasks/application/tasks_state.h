#pragma once

#include "features/tasks/data/task_store.h"

#include <QObject>
#include <QPointer>

#include <memory>

class WorkspaceController;

// The task store of the current workspace, rebuilt whenever the root changes; none without one.
class TasksState : public QObject {
    Q_OBJECT
public:
    explicit TasksState(WorkspaceController *workspace, QObject *parent = nullptr);

    std::shared_ptr<TaskStore> store() const { return _store; }

signals:
    void storeChanged();

private:
    void _rebuild();

    QPointer<WorkspaceController> _workspace;
    std::shared_ptr<TaskStore> _store;
};
