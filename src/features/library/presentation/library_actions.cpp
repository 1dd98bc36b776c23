/*
 * Runs library changes asked for by the screen as coroutines and reports how they end through
 * signals. An invokable builds a task that yields a message text and gives it to _start, which
 * counts it in _pending, awaits it and emits the outcome. Single-entry actions go through
 * onController and runSingle, which turn a missing controller or an exception into text; the bulk
 * ones have their own task functions. Bulk actions share one progress display, and a token decides
 * which of them may write to it. Code after an await works on guarded copies, because this object
 * may be gone by then.
 */
#include "library_actions.h"

#include "core/errors.h"
#include "core/l10n/error_text.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace {

QString cleanPath(const QString &path)
{
    return QDir::cleanPath(path);
}

} // namespace

LibraryActions::LibraryActions(QObject *parent) : QObject(parent) {}

void LibraryActions::setController(LibraryController *controller)
{
    if (controller == _controller)
        return;
    _controller = controller;
    emit controllerChanged();
}

void LibraryActions::setStrings(AppStrings *strings)
{
    if (strings == _strings)
        return;
    _strings = strings;
    emit stringsChanged();
}


// Hashes are stripped only at the front, and the second trim handles a space after them: "## a b,
// #, c#" gives "a b" and "c#", since the lone "#" ends up empty.
QStringList LibraryActions::parseTags(const QString &text)
{
    QStringList tags;
    for (const QString &piece : text.split(QLatin1Char(','))) {
        QString tag = piece.trimmed();
        qsizetype hashes = 0;
        while (hashes < tag.size() && tag.at(hashes) == QLatin1Char('#'))
            ++hashes;
        tag = tag.mid(hashes).trimmed();
        if (!tag.isEmpty())
            tags.append(tag);
    }
    return tags;
}

void LibraryActions::_start(QCoro::Task<QString> task)
{
    // A QCoro task runs as soon as it is created, so the action has already reached its first
    // suspension, or even its end, when the count rises here.
    ++_pending;
    emit pendingChanged();
    // Passed as parameters so that they live in the coroutine's frame; captures would die with the
    // closure when this statement ends.
    [](QPointer<LibraryActions> self, QCoro::Task<QString> t) -> QCoro::Task<void> {
        QString text;
        try {
            text = co_await std::move(t);
        } catch (...) {
            // Every action reports its own failures; this is the last resort.
            text = handledErrorText(self ? self->_strings.data() : nullptr, "Library action");
        }
        // With the object gone there is no counter to lower and nobody to tell.
        if (!self)
            co_return;
        // The count drops before the message goes out, so a slot on message or finished no longer
        // sees this action as pending.
        --self->_pending;
        emit self->pendingChanged();
        if (!text.isEmpty())
            emit self->message(text);
        emit self->finished();
    }(QPointer<LibraryActions>(this), std::move(task));
}

quint64 LibraryActions::_startProgress(int total)
{
    _setProgress(0, total);
    // Raising the token makes older ones stale. If an import holds 1 and emptying the trash then
    // takes 2, the import's later reports are ignored.
    return ++_progressToken;
}

BulkProgress LibraryActions::_reporter(quint64 token)
{
    // The closure may be called after this object is destroyed, hence the guarded pointer next to
    // the token.
    return [self = QPointer<LibraryActions>(this), token](int done, int total) {
        if (self && self->_progressToken == token)
            self->_setProgress(done, total);
    };
}

void LibraryActions::_setProgress(int done, int total)
{
    // Repeated reports of the same numbers send no signal. Both fields are set before the single
    // signal they share, so a slot never reads a new count with an old total.
    if (done == _progressDone && total == _progressTotal)
        return;
    _progressDone = done;
    _progressTotal = total;
    emit progressChanged();
}

void LibraryActions::_endProgress(quint64 token)
{
    // An action that ends after a later one has started must leave the later one's progress alone.
    if (token == _progressToken)
        _setProgress(0, 0);
}

QCoro::Task<QString> LibraryActions::runSingle(QCoro::Task<void> task)
{
    // Taken before the await, after which no member is touched, so the task can finish even if
    // this object is destroyed meanwhile.
    const QPointer<AppStrings> strings = _strings;
    try {
        co_await std::move(task);
    } catch (...) {
        co_return handledErrorText(strings.data(), "Library action");
    }
    co_return QString();
}

namespace {

// The controller throws before its first suspension when there is no workspace: the call is made
// inside this coroutine so that the throw lands in the caller's try like any other failure.
QCoro::Task<void> onController(QPointer<LibraryController> controller,
                               std::function<QCoro::Task<void>(LibraryController &)> call)
{
    if (!controller)
        throw AppError(QStringLiteral("no library"));
    // `call` is held in this coroutine's frame until the await is over, which keeps alive the
    // values its closure captured.
    auto task = call(*controller);
    co_await std::move(task);
}

} // namespace

