// The repository's blocking file helpers and its walk: plain values in and out, so that they
// run on workers.
#include "core/platform/file_platform.h"
#include "core/services/atomic_file.h"
#include "core/services/file_names.h"
#include "core/services/native_path.h"
#include "features/library/data/file_system_error.h"
#include "features/library/data/library_paths.h"
#include "features/library/data/library_repository.h"
#include "features/library/data/table_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTimeZone>

#include <algorithm>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace {

// The code is errno on POSIX and a GetLastError() value on Windows; qt_error_string turns either
// into the system's text.
QString systemMessage(int code)
{
    return qt_error_string(code);
}

void splitName(const QString &path, QString &folder, QString &base, QString &ext)
{
    folder = parentPath(path);
    base = fileBaseName(path);
    ext = fileExtension(path);
}

// The number goes between base name and extension, and ext carries its own dot: folder "a", base
// "photo", ext ".jpg" and n = 2 give "a/photo (2).jpg".
QString numbered(const QString &folder, const QString &base, const QString &ext, int n)
{
    return joinPath(folder, base + QStringLiteral(" (") + QString::number(n) + QStringLiteral(")") + ext);
}

// Creates missing parents too, and succeeds when the folder already exists, so callers may run it
// before every file they write.
void makeFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible de créer le dossier %1").arg(folder), folder);
}

// A link is `other`, whatever it points to, and so are devices, sockets and the like. Copying and
// walking both skip `other`, which keeps them from leaving the tree or looping through a symbolic
// link.
enum class ChildType { folder, file, other };

// The size is filled in for regular files only. The time is in nanoseconds since the epoch on both
// platforms, so that the kind cache can compare it as a plain number.
struct ChildStatus {
    ChildType type = ChildType::other;
    qint64 size = 0;
    qint64 modifiedNs = 0;
};

