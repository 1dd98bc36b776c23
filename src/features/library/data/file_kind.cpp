/*
 * Decides an entry's kind from its path, reading the file only when the extension is .json in
 * whatever letter case, because that extension alone cannot tell a table from other JSON.
 */
#include "features/library/data/file_kind.h"

#include "features/library/data/table_file.h"

namespace {

bool isJson(const QString &path)
{
    return fileExtension(path).toLower() == QLatin1String(".json");
}

} // namespace

EntryKind kindForFilePathNow(const QString &path)
{
    if (!isJson(path))
        return kindForFile(path);
    return readTableFileNow(path) ? EntryKind::table : EntryKind::other;
}

QCoro::Task<EntryKind> kindForFilePath(QString path)
{
    if (!isJson(path))
        co_return kindForFile(path);
    co_return co_await isCompatibleTableJson(path) ? EntryKind::table : EntryKind::other;
}
