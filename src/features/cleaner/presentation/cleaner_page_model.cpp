/*
 * Keeps a list of files and takes them through inspection, cleaning and the storing or erasing of
 * their cleaned copies, exposed to QML as a list model. Invokables turn a row into a job id and
 * run a coroutine on it; after a wait the coroutine checks that the model still exists and looks
 * the id up again, since rows may have shifted or gone. The flags running, queued and busy are set
 * before a wait so that overlapping work on a job is refused. Copies on disk belong to the job
 * that holds their path, and whichever code finds the job or the model gone discards them through
 * the shared service.
 */
#include "features/cleaner/presentation/cleaner_page_model.h"

#include "core/errors.h"
#include "core/services/file_names.h"
#include "features/cleaner/presentation/clean_report_view.h"

#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QSet>

#include <chrono>

namespace {

bool isCleanable(const QString &path)
{
    // Lowercased so that PHOTO.JPG and photo.jpg are judged alike; the document test gets the
    // whole path instead.
    const QString extension = fileExtension(path).toLower();
    return isImageExtension(extension) || isVideoExtension(extension) || isAudioExtension(extension)
           || isCleanableDocument(path);
}

QString kindOf(const QString &path)
{
    const QString extension = fileExtension(path).toLower();
    if (isVideoExtension(extension))
        return QStringLiteral("video");
    if (isImageExtension(extension))
        return QStringLiteral("image");
    if (isAudioExtension(extension))
        return QStringLiteral("audio");
    // The fallback needs no test of its own: addPaths admits a file through isCleanable, so what
    // is left here is a cleanable document.
    return QStringLiteral("document");
}

// The same file however it was written; Windows names ignore case.
QString pathKey(const QString &path)
{
    // Works on the text alone: "a/./b.png" and "a//b.png" both become "a/b.png", but links are not
    // resolved, so two links to one file count as two files.
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
#ifdef _WIN32
    return clean.toCaseFolded();
#else
    return clean;
#endif
}

QString parentFolder(const QString &path)
{
    const QString clean = QDir::fromNativeSeparators(path);
    const qsizetype cut = clean.lastIndexOf(u'/');
    // For "/home/a/b.png" the cut is 7 and gives "/home/a". For "/b.png" it is 0, and cut + 1
    // keeps the root "/". Without a slash it is -1, which gives an empty string.
    return cut <= 0 ? clean.left(cut + 1) : clean.left(cut);
}

bool opensByItself(blanqo::CleanStatus status)
{
    // Outcomes other than these two open the job's details at once, so the user sees why the file
    // was not plainly cleaned.
    return status != blanqo::CleanStatus::verifiedClean && status != blanqo::CleanStatus::cleanedWithCaveats;
}

} // namespace

CleanerPageModel::CleanerPageModel(QObject *parent) : QAbstractListModel(parent) {}

CleanerPageModel::~CleanerPageModel()
{
    // Tells a batch still under way to stop; a result that arrives later finds the model gone and
    // its copy is discarded by the callback.
    if (_batchStop)
        _batchStop->stop();
    // A job can own a copy under either path: cleanPath once its report is applied, pendingCopy
    // while the minimum running time is being waited out.
    for (const Job &job : _jobs) {
        _discard(job.cleanPath);
        _discard(job.pendingCopy);
    }
}

int CleanerPageModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(_jobs.size());
}

QHash<int, QByteArray> CleanerPageModel::roleNames() const
{
    return {{PathRole, "path"},
            {NameRole, "name"},
            {CleanPathRole, "cleanPath"},
            {ShownPathRole, "shownPath"},
            {KindRole, "kind"},
            {DrawableRole, "drawable"},
            {ReportRole, "report"},
            {FindingsRole, "findings"},
            {InspectFailedRole, "inspectFailed"},
            {RunningRole, "running"},
            {QueuedRole, "queued"},
            {BusyRole, "busy"},
            {ExpandedRole, "expanded"},
            {StatusRole, "status"}};
}

