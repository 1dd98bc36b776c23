#include "features/fees/application/tariffs_controller.h"

#include "core/services/detached.h"

#include <QPointer>

#include <algorithm>
#include <exception>

TariffsController::TariffsController(std::shared_ptr<TariffStore> store, QObject *parent)
    : QObject(parent), _store(std::move(store)), _list(madagascarTariffs())
{
    runDetached(this, load());
}

void TariffsController::_publish(QList<OperatorTariff> list)
{
    ++_generation;
    _list = std::move(list);
    emit changed();
}

QCoro::Task<void> TariffsController::load()
{
    const QPointer<TariffsController> self(this);
    const auto store = _store;
    const quint64 generation = _generation;
    ++_loads;
    std::optional<QList<OperatorTariff>> loaded;
    try {
        auto reading = store->load();
        loaded = co_await std::move(reading);
    } catch (const std::exception &) {
        // An unreadable store is no stored list: the built-in grids stay.
    }
    if (!self)
        co_return;
    --self->_loads;
    if (self->_generation == generation)
        self->_publish(loaded ? std::move(*loaded) : madagascarTariffs());
    else
        emit self->changed(); // loading() changed
}

QCoro::Task<void> TariffsController::upsert(OperatorTariff tariff, std::optional<QString> previousName)
{
    QList<OperatorTariff> list = _list;
    const QString key = previousName.value_or(tariff.name);
    const auto it = std::find_if(list.begin(), list.end(), [&](const OperatorTariff &t) { return t.name == key; });
    if (it != list.end())
        *it = std::move(tariff);
    else
        list.append(std::move(tariff));
    auto saving = save(std::move(list));
    co_await std::move(saving);
}

QCoro::Task<void> TariffsController::remove(QString name)
{
    QList<OperatorTariff> list = _list;
    list.removeIf([&](const OperatorTariff &t) { return t.name == name; });
    auto saving = save(std::move(list));
    co_await std::move(saving);
}

QCoro::Task<void> TariffsController::save(QList<OperatorTariff> list)
{
    const QPointer<TariffsController> self(this);
    const auto store = _store;
    auto writing = store->save(list);
    co_await std::move(writing);
    if (self)
        self->_publish(std::move(list));
}

QCoro::Task<void> TariffsController::resetToDefaults()
{
    const QPointer<TariffsController> self(this);
    const auto store = _store;
    auto resetting = store->reset();
    co_await std::move(resetting);
    if (self)
        self->_publish(madagascarTariffs());
}
