#pragma once

#include "core/services/async_mutex.h"
#include "features/tasks/domain/task_doc.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The tasks of one workspace: one JSON file per task in ".clipboard/tasks". Reads and writes go
// through the mutex in call order, so that the editor and the assistant never interleave on a
// file and a read started after a save sees that save.
class TaskStore {
public:
    explicit TaskStore(QString workspaceRoot);

    QString folder() const;
    // The task's file: every character of the id outside [A-Za-z0-9_-] becomes "_", so that no
    // id reaches outside the folder.
    QString fileFor(const QString &id) const;

    // Nothing when the file is missing, unreadable, not JSON or not a task.
    QCoro::Task<std::optional<TaskDoc>> load(QString id);
    // Every readable task, most recently updated first; damaged files are left out.
    QCoro::Task<QList<TaskDoc>> loadAll();
    // Stamps `updatedAt` and writes atomically; returns the stamped task.
    QCoro::Task<TaskDoc> save(TaskDoc doc);
    // Reads, changes, stamps and writes the task in one step under the lock, so that no save can
    // land between the read and the write and be lost. `change` runs on a worker: it must only
    // use what it captured by value. Nothing when the task does not exist.
    QCoro::Task<std::optional<TaskDoc>> update(QString id, std::function<TaskDoc(TaskDoc)> change);
    QCoro::Task<void> remove(QString id);

private:
    QString _root;
    AsyncMutex _mutex;
};
