#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One checklist item, text block or checklist of a task, as other features see it.
struct TaskItemRecord {
    QString id;
    QString text;
    bool done = false;

    bool operator==(const TaskItemRecord &) const = default;
};

struct TaskBlockRecord {
    QString id;
    bool checklist = false;
    // The text of a text block, the title of a checklist.
    QString text;
    QList<TaskItemRecord> items{};

    bool operator==(const TaskBlockRecord &) const = default;
};

struct TaskRecord {
    QString id;
    QString title;
    QDateTime createdAt{};
    QDateTime updatedAt{};
    QList<TaskBlockRecord> blocks{};

    bool operator==(const TaskRecord &) const = default;
};

// The task documents of the current workspace for other features (the assistant's tools). The
// tasks feature implements it over the store its screens use, so that both go through the same
// lock and every write is seen by the task list.
class TaskAccess {
public:
    virtual ~TaskAccess() = default;

    // False without a workspace.
    virtual bool available() const = 0;
    // Most recently updated first; damaged files are left out.
    virtual QCoro::Task<QList<TaskRecord>> loadAll() = 0;
    virtual QCoro::Task<std::optional<TaskRecord>> load(QString id) = 0;
    // Stamps the update time and writes atomically; returns the stamped task.
    virtual QCoro::Task<TaskRecord> save(TaskRecord task) = 0;
    // Read, changed and written in one locked step, so that a save from a screen cannot land in
    // between and be lost; `change` runs on a worker and must only use what it captured by
    // value. Nothing when the task does not exist.
    virtual QCoro::Task<std::optional<TaskRecord>> update(QString id, std::function<TaskRecord(TaskRecord)> change) = 0;
    virtual QCoro::Task<void> remove(QString id) = 0;
    // The task screens reload what they show.
    virtual void markStale() = 0;
};
