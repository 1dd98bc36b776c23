/*
 * Offers the library as coroutines that speak in LibraryItem, TrashedItem, JSON tables and paths.
 * Listings go to the current workspace's repository and are converted here, while most changes are
 * forwarded to the LibraryController. Making folders and duplicating bypass the controller's own
 * operations, so they mark the library state stale themselves once the work has succeeded. A
 * missing controller or workspace is raised as an AppError, which inside a coroutine reaches the
 * caller when it awaits the task.
 */
#include "features/library/application/library_access_adapter.h"

#include "core/errors.h"
#include "core/services/on_worker.h"
#include "features/library/application/library_controller.h"
#include "features/library/application/library_state.h"
#include "features/library/data/file_kind.h"
#include "features/library/data/library_paths.h"
#include "features/library/data/table_file.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace {

// The enum value is the index, so the names must stand in the order of EntryKind. A new kind needs
// its name at the matching position, because operator[] does not check the range.
QString kindName(EntryKind kind)
{
    static constexpr std::array<const char *, 6> names{"folder", "note", "image", "video", "table", "other"};
    return QString::fromLatin1(names[size_t(kind)]);
}

QList<LibraryItem> items(const QList<LibraryEntry> &entries)
{
    QList<LibraryItem> list;
    list.reserve(entries.size());
    for (const LibraryEntry &e : entries)
        list.append({e.path, e.displayName(), kindName(e.kind), e.size, e.modified, e.favorite, e.tags});
    return list;
}

// Callers convert before they call the controller, so an invalid document throws before anything
// is written.
TableDocument tableFrom(const OrderedJson &document)
{
    auto table = TableDocument::tryParse(document);
    if (!table)
        throw AppError(AppError::Kind::invalidInput, QStringLiteral("Invalid table document"));
    return std::move(*table);
}

// The repository of the current workspace, or the controller's own error when none is chosen.
std::shared_ptr<LibraryRepository> repositoryOf(LibraryController &controller)
{
    // A controller without state and a state without repository give the same error. The shared
    // pointer lets a calling coroutine keep its repository alive across an await, even if the
    // workspace changes meanwhile.
    auto repo = controller.state() ? controller.state()->repository() : nullptr;
    if (!repo)
        throw AppError(AppError::Kind::noWorkspace, QStringLiteral("Aucun dossier de travail sélectionné."));
    return repo;
}

} // namespace

// A null controller is accepted here and shows only on use: root() then gives nothing and
// _controller() throws.
LibraryAccessAdapter::LibraryAccessAdapter(LibraryController *controller) : _library(controller) {}

LibraryController &LibraryAccessAdapter::_controller() const
{
    if (!_library)
        throw AppError(AppError::Kind::unavailable, QStringLiteral("The library is gone"));
    return *_library;
}

// Having no workspace is an ordinary answer here, not an error as in repositoryOf.
std::optional<QString> LibraryAccessAdapter::root() const
{
    if (!_library || !_library->state() || !_library->state()->repository())
        return std::nullopt;
    return _library->state()->repository()->root();
}

// Arguments are taken by value, here and in the other coroutines, because the frame must own them
// after the caller's strings are gone.
QCoro::Task<QList<LibraryItem>> LibraryAccessAdapter::listEntries(QString folder)
{
    const auto repo = repositoryOf(_controller());
    co_return items(co_await repo->listEntries(folder));
}

QCoro::Task<QList<LibraryItem>> LibraryAccessAdapter::listAllUnder(QString folder, bool includeAttachments)
{
    const auto repo = repositoryOf(_controller());
    co_return items(co_await repo->listAllUnder(folder, includeAttachments));
}

QCoro::Task<QList<LibraryItem>> LibraryAccessAdapter::listAllEntries()
{
    const auto repo = repositoryOf(_controller());
    co_return items(co_await repo->listAllEntries());
}

QCoro::Task<QList<TrashedItem>> LibraryAccessAdapter::listTrash()
{
    const auto repo = repositoryOf(_controller());
    const QList<TrashEntry> entries = co_await repo->listTrash();
    QList<TrashedItem> list;
    for (const TrashEntry &e : entries)
        list.append({e.id, e.name, e.originalPath, e.isDir, e.deletedAt});
    co_return list;
}

// Joins two sources: kind, size and date come from the disk, favorite and tags from the
// repository's metadata. The workspace is checked first, so without one the disk is not touched.
QCoro::Task<LibraryItem> LibraryAccessAdapter::itemAt(QString path)
{
    const auto repo = repositoryOf(_controller());
    auto stat = onWorker([path] {
        const QFileInfo info(path);
        if (!info.exists())
            throw AppError(AppError::Kind::notFound, QStringLiteral("Not found: %1").arg(path));
        // A folder gets its kind without consulting its name, so one called "a.png" is still a
        // folder, and its size is reported as 0.
        const bool folder = info.isDir();
        LibraryEntry entry{path, info.fileName(), folder ? EntryKind::folder : kindForFilePathNow(path),
                           folder ? 0 : info.size(), info.lastModified()};
        return entry;
    });
    LibraryEntry entry = (co_await std::move(stat)).take();
    const EntryMeta meta = co_await repo->getMeta(path);
    entry.favorite = meta.favorite;
    entry.tags = meta.tags;
    // Goes through items() as a list of one, so the display name and kind text match those of the
    // listings.
    co_return items({entry}).first();
}

