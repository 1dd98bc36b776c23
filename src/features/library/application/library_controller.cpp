/*
 * Carries out library operations through the repository, then marks stale the cached listings that
 * the change affects. A typical mutation takes the repository, takes a guarded pointer to the
 * state, awaits the repository call and only then marks, so a thrown error skips the marking. What
 * gets marked depends on the change: folder listings, the trash, a parsed table, or the index,
 * which takes the recursive listings and folder statistics with it. Plain reads mark nothing.
 */
#include "features/library/application/library_controller.h"

#include "core/errors.h"
#include "features/library/domain/note_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <exception>

LibraryController::LibraryController(LibraryState *state, QObject *parent) : QObject(parent), _state(state) {}

// Returns shared ownership on purpose: the state replaces its repository when the workspace
// changes, and an operation already under way must keep the one it started with. The callers are
// coroutines, so the exception thrown here is stored in their task and surfaces when that task is
// awaited.
std::shared_ptr<LibraryRepository> LibraryController::_repo() const
{
    auto repo = _state ? _state->repository() : nullptr;
    if (!repo)
        throw AppError(AppError::Kind::noWorkspace, QStringLiteral("Aucun dossier de travail sélectionné."));
    return repo;
}

void LibraryController::_touchIndex(const QPointer<LibraryState> &state)
{
    if (state)
        state->markIndexStale();
}

// Has no effect for a folder whose listing was never requested, because the state only marks
// holders it already has.
void LibraryController::_touchDirectory(const QPointer<LibraryState> &state, const QString &folder)
{
    if (state)
        state->markDirectoryStale(folder);
}

void LibraryController::_touchParents(const QPointer<LibraryState> &state, const QStringList &paths)
{
    // The set keeps a folder from being marked once per file: /w/a/1, /w/a/2 and /w/b/3 mark /w/a
    // and /w/b once each. The parent is cut from the path text, so this still works after the
    // files have left those folders.
    QSet<QString> parents;
    for (const QString &path : paths)
        parents.insert(QFileInfo(path).path());
    for (const QString &parent : std::as_const(parents))
        _touchDirectory(state, parent);
    _touchIndex(state);
}

// Every operation copies the repository and the state handle before its first suspension:
// the controller is not touched once the repository call has started.

QCoro::Task<QString> LibraryController::createNote(QString folder, QString content, QString title)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    QString path = co_await repo->createNote(folder, content, title);
    // Marking waits for the repository call to finish; a listing reloaded earlier could miss the
    // new note and would then count as fresh.
    _touchDirectory(state, folder);
    _touchIndex(state);
    co_return path;
}

QCoro::Task<QString> LibraryController::createTable(QString folder, QString title, TableDocument document)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    QString path = co_await repo->createTable(folder, title, document);
    _touchDirectory(state, folder);
    _touchIndex(state);
    co_return path;
}

QCoro::Task<QString> LibraryController::createFolder(QString parent, QString name)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    QString path = co_await repo->createFolder(parent, name);
    _touchDirectory(state, parent);
    _touchIndex(state);
    co_return path;
}

// `parentFolder` plays no part in the renaming itself; it only names the listing to mark, so it
// must be the folder that shows the entry.
QCoro::Task<QString> LibraryController::rename(QString path, QString newName, QString parentFolder)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    QString renamed = co_await repo->rename(path, newName);
    _touchDirectory(state, parentFolder);
    _touchIndex(state);
    co_return renamed;
}

QCoro::Task<void> LibraryController::move(QString path, QString destinationFolder, QString currentFolder)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    co_await repo->move(path, destinationFolder);
    // The entry disappears from one folder and appears in the other, so both listings are
    // outdated.
    _touchDirectory(state, currentFolder);
    _touchDirectory(state, destinationFolder);
    _touchIndex(state);
}

QCoro::Task<void> LibraryController::duplicate(QString path, QString parentFolder)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    co_await repo->duplicate(path);
    _touchDirectory(state, parentFolder);
    _touchIndex(state);
}

// `renamedNames` is a raw pointer handed to a call that can suspend, so the caller must keep the
// integer alive until the task has finished. Null is the default for callers that do not want the
// count.
QCoro::Task<QStringList> LibraryController::importPaths(QString destinationFolder, QStringList sources, bool move,
                                                        BulkProgress progress, int *renamedNames)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    auto importing = repo->importPaths(destinationFolder, sources, move, progress, renamedNames);
    QStringList skipped = co_await std::move(importing);
    _touchDirectory(state, destinationFolder);
    _touchIndex(state);
    co_return skipped;
}

QCoro::Task<QStringList> LibraryController::moveAll(QStringList paths, QString destinationFolder, BulkProgress progress)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    auto moves = repo->moveAll(paths, destinationFolder, progress);
    QStringList failed = co_await std::move(moves);
    // Paths that could not be moved come back as a list rather than as an exception, so the
    // marking also runs after a partial success. The destination is marked once, then the folders
    // the files came from.
    _touchDirectory(state, destinationFolder);
    _touchParents(state, paths);
    co_return failed;
}

