#pragma once

#include "core/errors.h"
#include "core/state/state_holder.h"
#include "features/library/application/library_query.h"
#include "features/library/data/library_repository.h"
#include "features/library/domain/library_entry.h"
#include "features/library/domain/table_document.h"
#include "features/library/domain/trash_entry.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QFileSystemWatcher;
class WorkspaceController;

struct DirStats {
    int folders = 0;
    int images = 0;
    int notes = 0;
    int tables = 0;
    int videos = 0;
    bool operator==(const DirStats &) const = default;
};

DirStats countKinds(const QList<LibraryEntry> &entries);

using EntriesHolder = ValueHolder<QList<LibraryEntry>>;
using TrashHolder = ValueHolder<QList<TrashEntry>>;
using DirStatsHolder = ValueHolder<DirStats>;
using TableDocumentHolder = ValueHolder<std::optional<TableDocument>>;

// The library's state holders and the repository of the current workspace, rebuilt whenever
// the workspace root changes. Per-folder holders are created on first request.
class LibraryState : public QObject {
    Q_OBJECT
public:
    explicit LibraryState(WorkspaceController *workspace,
                          std::shared_ptr<StoragePermissionService> storage = nullptr,
                          QObject *parent = nullptr);

    // Nothing while no workspace is chosen.
    std::shared_ptr<LibraryRepository> repository() const { return _repository; }

    EntriesHolder *directory(const QString &folder);
    EntriesHolder *dirRecursive(const QString &folder);
    DirStatsHolder *dirStats(const QString &folder);
    TableDocumentHolder *tableDocument(const QString &path);
    EntriesHolder *libraryIndex() { return _index; }
    EntriesHolder *favorites() { return _favorites; }
    TrashHolder *trash() { return _trash; }

    std::optional<EntryKind> browseFilter() const { return _browseFilter; }
    void setBrowseFilter(std::optional<EntryKind> kind);
    SortOption browseSort() const { return _browseSort; }
    void setBrowseSort(SortOption option);
    const QSet<QString> &selectedEntries() const { return _selected; }
    void setSelectedEntries(QSet<QString> paths);

    // Marks only holders that exist: one nobody asked for loads fresh when first asked for.
    void markDirectoryStale(const QString &folder);
    void markTableDocumentStale(const QString &path);
    void markStatsStale(const QString &folder);
    void markTrashStale();
    // The index, and with it every recursive listing and folder statistics.
    void markIndexStale();

    // The folders the change watch holds now, sorted (diagnostics and tests).
    QStringList watchedFolders() const;

signals:
    void repositoryChanged();
    void browseFilterChanged();
    void browseSortChanged();
    void selectedEntriesChanged();

private:
    void _rebuildRepository();
    // Every change below the folder marks its listing stale; new sub-folders join the watch.
    // Where the subtree cannot be watched, the folder alone is.
    void _watch(const QString &folder);
    void _unwatch(const QString &folder);
    void _watchTree(const QString &folder);
    // Adds what is not watched yet; false when the watch ran out, after giving back what this walk
    // of `top` took (`taken`, across its slices).
    bool _addWatches(const QString &top, const QStringList &folders, QStringList &taken);
    void _removeWatches(const QStringList &paths);
    bool _coversTree(const QString &path) const;
    bool _coversOtherTree(const QString &path, const QString &top) const;
    static QString _key(const QString &path);

    QPointer<WorkspaceController> _workspace;
    std::shared_ptr<StoragePermissionService> _storage;
    std::shared_ptr<LibraryRepository> _repository;

    QHash<QString, EntriesHolder *> _directories;
    QHash<QString, EntriesHolder *> _recursive;
    QHash<QString, DirStatsHolder *> _stats;
    QHash<QString, TableDocumentHolder *> _tables;
    EntriesHolder *_index = nullptr;
    EntriesHolder *_favorites = nullptr;
    TrashHolder *_trash = nullptr;

    std::optional<EntryKind> _browseFilter;
    SortOption _browseSort = SortOption::nameAsc;
    QSet<QString> _selected;

    QFileSystemWatcher *_watcher = nullptr;
    // Folders of observed listings, and those of them watched with everything below them.
    QSet<QString> _watchRoots;
    QSet<QString> _watchedTrees;
    // What the watcher holds, kept here so that a slice never copies the watcher's whole list.
    QSet<QString> _watched;
};
