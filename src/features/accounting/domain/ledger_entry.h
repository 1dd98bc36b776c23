#pragma once

#include "core/services/json_util.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

enum class LedgerAccount { orangeMoney, mvola, airtelMoney, cash };
enum class LedgerType { purchase, sale, expense };
enum class LedgerDirection { credit, debit };

QString ledgerAccountName(LedgerAccount account);
QString ledgerTypeName(LedgerType type);
QString ledgerDirectionName(LedgerDirection direction);
std::optional<LedgerAccount> ledgerAccountFromName(const QString &name);
std::optional<LedgerType> ledgerTypeFromName(const QString &name);
std::optional<LedgerDirection> ledgerDirectionFromName(const QString &name);

struct LedgerEntry {
    QString id;
    QDateTime date;
    // Whole Ariary, always positive; the sign comes from the direction.
    int64_t amount = 0;
    LedgerAccount account = LedgerAccount::cash;
    LedgerType type = LedgerType::expense;
    LedgerDirection direction = LedgerDirection::debit;
    QString note;

    int64_t signedAmount() const { return direction == LedgerDirection::credit ? amount : -amount; }

    OrderedJson toJson() const;
    // None when an element fails a required check (object, text id, parsable date, numeric
    // amount); the enums fall back to cash, expense and debit.
    static std::optional<LedgerEntry> tryFromJson(const OrderedJson &json);
    bool operator==(const LedgerEntry &) const = default;
};

// "dd/MM/yyyy".
QString formatLedgerDate(const QDateTime &date);
