/*
 * Turns a JSON file into a TableDocument, directly or on a worker, with an empty optional for any
 * failure to read or parse it.
 */
#include "features/library/data/table_file.h"

#include "core/services/json_util.h"
#include "core/services/on_worker.h"

std::optional<TableDocument> readTableFileNow(const QString &path)
{
    try {
        const auto json = readJsonFile(path);
        return json ? TableDocument::tryParse(*json) : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

QCoro::Task<std::optional<TableDocument>> readTableFile(QString path)
{
    auto work = onWorker([path] { return readTableFileNow(path); });
    co_return (co_await std::move(work)).take();
}

QCoro::Task<bool> isCompatibleTableJson(QString path)
{
    auto reading = readTableFile(std::move(path));
    // Decided by a full read and parse, not by the extension.
    co_return (co_await std::move(reading)).has_value();
}
