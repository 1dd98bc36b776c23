#pragma once

#include "core/settings/app_settings.h"
#include "core/services/async_mutex.h"
#include "core/settings/settings_service.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

// Holds the user's preferences. Until the file has loaded (or if loading failed) the current
// value is the defaults, so every screen works from the first frame. Each setter saves first
// (on a worker) and publishes only after a successful save.
class SettingsController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString themeMode READ themeModeName NOTIFY changed)
    Q_PROPERTY(QString viewMode READ viewModeName NOTIFY changed)
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY changed)
    Q_PROPERTY(QString noteSeparator READ noteSeparatorText NOTIFY changed)
    Q_PROPERTY(bool hasNoteSeparator READ hasNoteSeparator NOTIFY changed)
    Q_PROPERTY(bool reseller READ reseller NOTIFY changed)
    Q_PROPERTY(QString appMode READ appModeName NOTIFY changed)
    Q_PROPERTY(bool keepColorProfile READ keepColorProfile NOTIFY changed)
    Q_PROPERTY(bool keepFileDates READ keepFileDates NOTIFY changed)
    Q_PROPERTY(bool randomCopyNames READ randomCopyNames NOTIFY changed)

public:
    enum class Status { loading, ready, error };

    explicit SettingsController(std::shared_ptr<SettingsService> service, QObject *parent = nullptr);

    // Starts loading (the file is read on a worker); called when the value is first needed, not
    // at construction. changed() follows once it is read.
    void ensureLoaded();
    // Starts loading if needed and resolves once the load has ended.
    QCoro::Task<void> loaded();

    QString filePath() const { return _service->filePath(); }
    Status status() const { return _status; }
    bool isLoading() const { return _status == Status::loading; }
    AppSettings current() const;

    QCoro::Task<void> setThemeMode(ThemeMode mode);
    QCoro::Task<void> setViewMode(ViewMode mode);
    QCoro::Task<void> setLanguage(QString code);
    QCoro::Task<void> setNoteSeparator(std::optional<QString> separator);
    QCoro::Task<void> setAppMode(AppMode mode);
    QCoro::Task<void> signOutReseller();

    // For screens: the same changes by enum name, shown at once and saved on a worker; a failed
    // save puts back what the file holds and is reported through failed().
    Q_INVOKABLE void changeThemeMode(const QString &name);
    Q_INVOKABLE void changeViewMode(const QString &name);
    Q_INVOKABLE void changeLanguage(const QString &code);
    Q_INVOKABLE void changeNoteSeparator(const QString &separator);
    Q_INVOKABLE void clearNoteSeparator();
    Q_INVOKABLE void changeAppMode(const QString &name);
    Q_INVOKABLE void changeKeepColorProfile(bool on);
    Q_INVOKABLE void changeKeepFileDates(bool on);
    Q_INVOKABLE void changeRandomCopyNames(bool on);
    // signOutReseller() for screens: the library shows at once.
    Q_INVOKABLE void leaveReseller();

    QString themeModeName() const { return enumName(current().themeMode); }
    QString viewModeName() const { return enumName(current().viewMode); }
    QString languageCode() const { return current().languageCode; }
    QString noteSeparatorText() const { return current().noteSeparator.value_or(QString()); }
    bool hasNoteSeparator() const { return current().noteSeparator.has_value(); }
    bool reseller() const { return current().reseller; }
    QString appModeName() const { return enumName(current().appMode); }
    bool keepColorProfile() const { return current().keepColorProfile; }
    bool keepFileDates() const { return current().keepFileDates; }
    bool randomCopyNames() const { return current().randomCopyNames; }

signals:
    void changed();
    // `message` is for the log; the screen shows the text of `kind` (AppError::Kind).
    void failed(const QString &message, int kind);

private:
    // Nothing to write when it gives nothing.
    using Change = std::function<std::optional<AppSettings>(const AppSettings &)>;
    QCoro::Task<void> _update(Change change);
    void _changeNow(Change change);
    static QCoro::Task<void> _load(QPointer<SettingsController> self, std::shared_ptr<SettingsService> service,
                                   std::shared_ptr<AsyncMutex> mutex);
    static QCoro::Task<void> _persist(QPointer<SettingsController> self, std::shared_ptr<SettingsService> service,
                                      std::shared_ptr<AsyncMutex> mutex);

    std::shared_ptr<SettingsService> _service;
    Status _status = Status::loading;
    bool _loadStarted = false;
    bool _loadDone = false;
    std::optional<AppSettings> _value;
    // Screen changes made while the file was being read, applied again over what it holds.
    QList<Change> _changedWhileLoading;
    // What the file holds as far as this controller knows.
    std::optional<AppSettings> _saved;
    AppSettings _defaults;
    // Shared with the changes in flight, which may outlive the controller.
    std::shared_ptr<AsyncMutex> _mutex = std::make_shared<AsyncMutex>();
};
