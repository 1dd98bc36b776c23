/*
 * Splits a path at its last separator, then that component at its last dot; the kind tests look
 * the extension up in fixed sets, so a misnamed file counts as what its name says. Names are also
 * built for cleaned copies here, and checked or adapted to Windows rules through the platform
 * layer.
 */
#include "core/services/file_names.h"

#include <QRandomGenerator>
#include "core/errors.h"
#include "core/platform/file_names.h"

#include <QSet>

#include <algorithm>

QString lastPathComponent(const QString &path)
{
    // lastIndexOf gives -1 for a missing separator, so the larger index wins: in "a/b\c.txt" 1 and
    // 3 give 3, hence "c.txt". A path ending in a separator yields an empty name.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut < 0 ? path : path.mid(cut + 1);
}

QString fileExtension(const QString &path)
{
    const QString name = lastPathComponent(path);
    // Searched in the name alone, so the dot of "v1.2/readme" is not taken for an extension.
    // "a.tar.gz" gives ".gz", and ".env" is all extension with an empty base name.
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

bool isAudioExtension(const QString &lowerExtension)
{
    static const QSet<QString> set{".mp3", ".flac", ".ogg", ".oga", ".opus", ".wav", ".m4a", ".m4b"};
    return set.contains(lowerExtension);
}

bool isCleanableDocument(const QString &path)
{
    static const QSet<QString> set{".pdf", ".docx", ".xlsx", ".pptx", ".odt", ".ods", ".odp", ".epub"};
    // Lowered here, unlike in the three tests above, whose callers must do it.
    return set.contains(fileExtension(path).toLower());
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

void requirePortableName(const QString &name)
{
    using tolvane::platform::NameFault;
    // Stays for a fault that no case below names, so it is still refused.
    AppError::Kind kind = AppError::Kind::invalidInput;
    switch (tolvane::platform::windowsNameFault(name.toStdU16String())) {
    case NameFault::none:
        return;
    case NameFault::reservedName:
        kind = AppError::Kind::reservedName;
        break;
    case NameFault::trailingDotOrSpace:
        kind = AppError::Kind::nameEndsWithDotOrSpace;
        break;
    case NameFault::forbiddenCharacter:
        kind = AppError::Kind::forbiddenCharacter;
        break;
    case NameFault::controlCharacter:
        kind = AppError::Kind::controlCharacter;
        break;
    }
    throw AppError(kind, QStringLiteral("Nom refusé par Windows : %1").arg(name));
}

QString portableName(const QString &name)
{
    return QString::fromStdU16String(tolvane::platform::windowsSafeName(name.toStdU16String()));
}
