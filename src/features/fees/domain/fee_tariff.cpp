/*
 * Holds the rules of a fee grid: which brackets are valid, which grid applies to an operation, how
 * both travel to and from JSON, and the built-in grids. Reading is lenient by level: a bad bracket
 * is dropped from its grid, a bad grid reads as empty, and only a tariff without a usable name is
 * refused whole. A grid is a plain list in which order and overlaps are not enforced; sortByMin()
 * and bracketsOverlap() are there for callers that need them.
 */
#include "features/fees/domain/fee_tariff.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <utility>

namespace {

// Accepts JSON integers only: 100.0 or "100" gives nothing. Negative values pass here and are
// refused later by FeeBracket::isValid().
std::optional<int64_t> integerField(const OrderedJson &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number_integer())
        return std::nullopt;
    if (it->is_number_unsigned()) {
        const uint64_t value = it->get<uint64_t>();
        // Without this check 9223372036854775808, one above the signed maximum, would become
        // negative in the cast.
        if (value > uint64_t(std::numeric_limits<int64_t>::max()))
            return std::nullopt;
        return int64_t(value);
    }
    return it->get<int64_t>();
}

OrderedJson gridToJson(const QList<FeeBracket> &grid)
{
    OrderedJson array = OrderedJson::array();
    for (const auto &bracket : grid)
        array.push_back(bracket.toJson());
    return array;
}

// A missing or non-array value reads as an empty grid.
QList<FeeBracket> gridFromJson(const OrderedJson &json, const char *key)
{
    QList<FeeBracket> grid;
    const auto it = json.find(key);
    if (it == json.end() || !it->is_array())
        return grid;
    for (const auto &value : *it)
        if (auto bracket = FeeBracket::tryFromJson(value))
            grid.append(*bracket);
    return grid;
}

// An empty grid becomes an absent one, so bracketsFor() falls back to the ordinary transfer grid
// instead of returning a grid with no fees.
std::optional<QList<FeeBracket>> optionalGridFromJson(const OrderedJson &json, const char *key)
{
    QList<FeeBracket> grid = gridFromJson(json, key);
    if (grid.isEmpty())
        return std::nullopt;
    return grid;
}

// Each bracket starts one Ariary above the previous maximum.
QList<FeeBracket> chain(int64_t firstMin, std::initializer_list<std::pair<int64_t, int64_t>> maxAndFee)
{
    // With a first minimum of 200 and the pairs {1'000, 100} and {5'000, 150}, this gives 200 to
    // 1'000 at 100, then 1'001 to 5'000 at 150. The pairs must be in rising order of maximum, or a
    // bracket would end below its start.
    QList<FeeBracket> grid;
    int64_t min = firstMin;
    for (const auto &[max, fee] : maxAndFee) {
        grid.append(FeeBracket{min, max, fee});
        min = max + 1;
    }
    return grid;
}

} // namespace

// Both ends belong to the bracket, so min equal to max is valid and covers a single amount. Zero
// is allowed for all three values.
bool FeeBracket::isValid() const { return min >= 0 && max >= min && fee >= 0; }

OrderedJson FeeBracket::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["min"] = min;
    json["max"] = max;
    json["fee"] = fee;
    return json;
}

std::optional<FeeBracket> FeeBracket::tryFromJson(const OrderedJson &json)
{
    if (!json.is_object())
        return std::nullopt;
    const auto min = integerField(json, "min");
    const auto max = integerField(json, "max");
    const auto fee = integerField(json, "fee");
    if (!min || !max || !fee)
        return std::nullopt;
    const FeeBracket bracket{*min, *max, *fee};
    if (!bracket.isValid())
        return std::nullopt;
    return bracket;
}

// A withdrawal ignores the target and the app flag. A transfer to another operator ignores the app
// flag too: it uses transferOther, or the ordinary grid when that is absent. The reference points
// into this tariff, so it must not outlive the tariff or a change to its grids.
const QList<FeeBracket> &OperatorTariff::bracketsFor(FeeKind kind, TransferTarget target, bool viaApp) const
{
    if (kind == FeeKind::withdraw)
        return withdraw;
    if (target == TransferTarget::other && transferOther)
        return *transferOther;
    if (target == TransferTarget::same && viaApp && transferApp)
        return *transferApp;
    return transfer;
}