QVariant CleanerPageModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, QAbstractItemModel::CheckIndexOption::IndexIsValid));
    // Repeats the check for release builds, where the assert above is compiled out.
    if (!index.isValid() || index.row() >= int(_jobs.size()))
        return {};
    const Job &job = _jobs[size_t(index.row())];
    // The cleaned copy stands in for the original while it exists, and the thumbnail test follows
    // the same choice.
    const QString shown = job.cleanPath.isEmpty() ? job.path : job.cleanPath;
    switch (role) {
    case PathRole:
        return job.path;
    case NameRole:
        return lastPathComponent(job.path);
    case CleanPathRole:
        return job.cleanPath;
    case ShownPathRole:
        return shown;
    case KindRole:
        return kindOf(job.path);
    case DrawableRole:
        return canRenderThumbnail(shown);
    case ReportRole:
        return job.report ? QVariant(CleanReportForm::fromReport(*job.report)) : QVariant();
    case FindingsRole:
        // An invalid value means the inspection has not answered, while an empty list means it has
        // and holds no findings; the two must stay distinct.
        return job.findings ? QVariant(*job.findings) : QVariant();
    case InspectFailedRole:
        return job.inspectFailed;
    case RunningRole:
        return job.running;
    case QueuedRole:
        return job.queued;
    case BusyRole:
        return job.busy;
    case ExpandedRole:
        return job.expanded;
    case StatusRole:
        return job.report ? QString::fromLatin1(blanqo::cleanStatusName(job.report->status).data()) : QString();
    default:
        return {};
    }
}

void CleanerPageModel::setController(CleanerController *controller)
{
    if (_controller == controller)
        return;
    _controller = controller;
    // The old service is kept when the controller becomes null, so the copies can still be
    // discarded in the destructor.
    if (controller)
        _service = controller->sharedService();
    emit controllerChanged();
}

void CleanerPageModel::setStrings(AppStrings *strings)
{
    if (_strings == strings)
        return;
    _strings = strings;
    emit stringsChanged();
}

void CleanerPageModel::setMinimumRunMs(int ms)
{
    if (_minimumRunMs == ms)
        return;
    _minimumRunMs = ms;
    emit minimumRunMsChanged();
}

int CleanerPageModel::selectedIndex() const
{
    // The selection is stored as an id, so its row is worked out afresh and stays right after
    // removals. Id 0 means no selection; job ids start at 1.
    return _selectedId ? _indexOf(_selectedId) : -1;
}

QVariantMap CleanerPageModel::selected() const
{
    QVariantMap map;
    const int row = selectedIndex();
    if (row < 0)
        return map;
    const QModelIndex at = index(row);
    // Built from roleNames() and data(), so a role added there shows up here without further work;
    // only the row number is added by hand.
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        map.insert(QString::fromLatin1(it.value()), data(at, it.key()));
    map.insert(QStringLiteral("index"), row);
    return map;
}

int CleanerPageModel::uncleanedCount() const
{
    // A job without a report counts, which includes one whose copy was stored or erased, as both
    // reset the report. A refused clean has a report and does not count.
    return int(std::count_if(_jobs.begin(), _jobs.end(), [](const Job &job) { return !job.report; }));
}

int CleanerPageModel::cleanedCopyCount() const
{
    return int(std::count_if(_jobs.begin(), _jobs.end(), [](const Job &job) { return !job.cleanPath.isEmpty(); }));
}

quint64 CleanerPageModel::idAt(int index) const
{
    // A row out of range gives 0, which no job has. Callers can therefore pass the result straight
    // on: clean(-1) ends in cleanTask(0), which finds no job and returns.
    return index >= 0 && index < int(_jobs.size()) ? _jobs[size_t(index)].id : 0;
}

int CleanerPageModel::_indexOf(quint64 id) const
{
    for (size_t i = 0; i < _jobs.size(); ++i) {
        if (_jobs[i].id == id)
            return int(i);
    }
    return -1;
}

CleanerPageModel::Job *CleanerPageModel::_job(quint64 id)
{
    const int row = _indexOf(id);
    // The pointer leads into the vector and is void once a job is added or removed. Don't hold it
    // across a co_await; look the id up again.
    return row < 0 ? nullptr : &_jobs[size_t(row)];
}

void CleanerPageModel::_changed(quint64 id, const QList<int> &roles)
{
    const int row = _indexOf(id);
    if (row < 0)
        return;
    // An empty role list tells views that all roles may have changed.
    emit dataChanged(index(row), index(row), roles);
    emit countsChanged();
    // The selected property is a snapshot map, so a change in the selected row has to be announced
    // separately.
    if (id == _selectedId)
        emit selectedChanged();
}

void CleanerPageModel::_discard(const QString &cleanPath) const
{
    if (!cleanPath.isEmpty() && _service)
        _service->discardCopy(cleanPath);
}

void CleanerPageModel::_say(const QString &text)
{
    if (!text.isEmpty())
        emit message(text);
}

