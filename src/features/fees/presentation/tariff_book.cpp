/*
 * Carries the operator list between QML and the controller, converting tariffs to variant maps and
 * back. Reads go straight to the controller's current list, while each write gets a task from the
 * controller and hands it to _run, which holds busy until the work ends in saved() or failed().
 * The grid helpers convert to FeeBracket, work on that and convert back, so the editor and the
 * saved tariff share one sorting rule. Without a controller the stored list reads as empty and
 * writes do nothing.
 */
#include "tariff_book.h"

#include "core/formatting/thousands_formatter.h"
#include "core/services/detached.h"

#include <cmath>

TariffBook::TariffBook(QObject *parent) : QObject(parent) {}

void TariffBook::setTariffs(TariffsController *tariffs)
{
    if (tariffs == _tariffs)
        return;
    if (_tariffs)
        disconnect(_tariffs, nullptr, this, nullptr);
    _tariffs = tariffs;
    if (_tariffs) {
        connect(_tariffs, &TariffsController::changed, this, &TariffBook::changed);
        connect(_tariffs, &TariffsController::loadFailed, this, &TariffBook::loadFailed);
        // A failure published before this screen existed still reaches it, once QML listens.
        if (_tariffs->hasFailed())
            QMetaObject::invokeMethod(this, &TariffBook::loadFailed, Qt::QueuedConnection);
    }
    emit tariffsChanged();
    // The operators come from the controller, so replacing it changes them even though the new one
    // has emitted nothing.
    emit changed();
}

QVariantList TariffBook::operators() const
{
    QVariantList out;
    if (_tariffs)
        for (const OperatorTariff &tariff : _tariffs->current())
            out.append(QVariantMap{{QStringLiteral("name"), tariff.name}, {QStringLiteral("official"), tariff.official}});
    return out;
}

// An unknown name gives an empty operator carrying that name, so the caller gets a map with the
// same six keys either way.
QVariantMap TariffBook::operatorData(const QString &name) const
{
    if (_tariffs)
        for (const OperatorTariff &tariff : _tariffs->current())
            if (tariff.name == name)
                return fromTariff(tariff);
    return newOperator(name);
}

QVariantMap TariffBook::newOperator(const QString &name) const
{
    OperatorTariff tariff;
    tariff.name = name;
    return fromTariff(tariff);
}

bool TariffBook::exists(const QString &name) const
{
    if (_tariffs)
        for (const OperatorTariff &tariff : _tariffs->current())
            if (tariff.name == name)
                return true;
    return false;
}

// Looks in the shipped grids, not the stored list, so a built-in operator that was edited or
// removed still counts.
bool TariffBook::isBuiltIn(const QString &name) const
{
    for (const OperatorTariff &tariff : madagascarTariffs())
        if (tariff.name == name)
            return true;
    return false;
}

QString TariffBook::check(const QString &name, const QString &storedName, const QVariantList &withdraw,
                          const QVariantList &transfer) const
{
    // Trimmed as in toTariff, so the name checked is the name that will be saved.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("name");
    // Keeping the stored name is no clash: "MVola" edited as "MVola" passes, but renaming it to a
    // listed "Orange Money" gives "taken".
    if (trimmed != storedName && exists(trimmed))
        return QStringLiteral("taken");
    if (withdraw.isEmpty() || transfer.isEmpty())
        return QStringLiteral("grids");
    return {};
}

// Follows a write to its end and reports the outcome. The object may be destroyed while the work
// is suspended, so both endings go through a QPointer and do nothing once it is null.
void TariffBook::_run(QCoro::Task<void> task)
{
    _busy = true;
    emit busyChanged();
    const QPointer<TariffBook> self(this);
    // The lambda captures nothing on purpose: it is a temporary that dies with this statement, and
    // captures would die with it. Parameters are moved into the coroutine's own frame and survive
    // the suspension.
    auto finishing = [](QPointer<TariffBook> book, QCoro::Task<void> work) -> QCoro::Task<void> {
        // An exception from the work leaves the coroutine here, so saved() is not emitted for a
        // failed write.
        co_await std::move(work);
        if (book) {
            // Cleared before saved() is emitted, so a handler of that signal already sees the book
            // as idle.
            book->_busy = false;
            emit book->busyChanged();
            emit book->saved();
        }
    }(self, std::move(task));
    runDetached(this, std::move(finishing), [self](const AppError &error) {
        if (!self)
            return;
        self->_busy = false;
        emit self->busyChanged();
        emit self->failed(int(error.kind()));
    });
}

void TariffBook::save(const QVariantMap &tariff, const QString &previousName)
{
    if (!_tariffs)
        return;
    // An empty previousName stands for an operator that had no earlier entry and is passed on as
    // an absent value.
    std::optional<QString> previous;
    if (!previousName.isEmpty())
        previous = previousName;
    auto saving = _tariffs->upsert(toTariff(tariff), previous);
    _run(std::move(saving));
}

void TariffBook::remove(const QString &name)
{
    if (!_tariffs)
        return;
    auto removing = _tariffs->remove(name);
    _run(std::move(removing));
}

