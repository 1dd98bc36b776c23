/*
 * Holds the editable state of the assistant settings screen and runs its two requests to the
 * service. An edit changes a local field and restarts the timer, whose timeout calls save to hand
 * the fields to the configuration controller. _load fills the fields when the configuration is
 * first known and again when a provider is selected. The connection test and the model listing
 * share _run, which saves, creates a client from the current configuration and starts _runNow;
 * _busy limits them to one at a time.
 */
#include "features/assistant/presentation/assistant_settings_model.h"

#include "core/services/detached.h"

using namespace Qt::StringLiterals;

namespace {

// Null until a provider is loaded; callers answer that with an empty or default value.
const LlmProviderInfo *infoOf(const std::optional<LlmProviderKind> &kind)
{
    return kind ? &providerInfo(*kind) : nullptr;
}

} // namespace

AssistantSettingsModel::AssistantSettingsModel(QObject *parent) : QObject(parent)
{
    _saveTimer.setSingleShot(true);
    _saveTimer.setInterval(saveDelayMs);
    connect(&_saveTimer, &QTimer::timeout, this, &AssistantSettingsModel::save);
}

AssistantSettingsModel::~AssistantSettingsModel()
{
    if (_saveTimer.isActive()) {
        _saveTimer.stop();
        // Not save(): no signal from an object being destroyed.
        if (_provider && _config)
            runDetached(_config, _config->setProviderSettings(
                                     *_provider, ProviderSettings{_apiKey.trimmed(), _model.trimmed(), _baseUrl.trimmed()}));
    }
    // The running coroutine holds its own reference to the client, so the client outlives this
    // model's until the coroutine ends.
    if (_client)
        _client->cancel();
}

void AssistantSettingsModel::setConfig(AssistantConfigController *config)
{
    if (_config == config)
        return;
    // Without this, changes in the previous controller would still reach this model.
    if (_config)
        disconnect(_config, nullptr, this, nullptr);
    _config = config;
    if (_config) {
        connect(_config, &AssistantConfigController::changed, this, &AssistantSettingsModel::_configUpdated);
        connect(_config, &AssistantConfigController::keyStoreAvailableChanged, this,
                &AssistantSettingsModel::keyStoreAvailableChanged);
    }
    emit configChanged();
    emit keyStoreAvailableChanged();
    // Run at once, so a controller that has already loaded fills the fields without waiting for
    // its next change.
    _configUpdated();
}

void AssistantSettingsModel::setClients(LlmClientSource *clients)
{
    if (_clients == clients)
        return;
    _clients = clients;
    emit clientsChanged();
}

void AssistantSettingsModel::setStrings(AppStrings *strings)
{
    if (_strings == strings)
        return;
    _strings = strings;
    emit stringsChanged();
}

void AssistantSettingsModel::_configUpdated()
{
    // Sent before the early return, so the confirmation setting follows later configuration
    // changes while the text fields, perhaps being edited, are left alone.
    emit confirmDestructiveChanged();
    // The provider is taken from the configuration once, when it is first known.
    if (_provider || !_config || _config->status() == AssistantConfigController::Status::loading)
        return;
    const AssistantConfig current = _config->current();
    _load(current, current.provider);
    emit loadedChanged();
}

QStringList AssistantSettingsModel::providerLabels()
{
    QStringList labels;
    for (LlmProviderKind kind : allProviderKinds())
        labels.append(providerInfo(kind).label);
    return labels;
}

QStringList AssistantSettingsModel::providerNames()
{
    QStringList names;
    for (LlmProviderKind kind : allProviderKinds())
        names.append(enumName(kind));
    return names;
}

QString AssistantSettingsModel::providerName() const
{
    return _provider ? enumName(*_provider) : QString();
}

bool AssistantSettingsModel::showsKey() const
{
    const auto *info = infoOf(_provider);
    return info && (info->needsKey || info->kind == LlmProviderKind::custom);
}

QString AssistantSettingsModel::keyUrl() const
{
    const auto *info = infoOf(_provider);
    return info ? info->keyUrl : QString();
}

