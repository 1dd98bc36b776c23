// listAllEntries on a generated workspace of 100,000 files in 2,000 folders, beside `find`
// walking the same tree with lstat (BM_FindPrintf), and a second listing whose ".json" files
// are unchanged (BM_ListAllEntriesWarm: the json_reads counter must stay 0).
// The workspace is made once in LIBRARY_BENCH_WORKSPACE, or in a temporary folder removed at
// exit. bench/compare_listing.sh runs everything side by side and prints the ratio.

#include <benchmark/benchmark.h>

#include "features/library/application/library_query.h"
#include "features/library/data/library_repository.h"
#include "generated_workspace.h"
#include "support/await.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

using bench_workspace::workspace;
using bench_workspace::writeFile;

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
