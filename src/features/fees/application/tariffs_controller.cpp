/*
 * Keeps the list of operators in a holder that reads it through the store, and turns each edit
 * into a whole new list. An edit copies current(), changes the copy and passes it to save(), which
 * publishes it once the store has written it. Until a value has been published, current() answers
 * with the grids built in the constructor.
 */
#include "features/fees/application/tariffs_controller.h"

#include <QPointer>

#include <algorithm>

namespace {

// A free coroutine that takes the store by value, so its frame keeps the store alive until the
// read ends. Only an empty result falls back to the built-in grids; an exception passes through to
// the holder, which then reports a failed load.
QCoro::Task<QList<OperatorTariff>> loadOrBuiltIn(std::shared_ptr<TariffStore> store)
{
    auto reading = store->load();
    const std::optional<QList<OperatorTariff>> loaded = co_await std::move(reading);
    co_return loaded ? *loaded : madagascarTariffs();
}

} // namespace

TariffsController::TariffsController(std::shared_ptr<TariffStore> store, QObject *parent)
    : QObject(parent), _store(std::move(store)), _builtIn(madagascarTariffs())
{
    const auto loadStore = _store;
    _holder = new TariffsHolder([loadStore] { return loadOrBuiltIn(loadStore); }, false, this);
    connect(_holder, &StateHolder::changed, this, [this] {
        emit changed();
        if (_holder->hasFailed())
            emit loadFailed();
    });
    // The assistant reads the grids too: the list is followed for the life of the application.
    _holder->ensureLoaded();
}

const QList<OperatorTariff> &TariffsController::current() const
{
    return _holder->hasValue() ? _holder->value() : _builtIn;
}

QCoro::Task<void> TariffsController::load()
{
    return _holder->reload();
}

// The list is edited as a copy, so readers of current() see nothing until save() publishes. To
// rename "A" to "B", pass the tariff named "B" with previousName "A": the entry keeps its
// position.
QCoro::Task<void> TariffsController::upsert(OperatorTariff tariff, std::optional<QString> previousName)
{
    QList<OperatorTariff> list = current();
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
    QList<OperatorTariff> list = current();
    list.removeIf([&](const OperatorTariff &t) { return t.name == name; });
    auto saving = save(std::move(list));
    co_await std::move(saving);
}

QCoro::Task<void> TariffsController::save(QList<OperatorTariff> list)
{
    // The controller may be destroyed while the write is awaited, so it is checked again before
    // publishing. The local copy of the store pointer keeps the store and its mutex alive until
    // the write has ended.
    const QPointer<TariffsController> self(this);
    const auto store = _store;
    auto writing = store->save(list);
    co_await std::move(writing);
    // Published as written: a load that read the file before this write publishes nothing.
    if (self)
        self->_holder->publish(std::move(list));
}

QCoro::Task<void> TariffsController::resetToDefaults()
{
    const QPointer<TariffsController> self(this);
    const auto store = _store;
    auto resetting = store->reset();
    co_await std::move(resetting);
    if (self)
        self->_holder->publish(madagascarTariffs());
}