QString AssistantSettingsModel::baseUrlHint() const
{
    const auto *info = infoOf(_provider);
    if (info && !info->defaultBaseUrl.isEmpty())
        return info->defaultBaseUrl;
    return u"https://…/v1"_s;
}

void AssistantSettingsModel::setApiKey(const QString &text)
{
    // Setting the same text again neither signals nor restarts the wait. The text is kept as typed
    // and trimmed only on saving, so spaces do not vanish under the user's cursor.
    if (text == _apiKey)
        return;
    _apiKey = text;
    emit fieldsChanged();
    scheduleSave();
}

void AssistantSettingsModel::setModel(const QString &text)
{
    if (text == _model)
        return;
    _model = text;
    emit fieldsChanged();
    scheduleSave();
}

void AssistantSettingsModel::setBaseUrl(const QString &text)
{
    if (text == _baseUrl)
        return;
    _baseUrl = text;
    emit fieldsChanged();
    scheduleSave();
}

void AssistantSettingsModel::setKeyObscured(bool obscured)
{
    if (obscured == _keyObscured)
        return;
    _keyObscured = obscured;
    emit keyObscuredChanged();
}

bool AssistantSettingsModel::confirmDestructive() const
{
    // Without a controller, the default comes from a fresh AssistantConfig, so it is not repeated
    // here.
    return _config ? _config->current().confirmDestructive : AssistantConfig().confirmDestructive;
}

void AssistantSettingsModel::setConfirmDestructive(bool flag)
{
    if (!_config || flag == confirmDestructive())
        return;
    // No signal is sent here; it comes through _configUpdated once the controller reports the
    // change.
    runDetached(_config, _config->setConfirmDestructive(flag));
}

bool AssistantSettingsModel::keyStoreAvailable() const
{
    return !_config || _config->keyStoreAvailable();
}

QStringList AssistantSettingsModel::suggestions(const QString &typed) const
{
    // Fetched identifiers go first and removeDuplicates keeps the first of equals: fetched a, b
    // with built-in b, c gives a, b, c. An empty `typed` keeps them all, since every text contains
    // the empty one.
    QStringList all = _fetched;
    if (const auto *info = infoOf(_provider))
        all.append(info->models);
    all.removeDuplicates();
    QStringList kept;
    for (const QString &id : std::as_const(all))
        if (id.contains(typed, Qt::CaseInsensitive))
            kept.append(id);
    return kept;
}

void AssistantSettingsModel::scheduleSave()
{
    // start() on a running timer begins the wait again, so edits at 0 and 300 ms lead to one save
    // at 800 ms. The signal is sent only when the wait begins, not when it is extended.
    const bool was = _saveTimer.isActive();
    _saveTimer.start();
    if (!was)
        emit savePendingChanged();
}

void AssistantSettingsModel::save()
{
    // A direct call ends the wait, so the same fields are not stored a second time by the timer.
    if (_saveTimer.isActive()) {
        _saveTimer.stop();
        emit savePendingChanged();
    }
    if (!_provider || !_config)
        return;
    runDetached(_config, _config->setProviderSettings(
                             *_provider, ProviderSettings{_apiKey.trimmed(), _model.trimmed(), _baseUrl.trimmed()}));
}

void AssistantSettingsModel::selectProvider(int index)
{
    if (index < 0 || index >= int(allProviderKinds().size()) || !_config)
        return;
    const auto kind = allProviderKinds()[size_t(index)];
    // Must come before _load, while _provider and the fields still belong to the provider being
    // left; afterwards its pending edit would be lost.
    save();
    // Published before this returns, so the fields below come from the new configuration.
    runDetached(_config, _config->setProvider(kind));
    _load(_config->current(), kind);
}

void AssistantSettingsModel::_load(const AssistantConfig &config, LlmProviderKind provider)
{
    const ProviderSettings stored = config.settingsFor(provider);
    _provider = provider;
    _apiKey = stored.apiKey;
    // An empty stored model is shown as the default's name, and the next save stores that name.
    // The address stays empty, because baseUrlHint supplies the default one as a hint.
    _model = stored.model.isEmpty() ? providerInfo(provider).defaultModel() : stored.model;
    _baseUrl = stored.baseUrl;
    // The fetched list and the last result belong to the previous provider. All members are set
    // before the first signal, so a slot that reads several of them sees one consistent state.
    _fetched.clear();
    _status.clear();
    _statusSuccess = false;
    emit providerChanged();
    emit fieldsChanged();
    emit fetchedModelsChanged();
    emit statusChanged();
}

