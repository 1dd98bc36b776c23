#include "features/cleaner/application/cleaner_controller.h"

#include "core/errors.h"
#include "core/services/on_worker.h"

#include <QFile>
#include <QFileInfo>

CleanerController::CleanerController(std::shared_ptr<MetadataCleanerService> service, CleanedCopyStore *store,
                                     QObject *parent)
    : QObject(parent), _service(std::move(service)), _store(store)
{
}

void CleanerController::_checkCopy(const QString &cleanedPath) const
{
    // Screens pass paths back from QML: only the service's own copies may be stored or erased.
    if (!_service->isCleanedCopy(cleanedPath))
        throw AppError(AppError::Kind::invalidInput, QStringLiteral("Not a cleaned copy: %1").arg(cleanedPath));
}

QCoro::Task<QString> CleanerController::storeCleaned(QString originalPath, QString cleanedPath, bool replace,
                                                     std::optional<QString> parentDir)
{
    _checkCopy(cleanedPath);
    if (!_store)
        throw AppError(AppError::Kind::unexpected, QStringLiteral("No store for cleaned copies"));
    QString stored = co_await _store->storeCleaned(originalPath, cleanedPath, replace, parentDir);
    co_return stored;
}

QCoro::Task<QString> CleanerController::storeCleanedIn(QString folder, QString originalPath, QString cleanedPath)
{
    _checkCopy(cleanedPath);
    if (!_store)
        throw AppError(AppError::Kind::unexpected, QStringLiteral("No store for cleaned copies"));
    QString stored = co_await _store->storeCleanedIn(folder, originalPath, cleanedPath);
    co_return stored;
}

QCoro::Task<void> CleanerController::eraseCopy(QString cleanedPath)
{
    _checkCopy(cleanedPath);
    auto work = onWorker([cleanedPath] {
        if (!QFile::remove(cleanedPath) && QFileInfo::exists(cleanedPath))
            throw AppError(AppError::Kind::writeFailed, QStringLiteral("Cannot delete %1").arg(cleanedPath));
    });
    (co_await std::move(work)).take();
}
