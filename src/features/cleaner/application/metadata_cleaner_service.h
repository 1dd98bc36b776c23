#pragma once

#include "features/cleaner/data/clean_pipeline.h"
#include "features/cleaner/domain/clean_report.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QThreadPool;

// Stops a running batch: files not started are skipped; a file being cleaned finishes and its
// copy is deleted rather than delivered.
class CleanBatchStop {
public:
    void stop() { _stopped.store(true); }
    bool stopped() const { return _stopped.load(); }

private:
    std::atomic<bool> _stopped{false};
};

// The user's cleaner settings, read as each clean starts.
struct CleanerPreferences {
    bool keepColorProfile = false;
    // The copy gets the original's modification time.
    bool keepFileDates = false;
    // Stored copies get a random name instead of "<name>_clean".
    bool randomCopyNames = false;

    blanqo::CleanOptions cleanOptions() const;
};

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
    // Deletes cleaned copies older than a day, on a worker; never throws.
    QCoro::Task<int> purgeStaleCopies() const;

    // Cleans `paths` with `batchWorkers` files at once and hands each report to `deliver` in
    // list order, once it and every earlier one are done. After `stop`, nothing more is
    // delivered and no cleaned copy of the batch is left behind. Returns the number delivered.
    static constexpr int batchWorkers = 2;
    QCoro::Task<int> cleanEach(QStringList paths, std::shared_ptr<CleanBatchStop> stop,
                               std::function<void(int, blanqo::CleanReport)> deliver) const;

    // Deletes a cleaned copy on a worker without waiting; only files of the temporary folder.
    void discardCopy(const QString &cleanedPath) const;
    // Whether `path` names a file directly inside the temporary folder.
    bool isCleanedCopy(const QString &path) const;

    static QString defaultTemporaryFolder();

    // Where the settings come from; without a source every clean uses the defaults.
    void setPreferences(std::function<CleanerPreferences()> source) { _preferences = std::move(source); }
    CleanerPreferences preferences() const { return _preferences ? _preferences() : CleanerPreferences(); }

private:
    QString _ensureTemporaryFolder() const;

    QString _temporaryFolder;
    const blanqo::HandlerTable *_handlers;
    // Shared by copies of the service: a batch never takes more than its two threads.
    std::shared_ptr<QThreadPool> _batchPool;
    std::function<CleanerPreferences()> _preferences;
};

// Engine paths from Qt paths, without a round trip through the local 8-bit encoding.
std::filesystem::path toEnginePath(const QString &path);
