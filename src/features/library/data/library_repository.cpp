#include "features/library/data/library_repository.h"

#include "features/library/data/file_system_error.h"
#include "features/library/data/library_paths.h"
#include "core/services/atomic_file.h"
#include "core/services/on_worker.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUuid>

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.flush())
        throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible d'écrire %1 : %2").arg(path, file.errorString()), path);
}

QString entryName(const QString &path)
{
    return lastPathComponent(QDir::cleanPath(QDir::fromNativeSeparators(path)));
}

} // namespace

LibraryRepository::LibraryRepository(QString root, std::shared_ptr<StoragePermissionService> storage)
    : _root(std::move(root)),
      _storage(storage ? std::move(storage) : std::make_shared<StoragePermissionService>()),
      _metadata(std::make_shared<MetadataStore>(_root)),
      _trash(std::make_shared<TrashStore>(_root))
{
}

void LibraryRepository::_mergeKinds(const WalkResult &result)
{
    for (auto it = result.updates.constBegin(); it != result.updates.constEnd(); ++it)
        _kindCache.insert(it.key(), it.value());
    _kindStats.hits += result.hits;
    _kindStats.reads += result.reads;
}

QCoro::Task<QList<LibraryEntry>> LibraryRepository::listEntries(QString folder)
{
    const auto self = shared_from_this();
    const MetadataMap meta = co_await _metadata->load();
    const QString root = _root;
    const KindCache cache = _kindCache;
    auto work = onWorker(
        [root, folder, meta, cache] { return _walk(root, folder, false, false, meta, cache); });
    WalkResult result = (co_await std::move(work)).take();
    self->_mergeKinds(result);
    co_return std::move(result.entries);
}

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

QCoro::Task<QList<LibraryEntry>> LibraryRepository::listAllEntries()
{
    co_return co_await listAllUnder(_root, true);
}

QCoro::Task<QString> LibraryRepository::readTextFile(QString path)
{
    auto work = onWorker([path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw FileSystemError(AppError::Kind::readFailed, QStringLiteral("Impossible de lire %1 : %2").arg(path, file.errorString()), path);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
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
        writeBytes(target, bytes);
    } catch (...) {
        LibraryRepository::_dropClaim(target);
        throw;
    }
    return target;
}

} // namespace

QCoro::Task<QString> LibraryRepository::createNote(QString folder, QString content, QString title)
{
    QString name = title.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Note");
    const QString desired = joinPath(folder, sanitizeFileName(name) + QStringLiteral(".md"));
    const QByteArray bytes = content.toUtf8();
    auto work = onWorker([desired, bytes] { return writeNewFile(desired, bytes); });
    co_return (co_await std::move(work)).take();
}

QCoro::Task<QString> LibraryRepository::createTable(QString folder, QString title, TableDocument document)
{
    QString name = title.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Tableau");
    const QString desired = joinPath(folder, sanitizeFileName(name) + QStringLiteral(".json"));
    const QByteArray bytes = document.toPrettyJson().toUtf8();
    auto work = onWorker([desired, bytes] { return writeNewFile(desired, bytes); });
    co_return (co_await std::move(work)).take();
}

QCoro::Task<QString> LibraryRepository::createFolder(QString parent, QString name)
{
    const QString target = joinPath(parent, sanitizeFileName(name));
    auto work = onWorker([target] {
        if (QFileInfo(target).isDir())
            throw FileSystemError(AppError::Kind::alreadyExists, QStringLiteral("Un dossier du même nom existe déjà."), target);
        if (!QDir().mkdir(target))
            throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible de créer le dossier %1").arg(target), target);
        return target;
    });
    co_return (co_await std::move(work)).take();
}

QCoro::Task<QString> LibraryRepository::rename(QString path, QString newName)
{
    const auto self = shared_from_this();
    const bool isDir = QFileInfo(path).isDir();
    QString name = sanitizeFileName(newName);
    if (!isDir) {
        const QString oldExtension = fileExtension(path);
        if (!name.endsWith(oldExtension))
            name += oldExtension;
    }
    const QString target = joinPath(parentPath(path), name);
    if (target == path)
        co_return path;
    if (_exists(target))
        throw FileSystemError(AppError::Kind::alreadyExists, QStringLiteral("Un élément du même nom existe déjà."), target);
    _renamePath(path, target, false);
    co_await _metadata->move(path, target);
    co_return target;
}

