#pragma once

#include "core/services/storage_permission_service.h"
#include "features/library/data/metadata_store.h"
#include "features/library/data/trash_store.h"
#include "features/library/domain/entry_meta.h"
#include "features/library/domain/library_entry.h"
#include "features/library/domain/table_document.h"
#include "features/library/domain/trash_entry.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// What the table check of a ".json" file found, trusted while time and size stay the same.
struct _FileKindCacheEntry {
    qint64 modifiedNs = 0;
    qint64 size = 0;
    EntryKind kind = EntryKind::other;
};
using KindCache = QHash<QString, _FileKindCacheEntry>;

// Told, on the caller's thread after each batch of a bulk operation, how many of its items are
// handled and how many there are in all.
using BulkProgress = std::function<void(int done, int total)>;

// The one writer of the user's files: lists, creates, renames, moves, copies, imports and
// stores files of one workspace, and offers its metadata and trash. Hold it in a shared_ptr:
// an operation keeps its repository alive until it ends. Blocking work runs on a worker.
class LibraryRepository : public std::enable_shared_from_this<LibraryRepository> {
public:
    explicit LibraryRepository(QString root, std::shared_ptr<StoragePermissionService> storage = nullptr);

    const QString &root() const { return _root; }
    const std::shared_ptr<MetadataStore> &metadata() const { return _metadata; }
    const std::shared_ptr<TrashStore> &trash() const { return _trash; }

    QCoro::Task<QList<LibraryEntry>> listEntries(QString folder);
    QCoro::Task<QList<LibraryEntry>> listAllUnder(QString folder, bool includeAttachments = false);
    QCoro::Task<QList<LibraryEntry>> listAllEntries();

    QCoro::Task<QString> readTextFile(QString path);
    QCoro::Task<void> writeTextFile(QString path, QString text);
    QCoro::Task<QString> createNote(QString folder, QString content, QString title);
    QCoro::Task<QString> createTable(QString folder, QString title, TableDocument document);
    QCoro::Task<QString> createFolder(QString parent, QString name);
    QCoro::Task<QString> rename(QString path, QString newName);
    QCoro::Task<QString> move(QString path, QString destinationFolder);
    QCoro::Task<QString> duplicate(QString path);
    // The sources that were not imported, in input order. A moved source is deleted only once
    // its copy is flushed to the disk. Names Windows would refuse are imported under a safe
    // spelling (portableName); `renamedNames`, when given, counts them, folder contents included.
    QCoro::Task<QStringList> importPaths(QString destinationFolder, QStringList sources, bool move,
                                         BulkProgress progress = {}, int *renamedNames = nullptr);
    // Bulk forms: the items go to workers a batch at a time (a batch ends once it has worked for
    // a few tens of milliseconds), so that a large selection neither freezes the caller's thread
    // nor floods it with results. Each gives back the paths that failed, in input order, and
    // logs why; a path outside the workspace, or a destination outside it, always fails.
    QCoro::Task<QStringList> moveAllToTrash(QStringList paths, BulkProgress progress = {});
    QCoro::Task<QStringList> moveAll(QStringList paths, QString destinationFolder, BulkProgress progress = {});
    QCoro::Task<QString> storeCleaned(QString originalPath, QString cleanedPath, bool replace, bool randomName = false);
    QCoro::Task<QString> storeCleanedIn(QString folder, QString originalPath, QString cleanedPath,
                                        bool randomName = false);
    QCoro::Task<QString> attachImageToDir(QString noteFolder, QString imagePath);
    // Deletes a file for good, without the trash; a file already gone counts as deleted.
    QCoro::Task<void> deleteFile(QString path);

    QCoro::Task<EntryMeta> getMeta(QString path);
    QCoro::Task<void> setFavorite(QString path, bool favorite);
    QCoro::Task<void> setTags(QString path, QStringList tags);
    QCoro::Task<void> setNoteSeparator(QString path, std::optional<QString> separator);

