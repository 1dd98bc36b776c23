#pragma once

#include "core/services/json_util.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the library knows about an entry beyond the file system.
struct EntryMeta {
    bool favorite = false;
    QStringList tags{};
    std::optional<QString> noteSeparator{};

    // Empty metadata is never written to the file.
    bool isEmpty() const { return !favorite && tags.isEmpty() && !noteSeparator; }

    EntryMeta copyWith(std::optional<bool> favorite = std::nullopt,
                       std::optional<QStringList> tags = std::nullopt,
                       std::optional<QString> noteSeparator = std::nullopt,
                       bool clearNoteSeparator = false) const;

    // "favorite" and "tags" always, "noteSeparator" only when set.
    OrderedJson toJson() const;
    // Lenient per member; nothing when "tags" is present but not an array, which makes the
    // whole file unreadable.
    static std::optional<EntryMeta> fromJson(const OrderedJson &object);

    bool operator==(const EntryMeta &) const = default;
};
