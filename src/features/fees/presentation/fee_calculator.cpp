/*
 * Turns the fee screen's inputs into a plan and its display texts. Each setter stores one input
 * and calls _recompute, which rereads the operator list, refreshes the cached names and selection,
 * parses the amount and rebuilds the plan that the fee getters format. The operator getters look
 * the operator up again through _selected on every call. Without a controller the built-in grids
 * serve for the calculation.
 */
#include "fee_calculator.h"

#include "core/formatting/thousands_formatter.h"

FeeCalculator::FeeCalculator(QObject *parent) : QObject(parent)
{
    _recompute();
}

void FeeCalculator::setTariffs(TariffsController *tariffs)
{
    if (tariffs == _tariffs)
        return;
    // Cuts every connection from the old controller to this object, so it can no longer trigger a
    // recompute.
    if (_tariffs)
        disconnect(_tariffs, nullptr, this, nullptr);
    _tariffs = tariffs;
    if (_tariffs) {
        connect(_tariffs, &TariffsController::changed, this, &FeeCalculator::_recompute);
        connect(_tariffs, &TariffsController::loadFailed, this, &FeeCalculator::loadFailed);
        // A failure published before this screen existed still reaches it, once QML listens.
        if (_tariffs->hasFailed())
            QMetaObject::invokeMethod(this, &FeeCalculator::loadFailed, Qt::QueuedConnection);
    }
    emit tariffsChanged();
    _recompute();
}

// The result points into the list being read, so callers use it at once and do not keep it. An
// empty or unknown name falls back to the first operator; null means the list is empty.
const OperatorTariff *FeeCalculator::_selected() const
{
    // Static, because the returned pointer must outlive this call.
    static const QList<OperatorTariff> builtIn = madagascarTariffs();
    const QList<OperatorTariff> &list = _tariffs ? _tariffs->current() : builtIn;
    if (list.isEmpty())
        return nullptr;
    for (const OperatorTariff &tariff : list)
        if (tariff.name == _selectedName)
            return &tariff;
    return &list.front();
}

void FeeCalculator::selectOperator(const QString &name)
{
    // Stored even when nothing matches; the application grid of the fallback operator then decides
    // whether the channel stays on.
    _selectedName = name;
    const OperatorTariff *tariff = _selected();
    if (tariff && !tariff->hasAppGrid())
        _viaApp = false;
    _recompute();
}

void FeeCalculator::setKind(int kind)
{
    _kind = kind == 1 ? FeeKind::transfer : FeeKind::withdraw;
    _recompute();
}

void FeeCalculator::setTarget(int target)
{
    _target = target == 1 ? TransferTarget::other : TransferTarget::same;
    _recompute();
}

void FeeCalculator::setViaApp(bool viaApp)
{
    // Kept as given even without an application grid; _recompute ignores it there when planning.
    _viaApp = viaApp;
    _recompute();
}

void FeeCalculator::setAmountText(const QString &text)
{
    _amountText = text;
    _recompute();
}

// The names must be refreshed before the selection, because otherNames() reads _names. changed()
// comes last, when amount and plan agree with the inputs.
void FeeCalculator::_recompute()
{
    QStringList names;
    if (_tariffs)
        for (const OperatorTariff &tariff : _tariffs->current())
            names.append(tariff.name);
    if (names != _names) {
        _names = std::move(names);
        emit operatorNamesChanged();
    }
    auto selection = std::make_tuple(operatorName(), official(), hasAppGrid(), otherNames());
    if (selection != _selection) {
        _selection = std::move(selection);
        emit selectionChanged();
    }
    const auto parsed = parseAmount(_amountText);
    // An amount below 1 counts as none: "0" leaves amountValid() false and gives no plan.
    _amount = parsed && *parsed >= 1 ? parsed : std::nullopt;
    _plan.reset();
    const OperatorTariff *tariff = _selected();
    if (_amount && tariff) {
        const bool app = _viaApp && tariff->hasAppGrid();
        _plan = FeeOptimizer(12).plan(*tariff, _kind, *_amount, app, _target);
    }
    emit changed();
}

QString FeeCalculator::operatorName() const
{
    const OperatorTariff *tariff = _selected();
    return tariff ? tariff->name : QString();
}

bool FeeCalculator::official() const
{
    const OperatorTariff *tariff = _selected();
    return !tariff || tariff->official;
}

bool FeeCalculator::hasAppGrid() const
{
    const OperatorTariff *tariff = _selected();
    return tariff && tariff->hasAppGrid();
}

QString FeeCalculator::otherNames() const
{
    // With MVola, Orange Money and Airtel Money listed and MVola selected, this gives "Orange
    // Money / Airtel Money".
    const QString current = operatorName();
    QStringList others;
    for (const QString &name : operatorNames())
        if (name != current)
            others.append(name);
    return others.join(QStringLiteral(" / "));
}

QString FeeCalculator::totalFee() const
{
    return _plan ? formatAr(_plan->totalFee()) : QString();
}

QString FeeCalculator::partLine(const FeePart &part)
{
    const QString amountAndFee = formatAr(part.amount) + QStringLiteral(" : ") + formatAr(part.fee);
    if (part.count == 1)
        return amountAndFee;
    return QString::number(part.count) + QStringLiteral(" × ") + amountAndFee;
}

QStringList FeeCalculator::partLines() const
{
    QStringList lines;
    if (_plan)
        for (const FeePart &part : _plan->parts)
            lines.append(partLine(part));
    return lines;
}

QString FeeCalculator::savings() const
{
    return _plan ? formatAr(_plan->savings()) : QString();
}