QCoro::Task<QString> LibraryRepository::move(QString path, QString destinationFolder)
{
    const auto self = shared_from_this();
    if (_isSameOrInside(path, destinationFolder))
        throw FileSystemError(AppError::Kind::invalidInput, QStringLiteral("Impossible de déplacer un dossier dans lui-même."), path);
    const QString desired = joinPath(destinationFolder, entryName(path));
    QString target;
    if (QFileInfo(path).isDir()) {
        target = _uniquePath(desired);
        _renamePath(path, target, false);
    } else {
        target = _claimFile(desired);
        try {
            _renamePath(path, target, true);
        } catch (...) {
            _dropClaim(target);
            throw;
        }
    }
    co_await _metadata->move(path, target);
    co_return target;
}

QCoro::Task<QString> LibraryRepository::duplicate(QString path)
{
    const auto self = shared_from_this();
    const QString parent = parentPath(path);
    if (QFileInfo(path).isDir()) {
        const QString target = _uniquePath(joinPath(parent, entryName(path) + QStringLiteral(" (copie)")));
        auto work = onWorker([path, target] {
            _copyDirectory(path, target);
            if (!QDir().mkpath(target))
                throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible de créer le dossier %1").arg(target), target);
        });
        (co_await std::move(work)).take();
        co_return target;
    }
    const QString target = co_await _copyToClaimedName(
        path, joinPath(parent, fileBaseName(path) + QStringLiteral(" (copie)") + fileExtension(path)));
    co_return target;
}

QCoro::Task<bool> LibraryRepository::_copyFileInto(QString folder, QString source)
{
    if (!co_await isAcceptedImportFile(source))
        co_return false;
    auto work = onWorker([folder, source] { return _copyAcceptedFileInto(folder, source); });
    co_return (co_await std::move(work)).take();
}

QCoro::Task<QStringList> LibraryRepository::importPaths(QString destinationFolder, QStringList sources, bool move)
{
    const auto self = shared_from_this();
    QStringList notImported;
    for (const QString &source : sources) {
        try {
            if (_isSameOrInside(source, destinationFolder)) {
                notImported.append(source);
                continue;
            }
            const QFileInfo info(source);
            if (info.isDir()) {
                const QString target = joinPath(destinationFolder, entryName(source));
                auto work = onWorker([source, target] { return _copyDirectory(source, target); });
                const bool copied = (co_await std::move(work)).take();
                if (!copied) {
                    notImported.append(source);
                    continue;
                }
                if (move) {
                    auto removal = onWorker([source] {
                        if (!QDir(source).removeRecursively())
                            throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible de supprimer %1").arg(source), source);
                    });
                    (co_await std::move(removal)).take();
                }
            } else if (info.isFile()) {
                if (!co_await _copyFileInto(destinationFolder, source)) {
                    notImported.append(source);
                    continue;
                }
                if (move && !QFile::remove(source))
                    throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible de supprimer %1").arg(source), source);
            } else {
                notImported.append(source);
            }
        } catch (...) {
            notImported.append(source);
        }
    }
    co_return notImported;
}

QString LibraryRepository::_cleanedCopyPath(const QString &folder, const QString &originalPath, const QString &cleanedPath)
{
    return joinPath(folder, fileBaseName(originalPath) + QStringLiteral("_clean") + fileExtension(cleanedPath));
}

QCoro::Task<void> LibraryRepository::_announce(QString path)
{
    const QStringList paths{path};
    co_await _storage->scanMedia(paths);
}

QCoro::Task<QString> LibraryRepository::storeCleaned(QString originalPath, QString cleanedPath, bool replace)
{
    const auto self = shared_from_this();
    if (replace) {
        const QString temporary = originalPath + QStringLiteral(".tolvane-tmp");
        try {
            auto work = onWorker([cleanedPath, temporary, originalPath] {
                _copyInto(cleanedPath, temporary);
                _renamePath(temporary, originalPath, true);
            });
            (co_await std::move(work)).take();
        } catch (...) {
            if (QFileInfo(temporary).isFile())
                QFile::remove(temporary);
            throw;
        }
        co_await _announce(originalPath);
        co_return originalPath;
    }
    const QString target = co_await _copyToClaimedName(
        cleanedPath, _cleanedCopyPath(parentPath(originalPath), originalPath, cleanedPath));
    co_await _announce(target);
    co_return target;
}

