// listAllEntries on a generated workspace of 100,000 files in 2,000 folders, beside `find`
// walking the same tree with lstat (BM_FindPrintf), and a second listing whose ".json" files
// are unchanged (BM_ListAllEntriesWarm: the json_reads counter must stay 0).
// The workspace is made once in LIBRARY_BENCH_WORKSPACE, or in a temporary folder removed at
// exit. bench/compare_listing.sh runs everything side by side and prints the ratio.

#include <benchmark/benchmark.h>

#include "features/library/application/library_query.h"
#include "features/library/data/library_repository.h"
#include "support/await.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

constexpr int topFolders = 40;
constexpr int subFoldersEach = 49;  // 40 + 40 * 49 = 2,000 folders
constexpr int filesPerFolder = 50;  // 100,000 files

const char *const tableJson =
    R"({"type":"tolvane.table","version":1,"columns":[{"id":"a","title":"A"}],"rows":[{"id":"r","cells":{"a":"x"}}]})";

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

// Per folder: 2 ".json" (one table, one not), and notes, images, videos and other files.
void fillFolder(const QString &folder, int index)
{
    static const char *const extensions[] = {".md", ".jpg", ".png", ".mp4", ".txt", ".pdf", ".heic", ".mov"};
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/table.json"), tableJson);
    writeFile(folder + QStringLiteral("/data.json"), R"({"not":"a table"})");
    for (int i = 2; i < filesPerFolder; ++i)
        writeFile(folder + QStringLiteral("/file_%1_%2%3").arg(index).arg(i).arg(QLatin1String(extensions[i % 8])),
                  QByteArray::number(i));
}

QString generate(const QString &root)
{
    if (QFile::exists(root + QStringLiteral("/.generated")))
        return root;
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
    writeFile(root + QStringLiteral("/.generated"), QByteArray());
    return root;
}

const QString &workspace()
{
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

void BM_ListAllEntriesCold(benchmark::State &state)
{
    const QString root = workspace();
    qsizetype count = 0;
    for (auto _ : state) {
        auto repository = std::make_shared<LibraryRepository>(root);
        count = awaitSync(repository->listAllEntries()).size();
        state.counters["json_reads"] = double(repository->kindCacheStats().reads);
    }
    state.counters["entries"] = double(count);
}

void BM_ListAllEntriesWarm(benchmark::State &state)
{
    const QString root = workspace();
    auto repository = std::make_shared<LibraryRepository>(root);
    awaitSync(repository->listAllEntries());
    const auto before = repository->kindCacheStats();
    qsizetype count = 0;
    for (auto _ : state)
        count = awaitSync(repository->listAllEntries()).size();
    const auto after = repository->kindCacheStats();
    state.counters["entries"] = double(count);
    state.counters["json_reads"] = double(after.reads - before.reads);
    state.counters["cache_hits_per_listing"] = double(after.hits - before.hits) / double(state.iterations());
}

void BM_FindPrintf(benchmark::State &state)
{
    const QByteArray command = "find '" + QFile::encodeName(workspace())
                             + "' -printf '%p\\t%y\\t%s\\t%T@\\n' > /dev/null";
    for (auto _ : state)
        if (std::system(command.constData()) != 0)
            state.SkipWithError("find failed");
}

// One search over the whole index as the search screen runs it: the query folded once, every
// entry matched against it.
void BM_SearchWholeIndex(benchmark::State &state)
{
    const QString root = workspace();
    auto repository = std::make_shared<LibraryRepository>(root);
    const QList<LibraryEntry> index = awaitSync(repository->listAllEntries());
    const QStringList queries{QStringLiteral("ete"), QStringLiteral("FILE_1234"), QStringLiteral("bench"),
                              QStringLiteral("nothing matches this")};
    qsizetype matched = 0;
    qsizetype q = 0;
    for (auto _ : state) {
        const QString folded = foldForSearch(queries[q++ % queries.size()]);
        matched = 0;
        for (const auto &entry : index)
            matched += entryMatchesFoldedQuery(entry, folded) ? 1 : 0;
        benchmark::DoNotOptimize(matched);
    }
    state.counters["entries"] = double(index.size());
}

// Listing one folder of 10,000 entries and sorting it, as the browse screen does.
void BM_ListAndSortLargeFolder(benchmark::State &state)
{
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QString path = dir.path() + QStringLiteral("/big");
        QDir().mkpath(path);
        for (int i = 0; i < 10000; ++i)
            writeFile(path + QStringLiteral("/item_%1%2").arg(i).arg(i % 3 ? QStringLiteral(".jpg") : QStringLiteral(".md")),
                      QByteArray::number(i));
        for (int i = 0; i < 20; ++i)
            QDir().mkpath(path + QStringLiteral("/folder_%1").arg(i));
        return path;
    }();
    auto repository = std::make_shared<LibraryRepository>(dir.path());
    qsizetype count = 0;
    for (auto _ : state) {
        auto entries = sortEntries(awaitSync(repository->listEntries(folder)), SortOption(state.range(0)));
        count = entries.size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(count);
}

BENCHMARK(BM_SearchWholeIndex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListAndSortLargeFolder)->Arg(int(SortOption::nameAsc))->Arg(int(SortOption::newest))
    ->Arg(int(SortOption::sizeDesc))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindPrintf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListAllEntriesCold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListAllEntriesWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    workspace();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
