#include "features/assistant/data/assistant_config_store.h"

#include "core/services/atomic_file.h"
#include "core/services/on_worker.h"

#include <QDebug>
#include <QDir>

AssistantConfigStore::AssistantConfigStore(QString supportDir, std::shared_ptr<SecretStore> secrets)
    : _supportDir(std::move(supportDir)), _secrets(std::move(secrets))
{
}

QString AssistantConfigStore::filePath() const
{
    return QDir(_supportDir).filePath(QStringLiteral("assistant_settings.json"));
}

QString AssistantConfigStore::secretKey(LlmProviderKind kind)
{
    return QStringLiteral("tolvane.assistant.apiKey.") + enumName(kind);
}

void AssistantConfigStore::_logUnavailable(const char *reason)
{
    _keyStoreAvailable = false;
    if (_unavailableLogged)
        return;
    _unavailableLogged = true;
    qDebug().noquote() << QStringLiteral("Assistant: secure storage unavailable (%1)")
                              .arg(QString::fromUtf8(reason));
}

namespace {

void writeConfigFile(const QString &path, const AssistantConfig &config)
{
    writeStringAtomic(path, dumpJson(config.toJson()));
}

} // namespace

QCoro::Task<AssistantConfig> AssistantConfigStore::load()
{
    // Under the mutex: a load that moves keys rewrites the file, and a save made while it
    // awaited the key store would otherwise be overwritten by what the load read.
    auto action = [this]() { return _loadNow(); };
    co_return co_await _mutex.run(std::move(action));
}

QCoro::Task<AssistantConfig> AssistantConfigStore::_loadNow()
{
    const QString path = filePath();
    auto reading = onWorker([path] {
        try {
            if (const auto json = readJsonFile(path))
                return AssistantConfig::fromJson(*json);
        } catch (...) {
        }
        return AssistantConfig();
    });
    AssistantConfig fromFile = (co_await std::move(reading)).take();

    auto providers = fromFile.providers;
    // Any key in the file means a rewrite, even one the secure store already supersedes.
    bool keyInFile = false;
    try {
        for (LlmProviderKind kind : allProviderKinds()) {
            const QString fileKey = fromFile.settingsFor(kind).apiKey.trimmed();
            keyInFile = keyInFile || !fileKey.isEmpty();
            const auto stored = co_await _secrets->read(secretKey(kind));
            if (stored && !stored->isEmpty())
                providers[kind].apiKey = *stored;
            else if (!fileKey.isEmpty())
                co_await _secrets->write(secretKey(kind), fileKey);
        }
    } catch (const std::exception &e) {
        _logUnavailable(e.what());
        co_return fromFile;
    }
    _keyStoreAvailable = true;

    const AssistantConfig config = fromFile.copyWith(std::nullopt, providers);
    if (keyInFile) {
        try {
            auto writing = onWorker([path, config] { writeConfigFile(path, config); });
            (co_await std::move(writing)).take();
        } catch (...) {
            // Loading never fails; the next save rewrites the file without keys.
        }
    }
    co_return config;
}

QCoro::Task<void> AssistantConfigStore::save(AssistantConfig config)
{
    // Whole saves in call order: the file and the key store never mix two of them.
    auto action = [this, config]() -> QCoro::Task<void> {
        try {
            for (LlmProviderKind kind : allProviderKinds()) {
                const QString key = config.settingsFor(kind).apiKey.trimmed();
                if (key.isEmpty())
                    co_await _secrets->remove(secretKey(kind));
                else
                    co_await _secrets->write(secretKey(kind), key);
            }
            _keyStoreAvailable = true;
        } catch (const std::exception &e) {
            _logUnavailable(e.what());
        }
        const QString path = filePath();
        auto writing = onWorker([path, config] { writeConfigFile(path, config); });
        (co_await std::move(writing)).take();
    };
    co_await _mutex.run(std::move(action));
}
