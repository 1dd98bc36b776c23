/*
 * Keeps one current settings record and saves it by two routes that share a mutex. The set*
 * coroutines go through _update, which writes first and publishes afterwards; the change* calls go
 * through _changeNow, which publishes first and leaves the write to _persist. Both routes take a
 * change as a function from the old record to the new one, so it can be worked out against
 * whatever is current at the time. The load takes the same mutex, and screen changes made while it
 * runs are queued and replayed over the file's values.
 */
#include "core/settings/settings_controller.h"

#include "core/formatting/note_separator.h"
#include "core/l10n/language.h"
#include "core/services/detached.h"
#include "core/services/on_worker.h"

#include <QCoroSignal>
#include <QPointer>

#include <QTimer>

SettingsController::SettingsController(std::shared_ptr<SettingsService> service, QObject *parent)
    : QObject(parent), _service(std::move(service)), _defaults(SettingsService::defaultSettings())
{
}

void SettingsController::ensureLoaded()
{
    if (_loadStarted)
        return;
    // Set before the coroutine starts, so a second call starts no second read. It is not reset, so
    // a load that ended in error is not tried again.
    _loadStarted = true;
    // The service and the mutex go in as shared pointers, so the coroutine keeps them alive even
    // if the controller is destroyed during the read.
    runDetached(this, _load(QPointer<SettingsController>(this), _service, _mutex));
}

// The read runs on a worker under the mutex, so every change made after it builds on what the
// file holds; a change made while it ran is applied again over what was read.
QCoro::Task<void> SettingsController::_load(QPointer<SettingsController> self, std::shared_ptr<SettingsService> service,
                                            std::shared_ptr<AsyncMutex> mutex)
{
    auto action = [self, service]() -> QCoro::Task<void> {
        auto reading = onWorker([service] { return service->load(); });
        auto outcome = co_await std::move(reading);
        if (!self)
            co_return;
        try {
            // Inside the try, so an error raised here gives the error status and leaves _value as
            // it was: empty, with current() giving the defaults, unless a screen change has
            // already filled it.
            AppSettings value = outcome.take();
            // Taken before the replay, because it must hold the file's own content for a failed
            // write to go back to.
            self->_saved = value;
            // Replayed in the order they were made. If the file has keepFileDates on and
            // randomCopyNames was switched on during the read, the result has both on, although
            // the value shown meanwhile was built on the defaults.
            for (const auto &change : std::as_const(self->_changedWhileLoading))
                if (auto next = change(value))
                    value = *next;
            self->_value = value;
            self->_status = Status::ready;
        } catch (...) {
            self->_status = Status::error;
        }
        self->_changedWhileLoading.clear();
        // Must come before changed(): loaded() tests this flag when the signal wakes it and would
        // otherwise wait for another one. It is set after an error too, so waiters are let go.
        self->_loadDone = true;
        emit self->changed();
    };
    auto loading = mutex->run(std::move(action));
    co_await std::move(loading);
}

QCoro::Task<void> SettingsController::loaded()
{
    const QPointer<SettingsController> self(this);
    ensureLoaded();
    // A screen change made during the load emits changed() as well, so each wake-up tests the flag
    // again.
    while (self && !self->_loadDone)
        co_await qCoro(self.data(), &SettingsController::changed);
}

AppSettings SettingsController::current() const
{
    return _value ? *_value : _defaults;
}

// One change at a time, each built on the value the previous one published; the file is
// written on a worker and the value published only once written.
QCoro::Task<void> SettingsController::_update(Change change)
{
    // Copied into the coroutine so that nothing is reached through `this` after a suspension, when
    // the controller may be gone.
    const QPointer<SettingsController> self(this);
    const auto service = _service;
    const auto mutex = _mutex;
    auto action = [self, service, change]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        // Worked out when the turn comes, not when the setter was called, so overlapping calls to
        // setThemeMode() and setViewMode() both end up in the record.
        const std::optional<AppSettings> next = change(self->current());
        if (!next)
            co_return;
        const AppSettings value = *next;
        // If the save fails, take() throws and the lines below are skipped: the old value stays
        // and changed() is not emitted.
        auto work = onWorker([service, value] { service->save(value); });
        (co_await std::move(work)).take();
        if (!self)
            co_return;
        self->_value = value;
        self->_saved = value;
        // A successful write also ends the error status left by a failed load.
        self->_status = Status::ready;
        emit self->changed();
    };
    auto updating = mutex->run(std::move(action));
    co_await std::move(updating);
}

QCoro::Task<void> SettingsController::setThemeMode(ThemeMode mode)
{
    return _update([mode](const AppSettings &s) { return std::optional(s.withThemeMode(mode)); });
}

QCoro::Task<void> SettingsController::setViewMode(ViewMode mode)
{
    return _update([mode](const AppSettings &s) { return std::optional(s.withViewMode(mode)); });
}

QCoro::Task<void> SettingsController::setLanguage(QString code)
{
    const QString resolved = resolveSupportedLanguageCode(code, QStringLiteral("fr"));
    return _update([resolved](const AppSettings &s) { return std::optional(s.withLanguageCode(resolved)); });
}

