/*
 * Runs the workspace's file operations as coroutines: each gathers plain values on the caller's
 * side, hands the blocking work to a worker through onWorker, then resumes to update what belongs
 * to the repository. That shared state is the kind cache, the metadata index and the trash index,
 * and the static `_...Now` helpers do the disk work without touching it. The disk changes first
 * and the index follows, so a failed file operation leaves the index as it was. New files and
 * moved files first claim a free name and then fill or replace that claim. Bulk operations repeat
 * the cycle batch by batch through runBatch, collecting failures instead of stopping at the first.
 */
#include "features/library/data/library_repository.h"

#include "features/library/data/file_system_error.h"
#include "features/library/data/library_paths.h"
#include "core/services/atomic_file.h"
#include "core/services/file_names.h"
#include "core/services/on_worker.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QSet>
#include <QStringDecoder>
#include <QUuid>

#include <exception>
#include <type_traits>

namespace {

// Truncates whatever is at `path`, so it suits a file just claimed and still empty; writeTextFile
// takes the atomic route for files that already have content.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // The flush pushes Qt's buffer out here, where a full disk can still be reported; left to the
    // destructor, the same error would be lost. A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.flush())
        throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible d'écrire %1 : %2").arg(path, file.errorString()), path);
}

// Cleaning the path first drops a trailing separator, so that a folder given as "/w/a/" yields "a"
// and not an empty name.
QString entryName(const QString &path)
{
    return lastPathComponent(QDir::cleanPath(QDir::fromNativeSeparators(path)));
}

// How long a worker keeps at one batch of a bulk operation: long enough that the caller's thread
// hears back a few times a second at most, short enough for progress to move visibly.
constexpr qint64 batchBudgetMs = 40;

// What one item of a bulk operation came to.
template <typename T>
struct Step {
    // Meaningful only while `error` is empty; after a failure it keeps its default value. T must
    // therefore be default-constructible, which rules out a step returning void.
    T value{};
    std::optional<AppError> error;
};

// On a worker: `step` over items[from...] until the budget is spent (at least one item).
template <typename Item, typename Fn>
auto runBatch(const QList<Item> &items, qsizetype from, const Fn &step)
{
    using T = std::invoke_result_t<const Fn &, const Item &>;
    // outcomes[k] belongs to items[from + k]. The callers rely on this to find the input again and
    // on the list's size to advance.
    QList<Step<T>> outcomes;
    QElapsedTimer clock;
    clock.start();
    // The first item runs whatever the clock says, so a batch is never empty while items remain
    // and the callers' loops cannot stall. The budget is checked between items and does not
    // interrupt one: with items of 15 ms each, checks at 15 and 30 ms let the second and third
    // run, and the check at 45 ms ends the batch after three.
    for (qsizetype i = from; i < items.size() && (i == from || clock.elapsed() < batchBudgetMs); ++i) {
        Step<T> outcome;
        try {
            outcome.value = step(items[i]);
        } catch (...) {
            // The error becomes part of the outcome, so one bad item does not cost the batch its
            // other results.
            outcome.error = currentError();
        }
        outcomes.append(std::move(outcome));
    }
    return outcomes;
}

// `failed` in the order of `items`.
QStringList inInputOrder(const QStringList &items, const QSet<QString> &failed)
{
    // Walking `items` and not the set restores the order, since a QSet has none. A path given
    // twice comes back twice when it is in the set.
    QStringList ordered;
    for (const QString &item : items)
        if (failed.contains(item))
            ordered.append(item);
    return ordered;
}

// Blocking: reserves a free name from `desired` and copies `source` into it; the name is given
// back when the copy fails.
QString copyToClaimedName(const QString &source, const QString &desired)
{
    // The claim comes before the copy, so that another operation looking for a free name meanwhile
    // finds this one taken.
    const QString target = LibraryRepository::_claimFile(desired);
    try {
        LibraryRepository::_copyInto(source, target);
    } catch (...) {
        LibraryRepository::_dropClaim(target);
        // Rethrows the copy's own error, so the caller learns why the copy failed and not merely
        // that the name was released.
        throw;
    }
    return target;
}

void report(const BulkProgress &progress, qsizetype done, qsizetype total)
{
    // Progress is optional, and calling an empty std::function would throw.
    if (progress)
        progress(int(done), int(total));
}

} // namespace

