#include "core/settings/settings_controller.h"

#include "core/formatting/note_separator.h"
#include "core/l10n/language.h"
#include "core/services/detached.h"

#include <QTimer>

SettingsController::SettingsController(std::shared_ptr<SettingsService> service, QObject *parent)
    : QObject(parent), _service(std::move(service)), _defaults(SettingsService::defaultSettings())
{
}

void SettingsController::ensureLoaded()
{
    if (_loadStarted)
        return;
    _loadStarted = true;
    try {
        _value = _service->load();
        _status = Status::ready;
    } catch (...) {
        _status = Status::error;
    }
    emit changed();
}

AppSettings SettingsController::current() const
{
    return _value ? *_value : _defaults;
}

QCoro::Task<void> SettingsController::_update(AppSettings next)
{
    _service->save(next);
    _value = std::move(next);
    _status = Status::ready;
    emit changed();
    co_return;
}

QCoro::Task<void> SettingsController::setThemeMode(ThemeMode mode)
{
    co_await _update(current().withThemeMode(mode));
}

QCoro::Task<void> SettingsController::setViewMode(ViewMode mode)
{
    co_await _update(current().withViewMode(mode));
}

QCoro::Task<void> SettingsController::setLanguage(QString code)
{
    co_await _update(current().withLanguageCode(resolveSupportedLanguageCode(code, QStringLiteral("fr"))));
}

QCoro::Task<void> SettingsController::setNoteSeparator(std::optional<QString> separator)
{
    co_await _update(current().withNoteSeparator(NoteSeparator::normalize(separator)));
}

QCoro::Task<void> SettingsController::setAppMode(AppMode mode)
{
    if (current().appMode == mode)
        co_return;
    co_await _update(current().withAppMode(mode));
}

QCoro::Task<void> SettingsController::signOutReseller()
{
    co_await _update(current().withReseller(false).withAppMode(AppMode::clipboard));
}

void SettingsController::_report(QCoro::Task<void> task)
{
    runDetached(this, std::move(task), [this](const AppError &error) { emit failed(error.message(), int(error.kind())); });
}

void SettingsController::changeThemeMode(const QString &name)
{
    if (auto mode = enumByName<ThemeMode>(enum_names::themeMode, name.toStdString()))
        _report(setThemeMode(*mode));
}

void SettingsController::changeViewMode(const QString &name)
{
    if (auto mode = enumByName<ViewMode>(enum_names::viewMode, name.toStdString()))
        _report(setViewMode(*mode));
}

void SettingsController::changeLanguage(const QString &code)
{
    _report(setLanguage(code));
}

void SettingsController::changeNoteSeparator(const QString &separator)
{
    _report(setNoteSeparator(separator));
}

void SettingsController::clearNoteSeparator()
{
    _report(setNoteSeparator(std::nullopt));
}

void SettingsController::changeAppMode(const QString &name)
{
    if (auto mode = enumByName<AppMode>(enum_names::appMode, name.toStdString()))
        _report(setAppMode(*mode));
}