void CleanerPageModel::_failed()
{
    _say(_strings ? _strings->genericError() : QString());
}

void CleanerPageModel::_setPending(int delta)
{
    _pending += delta;
    emit pendingChanged();
}

void CleanerPageModel::_run(QCoro::Task<void> task)
{
    // Every task catches its own failures; this only keeps a stray one in the log.
    [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            // The task arrives as a parameter, not a capture: parameters live in the coroutine
            // frame, while the lambda object itself is gone once the calling statement ends.
            co_await std::move(t);
        } catch (...) {
            logError("CleanerPageModel", currentError());
        }
    }(std::move(task));
}

void CleanerPageModel::start()
{
    if (!_service)
        return;
    // The service is passed by value, so the purge keeps it alive even if the model is destroyed
    // meanwhile.
    [](std::shared_ptr<MetadataCleanerService> service) -> QCoro::Task<void> {
        co_await service->purgeStaleCopies();
    }(_service);
}

int CleanerPageModel::addUrls(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return addPaths(paths);
}

int CleanerPageModel::addPaths(const QStringList &paths)
{
    QSet<QString> seen;
    for (const Job &job : _jobs)
        seen.insert(pathKey(job.path));
    QStringList accepted;
    for (const QString &path : paths) {
        if (path.isEmpty() || !isCleanable(path))
            continue;
        const QString key = pathKey(path);
        if (seen.contains(key))
            continue;
        // Recording the key here also drops a file named twice within the same call.
        seen.insert(key);
        accepted.append(QDir::cleanPath(path));
    }
    // With 18 jobs listed and 5 files accepted, room is 2, so the first two are kept and the user
    // is told about the limit.
    const qsizetype room = kMaxJobs - qsizetype(_jobs.size());
    const bool cut = accepted.size() > room;
    // The clamp to 0 matters because mid() reads a negative length as "up to the end".
    if (cut)
        accepted = accepted.mid(0, std::max<qsizetype>(room, 0));
    if (cut && _strings)
        _say(_strings->tooManyFiles());
    if (accepted.isEmpty())
        return 0;

    const int first = int(_jobs.size());
    // The last row is inclusive: 18 jobs plus 2 new ones announce rows 18 to 19.
    beginInsertRows(QModelIndex(), first, first + int(accepted.size()) - 1);
    QList<quint64> added;
    for (const QString &path : accepted) {
        Job job;
        job.id = _nextId++;
        job.path = path;
        added.append(job.id);
        _jobs.push_back(std::move(job));
    }
    endInsertRows();
    emit countChanged();
    emit countsChanged();
    if (!_selectedId) {
        _selectedId = _jobs.front().id;
        emit selectedChanged();
    }
    // Runs after the rows are announced, because a task starts at once and may report changes on
    // its row. Going by id keeps this independent of the positions in the list.
    for (quint64 id : added)
        _inspect(id);
    return int(added.size());
}

void CleanerPageModel::_inspect(quint64 id)
{
    _run(_inspectTask(id));
}

QCoro::Task<void> CleanerPageModel::_inspectTask(quint64 id)
{
    const Job *job = _job(id);
    if (!job || !_service)
        co_return;
    const QPointer<CleanerPageModel> self(this);
    // Held locally with the path, so the inspection does not depend on the model or the job still
    // being there when it resumes.
    const std::shared_ptr<MetadataCleanerService> service = _service;
    const QString path = job->path;
    blanqo::InspectionResult result;
    bool failed = false;
    try {
        result = co_await service->inspect(path);
    } catch (...) {
        logError("CleanerPageModel", currentError());
        failed = true;
    }
    if (!self)
        co_return;
    // The job may have been removed during the inspection, in which case the result is dropped.
    Job *target = _job(id);
    if (!target)
        co_return;
    // Set after a failure too, so the job leaves its unanswered state; inspectFailed then tells a
    // failed inspection from one without findings.
    target->findings = CleanReportForm::fromFindings(result.findings);
    target->inspectFailed = failed || result.error.has_value();
    _changed(id, {FindingsRole, InspectFailedRole});
}

void CleanerPageModel::select(int index)
{
    // A row out of range yields id 0 and so clears the selection.
    const quint64 id = idAt(index);
    if (id == _selectedId)
        return;
    _selectedId = id;
    emit selectedChanged();
}

