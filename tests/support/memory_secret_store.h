/*
 * Keeps secrets in a map that tests can fill and inspect directly. While unavailable is set, each
 * operation throws before it touches the map, and the error reaches whoever awaits the task.
 */
#pragma once

#include "features/assistant/data/secret_store.h"

#include <QMap>

// A secure store in memory that can be made unavailable.
class MemorySecretStore : public SecretStore {
public:
    QMap<QString, QString> entries;
    bool unavailable = false;
    int writes = 0;

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        _check();
        if (!entries.contains(key))
            co_return std::nullopt;
        co_return entries.value(key);
    }
    QCoro::Task<void> write(QString key, QString value) override
    {
        _check();
        // Comes after the check, so a refused write is not counted, while overwriting a key is.
        ++writes;
        entries.insert(key, value);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override
    {
        _check();
        entries.remove(key);
        co_return;
    }

private:
    void _check() const
    {
        if (unavailable)
            throw SecretStoreError("no key store service");
    }
};
