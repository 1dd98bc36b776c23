#include "core/services/file_names.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>

QString lastPathComponent(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut < 0 ? path : path.mid(cut + 1);
}

QString fileExtension(const QString &path)
{
    const QString name = lastPathComponent(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

QString fileBaseName(const QString &path)
{
    const QString name = lastPathComponent(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

bool isImageExtension(const QString &lowerExtension)
{
    static const QSet<QString> set{".jpg", ".jpeg", ".png", ".webp", ".gif", ".bmp", ".heic",
                                   ".heif", ".svg", ".tiff", ".tif", ".avif", ".ico"};
    return set.contains(lowerExtension);
}

bool isVideoExtension(const QString &lowerExtension)
{
    static const QSet<QString> set{".mp4", ".mov", ".webm", ".avi", ".mkv", ".m4v"};
    return set.contains(lowerExtension);
}

bool isCleanableDocument(const QString &path)
{
    return fileExtension(path).toLower() == QLatin1String(".pdf");
}

bool canRenderThumbnail(const QString &path)
{
    static const QSet<QString> set{".jpg", ".jpeg", ".png", ".webp", ".gif", ".bmp"};
    return set.contains(fileExtension(path).toLower());
}

QString cleanedCopyFileName(const QString &originalPath, const QString &cleanedPath, bool randomName)
{
    const QString stem = randomName
                             ? QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'))
                             : fileBaseName(originalPath) + QStringLiteral("_clean");
    return stem + fileExtension(cleanedPath);
}
