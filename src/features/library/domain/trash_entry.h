#pragma once

#include "core/services/json_util.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One trashed file or folder, as recorded in the trash index.
struct TrashEntry {
    QString id;
    QString name{};
    QString originalPath{};
    // Kept for information only: the item is always found through TrashStore::resolve.
    QString trashedPath{};
    bool isDir = false;
    QDateTime deletedAt{};

    TrashEntry copyWith(std::optional<QString> name = std::nullopt,
                        std::optional<QString> originalPath = std::nullopt) const;

    OrderedJson toJson() const;
    // Nothing when one of the four string members is missing or not a string; an absent or
    // unparsable "deletedAt" gives `now`.
    static std::optional<TrashEntry> fromJson(const OrderedJson &object, const QDateTime &now);

    bool operator==(const TrashEntry &) const = default;
};

// ISO 8601 local time without zone: milliseconds, or microseconds when given.
QString formatDeletedAt(const QDateTime &time);
std::optional<QDateTime> parseDeletedAt(const QString &text);
