/*
 * Runs the clean dialog through its list of files, one at a time. start() cleans the first file;
 * the coroutine hands its report to _cleaned(), and then the user stores or skips, and _next()
 * goes on or finishes. `_cleaning` and `_saving` lock out storing and skipping while a coroutine
 * runs, and `_disposed` marks the end for good. `_report` owns the claim to the current cleaned
 * copy, so the copy is discarded before the report is dropped, except during a store, where
 * _runStore deletes it.
 */
#include "features/cleaner/presentation/clean_flow_model.h"

#include "core/errors.h"
#include "core/l10n/app_strings.h"
#include "core/services/file_names.h"
#include "features/cleaner/application/cleaner_controller.h"
#include "features/cleaner/presentation/clean_report_view.h"

using namespace Qt::StringLiterals;

namespace {

// The two successful statuses stay folded; residualFound, unsupported and failed open the details
// at once.
bool opensByItself(blanqo::CleanStatus status)
{
    return status != blanqo::CleanStatus::verifiedClean && status != blanqo::CleanStatus::cleanedWithCaveats;
}

QString copyPathOf(const blanqo::CleanReport &report)
{
    return report.outputPath ? QString::fromStdString(*report.outputPath) : QString();
}

} // namespace

CleanFlowModel::CleanFlowModel(QObject *parent) : QObject(parent) {}

CleanFlowModel::~CleanFlowModel()
{
    // Torn down without a close (window gone): the copy still must not stay behind.
    if (!_disposed && !_saving)
        _discardCurrentCopy();
}

void CleanFlowModel::setController(CleanerController *controller)
{
    if (controller == _controller)
        return;
    _controller = controller;
    emit controllerChanged();
}

void CleanFlowModel::setStrings(AppStrings *strings)
{
    if (strings == _strings)
        return;
    _strings = strings;
    emit stringsChanged();
    // title and skipLabel are built from the strings but notify through textsChanged.
    emit textsChanged();
}

void CleanFlowModel::setFolder(const QString &folder)
{
    if (folder == _folder)
        return;
    _folder = folder;
    emit folderChanged();
}

void CleanFlowModel::setPaths(const QStringList &paths)
{
    // The list is fixed once the flow runs: the index and counters refer to it.
    if (_started || paths == _paths)
        return;
    _paths = paths;
    emit pathsChanged();
    // currentPath, title and others depend on the list too, but do not notify through
    // pathsChanged.
    _changed();
}

void CleanFlowModel::setExpanded(bool expanded)
{
    if (expanded == _expanded)
        return;
    _expanded = expanded;
    _changed();
}

QVariantMap CleanFlowModel::report() const
{
    return _report ? CleanReportForm::fromReport(*_report) : QVariantMap();
}

QString CleanFlowModel::currentPath() const
{
    return _index < _paths.size() ? _paths.at(_index) : QString();
}

QString CleanFlowModel::currentName() const
{
    return lastPathComponent(currentPath());
}

bool CleanFlowModel::previewable() const
{
    const QString path = currentPath();
    return !path.isEmpty() && canRenderThumbnail(path);
}

QString CleanFlowModel::title() const
{
    if (count() <= 1 || !_strings)
        return u"Blanqo"_s;
    // The index counts from 0, the title from 1: index 0 of 3 files shows 1 and 3.
    return _strings->blanqoProgress(_index + 1, count());
}

QString CleanFlowModel::skipLabel() const
{
    if (!_strings)
        return QString();
    return skipIsCancel() ? _strings->cancel() : _strings->blanqoSkip();
}

QVariant CleanFlowModel::outcome() const
{
    // An invalid QVariant tells the caller that nothing was saved.
    if (_copied + _replaced <= 0)
        return QVariant();
    return QVariantMap{{u"copied"_s, _copied}, {u"replaced"_s, _replaced}};
}

void CleanFlowModel::_changed()
{
    emit changed();
    emit textsChanged();
}

void CleanFlowModel::start()
{
    if (_started || _disposed)
        return;
    _started = true;
    if (_paths.isEmpty()) {
        // With no files the flow ends inside this call, so `finished` must be connected before
        // start().
        _disposed = true;
        _changed();
        emit finished(outcome());
        return;
    }
    _cleanCurrent();
}

void CleanFlowModel::_cleanCurrent()
{
    // Set before the coroutine starts: until _cleaned() clears it, canStore() and canSkip() are
    // false and only close() can intervene.
    _cleaning = true;
    _report.reset();
    _expanded = false;
    _changed();
    _runClean(QPointer<CleanFlowModel>(this), _controller ? _controller->sharedService() : nullptr, currentPath());
}