// `_root` is declared before the stores and so is initialised first: they are built from the
// member, because the `root` parameter has already been moved from. Reordering the members in the
// class would break this. Without a storage service a default one is created.
LibraryRepository::LibraryRepository(QString root, std::shared_ptr<StoragePermissionService> storage)
    : _root(std::move(root)),
      _storage(storage ? std::move(storage) : std::make_shared<StoragePermissionService>()),
      _metadata(std::make_shared<MetadataStore>(_root)),
      _trash(std::make_shared<TrashStore>(_root))
{
}

// Called once the walk is back from the worker. The worker reads a snapshot of the cache and
// returns its findings apart, so `_kindCache` itself needs no lock.
void LibraryRepository::_mergeKinds(const WalkResult &result)
{
    // Inserting replaces an older entry for the same path, which is how a file whose time or size
    // changed gets its new kind.
    for (auto it = result.updates.constBegin(); it != result.updates.constEnd(); ++it)
        _kindCache.insert(it.key(), it.value());
    _kindStats.hits += result.hits;
    _kindStats.reads += result.reads;
}

// Lists one level of `folder` without attachments; the two false flags passed to _walk are
// `recursive` and `includeAttachments`.
QCoro::Task<QList<LibraryEntry>> LibraryRepository::listEntries(QString folder)
{
    const auto self = shared_from_this();
    const MetadataMap meta = co_await _metadata->load();
    const QString root = _root;
    // Taken after the metadata has loaded, so findings merged by another listing during that wait
    // are already in it. The containers are implicitly shared, which keeps these copies cheap.
    const KindCache cache = _kindCache;
    auto work = onWorker(
        [root, folder, meta, cache] { return _walk(root, folder, false, false, meta, cache); });
    WalkResult result = (co_await std::move(work)).take();
    self->_mergeKinds(result);
    co_return std::move(result.entries);
}

// Same course as listEntries, but the walk descends into subfolders and the caller decides about
// attachments.
QCoro::Task<QList<LibraryEntry>> LibraryRepository::listAllUnder(QString folder, bool includeAttachments)
{
    const auto self = shared_from_this();
    const MetadataMap meta = co_await _metadata->load();
    const QString root = _root;
    const KindCache cache = _kindCache;
    auto work = onWorker([root, folder, includeAttachments, meta, cache] {
        return _walk(root, folder, true, includeAttachments, meta, cache);
    });
    WalkResult result = (co_await std::move(work)).take();
    self->_mergeKinds(result);
    co_return std::move(result.entries);
}

// Asks for attachments explicitly, as listAllUnder leaves them out by default.
QCoro::Task<QList<LibraryEntry>> LibraryRepository::listAllEntries()
{
    co_return co_await listAllUnder(_root, true);
}

// Refuses a file in which the decoder meets invalid UTF-8. Replacement characters shown in an
// editor and then saved back would destroy the original bytes.
QCoro::Task<QString> LibraryRepository::readTextFile(QString path)
{
    auto work = onWorker([path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw FileSystemError(AppError::Kind::readFailed, QStringLiteral("Impossible de lire %1 : %2").arg(path, file.errorString()), path);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
        // The decoder converts lazily, when its result is assigned to a QString. The explicit type
        // makes the conversion happen here, before hasError() is asked; with `auto` the check
        // would run too early.
        QString text = utf8(file.readAll());
        if (utf8.hasError())
            throw FileSystemError(AppError::Kind::readFailed, QStringLiteral("Le fichier %1 n'est pas du texte UTF-8.").arg(path), path);
        return text;
    });
    co_return (co_await std::move(work)).take();
}

QCoro::Task<void> LibraryRepository::writeTextFile(QString path, QString text)
{
    // Notes and tables are saved over themselves: a crash or a full disk mid-write must leave
    // the previous version whole.
    auto work = onWorker([path, text] { writeStringAtomic(path, text); });
    (co_await std::move(work)).take();
}

namespace {

// Claims a free name from `desired` and writes `bytes` into it; the name is given back on failure.
QString writeNewFile(const QString &desired, const QByteArray &bytes)
{
    const QString target = LibraryRepository::_claimFile(desired);
    try {
        // Fills the empty file that the claim just created, so opening it with truncation loses
        // nothing.
        writeBytes(target, bytes);
    } catch (...) {
        LibraryRepository::_dropClaim(target);
        throw;
    }
    return target;
}

} // namespace

