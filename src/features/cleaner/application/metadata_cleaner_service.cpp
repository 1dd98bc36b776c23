#include "features/cleaner/application/metadata_cleaner_service.h"

#include "core/errors.h"
#include "features/cleaner/data/stale_copies.h"

#include <QCoroFuture>
#include <QDir>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace fs = std::filesystem;

std::filesystem::path toEnginePath(const QString &path)
{
    const QByteArray utf8 = QDir::toNativeSeparators(path).toUtf8();
    return fs::path(std::u8string(reinterpret_cast<const char8_t *>(utf8.constData()), size_t(utf8.size())));
}

MetadataCleanerService::MetadataCleanerService(QString temporaryFolder, const blanqo::HandlerTable &handlers)
    : _temporaryFolder(temporaryFolder.isEmpty() ? defaultTemporaryFolder() : std::move(temporaryFolder)),
      _handlers(&handlers)
{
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
    if (!QDir().mkpath(_temporaryFolder))
        throw AppError(AppError::Kind::writeFailed, QStringLiteral("Cannot create folder %1").arg(_temporaryFolder));
    return _temporaryFolder;
}

namespace {

// The workers are started outside the coroutines: GCC 12 mishandles temporaries and lambdas
// inside a co_await expression, and the frames then only hold the futures.
QFuture<blanqo::CleanReport> startClean(const QString &path, const QString &folder,
                                        const blanqo::HandlerTable *handlers)
{
    return QtConcurrent::run([input = toEnginePath(path), output = toEnginePath(folder), handlers] {
        return blanqo::CleanPipeline(*handlers).run(input, output);
    });
}

QFuture<blanqo::InspectionResult> startInspect(const QString &path, const blanqo::HandlerTable *handlers)
{
    return QtConcurrent::run(
        [input = toEnginePath(path), handlers] { return blanqo::CleanPipeline(*handlers).inspect(input); });
}

} // namespace

QCoro::Task<blanqo::CleanReport> MetadataCleanerService::clean(QString path) const
{
    QFuture<blanqo::CleanReport> work = startClean(path, _ensureTemporaryFolder(), _handlers);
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
    co_return blanqo::purgeStaleCleanCopies(toEnginePath(_temporaryFolder));
}