void LibraryActions::setFavorite(const QString &path, bool favorite, const QString &folder)
{
    // Capturing by value copies the strings behind the reference parameters, which the caller may
    // drop once this returns.
    _start(runSingle(onController(_controller, [=](LibraryController &c) {
        return c.setFavorite(path, favorite, folder);
    })));
}

void LibraryActions::saveTags(const QString &path, const QString &text, const QString &folder)
{
    // Blank text gives an empty list, which is still sent to the controller.
    const QStringList tags = parseTags(text);
    _start(runSingle(onController(_controller, [=](LibraryController &c) { return c.setTags(path, tags, folder); })));
}

void LibraryActions::rename(const QString &path, const QString &name, const QString &folder)
{
    const QString trimmed = name.trimmed();
    // A blank name ends here, before _start, so neither pendingChanged nor finished is sent.
    if (trimmed.isEmpty())
        return;
    // Awaiting inside the lambda drops whatever rename yields and gives the Task<void> that
    // onController expects. The lambda is itself a coroutine that reads its captures, so it
    // depends on onController keeping the closure until the end.
    _start(runSingle(onController(_controller, [=](LibraryController &c) -> QCoro::Task<void> {
        auto renaming = c.rename(path, trimmed, folder);
        co_await std::move(renaming);
    })));
}

void LibraryActions::move(const QString &path, const QString &destination, const QString &folder)
{
    // Both sides are cleaned so that "/w/a/" and "/w/a" count as the same folder, and moving an
    // entry to where it already is does nothing.
    if (destination.isEmpty() || cleanPath(destination) == cleanPath(folder))
        return;
    _start(runSingle(onController(_controller, [=](LibraryController &c) {
        return c.move(path, destination, folder);
    })));
}

void LibraryActions::duplicate(const QString &path, const QString &folder)
{
    _start(runSingle(onController(_controller, [=](LibraryController &c) { return c.duplicate(path, folder); })));
}

void LibraryActions::moveToTrash(const QString &path, const QString &folder)
{
    _start(runSingle(onController(_controller, [=](LibraryController &c) { return c.moveToTrash(path, folder); })));
}

void LibraryActions::moveAllToTrash(const QStringList &paths, const QString &)
{
    _start(moveAllToTrashTask(paths));
}

void LibraryActions::moveAll(const QStringList &paths, const QString &destination, const QString &folder)
{
    _start(moveAllTask(paths, destination, folder));
}

void LibraryActions::createFolder(const QString &folder, const QString &name)
{
    _start(createFolderTask(folder, name));
}

void LibraryActions::importPaths(const QString &folder, const QStringList &paths, bool move)
{
    // Empty paths are dropped first, so they count neither in the progress total nor in the final
    // report.
    QStringList chosen;
    for (const auto &path : paths)
        if (!path.isEmpty())
            chosen.append(path);
    if (chosen.isEmpty())
        return;
    _start(importPathsTask(folder, chosen, move));
}

void LibraryActions::restoreFromTrash(const QString &id)
{
    _start(runSingle(onController(_controller, [=](LibraryController &c) { return c.restoreFromTrash(id); })));
}

void LibraryActions::deleteForever(const QString &id)
{
    _start(runSingle(onController(_controller, [=](LibraryController &c) { return c.deleteForever(id); })));
}

void LibraryActions::emptyTrash()
{
    _start(emptyTrashTask());
}

QCoro::Task<QString> LibraryActions::moveAllToTrashTask(QStringList paths)
{
    const QPointer<LibraryActions> self = this;
    const QPointer<LibraryController> controller = _controller;
    const QPointer<AppStrings> strings = _strings;
    // Everything that needs `this`, including the reporter below, is used before the first
    // suspension.
    const quint64 token = _startProgress(int(paths.size()));
    int done = 0;
    try {
        if (!controller)
            throw AppError(QStringLiteral("no library"));
        // Failures are counted out (and logged); the others still go.
        auto trashing = controller->moveAllToTrash(paths, _reporter(token));
        const QStringList failed = co_await std::move(trashing);
        // With 5 paths and 2 failures this is 3. If the call throws, it stays 0 and the message
        // reports none deleted, while the error goes to the log.
        done = int(paths.size() - failed.size());
    } catch (...) {
        logError("Moving to the trash", currentError());
    }
    if (self)
        self->_endProgress(token);
    // The selection is cleared after a failure too.
    if (controller && controller->state())
        controller->state()->setSelectedEntries({});
    co_return strings ? strings->nDeleted(done) : QString::number(done);
}