// Lists one folder's children without following links.
class DirReader {
public:
    // Does not throw on failure: callers must check ok() before the first next(), since on POSIX
    // next() reads from the handle opened here.
    explicit DirReader(const QString &folder)
    {
#ifdef _WIN32
        const QFileInfo info(folder);
        _ok = info.isDir() && QDir(folder).isReadable();
        if (!_ok)
            _error = ERROR_PATH_NOT_FOUND;
        else
            _it.emplace(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
#else
        _dir = ::opendir(QFile::encodeName(folder).constData());
        _ok = _dir != nullptr;
        if (!_ok)
            _error = errno;
#endif
    }
    ~DirReader()
    {
#ifndef _WIN32
        if (_dir)
            ::closedir(_dir);
#endif
    }
    // The reader owns the directory handle; a copy would close the same handle a second time.
    DirReader(const DirReader &) = delete;
    DirReader &operator=(const DirReader &) = delete;

    bool ok() const { return _ok; }
    int error() const { return _error; }

    // Moves to the next child, leaving out "." and "..", and remembers it for status(). The order
    // is whatever the file system gives, so callers that need an order must sort.
    bool next(QString &name)
    {
#ifdef _WIN32
        if (!_it || !_it->hasNext())
            return false;
        _it->next();
        _info = _it->fileInfo();
        name = _info.fileName();
        return true;
#else
        while (dirent *entry = ::readdir(_dir)) {
            const char *raw = entry->d_name;
            if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
                continue;
            // Keeps a copy of the name's original bytes: readdir may overwrite its entry on the
            // next call, and status() needs the exact bytes even where decoding to QString would
            // lose some.
            _raw = raw;
            name = QFile::decodeName(_raw);
            return true;
        }
        return false;
#endif
    }

    // Status of the child last returned by next(); false when it cannot be read.
    bool status(ChildStatus &out) const
    {
#ifdef _WIN32
        // Links and junctions are tested first because isDir() and isFile() answer for the target
        // of a link.
        out.type = _info.isSymbolicLink() || _info.isJunction() ? ChildType::other
                 : _info.isDir()                          ? ChildType::folder
                 : _info.isFile()                         ? ChildType::file
                                                          : ChildType::other;
        out.size = out.type == ChildType::file ? _info.size() : 0;
        // Qt gives milliseconds here, scaled to the nanoseconds the POSIX branch delivers.
        out.modifiedNs = _info.lastModified().toMSecsSinceEpoch() * 1000000;
        return _info.exists() || _info.isSymbolicLink();
#else
        struct stat st;
        // Looks the name up relative to the open directory, so no full path is built, and
        // AT_SYMLINK_NOFOLLOW describes a link itself instead of its target.
        if (::fstatat(::dirfd(_dir), _raw.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        out.type = S_ISDIR(st.st_mode) ? ChildType::folder : S_ISREG(st.st_mode) ? ChildType::file : ChildType::other;
        out.size = out.type == ChildType::file ? qint64(st.st_size) : 0;
        // Seconds and the nanosecond remainder become one number: 5 s and 7 ns give 5000000007.
        out.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        return true;
#endif
    }

private:
    bool _ok = false;
    int _error = 0;
#ifdef _WIN32
    std::optional<QDirIterator> _it;
    QFileInfo _info;
#else
    DIR *_dir = nullptr;
    QByteArray _raw;
#endif
};

// Makes the path absolute and folds "." and ".." by text alone; links in it are not resolved.
QString absoluteClean(const QString &path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

// Folders come before files, then names compare without regard to case. Names that differ only in
// case count as equal, and std::sort leaves their relative order open.
bool lessByDisplayName(const LibraryEntry &a, const LibraryEntry &b)
{
    const bool aFolder = a.kind == EntryKind::folder;
    const bool bFolder = b.kind == EntryKind::folder;
    if (aFolder != bFolder)
        return aFolder;
    return a.displayName().toLower() < b.displayName().toLower();
}

} // namespace

// Reserves a free name by creating an empty file there and returns the path actually taken.
// Creation is exclusive, so two workers asking for the same name get different files, which a
// check followed by a create could not ensure. The caller then fills the file, or gives the name
// back with _dropClaim.
QString LibraryRepository::_claimFile(const QString &desiredPath)
{
    QString folder, base, ext;
    splitName(desiredPath, folder, base, ext);
    constexpr int maxAttempts = 2000;
    QString candidate = desiredPath;
    // The first attempt uses the desired name and later ones add a number: "a.md", "a (1).md", "a
    // (2).md". With 2000 attempts the last name tried is "a (1999).md", after which the call fails
    // with alreadyExists.
    for (int attempt = 1;; ++attempt) {
        makeFolder(parentPath(candidate));
        const int code = tolvane::platform::createExclusive(toNativePath(candidate));
        if (code == 0)
            return candidate;
        // The existence test also catches a name that is occupied while the system reports another
        // error. When neither holds, a different number would not help, so the loop stops with
        // writeFailed.
        const bool taken = tolvane::platform::isTakenNameError(code) || _exists(candidate);
        if (!taken || attempt >= maxAttempts)
            throw FileSystemError(taken ? AppError::Kind::alreadyExists : AppError::Kind::writeFailed,
                                  QStringLiteral("Impossible de créer %1 : %2").arg(candidate, systemMessage(code)),
                                  candidate, code);
        candidate = numbered(folder, base, ext, attempt);
    }
}

// Deletes the file only while it is still empty, so a file that has received content stays. It
// swallows exceptions because it runs inside a catch block whose original error must reach the
// caller.
void LibraryRepository::_dropClaim(const QString &path)
{
    try {
        const QFileInfo info(path);
        if (info.isFile() && info.size() == 0)
            QFile::remove(path);
    } catch (...) {
    }
}

bool LibraryRepository::_exists(const QString &path)
{
    return QFileInfo::exists(path);
}

// Only looks for a free name and reserves nothing, so the answer can be outdated by the time it is
// used. Where that matters for a file, _claimFile is the one to call.
QString LibraryRepository::_uniquePath(const QString &desiredPath)
{
    if (!_exists(desiredPath))
        return desiredPath;
    QString folder, base, ext;
    splitName(desiredPath, folder, base, ext);
    for (int n = 1;; ++n) {
        const QString candidate = numbered(folder, base, ext, n);
        if (!_exists(candidate))
            return candidate;
    }
}

// Looks for ".." as a whole path component: "a/../b" and "a\..\b" match, while "a..b" does not.
bool LibraryRepository::_hasDotDot(const QString &path)
{
    // Both separators: an index written on Windows may be read anywhere.
    QString normalized = path;
    return normalized.replace(u'\\', u'/').split(u'/').contains(QStringLiteral(".."));
}

// Strictly inside: the root itself is refused, because there each path contains the other and the
// second test fails.
bool LibraryRepository::_isInsideWorkspace(const QString &root, const QString &path)
{
    return _isSameOrInside(root, path) && !_isSameOrInside(path, root);
}

bool LibraryRepository::_isSameOrInside(const QString &outer, const QString &inner)
{
    // Letter case counts only where the file system counts it.
    return tolvane::platform::pathIsSameOrInside(toNativePath(absoluteClean(outer)), toNativePath(absoluteClean(inner)));
}

// Replaces whatever the destination holds, which lets it fill a file already claimed by
// _claimFile. It throws on the first failed read or write and leaves cleaning up the destination
// to the caller.
void LibraryRepository::_copyInto(const QString &source, const QString &destination, bool durable)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw FileSystemError(AppError::Kind::readFailed, QStringLiteral("Impossible de lire %1 : %2").arg(source, in.errorString()), source);
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible d'écrire %1 : %2").arg(destination, out.errorString()),
                              destination);
    // Copies in pieces of 1 MiB, so memory use does not grow with the file; the buffer is left
    // uninitialized because each read overwrites the part that is then written.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            throw FileSystemError(AppError::Kind::readFailed, QStringLiteral("Impossible de lire %1 : %2").arg(source, in.errorString()), source);
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n)
            throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible d'écrire %1 : %2").arg(destination, out.errorString()),
                                  destination);
    }
    // QFile buffers writes, so a full disk may show up only here. The flush must also come before
    // syncToDisk, which would otherwise miss bytes still held in the buffer.
    if (!out.flush())
        throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible d'écrire %1 : %2").arg(destination, out.errorString()),
                              destination);
    if (durable)
        syncToDisk(out);
}