// The two optional grids are written only when present. One that is present but empty is written
// as an empty array and comes back absent from tryFromJson().
OrderedJson OperatorTariff::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["name"] = toJsonString(name);
    json["official"] = official;
    json["withdraw"] = gridToJson(withdraw);
    json["transfer"] = gridToJson(transfer);
    if (transferOther)
        json["transferOther"] = gridToJson(*transferOther);
    if (transferApp)
        json["transferApp"] = gridToJson(*transferApp);
    return json;
}

std::optional<OperatorTariff> OperatorTariff::tryFromJson(const OrderedJson &json)
{
    if (!json.is_object())
        return std::nullopt;
    const auto name = json.find("name");
    if (name == json.end() || !name->is_string())
        return std::nullopt;
    OperatorTariff tariff;
    // Trimmed before the check, so a name made only of spaces is refused. The controller finds
    // operators by exact name, and a stray space in the file would otherwise defeat the match.
    tariff.name = fromJsonString(*name).trimmed();
    if (tariff.name.isEmpty())
        return std::nullopt;
    const auto official = json.find("official");
    // A missing or non-boolean value reads as false.
    tariff.official = official != json.end() && official->is_boolean() && official->get<bool>();
    tariff.withdraw = gridFromJson(json, "withdraw");
    tariff.transfer = gridFromJson(json, "transfer");
    tariff.transferOther = optionalGridFromJson(json, "transferOther");
    tariff.transferApp = optionalGridFromJson(json, "transferApp");
    return tariff;
}

