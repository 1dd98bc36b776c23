#pragma once

#include "core/l10n/app_strings.h"
#include "features/assistant/application/assistant_config_controller.h"
#include "features/assistant/application/llm_client_source.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <qqmlintegration.h>

#include <functional>
#include <memory>
#include <optional>

// The assistant settings screen's state: the chosen provider and its three fields, saved through
// the configuration controller half a second after each edit (and at once when leaving), the
// connection test and the model listing. Each provider keeps its own key, model and address.
class AssistantSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AssistantConfigController *config READ config WRITE setConfig NOTIFY configChanged)
    Q_PROPERTY(LlmClientSource *clients READ clients WRITE setClients NOTIFY clientsChanged)
    Q_PROPERTY(AppStrings *strings READ strings WRITE setStrings NOTIFY stringsChanged)
    // True until the configuration is first known.
    Q_PROPERTY(bool loading READ loading NOTIFY loadedChanged)
    Q_PROPERTY(QStringList providerLabels READ providerLabels CONSTANT)
    Q_PROPERTY(QStringList providerNames READ providerNames CONSTANT)
    // Index in declaration order; -1 until loaded.
    Q_PROPERTY(int providerIndex READ providerIndex NOTIFY providerChanged)
    Q_PROPERTY(QString providerName READ providerName NOTIFY providerChanged)
    // The key field is shown for providers needing a key, and for the custom one (optional there).
    Q_PROPERTY(bool showsKey READ showsKey NOTIFY providerChanged)
    Q_PROPERTY(QString keyUrl READ keyUrl NOTIFY providerChanged)
    Q_PROPERTY(QString baseUrlHint READ baseUrlHint NOTIFY providerChanged)
    // Setting a field from the screen schedules a save.
    Q_PROPERTY(QString apiKey READ apiKey WRITE setApiKey NOTIFY fieldsChanged)
    Q_PROPERTY(QString model READ model WRITE setModel NOTIFY fieldsChanged)
    Q_PROPERTY(QString baseUrl READ baseUrl WRITE setBaseUrl NOTIFY fieldsChanged)
    Q_PROPERTY(bool keyObscured READ keyObscured WRITE setKeyObscured NOTIFY keyObscuredChanged)
    Q_PROPERTY(QStringList fetchedModels READ fetchedModels NOTIFY fetchedModelsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool statusSuccess READ statusSuccess NOTIFY statusChanged)
    Q_PROPERTY(bool savePending READ savePending NOTIFY savePendingChanged)
    Q_PROPERTY(bool confirmDestructive READ confirmDestructive WRITE setConfirmDestructive NOTIFY confirmDestructiveChanged)
    Q_PROPERTY(bool keyStoreAvailable READ keyStoreAvailable NOTIFY keyStoreAvailableChanged)

public:
    static constexpr int saveDelayMs = 500;

    explicit AssistantSettingsModel(QObject *parent = nullptr);
    // A save still pending runs now.
    ~AssistantSettingsModel() override;

    AssistantConfigController *config() const { return _config; }
    void setConfig(AssistantConfigController *config);
    LlmClientSource *clients() const { return _clients; }
    void setClients(LlmClientSource *clients);
    AppStrings *strings() const { return _strings; }
    void setStrings(AppStrings *strings);

    bool loading() const { return !_provider.has_value(); }
    static QStringList providerLabels();
    static QStringList providerNames();
    int providerIndex() const { return _provider ? int(*_provider) : -1; }
    QString providerName() const;
    bool showsKey() const;
    QString keyUrl() const;
    QString baseUrlHint() const;

    QString apiKey() const { return _apiKey; }
    void setApiKey(const QString &text);
    QString model() const { return _model; }
    void setModel(const QString &text);
    QString baseUrl() const { return _baseUrl; }
    void setBaseUrl(const QString &text);
    bool keyObscured() const { return _keyObscured; }
    void setKeyObscured(bool obscured);

    QStringList fetchedModels() const { return _fetched; }
    bool busy() const { return _busy; }
    QString status() const { return _status; }
    bool statusSuccess() const { return _statusSuccess; }
    bool savePending() const { return _saveTimer.isActive(); }
    bool confirmDestructive() const;
    void setConfirmDestructive(bool flag);
    bool keyStoreAvailable() const;

    // The fetched identifiers, then the provider's own, without repeats, keeping those that
    // contain `typed` ignoring case.
    Q_INVOKABLE QStringList suggestions(const QString &typed) const;
    // Restarts the half-second wait before saving.
    Q_INVOKABLE void scheduleSave();
    // Stores the three fields (trimmed) for the shown provider now.
    Q_INVOKABLE void save();
    // Stores the fields of the provider being left, makes `index` the assistant's provider and
    // shows its fields.
    Q_INVOKABLE void selectProvider(int index);
    // One "ping" to the service with the fields as just saved.
    Q_INVOKABLE void test();
    Q_INVOKABLE void loadModels();

    // The status texts, also used by tests.
    static QString testText(const QString &connectionOk, const QString &reply);
    static QString modelCountText(const QString &modelWord, int count);

signals:
    void configChanged();
    void clientsChanged();
    void stringsChanged();
    void loadedChanged();
    void providerChanged();
    void fieldsChanged();
    void keyObscuredChanged();
    void fetchedModelsChanged();
    void busyChanged();
    void statusChanged();
    void savePendingChanged();
    void confirmDestructiveChanged();
    void keyStoreAvailableChanged();

private:
    using Action = std::function<QCoro::Task<QString>(LlmClient &)>;

    void _configUpdated();
    void _load(const AssistantConfig &config, LlmProviderKind provider);
    void _run(Action action);
    QCoro::Task<void> _runNow(std::shared_ptr<LlmClient> client, Action action);
    void _setStatus(const QString &text, bool success);
    void _setBusy(bool busy);

    QPointer<AssistantConfigController> _config;
    QPointer<LlmClientSource> _clients;
    QPointer<AppStrings> _strings;
    std::optional<LlmProviderKind> _provider;
    QString _apiKey;
    QString _model;
    QString _baseUrl;
    bool _keyObscured = true;
    QStringList _fetched;
    bool _busy = false;
    QString _status;
    bool _statusSuccess = false;
    QTimer _saveTimer;
    // The client of the test or listing in flight; cancelled when the screen goes.
    std::shared_ptr<LlmClient> _client;
};
