#pragma once

#include "features/fees/domain/fee_tariff.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// `count` operations of `amount` Ariary each, each costing `fee`.
struct FeePart {
    int64_t amount = 0;
    int64_t fee = 0;
    int count = 0;
    bool operator==(const FeePart &) const = default;
};

struct FeePlan {
    QString operatorName;
    QList<FeePart> parts; // largest amount first
    // The whole amount as one operation; absent when no bracket covers it.
    std::optional<int64_t> directFee;

    int64_t totalFee() const;
    int operationCount() const;
    // What splitting saves over one operation; 0 without a direct fee.
    int64_t savings() const;
    bool isSplit() const { return operationCount() > 1; }
};

// The cheapest set of at most `maxOperations` operations whose amounts add up to the amount,
// fewer operations winning a tie; far beyond the grid, most of it in repeats of the cheapest
// bracket per Ariary. Cheap enough to run on every keystroke.
class FeeOptimizer {
public:
    // Clamped to 1..64 (the search keeps its operations in fixed arrays).
    explicit FeeOptimizer(int maxOperations = 12);

    // Nothing when the grid is empty or cannot cover the amount.
    std::optional<FeePlan> plan(const OperatorTariff &tariff, FeeKind kind, int64_t amount, bool viaApp,
                                TransferTarget target) const;

private:
    int _limit;
};
