#pragma once

#include "core/errors.h"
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

// An observable value that is recomputed on demand. A holder loads only once observed
// (ensureLoaded); marking it stale reloads it while observed, otherwise on the next observation.
class StateHolder : public QObject {
    Q_OBJECT
public:
    enum class Status { idle, loading, ready, error };

    using QObject::QObject;

    Status status() const { return _status; }
    bool isReady() const { return _status == Status::ready; }
    bool hasFailed() const { return _status == Status::error; }
    const QString &errorMessage() const { return _error; }
    bool isObserved() const { return _observed; }

    void ensureLoaded();
    void markStale();
    // No screen shows it any more; a releasable holder also drops its value.
    void release();

signals:
    // After each publication, value or error.
    void changed();

protected:
    virtual void _startLoad() = 0;
    virtual void _dropValue() {}
    // False while an input of this holder has not published yet.
    virtual bool _canLoad() const { return true; }

    void _reload();
    void _publishError(const QString &message);

    Status _status = Status::idle;
    QString _error;
    bool _observed = false;
    bool _releasable = false;
    quint64 _generation = 0;
};

template <typename T>
class ValueHolder : public StateHolder {
public:
    using Loader = std::function<QCoro::Task<T>()>;

    ValueHolder(Loader loader, bool releasable, QObject *parent = nullptr)
        : StateHolder(parent), _loader(std::move(loader))
    {
        _releasable = releasable;
    }

    const T &value() const { return _value; }
    void setReadyPredicate(std::function<bool()> ready) { _ready = std::move(ready); }

protected:
    void _startLoad() override { _run(QPointer<ValueHolder>(this), _generation, _loader()); }
    void _dropValue() override { _value = T{}; }
    bool _canLoad() const override { return !_ready || _ready(); }

private:
    // A load overtaken by a newer one (or outliving its holder) publishes nothing.
    static QCoro::Task<void> _run(QPointer<ValueHolder> self, quint64 generation, QCoro::Task<T> task)
    {
        std::optional<T> value;
        QString message;
        try {
            value = co_await std::move(task);
        } catch (const AppError &e) {
            message = e.message();
        } catch (const std::exception &e) {
            message = QString::fromUtf8(e.what());
        }
        if (!self || self->_generation != generation)
            co_return;
        if (!value) {
            self->_publishError(message);
            co_return;
        }
        self->_value = std::move(*value);
        self->_status = Status::ready;
        self->_error.clear();
        emit self->changed();
    }

    Loader _loader;
    std::function<bool()> _ready;
    T _value{};
};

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
    void _watchTree(const QString &folder);
    void _addWatches(const QString &top, const QStringList &folders);
    bool _coversTree(const QString &path) const;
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
    // Folders watched with everything below them.
    QSet<QString> _watchedTrees;
};
