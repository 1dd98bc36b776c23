#pragma once

#include "core/errors.h"

#include <QString>

// A failed file-system operation: the message, the path it concerns and, when the system gave
// one, its error code (errno on POSIX, GetLastError() on Windows).
class FileSystemError : public AppError {
public:
    FileSystemError(const QString &message, QString path, int osError = 0)
        : AppError(message), _path(std::move(path)), _osError(osError) {}
    const QString &path() const noexcept { return _path; }
    int osError() const noexcept { return _osError; }

private:
    QString _path;
    int _osError;
};
