/*
 * Builds a fixed tree of small files on disk and hands out its root path. The first call to
 * workspace() picks the root and has generate() fill it folder by folder through fillFolder() and
 * writeFile(); later calls in the process return the same path. A marker file in the root lets
 * later runs reuse a finished tree.
 */
#pragma once

// The workspace of 100,000 files in 2,000 folders that the library benches walk, made once in
// LIBRARY_BENCH_WORKSPACE or in a temporary folder removed at exit.

#include "core/services/json_util.h"
#include "features/library/domain/entry_meta.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>

namespace bench_workspace {

constexpr int topFolders = 40;
constexpr int subFoldersEach = 49;  // 40 + 40 * 49 = 2,000 folders
constexpr int filesPerFolder = 50;  // 100,000 files

inline const char *const tableJson =
    R"({"type":"tolvane.table","version":1,"columns":[{"id":"a","title":"A"}],"rows":[{"id":"r","cells":{"a":"x"}}]})";

// The parent folder must already exist. A failure ends the process, so no bench runs on a partly
// written tree.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

// Per folder: 2 ".json" (one table, one not), and notes, images, videos and other files.
inline void fillFolder(const QString &folder, int index)
{
    static const char *const extensions[] = {".md", ".jpg", ".png", ".mp4", ".txt", ".pdf", ".heic", ".mov"};
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/table.json"), tableJson);
    writeFile(folder + QStringLiteral("/data.json"), R"({"not":"a table"})");
    // Starts at 2 because the two ".json" files count towards filesPerFolder; the other 48 give
    // six of each extension, from file_0_2.png in folder 0.
    for (int i = 2; i < filesPerFolder; ++i)
        writeFile(folder + QStringLiteral("/file_%1_%2%3").arg(index).arg(i).arg(QLatin1String(extensions[i % 8])),
                  QByteArray::number(i));
}

inline QString generate(const QString &root)
{
    // A marked tree is reused as it stands, so changed counts or contents show only in a fresh
    // folder.
    if (QFile::exists(root + QStringLiteral("/.generated")))
        return root;
    // Runs on across both levels: top_0 is 0, its subfolders 1 to 49, top_1 is 50.
    int index = 0;
    OrderedJson meta = OrderedJson::object();
    for (int t = 0; t < topFolders; ++t) {
        const QString top = root + QStringLiteral("/top_%1").arg(t);
        fillFolder(top, index++);
        for (int s = 0; s < subFoldersEach; ++s)
            fillFolder(top + QStringLiteral("/sub_%1").arg(s), index++);
        meta[QStringLiteral("top_%1/sub_0/table.json").arg(t).toStdString()] = EntryMeta{true, {"bench"}}.toJson();
    }
    QDir().mkpath(root + QStringLiteral("/.clipboard"));
    writeFile(root + QStringLiteral("/.clipboard/metadata.json"), dumpJson(meta).toUtf8());
    // Written last: an interrupted run leaves no marker, and the next one writes the same names
    // again.
    writeFile(root + QStringLiteral("/.generated"), QByteArray());
    return root;
}

inline const QString &workspace()
{
    // Static so that the folder outlives the lambda below; QTemporaryDir deletes its tree when
    // destroyed.
    static std::optional<QTemporaryDir> temporary;
    static const QString root = [] {
        QString path = qEnvironmentVariable("LIBRARY_BENCH_WORKSPACE");
        if (path.isEmpty()) {
            temporary.emplace();
            path = temporary->path();
        }
        QDir().mkpath(path);
        return generate(path);
    }();
    return root;
}

} // namespace bench_workspace
