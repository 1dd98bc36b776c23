#pragma once

#include "features/library/domain/library_entry.h"

#include <QCoroTask>
#include <QString>

// Like kindForFile, but a ".json" file is read and is a `table` when it is a table document.
QCoro::Task<EntryKind> kindForFilePath(QString path);
// Blocking form of kindForFilePath, for workers.
EntryKind kindForFilePathNow(const QString &path);
