#pragma once

#include "core/services/json_util.h"

#include <QList>
#include <QString>

#include <optional>

// `count` operations of `amount` Ariary, each costing `fee`.
struct FeePartRecord {
    qint64 amount = 0;
    qint64 fee = 0;
    int count = 0;
};

// The cheapest way found to move an amount with one operator.
struct FeePlanRecord {
    QString operatorName;
    qint64 totalFee = 0;
    // Nothing when no bracket covers the whole amount at once.
    std::optional<qint64> directFee{};
    int operations = 0;
    qint64 savings = 0;
    // Largest amount first.
    QList<FeePartRecord> parts{};
};

// The mobile-money tariffs in force and the fee optimizer, for other features (the assistant's
// tools); the fees feature implements it.
class FeeAccess {
public:
    virtual ~FeeAccess() = default;

    // The JSON form of every tariff in force, in order; each has its "name".
    virtual QList<OrderedJson> tariffs() const = 0;
    // The plan for the tariff at `index` of tariffs(), at most twelve operations; nothing when
    // its grid cannot cover the amount.
    virtual std::optional<FeePlanRecord> plan(qsizetype index, bool withdraw, qint64 amount, bool viaApp,
                                              bool toOtherOperator) const = 0;
};