namespace {

// Counts a name only when making it portable changed it; a null counter means the caller does not
// want the count.
QString portableCounted(const QString &name, int *renamed)
{
    const QString portable = portableName(name);
    if (renamed && portable != name)
        ++*renamed;
    return portable;
}

} // namespace

bool LibraryRepository::_copyAcceptedFileInto(const QString &folder, const QString &source, bool durable, int *renamed)
{
    makeFolder(folder);
    const bool isText = fileExtension(source).toLower() == QLatin1String(".txt");
    const QString name = portableCounted(
        isText ? fileBaseName(source) + QStringLiteral(".md") : lastPathComponent(source), renamed);
    const QString target = _claimFile(joinPath(folder, name));
    try {
        if (!isText) {
            _copyInto(source, target, durable);
            return true;
        }
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            throw FileSystemError(AppError::Kind::readFailed, QStringLiteral("Impossible de lire %1 : %2").arg(source, in.errorString()), source);
        const QByteArray bytes = in.readAll();
        // ConvertInitialBom keeps a leading byte order mark as a character instead of dropping it,
        // so it is written back with the text. Decoding serves to refuse files that are not UTF-8.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
        const QString text = utf8(bytes);
        if (utf8.hasError())
            throw FileSystemError(AppError::Kind::readFailed, QStringLiteral("Le fichier %1 n'est pas du texte UTF-8.").arg(source), source);
        QFile out(target);
        const QByteArray encoded = text.toUtf8();
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(encoded) != encoded.size()
            || !out.flush())
            throw FileSystemError(AppError::Kind::writeFailed, QStringLiteral("Impossible d'écrire %1 : %2").arg(target, out.errorString()), target);
        if (durable)
            syncToDisk(out);
        return true;
    } catch (...) {
        // Unwinding has already closed both files by the time this runs, so an open handle of ours
        // cannot block the removal.
        _dropClaim(target);
        throw;
    }
}

// Copies a tree and returns whether at least one file was copied. The target folder is not created
// here but by the first file that goes into it, so a source branch without files leaves no empty
// folder behind.
bool LibraryRepository::_copyDirectory(const QString &source, const QString &destination, bool durable, int *renamed)
{
    const QString target = _uniquePath(destination);
    DirReader reader(source);
    if (!reader.ok())
        throw FileSystemError(AppError::Kind::readFailed, QStringLiteral("Impossible de lire le dossier %1 : %2")
                                  .arg(source, systemMessage(reader.error())),
                              source, reader.error());
    bool copied = false;
    QString name;
    ChildStatus status;
    while (reader.next(name)) {
        // A child whose status cannot be read is passed over, whereas a folder that cannot be
        // opened throws and ends the whole copy.
        if (!reader.status(status))
            continue;
        const QString child = joinPath(source, name);
        // The call stands to the left of `|| copied` on purpose: the other way round,
        // short-circuiting would skip all copying after the first success.
        if (status.type == ChildType::folder)
            copied = _copyDirectory(child, joinPath(target, portableCounted(name, renamed)), durable, renamed) || copied;
        else if (status.type == ChildType::file)
            copied = _copyAcceptedFileInto(target, child, durable, renamed) || copied;
    }
    return copied;
}

// Extensions other than .json settle the kind without touching the file. A .json file has to be
// read, so its verdict is cached, including `other`, to spare unchanged files a second read.
EntryKind LibraryRepository::_kindForFile(const QString &path, qint64 modifiedNs, qint64 size,
                                         const KindCache &cache, WalkResult &result)
{
    const QString extension = fileExtension(path).toLower();
    if (extension != QLatin1String(".json"))
        return kindForExtension(extension);
    const auto cached = cache.constFind(path);
    // Both time and size must match; a change in either makes the entry outdated and the file is
    // read again.
    if (cached != cache.constEnd() && cached->modifiedNs == modifiedNs && cached->size == size) {
        ++result.hits;
        return cached->kind;
    }
    const EntryKind kind = readTableFileNow(path) ? EntryKind::table : EntryKind::other;
    // The cache passed in stays untouched, as this runs on a worker; new verdicts travel back in
    // the result for the caller to merge.
    result.updates.insert(path, {modifiedNs, size, kind});
    ++result.reads;
    return kind;
}

