#pragma once

#include "core/services/task_access.h"

#include <QPointer>

class TasksState;

// The tasks behind the core seam: the store of the current workspace, the one the task screens
// use, so that both write one after the other.
class TaskAccessAdapter : public TaskAccess {
public:
    explicit TaskAccessAdapter(TasksState *tasks);

    bool available() const override;
    QCoro::Task<QList<TaskRecord>> loadAll() override;
    QCoro::Task<std::optional<TaskRecord>> load(QString id) override;
    QCoro::Task<TaskRecord> save(TaskRecord task) override;
    QCoro::Task<std::optional<TaskRecord>> update(QString id, std::function<TaskRecord(TaskRecord)> change) override;
    QCoro::Task<void> remove(QString id) override;
    void markStale() override;

private:
    QPointer<TasksState> _tasks;
};