// Returns the path actually used, which can differ from the title: a blank title becomes "Note",
// and when "Note.md" is taken the claim moves on to a numbered name such as "Note (2).md". An
// existing note is not overwritten.
QCoro::Task<QString> LibraryRepository::createNote(QString folder, QString content, QString title)
{
    QString name = title.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Note");
    // Checked before any work is queued, so a refused name leaves no trace on the disk.
    requirePortableName(name);
    const QString desired = joinPath(folder, sanitizeFileName(name) + QStringLiteral(".md"));
    // Encoded before the worker starts, which then needs only a path and bytes.
    const QByteArray bytes = content.toUtf8();
    auto work = onWorker([desired, bytes] { return writeNewFile(desired, bytes); });
    co_return (co_await std::move(work)).take();
}

// Follows createNote with a ".json" file holding the table's indented JSON; a blank title becomes
// "Tableau".
QCoro::Task<QString> LibraryRepository::createTable(QString folder, QString title, TableDocument document)
{
    QString name = title.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Tableau");
    requirePortableName(name);
    const QString desired = joinPath(folder, sanitizeFileName(name) + QStringLiteral(".json"));
    const QByteArray bytes = document.toPrettyJson().toUtf8();
    auto work = onWorker([desired, bytes] { return writeNewFile(desired, bytes); });
    co_return (co_await std::move(work)).take();
}

// Unlike notes and tables, a folder gets no numbered alternative: a name already used by a folder
// is reported as alreadyExists.
QCoro::Task<QString> LibraryRepository::createFolder(QString parent, QString name)
{
    requirePortableName(name.trimmed());
    const QString target = joinPath(parent, sanitizeFileName(name));
    auto work = onWorker([target] {
        if (QFileInfo(target).isDir())
            throw FileSystemError(AppError::Kind::alreadyExists, QStringLiteral("Un dossier du même nom existe déjà."), target);
        // mkdir creates a single level, so `parent` must exist. A file of the same name also ends
        // up here, as a writeFailed error, because the check above looks for folders only.
        if (!QDir().mkdir(target))
            throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible de créer le dossier %1").arg(target), target);
        return target;
    });
    co_return (co_await std::move(work)).take();
}

// Blocking half of rename. A file keeps its extension, whereas a folder takes the new name as it
// is, dots included.
QString LibraryRepository::_renameNow(const QString &path, const QString &newName)
{
    requirePortableName(newName.trimmed());
    QString name = sanitizeFileName(newName);
    if (!QFileInfo(path).isDir()) {
        const QString oldExtension = fileExtension(path);
        // The old extension is appended unless the new name already ends with it, compared
        // case-sensitively. For "a.md", the name "b" gives "b.md", "b.md" stays as it is, and
        // "b.txt" gives "b.txt.md". A file without an extension gains nothing, as every name ends
        // with the empty string.
        if (!name.endsWith(oldExtension))
            name += oldExtension;
    }
    const QString target = joinPath(parentPath(path), name);
    // Must come before the existence check, which would otherwise find the item itself and refuse
    // an unchanged name.
    if (target == path)
        return path;
    // A taken name is refused, not numbered: the user chose this name and should hear that it is
    // in use.
    if (_exists(target))
        throw FileSystemError(AppError::Kind::alreadyExists, QStringLiteral("Un élément du même nom existe déjà."), target);
    _renamePath(path, target, false);
    return target;
}

QCoro::Task<QString> LibraryRepository::rename(QString path, QString newName)
{
    const auto self = shared_from_this();
    auto work = onWorker([path, newName] { return _renameNow(path, newName); });
    const QString target = (co_await std::move(work)).take();
    // Metadata is looked up by path, so it has to follow the file. An unchanged name leaves
    // nothing to carry over.
    if (target != path)
        co_await self->_metadata->move(path, target);
    co_return target;
}