QCoro::Task<QString> LibraryRepository::storeCleanedIn(QString folder, QString originalPath, QString cleanedPath)
{
    const auto self = shared_from_this();
    if (!QDir().mkpath(folder))
        throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible de créer le dossier %1").arg(folder), folder);
    const QString target = co_await _copyToClaimedName(cleanedPath, _cleanedCopyPath(folder, originalPath, cleanedPath));
    co_return target;
}

QCoro::Task<QString> LibraryRepository::attachImageToDir(QString noteFolder, QString imagePath)
{
    const auto self = shared_from_this();
    const QString folder = joinPath(noteFolder, QStringLiteral(".attachments"));
    if (!QDir().mkpath(folder))
        throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible de créer le dossier %1").arg(folder), folder);
    const QString target = co_await _copyToClaimedName(imagePath, joinPath(folder, entryName(imagePath)));
    co_return target;
}

QCoro::Task<QString> LibraryRepository::_copyToClaimedName(QString source, QString desiredPath)
{
    const QString target = _claimFile(desiredPath);
    try {
        auto work = onWorker([source, target] { _copyInto(source, target); });
        (co_await std::move(work)).take();
    } catch (...) {
        _dropClaim(target);
        throw;
    }
    co_return target;
}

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

QCoro::Task<void> LibraryRepository::moveToTrash(QString path)
{
    const auto self = shared_from_this();
    const bool isDir = QFileInfo(path).isDir();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString name = entryName(path);
    const QString trashDir = _trash->trashDir();
    if (!QDir().mkpath(trashDir))
        throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible de créer le dossier %1").arg(trashDir), trashDir);
    const QString trashed = joinPath(trashDir, id + QStringLiteral("__") + name);
    _renamePath(path, trashed, false);
    const TrashEntry entry{id, name, path, trashed, isDir, QDateTime::currentDateTime()};
    try {
        co_await _trash->add(entry);
    } catch (...) {
        // Unrecorded, the item could never be restored: put it back before reporting.
        try {
            _renamePath(trashed, path, false);
        } catch (...) {
        }
        throw;
    }
}

QCoro::Task<QList<TrashEntry>> LibraryRepository::listTrash()
{
    const auto self = shared_from_this();
    co_return co_await _trash->list();
}

QCoro::Task<void> LibraryRepository::restoreFromTrash(QString id)
{
    const auto self = shared_from_this();
    const auto entry = co_await _trash->find(id);
    if (!entry)
        co_return;
    const QString source = _trash->resolve(*entry);
    QString target = entry->originalPath;
    const bool insideRoot = QFileInfo(target).isAbsolute() && _isSameOrInside(_root, target)
                         && !_isSameOrInside(target, _root);
    if (!insideRoot || _hasDotDot(target) || !QFileInfo(parentPath(target)).isDir()) {
        QString name = lastPathComponent(entry->name);
        // "." or ".." from an edited index would name the root's parent.
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            name = lastPathComponent(source);
        target = joinPath(_root, name);
    }
    if (entry->isDir) {
        _renamePath(source, _uniquePath(target), false);
    } else {
        const QString claimed = _claimFile(target);
        try {
            _renamePath(source, claimed, true);
        } catch (...) {
            _dropClaim(claimed);
            throw;
        }
    }
    co_await _trash->remove(id);
}

QCoro::Task<void> LibraryRepository::deleteForever(QString id)
{
    const auto self = shared_from_this();
    const auto entry = co_await _trash->find(id);
    if (!entry)
        co_return;
    const QString target = _trash->resolve(*entry);
    auto work = onWorker([target] {
        const QFileInfo info(target);
        bool removed = true;
        if (info.isSymLink() || info.isFile())
            removed = QFile::remove(target);
        else if (info.isDir())
            removed = QDir(target).removeRecursively();
        else if (info.exists())
            removed = QFile::remove(target);
        if (!removed)
            throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible de supprimer %1").arg(target), target);
    });
    (co_await std::move(work)).take();
    co_await _trash->remove(id);
}

QCoro::Task<void> LibraryRepository::emptyTrash()
{
    const auto self = shared_from_this();
    const QList<TrashEntry> entries = co_await _trash->list();
    for (const TrashEntry &entry : entries)
        co_await deleteForever(entry.id);
}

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
