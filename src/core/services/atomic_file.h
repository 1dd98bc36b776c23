#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class QFile;

// Writes `text` as UTF-8 to `path` through "<path>.tmp": the temporary file is flushed to
// disk, then renamed over the target, so readers only ever see the old or the new content.
// Throws AppError on any failure; a failed write may leave the ".tmp" twin behind.
void writeStringAtomic(const QString &path, const QString &text);

// Flushes what was written to the open `file` down to the disk, so that it survives a crash or
// a power cut; throws AppError when the system refuses.
void syncToDisk(QFile &file);

// For tests: called, on the syncing thread, with the name of every file syncToDisk made durable.
void setSyncObserver(std::function<void(const QString &)> observer);

// The temporary twin writeStringAtomic writes first for `path`.
QString atomicTemporaryPath(const QString &path);

// What writes killed before their rename left behind. Blocking: call on a worker. Only twins
// last written before `before` go: a write running now is never cut short.
// The twins of `files` (the application's own store files, whether they exist or not).
int removeAtomicLeftovers(const QStringList &files, const QDateTime &before);
// In `folder` and below (no links followed, hidden files and folders skipped): the twin of each file whose
// name ends with one of `suffixes` and that exists beside it, so that a user's own "*.tmp" file
// is never taken for one.
int removeAtomicLeftoversBeside(const QString &folder, const QStringList &suffixes, const QDateTime &before);
