#pragma once

#include "core/services/async_mutex.h"
#include "features/assistant/data/secret_store.h"
#include "features/assistant/domain/assistant_config.h"

#include <QCoroTask>

#include <memory>

// "assistant_settings.json" in the application-support folder, with the API keys in the
// secure store. An unavailable secure store is logged once and tolerated: keys then live only
// in memory; they are never written to the file.
class AssistantConfigStore {
public:
    AssistantConfigStore(QString supportDir, std::shared_ptr<SecretStore> secrets);
    virtual ~AssistantConfigStore() = default;

    QString filePath() const;
    static QString secretKey(LlmProviderKind kind);
    // False once the secure store failed in the last load or save: keys then live in memory only.
    bool keyStoreAvailable() const { return _keyStoreAvailable; }

    // Never fails; moves keys found in an older file into the secure store. Loads and saves run
    // one after the other, in call order. The caller keeps the store alive until each ends.
    virtual QCoro::Task<AssistantConfig> load();
    // File-system errors reach the caller.
    virtual QCoro::Task<void> save(AssistantConfig config);

private:
    QCoro::Task<AssistantConfig> _loadNow();
    void _logUnavailable(const char *reason);

    QString _supportDir;
    AsyncMutex _mutex;
    std::shared_ptr<SecretStore> _secrets;
    bool _unavailableLogged = false;
    bool _keyStoreAvailable = true;
};
