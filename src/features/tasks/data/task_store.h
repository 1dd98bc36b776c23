#pragma once

#include "core/services/async_mutex.h"
#include "features/tasks/domain/task_doc.h"

#include <QCoroTask>
#include <QList>
#include <QString>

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
    QCoro::Task<void> remove(QString id);

private:
    QString _root;
    AsyncMutex _mutex;
};
