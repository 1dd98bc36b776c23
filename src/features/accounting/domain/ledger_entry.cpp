/*
 * Converts ledger entries to and from JSON, and their enums to and from the names used in the
 * file. One table per enum, indexed by its value, serves both directions. Reading rejects an
 * element without a usable id, date or amount, but fills in a default for an unknown enum name or
 * a missing note.
 */
#include "features/accounting/domain/ledger_entry.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

// The order must match LedgerAccount: "mvola" at index 1 is LedgerAccount::mvola. These names are
// stored in files, so after renaming one, existing entries that use it would be read as cash. The
// two tables below follow the same rule with their own enums and defaults.
constexpr std::array<const char *, 4> accountNames{"orangeMoney", "mvola", "airtelMoney", "cash"};
constexpr std::array<const char *, 3> typeNames{"purchase", "sale", "expense"};
constexpr std::array<const char *, 2> directionNames{"credit", "debit"};

template <typename E, size_t N>
std::optional<E> fromName(const std::array<const char *, N> &names, const QString &name)
{
    // The index of the match becomes the enum value: "sale" is at index 1 of typeNames and gives
    // LedgerType::sale. The comparison is case-sensitive, so "Sale" finds nothing.
    for (size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i]))
            return E(i);
    return std::nullopt;
}

// A missing key and a value that is not text both give an empty string, which matches no name and
// so leads to the caller's default.
QString enumText(const OrderedJson &json, const char *key)
{
    const auto it = json.find(key);
    return it != json.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace

QString ledgerAccountName(LedgerAccount account) { return QString::fromLatin1(accountNames[size_t(account)]); }
QString ledgerTypeName(LedgerType type) { return QString::fromLatin1(typeNames[size_t(type)]); }
QString ledgerDirectionName(LedgerDirection direction) { return QString::fromLatin1(directionNames[size_t(direction)]); }
std::optional<LedgerAccount> ledgerAccountFromName(const QString &name) { return fromName<LedgerAccount>(accountNames, name); }
std::optional<LedgerType> ledgerTypeFromName(const QString &name) { return fromName<LedgerType>(typeNames, name); }
std::optional<LedgerDirection> ledgerDirectionFromName(const QString &name)
{
    return fromName<LedgerDirection>(directionNames, name);
}

OrderedJson LedgerEntry::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["id"] = id.toStdString();
    // Milliseconds are kept, but the pattern has no UTC offset, so the text is read back as local
    // time.
    json["date"] = date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
    json["amount"] = amount;
    json["account"] = ledgerAccountName(account).toStdString();
    json["type"] = ledgerTypeName(type).toStdString();
    json["direction"] = ledgerDirectionName(direction).toStdString();
    json["note"] = note.toStdString();
    return json;
}

std::optional<LedgerEntry> LedgerEntry::tryFromJson(const OrderedJson &json)
{
    if (!json.is_object())
        return std::nullopt;
    const auto id = json.find("id");
    if (id == json.end() || !id->is_string())
        return std::nullopt;
    const auto date = json.find("date");
    if (date == json.end())
        return std::nullopt;
    // A date that is not text is turned into its JSON text: the number 5 becomes "5", which is no
    // ISO date and gets the element rejected below.
    const QString dateText = date->is_string() ? QString::fromStdString(date->get<std::string>())
                                               : QString::fromStdString(date->dump());
    const QDateTime when = QDateTime::fromString(dateText, Qt::ISODateWithMs);
    if (!when.isValid())
        return std::nullopt;
    const auto amount = json.find("amount");
    if (amount == json.end() || !amount->is_number())
        return std::nullopt;
    // Whole Ariary: halves away from zero; a value beyond 64 bits is no amount at all.
    int64_t whole = 0;
    // Tested first because is_number_integer() is also true for unsigned values.
    if (amount->is_number_unsigned()) {
        const uint64_t value = amount->get<uint64_t>();
        if (value > uint64_t(std::numeric_limits<int64_t>::max()))
            return std::nullopt;
        whole = int64_t(value);
    } else if (amount->is_number_integer()) {
        const int64_t value = amount->get<int64_t>();
        // The smallest 64-bit value has no positive counterpart, so negating it would overflow.
        if (value == std::numeric_limits<int64_t>::min())
            return std::nullopt;
        // The sign is dropped, as the direction carries it: -1500 becomes 1500.
        whole = value < 0 ? -value : value;
    } else {
        // 2.5 and -2.5 both become 3.
        const double value = std::round(std::fabs(amount->get<double>()));
        // The limit lies just below the 64-bit maximum of about 9.22e18, so the cast that follows
        // stays in range.
        if (!std::isfinite(value) || value >= 9.2e18)
            return std::nullopt;
        whole = int64_t(value);
    }
    LedgerEntry entry;
    entry.id = QString::fromStdString(id->get<std::string>());
    entry.date = when;
    entry.amount = whole;
    entry.account = ledgerAccountFromName(enumText(json, "account")).value_or(LedgerAccount::cash);
    entry.type = ledgerTypeFromName(enumText(json, "type")).value_or(LedgerType::expense);
    entry.direction = ledgerDirectionFromName(enumText(json, "direction")).value_or(LedgerDirection::debit);
    const auto note = json.find("note");
    entry.note = note != json.end() && note->is_string() ? QString::fromStdString(note->get<std::string>()) : QString();
    return entry;
}

QString formatLedgerDate(const QDateTime &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}