QCoro::Task<QString> LibraryActions::moveAllTask(QStringList paths, QString destination, QString folder)
{
    Q_UNUSED(folder)
    const QPointer<LibraryActions> self = this;
    const QPointer<LibraryController> controller = _controller;
    const QPointer<AppStrings> strings = _strings;
    const QString target = cleanPath(destination);
    QStringList moving;
    for (const auto &path : std::as_const(paths)) {
        // With the destination "/w/a/", both "/w/a" and "/w/a/x" are left out and "/w/b/y" is
        // moved. Comparing cleaned paths keeps a trailing slash from hiding a match.
        const QString source = cleanPath(path);
        // Already there, or the destination itself: nothing to move.
        if (source != target && cleanPath(QFileInfo(source).path()) != target)
            moving.append(path);
    }
    // The total and the final count refer to the filtered list, so skipped paths are neither moved
    // nor failed.
    const quint64 token = _startProgress(int(moving.size()));
    int done = 0;
    try {
        if (!controller)
            throw AppError(QStringLiteral("no library"));
        // With nothing left to move the controller is not called, and the message reports 0 moved.
        if (!moving.isEmpty()) {
            auto moves = controller->moveAll(moving, destination, _reporter(token));
            const QStringList failed = co_await std::move(moves);
            done = int(moving.size() - failed.size());
        }
    } catch (...) {
        logError("Moving", currentError());
    }
    if (self)
        self->_endProgress(token);
    if (controller && controller->state())
        controller->state()->setSelectedEntries({});
    co_return strings ? strings->nMoved(done) : QString::number(done);
}

QCoro::Task<QString> LibraryActions::createFolderTask(QString folder, QString name)
{
    const QString trimmed = name.trimmed();
    // A blank name creates nothing and gives no message, but since the task already went to
    // _start, finished is still sent.
    if (trimmed.isEmpty())
        co_return QString();
    const QPointer<LibraryController> controller = _controller;
    const QPointer<AppStrings> strings = _strings;
    try {
        if (!controller)
            throw AppError(QStringLiteral("no library"));
        co_await controller->createFolder(folder, trimmed);
    } catch (...) {
        co_return handledErrorText(strings.data(), "Creating a folder");
    }
    co_return strings ? strings->folderCreated(trimmed) : trimmed;
}

QCoro::Task<QString> LibraryActions::importPathsTask(QString folder, QStringList paths, bool move)
{
    const QPointer<LibraryActions> self = this;
    const QPointer<LibraryController> controller = _controller;
    const QPointer<AppStrings> strings = _strings;
    const quint64 token = _startProgress(int(paths.size()));
    QStringList notImported;
    int renamed = 0;
    QString failure;
    try {
        if (!controller)
            throw AppError(QStringLiteral("no library"));
        // `renamed` lives in the coroutine's frame, so the pointer to it stays valid while the
        // import is suspended.
        auto importing = controller->importPaths(folder, paths, move, _reporter(token), &renamed);
        notImported = co_await std::move(importing);
    } catch (...) {
        failure = handledErrorText(strings.data(), "Importing");
    }
    if (self)
        self->_endProgress(token);
    // The progress has been ended by now, so a failure does not leave it showing.
    if (!failure.isEmpty())
        co_return failure;
    if (!strings)
        co_return QString();
    const int failed = int(notImported.size());
    // With 5 paths and 2 not imported, the report gets 3 and 2. The note about renamed files
    // follows only when there are some.
    const int ok = int(paths.size()) - failed;
    const QString report = move ? strings->moveInReport(ok, failed) : strings->importReport(ok, failed);
    co_return renamed > 0 ? report + u' ' + strings->importRenamed(renamed) : report;
}

QCoro::Task<QString> LibraryActions::emptyTrashTask()
{
    const QPointer<LibraryActions> self = this;
    const QPointer<LibraryController> controller = _controller;
    const QPointer<AppStrings> strings = _strings;
    // The count is known once the trash is read; until then the bar runs without one.
    const quint64 token = _startProgress(0);
    QString failure;
    try {
        if (!controller)
            throw AppError(QStringLiteral("no library"));
        // The reporter passes on a total with each call, which replaces the 0 set above.
        auto emptying = controller->emptyTrash(_reporter(token));
        co_await std::move(emptying);
    } catch (...) {
        failure = handledErrorText(strings.data(), "Emptying the trash");
    }
    if (self)
        self->_endProgress(token);
    if (!failure.isEmpty())
        co_return failure;
    co_return strings ? strings->trashEmpty() : QString();
}
