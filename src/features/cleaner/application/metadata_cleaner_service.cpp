/*
 * Runs the cleaning engine on worker threads and turns its futures into tasks the caller can
 * await. Single cleans and inspections go to the global thread pool, batches to a small pool of
 * their own. Paths and preferences are copied into each worker's closure on the calling thread,
 * while the handler table is shared by pointer. Copies land in one temporary folder, and being
 * directly inside it is what marks a file as a cleaned copy that may later be stored or deleted.
 */
#include "features/cleaner/application/metadata_cleaner_service.h"

#include "core/errors.h"
#include "features/cleaner/data/file_io.h"
#include "features/cleaner/data/stale_copies.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>
#include <vector>

namespace fs = std::filesystem;

std::filesystem::path toEnginePath(const QString &path)
{
    const QByteArray utf8 = QDir::toNativeSeparators(path).toUtf8();
    // The char8_t string makes the path read the bytes as UTF-8. From plain char, Windows would
    // use its code page, and the two bytes of "é" could become two characters.
    return fs::path(std::u8string(reinterpret_cast<const char8_t *>(utf8.constData()), size_t(utf8.size())));
}

MetadataCleanerService::MetadataCleanerService(QString temporaryFolder, const blanqo::HandlerTable &handlers)
    : _temporaryFolder(temporaryFolder.isEmpty() ? defaultTemporaryFolder() : std::move(temporaryFolder)),
      _handlers(&handlers),
      _batchPool(std::make_shared<QThreadPool>())
{
    _batchPool->setMaxThreadCount(batchWorkers);
}

QString MetadataCleanerService::defaultTemporaryFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("blanqo"));
}

QString MetadataCleanerService::_ensureTemporaryFolder() const
{
    // mkpath also succeeds when the folder already exists, so this can run before every clean and
    // brings the folder back if it was deleted in between.
    if (!QDir().mkpath(_temporaryFolder))
        throw AppError(AppError::Kind::writeFailed, QStringLiteral("Cannot create folder %1").arg(_temporaryFolder));
    return _temporaryFolder;
}

blanqo::CleanOptions CleanerPreferences::cleanOptions() const
{
    blanqo::CleanOptions options = blanqo::CleanOptions::cleaning();
    // The only preference the engine itself needs: dates are applied after its run, and random
    // names when the copy is stored.
    options.keepColorProfile = keepColorProfile;
    return options;
}

namespace {

// Runs the engine on the calling worker and gives the copy the original's date when asked; a
// date that cannot be set leaves the copy as it is.
blanqo::CleanReport cleanNow(const fs::path &input, const fs::path &folder, const blanqo::HandlerTable *handlers,
                             const CleanerPreferences &preferences)
{
    blanqo::CleanReport report = blanqo::CleanPipeline(*handlers).run(input, folder, preferences.cleanOptions());
    // The date goes on after the run, since writing the copy gives it a new one. Without an output
    // path there is no copy to stamp.
    if (preferences.keepFileDates && report.outputPath) {
        try {
            blanqo::copyModificationTime(input, blanqo::utf8Path(*report.outputPath));
        } catch (const std::exception &) {
        }
    }
    return report;
}

// The workers are started outside the coroutines: GCC 12 mishandles temporaries and lambdas
// inside a co_await expression, and the frames then only hold the futures.
QFuture<blanqo::CleanReport> startClean(const QString &path, const QString &folder,
                                        const blanqo::HandlerTable *handlers, CleanerPreferences preferences)
{
    // The captures convert the paths here, on the calling thread, so the worker owns its values
    // and nothing refers to the arguments once this returns.
    return QtConcurrent::run([input = toEnginePath(path), output = toEnginePath(folder), handlers, preferences] {
        return cleanNow(input, output, handlers, preferences);
    });
}

QFuture<blanqo::InspectionResult> startInspect(const QString &path, const blanqo::HandlerTable *handlers)
{
    return QtConcurrent::run(
        [input = toEnginePath(path), handlers] { return blanqo::CleanPipeline(*handlers).inspect(input); });
}

QFuture<int> startPurge(const QString &folder)
{
    return QtConcurrent::run([folder = toEnginePath(folder)] { return blanqo::purgeStaleCleanCopies(folder); });
}

void removeCopy(const std::optional<std::string> &outputPath)
{
    if (!outputPath)
        return;
    std::error_code ignored;
    // The error_code overload does not throw, so a copy that cannot be deleted does not turn a
    // stopped file into a failed one.
    fs::remove(toEnginePath(QString::fromStdString(*outputPath)), ignored);
}

// A batch file: skipped once the batch is stopped, and its copy deleted when the stop came
// while it was being cleaned.
QFuture<std::optional<blanqo::CleanReport>> startBatchClean(QThreadPool *pool, const QString &path,
                                                            const QString &folder,
                                                            const blanqo::HandlerTable *handlers,
                                                            CleanerPreferences preferences,
                                                            std::shared_ptr<CleanBatchStop> stop)
{
    return QtConcurrent::run(pool, [input = toEnginePath(path), output = toEnginePath(folder), handlers, preferences,
                                    stop]() -> std::optional<blanqo::CleanReport> {
        // Stop is tested on both sides of the clean: here it spares the work for a file still
        // queued, and after the clean it catches a stop that came meanwhile, when a copy may
        // already be on disk.
        if (stop->stopped())
            return std::nullopt;
        blanqo::CleanReport report = cleanNow(input, output, handlers, preferences);
        if (stop->stopped()) {
            removeCopy(report.outputPath);
            return std::nullopt;
        }
        return report;
    });
}

} // namespace

