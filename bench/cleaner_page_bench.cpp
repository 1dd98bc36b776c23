// Cleaning twenty 12-megapixel photos (JPEG of 4000 x 3000 with a GPS position and a camera),
// in a real window (run it under Xvfb with QSG_RENDER_LOOP=basic).
//   BM_CleanOneAtATime   the cleaning service on each photo, each waiting for the one before:
//     total_ms             the whole run.
//   BM_CleanTwoAtOnce    the service's batch, two files at once, reports in list order:
//     total_ms, ratio      the run, and its share of the one-at-a-time run's time.
//   BM_CleanAllFromPage  the cleaner page with the twenty photos listed and inspected, then
//                        "Clean all":
//     total_ms             from the button to the last report on the page;
//     ratio                total_ms over the one-at-a-time run's (run both, in this order);
//     stall_ms             the longest the UI thread was kept from running (StallProbe, 10 ms);
//     steps                how many times the progress moved (one per file expected);
//     step_gap_max_ms      the longest wait between two moves of the progress.
// Targets: ratio at most 0.6 on two cores, no stall over 50 ms.

#include <benchmark/benchmark.h>

#include "bench_photo.h"
#include "bench_screen.h"
#include "support/stall_probe.h"

#include "features/cleaner/application/metadata_cleaner_service.h"
#include "features/cleaner/presentation/cleaner_page_model.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kPhotos = 20;
double oneAtATimeMs = 0;

// Twenty distinct files: one photo tagged by exiftool, copied.
QStringList makePhotos(const QString &folder)
{
    QDir().mkpath(folder);
    const QString first = folder + QStringLiteral("/photo00.jpg");
    writePhoto(first);
    QProcess tool;
    tool.start(QStringLiteral("exiftool"),
               {QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-Make=Canon"),
                QStringLiteral("-Model=EOS 80D"), QStringLiteral("-GPSLatitude=18.91368"),
                QStringLiteral("-GPSLatitudeRef=S"), QStringLiteral("-GPSLongitude=47.53"),
                QStringLiteral("-GPSLongitudeRef=E"), first});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        qWarning("exiftool did not tag the photo: the photos carry no metadata");
    QStringList paths{first};
    for (int i = 1; i < kPhotos; ++i) {
        const QString path = folder + QStringLiteral("/photo%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        QFile::copy(first, path);
        paths.append(path);
    }
    return paths;
}

void BM_CleanOneAtATime(benchmark::State &bs)
{
    QTemporaryDir dir;
    const QStringList photos = makePhotos(dir.filePath(QStringLiteral("photos")));
    const MetadataCleanerService service(dir.filePath(QStringLiteral("copies")));
    for (auto _ : bs) {
        QElapsedTimer clock;
        clock.start();
        for (const QString &photo : photos) {
            const blanqo::CleanReport report = awaitSync(service.clean(photo));
            if (report.status != blanqo::CleanStatus::verifiedClean)
                bs.SkipWithError("a photo was not cleaned");
            if (report.outputPath)
                QFile::remove(QString::fromStdString(*report.outputPath));
        }
        oneAtATimeMs = double(clock.nsecsElapsed()) / 1e6;
    }
    bs.counters["total_ms"] = oneAtATimeMs;
}

void BM_CleanTwoAtOnce(benchmark::State &bs)
{
    QTemporaryDir dir;
    const QStringList photos = makePhotos(dir.filePath(QStringLiteral("photos")));
    const MetadataCleanerService service(dir.filePath(QStringLiteral("copies")));
    double totalMs = 0;
    for (auto _ : bs) {
        QElapsedTimer clock;
        clock.start();
        int cleaned = 0;
        const std::function<void(int, blanqo::CleanReport)> deliver = [&](int, blanqo::CleanReport report) {
            cleaned += report.status == blanqo::CleanStatus::verifiedClean;
            if (report.outputPath)
                QFile::remove(QString::fromStdString(*report.outputPath));
        };
        awaitSync(service.cleanEach(photos, std::make_shared<CleanBatchStop>(), deliver));
        totalMs = double(clock.nsecsElapsed()) / 1e6;
        if (cleaned != kPhotos)
            bs.SkipWithError("a photo was not cleaned");
    }
    bs.counters["total_ms"] = totalMs;
    bs.counters["ratio"] = oneAtATimeMs > 0 ? totalMs / oneAtATimeMs : 0;
}

void BM_CleanAllFromPage(benchmark::State &bs)
{
    BenchScreen s;
    const QStringList photos = makePhotos(s.root + QStringLiteral("/Photos"));
    s.start(QSize(1280, 800));
    s.open("CleanerPage { width: 1280; height: 800 }", {});
    QObject *jobs = s.page->property("jobs").value<QObject *>();
    jobs->setProperty("minimumRunMs", 0);
    QMetaObject::invokeMethod(jobs, "addPaths", Q_ARG(QStringList, photos));
    // Every inspection is back when no tile waits for its findings.
    BenchScreen::waitFor([&] {
        auto *model = qobject_cast<QAbstractItemModel *>(jobs);
        const int findingsRole = model->roleNames().key("findings");
        for (int i = 0; i < model->rowCount(); ++i) {
            if (model->data(model->index(i, 0), findingsRole).isNull())
                return false;
        }
        return model->rowCount() == kPhotos;
    }, 60000);
    s.waitForFrame();
    QTest::qWait(300);

    StallProbe probe;
    double totalMs = 0;
    int steps = 0;
    double gapMaxMs = 0;
    auto *model = qobject_cast<CleanerPageModel *>(jobs);
    for (auto _ : bs) {
        QElapsedTimer clock;
        clock.start();
        qint64 lastStepNs = 0;
        int lastDone = 0;
        // Each move of the progress, as the page sees it.
        const auto connection = QObject::connect(model, &CleanerPageModel::batchProgressChanged, [&] {
            const int done = model->batchDone();
            if (done <= lastDone)
                return;
            const qint64 now = clock.nsecsElapsed();
            gapMaxMs = std::max(gapMaxMs, double(now - lastStepNs) / 1e6);
            lastStepNs = now;
            steps += done - lastDone;
            lastDone = done;
        });
        probe.start();
        if (qEnvironmentVariableIsSet("CLEANER_BENCH_NO_DETAIL"))
            model->select(-1);
        model->cleanAll();
        BenchScreen::waitFor([&] { return !model->cleaningAll(); }, 300000);
        totalMs = double(clock.nsecsElapsed()) / 1e6;
        s.waitForFrame();
        probe.stop();
        QObject::disconnect(connection);
    }
    if (jobs->property("cleanedCopyCount").toInt() != kPhotos)
        bs.SkipWithError("not every photo was cleaned");
    bs.counters["total_ms"] = totalMs;
    bs.counters["ratio"] = oneAtATimeMs > 0 ? totalMs / oneAtATimeMs : 0;
    bs.counters["stall_ms"] = probe.longestStallMs();
    bs.counters["steps"] = steps;
    bs.counters["step_gap_max_ms"] = gapMaxMs;
    s.close();
}

BENCHMARK(BM_CleanOneAtATime)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CleanTwoAtOnce)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CleanAllFromPage)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
