/*
 * Reads, writes and deletes text entries through QtKeychain jobs, wrapped as coroutines. Each
 * operation sets up a job, awaits `runJob`, and then turns the job's error into a result or a
 * SecretStoreError.
 */
#include "features/assistant/data/secret_store.h"

#include <qt6keychain/keychain.h>

#include <QCoroSignal>

namespace {

// Runs a job to its end; the job deletes itself afterwards.
QCoro::Task<void> runJob(QKeychain::Job *job)
{
    // Auto-delete would free the job around its finish, yet callers still read its error and text.
    // `deleteLater` waits for the event loop, so they must do so before their next wait.
    job->setAutoDelete(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    job->deleteLater();
}

[[noreturn]] void fail(const QKeychain::Job &job)
{
    throw SecretStoreError(job.errorString().toStdString());
}

} // namespace

SystemSecretStore::SystemSecretStore(QString service) : _service(std::move(service)) {}

QCoro::Task<std::optional<QString>> SystemSecretStore::read(QString key)
{
    auto *job = new QKeychain::ReadPasswordJob(_service);
    job->setKey(key);
    co_await runJob(job);
    // A missing entry is a normal answer, unlike an empty stored text.
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail(*job);
    co_return job->textData();
}

QCoro::Task<void> SystemSecretStore::write(QString key, QString value)
{
    auto *job = new QKeychain::WritePasswordJob(_service);
    job->setKey(key);
    job->setTextData(value);
    co_await runJob(job);
    if (job->error() != QKeychain::NoError)
        fail(*job);
}

QCoro::Task<void> SystemSecretStore::remove(QString key)
{
    auto *job = new QKeychain::DeletePasswordJob(_service);
    job->setKey(key);
    co_await runJob(job);
    // Deleting an absent entry succeeds, so removal can be repeated.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail(*job);
}
