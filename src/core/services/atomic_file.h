#pragma once

#include <QString>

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