// Lists one folder sorted, or a whole subtree in the order the file system returns it. Missing
// folders give an empty result in both modes. A folder that exists but cannot be read throws in a
// plain listing and is skipped in a recursive one, so that one closed branch does not cost the
// rest.
LibraryRepository::WalkResult LibraryRepository::_walk(const QString &root, const QString &folder,
                                                      bool recursive, bool includeAttachments,
                                                      const MetadataMap &meta, const KindCache &cache)
{
    WalkResult result;
    // The system zone, not Qt::LocalTime: local conversions re-read the zone file each time,
    // which took a fifth of a large listing.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // Built as MetadataStore::relKey would, without its per-path cost.
    const auto childKey = [](const QString &parentKey, QString name) {
        name.replace(u'\\', u'/');
        return parentKey == QLatin1String(".") ? name : parentKey + u'/' + name;
    };
    // A lambda cannot name itself, so it receives itself as `self` in order to recurse.
    const auto visit = [&](const auto &self, const QString &dir, const QString &dirKey) -> void {
        DirReader reader(dir);
        if (!reader.ok()) {
            if (recursive)
                return;
            throw FileSystemError(AppError::Kind::readFailed, QStringLiteral("Impossible de lire le dossier %1 : %2")
                                      .arg(dir, systemMessage(reader.error())),
                                  dir, reader.error());
        }
        QString name;
        ChildStatus status;
        while (reader.next(name)) {
            // Dot names are hidden. The one exception is .attachments in a recursive walk that
            // asks for it: its contents are listed, but the folder itself gets no entry.
            if (name.startsWith(u'.')) {
                if (recursive && includeAttachments && name == QLatin1String(".attachments")
                    && reader.status(status) && status.type == ChildType::folder)
                    self(self, joinPath(dir, name), childKey(dirKey, name));
                continue;
            }
            if (!reader.status(status) || status.type == ChildType::other)
                continue;
            const QString path = joinPath(dir, name);
            LibraryEntry entry;
            if (status.type == ChildType::folder) {
                entry.kind = EntryKind::folder;
            } else {
                entry.kind = _kindForFile(path, status.modifiedNs, status.size, cache, result);
                // JSON that is not a table is left out of listings, while other files of kind
                // `other` still appear.
                if (entry.kind == EntryKind::other && fileExtension(name).compare(QLatin1String(".json"), Qt::CaseInsensitive) == 0)
                    continue;
                entry.size = status.size;
            }
            entry.path = path;
            entry.name = name;
            entry.modified = QDateTime::fromMSecsSinceEpoch(status.modifiedNs / 1000000, zone);
            // Keys serve only the metadata lookup, so with no metadata at all none are built.
            const QString key = meta.isEmpty() ? QString() : childKey(dirKey, name);
            if (const EntryMeta *m = meta.isEmpty() ? nullptr : meta.find(key)) {
                entry.favorite = m->favorite;
                entry.tags = m->tags;
            }
            // Decided before the append, because the entry is moved into the list there.
            const bool descend = recursive && entry.kind == EntryKind::folder;
            result.entries.append(std::move(entry));
            if (descend)
                self(self, path, key);
        }
    };
    if (!_exists(folder) && !recursive)
        return result;
    visit(visit, folder, meta.isEmpty() ? QString() : MetadataStore::relKeyFor(root, folder));
    if (!recursive)
        std::sort(result.entries.begin(), result.entries.end(), lessByDisplayName);
    return result;
}

void LibraryRepository::_renamePath(const QString &from, const QString &to, bool replaceFile)
{
    // Without replaceFile an existing target is an error on Windows; rename(2) replaces a file
    // target on POSIX either way.
    const int code = replaceFile ? tolvane::platform::replaceFile(toNativePath(from), toNativePath(to))
                                 : tolvane::platform::movePath(toNativePath(from), toNativePath(to));
    // The cause is worked out after the failure. A missing source is tested first, so it is
    // reported as notFound whatever code the system gave.
    if (code != 0)
        throw FileSystemError(!_exists(from)                               ? AppError::Kind::notFound
                              : tolvane::platform::isTakenNameError(code) ? AppError::Kind::alreadyExists
                                                                          : AppError::Kind::writeFailed,
                              QStringLiteral("Impossible de renommer %1 : %2").arg(from, systemMessage(code)), from, code);
}
