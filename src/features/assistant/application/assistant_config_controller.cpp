/*
 * Keeps the configuration in a ValueHolder that starts loading from the store at construction, and
 * relays the holder's change signal as its own. The setters derive a new value from current() and
 * pass it to save(), which publishes before it stores. A coroutine may still be suspended when the
 * controller goes away, so the code after each wait goes through a guarded pointer.
 */
#include "features/assistant/application/assistant_config_controller.h"

#include <QCoroSignal>
#include <QPointer>

namespace {

QCoro::Task<AssistantConfig> loadConfig(std::shared_ptr<AssistantConfigStore> store)
{
    co_return co_await store->load();
}

} // namespace

AssistantConfigController::AssistantConfigController(std::shared_ptr<AssistantConfigStore> store,
                                                     QObject *parent)
    : QObject(parent), _store(std::move(store))
{
    const auto loadStore = _store;
    _holder = new ValueHolder<AssistantConfig>([loadStore] { return loadConfig(loadStore); }, false, this);
    connect(_holder, &StateHolder::changed, this, &AssistantConfigController::changed);
    // Also checked on every holder change, so a new key store state noticed during the load is
    // announced without a save.
    connect(_holder, &StateHolder::changed, this, &AssistantConfigController::_checkKeyStore);
    // Followed for the life of the application; a save made while loading wins over what was read.
    _holder->ensureLoaded();
}

AssistantConfigController::Status AssistantConfigController::status() const
{
    switch (_holder->status()) {
    case StateHolder::Status::ready:
        return Status::ready;
    case StateHolder::Status::error:
        return Status::error;
    default:
        return Status::loading;
    }
}

QCoro::Task<AssistantConfig> AssistantConfigController::loaded()
{
    QPointer<AssistantConfigController> self(this);
    // A change may leave the status at loading, so it is tested again after each signal. An error
    // ends the wait too, and current() then gives the default config.
    while (self && self->status() == Status::loading)
        co_await qCoro(self.data(), &AssistantConfigController::changed);
    co_return self ? self->current() : AssistantConfig();
}

void AssistantConfigController::_checkKeyStore()
{
    // The flag starts as true, so the signal goes out only when the store's answer differs from
    // the last one seen.
    if (_store->keyStoreAvailable() == _keyStoreAvailable)
        return;
    _keyStoreAvailable = _store->keyStoreAvailable();
    emit keyStoreAvailableChanged();
}

QCoro::Task<void> AssistantConfigController::save(AssistantConfig config)
{
    _holder->publish(config);
    auto store = _store;
    QPointer<AssistantConfigController> self(this);
    try {
        co_await store->save(std::move(config));
    } catch (...) {
        // The key store's state is known even when the file could not be written.
        if (self)
            self->_checkKeyStore();
        // Rethrown so that the awaiting caller learns of the failure; the published value stays in
        // place.
        throw;
    }
    if (self)
        self->_checkKeyStore();
}

QCoro::Task<void> AssistantConfigController::setProvider(LlmProviderKind kind)
{
    return save(current().copyWith(kind));
}

QCoro::Task<void> AssistantConfigController::setProviderSettings(LlmProviderKind kind,
                                                                 ProviderSettings settings)
{
    return save(current().withProviderSettings(kind, settings));
}

QCoro::Task<void> AssistantConfigController::setConfirmDestructive(bool flag)
{
    return save(current().copyWith(std::nullopt, std::nullopt, flag));
}
