#include "features/fees/domain/fee_optimizer.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr int capacity = 64;
constexpr int64_t noFee = int64_t(1) << 62;
constexpr int64_t int64Max = std::numeric_limits<int64_t>::max();

// Sorted by min, largest first. Over brackets i..n-1: suffixMax[i] is the largest max,
// suffixMinFee[i] the lowest fee and suffixCheapest[i] the bracket with the lowest fee per
// Ariary of its max (-1 when every max is 0).
struct SortedGrid {
    QVarLengthArray<FeeBracket, 32> brackets;
    QVarLengthArray<int64_t, 33> suffixMax;
    QVarLengthArray<int64_t, 33> suffixMinFee;
    QVarLengthArray<int, 33> suffixCheapest;
};

// a costs less than b per Ariary of their maxima.
bool cheaperPerUnit(const FeeBracket &a, const FeeBracket &b)
{
    return __int128(a.fee) * b.max < __int128(b.fee) * a.max;
}

// Merges equal (amount, fee) parts in order of first appearance, then largest amount first.
QList<FeePart> grouped(const QList<FeePart> &parts)
{
    QList<FeePart> merged;
    for (const auto &part : parts) {
        auto same = std::find_if(merged.begin(), merged.end(),
                                 [&](const FeePart &m) { return m.amount == part.amount && m.fee == part.fee; });
        if (same != merged.end())
            same->count += part.count;
        else
            merged.append(part);
    }
    std::stable_sort(merged.begin(), merged.end(), [](const FeePart &a, const FeePart &b) { return a.amount > b.amount; });
    return merged;
}

// Depth-first search over a count per bracket. Nothing is allocated here: the current and the
// best operations are bracket indices in fixed arrays, in bracket order. Sums of maxima are
// clamped to the amount (nothing beyond it changes a decision), which keeps them within 64 bits.
struct Search {
    const FeeBracket *grid;
    const int64_t *suffixMax;
    const int64_t *suffixMinFee;
    const int *suffixCheapest;
    int n;
    int limit;
    int64_t amount;
    std::array<int, capacity> path{};
    std::array<int, capacity> best{};
    int bestOps = 0;
    int64_t bestFee = noFee;

    void visit(int i, int ops, int64_t minima, int64_t maxima, int64_t fee)
    {
        if (ops > 0 && minima <= amount && amount <= maxima && (fee < bestFee || (fee == bestFee && ops < bestOps))) {
            std::copy_n(path.begin(), ops, best.begin());
            bestOps = ops;
            bestFee = fee;
        }
        const int64_t need = amount - maxima;
        if (i == n || ops >= limit || __int128(limit - ops) * suffixMax[i] < need)
            return;
        // Beyond the pruning above, and changing no result: operations still to add cost at least
        // their maxima times the lowest fee per Ariary, and at least one fee. A subtree whose
        // bound cannot beat the incumbent, nor tie it with fewer operations, holds no candidate
        // that would be accepted. Without it, amounts near 12 x the largest max take 100+ ms.
        __int128 bound = fee;
        if (need > 0) {
            const FeeBracket &cheapest = grid[suffixCheapest[i]];
            const __int128 byRatio = (__int128(need) * cheapest.fee + cheapest.max - 1) / cheapest.max;
            bound += std::max(byRatio, __int128(suffixMinFee[i]));
        }
        if (bound > bestFee || (bound == bestFee && ops >= bestOps))
            return;
        const FeeBracket &bracket = grid[i];
        for (int g = 0;; ++g) {
            visit(i + 1, ops + g, minima, maxima, fee);
            // Conditions for g + 1, against the incumbent as it is now; written so as not to overflow.
            if (ops + g + 1 > limit || bracket.min > amount - minima || bracket.fee > bestFee - fee)
                break;
            minima += bracket.min;
            maxima = bracket.max >= amount - maxima ? amount : maxima + bracket.max;
            fee += bracket.fee;
            path[ops + g] = i;
        }
    }
};

std::optional<QList<FeePart>> exact(const SortedGrid &grid, int64_t amount, int limit)
{
    if (amount < 1)
        return QList<FeePart>();
    if (amount < grid.brackets.last().min)
        return std::nullopt;
    const int n = int(grid.brackets.size());
    Search search{grid.brackets.constData(), grid.suffixMax.constData(), grid.suffixMinFee.constData(),
                  grid.suffixCheapest.constData(), n, limit, amount};
    for (int i = 0; i < n; ++i) {
        const FeeBracket &b = grid.brackets[i];
        if (b.min <= amount && amount <= b.max) {
            search.bestFee = b.fee;
            search.best[0] = i;
            search.bestOps = 1;
            break;
        }
    }
    search.visit(0, 0, 0, 0, 0);
    if (search.bestOps == 0)
        return std::nullopt;

    // Every operation starts at its minimum; the rest raises them in turn up to their maxima.
    int64_t rest = amount;
    for (int k = 0; k < search.bestOps; ++k)
        rest -= grid.brackets[search.best[k]].min;
    QList<FeePart> parts;
    parts.reserve(search.bestOps);
    for (int k = 0; k < search.bestOps; ++k) {
        const FeeBracket &b = grid.brackets[search.best[k]];
        const int64_t raise = std::min(rest, b.max - b.min);
        rest -= raise;
        parts.append(FeePart{b.min + raise, b.fee, 1});
    }
    return grouped(parts);
}

