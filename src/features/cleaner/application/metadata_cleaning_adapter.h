#pragma once

#include "core/services/metadata_cleaning.h"

#include <QPointer>

class CleanerController;

// The cleaner behind the core seam: its service for inspections and cleans, and its controller
// (which only accepts the service's own copies) for storing and erasing them.
class MetadataCleaningAdapter : public MetadataCleaning {
public:
    explicit MetadataCleaningAdapter(CleanerController *cleaner);

    QCoro::Task<CleaningInspection> inspect(QString path) override;
    QCoro::Task<CleaningReport> clean(QString path) override;
    QCoro::Task<QString> storeCleaned(QString originalPath, QString cleanedPath, bool replace) override;
    QCoro::Task<QString> storeCleanedIn(QString folder, QString originalPath, QString cleanedPath) override;
    QCoro::Task<void> eraseCopy(QString cleanedPath) override;

private:
    QPointer<CleanerController> _cleaner;
};
