/*
 * Keeps the conversation in one JSON file by handing each read, write and removal to a worker and
 * awaiting the outcome. The path is worked out before the worker starts, so the worker lambdas
 * hold copies and don't touch this object.
 */
#include "features/assistant/data/chat_store.h"

#include "core/services/atomic_file.h"
#include "core/services/on_worker.h"

#include <QDebug>
#include <QDir>
#include <QFile>

ChatStore::ChatStore(QString supportDir) : _supportDir(std::move(supportDir)) {}

QString ChatStore::filePath() const
{
    return QDir(_supportDir).filePath(QStringLiteral("assistant_chat.json"));
}

QCoro::Task<std::optional<OrderedJson>> ChatStore::load()
{
    auto reading = onWorker([path = filePath()]() -> std::optional<OrderedJson> {
        auto json = readJsonFile(path);
        if (!json || !json->is_object())
            return std::nullopt;
        return json;
    });
    auto outcome = co_await std::move(reading);
    // An exception thrown on the worker ends up in the outcome, so it has to be checked before the
    // value is used.
    if (outcome.error)
        co_return std::nullopt;
    co_return std::move(*outcome.value);
}

QCoro::Task<void> ChatStore::save(OrderedJson object)
{
    auto writing = onWorker([path = filePath(), object = std::move(object)] {
        writeStringAtomic(path, dumpJson(object));
    });
    const auto outcome = co_await std::move(writing);
    if (outcome.error)
        qDebug().noquote() << QStringLiteral("Assistant: the conversation could not be saved");
}

QCoro::Task<void> ChatStore::clear()
{
    auto removing = onWorker([path = filePath()] {
        if (QFile::exists(path))
            QFile::remove(path);
    });
    // The outcome is dropped unread, which is what swallows a failed removal.
    co_await std::move(removing);
}
