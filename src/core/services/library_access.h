#pragma once

#include "core/services/json_util.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One visible file or folder of the workspace, as another feature sees it.
struct LibraryItem {
    QString path;
    // Notes and tables without their extension.
    QString displayName;
    // "folder", "note", "image", "video", "table" or "other".
    QString kind;
    qint64 size = 0;
    QDateTime modified{};
    bool favorite = false;
    QStringList tags{};

    bool operator==(const LibraryItem &) const = default;
};

// One trashed item, newest first in listings.
struct TrashedItem {
    QString id;
    QString name;
    QString originalPath;
    bool isFolder = false;
    QDateTime deletedAt{};

    bool operator==(const TrashedItem &) const = default;
};

// What other features (the assistant's tools) may do to the library of the current workspace.
// The library implements it with its own controller, so that every change refreshes the open
// screens exactly as the library's screens do. Paths are absolute; tables travel in the table
// file's JSON form. Errors are the library's own exceptions.
class LibraryAccess {
public:
    virtual ~LibraryAccess() = default;

    // The workspace root, or nothing when no workspace is chosen.
    virtual std::optional<QString> root() const = 0;

    virtual QCoro::Task<QList<LibraryItem>> listEntries(QString folder) = 0;
    virtual QCoro::Task<QList<LibraryItem>> listAllUnder(QString folder, bool includeAttachments) = 0;
    virtual QCoro::Task<QList<LibraryItem>> listAllEntries() = 0;
    virtual QCoro::Task<QList<TrashedItem>> listTrash() = 0;
    // The file or folder at `path`, its kind read from the file (a ".json" file is opened).
    virtual QCoro::Task<LibraryItem> itemAt(QString path) = 0;

    virtual QCoro::Task<QString> readNote(QString path) = 0;
    // Nothing when the file is not a table.
    virtual QCoro::Task<std::optional<OrderedJson>> readTable(QString path) = 0;

    // Creates the folder and its missing parents.
    virtual QCoro::Task<void> makeFolders(QString path) = 0;
    virtual QCoro::Task<QString> createNote(QString folder, QString content, QString title) = 0;
    // Fails when `document` is not a valid table.
    virtual QCoro::Task<QString> createTable(QString folder, QString title, OrderedJson document) = 0;
    virtual QCoro::Task<QString> createFolder(QString parent, QString name) = 0;
    virtual QCoro::Task<void> saveNote(QString path, QString text) = 0;
    virtual QCoro::Task<void> saveTable(QString path, OrderedJson document) = 0;
    virtual QCoro::Task<QString> rename(QString path, QString newName, QString parentFolder) = 0;
    virtual QCoro::Task<void> move(QString path, QString destinationFolder, QString currentFolder) = 0;
    // The path of the copy, beside the original.
    virtual QCoro::Task<QString> duplicate(QString path) = 0;
    // The sources that were not imported.
    virtual QCoro::Task<QStringList> importPaths(QString destinationFolder, QStringList sources, bool move) = 0;
    virtual QCoro::Task<void> setFavorite(QString path, bool favorite, QString parentFolder) = 0;
    virtual QCoro::Task<void> setTags(QString path, QStringList tags, QString parentFolder) = 0;
    virtual QCoro::Task<void> moveToTrash(QString path, QString parentFolder) = 0;
    virtual QCoro::Task<void> restoreFromTrash(QString id) = 0;
    virtual QCoro::Task<void> deleteForever(QString id) = 0;
    virtual QCoro::Task<void> emptyTrash() = 0;
};
