// Bulk library work through the objects the browse screen calls (LibraryActions over the real
// LibraryController and LibraryState), each run once with the event loop turning, as in the
// window: the real time is the operation's wall time, and stall_ms the longest the event loop
// was kept from running (StallProbe, a 10 ms timer). A window must not freeze: stall_ms stays
// under 50 for every operation.
//   BM_BulkDelete       500 entries of one folder to the trash
//   BM_BulkMove         500 entries into another folder
//   BM_Import/0, /1     500 outside files copied in, then moved in
//   BM_EmptyTrash       a trash of 5,000 items
//   BM_IndexRebuild/0   first load of the index, its favourites and the root's statistics over
//                       100,000 files; /1 the reload after a change marks them stale
// The 100,000 files are made once in LIBRARY_BENCH_WORKSPACE, or in a temporary folder.

#include <benchmark/benchmark.h>

#include "bench_library.h"
#include "features/library/presentation/library_actions.h"
#include "support/stall_probe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <functional>

namespace {

constexpr int bulkCount = 500;
constexpr int trashCount = 5000;

struct Bench : BenchLibrary {
    LibraryActions actions;

    explicit Bench(const QString &workspaceRoot = QString()) : BenchLibrary(workspaceRoot)
    {
        actions.setController(&controller);
        actions.setStrings(&strings);
    }

    // Files of `bytes` bytes, half of them notes and half images.
    static QStringList makeFiles(const QString &folder, int count, int bytes)
    {
        QDir().mkpath(folder);
        const QByteArray content(bytes, 'x');
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            const QString file = folder + QStringLiteral("/item_%1%2").arg(i).arg(i % 2 ? ".jpg" : ".md");
            bench_workspace::writeFile(file, content);
            paths.append(file);
        }
        return paths;
    }

    void showFolder(const QString &folder) { state.directory(folder)->observe(&screen); }

    // Runs `start`, which ends the loop it is given once the operation is over; wall time and stall.
    static void measure(benchmark::State &bs, const std::function<void(QEventLoop &)> &start)
    {
        StallProbe probe;
        for (auto _ : bs) {
            QEventLoop loop;
            probe.start();
            start(loop);
            loop.exec();
            probe.stop();
        }
        bs.counters["stall_ms"] = probe.longestStallMs();
    }
    // An action of the browse screen, over when it says so.
    void measureAction(benchmark::State &bs, const std::function<void()> &action)
    {
        measure(bs, [&](QEventLoop &loop) {
            QObject::connect(&actions, &LibraryActions::finished, &loop, &QEventLoop::quit);
            action();
        });
    }
};

void BM_BulkDelete(benchmark::State &bs)
{
    Bench b;
    const QString folder = b.path(QStringLiteral("photos"));
    const QStringList paths = Bench::makeFiles(folder, bulkCount, 4096);
    b.showFolder(folder);
    b.measureAction(bs, [&] { b.actions.moveAllToTrash(paths, folder); });
    if (QDir(folder).entryList(QDir::Files).size() != 0)
        bs.SkipWithError("entries left behind");
}

void BM_BulkMove(benchmark::State &bs)
{
    Bench b;
    const QString folder = b.path(QStringLiteral("photos"));
    const QString destination = b.path(QStringLiteral("archive"));
    const QStringList paths = Bench::makeFiles(folder, bulkCount, 4096);
    QDir().mkpath(destination);
    b.showFolder(folder);
    b.measureAction(bs, [&] { b.actions.moveAll(paths, destination, folder); });
    if (QDir(destination).entryList(QDir::Files).size() != bulkCount)
        bs.SkipWithError("entries not moved");
}

void BM_Import(benchmark::State &bs)
{
    const bool move = bs.range(0) != 0;
    Bench b;
    QTemporaryDir outside;
    const QStringList sources = Bench::makeFiles(outside.path(), bulkCount, 64 * 1024);
    const QString folder = b.path(QStringLiteral("inbox"));
    QDir().mkpath(folder);
    b.showFolder(folder);
    b.measureAction(bs, [&] { b.actions.importPaths(folder, sources, move); });
    if (QDir(folder).entryList(QDir::Files).size() != bulkCount)
        bs.SkipWithError("files not imported");
}

void BM_EmptyTrash(benchmark::State &bs)
{
    Bench b;
    // Put in place directly: trashing 5,000 items one by one is not what is measured.
    const QString trashDir = b.makeTrash(trashCount, 1024);
    b.state.trash()->observe(&b.screen);
    b.measureAction(bs, [&] { b.actions.emptyTrash(); });
    if (QDir(trashDir).entryList(QDir::Files).size() != 0)
        bs.SkipWithError("trash not emptied");
}

void BM_IndexRebuild(benchmark::State &bs)
{
    const bool reload = bs.range(0) != 0;
    Bench b(bench_workspace::workspace());
    EntriesHolder *index = b.state.libraryIndex();
    EntriesHolder *favorites = b.state.favorites();
    DirStatsHolder *stats = b.state.dirStats(b.root);
    const auto allReady = [=] { return index->isReady() && favorites->isReady() && stats->isReady(); };
    // Ends `loop` once every holder has published.
    const auto follow = [&](QEventLoop &loop) {
        for (StateHolder *holder : std::initializer_list<StateHolder *>{index, favorites, stats})
            QObject::connect(holder, &StateHolder::changed, &loop, [&loop, allReady] {
                if (allReady())
                    loop.quit();
            });
    };
    const auto observe = [&] {
        index->observe(&b.screen);
        favorites->observe(&b.screen);
        stats->observe(&b.screen);
    };
    if (reload) {
        QEventLoop loop;
        follow(loop);
        observe();
        if (!allReady())
            loop.exec();
    }
    Bench::measure(bs, [&](QEventLoop &loop) {
        follow(loop);
        if (reload)
            b.state.markIndexStale();
        else
            observe();
    });
    bs.counters["entries"] = double(index->value().size());
}

BENCHMARK(BM_BulkDelete)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BulkMove)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Import)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EmptyTrash)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IndexRebuild)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
