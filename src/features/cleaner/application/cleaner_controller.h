#pragma once

#include "core/services/cleaned_copy_store.h"
#include "features/cleaner/application/metadata_cleaner_service.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// What the cleaner's screens call: the cleaning service, and the library's store for the
// copies they keep. The container owns it; screens reach it as `App.cleaner`.
class CleanerController : public QObject {
    Q_OBJECT
public:
    CleanerController(std::shared_ptr<MetadataCleanerService> service, CleanedCopyStore *store,
                      QObject *parent = nullptr);

    const MetadataCleanerService &service() const { return *_service; }
    std::shared_ptr<MetadataCleanerService> sharedService() const { return _service; }

    // Throws when the cleaned copy is not one of the service's own.
    QCoro::Task<QString> storeCleaned(QString originalPath, QString cleanedPath, bool replace,
                                      std::optional<QString> parentDir = std::nullopt);
    QCoro::Task<QString> storeCleanedIn(QString folder, QString originalPath, QString cleanedPath);
    // Deletes a cleaned copy on a worker; a copy already gone is not an error.
    QCoro::Task<void> eraseCopy(QString cleanedPath);

private:
    void _checkCopy(const QString &cleanedPath) const;
    QCoro::Task<void> _carryDate(QString cleanedPath, QString storedPath);

    std::shared_ptr<MetadataCleanerService> _service;
    CleanedCopyStore *_store;
};
