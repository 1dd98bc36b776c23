/*
 * Checks the fee planner by pinning known plans, unusual grids and extreme values, then by
 * comparing it with an exhaustive search. A plan splits an amount into operations, each charged by
 * one bracket of a grid; the lowest total fee wins, and the fewest operations settle a tie. Tests
 * either take a built-in operator by name or wrap a small handmade grid as a withdrawal tariff.
 * The parts are then multiplied out and summed to show that no money is lost or added. The
 * exhaustive search shares only the grid and the amount with the planner, so an error in one is
 * not copied into the other.
 */
#include "features/fees/domain/fee_optimizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// Returns a reference into a list that lives until the program ends, so a test may keep it across
// statements. An unknown name throws, which fails the test instead of handing back some other
// operator's grids.
const OperatorTariff &builtIn(const QString &name)
{
    static const QList<OperatorTariff> tariffs = madagascarTariffs();
    for (const auto &tariff : tariffs)
        if (tariff.name == name)
            return tariff;
    throw std::runtime_error("no such operator");
}

// The transfer grids stay unset, so plans on this tariff must be asked for with FeeKind::withdraw.
OperatorTariff withdrawOnly(QList<FeeBracket> grid)
{
    OperatorTariff tariff;
    tariff.name = u"Test"_s;
    tariff.withdraw = std::move(grid);
    return tariff;
}

// A part stands for count equal operations, so its amount is multiplied: one part of 5'000'000
// with count 60 is 300'000'000.
int64_t partsSum(const FeePlan &plan)
{
    int64_t sum = 0;
    for (const auto &part : plan.parts)
        sum += part.amount * part.count;
    return sum;
}

struct Best {
    int64_t fee = 0;
    int operations = 0;
};

// Independent of the optimizer: every multiset of at most 12 operations, brackets taken from
// the last in the grid to the first, cut only where the minima already exceed the amount, the
// largest maximum can no longer reach it, or the fee already exceeds the best found.
struct BruteForce {
    // Held by reference: the grid must outlive the search.
    const QList<FeeBracket> &grid;
    int64_t amount;
    int64_t largestMax = 0;
    std::optional<Best> best{};

    void walk(qsizetype i, int operations, int64_t minima, int64_t maxima, int64_t fee)
    {
        // Only a strictly higher fee is cut. An equal fee goes on, because it may still lead to
        // the same total with fewer operations.
        if (best && fee > best->fee)
            return;
        // Chosen brackets can be filled to the exact amount when it lies between the sums of their
        // minima and maxima. Two operations in a 1 to 10 bracket cover 2 to 20, so 20 fits and 21
        // does not. Dearer candidates are already gone here, so the operations test decides only
        // between equal fees.
        if (operations > 0 && minima <= amount && amount <= maxima
            && (!best || fee < best->fee || operations < best->operations))
            best = Best{fee, operations};
        // Below index 0 there is no bracket left to choose. Otherwise the unused operations add at
        // most largestMax each; when even that falls short of the amount, this branch cannot reach
        // it.
        if (i < 0 || maxima + (12 - operations) * largestMax < amount)
            return;
        const FeeBracket &b = grid[i];
        // Count 0 skips the bracket. A bracket with minimum 0 never raises the minima, so for it
        // the limit of 12 operations is what ends the loop.
        for (int count = 0; operations + count <= 12 && minima + count * b.min <= amount; ++count)
            walk(i - 1, operations + count, minima + count * b.min, maxima + count * b.max, fee + count * b.fee);
    }

    // At least one operation is required, so amount 0 finds nothing here, while the planner
    // answers it with an empty plan. Compare the two on positive amounts only.
    std::optional<Best> run()
    {
        // Must come before the walk: with largestMax still 0, the reach test would reject a
        // positive amount at the first step.
        for (const auto &b : grid)
            largestMax = std::max(largestMax, b.max);
        walk(grid.size() - 1, 0, 0, 0, 0);
        return best;
    }
};

// The order here is kind, target, viaApp, whereas plan() takes viaApp before target; pass the
// fields by name.
struct Channel {
    FeeKind kind;
    TransferTarget target;
    bool viaApp;
};

} // namespace