void CleanerPageModel::remove(int index)
{
    const quint64 id = idAt(index);
    // A running job stays. A queued one may go: if its result still comes, _applyReport finds no
    // job and deletes the copy.
    if (!id || _jobs[size_t(index)].running)
        return;
    _discard(_jobs[size_t(index)].cleanPath);
    _discard(_jobs[size_t(index)].pendingCopy);
    beginRemoveRows(QModelIndex(), index, index);
    _jobs.erase(_jobs.begin() + index);
    endRemoveRows();
    emit countChanged();
    emit countsChanged();
    if (_selectedId == id) {
        // The selection passes to the job that moved into this row, or to the new last one:
        // removing row 2 of three leaves two, and min(2, 1) selects row 1.
        _selectedId = _jobs.empty() ? 0 : _jobs[size_t(std::min(index, int(_jobs.size()) - 1))].id;
        emit selectedChanged();
    } else {
        // The selection keeps its job; its row may have moved.
        emit selectedChanged();
    }
}

void CleanerPageModel::toggleExpanded(int index)
{
    const quint64 id = idAt(index);
    if (Job *job = _job(id)) {
        job->expanded = !job->expanded;
        _changed(id, {ExpandedRole});
    }
}

void CleanerPageModel::_applyReport(quint64 id, blanqo::CleanReport report)
{
    const QString output = report.outputPath ? QString::fromStdString(*report.outputPath) : QString();
    Job *job = _job(id);
    if (!job) {
        _discard(output);
        return;
    }
    // A new outcome replaces the earlier copy, even when it brings no output; a copy written to
    // the same path must not be deleted.
    if (!job->cleanPath.isEmpty() && job->cleanPath != output)
        _discard(job->cleanPath);
    // The status is read here, before the report is moved into the job below.
    job->expanded = opensByItself(report.status);
    job->cleanPath = output;
    job->pendingCopy.clear();
    job->report = std::move(report);
    job->running = false;
    job->queued = false;
    _changed(id);
}

void CleanerPageModel::clean(int index)
{
    _run(cleanTask(idAt(index)));
}

QCoro::Task<void> CleanerPageModel::cleanTask(quint64 id)
{
    Job *job = _job(id);
    if (!job || job->running || job->queued || job->busy || !_service)
        co_return;
    // Set before the first wait, so a second clean, a batch or remove() leaves this job alone
    // meanwhile.
    job->running = true;
    _changed(id, {RunningRole});
    const QPointer<CleanerPageModel> self(this);
    const std::shared_ptr<MetadataCleanerService> service = _service;
    const QString path = job->path;
    const int minimumMs = _minimumRunMs;
    QElapsedTimer timer;
    timer.start();
    std::optional<blanqo::CleanReport> report;
    try {
        report = co_await service->clean(path);
    } catch (...) {
        logError("CleanerPageModel", currentError());
    }
    // With the model gone no job can own the new copy, so it is deleted here through the service
    // held locally.
    if (!self) {
        if (report && report->outputPath)
            service->discardCopy(QString::fromStdString(*report->outputPath));
        co_return;
    }
    // A quick clean still shows its running state long enough to be seen; the copy is already
    // the job's, so closing the page meanwhile deletes it.
    const qint64 left = minimumMs - timer.elapsed();
    if (left > 0 && report && report->outputPath) {
        if (Job *target = _job(id))
            target->pendingCopy = QString::fromStdString(*report->outputPath);
    }
    // With the default minimum of 1500 ms, a clean that took 400 waits another 1100; one that took
    // 2000 gives -500 and goes straight on.
    if (left > 0) {
        const auto wait = std::chrono::milliseconds(left);
        co_await QCoro::sleepFor(wait);
    }
    // Checked a second time because the model may have been destroyed during the sleep.
    if (!self) {
        if (report && report->outputPath)
            service->discardCopy(QString::fromStdString(*report->outputPath));
        co_return;
    }
    // The clean threw: only the running flag is taken back, and an earlier report and copy stay on
    // the job.
    if (!report) {
        if (Job *target = _job(id)) {
            target->running = false;
            _changed(id, {RunningRole});
        }
        _failed();
        co_return;
    }
    _applyReport(id, std::move(*report));
}

void CleanerPageModel::cleanAll()
{
    _run(cleanAllTask());
}

