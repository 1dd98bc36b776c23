#pragma once

#include "core/state/state_holder.h"
#include "features/assistant/data/assistant_config_store.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

// The assistant's configuration for the whole application. Each change is published at once,
// before it is stored, so screens update immediately.
class AssistantConfigController : public QObject {
    Q_OBJECT
    // What the chat screen shows of the configuration.
    Q_PROPERTY(bool ready READ isReady NOTIFY changed)
    Q_PROPERTY(QString model READ model NOTIFY changed)

public:
    enum class Status { loading, ready, error };

    explicit AssistantConfigController(std::shared_ptr<AssistantConfigStore> store,
                                       QObject *parent = nullptr);

    Status status() const;
    // The loaded config, or the default config while loading or after an error.
    AssistantConfig current() const { return _holder->hasValue() ? _holder->value() : AssistantConfig(); }
    // Loaded, with what the current provider needs to answer.
    bool isReady() const { return status() == Status::ready && current().isReady(); }
    QString model() const { return current().model(); }
    // False while the secure key store fails: API keys then last only until the application closes.
    bool keyStoreAvailable() const { return _store->keyStoreAvailable(); }
    // Resolves once the initial load has finished.
    QCoro::Task<AssistantConfig> loaded();

    QCoro::Task<void> save(AssistantConfig config);
    QCoro::Task<void> setProvider(LlmProviderKind kind);
    QCoro::Task<void> setProviderSettings(LlmProviderKind kind, ProviderSettings settings);
    QCoro::Task<void> setConfirmDestructive(bool flag);

signals:
    void changed();
    void keyStoreAvailableChanged();

private:
    void _checkKeyStore();

    std::shared_ptr<AssistantConfigStore> _store;
    ValueHolder<AssistantConfig> *_holder;
    bool _keyStoreAvailable = true;
};
