/*
 * Two lookups, from outcome to name and from file path to MIME type, each with a fallback for what
 * it does not list.
 */
#include "core/share/share_types.h"

#include "core/services/file_names.h"

#include <QHash>

QString shareOutcomeName(ShareOutcome outcome)
{
    // There is no default label, so a compiler can warn when a new outcome is left out. failure
    // breaks out to the last return, which also covers a value outside the enum.
    switch (outcome) {
    case ShareOutcome::success: return QStringLiteral("success");
    case ShareOutcome::dismissed: return QStringLiteral("dismissed");
    case ShareOutcome::noContent: return QStringLiteral("noContent");
    case ShareOutcome::noValidFiles: return QStringLiteral("noValidFiles");
    case ShareOutcome::mixedMediaNeedsChoice: return QStringLiteral("mixedMediaNeedsChoice");
    case ShareOutcome::busy: return QStringLiteral("busy");
    case ShareOutcome::failure: break;
    }
    return QStringLiteral("failure");
}

QString shareMimeType(const QString &path)
{
    // Built on the first call and only read after that. Keys need the dot and lower case to be
    // found.
    static const QHash<QString, QString> types{
        {".jpg", "image/jpeg"},  {".jpeg", "image/jpeg"},    {".png", "image/png"},
        {".gif", "image/gif"},   {".webp", "image/webp"},    {".bmp", "image/bmp"},
        {".heic", "image/heic"}, {".heif", "image/heif"},    {".tif", "image/tiff"},
        {".tiff", "image/tiff"}, {".svg", "image/svg+xml"},  {".avif", "image/avif"},
        {".ico", "image/x-icon"}, {".mp4", "video/mp4"},     {".m4v", "video/mp4"},
        {".mov", "video/quicktime"}, {".webm", "video/webm"}, {".3gp", "video/3gpp"},
        {".avi", "video/x-msvideo"}, {".mkv", "video/x-matroska"},
    };
    // "photo.JPG" is looked up as ".jpg" and gives image/jpeg.
    return types.value(fileExtension(path).toLower(), QStringLiteral("application/octet-stream"));
}