// Blocking half of move and moveAll. It keeps the item's name when that is free in the
// destination, numbers it otherwise, and returns the final path.
QString LibraryRepository::_moveNow(const QString &path, const QString &destinationFolder)
{
    // The moved item is the outer path here: "/w/a" may go neither into "/w/a" nor into "/w/a/b".
    if (_isSameOrInside(path, destinationFolder))
        throw FileSystemError(AppError::Kind::invalidInput, QStringLiteral("Impossible de déplacer un dossier dans lui-même."), path);
    // An entry made outside the library under a name Windows refuses stays where it is.
    requirePortableName(entryName(path));
    const QString desired = joinPath(destinationFolder, entryName(path));
    if (QFileInfo(path).isDir()) {
        // A folder cannot be renamed onto a placeholder file, so it takes a path that is free at
        // this moment and reserves nothing. With `replaceFile` false, the rename is not asked to
        // replace anything there.
        const QString target = _uniquePath(desired);
        _renamePath(path, target, false);
        return target;
    }
    // For a file the name is reserved by an empty file, which the rename then replaces; hence the
    // `true` below. Two moves running at once cannot settle on the same name.
    const QString target = _claimFile(desired);
    try {
        _renamePath(path, target, true);
    } catch (...) {
        _dropClaim(target);
        throw;
    }
    return target;
}

QCoro::Task<QString> LibraryRepository::move(QString path, QString destinationFolder)
{
    const auto self = shared_from_this();
    auto work = onWorker([path, destinationFolder] { return _moveNow(path, destinationFolder); });
    const QString target = (co_await std::move(work)).take();
    // Uses the path returned by the worker and not one built from the destination, since the name
    // may have been numbered on the way.
    co_await self->_metadata->move(path, target);
    co_return target;
}

// Moves batch after batch and updates the metadata once per batch, not once per file. The result
// lists the paths that stayed behind.
QCoro::Task<QStringList> LibraryRepository::moveAll(QStringList paths, QString destinationFolder, BulkProgress progress)
{
    const auto self = shared_from_this();
    const QString root = _root;
    QSet<QString> failed;
    qsizetype next = 0;
    while (next < paths.size()) {
        auto work = onWorker([root, paths, destinationFolder, next] {
            // Capturing by reference is fine for this inner lambda, because runBatch finishes
            // inside the outer one, which owns copies of all it uses.
            return runBatch(paths, next, [&](const QString &path) {
                // The two tests differ on purpose: an item must lie strictly inside the root, so
                // the root itself cannot be moved, while the destination may be the root.
                if (!_isInsideWorkspace(root, path) || !_isSameOrInside(root, destinationFolder))
                    throw FileSystemError(AppError::Kind::invalidInput,
                                          QStringLiteral("%1 ou %2 est hors du dossier de travail.").arg(path, destinationFolder),
                                          path);
                return _moveNow(path, destinationFolder);
            });
        });
        const auto batch = (co_await std::move(work)).take();
        QList<QPair<QString, QString>> moved;
        for (qsizetype i = 0; i < batch.size(); ++i) {
            const QString &path = paths[next + i];
            if (batch[i].error) {
                logError("Moving", *batch[i].error);
                failed.insert(path);
            } else {
                moved.append({path, batch[i].value});
            }
        }
        // The files have moved whatever happens to their tags: a failure here is only logged.
        if (!moved.isEmpty()) {
            try {
                co_await self->_metadata->moveAll(moved);
            } catch (...) {
                logError("Moving the metadata", currentError());
            }
        }
        // Advances by what the batch really handled. If the first batch covers 7 of 20 paths, they
        // were paths[0] to paths[6], progress reports 7 of 20, and the next batch starts at index
        // 7.
        next += batch.size();
        report(progress, next, paths.size());
    }
    co_return inInputOrder(paths, failed);
}

// Puts the copy beside the original: "a.md" gives "a (copie).md", or a numbered form of it when
// that is taken.
QCoro::Task<QString> LibraryRepository::duplicate(QString path)
{
    const auto self = shared_from_this();
    auto work = onWorker([path] {
        const QString parent = parentPath(path);
        // The suffix goes before a file's extension but at the very end of a folder's name, where
        // a dot starts no extension.
        if (!QFileInfo(path).isDir()) {
            const QString name = fileBaseName(path) + QStringLiteral(" (copie)") + fileExtension(path);
            requirePortableName(name);
            return copyToClaimedName(path, joinPath(parent, name));
        }
        const QString name = entryName(path) + QStringLiteral(" (copie)");
        requirePortableName(name);
        const QString target = _uniquePath(joinPath(parent, name));
        _copyDirectory(path, target);
        // _copyDirectory answers whether any file was copied and may have had none to copy. This
        // makes sure the duplicate of an empty folder exists too; mkpath also succeeds when the
        // folder is already there.
        if (!QDir().mkpath(target))
            throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible de créer le dossier %1").arg(target), target);
        return target;
    });
    co_return (co_await std::move(work)).take();
}