int64_t totalOf(const QList<FeePart> &parts)
{
    int64_t total = 0;
    for (const auto &part : parts)
        total += part.fee * part.count;
    return total;
}

// Amounts beyond limit × M: repeats of the bracket cheapest per Ariary of its maximum, and an
// exact search for the rest (at most about 2 × M) for nine consecutive repeat counts.
std::optional<QList<FeePart>> bulk(const SortedGrid &grid, int64_t amount, int64_t largestMax, int limit)
{
    const FeeBracket *unit = &grid.brackets[0];
    for (const auto &b : grid.brackets)
        if (cheaperPerUnit(b, *unit) || (!cheaperPerUnit(*unit, b) && b.max > unit->max))
            unit = &b;
    if (unit->max <= 0)
        return std::nullopt;
    const __int128 max = unit->max;
    const __int128 twice = __int128(2) * largestMax;
    const __int128 start = amount <= twice ? 0 : (amount - twice + max - 1) / max;
    // Counts are int: a plan needing more operations than that is no plan.
    const __int128 countCap = std::numeric_limits<int>::max() - limit;

    std::optional<int64_t> bestTotal;
    int bestCount = 0;
    QList<FeePart> bestRest;
    for (__int128 j = start; j <= start + 8 && j * max <= amount && j <= countCap; ++j) {
        const int64_t rest = int64_t(amount - j * max);
        std::optional<QList<FeePart>> restParts = rest == 0 ? QList<FeePart>() : exact(grid, rest, limit);
        if (!restParts)
            continue;
        const __int128 total = j * unit->fee + totalOf(*restParts);
        if (total > int64Max)
            continue;
        if (!bestTotal || total < *bestTotal) {
            bestTotal = int64_t(total);
            bestCount = int(j);
            bestRest = std::move(*restParts);
        }
    }
    if (!bestTotal)
        return std::nullopt;
    QList<FeePart> parts;
    if (bestCount > 0)
        parts.append(FeePart{unit->max, unit->fee, bestCount});
    parts.append(bestRest);
    return grouped(parts);
}

} // namespace

int64_t FeePlan::totalFee() const { return totalOf(parts); }

int FeePlan::operationCount() const
{
    int count = 0;
    for (const auto &part : parts)
        count += part.count;
    return count;
}

int64_t FeePlan::savings() const { return directFee ? *directFee - totalFee() : 0; }

FeeOptimizer::FeeOptimizer(int maxOperations) : _limit(std::clamp(maxOperations, 1, capacity)) {}

std::optional<FeePlan> FeeOptimizer::plan(const OperatorTariff &tariff, FeeKind kind, int64_t amount, bool viaApp,
                                          TransferTarget target) const
{
    const QList<FeeBracket> &source = tariff.bracketsFor(kind, target, viaApp);
    // An editor may hand over a bracket that is not valid yet; the search relies on valid ones.
    SortedGrid grid;
    for (const auto &b : source)
        if (b.isValid())
            grid.brackets.append(b);
    if (grid.brackets.isEmpty())
        return std::nullopt;
    std::stable_sort(grid.brackets.begin(), grid.brackets.end(),
                     [](const FeeBracket &a, const FeeBracket &b) { return a.min > b.min; });
    if (amount < grid.brackets.last().min)
        return std::nullopt;
    const qsizetype n = grid.brackets.size();
    grid.suffixMax.resize(n + 1);
    grid.suffixMinFee.resize(n + 1);
    grid.suffixCheapest.resize(n + 1);
    grid.suffixMax[n] = 0;
    grid.suffixMinFee[n] = int64Max;
    grid.suffixCheapest[n] = -1;
    for (qsizetype i = n - 1; i >= 0; --i) {
        const FeeBracket &b = grid.brackets[i];
        const int next = grid.suffixCheapest[i + 1];
        grid.suffixMax[i] = std::max(b.max, grid.suffixMax[i + 1]);
        grid.suffixMinFee[i] = std::min(b.fee, grid.suffixMinFee[i + 1]);
        grid.suffixCheapest[i] = b.max > 0 && (next < 0 || cheaperPerUnit(b, grid.brackets[next])) ? int(i) : next;
    }
    const int64_t largestMax = grid.suffixMax[0];

    auto parts = __int128(amount) > __int128(_limit) * largestMax ? bulk(grid, amount, largestMax, _limit)
                                                                   : exact(grid, amount, _limit);
    if (!parts)
        return std::nullopt;
    FeePlan plan{tariff.name, std::move(*parts), std::nullopt};
    for (const auto &b : grid.brackets) {
        if (b.min <= amount && amount <= b.max) {
            plan.directFee = b.fee;
            break;
        }
    }
    return plan;
}