    QCoro::Task<void> moveToTrash(QString path);
    QCoro::Task<QList<TrashEntry>> listTrash();
    QCoro::Task<void> restoreFromTrash(QString id);
    QCoro::Task<void> deleteForever(QString id);
    // Deletes every item it can, then fails when some are left.
    QCoro::Task<void> emptyTrash(BulkProgress progress = {});

    // How the ".json" table checks went: answered from the cache, or by reading the file.
    struct KindCacheStats {
        qint64 hits = 0;
        qint64 reads = 0;
    };
    KindCacheStats kindCacheStats() const { return _kindStats; }

    // Blocking file helpers; they touch no repository state, so workers may call them.
    // Reserves a free name by creating an empty file exclusively: the desired name, then
    // "base (n).ext" for n up to 1999.
    static QString _claimFile(const QString &desiredPath);
    // Removes the reservation if it is still an empty file; never fails.
    static void _dropClaim(const QString &path);
    // On a worker: reserves a free name from `desiredPath`, streams `source` into it, and
    // releases the name again when the copy fails.
    static QCoro::Task<QString> _copyToClaimedName(QString source, QString desiredPath);
    static bool _exists(const QString &path);
    // A free path for a folder, nothing created.
    static QString _uniquePath(const QString &desiredPath);
    static bool _hasDotDot(const QString &path);
    // `durable`: the copy is flushed to the disk before returning, as a move needs before it
    // deletes the source.
    static void _copyInto(const QString &source, const QString &destination, bool durable = false);
    // The copies take portable names; `renamed` counts the names that had to change.
    static bool _copyAcceptedFileInto(const QString &folder, const QString &source, bool durable = false,
                                      int *renamed = nullptr);
    // True when at least one file was copied anywhere below.
    static bool _copyDirectory(const QString &source, const QString &destination, bool durable = false,
                               int *renamed = nullptr);
    // Whether `path` lies strictly inside the workspace `root`.
    static bool _isInsideWorkspace(const QString &root, const QString &path);
    // Whether `inner` is `outer` or lies inside it, as the platform compares paths.
    static bool _isSameOrInside(const QString &outer, const QString &inner);
    // Renames a file or folder; a file may replace an existing file (its reservation).
    static void _renamePath(const QString &from, const QString &to, bool replaceFile);

    // A recursive or one-level walk, run on a worker with plain values.
    struct WalkResult {
        QList<LibraryEntry> entries;
        KindCache updates;
        qint64 hits = 0;
        qint64 reads = 0;
    };
    // The kind of a listed file; a ".json" file is read only when the cache has no entry with
    // this modification time and size.
    static EntryKind _kindForFile(const QString &path, qint64 modifiedNs, qint64 size, const KindCache &cache,
                                  WalkResult &result);
    static WalkResult _walk(const QString &root, const QString &folder, bool recursive,
                            bool includeAttachments, const MetadataMap &meta, const KindCache &cache);

private:
    void _mergeKinds(const WalkResult &result);
    // folder / original base name + "_clean" + the cleaned file's extension.
    static QString _cleanedCopyPath(const QString &folder, const QString &originalPath, const QString &cleanedPath,
                                    bool randomName);
    QCoro::Task<void> _announce(QString path);
    // Blocking steps of single and bulk operations, for workers.
    static QString _renameNow(const QString &path, const QString &newName);
    static QString _moveNow(const QString &path, const QString &destinationFolder);
    static TrashEntry _trashNow(const QString &trashDir, const QString &path);
    // `accepted` is the import filter's answer for a file source.
    struct ImportStep {
        bool imported = false;
        int renamedNames = 0;
    };
    static ImportStep _importNow(const QString &destinationFolder, const QString &source, bool move, bool accepted);
    // Puts trashed items back where they were; never fails.
    static void _untrashNow(const QList<TrashEntry> &entries);

    QString _root;
    std::shared_ptr<StoragePermissionService> _storage;
    std::shared_ptr<MetadataStore> _metadata;
    std::shared_ptr<TrashStore> _trash;
    KindCache _kindCache;
    KindCacheStats _kindStats;
};