QList<OperatorTariff> madagascarTariffs()
{
    // Maxima up to 10 000 000 shared by every Orange Money grid and the MVola withdrawal.
    const auto orangeWithdraw = chain(200, {{1'000, 100},         {5'000, 150},         {10'000, 275},
                                            {20'000, 550},        {25'000, 650},        {50'000, 1'300},
                                            {100'000, 1'900},     {250'000, 3'400},     {500'000, 4'700},
                                            {1'000'000, 8'800},   {2'000'000, 14'700},  {3'000'000, 19'600},
                                            {4'000'000, 24'500},  {5'000'000, 29'400},  {6'000'000, 34'300},
                                            {7'000'000, 39'200},  {8'000'000, 44'100},  {9'000'000, 49'000},
                                            {10'000'000, 53'900}});
    const auto orangeTransfer = chain(200, {{1'000, 65},          {5'000, 65},          {10'000, 150},
                                            {20'000, 250},        {25'000, 250},        {50'000, 500},
                                            {100'000, 1'000},     {250'000, 1'900},     {500'000, 1'900},
                                            {1'000'000, 3'200},   {2'000'000, 3'800},   {3'000'000, 5'000},
                                            {4'000'000, 6'300},   {5'000'000, 7'500},   {6'000'000, 9'400},
                                            {7'000'000, 10'700},  {8'000'000, 12'500},  {9'000'000, 14'400},
                                            {10'000'000, 15'700}});
    const auto orangeApp = chain(200, {{1'000, 35},         {5'000, 35},         {10'000, 75},
                                       {20'000, 125},       {25'000, 125},       {50'000, 250},
                                       {100'000, 500},      {250'000, 950},      {500'000, 950},
                                       {1'000'000, 1'600},  {2'000'000, 1'900},  {3'000'000, 2'500},
                                       {4'000'000, 3'150},  {5'000'000, 3'750},  {6'000'000, 4'700},
                                       {7'000'000, 5'350},  {8'000'000, 6'250},  {9'000'000, 7'200},
                                       {10'000'000, 7'850}});
    // Stops at 5'000'000 while the other Orange grids reach 10'000'000. A transfer of 6'000'000 to
    // another operator thus has no direct fee and can only be planned as several operations.
    const auto orangeOther = chain(200, {{1'000, 140},         {5'000, 140},         {10'000, 300},
                                         {20'000, 500},        {25'000, 500},        {50'000, 900},
                                         {100'000, 1'400},     {250'000, 3'000},     {500'000, 4'500},
                                         {1'000'000, 7'200},   {2'000'000, 11'500},  {3'000'000, 14'000},
                                         {4'000'000, 17'600},  {5'000'000, 18'600}});

    QList<FeeBracket> mvolaWithdraw = orangeWithdraw;
    // Only the lower bound differs: the first bracket becomes 100 to 1'000, still at a fee of 100.
    mvolaWithdraw.first().min = 100;
    // Ten more brackets of one million each: the first is 10'000'001 to 11'000'000 at 59'000, the
    // last 19'000'001 to 20'000'000 at 100'000.
    int64_t fromMin = 10'000'001;
    for (const int64_t fee : {59'000, 64'000, 69'000, 74'000, 79'000, 84'000, 89'000, 94'000, 98'000, 100'000}) {
        mvolaWithdraw.append(FeeBracket{fromMin, fromMin + 999'999, fee});
        fromMin += 1'000'000;
    }

    QList<FeeBracket> mvolaTransfer = chain(100, {{1'000, 70},      {5'000, 70},      {10'000, 150},
                                                  {25'000, 250},    {50'000, 500},    {100'000, 1'000},
                                                  {250'000, 1'900}, {500'000, 1'900}});
    // The table above ends at 500'000, so the first bracket added covers only 500'001 to
    // 1'000'000, at 3'200. The next nineteen are one million wide and end at 20'000'000. Taking
    // each minimum from the last maximum keeps the grid free of gaps.
    int64_t max = 1'000'000;
    for (const int64_t fee : {3'200, 3'800, 5'000, 6'300, 7'500, 9'400, 10'700, 12'500, 14'400, 15'700, 17'500,
                              18'800, 20'000, 21'300, 23'200, 25'000, 26'300, 28'200, 30'000, 31'300}) {
        mvolaTransfer.append(FeeBracket{mvolaTransfer.last().max + 1, max, fee});
        max += 1'000'000;
    }

    const auto mvolaOther = chain(300, {{1'000, 200},        {5'000, 250},        {10'000, 500},
                                        {25'000, 1'000},     {50'000, 1'500},     {100'000, 2'000},
                                        {250'000, 3'500},    {500'000, 5'000},    {1'000'000, 8'500},
                                        {2'000'000, 12'000}, {3'000'000, 14'500}, {4'000'000, 19'500},
                                        {5'000'000, 24'000}});

    // The last operator reuses the Orange Money grids without the app grid, so its transfers made
    // through the app pay the ordinary transfer fee. It is also the only one not marked official.
    return {
        OperatorTariff{QStringLiteral("MVola"), mvolaWithdraw, mvolaTransfer, mvolaOther, std::nullopt, true},
        OperatorTariff{QStringLiteral("Orange Money"), orangeWithdraw, orangeTransfer, orangeOther, orangeApp, true},
        OperatorTariff{QStringLiteral("Airtel Money"), orangeWithdraw, orangeTransfer, orangeOther, std::nullopt, false},
    };
}

// The sort is stable: brackets with the same minimum keep their relative order.
void sortByMin(QList<FeeBracket> &grid)
{
    std::stable_sort(grid.begin(), grid.end(), [](const FeeBracket &a, const FeeBracket &b) { return a.min < b.min; });
}

// Takes the grid by value, so sorting it leaves the caller's order alone.
bool bracketsOverlap(QList<FeeBracket> grid)
{
    sortByMin(grid);
    // Once sorted, comparing neighbours is enough for valid brackets: one that reaches a later
    // bracket also reaches the next. Both ends are inclusive, so 200 to 1'000 followed by 1'000 to
    // 5'000 overlaps, while a start at 1'001 does not. An empty grid or a single bracket gives
    // false.
    for (qsizetype i = 0; i + 1 < grid.size(); ++i)
        if (grid[i].max >= grid[i + 1].min)
            return true;
    return false;
}
