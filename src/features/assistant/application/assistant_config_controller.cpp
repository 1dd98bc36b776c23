#include "features/assistant/application/assistant_config_controller.h"

#include <QCoroSignal>
#include <QPointer>

AssistantConfigController::AssistantConfigController(std::shared_ptr<AssistantConfigStore> store,
                                                     QObject *parent)
    : QObject(parent), _store(std::move(store))
{
    _load();
}

QCoro::Task<void> AssistantConfigController::_load()
{
    QPointer<AssistantConfigController> self(this);
    auto store = _store;
    std::optional<AssistantConfig> config;
    try {
        config = co_await store->load();
    } catch (const std::exception &e) {
        if (self && self->_status == Status::loading) {
            self->_status = Status::error;
            self->_error = QString::fromUtf8(e.what());
            emit self->changed();
        }
        co_return;
    }
    // A save made while loading wins over what was read.
    if (self && self->_status == Status::loading)
        self->_publish(std::move(*config));
}

QCoro::Task<AssistantConfig> AssistantConfigController::loaded()
{
    QPointer<AssistantConfigController> self(this);
    while (self && self->_status == Status::loading)
        co_await qCoro(self.data(), &AssistantConfigController::changed);
    co_return self ? self->current() : AssistantConfig();
}

void AssistantConfigController::_publish(AssistantConfig config)
{
    _value = std::move(config);
    _status = Status::ready;
    emit changed();
}

QCoro::Task<void> AssistantConfigController::save(AssistantConfig config)
{
    _publish(config);
    auto store = _store;
    co_await store->save(std::move(config));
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