QCoro::Task<void> CleanerPageModel::cleanAllTask()
{
    // A set _batchStop means a batch is under way, and a second one is not started beside it.
    if (_batchStop || !_service)
        co_return;
    std::vector<quint64> ids;
    QStringList paths;
    for (const Job &job : _jobs) {
        if (!job.report && !job.running && !job.busy) {
            // Both lists grow together, so the position i that deliver receives finds the id
            // belonging to paths[i].
            ids.push_back(job.id);
            paths.append(job.path);
        }
    }
    if (ids.empty())
        co_return;
    // Besides carrying the stop request, this object identifies the run: _finishBatch compares it
    // with the current one.
    const auto stop = std::make_shared<CleanBatchStop>();
    _batchStop = stop;
    _batchIds = ids;
    _batchDone = 0;
    _batchTotal = int(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        Job *job = _job(ids[i]);
        // Were batchWorkers 2, files 0 and 1 of five would start as running and files 2 to 4 as
        // queued.
        job->queued = i >= size_t(MetadataCleanerService::batchWorkers);
        job->running = !job->queued;
        _changed(ids[i], {RunningRole, QueuedRole});
    }
    emit cleaningAllChanged();
    emit batchProgressChanged();

    const QPointer<CleanerPageModel> self(this);
    const std::shared_ptr<MetadataCleanerService> service = _service;
    std::function<void(int, blanqo::CleanReport)> deliver = [self, service, ids, stop](int i, blanqo::CleanReport report) {
        if (!self) {
            // Nobody is left to take results, so the rest of the batch is stopped and this copy
            // deleted.
            stop->stop();
            if (report.outputPath)
                service->discardCopy(QString::fromStdString(*report.outputPath));
            return;
        }
        self->_applyReport(ids[size_t(i)], std::move(report));
        ++self->_batchDone;
        emit self->batchProgressChanged();
        // The pool takes files in list order: the next ones are those now being cleaned.
        for (size_t next = size_t(i) + 1; next < ids.size() && next <= size_t(i) + size_t(MetadataCleanerService::batchWorkers); ++next) {
            Job *job = self->_job(ids[next]);
            // With 2 workers, the result of file 0 looks at files 1 and 2; file 1 is already
            // running, so only file 2 switches. Testing queued also leaves alone a file that
            // finished ahead of its turn.
            if (job && job->queued) {
                job->queued = false;
                job->running = true;
                self->_changed(ids[next], {RunningRole, QueuedRole});
            }
        }
    };
    bool failed = false;
    try {
        co_await service->cleanEach(paths, stop, deliver);
    } catch (...) {
        logError("CleanerPageModel", currentError());
        failed = true;
    }
    if (!self)
        co_return;
    if (failed)
        _failed();
    // Does nothing if stopCleanAll has already closed this run.
    _finishBatch(stop);
}

void CleanerPageModel::stopCleanAll()
{
    if (_batchStop)
        _finishBatch(_batchStop);
}

void CleanerPageModel::_finishBatch(const std::shared_ptr<CleanBatchStop> &stop)
{
    // A later run may already have started after this one was stopped.
    if (_batchStop != stop)
        return;
    // Must come before _batchStop is reset: called from stopCleanAll, the parameter is a reference
    // to _batchStop itself and is null after the reset.
    stop->stop();
    for (quint64 id : _batchIds) {
        Job *job = _job(id);
        // Jobs the run did not get to lose their flags but gain no report, so a later run over all
        // jobs picks them up again.
        if (job && (job->running || job->queued)) {
            job->running = false;
            job->queued = false;
            _changed(id, {RunningRole, QueuedRole});
        }
    }
    _batchIds.clear();
    _batchStop.reset();
    _batchTotal = 0;
    _batchDone = 0;
    emit cleaningAllChanged();
    emit batchProgressChanged();
}

