// The table screen over a table of 200 rows and 20 columns, in a real window (run it under Xvfb
// with QSG_RENDER_LOOP=basic, or with QT_QPA_PLATFORM=offscreen):
//   BM_OpenTable   model_ms: from creating the screen to its working copy holding the document;
//                  frame_ms: to the first frame drawn after that; stall_ms: the longest the event
//                  loop was kept from running meanwhile (StallProbe, a 10 ms timer). The first
//                  opening, which compiles the screen, is cold_frame_ms and is not in the others.
//   BM_TypeInCell  edit mode on, then 60 keys typed into one cell, one every 30 ms, each followed
//                  by its frame: stall_ms as above, key_ms the slowest key's handling.
// Targets: open under 300 ms, no stall over 30 ms while typing. TABLE_BENCH_KEYS=1 lists each key's
// time and the longest stall so far, to tell a stall of the screen from one of a busy machine.

#include <benchmark/benchmark.h>

#include "bench_screen.h"
#include "features/library/domain/table_document.h"
#include "support/await.h"
#include "support/files.h"
#include "support/stall_probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

constexpr int rowCount = 200;
constexpr int columnCount = 20;

QByteArray bigTable()
{
    TableDocument doc;
    for (int c = 0; c < columnCount; ++c)
        doc.columns.append({QStringLiteral("col%1").arg(c), QStringLiteral("Column title %1").arg(c + 1)});
    for (int r = 0; r < rowCount; ++r) {
        TableRowData row{QStringLiteral("row%1").arg(r)};
        for (int c = 0; c < columnCount; ++c)
            row.cells.append({doc.columns[c].id, QStringLiteral("Cell %1.%2 %3").arg(r).arg(c).arg(QString(c % 5, u'x'))});
        doc.rows.append(row);
    }
    return doc.toPrettyJson().toUtf8();
}

// The scratch workspace holds the big table.
struct Screen : BenchScreen {
    QString file = root + QStringLiteral("/big.json");

    Screen()
    {
        writeTestFile(file, bigTable());
        start(QSize(1280, 720));
    }

    QObject *editor() const { return page->property("editor").value<QObject *>(); }

    void open()
    {
        BenchScreen::open("TableScreen { width: 1280; height: 720 }",
                          {{QStringLiteral("routeQuery"), QVariantMap{{QStringLiteral("path"), file}}}});
    }
};

void BM_OpenTable(benchmark::State &bs)
{
    Screen s;
    // The first opening also compiles the screen: timed on its own, left out of the rest.
    QElapsedTimer cold;
    cold.start();
    s.open();
    Screen::waitFor([&] { return s.editor()->property("hasDocument").toBool(); });
    s.waitForFrame();
    bs.counters["cold_frame_ms"] = double(cold.nsecsElapsed()) / 1e6;
    s.close();
    QCoreApplication::processEvents();

    StallProbe probe;
    double modelMs = 0;
    double frameMs = 0;
    double slowestFrameMs = 0;
    double stallMs = 0;
    for (auto _ : bs) {
        QElapsedTimer clock;
        probe.start();
        clock.start();
        s.open();
        QObject *editor = s.editor();
        Screen::waitFor([&] { return editor->property("hasDocument").toBool(); });
        modelMs += double(clock.nsecsElapsed()) / 1e6;
        s.waitForFrame();
        const double frame = double(clock.nsecsElapsed()) / 1e6;
        frameMs += frame;
        slowestFrameMs = std::max(slowestFrameMs, frame);
        probe.stop();
        stallMs = std::max(stallMs, probe.longestStallMs());
        if (editor->property("rowCount").toInt() != rowCount)
            bs.SkipWithError("table not read");
        bs.PauseTiming();
        s.close();
        QCoreApplication::processEvents();
        bs.ResumeTiming();
    }
    bs.counters["model_ms"] = modelMs / double(bs.iterations());
    bs.counters["frame_ms"] = frameMs / double(bs.iterations());
    bs.counters["frame_max_ms"] = slowestFrameMs;
    bs.counters["stall_ms"] = stallMs;
}

void BM_TypeInCell(benchmark::State &bs)
{
    Screen s;
    s.open();
    QObject *editor = s.editor();
    Screen::waitFor([&] { return editor->property("hasDocument").toBool(); });
    editor->setProperty("editing", true);
    s.waitForFrame();
    auto *body = s.page->findChild<QQuickItem *>(QStringLiteral("tableBody"));
    QQuickItem *cell = nullptr;
    QMetaObject::invokeMethod(body, "itemAtCell", Q_RETURN_ARG(QQuickItem *, cell), Q_ARG(QPoint, QPoint(1, 1)));
    QQuickItem *field = cell ? cell->findChild<QQuickItem *>(QStringLiteral("cellField")) : nullptr;
    if (!field) {
        bs.SkipWithError("no cell field");
        for (auto _ : bs) {
        }
        return;
    }
    field->forceActiveFocus();
    StallProbe probe;
    double slowestKeyMs = 0;
    for (auto _ : bs) {
        probe.start();
        for (int i = 0; i < 60; ++i) {
            QElapsedTimer key;
            key.start();
            QTest::keyClick(&s.view, char('a' + i % 26));
            slowestKeyMs = std::max(slowestKeyMs, double(key.nsecsElapsed()) / 1e6);
            if (qEnvironmentVariableIsSet("TABLE_BENCH_KEYS"))
                qInfo("key %d: %.1f ms, stall so far %.1f ms", i, double(key.nsecsElapsed()) / 1e6,
                      probe.longestStallMs());
            QTest::qWait(30);
        }
        probe.stop();
    }
    if (!editor->property("hasChanges").toBool())
        bs.SkipWithError("typing changed nothing");
    bs.counters["stall_ms"] = probe.longestStallMs();
    bs.counters["key_ms"] = slowestKeyMs;
}

BENCHMARK(BM_OpenTable)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypeInCell)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