// Parts read as amount, fee for one operation, count. For the split transfer, 250 + 65 = 315
// against 500 in one operation, a saving of 185. In the tie, two operations of 25'000 would also
// cost 500, so the single one is expected. The bulk case costs 60 * 7'500 = 450'000; no bracket
// takes 300'000'000 at once, so there is no direct fee and the savings are 0.
TEST(FeeOptimizer, PlansTheDocumentedCases)
{
    const FeeOptimizer optimizer;
    const struct {
        const char *name;
        QString operatorName;
        FeeKind kind;
        int64_t amount;
        QList<FeePart> parts;
        std::optional<int64_t> directFee;
        int64_t total, savings;
    } cases[] = {
        {"single withdrawal", u"MVola"_s, FeeKind::withdraw, 1'000, {{1'000, 100, 1}}, 100, 100, 0},
        {"split transfer", u"Orange Money"_s, FeeKind::transfer, 30'000, {{25'000, 250, 1}, {5'000, 65, 1}}, 500, 315, 185},
        {"fewer operations win a tie", u"Orange Money"_s, FeeKind::transfer, 50'000, {{50'000, 500, 1}}, 500, 500, 0},
        {"split withdrawal", u"Orange Money"_s, FeeKind::withdraw, 60'000, {{50'000, 1'300, 1}, {10'000, 275, 1}}, 1'900, 1'575, 325},
        {"bulk", u"MVola"_s, FeeKind::transfer, 300'000'000, {{5'000'000, 7'500, 60}}, std::nullopt, 450'000, 0},
    };
    for (const auto &c : cases) {
        const auto plan = optimizer.plan(builtIn(c.operatorName), c.kind, c.amount, false, TransferTarget::same);
        ASSERT_TRUE(plan.has_value()) << c.name;
        EXPECT_EQ(plan->operatorName, c.operatorName) << c.name;
        EXPECT_EQ(plan->parts, c.parts) << c.name;
        EXPECT_EQ(plan->directFee, c.directFee) << c.name;
        EXPECT_EQ(plan->totalFee(), c.total) << c.name;
        EXPECT_EQ(plan->savings(), c.savings) << c.name;
        // Being split depends on operations, not on the number of parts: the bulk case has one
        // part but 60 operations.
        EXPECT_EQ(plan->isSplit(), plan->operationCount() > 1) << c.name;
    }
    EXPECT_FALSE(optimizer.plan(builtIn(u"MVola"_s), FeeKind::withdraw, 1'000, false, TransferTarget::same)->isSplit());
}

TEST(FeeOptimizer, AmountsOutsideTheGridGiveNoPlanOrAnEmptyOne)
{
    const FeeOptimizer optimizer;
    // The bracket would accept 0 for a fee of 50, yet nothing needs to be sent, so the plan
    // exists, is empty and costs nothing.
    const auto zero = optimizer.plan(withdrawOnly({{0, 1'000, 50}}), FeeKind::withdraw, 0, false, TransferTarget::same);
    ASSERT_TRUE(zero.has_value());
    EXPECT_TRUE(zero->parts.isEmpty());
    EXPECT_EQ(zero->totalFee(), 0);
    EXPECT_EQ(zero->operationCount(), 0);

    // Orange Money's grids start at 200. Splitting 150 only makes smaller pieces, so no channel
    // can carry it.
    const OperatorTariff &orange = builtIn(u"Orange Money"_s);
    for (const Channel ch : {Channel{FeeKind::withdraw, TransferTarget::same, false},
                             Channel{FeeKind::transfer, TransferTarget::same, false},
                             Channel{FeeKind::transfer, TransferTarget::same, true},
                             Channel{FeeKind::transfer, TransferTarget::other, false}})
        EXPECT_FALSE(optimizer.plan(orange, ch.kind, 150, ch.viaApp, ch.target).has_value());

    // Here the answer is no plan at all, unlike the empty plan for zero. A 0 to 0 bracket adds
    // nothing however often it is used. The 1 to 1 bracket would need 999'999'999'999'999
    // operations. In the last grid, 3 lies inside the brackets with a negative minimum and a
    // negative fee, so getting no plan shows that both are ignored.
    const struct {
        const char *name;
        QList<FeeBracket> grid;
        int64_t amount;
    } none[] = {
        {"empty grid", {}, 1'000},
        {"negative amount", {{0, 10, 1}}, -5},
        {"gap of an edited grid", {{100, 200, 1}, {5'000, 6'000, 1}}, 3'000},
        {"zero-width grid", {{0, 0, 0}}, 5},
        {"more operations than an int holds", {{1, 1, 1}}, 999'999'999'999'999},
        {"only invalid brackets", {{10, 5, 1}, {-1, 5, 1}, {1, 5, -1}}, 3},
    };
    for (const auto &c : none)
        EXPECT_FALSE(optimizer.plan(withdrawOnly(c.grid), FeeKind::withdraw, c.amount, false, TransferTarget::same))
            << c.name;
}

TEST(FeeOptimizer, LargeValuesDoNotOverflow)
{
    const FeeOptimizer optimizer;
    constexpr int64_t huge = std::numeric_limits<int64_t>::max();
    // Adding another maximum or fee to these values would pass the int64_t limit. In the third
    // case 10 + 10 costs 2, far below the huge fee of one operation. In the last, 999'999'999
    // operations of 1'000'000 leave 999'999, which takes one more: 1'000'000'000 operations at 100
    // make 100'000'000'000.
    const struct {
        const char *name;
        QList<FeeBracket> grid;
        int64_t amount;
        int64_t total;
    } cases[] = {
        {"whole range in one bracket", {{1, huge, huge}}, 999'999'999'999'999, huge},
        {"huge brackets beside small ones", {{1, 10, 1}, {11, huge, huge - 1}}, huge, huge - 1},
        {"split cheaper than a huge fee", {{1, 10, 1}, {11, huge / 2, huge}}, 20, 2},
        {"largest typed amount in bulk", {{1, 1'000, 3}, {1'001, 1'000'000, 100}}, 999'999'999'999'999, 100'000'000'000},
    };
    for (const auto &c : cases) {
        const auto plan = optimizer.plan(withdrawOnly(c.grid), FeeKind::withdraw, c.amount, false, TransferTarget::same);
        ASSERT_TRUE(plan.has_value()) << c.name;
        EXPECT_EQ(plan->totalFee(), c.total) << c.name;
        EXPECT_EQ(partsSum(*plan), c.amount) << c.name;
    }
}

TEST(FeeOptimizer, BulkPlansAddUpToTheAmount)
{
    const FeeOptimizer optimizer;
    for (const auto &tariff : madagascarTariffs()) {
        // The first three amounts are one more than twelve times 5'000'000, 10'000'000 and
        // 20'000'000, the upper ends of the built-in grids.
        for (const int64_t amount : {60'000'001LL, 120'000'001LL, 240'000'001LL, 300'000'000LL, 300'000'001LL,
                                     1'234'567'891LL, 999'999'999'999'999LL}) {
            for (const Channel ch : {Channel{FeeKind::withdraw, TransferTarget::same, false},
                                     Channel{FeeKind::transfer, TransferTarget::same, false},
                                     Channel{FeeKind::transfer, TransferTarget::other, false}}) {
                const auto plan = optimizer.plan(tariff, ch.kind, amount, ch.viaApp, ch.target);
                ASSERT_TRUE(plan.has_value()) << tariff.name.toStdString() << ' ' << amount;
                EXPECT_EQ(partsSum(*plan), amount) << tariff.name.toStdString() << ' ' << amount;
                // Beyond every bracket: nothing to compare with.
                EXPECT_FALSE(plan->directFee.has_value());
            }
        }
    }
}

// Addresses are compared, not contents, so bracketsFor must return the tariff's own member and not
// an equal list. Without special grids, a transfer falls back to the ordinary one.
TEST(FeeOptimizer, GridChoice)
{
    OperatorTariff t = withdrawOnly({{1, 1, 1}});
    t.transfer = {{1, 1, 2}};
    const auto &withdraw = t.withdraw, &transfer = t.transfer;
    EXPECT_EQ(&t.bracketsFor(FeeKind::withdraw, TransferTarget::other, true), &withdraw);
    EXPECT_EQ(&t.bracketsFor(FeeKind::transfer, TransferTarget::other, false), &transfer);
    EXPECT_EQ(&t.bracketsFor(FeeKind::transfer, TransferTarget::same, true), &transfer);

    t.transferOther = QList<FeeBracket>{{1, 1, 3}};
    t.transferApp = QList<FeeBracket>{{1, 1, 4}};
    // The pointers into the optionals are taken after both are filled. A transfer to another
    // operator uses transferOther even when made in the app, and a withdrawal ignores both target
    // and app.
    const struct {
        FeeKind kind;
        TransferTarget target;
        bool viaApp;
        const QList<FeeBracket> *grid;
    } cases[] = {
        {FeeKind::withdraw, TransferTarget::same, true, &t.withdraw},
        {FeeKind::transfer, TransferTarget::same, false, &t.transfer},
        {FeeKind::transfer, TransferTarget::same, true, &*t.transferApp},
        {FeeKind::transfer, TransferTarget::other, false, &*t.transferOther},
        {FeeKind::transfer, TransferTarget::other, true, &*t.transferOther},
    };
    for (const auto &c : cases)
        EXPECT_EQ(&t.bracketsFor(c.kind, c.target, c.viaApp), c.grid) << int(c.kind) << int(c.target) << c.viaApp;
}

TEST(FeeOptimizer, MatchesABruteForceSearchOnTheBuiltInGrids)
{
    const FeeOptimizer optimizer;
    const Channel channels[] = {{FeeKind::withdraw, TransferTarget::same, false},
                                {FeeKind::transfer, TransferTarget::same, false},
                                {FeeKind::transfer, TransferTarget::same, true},
                                {FeeKind::transfer, TransferTarget::other, false}};
    // The search stops at 12 operations, so the comparison holds only while the cheapest plan
    // needs no more than that. Raising this limit may make the two disagree without any error in
    // the planner.
    constexpr int64_t top = 3'000'000;
    int compared = 0;
    QList<QList<FeeBracket>> seen;
    for (const auto &tariff : madagascarTariffs()) {
        for (const Channel ch : channels) {
            // Without an app grid the lookup would return the ordinary transfer grid, which has
            // its own channel.
            if (ch.viaApp && !tariff.hasAppGrid())
                continue;
            const QList<FeeBracket> &grid = tariff.bracketsFor(ch.kind, ch.target, ch.viaApp);
            // Airtel Money shares Orange Money's grids: once is enough.
            if (seen.contains(grid))
                continue;
            seen.append(grid);
            // Fees change at bracket edges, and splits into two or three full operations change at
            // multiples of the maximum, so those points are taken with their neighbours. 100 and
            // 199 lie below Orange Money's minimum and check that both sides find no plan. The set
            // drops duplicates.
            std::set<int64_t> amounts{100, 199, 2'999'999, top};
            for (const auto &b : grid)
                for (const int64_t edge : {b.min, b.max, 2 * b.max, 3 * b.max})
                    for (const int64_t delta : {-1, 0, 1})
                        if (edge + delta >= 100 && edge + delta <= top)
                            amounts.insert(edge + delta);
            // Spread between the edges: a fixed multiplicative walk.
            for (int64_t a = 100; a <= top; a = a * 13 / 10 + 7)
                amounts.insert(a);

            for (const int64_t amount : amounts) {
                const auto plan = optimizer.plan(tariff, ch.kind, amount, ch.viaApp, ch.target);
                const auto expected = BruteForce{grid, amount}.run();
                const std::string where = tariff.name.toStdString() + " " + std::to_string(int(ch.kind)) + "/"
                                        + std::to_string(int(ch.target)) + "/" + std::to_string(ch.viaApp) + " "
                                        + std::to_string(amount);
                ++compared;
                ASSERT_EQ(plan.has_value(), expected.has_value()) << where;
                if (!plan)
                    continue;
                EXPECT_EQ(plan->totalFee(), expected->fee) << where;
                // Fee and count are compared, not the parts themselves: the same brackets can
                // often be filled in several ways at equal cost.
                EXPECT_EQ(plan->operationCount(), expected->operations) << where;
                EXPECT_EQ(partsSum(*plan), amount) << where;
                for (const auto &part : plan->parts) {
                    EXPECT_GE(part.count, 1) << where;
                    // Each part must fit a real bracket and carry that bracket's fee; a correct
                    // total alone would not show this.
                    EXPECT_TRUE(std::any_of(grid.begin(), grid.end(), [&](const FeeBracket &b) {
                        return b.min <= part.amount && part.amount <= b.max && b.fee == part.fee;
                    })) << where << " part " << part.amount;
                }
            }
        }
    }
    // Fails if the loops above stop producing cases, which would otherwise pass without checking
    // much.
    EXPECT_GT(compared, 500);
}