QCoro::Task<void> CleanerPageModel::_store(quint64 id, bool replace)
{
    Job *job = _job(id);
    // Throws where the other tasks return quietly, so that the caller reports a failure to the
    // user.
    if (!job || job->cleanPath.isEmpty() || job->busy || !_controller)
        throw AppError(AppError::Kind::notFound, QStringLiteral("No cleaned copy to store"));
    job->busy = true;
    _changed(id, {BusyRole});
    const QPointer<CleanerPageModel> self(this);
    const QPointer<CleanerController> controller = _controller;
    const QString original = job->path;
    const QString copy = job->cleanPath;
    std::exception_ptr failure;
    try {
        const std::optional<QString> folder = parentFolder(original);
        // Stored first and erased second: if storing throws, the copy is still there for another
        // attempt.
        co_await controller->storeCleaned(original, copy, replace, folder);
        co_await controller->eraseCopy(copy);
    } catch (...) {
        // Kept for later because the busy flag has to be cleared after a failure too, before the
        // caller learns of it.
        failure = std::current_exception();
    }
    if (self) {
        if (Job *target = _job(id)) {
            target->busy = false;
            if (!failure) {
                // Once stored, the job is back to its uncleaned state, without copy or report.
                target->cleanPath.clear();
                target->report.reset();
                target->expanded = false;
                // The findings described the bytes that were just overwritten; replaceTask
                // inspects the file anew.
                if (replace)
                    target->findings.reset();
            }
            _changed(id);
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<bool> CleanerPageModel::_tryStore(quint64 id, bool replace)
{
    try {
        // No member is used after this wait, so the coroutine can finish even if the model is
        // gone; callers check that themselves.
        co_await _store(id, replace);
    } catch (...) {
        logError("CleanerPageModel", currentError());
        co_return false;
    }
    co_return true;
}

void CleanerPageModel::download(int index)
{
    _run(downloadTask(idAt(index)));
}

QCoro::Task<void> CleanerPageModel::downloadTask(quint64 id)
{
    const QPointer<CleanerPageModel> self(this);
    _setPending(1);
    const bool ok = co_await _tryStore(id, false);
    // Comes before _setPending, which would touch a destroyed model.
    if (!self)
        co_return;
    _setPending(-1);
    if (ok)
        _say(_strings ? _strings->fileDownloaded() : QString());
    else
        _failed();
}

void CleanerPageModel::downloadAll()
{
    _run(downloadAllTask());
}

QCoro::Task<void> CleanerPageModel::downloadAllTask()
{
    // The ids are gathered first because the list may change while the files are stored one after
    // another.
    std::vector<quint64> ids;
    for (const Job &job : _jobs) {
        if (!job.cleanPath.isEmpty() && !job.busy)
            ids.push_back(job.id);
    }
    if (ids.empty())
        co_return;
    const QPointer<CleanerPageModel> self(this);
    // The whole group counts as one pending operation.
    _setPending(1);
    int saved = 0;
    bool ok = true;
    for (quint64 id : ids) {
        ok = co_await _tryStore(id, false);
        saved += ok;
        if (!self)
            co_return;
        // The first failure ends the loop: if the second of three fails, the first stays stored,
        // the third keeps its copy and the user sees the error instead of a count.
        if (!ok)
            break;
    }
    _setPending(-1);
    if (!ok)
        _failed();
    else if (saved > 0 && _strings)
        _say(_strings->filesSaved(saved));
}

void CleanerPageModel::replace(int index)
{
    _run(replaceTask(idAt(index)));
}

QCoro::Task<void> CleanerPageModel::replaceTask(quint64 id)
{
    const QPointer<CleanerPageModel> self(this);
    _setPending(1);
    const bool ok = co_await _tryStore(id, true);
    if (!self)
        co_return;
    _setPending(-1);
    if (!ok) {
        _failed();
        co_return;
    }
    _say(_strings ? _strings->fileReplaced() : QString());
    // The original now holds the cleaned bytes: show what it contains now.
    _inspect(id);
}

void CleanerPageModel::eraseCleanCopy(int index)
{
    _run(eraseTask(idAt(index), false));
}

QCoro::Task<void> CleanerPageModel::eraseTask(quint64 id, bool quiet)
{
    Job *job = _job(id);
    if (!job || job->cleanPath.isEmpty() || job->busy || !_controller)
        co_return;
    job->busy = true;
    _changed(id, {BusyRole});
    const QPointer<CleanerPageModel> self(this);
    const QPointer<CleanerController> controller = _controller;
    const QString copy = job->cleanPath;
    // Raised after the checks above, so their early return leaves the count balanced.
    _setPending(1);
    bool ok = true;
    try {
        co_await controller->eraseCopy(copy);
    } catch (...) {
        logError("CleanerPageModel", currentError());
        ok = false;
    }
    if (!self)
        co_return;
    _setPending(-1);
    if (Job *target = _job(id)) {
        target->busy = false;
        // After a failure the path and report stay, so erasing can be tried again.
        if (ok) {
            target->cleanPath.clear();
            target->report.reset();
            target->expanded = false;
        }
        _changed(id);
    }
    // The quiet flag silences the success message; a failure is reported either way.
    if (!ok)
        _failed();
    else if (!quiet && _strings)
        _say(_strings->cleanCopyErased());
}
