// The search, favorites and trash lists over the real LibraryState, with the event loop turning
// as in the window; stall_ms is the longest the event loop was kept from running (StallProbe, a
// 10 ms timer) and must stay under 50.
//   BM_SearchBurst      "file_1" typed over the 100,000-file workspace, a key every 60 ms, and
//                       the search's 300 ms pause: recomputations counts the matchings run
//   BM_OneLetterQuery   the query "f" (nearly every entry matches) with all kinds and with the
//                       image filter, rows shown in a ListView: rows_ms until the rows are in,
//                       stall_ms up to 100 ms later, once the view has laid them out
//   BM_TrashOpen        a trash of 5,000 entries, from the screen's model asking for it until its
//                       rows are in
// The 100,000 files are made once in LIBRARY_BENCH_WORKSPACE, or in a temporary folder.

#include <benchmark/benchmark.h>

#include "bench_library.h"
#include "features/library/presentation/search_model.h"
#include "features/library/presentation/trash_model.h"
#include "support/stall_probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int trashCount = 5000;

struct Bench : BenchLibrary {
    using BenchLibrary::BenchLibrary;

    // The whole index, loaded before anything is measured.
    void loadIndex()
    {
        EntriesHolder *index = state.libraryIndex();
        index->observe(&screen);
        QEventLoop loop;
        QObject::connect(index, &StateHolder::changed, &loop, &QEventLoop::quit);
        if (!index->isReady())
            loop.exec();
    }
};

// Runs the loop until `done` holds, checking after every change of `model`.
void runUntil(QObject *model, const char *signal, const std::function<bool()> &done)
{
    if (done())
        return;
    QEventLoop loop;
    QObject::connect(model, signal, &loop, SLOT(quit()));
    while (!done())
        loop.exec();
}

bool settled(const SearchModel &model)
{
    return !model.isLoading() && !model.isDebouncing() && !model.isSearching();
}

// A window with a plain ListView over the model, as the screen shows it.
struct ListWindow {
    QQmlEngine engine;
    std::unique_ptr<QObject> window;

    explicit ListWindow(QAbstractItemModel *model)
    {
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import QtQuick.Window
            Window {
                property alias model: list.model
                width: 800; height: 800; visible: true
                ListView {
                    id: list
                    anchors.fill: parent
                    reuseItems: true
                    delegate: Text { required property string displayName; required property string location
                                     width: ListView.view.width; height: 56; text: displayName + " " + location }
                }
            })",
                          QUrl());
        window.reset(component.create());
        if (!window)
            std::abort();
        window->setProperty("model", QVariant::fromValue(model));
    }
};

void BM_SearchBurst(benchmark::State &bs)
{
    Bench b(bench_workspace::workspace());
    b.loadIndex();
    SearchModel model;
    model.setStrings(&b.strings);
    model.setLibrary(&b.state);
    runUntil(&model, SIGNAL(searchingChanged()), [&] { return settled(model); });
    const QString typed = QStringLiteral("file_1");
    int recomputations = 0;
    StallProbe probe;
    for (auto _ : bs) {
        model.clear();
        runUntil(&model, SIGNAL(searchingChanged()), [&] { return settled(model); });
        const int before = model.recomputations();
        probe.start();
        QTimer keys;
        int typedCount = 0;
        QObject::connect(&keys, &QTimer::timeout, &keys, [&] {
            model.setText(typed.left(++typedCount));
            if (typedCount == typed.size())
                keys.stop();
        });
        keys.start(60);
        QEventLoop loop;
        QObject::connect(&model, &SearchModel::searchingChanged, &loop, [&] {
            if (typedCount == typed.size() && settled(model))
                loop.quit();
        });
        loop.exec();
        probe.stop();
        recomputations = model.recomputations() - before;
    }
    bs.counters["recomputations"] = recomputations;
    bs.counters["results"] = model.count();
    bs.counters["stall_ms"] = probe.longestStallMs();
}

void BM_OneLetterQuery(benchmark::State &bs)
{
    const bool images = bs.range(0) != 0;
    Bench b(bench_workspace::workspace());
    b.loadIndex();
    SearchModel model;
    model.setStrings(&b.strings);
    model.setLibrary(&b.state);
    if (images)
        model.setFilter(QStringLiteral("image"));
    ListWindow view(&model);
    runUntil(&model, SIGNAL(searchingChanged()), [&] { return settled(model); });
    StallProbe probe;
    double rowsMs = 0;
    for (auto _ : bs) {
        bs.PauseTiming();
        model.start(QStringLiteral("zzz"));
        runUntil(&model, SIGNAL(searchingChanged()), [&] { return settled(model); });
        bs.ResumeTiming();
        probe.start();
        QElapsedTimer clock;
        clock.start();
        // As the field's pause ends: the query applies now.
        model.start(QStringLiteral("f"));
        runUntil(&model, SIGNAL(searchingChanged()), [&] { return settled(model); });
        rowsMs = std::max(rowsMs, double(clock.nsecsElapsed()) / 1e6);
        // The view lays out and draws its new rows.
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
        probe.stop();
    }
    bs.counters["rows_ms"] = rowsMs;
    bs.counters["results"] = model.count();
    bs.counters["stall_ms"] = probe.longestStallMs();
}

void BM_TrashOpen(benchmark::State &bs)
{
    Bench b;
    // The index alone: opening the screen reads it, not the items.
    b.makeTrash(trashCount, 0);
    StallProbe probe;
    int rows = 0;
    for (auto _ : bs) {
        probe.start();
        // A screen that leaves releases the trash: each opening reads it afresh.
        TrashModel model;
        model.setLibrary(&b.state);
        runUntil(&model, SIGNAL(statusChanged()), [&] { return !model.isLoading(); });
        probe.stop();
        rows = model.rowCount();
    }
    bs.counters["rows"] = rows;
    bs.counters["stall_ms"] = probe.longestStallMs();
}

BENCHMARK(BM_SearchBurst)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneLetterQuery)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TrashOpen)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The list is drawn off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