QCoro::Task<QString> LibraryAccessAdapter::readNote(QString path)
{
    // Awaited here rather than handing back the controller's task, so the path in this frame stays
    // alive until the read ends, even if the controller takes it by reference.
    co_return co_await _controller().readNote(path);
}

// Reads the file without the controller, so it needs no workspace. Nothing is returned when the
// file yields no table.
QCoro::Task<std::optional<OrderedJson>> LibraryAccessAdapter::readTable(QString path)
{
    auto reading = readTableFile(path);
    const auto table = co_await std::move(reading);
    if (!table)
        co_return std::nullopt;
    co_return table->toJson();
}

QCoro::Task<void> LibraryAccessAdapter::makeFolders(QString path)
{
    // Fetched before the work starts, so a missing controller throws before any folder is made.
    // The QPointer turns null if the state is destroyed during the wait.
    const QPointer<LibraryState> state = _controller().state();
    auto work = onWorker([path] {
        // mkpath also creates missing parents and succeeds when the folder already exists, so
        // repeating the call is no error.
        if (!QDir().mkpath(path))
            throw AppError(AppError::Kind::writeFailed, QStringLiteral("Cannot create the folder %1").arg(path));
    });
    (co_await std::move(work)).take();
    if (state) {
        // The new folder appears in its parent's listing, so that is the directory marked.
        state->markDirectoryStale(parentPath(path));
        state->markIndexStale();
    }
}

QCoro::Task<QString> LibraryAccessAdapter::createNote(QString folder, QString content, QString title)
{
    co_return co_await _controller().createNote(folder, content, title);
}

QCoro::Task<QString> LibraryAccessAdapter::createTable(QString folder, QString title, OrderedJson document)
{
    const TableDocument table = tableFrom(document);
    co_return co_await _controller().createTable(folder, title, table);
}

QCoro::Task<QString> LibraryAccessAdapter::createFolder(QString parent, QString name)
{
    co_return co_await _controller().createFolder(parent, name);
}

QCoro::Task<void> LibraryAccessAdapter::saveNote(QString path, QString text)
{
    // Held weakly across the save, since the state may be destroyed before the coroutine resumes.
    const QPointer<LibraryState> state = _controller().state();
    co_await _controller().saveNote(path, text);
    // The index carries sizes and dates, and search reads note text.
    if (state)
        state->markIndexStale();
}

QCoro::Task<void> LibraryAccessAdapter::saveTable(QString path, OrderedJson document)
{
    const TableDocument table = tableFrom(document);
    co_await _controller().saveTable(path, table);
}

QCoro::Task<QString> LibraryAccessAdapter::rename(QString path, QString newName, QString parentFolder)
{
    co_return co_await _controller().rename(path, newName, parentFolder);
}

QCoro::Task<void> LibraryAccessAdapter::move(QString path, QString destinationFolder, QString currentFolder)
{
    co_await _controller().move(path, destinationFolder, currentFolder);
}

QCoro::Task<QString> LibraryAccessAdapter::duplicate(QString path)
{
    // The controller's form does not tell where the copy went.
    const auto repo = repositoryOf(_controller());
    const QPointer<LibraryState> state = _controller().state();
    QString copy = co_await repo->duplicate(path);
    // A failed copy throws at the await above, so nothing is marked stale for it.
    if (state) {
        state->markDirectoryStale(parentPath(path));
        state->markIndexStale();
    }
    co_return copy;
}

QCoro::Task<QStringList> LibraryAccessAdapter::importPaths(QString destinationFolder, QStringList sources, bool move)
{
    co_return co_await _controller().importPaths(destinationFolder, sources, move);
}

QCoro::Task<void> LibraryAccessAdapter::setFavorite(QString path, bool favorite, QString parentFolder)
{
    // The task ends only when the controller's does, and an error thrown there passes through to
    // the caller. The other forwarding methods without a result behave the same way.
    co_await _controller().setFavorite(path, favorite, parentFolder);
}

QCoro::Task<void> LibraryAccessAdapter::setTags(QString path, QStringList tags, QString parentFolder)
{
    co_await _controller().setTags(path, tags, parentFolder);
}

QCoro::Task<void> LibraryAccessAdapter::moveToTrash(QString path, QString parentFolder)
{
    co_await _controller().moveToTrash(path, parentFolder);
}

// Takes the id that listTrash reports for an item, not a path as moveToTrash does; deleteForever
// uses the same id.
QCoro::Task<void> LibraryAccessAdapter::restoreFromTrash(QString id)
{
    co_await _controller().restoreFromTrash(id);
}

QCoro::Task<void> LibraryAccessAdapter::deleteForever(QString id)
{
    co_await _controller().deleteForever(id);
}

QCoro::Task<void> LibraryAccessAdapter::emptyTrash()
{
    co_await _controller().emptyTrash();
}
