#pragma once

#include "core/l10n/app_strings.h"
#include "features/cleaner/application/cleaner_controller.h"
#include "features/cleaner/domain/clean_report.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <qqmlintegration.h>

#include <memory>
#include <optional>
#include <vector>

// The cleaner page's working list: up to twenty files from anywhere on the disk, each inspected
// on arrival, then cleaned, and its cleaned copy downloaded beside the original, put over the
// original or erased. The jobs live only as long as the model; their copies die with it.
class CleanerPageModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CleanerController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(AppStrings *strings READ strings WRITE setStrings NOTIFY stringsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int maxJobs READ maxJobs CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE select NOTIFY selectedChanged)
    // The selected job's roles by name, empty without a selection.
    Q_PROPERTY(QVariantMap selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(bool cleaningAll READ cleaningAll NOTIFY cleaningAllChanged)
    // The run over all jobs: files delivered and files in the run.
    Q_PROPERTY(int batchDone READ batchDone NOTIFY batchProgressChanged)
    Q_PROPERTY(int batchTotal READ batchTotal NOTIFY batchProgressChanged)
    Q_PROPERTY(int uncleanedCount READ uncleanedCount NOTIFY countsChanged)
    Q_PROPERTY(int cleanedCopyCount READ cleanedCopyCount NOTIFY countsChanged)
    // File operations (download, replace, erase) in flight.
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)
    // How long a single clean shows its running state at least, in milliseconds.
    Q_PROPERTY(int minimumRunMs READ minimumRunMs WRITE setMinimumRunMs NOTIFY minimumRunMsChanged)

public:
    enum Role {
        PathRole = Qt::UserRole + 1,
        NameRole,
        CleanPathRole,
        ShownPathRole,
        KindRole,
        DrawableRole,
        ReportRole,
        FindingsRole,
        InspectFailedRole,
        RunningRole,
        QueuedRole,
        BusyRole,
        ExpandedRole,
        StatusRole,
    };
    Q_ENUM(Role)

    static constexpr int kMaxJobs = 20;

    explicit CleanerPageModel(QObject *parent = nullptr);
    ~CleanerPageModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    CleanerController *controller() const { return _controller; }
    void setController(CleanerController *controller);
    AppStrings *strings() const { return _strings; }
    void setStrings(AppStrings *strings);
    int count() const { return int(_jobs.size()); }
    int maxJobs() const { return kMaxJobs; }
    int selectedIndex() const;
    QVariantMap selected() const;
    bool cleaningAll() const { return _batchStop != nullptr; }
    int batchDone() const { return _batchDone; }
    int batchTotal() const { return _batchTotal; }
    int uncleanedCount() const;
    int cleanedCopyCount() const;
    int pending() const { return _pending; }
    int minimumRunMs() const { return _minimumRunMs; }
    void setMinimumRunMs(int ms);

    // Starts the purge of stale copies left by earlier runs, without waiting for it.
    Q_INVOKABLE void start();
    // Keeps images, videos and cleanable documents not listed yet, up to the limit, and inspects
    // them; returns how many were added.
    Q_INVOKABLE int addPaths(const QStringList &paths);
    Q_INVOKABLE int addUrls(const QList<QUrl> &urls);
    Q_INVOKABLE void select(int index);
    Q_INVOKABLE void remove(int index);
    Q_INVOKABLE void toggleExpanded(int index);
    Q_INVOKABLE void clean(int index);
    Q_INVOKABLE void cleanAll();
    Q_INVOKABLE void stopCleanAll();
    Q_INVOKABLE void download(int index);
    Q_INVOKABLE void downloadAll();
    Q_INVOKABLE void replace(int index);
    Q_INVOKABLE void eraseCleanCopy(int index);

    // The Task forms the invokables run, for the tests.
    QCoro::Task<void> cleanTask(quint64 id);
    QCoro::Task<void> cleanAllTask();
    QCoro::Task<void> downloadTask(quint64 id);
    QCoro::Task<void> downloadAllTask();
    QCoro::Task<void> replaceTask(quint64 id);
    QCoro::Task<void> eraseTask(quint64 id, bool quiet);
    quint64 idAt(int index) const;

signals:
    void controllerChanged();
    void stringsChanged();
    void countChanged();
    void selectedChanged();
    void cleaningAllChanged();
    void batchProgressChanged();
    void countsChanged();
    void pendingChanged();
    void minimumRunMsChanged();
    // A result to show; the screen replaces any earlier message with it.
    void message(const QString &text);

private:
    struct Job {
        quint64 id = 0;
        QString path;
        QString cleanPath;
        // A copy written by a clean that is still showing its running state.
        QString pendingCopy;
        std::optional<blanqo::CleanReport> report;
        std::optional<QVariantList> findings;
        bool inspectFailed = false;
        bool running = false;
        // Waiting in the run over all jobs.
        bool queued = false;
        // A file operation on its copy is in flight.
        bool busy = false;
        bool expanded = false;
    };

    int _indexOf(quint64 id) const;
    Job *_job(quint64 id);
    void _changed(quint64 id, const QList<int> &roles = {});
    void _inspect(quint64 id);
    QCoro::Task<void> _inspectTask(quint64 id);
    // Stores a clean's outcome on its job, or deletes the copy when the job is gone.
    void _applyReport(quint64 id, blanqo::CleanReport report);
    void _discard(const QString &cleanPath) const;
    void _say(const QString &text);
    void _failed();
    void _setPending(int delta);
    void _finishBatch(const std::shared_ptr<CleanBatchStop> &stop);
    // Hands the job's copy to the library (beside the original, or over it), then erases it.
    QCoro::Task<void> _store(quint64 id, bool replace);
    // The same, with a failure logged and answered as false.
    QCoro::Task<bool> _tryStore(quint64 id, bool replace);
    void _run(QCoro::Task<void> task);

    QPointer<CleanerController> _controller;
    QPointer<AppStrings> _strings;
    std::vector<Job> _jobs;
    quint64 _nextId = 1;
    quint64 _selectedId = 0;
    std::shared_ptr<CleanBatchStop> _batchStop;
    std::vector<quint64> _batchIds;
    int _batchDone = 0;
    int _batchTotal = 0;
    int _pending = 0;
    int _minimumRunMs = 1500;
    // The service outlives the model's copies: closing deletes them through it.
    std::shared_ptr<MetadataCleanerService> _service;
};