QCoro::Task<QStringList> LibraryController::moveAllToTrash(QStringList paths, BulkProgress progress)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    auto trashing = repo->moveAllToTrash(paths, progress);
    QStringList failed = co_await std::move(trashing);
    // The trash has its own holder, which neither the folder marks nor the index mark reaches.
    if (state)
        state->markTrashStale();
    _touchParents(state, paths);
    co_return failed;
}

QCoro::Task<void> LibraryController::setFavorite(QString path, bool favorite, QString parentFolder)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    co_await repo->setFavorite(path, favorite);
    _touchDirectory(state, parentFolder);
    _touchIndex(state);
}

QCoro::Task<void> LibraryController::setTags(QString path, QStringList tags, QString parentFolder)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    co_await repo->setTags(path, tags);
    _touchDirectory(state, parentFolder);
    _touchIndex(state);
}

QCoro::Task<void> LibraryController::setNoteSeparator(QString path, std::optional<QString> separator,
                                                      QString parentFolder)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    co_await repo->setNoteSeparator(path, separator);
    _touchDirectory(state, parentFolder);
    _touchIndex(state);
}

// Reads the separator from the entry's metadata; an empty optional means that the note sets none
// of its own.
QCoro::Task<std::optional<QString>> LibraryController::noteSeparator(QString path)
{
    const auto repo = _repo();
    const EntryMeta meta = co_await repo->getMeta(path);
    co_return meta.noteSeparator;
}

QCoro::Task<QString> LibraryController::readNote(QString path)
{
    const auto repo = _repo();
    co_return co_await repo->readTextFile(path);
}

QCoro::Task<void> LibraryController::saveNote(QString path, QString text)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    co_await repo->writeTextFile(path, text);
    // The folder is derived from the path, since the caller passes none. Only that folder's
    // listing is marked here, not the index.
    _touchDirectory(state, QFileInfo(path).path());
}

QCoro::Task<void> LibraryController::saveTable(QString path, TableDocument document)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    co_await repo->writeTextFile(path, document.toPrettyJson());
    // Parsed tables are cached by path, apart from the listings. Marking the document directly
    // means an open view of it need not wait for the folder listing to change first.
    if (state)
        state->markTableDocumentStale(path);
    _touchDirectory(state, QFileInfo(path).path());
    _touchIndex(state);
}

QCoro::Task<void> LibraryController::moveToTrash(QString path, std::optional<QString> parentDir)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    co_await repo->moveToTrash(path);
    // Without a parent folder no folder listing is marked directly; the trash and the index still
    // are.
    if (parentDir)
        _touchDirectory(state, *parentDir);
    if (state)
        state->markTrashStale();
    _touchIndex(state);
}

QCoro::Task<void> LibraryController::restoreFromTrash(QString id)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    // Only the trash id is known here, not the folder the item returns to, so no single folder
    // listing can be marked.
    co_await repo->restoreFromTrash(id);
    if (state)
        state->markTrashStale();
    _touchIndex(state);
}

QCoro::Task<void> LibraryController::deleteForever(QString id)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    // The item was already in the trash, outside the ordinary listings, so the trash is the only
    // holder to mark.
    co_await repo->deleteForever(id);
    if (state)
        state->markTrashStale();
}

QCoro::Task<void> LibraryController::emptyTrash(BulkProgress progress)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    // Unlike the other operations, this one marks even after a failure. The exception is kept
    // aside so that the marking runs on both paths, then rethrown so that the caller still sees
    // the original error.
    std::exception_ptr failure;
    try {
        auto emptying = repo->emptyTrash(progress);
        co_await std::move(emptying);
    } catch (...) {
        failure = std::current_exception();
    }
    // Some items may be gone even when others stayed.
    if (state)
        state->markTrashStale();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<QString> LibraryController::storeCleaned(QString originalPath, QString cleanedPath, bool replace,
                                                     std::optional<QString> parentDir, bool randomName)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    // The returned path is the repository's choice and need not equal either argument, so callers
    // should use it from here on.
    QString stored = co_await repo->storeCleaned(originalPath, cleanedPath, replace, randomName);
    if (parentDir)
        _touchDirectory(state, *parentDir);
    _touchIndex(state);
    co_return stored;
}

QCoro::Task<QString> LibraryController::storeCleanedIn(QString folder, QString originalPath, QString cleanedPath,
                                                       bool randomName)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    QString stored = co_await repo->storeCleanedIn(folder, originalPath, cleanedPath, randomName);
    _touchDirectory(state, folder);
    _touchIndex(state);
    co_return stored;
}

QCoro::Task<QString> LibraryController::attachImage(QString noteFolder, QString imagePath)
{
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    // The repository returns the path of the copy, which is then expressed from the note's folder:
    // with the note in /w/n, a copy at /w/n/.attachments/a.png gives .attachments/a.png.
    const QString copy = co_await repo->attachImageToDir(noteFolder, imagePath);
    _touchIndex(state);
    co_return QDir(noteFolder).relativeFilePath(copy);
}

QCoro::Task<void> LibraryController::removeAttachment(QString noteFolder, QString path)
{
    // Tested before the repository is requested, so a path the note does not own ends quietly,
    // even when no workspace is chosen.
    if (!NoteFile::isManagedAttachment(path, noteFolder))
        co_return;
    const auto repo = _repo();
    const QPointer<LibraryState> state = _state;
    co_await repo->deleteFile(path);
    _touchIndex(state);
}
