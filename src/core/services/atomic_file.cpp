/*
 * Replaces a file's content by writing a sibling temporary file, syncing it, closing it and
 * swapping it over the target, in that order. One function names the sibling for both the writer
 * and the cleanup, so the two agree on what a leftover is called. Cleanup picks leftovers by name
 * and age and returns how many it deleted. The sync observer is shared between threads and guarded
 * by a mutex.
 */
#include "core/services/atomic_file.h"

#include "core/errors.h"
#include "core/platform/file_platform.h"
#include "core/services/native_path.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

namespace {

QMutex observerMutex;
std::function<void(const QString &)> syncObserver;

} // namespace

void setSyncObserver(std::function<void(const QString &)> observer)
{
    const QMutexLocker lock(&observerMutex);
    syncObserver = std::move(observer);
}

// Covers only what the system has already received: bytes still in QFile's own buffer are missed,
// so a caller flushes the QFile first, as writeStringAtomic does.
void syncToDisk(QFile &file)
{
#ifdef _WIN32
    // FlushFileBuffers takes a Win32 handle, while QFile::handle() gives a C runtime descriptor.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle))
        throw AppError(AppError::Kind::writeFailed, QStringLiteral("Cannot flush %1").arg(file.fileName()));
#else
    if (::fsync(file.handle()) != 0)
        throw AppError(AppError::Kind::writeFailed, QStringLiteral("Cannot flush %1: %2")
                           .arg(file.fileName(), QString::fromLocal8Bit(std::strerror(errno))));
#endif
    // The lock stays held during the call, so an observer must not call setSyncObserver or
    // syncToDisk itself: QMutex is not recursive and the thread would deadlock.
    const QMutexLocker lock(&observerMutex);
    if (syncObserver)
        syncObserver(file.fileName());
}

namespace {

void replaceFile(const QString &from, const QString &to)
{
    // QFile::rename refuses an existing target; this replaces it in one step.
    if (const int code = tolvane::platform::replaceFile(toNativePath(from), toNativePath(to)))
        throw AppError(AppError::Kind::writeFailed, QStringLiteral("Cannot replace %1: %2").arg(to, qt_error_string(code)));
}

} // namespace

void writeStringAtomic(const QString &path, const QString &text)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw AppError(AppError::Kind::writeFailed, QStringLiteral("Cannot create folder %1").arg(info.absolutePath()));

    const QString tmpPath = atomicTemporaryPath(path);
    QFile tmp(tmpPath);
    if (!tmp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(AppError::Kind::writeFailed, QStringLiteral("Cannot write %1: %2").arg(tmpPath, tmp.errorString()));
    const QByteArray bytes = text.toUtf8();
    // The count is in UTF-8 bytes, not characters. Flushing here brings out a late write error,
    // such as a full disk, while the target is still untouched.
    if (tmp.write(bytes) != bytes.size() || !tmp.flush())
        throw AppError(AppError::Kind::writeFailed, QStringLiteral("Cannot write %1: %2").arg(tmpPath, tmp.errorString()));
    syncToDisk(tmp);
    // Closed before the swap, since Windows normally refuses to rename a file that is still open.
    tmp.close();
    replaceFile(tmpPath, path);
}

QString atomicTemporaryPath(const QString &path)
{
    return path + QStringLiteral(".tmp");
}

namespace {

// A missing twin fails isFile() and counts as not removed; one stamped exactly at `before` stays.
bool removeTwinFile(const QString &twin, const QDateTime &before)
{
    const QFileInfo info(twin);
    // Only a plain file: a folder or link of that name is not the write's.
    return info.isFile() && !info.isSymLink() && info.lastModified() < before && QFile::remove(twin);
}

} // namespace

int removeAtomicLeftovers(const QStringList &files, const QDateTime &before)
{
    int removed = 0;
    for (const QString &file : files)
        removed += removeTwinFile(atomicTemporaryPath(file), before) ? 1 : 0;
    return removed;
}

int removeAtomicLeftoversBeside(const QString &folder, const QStringList &suffixes, const QDateTime &before)
{
    QStringList patterns;
    // A suffix ".json" becomes the pattern "*.json.tmp".
    for (const QString &suffix : suffixes)
        patterns.append(QLatin1Char('*') + atomicTemporaryPath(suffix));
    int removed = 0;
    // Without QDir::Hidden: hidden folders (the workspace's own data, its trash) are not entered.
    QDirIterator it(folder, patterns, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString twin = it.next();
        // The twin of an empty path is the bare ending, so its length is what to cut: "a.json.tmp"
        // loses four characters and gives "a.json".
        const QString target = twin.chopped(atomicTemporaryPath(QString()).size());
        const QFileInfo targetInfo(target);
        if (targetInfo.isFile() && !targetInfo.isSymLink() && removeTwinFile(twin, before))
            ++removed;
    }
    return removed;
}
