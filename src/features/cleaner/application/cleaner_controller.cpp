/*
 * Keeps or deletes cleaned copies on behalf of the screens. Storing and erasing both start by
 * checking that the path is one of the service's copies, then leave the slow part to the store or
 * to a worker and suspend until it ends. A store call names the file by the service's preferences
 * and afterwards, when asked, carries the date over to it. A refused path throws inside the
 * coroutine, so the caller meets the error on awaiting the task.
 */
#include "features/cleaner/application/cleaner_controller.h"

#include "core/errors.h"
#include "core/services/on_worker.h"
#include "features/cleaner/data/file_io.h"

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
    // Read once, before the first suspension, so the name and the date follow the same settings
    // even if the user changes them while the store works.
    const CleanerPreferences preferences = _service->preferences();
    QString stored = co_await _store->storeCleaned(originalPath, cleanedPath, replace, parentDir,
                                                   preferences.randomCopyNames);
    // The date comes second because the stored path is known only from the store's result.
    if (preferences.keepFileDates)
        co_await _carryDate(cleanedPath, stored);
    co_return stored;
}

QCoro::Task<QString> CleanerController::storeCleanedIn(QString folder, QString originalPath, QString cleanedPath)
{
    _checkCopy(cleanedPath);
    if (!_store)
        throw AppError(AppError::Kind::unexpected, QStringLiteral("No store for cleaned copies"));
    const CleanerPreferences preferences = _service->preferences();
    QString stored = co_await _store->storeCleanedIn(folder, originalPath, cleanedPath, preferences.randomCopyNames);
    if (preferences.keepFileDates)
        co_await _carryDate(cleanedPath, stored);
    co_return stored;
}

QCoro::Task<void> CleanerController::_carryDate(QString cleanedPath, QString storedPath)
{
    // The cleaned copy already carries the original's date; the stored file is a new copy of it.
    auto work = onWorker([cleanedPath, storedPath] {
        try {
            blanqo::copyModificationTime(toEnginePath(cleanedPath), toEnginePath(storedPath));
        } catch (...) {
            // The copy is stored; only its date is missing, which is no reason to fail the store.
            logError("Keeping the date", currentError());
        }
    });
    (co_await std::move(work)).take();
}

QCoro::Task<void> CleanerController::eraseCopy(QString cleanedPath)
{
    _checkCopy(cleanedPath);
    auto work = onWorker([cleanedPath] {
        // remove also returns false for a file that is not there, so the second test tells the
        // cases apart: a missing file ends quietly, one that still exists after the attempt
        // throws.
        if (!QFile::remove(cleanedPath) && QFileInfo::exists(cleanedPath))
            throw AppError(AppError::Kind::writeFailed, QStringLiteral("Cannot delete %1").arg(cleanedPath));
    });
    (co_await std::move(work)).take();
}
