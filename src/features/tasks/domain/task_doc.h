#pragma once

#include "core/services/json_util.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

enum class TaskBlockKind { text, checklist };

struct ChecklistItem {
    QString id;
    QString text;
    bool done = false;

    OrderedJson toJson() const;
    static std::optional<ChecklistItem> tryFromJson(const OrderedJson &json);
    bool operator==(const ChecklistItem &) const = default;
};

struct TaskBlock {
    QString id;
    TaskBlockKind kind = TaskBlockKind::text;
    // The text of a text block, the title of a checklist.
    QString text;
    QList<ChecklistItem> items;

    OrderedJson toJson() const;
    static std::optional<TaskBlock> tryFromJson(const OrderedJson &json);
    bool operator==(const TaskBlock &) const = default;
};

struct TaskDoc {
    QString id;
    QString title;
    QDateTime createdAt;
    QDateTime updatedAt;
    QList<TaskBlock> blocks;

    int totalItems() const;
    int doneItems() const;

    OrderedJson toJson() const;
    // None unless the value is an object with a text "id"; everything else is read leniently.
    static std::optional<TaskDoc> tryFromJson(const OrderedJson &json);
    // A new empty task: a fresh id, both dates now.
    static TaskDoc create();
    bool operator==(const TaskDoc &) const = default;
};

// Local date and time, milliseconds always, no zone.
QString taskTimestamp(const QDateTime &time);
QString newTaskId();
