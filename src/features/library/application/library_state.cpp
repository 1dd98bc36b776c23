#include "features/library/application/library_state.h"

#include "core/workspace/workspace_controller.h"

#include "core/services/on_worker.h"
#include "features/library/data/table_file.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>
#include <chrono>

DirStats countKinds(const QList<LibraryEntry> &entries)
{
    DirStats stats;
    for (const auto &entry : entries) {
        switch (entry.kind) {
        case EntryKind::folder: ++stats.folders; break;
        case EntryKind::image: ++stats.images; break;
        case EntryKind::note: ++stats.notes; break;
        case EntryKind::table: ++stats.tables; break;
        case EntryKind::video: ++stats.videos; break;
        case EntryKind::other: break;
        }
    }
    return stats;
}

namespace {

// Loaders take plain values so that a load outlives whatever started it.

QCoro::Task<QList<LibraryEntry>> listFolder(std::shared_ptr<LibraryRepository> repo, QString folder)
{
    if (!repo)
        co_return {};
    co_return co_await repo->listEntries(folder);
}

// Freeing a listing of the whole workspace takes the UI thread tens of milliseconds: the one a
// holder is about to replace is held here until the new one is published, then let go on a
// worker, where its last reference most likely ends.
void releaseAfterPublication(QList<LibraryEntry> previous)
{
    if (previous.size() < 1000)
        return;
    QTimer::singleShot(0, [previous = std::move(previous)]() mutable {
        auto release = onWorker([last = std::move(previous)] {});
        Q_UNUSED(release)
    });
}

QCoro::Task<QList<LibraryEntry>> listUnder(std::shared_ptr<LibraryRepository> repo, QString folder,
                                           QList<LibraryEntry> previous)
{
    if (!repo)
        co_return {};
    QList<LibraryEntry> entries = co_await repo->listAllUnder(folder, true);
    releaseAfterPublication(std::move(previous));
    co_return entries;
}

QCoro::Task<QList<LibraryEntry>> listIndex(std::shared_ptr<LibraryRepository> repo, QList<LibraryEntry> previous)
{
    if (!repo)
        co_return {};
    QList<LibraryEntry> entries = co_await repo->listAllEntries();
    releaseAfterPublication(std::move(previous));
    co_return entries;
}

QCoro::Task<QList<TrashEntry>> listTrash(std::shared_ptr<LibraryRepository> repo)
{
    if (!repo)
        co_return {};
    co_return co_await repo->listTrash();
}

QCoro::Task<std::optional<TableDocument>> readTable(QString path)
{
    co_return co_await readTableFile(path);
}

QList<LibraryEntry> onlyFavorites(const QList<LibraryEntry> &entries)
{
    QList<LibraryEntry> result;
    for (const auto &entry : entries)
        if (entry.favorite)
            result.append(entry);
    return result;
}

// Derived from a whole listing, which may hold the entire workspace: worked out on a worker
// (the listing is shared, not copied).
QCoro::Task<QList<LibraryEntry>> favoritesOf(QList<LibraryEntry> entries)
{
    auto work = onWorker([entries] { return onlyFavorites(entries); });
    co_return (co_await std::move(work)).take();
}

QCoro::Task<DirStats> statsOf(QList<LibraryEntry> entries)
{
    auto work = onWorker([entries] { return countKinds(entries); });
    co_return (co_await std::move(work)).take();
}

QStringList foldersUnder(const QString &folder)
{
    QStringList folders;
    if (!QFileInfo(folder).isDir())
        return folders;
    folders.append(folder);
    QDirIterator it(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        folders.append(it.next());
    return folders;
}

bool isWithin(const QString &path, const QString &root)
{
    if (path == root)
        return true;
    return path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

} // namespace

// One watcher serves every listing: one watch per folder however many listings cover it, and one
// notification handle for the whole application. A change in a folder refreshes the listing of
// that folder and of every folder above it. Only observed listings are watched.
void LibraryState::_watch(const QString &folder)
{
    if (!_watcher) {
        _watcher = new QFileSystemWatcher(this);
        connect(_watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString &changed) {
            // A deleted folder leaves the watcher by itself; if it comes back it is watched again.
            if (!_watcher->directories().contains(changed))
                _watched.remove(changed);
            const QString path = _key(changed);
            for (auto it = _directories.cbegin(); it != _directories.cend(); ++it)
                if (isWithin(path, it.key()))
                    it.value()->markStale();
            // New sub-folders below a folder watched with its subtree join the watch.
            if (_coversTree(path))
                _watchTree(path);
        });
    }
    _watchRoots.insert(folder);
    _watchedTrees.insert(folder);
    _watchTree(folder);
}

// A listing nobody observes any more: the folders only it needed leave the watch.
void LibraryState::_unwatch(const QString &folder)
{
    _watchRoots.remove(folder);
    _watchedTrees.remove(folder);
    if (!_watcher)
        return;
    QStringList unneeded;
    for (const auto &path : std::as_const(_watched))
        if (!_watchRoots.contains(_key(path)) && !_coversTree(_key(path)))
            unneeded.append(path);
    _removeWatches(unneeded);
}

QStringList LibraryState::watchedFolders() const
{
    QStringList folders = _watcher ? _watcher->directories() : QStringList();
    folders.sort();
    return folders;
}

bool LibraryState::_coversTree(const QString &path) const
{
    return std::any_of(_watchedTrees.begin(), _watchedTrees.end(),
                       [&](const QString &root) { return isWithin(path, root); });
}

bool LibraryState::_coversOtherTree(const QString &path, const QString &top) const
{
    const QString key = _key(top);
    return std::any_of(_watchedTrees.begin(), _watchedTrees.end(),
                       [&](const QString &root) { return root != key && isWithin(path, root); });
}

// The walk runs on a worker and the watches are added a slice per event-loop turn: a workspace of
// thousands of folders must not freeze the window.
void LibraryState::_watchTree(const QString &folder)
{
    [](QPointer<LibraryState> self, QString top) -> QCoro::Task<void> {
        auto work = onWorker([top] { return foldersUnder(top); });
        QStringList folders;
        try {
            folders = (co_await std::move(work)).take();
        } catch (...) {
            co_return;
        }
        constexpr qsizetype slice = 128;
        QStringList taken;
        for (qsizetype at = 0; at < folders.size(); at += slice) {
            if (at > 0)
                co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            // The listing may have been released while the walk ran.
            if (!self || !self->_watcher || !self->_coversTree(top))
                co_return;
            if (!self->_addWatches(top, folders.mid(at, slice), taken))
                co_return;
        }
    }(QPointer<LibraryState>(this), folder);
}

bool LibraryState::_addWatches(const QString &top, const QStringList &folders, QStringList &taken)
{
    QStringList added;
    for (const auto &path : folders)
        if (!_watched.contains(path))
            added.append(path);
    if (added.isEmpty())
        return true;
    const QStringList failed = _watcher->addPaths(added);
    for (const auto &path : std::as_const(added))
        if (!failed.contains(path)) {
            _watched.insert(path);
            taken.append(path);
        }
    if (failed.isEmpty())
        return true;
    // Out of watches (or a folder that cannot be watched): keep the folder itself and give back
    // the ones this walk took below it, so that other folders can still be watched.
    QStringList giveBack;
    for (const auto &path : std::as_const(taken))
        if (path != top && !_watchRoots.contains(_key(path)) && !_coversOtherTree(path, top))
            giveBack.append(path);
    _removeWatches(giveBack);
    if (failed.contains(top))
        qWarning("Cannot watch %s for changes", qUtf8Printable(top));
    _watchedTrees.remove(_key(top));
    return false;
}

void LibraryState::_removeWatches(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    _watcher->removePaths(paths);
    for (const auto &path : paths)
        _watched.remove(path);
}

LibraryState::LibraryState(WorkspaceController *workspace, std::shared_ptr<StoragePermissionService> storage,
                           QObject *parent)
    : QObject(parent), _workspace(workspace), _storage(std::move(storage))
{
    const QPointer<LibraryState> self(this);
    _index = new EntriesHolder(
        [self] {
            return listIndex(self ? self->_repository : nullptr,
                             self && self->_index ? self->_index->value() : QList<LibraryEntry>());
        },
        false, this);
    _trash = new TrashHolder([self] { return listTrash(self ? self->_repository : nullptr); }, true, this);

    const QPointer<EntriesHolder> index(_index);
    _favorites = new EntriesHolder(
        [index] { return favoritesOf(index ? index->value() : QList<LibraryEntry>()); }, false, this);
    // Observing the favorites observes the index they are computed from.
    _favorites->setReadyPredicate([index] {
        if (!index)
            return true;
        index->ensureLoaded();
        return index->isReady();
    });
    connect(_index, &StateHolder::changed, _favorites, &StateHolder::markStale);

    if (_workspace)
        connect(_workspace, &WorkspaceController::rootChanged, this, &LibraryState::_rebuildRepository);
    _rebuildRepository();
}

QString LibraryState::_key(const QString &path)
{
    return QDir::cleanPath(path);
}

void LibraryState::_rebuildRepository()
{
    const auto root = _workspace ? _workspace->root() : std::nullopt;
    _repository = root ? std::make_shared<LibraryRepository>(*root, _storage) : nullptr;
    // What was selected belongs to the previous workspace: no bulk action may reach it.
    setSelectedEntries({});
    emit repositoryChanged();
    for (auto *holder : std::as_const(_directories))
        holder->markStale();
    for (auto *holder : std::as_const(_tables))
        holder->markStale();
    markTrashStale();
    markIndexStale();
}

EntriesHolder *LibraryState::directory(const QString &folder)
{
    const QString key = _key(folder);
    if (auto *holder = _directories.value(key))
        return holder;
    const QPointer<LibraryState> self(this);
    auto *holder = new EntriesHolder([self, key] { return listFolder(self ? self->_repository : nullptr, key); },
                                     false, this);
    _directories.insert(key, holder);
    // Unwatched while nobody observed it: what it last listed may be outdated, so it is read again.
    connect(holder, &StateHolder::observed, this, [this, key, holder] {
        _watch(key);
        holder->markStale();
    });
    connect(holder, &StateHolder::released, this, [this, key] { _unwatch(key); });
    return holder;
}

EntriesHolder *LibraryState::dirRecursive(const QString &folder)
{
    const QString key = _key(folder);
    if (auto *holder = _recursive.value(key))
        return holder;
    const QPointer<LibraryState> self(this);
    auto *holder = new EntriesHolder(
        [self, key] {
            const EntriesHolder *current = self ? self->_recursive.value(key) : nullptr;
            return listUnder(self ? self->_repository : nullptr, key,
                             current ? current->value() : QList<LibraryEntry>());
        },
        false, this);
    _recursive.insert(key, holder);
    EntriesHolder *folderListing = directory(key);
    // The folder's watch tells when the tree below it changed; while its listing loads, the walk
    // waits for its publication rather than running twice.
    holder->follow(folderListing);
    const QPointer<EntriesHolder> input(folderListing);
    holder->setReadyPredicate([input] { return !input || !input->isLoading(); });
    // Nothing followed the tree while nobody observed this listing.
    connect(holder, &StateHolder::observed, holder, &StateHolder::markStale);
    connect(folderListing, &StateHolder::changed, holder, &StateHolder::markStale);
    return holder;
}

DirStatsHolder *LibraryState::dirStats(const QString &folder)
{
    const QString key = _key(folder);
    if (auto *holder = _stats.value(key))
        return holder;
    const QPointer<EntriesHolder> recursive(dirRecursive(key));
    auto *holder = new DirStatsHolder(
        [recursive] { return statsOf(recursive ? recursive->value() : QList<LibraryEntry>()); }, true, this);
    holder->setReadyPredicate([recursive] { return !recursive || recursive->isReady(); });
    holder->follow(recursive);
    connect(recursive, &StateHolder::changed, holder, &StateHolder::markStale);
    _stats.insert(key, holder);
    return holder;
}

TableDocumentHolder *LibraryState::tableDocument(const QString &path)
{
    const QString key = _key(path);
    if (auto *holder = _tables.value(key))
        return holder;
    auto *holder = new TableDocumentHolder([key] { return readTable(key); }, true, this);
    connect(directory(QFileInfo(key).path()), &StateHolder::changed, holder, &StateHolder::markStale);
    _tables.insert(key, holder);
    return holder;
}

void LibraryState::setBrowseFilter(std::optional<EntryKind> kind)
{
    if (kind == _browseFilter)
        return;
    _browseFilter = kind;
    emit browseFilterChanged();
}

void LibraryState::setBrowseSort(SortOption option)
{
    if (option == _browseSort)
        return;
    _browseSort = option;
    emit browseSortChanged();
}

void LibraryState::setSelectedEntries(QSet<QString> paths)
{
    if (paths == _selected)
        return;
    _selected = std::move(paths);
    emit selectedEntriesChanged();
}

void LibraryState::markDirectoryStale(const QString &folder)
{
    if (auto *holder = _directories.value(_key(folder)))
        holder->markStale();
}

void LibraryState::markStatsStale(const QString &folder)
{
    if (auto *holder = _stats.value(_key(folder)))
        holder->markStale();
}

void LibraryState::markTableDocumentStale(const QString &path)
{
    if (auto *holder = _tables.value(_key(path)))
        holder->markStale();
}

void LibraryState::markTrashStale()
{
    _trash->markStale();
}

void LibraryState::markIndexStale()
{
    _index->markStale();
    for (auto *holder : std::as_const(_recursive))
        holder->markStale();
    for (auto *holder : std::as_const(_stats))
        holder->markStale();
}
