#pragma once

#include "core/services/json_util.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// One fee step of an operator: an operation of amount x with min <= x <= max costs `fee` Ariary.
struct FeeBracket {
    int64_t min = 0, max = 0, fee = 0;

    bool operator==(const FeeBracket &) const = default;
    // 0 <= min <= max and fee >= 0.
    bool isValid() const;
    OrderedJson toJson() const;
    // Nothing unless "min", "max" and "fee" are integers forming a valid bracket.
    static std::optional<FeeBracket> tryFromJson(const OrderedJson &json);
};

enum class FeeKind { withdraw, transfer };
enum class TransferTarget { same, other };

struct OperatorTariff {
    QString name; // also the operator's identity in the list
    QList<FeeBracket> withdraw, transfer;
    // Absent: the operator has no such grid (transfers then use `transfer`).
    std::optional<QList<FeeBracket>> transferOther, transferApp;
    bool official = false; // false: an estimate

    const QList<FeeBracket> &bracketsFor(FeeKind kind, TransferTarget target, bool viaApp) const;
    bool hasAppGrid() const { return transferApp.has_value(); }
    OrderedJson toJson() const;
    // Nothing for a non-object or a blank name; invalid brackets are dropped, an empty optional
    // grid reads as absent.
    static std::optional<OperatorTariff> tryFromJson(const OrderedJson &json);
    bool operator==(const OperatorTariff &) const = default;
};

// The grids shipped with the application: MVola, Orange Money, Airtel Money.
QList<OperatorTariff> madagascarTariffs();

// For the grid editors: after sorting by min, some bracket reaches into the next one.
bool bracketsOverlap(QList<FeeBracket> grid);
// Stable, so brackets with equal minima keep the order the user gave them.
void sortByMin(QList<FeeBracket> &grid);
