// Paging through a folder of 12-megapixel photos in the preview screen, in a real window (run it
// under Xvfb with QSG_RENDER_LOOP=basic). Each photo is its own file (hard links of one JPEG of
// 4000 x 3000, so that every page decodes afresh).
//   BM_PageThroughPhotos  the Right key, once the page before is on screen and has stopped moving:
//     next_ms / next_max_ms  from the key press to the first frame drawn with the new page's
//                            picture decoded (mean / slowest);
//     stall_ms               the longest the UI thread was kept from running (StallProbe, 10 ms);
//     rss_idle_mb, rss_growth_mb  resident memory before opening the screen, and how much more
//                            it holds after paging through every photo.
// Targets: next photo within 150 ms, growth under 300 MB, no stall over 50 ms.
// PREVIEW_BENCH_PHOTOS sets the number of photos (1000 by default); PREVIEW_BENCH_PAGES=1 lists
// each page's time.

#include <benchmark/benchmark.h>

#include "bench_photo.h"
#include "bench_screen.h"
#include "support/stall_probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QLinearGradient>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <functional>

namespace {

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

struct Screen : BenchScreen {
    QString folder = root + QStringLiteral("/Photos");
    int photos = qEnvironmentVariableIntValue("PREVIEW_BENCH_PHOTOS") > 0
                     ? qEnvironmentVariableIntValue("PREVIEW_BENCH_PHOTOS") : 1000;

    Screen()
    {
        QDir().mkpath(folder);
        const QString first = folder + QStringLiteral("/photo0000.jpg");
        writePhoto(first);
        for (int i = 1; i < photos; ++i) {
            std::filesystem::create_hard_link(first.toStdString(),
                                              (folder + QStringLiteral("/photo%1.jpg").arg(i, 4, 10, QLatin1Char('0'))).toStdString());
        }
        start(QSize(1280, 800), true);
    }

    void open()
    {
        BenchScreen::open("PreviewScreen { width: 1280; height: 800; windowWidth: 1280 }",
                          {{QStringLiteral("routeQuery"),
                            QVariantMap{{QStringLiteral("path"), folder + QStringLiteral("/photo0000.jpg")}}}});
    }
    QQuickItem *pager() const { return page->property("pager").value<QQuickItem *>(); }
    QQuickItem *currentPage() const { return pager()->property("currentItem").value<QQuickItem *>(); }
    bool currentReady() const
    {
        QQuickItem *item = currentPage();
        return item && item->property("pictureReady").toBool();
    }
};

void BM_PageThroughPhotos(benchmark::State &bs)
{
    Screen s;
    s.waitForFrame();
    QTest::qWait(500);
    const double idleMb = residentMb();
    s.open();
    QObject *items = s.page->property("items").value<QObject *>();
    Screen::waitFor([&] { return items->property("count").toInt() == s.photos && s.currentReady(); }, 20000);
    if (items->property("count").toInt() != s.photos) {
        bs.SkipWithError("the folder was not listed");
        for (auto _ : bs) {
        }
        return;
    }
    s.waitForFrame();

    StallProbe probe;
    double totalMs = 0;
    double slowestMs = 0;
    int turns = 0;
    const bool listPages = qEnvironmentVariableIsSet("PREVIEW_BENCH_PAGES");
    for (auto _ : bs) {
        probe.start();
        for (int i = 1; i < s.photos; ++i) {
            QElapsedTimer clock;
            clock.start();
            QTest::keyClick(&s.view, Qt::Key_Right);
            Screen::waitFor([&] { return s.pager()->property("currentIndex").toInt() == i; });
            Screen::waitFor([&] { return s.currentReady(); });
            s.waitForFrame();
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            totalMs += ms;
            slowestMs = std::max(slowestMs, ms);
            ++turns;
            if (listPages)
                qInfo("page %d: %.1f ms, stall so far %.1f ms", i, ms, probe.longestStallMs());
            // The turn ends before the next key, as a person looks at the photo.
            Screen::waitFor([&] {
                QQuickItem *pager = s.pager();
                const double x = pager->property("contentX").toDouble() - pager->property("originX").toDouble();
                return std::abs(x - i * pager->width()) < 0.5;
            });
            QTest::qWait(100);
        }
        probe.stop();
    }
    if (s.pager()->property("currentIndex").toInt() != s.photos - 1)
        bs.SkipWithError("did not reach the last photo");
    QTest::qWait(500);
    bs.counters["next_ms"] = turns ? totalMs / turns : 0;
    bs.counters["next_max_ms"] = slowestMs;
    bs.counters["stall_ms"] = probe.longestStallMs();
    bs.counters["rss_idle_mb"] = idleMb;
    bs.counters["rss_growth_mb"] = residentMb() - idleMb;
}

BENCHMARK(BM_PageThroughPhotos)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