// Handles one source and ends in one of three ways: `imported` set; `imported` unset without an
// error, for a source that is refused or yields nothing to copy; or an exception. importPaths
// reports the last two alike but logs only the exception.
LibraryRepository::ImportStep LibraryRepository::_importNow(const QString &destinationFolder, const QString &source,
                                                            bool move, bool accepted)
{
    ImportStep step;
    // A folder cannot be imported into itself or below itself: the copy would keep meeting its own
    // output.
    if (_isSameOrInside(source, destinationFolder))
        return step;
    const QFileInfo info(source);
    if (info.isDir()) {
        const QString name = entryName(source);
        const QString portable = portableName(name);
        // Starts the count with the folder's own name; _copyDirectory is handed the same counter
        // for the names below it. A renamed folder with two renamed files inside thus counts 3.
        step.renamedNames = portable != name ? 1 : 0;
        // A move deletes the source only once every copied byte is on the disk.
        if (!_copyDirectory(source, joinPath(destinationFolder, portable), move, &step.renamedNames))
            return {};
        if (move && !QDir(source).removeRecursively())
            throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible de supprimer %1").arg(source), source);
        step.imported = true;
        return step;
    }
    // The order matters: the copy is the last operand, so it is attempted only for a regular file
    // that the filter accepted. `accepted` plays no part for folders, which were handled above.
    if (!info.isFile() || !accepted || !_copyAcceptedFileInto(destinationFolder, source, move, &step.renamedNames))
        return {};
    // Reached only after a copy made with `move` as its durable flag, so the source goes once its
    // replacement has been flushed.
    if (move && !QFile::remove(source))
        throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible de supprimer %1").arg(source), source);
    step.imported = true;
    return step;
}

// `renamedNames` is written when the coroutine finishes, not when it is called, so the caller's
// variable must live until then; it stays untouched if the import ends with an exception.
QCoro::Task<QStringList> LibraryRepository::importPaths(QString destinationFolder, QStringList sources, bool move,
                                                        BulkProgress progress, int *renamedNames)
{
    const auto self = shared_from_this();
    // The filter answers for files only; it is asked for every source up front so that the
    // workers need nothing from this thread.
    QList<QPair<QString, bool>> items;
    items.reserve(sources.size());
    for (const QString &source : std::as_const(sources)) {
        auto asking = isAcceptedImportFile(source);
        const bool accepted = co_await std::move(asking);
        // One item per source in the same order, which lets sources[next + i] below name the
        // source of batch[i].
        items.append({source, accepted});
    }
    QSet<QString> notImported;
    int renamed = 0;
    qsizetype next = 0;
    while (next < items.size()) {
        auto work = onWorker([destinationFolder, items, move, next] {
            return runBatch(items, next, [&](const QPair<QString, bool> &item) {
                return _importNow(destinationFolder, item.first, move, item.second);
            });
        });
        const auto batch = (co_await std::move(work)).take();
        for (qsizetype i = 0; i < batch.size(); ++i) {
            if (batch[i].error)
                logError("Importing", *batch[i].error);
            // A refusal without an error is not logged but still reported to the caller. Renamed
            // names are counted for imported sources only.
            if (batch[i].error || !batch[i].value.imported)
                notImported.insert(sources[next + i]);
            else
                renamed += batch[i].value.renamedNames;
        }
        next += batch.size();
        report(progress, next, sources.size());
    }
    if (renamedNames)
        *renamedNames = renamed;
    co_return inInputOrder(sources, notImported);
}

QString LibraryRepository::_cleanedCopyPath(const QString &folder, const QString &originalPath, const QString &cleanedPath,
                                            bool randomName)
{
    return joinPath(folder, cleanedCopyFileName(originalPath, cleanedPath, randomName));
}

// Takes no hold on the repository itself: storeCleaned, which awaits it, keeps the object alive
// meanwhile.
QCoro::Task<void> LibraryRepository::_announce(QString path)
{
    const QStringList paths{path};
    co_await _storage->scanMedia(paths);
}