// Static, with the service held by shared_ptr, so that it can finish and discard the copy without
// the model. A failure does not leave the coroutine; it becomes a report.
QCoro::Task<void> CleanFlowModel::_runClean(QPointer<CleanFlowModel> self,
                                            std::shared_ptr<MetadataCleanerService> service, QString path)
{
    blanqo::CleanReport report;
    try {
        if (!service)
            throw AppError(u"No cleaner for %1"_s.arg(path));
        auto cleaning = service->clean(path);
        report = co_await std::move(cleaning);
    } catch (...) {
        logError("Blanqo clean", currentError());
        // A fresh report has no outputPath, so a failed file cannot be stored, only skipped.
        report = blanqo::CleanReport();
        report.status = blanqo::CleanStatus::failed;
        report.format = blanqo::MediaFormat::unknown;
    }
    // The model may have been destroyed or closed during the wait; nobody would take over the copy
    // then, so it is discarded here.
    if (!self || self->_disposed) {
        if (service)
            service->discardCopy(copyPathOf(report));
        co_return;
    }
    self->_cleaned(std::move(report));
}

void CleanFlowModel::_cleaned(blanqo::CleanReport report)
{
    // Read before the report is moved from.
    _expanded = opensByItself(report.status);
    _report = std::move(report);
    _cleaning = false;
    _changed();
}

void CleanFlowModel::_store(bool replace)
{
    if (!canStore())
        return;
    // From here the copy belongs to _runStore: close() and the destructor leave it alone while
    // this is set.
    _saving = true;
    _changed();
    _runStore(QPointer<CleanFlowModel>(this), _controller, currentPath(), copyPathOf(*_report), replace, _folder);
}

QCoro::Task<void> CleanFlowModel::_runStore(QPointer<CleanFlowModel> self, QPointer<CleanerController> controller,
                                            QString original, QString cleaned, bool replace, QString folder)
{
    // Held here: the copy is deleted after storing even when the controller goes meanwhile.
    const std::shared_ptr<MetadataCleanerService> service = controller ? controller->sharedService() : nullptr;
    bool ok = false;
    try {
        if (!controller)
            throw AppError(u"No cleaner to store %1"_s.arg(original));
        auto storing = controller->storeCleaned(original, cleaned, replace,
                                                folder.isEmpty() ? std::nullopt : std::optional<QString>(folder));
        co_await std::move(storing);
        ok = true;
    } catch (...) {
        logError("Blanqo store", currentError());
    }
    // Runs after success and failure alike, and before the model is told, so the copy goes even if
    // the model no longer exists.
    if (service)
        service->discardCopy(cleaned);
    if (self)
        self->_stored(ok, replace);
}

void CleanFlowModel::_stored(bool ok, bool replace)
{
    // The counters also rise after a close, but the outcome close() returned does not include that
    // store. A failure is then no longer announced.
    if (ok)
        ++(replace ? _replaced : _copied);
    else if (!_disposed)
        emit message(_strings ? _strings->genericError() : u"Something went wrong."_s);
    _report.reset();
    _saving = false;
    // After a failed store the flow still moves on: the copy is gone, so there is nothing left to
    // try again with.
    if (_disposed)
        _changed();
    else
        _next();
}

void CleanFlowModel::skip()
{
    if (!canSkip())
        return;
    _discardCurrentCopy();
    _report.reset();
    _next();
}

void CleanFlowModel::_next()
{
    // On the last file the index stays put: with 3 files, index 2 gives 3 < 3, and the flow
    // finishes with currentPath unchanged.
    if (_index + 1 < count()) {
        ++_index;
        _cleanCurrent();
        return;
    }
    _disposed = true;
    _changed();
    emit finished(outcome());
}

// Does not emit `finished`; the caller takes the return value. A second call changes nothing and
// returns the outcome as it stands by then.
QVariant CleanFlowModel::close()
{
    if (!_disposed) {
        _disposed = true;
        // A copy being stored is deleted by the store once it is done with it.
        if (!_saving) {
            _discardCurrentCopy();
            _report.reset();
        }
        _changed();
    }
    return outcome();
}

// Leaves `_report` in place; callers that live on reset it afterwards, so that the same copy is
// not discarded twice.
void CleanFlowModel::_discardCurrentCopy()
{
    if (_report && _report->outputPath && _controller)
        _controller->service().discardCopy(copyPathOf(*_report));
}
