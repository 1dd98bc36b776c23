/*
 * Holds the chosen workspace folder as a status plus an optional path, and announces changes to
 * either. What the service loads or saves enters through _publish, the one place that writes both
 * fields. The load and the save each take a QPointer to the controller and their own reference to
 * the service before they suspend, because the controller may be destroyed while they wait.
 */
#include "core/workspace/workspace_controller.h"

#include "core/services/detached.h"

#include <QPointer>
#include <QUrl>

WorkspaceController::WorkspaceController(std::shared_ptr<WorkspaceService> service, QObject *parent)
    : QObject(parent), _service(std::move(service))
{
}

void WorkspaceController::ensureLoaded()
{
    if (_loadStarted)
        return;
    // Set before the load starts, so further calls return at once, even after a failed load.
    _loadStarted = true;
    runDetached(this, _load(), [this](const AppError &) { _publish(Status::error, std::nullopt); });
}

QCoro::Task<void> WorkspaceController::_load()
{
    QPointer<WorkspaceController> self(this);
    auto service = _service;
    const auto root = co_await service->loadRoot();
    // setRoot may have won the race while loading.
    if (self && self->_status == Status::loading)
        self->_publish(Status::ready, root);
}

std::optional<QString> WorkspaceController::root() const
{
    return _status == Status::ready ? _value : std::nullopt;
}

void WorkspaceController::_publish(Status status, std::optional<QString> value)
{
    // Taken before either field changes, since root() depends on both. Going from loading to ready
    // without a folder emits stateChanged() alone, because root() is empty before and after.
    const auto before = root();
    _status = status;
    _value = std::move(value);
    emit stateChanged();
    if (root() != before)
        emit rootChanged();
}

QCoro::Task<bool> WorkspaceController::setRoot(QString path)
{
    QPointer<WorkspaceController> self(this);
    auto service = _service;
    const auto saved = co_await service->saveRoot(path);
    // A refused folder leaves the earlier status and root untouched.
    if (!saved || !self)
        co_return false;
    self->_publish(Status::ready, *saved);
    co_return true;
}

QCoro::Task<bool> WorkspaceController::useAppFolder()
{
    co_return co_await setRoot(_service->appFolderPath());
}

void WorkspaceController::chooseRoot(const QString &path)
{
    // Folder dialogs hand over file URLs.
    const QString local = path.startsWith(QStringLiteral("file:")) ? QUrl(path).toLocalFile() : path;
    QPointer<WorkspaceController> self(this);
    // The lambda captures nothing: parameters are kept in the coroutine frame, whereas captures
    // would vanish with the temporary lambda at the end of this statement.
    runDetached(this, [](QPointer<WorkspaceController> self, QString p) -> QCoro::Task<void> {
        const bool ok = co_await self->setRoot(p);
        if (self)
            emit self->rootChosen(ok);
    }(self, local), [this](const AppError &error) { emit errorOccurred(int(error.kind())); });
}

void WorkspaceController::chooseAppFolder()
{
    QPointer<WorkspaceController> self(this);
    runDetached(this, [](QPointer<WorkspaceController> self) -> QCoro::Task<void> {
        const bool ok = co_await self->useAppFolder();
        if (self)
            emit self->rootChosen(ok);
    }(self), [this](const AppError &error) { emit errorOccurred(int(error.kind())); });
}
