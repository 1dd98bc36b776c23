/*
 * Answers two questions from the tariff controller's current list: the operators as JSON, and the
 * cheapest split of an amount for one of them. The index given to plan() is a position in the list
 * tariffs() returns, so it holds only while that list stays unchanged between the two calls.
 */
#include "features/fees/application/fee_access_adapter.h"

#include "features/fees/application/tariffs_controller.h"
#include "features/fees/domain/fee_optimizer.h"

FeeAccessAdapter::FeeAccessAdapter(TariffsController *tariffs) : _tariffs(tariffs) {}

QList<OrderedJson> FeeAccessAdapter::tariffs() const
{
    QList<OrderedJson> list;
    if (_tariffs)
        for (const OperatorTariff &tariff : _tariffs->current())
            list.append(tariff.toJson());
    return list;
}

std::optional<FeePlanRecord> FeeAccessAdapter::plan(qsizetype index, bool withdraw, qint64 amount, bool viaApp,
                                                    bool toOtherOperator) const
{
    // The pointer is null once the controller is destroyed, and an index kept from a longer list
    // may now be past the end; both answer nothing.
    if (!_tariffs || index < 0 || index >= _tariffs->current().size())
        return std::nullopt;
    const auto plan = FeeOptimizer(12).plan(_tariffs->current()[index],
                                            withdraw ? FeeKind::withdraw : FeeKind::transfer, amount, viaApp,
                                            toOtherOperator ? TransferTarget::other : TransferTarget::same);
    if (!plan)
        return std::nullopt;
    FeePlanRecord record{plan->operatorName, plan->totalFee(), plan->directFee, plan->operationCount(),
                         plan->savings()};
    for (const FeePart &part : plan->parts)
        record.parts.append({part.amount, part.fee, part.count});
    return record;
}
