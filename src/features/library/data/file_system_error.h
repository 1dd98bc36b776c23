#pragma once

#include "core/errors.h"

#include <QString>

// A failed file-system operation: its kind, the message, the path it concerns and, when the
// system gave one, its error code (errno on POSIX, GetLastError() on Windows).
class FileSystemError : public AppError {
public:
    FileSystemError(Kind kind, const QString &message, QString path, int osError = 0)
        : AppError(kind, message), _path(std::move(path)), _osError(osError) {}
    FileSystemError(const QString &message, QString path, int osError = 0)
        : FileSystemError(Kind::unexpected, message, std::move(path), osError) {}
    const QString &path() const noexcept { return _path; }
    int osError() const noexcept { return _osError; }

private:
    QString _path;
    int _osError;
};