QCoro::Task<blanqo::CleanReport> MetadataCleanerService::clean(QString path) const
{
    // The folder and the preferences are settled before the worker starts, so an unusable folder
    // throws without any cleaning, and the preference source is called on the caller's thread.
    QFuture<blanqo::CleanReport> work = startClean(path, _ensureTemporaryFolder(), _handlers, preferences());
    blanqo::CleanReport report = co_await work;
    co_return report;
}

QCoro::Task<blanqo::InspectionResult> MetadataCleanerService::inspect(QString path) const
{
    QFuture<blanqo::InspectionResult> work = startInspect(path, _handlers);
    blanqo::InspectionResult result = co_await work;
    co_return result;
}

QCoro::Task<int> MetadataCleanerService::purgeStaleCopies() const
{
    QFuture<int> work = startPurge(_temporaryFolder);
    const int purged = co_await work;
    co_return purged;
}

QCoro::Task<int> MetadataCleanerService::cleanEach(QStringList paths, std::shared_ptr<CleanBatchStop> stop,
                                                   std::function<void(int, blanqo::CleanReport)> deliver) const
{
    const QString folder = _ensureTemporaryFolder();
    // Every file is queued at once: the pool's two threads take the next as soon as one is free,
    // so a slow file never leaves the other core idle.
    std::vector<QFuture<std::optional<blanqo::CleanReport>>> work;
    work.reserve(size_t(paths.size()));
    // The coroutine holds its own share, so the pool lives until the batch ends.
    const std::shared_ptr<QThreadPool> pool = _batchPool;
    // One snapshot for the whole batch: a setting changed halfway does not split it into files
    // cleaned by different rules.
    const CleanerPreferences chosen = preferences();
    for (const QString &path : paths)
        work.push_back(startBatchClean(pool.get(), path, folder, _handlers, chosen, stop));
    int delivered = 0;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // Awaiting by index gives list order: if the second file finishes first, its report waits
        // in its future until the first has been handled.
        std::optional<blanqo::CleanReport> report = co_await work[size_t(i)];
        if (!report)
            continue;
        // Third test, for a copy whose worker finished before the stop but whose turn came after
        // it. With three files and a stop made while the first is delivered, a finished second is
        // discarded here, the third is skipped or discarded too, and the result is 1.
        if (stop->stopped()) {
            // A report without a copy gives an empty path, which discardCopy ignores.
            discardCopy(QString::fromStdString(report->outputPath.value_or(std::string())));
            continue;
        }
        deliver(int(i), std::move(*report));
        ++delivered;
    }
    co_return delivered;
}

bool MetadataCleanerService::isCleanedCopy(const QString &path) const
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // Compares the parent folder's path as text, so the file need not exist. With /tmp/blanqo as
    // the folder, /tmp/blanqo/a.jpg passes, while /tmp/blanqo/sub/a.jpg and /tmp/blanqo/../a.jpg
    // do not, their parents being /tmp/blanqo/sub and /tmp.
    return QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(QDir(_temporaryFolder).absolutePath());
}

void MetadataCleanerService::discardCopy(const QString &cleanedPath) const
{
    // A path from elsewhere is ignored without an error, unlike in the controller, which throws.
    if (!isCleanedCopy(cleanedPath))
        return;
    (void)QtConcurrent::run([cleanedPath] { QFile::remove(cleanedPath); });
}