// Replaces the stored operator with the shipped tariff of the same name. A name outside the
// shipped grids starts no work, so busy does not change and neither saved() nor failed() follows.
void TariffBook::restoreOfficial(const QString &storedName)
{
    if (!_tariffs)
        return;
    for (const OperatorTariff &tariff : madagascarTariffs()) {
        if (tariff.name == storedName) {
            auto saving = _tariffs->upsert(tariff, storedName);
            _run(std::move(saving));
            return;
        }
    }
}

void TariffBook::resetToDefaults()
{
    if (!_tariffs)
        return;
    auto resetting = _tariffs->resetToDefaults();
    _run(std::move(resetting));
}

// Keeps the order and does not validate: a missing or non-numeric field reads as 0.
QList<FeeBracket> TariffGrids::toGrid(const QVariantList &grid)
{
    QList<FeeBracket> out;
    for (const QVariant &item : grid) {
        const QVariantMap map = item.toMap();
        out.append(FeeBracket{map.value(QStringLiteral("min")).toLongLong(), map.value(QStringLiteral("max")).toLongLong(),
                              map.value(QStringLiteral("fee")).toLongLong()});
    }
    return out;
}

QVariantList TariffGrids::fromGrid(const QList<FeeBracket> &grid)
{
    QVariantList out;
    // JavaScript numbers are doubles, which hold integers exactly up to 2^53, so a 64-bit amount
    // goes out as one.
    for (const FeeBracket &bracket : grid)
        out.append(QVariantMap{{QStringLiteral("min"), double(bracket.min)},
                               {QStringLiteral("max"), double(bracket.max)},
                               {QStringLiteral("fee"), double(bracket.fee)}});
    return out;
}

// Reverses fromTariff, but also trims the name and sorts every grid, so the saved order does not
// depend on the order of entry.
OperatorTariff TariffBook::toTariff(const QVariantMap &map)
{
    OperatorTariff tariff;
    tariff.name = map.value(QStringLiteral("name")).toString().trimmed();
    tariff.official = map.value(QStringLiteral("official")).toBool();
    tariff.withdraw = TariffGrids::toGrid(map.value(QStringLiteral("withdraw")).toList());
    tariff.transfer = TariffGrids::toGrid(map.value(QStringLiteral("transfer")).toList());
    sortByMin(tariff.withdraw);
    sortByMin(tariff.transfer);
    // An empty optional grid is stored as absent.
    for (const auto &[key, grid] : {std::pair{QStringLiteral("transferOther"), &tariff.transferOther},
                                    std::pair{QStringLiteral("transferApp"), &tariff.transferApp}}) {
        // A missing key gives an empty list too, so both cases leave the optional unset and
        // hasAppGrid() false for the application grid.
        QList<FeeBracket> brackets = TariffGrids::toGrid(map.value(key).toList());
        sortByMin(brackets);
        if (!brackets.isEmpty())
            *grid = std::move(brackets);
    }
    return tariff;
}

QVariantMap TariffBook::fromTariff(const OperatorTariff &tariff)
{
    return {{QStringLiteral("name"), tariff.name},
            {QStringLiteral("official"), tariff.official},
            {QStringLiteral("withdraw"), TariffGrids::fromGrid(tariff.withdraw)},
            {QStringLiteral("transfer"), TariffGrids::fromGrid(tariff.transfer)},
            {QStringLiteral("transferOther"), TariffGrids::fromGrid(tariff.transferOther.value_or(QList<FeeBracket>()))},
            {QStringLiteral("transferApp"), TariffGrids::fromGrid(tariff.transferApp.value_or(QList<FeeBracket>()))}};
}

QVariantList TariffGrids::sortedByMin(const QVariantList &grid)
{
    QList<FeeBracket> brackets = toGrid(grid);
    sortByMin(brackets);
    return fromGrid(brackets);
}

bool TariffGrids::overlaps(const QVariantList &grid)
{
    return bracketsOverlap(toGrid(grid));
}

// The list may be unsorted, so the largest max is searched for rather than taken from the last
// bracket. Maxima of 20 000 and 5 000 give 20 001 to 25 000; an empty grid gives 100 to 5 099.
// Both ends are inclusive, hence 4 999 for a width of 5 000.
QVariantMap TariffGrids::proposedBracket(const QVariantList &grid)
{
    const QList<FeeBracket> brackets = toGrid(grid);
    int64_t min = 100;
    if (!brackets.isEmpty()) {
        int64_t largest = brackets.front().max;
        for (const FeeBracket &bracket : brackets)
            largest = std::max(largest, bracket.max);
        min = largest + 1;
    }
    return fromGrid({FeeBracket{min, min + 4999, 0}}).front().toMap();
}

QVariantMap TariffGrids::bracketFromTexts(const QString &from, const QString &to, const QString &fee)
{
    const auto min = parseAmount(from);
    const auto max = parseAmount(to);
    const auto cost = parseAmount(fee);
    // Equal ends are allowed and make a bracket for a single amount; "500" to "400" gives the
    // empty map.
    if (!min || !max || !cost || *max < *min || *min < 0 || *cost < 0)
        return {};
    return fromGrid({FeeBracket{*min, *max, *cost}}).front().toMap();
}

QString TariffGrids::formatAr(double amount)
{
    // The leading :: selects the free function; without it the name would find this method and
    // call itself. Rounding keeps a double just under an integer from losing a whole unit:
    // 249.9999 becomes 250, not 249.
    return ::formatAr(int64_t(std::llround(amount)));
}