QCoro::Task<void> SettingsController::setNoteSeparator(std::optional<QString> separator)
{
    const auto normalized = NoteSeparator::normalize(separator);
    return _update([normalized](const AppSettings &s) { return std::optional(s.withNoteSeparator(normalized)); });
}

QCoro::Task<void> SettingsController::setAppMode(AppMode mode)
{
    // Picking the mode already in force writes nothing and emits nothing. The setters above give a
    // record every time, so they write even an unchanged value.
    return _update([mode](const AppSettings &s) -> std::optional<AppSettings> {
        if (s.appMode == mode)
            return std::nullopt;
        return s.withAppMode(mode);
    });
}

namespace {
// Both fields change in one record, so no state with only one of them reset is ever shown or
// saved.
AppSettings signedOut(const AppSettings &s)
{
    return s.withReseller(false).withAppMode(AppMode::clipboard);
}
} // namespace

QCoro::Task<void> SettingsController::signOutReseller()
{
    return _update([](const AppSettings &s) { return std::optional(signedOut(s)); });
}

void SettingsController::_changeNow(Change change)
{
    const std::optional<AppSettings> next = change(current());
    if (!next)
        return;
    // Screens follow at once; the file follows on a worker.
    if (_loadStarted && !_loadDone)
        _changedWhileLoading.append(change);
    // Set before _persist starts, because _persist saves current() and not a value passed to it.
    // During a load its write waits for the mutex, and so saves the replayed record.
    _value = *next;
    // This ends isLoading() even while the file is still being read; _loadDone is what tells
    // whether the load has ended.
    _status = Status::ready;
    emit changed();
    const QPointer<SettingsController> self(this);
    // The handler returns to the last record read or written, so several unsaved screen changes
    // are undone together. If there is no such record yet, current() gives the defaults.
    runDetached(this, _persist(self, _service, _mutex), [self](const AppError &error) {
        if (!self)
            return;
        // Back to what the file holds.
        self->_value = self->_saved;
        emit self->changed();
        emit self->failed(error.message(), int(error.kind()));
    });
}

// Writes whatever is current when its turn comes, so that quick changes never publish an older
// value over a newer one.
QCoro::Task<void> SettingsController::_persist(QPointer<SettingsController> self,
                                               std::shared_ptr<SettingsService> service,
                                               std::shared_ptr<AsyncMutex> mutex)
{
    auto action = [self, service]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        // With two quick changes, the first write may already carry both, and the second then
        // writes the same record again.
        const AppSettings value = self->current();
        auto work = onWorker([service, value] { service->save(value); });
        (co_await std::move(work)).take();
        // The captured record, not current(), which may have moved on while the worker was
        // writing.
        if (self)
            self->_saved = value;
    };
    auto persisting = mutex->run(std::move(action));
    co_await std::move(persisting);
}

void SettingsController::changeThemeMode(const QString &name)
{
    // A name that matches no mode is dropped without a signal or a write.
    if (auto mode = enumByName<ThemeMode>(enum_names::themeMode, name.toStdString()))
        _changeNow([mode = *mode](const AppSettings &s) { return std::optional(s.withThemeMode(mode)); });
}

void SettingsController::changeViewMode(const QString &name)
{
    if (auto mode = enumByName<ViewMode>(enum_names::viewMode, name.toStdString()))
        _changeNow([mode = *mode](const AppSettings &s) { return std::optional(s.withViewMode(mode)); });
}

void SettingsController::changeLanguage(const QString &code)
{
    const QString resolved = resolveSupportedLanguageCode(code, QStringLiteral("fr"));
    _changeNow([resolved](const AppSettings &s) { return std::optional(s.withLanguageCode(resolved)); });
}

void SettingsController::changeNoteSeparator(const QString &separator)
{
    const auto normalized = NoteSeparator::normalize(separator);
    _changeNow([normalized](const AppSettings &s) { return std::optional(s.withNoteSeparator(normalized)); });
}

void SettingsController::clearNoteSeparator()
{
    // This nullopt is the separator inside a full record, which is saved; a change that itself
    // returned nullopt would save nothing.
    _changeNow([](const AppSettings &s) { return std::optional(s.withNoteSeparator(std::nullopt)); });
}

void SettingsController::changeAppMode(const QString &name)
{
    if (auto mode = enumByName<AppMode>(enum_names::appMode, name.toStdString()))
        _changeNow([mode = *mode](const AppSettings &s) -> std::optional<AppSettings> {
            if (s.appMode == mode)
                return std::nullopt;
            return s.withAppMode(mode);
        });
}

void SettingsController::changeKeepColorProfile(bool on)
{
    _changeNow([on](const AppSettings &s) { return std::optional(s.withKeepColorProfile(on)); });
}

void SettingsController::changeKeepFileDates(bool on)
{
    _changeNow([on](const AppSettings &s) { return std::optional(s.withKeepFileDates(on)); });
}

void SettingsController::changeRandomCopyNames(bool on)
{
    _changeNow([on](const AppSettings &s) { return std::optional(s.withRandomCopyNames(on)); });
}

void SettingsController::leaveReseller()
{
    _changeNow([](const AppSettings &s) { return std::optional(signedOut(s)); });
}
