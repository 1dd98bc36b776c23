#pragma once

#include "core/services/file_names.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <optional>

// Declaration order matters: it is the order of the kind filters.
enum class EntryKind { folder, note, image, video, table, other };

// One visible file or folder of the workspace. Identity is the path alone.
struct LibraryEntry {
    QString path;
    QString name;
    EntryKind kind = EntryKind::other;
    qint64 size = 0;
    QDateTime modified{};
    bool favorite = false;
    QStringList tags{};

    // Notes and tables hide their extension; every other kind keeps it.
    QString displayName() const;

    LibraryEntry copyWith(std::optional<bool> favorite = std::nullopt,
                          std::optional<QStringList> tags = std::nullopt) const;

    bool operator==(const LibraryEntry &other) const { return path == other.path; }
};

inline size_t qHash(const LibraryEntry &entry, size_t seed = 0) noexcept
{
    return qHash(entry.path, seed);
}

// `lowerExtension` as fileExtension() gives it, in lower case; ".json" gives `other`.
EntryKind kindForExtension(const QString &lowerExtension);
// From the extension alone; ".json" gives `other` because only the content can say `table`.
EntryKind kindForFile(const QString &path);

// The single hook for an import filter; today every file is accepted.
QCoro::Task<bool> isAcceptedImportFile(QString path);

// A name that every supported file system accepts, at most 120 UTF-16 units, never empty.
QString sanitizeFileName(const QString &name);