// With `replace` the cleaned file takes the original's place and path; otherwise it becomes a new
// file next to the original, under a claimed name. Either way the resulting path is announced to
// the storage service and returned.
QCoro::Task<QString> LibraryRepository::storeCleaned(QString originalPath, QString cleanedPath, bool replace,
                                                     bool randomName)
{
    const auto self = shared_from_this();
    if (replace) {
        // Placed beside the original so that the final rename stays within one folder. The
        // original remains whole until the copy is complete.
        const QString temporary = originalPath + QStringLiteral(".tolvane-tmp");
        auto work = onWorker([cleanedPath, temporary, originalPath] {
            try {
                _copyInto(cleanedPath, temporary);
                _renamePath(temporary, originalPath, true);
            } catch (...) {
                // The temporary file exists only if the failure came after its creation. Removing
                // it keeps a stray copy out of the user's folder, and the first error is then
                // passed on.
                if (QFileInfo(temporary).isFile())
                    QFile::remove(temporary);
                throw;
            }
        });
        (co_await std::move(work)).take();
        co_await _announce(originalPath);
        co_return originalPath;
    }
    const QString target = co_await _copyToClaimedName(
        cleanedPath, _cleanedCopyPath(parentPath(originalPath), originalPath, cleanedPath, randomName));
    co_await _announce(target);
    co_return target;
}

// Stores the cleaned copy in a folder of the caller's choice, leaves the original in place and,
// unlike storeCleaned, announces nothing.
QCoro::Task<QString> LibraryRepository::storeCleanedIn(QString folder, QString originalPath, QString cleanedPath,
                                                       bool randomName)
{
    const auto self = shared_from_this();
    // The reservation creates the folder, on the worker.
    const QString target = co_await _copyToClaimedName(cleanedPath, _cleanedCopyPath(folder, originalPath, cleanedPath, randomName));
    co_return target;
}

// Copies the image into the ".attachments" folder next to the note. The caller should link to the
// returned path: if "pic.png" is already there, the copy gets a numbered name.
QCoro::Task<QString> LibraryRepository::attachImageToDir(QString noteFolder, QString imagePath)
{
    const auto self = shared_from_this();
    const QString folder = joinPath(noteFolder, QStringLiteral(".attachments"));
    const QString target = co_await _copyToClaimedName(imagePath, joinPath(folder, entryName(imagePath)));
    co_return target;
}

// Being static, it has no repository to keep alive; the worker's lambda owns copies of both paths.
QCoro::Task<QString> LibraryRepository::_copyToClaimedName(QString source, QString desiredPath)
{
    auto work = onWorker([source, desiredPath] { return copyToClaimedName(source, desiredPath); });
    co_return (co_await std::move(work)).take();
}

// This and the three setters below forward to the metadata store. Holding `self` across the await
// keeps the repository, and with it the store, alive until the answer arrives.
QCoro::Task<EntryMeta> LibraryRepository::getMeta(QString path)
{
    const auto self = shared_from_this();
    co_return co_await _metadata->get(path);
}

QCoro::Task<void> LibraryRepository::setFavorite(QString path, bool favorite)
{
    const auto self = shared_from_this();
    co_await _metadata->setFavorite(path, favorite);
}

QCoro::Task<void> LibraryRepository::setTags(QString path, QStringList tags)
{
    const auto self = shared_from_this();
    co_await _metadata->setTags(path, tags);
}

QCoro::Task<void> LibraryRepository::setNoteSeparator(QString path, std::optional<QString> separator)
{
    const auto self = shared_from_this();
    co_await _metadata->setNoteSeparator(path, separator);
}

// Moves the item into the trash folder and describes it, but leaves recording to the caller, so
// that a whole batch can be recorded in one write.
TrashEntry LibraryRepository::_trashNow(const QString &trashDir, const QString &path)
{
    // Has to be read before the rename, after which nothing is left at `path`.
    const bool isDir = QFileInfo(path).isDir();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString name = entryName(path);
    if (!QDir().mkpath(trashDir))
        throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible de créer le dossier %1").arg(trashDir), trashDir);
    // The unique id in front lets several items with the same name share one flat folder: two
    // deleted "a.md" files become two different names, each ending in "__a.md".
    const QString trashed = joinPath(trashDir, id + QStringLiteral("__") + name);
    _renamePath(path, trashed, false);
    return TrashEntry{id, name, path, trashed, isDir, QDateTime::currentDateTime()};
}

