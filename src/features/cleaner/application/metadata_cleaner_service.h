#pragma once

#include "features/cleaner/data/clean_pipeline.h"
#include "features/cleaner/domain/clean_report.h"

#include <QCoroTask>
#include <QString>

// The cleaner's entry point for screens and assistant tools. Each clean or inspection runs the
// engine on a worker of its own; only paths go in and only the plain report comes back.
class MetadataCleanerService {
public:
    // `temporaryFolder` defaults to the application's folder under the system temporary folder;
    // `handlers` must outlive every call (the standard table is a process-wide constant).
    explicit MetadataCleanerService(QString temporaryFolder = QString(),
                                    const blanqo::HandlerTable &handlers = blanqo::HandlerTable::standard());

    // Where cleaned copies are written; not created here.
    QString temporaryFolder() const { return _temporaryFolder; }

    // Problems of the file come back as the report; only an unusable temporary folder throws.
    QCoro::Task<blanqo::CleanReport> clean(QString path) const;
    QCoro::Task<blanqo::InspectionResult> inspect(QString path) const;
    // Deletes cleaned copies older than a day on the calling thread; never throws.
    QCoro::Task<int> purgeStaleCopies() const;

    static QString defaultTemporaryFolder();

private:
    QString _ensureTemporaryFolder() const;

    QString _temporaryFolder;
    const blanqo::HandlerTable *_handlers;
};

// Engine paths from Qt paths, without a round trip through the local 8-bit encoding.
std::filesystem::path toEnginePath(const QString &path);
