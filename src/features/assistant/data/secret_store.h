#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

// Thrown when the platform's key store cannot be used.
class SecretStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text values under keys in a secure store; every operation may throw SecretStoreError.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0; // the store's "delete"
};

// The operating system's credential store (Windows Credential Manager, libsecret, Keychain).
class SystemSecretStore : public SecretStore {
public:
    explicit SystemSecretStore(QString service = QStringLiteral("tolvane"));
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString _service;
};