// Runs when recording has already failed, so each entry is tried on its own and errors are
// dropped: one that cannot go back must not hold up the others or hide the first failure.
// `replaceFile` is false, so a file that has since appeared at the original place is not to be
// replaced.
void LibraryRepository::_untrashNow(const QList<TrashEntry> &entries)
{
    for (const TrashEntry &entry : entries) {
        try {
            _renamePath(entry.trashedPath, entry.originalPath, false);
        } catch (...) {
        }
    }
}

QCoro::Task<void> LibraryRepository::moveToTrash(QString path)
{
    const auto self = shared_from_this();
    const QString trashDir = _trash->trashDir();
    auto work = onWorker([trashDir, path] { return _trashNow(trashDir, path); });
    const TrashEntry entry = (co_await std::move(work)).take();
    std::exception_ptr failure;
    try {
        co_await self->_trash->add(entry);
    } catch (...) {
        // C++ allows no co_await inside a catch handler. The exception is kept here so that the
        // undo can be awaited after the block.
        failure = std::current_exception();
    }
    if (failure) {
        // Unrecorded, the item could never be restored: put it back before reporting.
        auto undo = onWorker([entry] { _untrashNow({entry}); });
        co_await std::move(undo);
        // The caller receives the recording error, whatever became of the undo.
        std::rethrow_exception(failure);
    }
}

// Bulk form of moveToTrash: the files of a batch move first, then one index write records them
// together. If that write fails, the whole batch is put back and reported as failed, and the loop
// goes on with the next one.
QCoro::Task<QStringList> LibraryRepository::moveAllToTrash(QStringList paths, BulkProgress progress)
{
    const auto self = shared_from_this();
    const QString root = _root;
    const QString trashDir = _trash->trashDir();
    QSet<QString> failed;
    qsizetype next = 0;
    while (next < paths.size()) {
        auto work = onWorker([root, trashDir, paths, next] {
            return runBatch(paths, next, [&](const QString &path) {
                if (!_isInsideWorkspace(root, path))
                    throw FileSystemError(AppError::Kind::invalidInput,
                                          QStringLiteral("%1 est hors du dossier de travail.").arg(path), path);
                return _trashNow(trashDir, path);
            });
        });
        const auto batch = (co_await std::move(work)).take();
        QList<TrashEntry> trashed;
        for (qsizetype i = 0; i < batch.size(); ++i) {
            if (batch[i].error) {
                logError("Moving to the trash", *batch[i].error);
                failed.insert(paths[next + i]);
            } else {
                trashed.append(batch[i].value);
            }
        }
        if (!trashed.isEmpty()) {
            // A flag carries the failure out of the handler, since the undo has to be awaited and
            // co_await is not allowed in there.
            bool recorded = true;
            try {
                co_await self->_trash->addAll(trashed);
            } catch (...) {
                logError("Recording in the trash", currentError());
                recorded = false;
            }
            // Unrecorded, they could never be restored: they go back.
            if (!recorded) {
                auto undo = onWorker([trashed] { _untrashNow(trashed); });
                co_await std::move(undo);
                // originalPath is the path exactly as the caller gave it, so inInputOrder finds it
                // again.
                for (const TrashEntry &entry : std::as_const(trashed))
                    failed.insert(entry.originalPath);
            }
        }
        next += batch.size();
        report(progress, next, paths.size());
    }
    co_return inInputOrder(paths, failed);
}

QCoro::Task<QList<TrashEntry>> LibraryRepository::listTrash()
{
    const auto self = shared_from_this();
    co_return co_await _trash->list();
}

