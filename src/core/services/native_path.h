#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <filesystem>

// A Qt path for the standard library and core/platform: the bytes QFile would use on POSIX,
// UTF-16 with native separators on Windows.
inline std::filesystem::path toNativePath(const QString &path)
{
#ifdef _WIN32
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}
