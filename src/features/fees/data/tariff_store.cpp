/*
 * Reads and writes the operator list as one JSON file, with the blocking file work in plain
 * functions that run on a worker. The three coroutines copy the path, start that work and await
 * it. Saving and resetting share one mutex; loading takes none and relies on the file being
 * replaced atomically, so it reads either the old list or the new one.
 */
#include "features/fees/data/tariff_store.h"

#include "core/errors.h"
#include "core/services/app_paths.h"
#include "core/services/atomic_file.h"
#include "core/services/json_util.h"
#include "core/services/on_worker.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// An entry that does not parse is skipped and the others are kept. The "version" field is not
// checked.
std::optional<QList<OperatorTariff>> readTariffs(const QString &path)
{
    const auto json = readJsonFile(path);
    if (!json || !json->is_object())
        return std::nullopt;
    const auto tariffs = json->find("tariffs");
    if (tariffs == json->end() || !tariffs->is_array())
        return std::nullopt;
    QList<OperatorTariff> list;
    for (const auto &value : *tariffs)
        if (auto tariff = OperatorTariff::tryFromJson(value))
            list.append(std::move(*tariff));
    // A saved empty list therefore reads back as nothing, and loadOrBuiltIn() then answers with
    // the built-in grids.
    if (list.isEmpty())
        return std::nullopt;
    return list;
}

void writeTariffs(const QString &path, const QList<OperatorTariff> &list)
{
    OrderedJson tariffs = OrderedJson::array();
    for (const auto &tariff : list)
        tariffs.push_back(tariff.toJson());
    OrderedJson root = OrderedJson::object();
    root["version"] = 1;
    root["tariffs"] = std::move(tariffs);
    writeStringAtomic(path, dumpJson(root, 2));
}

// A file that does not exist counts as deleted, so a reset can be repeated.
void removeTariffs(const QString &path)
{
    QFile file(path);
    if (file.exists() && !file.remove())
        throw AppError(AppError::Kind::writeFailed, QStringLiteral("Cannot delete %1: %2").arg(path, file.errorString()));
}

} // namespace

TariffStore::TariffStore(QString filePath) : _path(std::move(filePath)) {}

QString TariffStore::defaultFilePath()
{
    return QDir(applicationSupportDir()).filePath(QStringLiteral("fee_tariffs.json"));
}

QCoro::Task<std::optional<QList<OperatorTariff>>> TariffStore::load()
{
    const QString path = _path;
    auto work = onWorker([path] { return readTariffs(path); });
    co_return (co_await std::move(work)).take();
}

QCoro::Task<void> TariffStore::save(QList<OperatorTariff> tariffs)
{
    const QString path = _path;
    // Named before the co_await: GCC 12 destroys a temporary of a co_await expression twice.
    auto work = [path, tariffs] { writeTariffs(path, tariffs); };
    // The mutex belongs to this store, so the store must stay alive until the await ends;
    // TariffsController holds a shared pointer to it across the call.
    auto saving = lockedOnWorker(_mutex, std::move(work));
    co_await std::move(saving);
}

QCoro::Task<void> TariffStore::reset()
{
    const QString path = _path;
    auto work = [path] { removeTariffs(path); };
    auto resetting = lockedOnWorker(_mutex, std::move(work));
    co_await std::move(resetting);
}
