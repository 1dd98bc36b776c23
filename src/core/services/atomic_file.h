#pragma once

#include <QString>

// Writes `text` as UTF-8 to `path` through "<path>.tmp": the temporary file is flushed to
// disk, then renamed over the target, so readers only ever see the old or the new content.
// Throws AppError on any failure; a failed write may leave the ".tmp" twin behind.
void writeStringAtomic(const QString &path, const QString &text);