QString AssistantSettingsModel::testText(const QString &connectionOk, const QString &reply)
{
    const QString trimmed = reply.trimmed();
    if (trimmed.isEmpty())
        return connectionOk;
    // Only the first 60 characters of the reply are quoted: "Connected" and " OK " give "Connected
    // « OK »".
    return connectionOk + u"  « "_s + trimmed.left(60) + u" »"_s;
}

QString AssistantSettingsModel::modelCountText(const QString &modelWord, int count)
{
    // "Model" and 12 give "12 model(s)".
    return QString::number(count) + u' ' + modelWord.toLower() + u"(s)"_s;
}

void AssistantSettingsModel::test()
{
    // Copied now and captured by value, so the coroutine does not need this model once the reply
    // arrives.
    const QString ok = _strings ? _strings->connectionOk() : QString();
    // Built outside the coroutine: GCC 12 rejects initializer lists in a coroutine lambda's body.
    const QList<ChatMessage> messages{ChatMessage::user(u"ping"_s)};
    const QString system = u"Reply with the single word: OK"_s;
    _run([ok, messages, system](LlmClient &client) -> QCoro::Task<QString> {
        const LlmReply reply = co_await client.complete(messages, system, QList<ToolSchema>());
        co_return testText(ok, reply.message.text);
    });
}

void AssistantSettingsModel::loadModels()
{
    const QString word = _strings ? _strings->llmModel() : u"Model"_s;
    // The model may be destroyed while the listing runs, so the coroutine keeps a guarded pointer
    // and the provider it was started for.
    QPointer<AssistantSettingsModel> self(this);
    const auto provider = _provider;
    _run([self, word, provider](LlmClient &client) -> QCoro::Task<QString> {
        const QStringList ids = co_await client.listModels();
        // Another provider chosen meanwhile has suggestions of its own.
        if (self && self->_provider == provider) {
            self->_fetched = ids;
            emit self->fetchedModelsChanged();
        }
        co_return modelCountText(word, int(ids.size()));
    });
}

void AssistantSettingsModel::_run(Action action)
{
    // A request made while another runs is dropped, not queued.
    if (_busy)
        return;
    // What is tested is exactly what the chat will use.
    save();
    if (!_config || !_clients)
        return;
    // Read right after save(), so this relies on the controller publishing the new settings before
    // save() returns.
    _client = _clients->create(_config->current());
    _setBusy(true);
    _setStatus(QString(), false);
    runDetached(this, _runNow(_client, std::move(action)));
}

// Both parameters are taken by value so that the coroutine's frame owns them: the client and the
// captures of `action` must last until the awaited task finishes.
QCoro::Task<void> AssistantSettingsModel::_runNow(std::shared_ptr<LlmClient> client, Action action)
{
    // Becomes null if the model is destroyed during the wait, so members are reached through
    // `self` after the co_await.
    QPointer<AssistantSettingsModel> self(this);
    QString text;
    bool success = false;
    try {
        text = co_await action(*client);
        success = true;
    } catch (const LlmException &e) {
        // This handler has to precede the std::exception one, which would also catch LlmException.
        text = e.text();
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = self && self->_strings ? self->_strings->genericError() : QString();
    }
    if (!self)
        co_return;
    if (self->_client == client)
        self->_client.reset();
    // The result is set before busy ends, so whoever reacts to busyChanged already finds the new
    // status.
    self->_setStatus(text, success);
    self->_setBusy(false);
}

void AssistantSettingsModel::_setStatus(const QString &text, bool success)
{
    if (text == _status && success == _statusSuccess)
        return;
    _status = text;
    _statusSuccess = success;
    emit statusChanged();
}

void AssistantSettingsModel::_setBusy(bool busy)
{
    if (busy == _busy)
        return;
    _busy = busy;
    emit busyChanged();
}
