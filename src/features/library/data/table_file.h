#pragma once

#include "features/library/domain/table_document.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// Reading table files. Nothing when the file cannot be read, decoded or validated.
std::optional<TableDocument> readTableFileNow(const QString &path);
// The same on a worker.
QCoro::Task<std::optional<TableDocument>> readTableFile(QString path);
QCoro::Task<bool> isCompatibleTableJson(QString path);