// Puts an item back where it came from if that place is still usable, or else at the top of the
// workspace. An unknown id does nothing and is no error.
QCoro::Task<void> LibraryRepository::restoreFromTrash(QString id)
{
    const auto self = shared_from_this();
    const auto entry = co_await _trash->find(id);
    if (!entry)
        co_return;
    const QString source = _trash->resolve(*entry);
    auto work = onWorker([root = _root, source, entry = *entry] {
        QString target = entry.originalPath;
        const bool insideRoot = QFileInfo(target).isAbsolute() && _isInsideWorkspace(root, target);
        // The original path comes from the stored index and is used only if it is absolute, inside
        // the workspace, free of ".." and its parent folder still exists. For example, "/w/a/n.md"
        // returns as "/w/n.md" once "/w/a" is gone.
        if (!insideRoot || _hasDotDot(target) || !QFileInfo(parentPath(target)).isDir()) {
            // Only the last component counts, so separators in a stored name cannot lead out of
            // the root.
            QString name = lastPathComponent(entry.name);
            // "." or ".." from an edited index would name the root's parent.
            if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
                name = lastPathComponent(source);
            target = joinPath(root, name);
        }
        if (entry.isDir) {
            // If something new occupies the old place, the item returns under a numbered name; the
            // file branch below gets the same effect from its claim.
            _renamePath(source, _uniquePath(target), false);
            return;
        }
        const QString claimed = _claimFile(target);
        try {
            _renamePath(source, claimed, true);
        } catch (...) {
            _dropClaim(claimed);
            throw;
        }
    });
    (co_await std::move(work)).take();
    // Comes last, so an item whose restore failed stays listed and can be tried again.
    co_await self->_trash->remove(id);
}

namespace {

// Removes a trashed item for good; one already gone counts as removed.
void deleteTrashedNow(const QString &target)
{
    const QFileInfo info(target);
    bool removed = true;
    // Links are tested first because isDir() follows them: a link to a folder would otherwise have
    // that folder's contents deleted. QFile::remove takes away the link alone.
    if (info.isSymLink() || info.isFile())
        removed = QFile::remove(target);
    else if (info.isDir())
        removed = QDir(target).removeRecursively();
    else if (info.exists())
        removed = QFile::remove(target);
    if (!removed)
        throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible de supprimer %1").arg(target), target);
}

} // namespace

// The file goes before its index entry. If the deletion fails, the entry remains for another
// attempt; if only the index write fails, a second call succeeds, because a missing file counts as
// removed.
QCoro::Task<void> LibraryRepository::deleteForever(QString id)
{
    const auto self = shared_from_this();
    const auto entry = co_await _trash->find(id);
    if (!entry)
        co_return;
    const QString target = _trash->resolve(*entry);
    auto work = onWorker([target] { deleteTrashedNow(target); });
    (co_await std::move(work)).take();
    co_await self->_trash->remove(id);
}

// Works on the list as it was at the start; items trashed meanwhile are left for another run.
QCoro::Task<void> LibraryRepository::emptyTrash(BulkProgress progress)
{
    const auto self = shared_from_this();
    const QList<TrashEntry> entries = co_await _trash->list();
    const QString trashDir = _trash->trashDir();
    constexpr qsizetype indexWriteEvery = 500;
    QStringList deleted;
    qsizetype left = 0;
    qsizetype next = 0;
    while (next < entries.size()) {
        auto work = onWorker([trashDir, entries, next] {
            return runBatch(entries, next, [&](const TrashEntry &entry) {
                deleteTrashedNow(TrashStore::resolveIn(trashDir, entry));
                // The id is the step's value, so `deleted` collects exactly the entries whose
                // files are gone.
                return entry.id;
            });
        });
        const auto batch = (co_await std::move(work)).take();
        for (const auto &outcome : batch) {
            if (outcome.error) {
                logError("Emptying the trash", *outcome.error);
                ++left;
            } else {
                deleted.append(outcome.value);
            }
        }
        next += batch.size();
        // Each write rewrites the whole index: items leave it a few hundred at a time.
        if (!deleted.isEmpty() && (deleted.size() >= indexWriteEvery || next == entries.size())) {
            auto removing = self->_trash->removeAll(deleted);
            co_await std::move(removing);
            deleted.clear();
        }
        report(progress, next, entries.size());
    }
    // Thrown only after every entry has had its turn. Those that failed were not added to
    // `deleted`, so they are still listed in the trash.
    if (left > 0)
        throw FileSystemError(AppError::Kind::writeFailed,
                              QStringLiteral("%1 élément(s) n'ont pas pu être supprimés de la corbeille.").arg(left),
                              trashDir);
}

// Touches the file alone: neither the trash index nor the metadata changes here.
QCoro::Task<void> LibraryRepository::deleteFile(QString path)
{
    const auto self = shared_from_this();
    auto work = onWorker([path] {
        QFile file(path);
        if (file.exists() && !file.remove())
            throw FileSystemError(AppError::Kind::writeFailed,
                                  QStringLiteral("Impossible de supprimer %1 : %2").arg(path, file.errorString()), path);
    });
    (co_await std::move(work)).take();
}
