#include "core/errors.h"
#include "core/services/async_mutex.h"

#include <QCoroTask>
#include "support/await.h"
#include <QCoroTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

using namespace std::chrono_literals;

namespace {

QCoro::Task<void> record(QStringList *log, QString what, std::chrono::milliseconds delay)
{
    log->append(what + QStringLiteral(" start"));
    co_await QCoro::sleepFor(delay);
    log->append(what + QStringLiteral(" end"));
}

// An address on the current stack (a coroutine's own locals live in its heap frame).
[[gnu::noinline]] std::uintptr_t stackMark()
{
    volatile char mark = 0;
    return reinterpret_cast<std::uintptr_t>(&mark);
}

} // namespace

TEST(AsyncMutex, SecondFailingDoesNotBlockOrFailTheThird)
{
    AsyncMutex mutex;
    QStringList log;
    QString secondError;

    auto first = mutex.run([&]() -> QCoro::Task<int> {
        co_await record(&log, QStringLiteral("1"), 30ms);
        co_return 1;
    });
    auto second = mutex.run([&]() -> QCoro::Task<int> {
        co_await record(&log, QStringLiteral("2"), 5ms);
        throw AppError(QStringLiteral("second failed"));
        co_return 2;
    });
    auto third = mutex.run([&]() -> QCoro::Task<int> {
        co_await record(&log, QStringLiteral("3"), 1ms);
        co_return 3;
    });

    auto collect = [&]() -> QCoro::Task<std::tuple<int, int>> {
        const int a = co_await std::move(first);
        try {
            co_await std::move(second);
        } catch (const AppError &e) {
            secondError = e.message();
        }
        const int c = co_await std::move(third);
        co_return std::tuple{a, c};
    };
    const auto [a, c] = awaitSync(collect());

    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(secondError, QStringLiteral("second failed"));
    // Strictly one after the other, in the order queued, although the first is the slowest.
    EXPECT_EQ(log, (QStringList{"1 start", "1 end", "2 start", "2 end", "3 start", "3 end"}));
    EXPECT_FALSE(mutex.isBusy());
}

TEST(AsyncMutex, ActionsQueuedDuringARunWaitTheirTurn)
{
    AsyncMutex mutex;
    int inside = 0;
    int maxInside = 0;
    auto action = [&]() -> QCoro::Task<void> {
        ++inside;
        maxInside = std::max(maxInside, inside);
        co_await QCoro::sleepFor(2ms);
        --inside;
    };
    auto all = [&]() -> QCoro::Task<void> {
        std::vector<QCoro::Task<void>> tasks;
        for (int i = 0; i < 10; ++i)
            tasks.push_back(mutex.run(action));
        for (auto &t : tasks)
            co_await std::move(t);
    };
    awaitSync(all());
    EXPECT_EQ(maxInside, 1);
    EXPECT_FALSE(mutex.isBusy());
}

// Each waiter whose action finishes without suspending used to resume the next one from inside
// its own release, one stack level deeper each time, until the stack overflowed.
TEST(AsyncMutex, ALongQueueOfActionsThatNeverSuspendRunsInFlatStack)
{
    constexpr int count = 10'000;
    AsyncMutex mutex;
    std::vector<int> order;
    order.reserve(count);
    std::uintptr_t lowest = UINTPTR_MAX;
    std::uintptr_t highest = 0;
    auto all = [&]() -> QCoro::Task<void> {
        std::vector<QCoro::Task<void>> tasks;
        // The first owner suspends, so that every other action queues behind it.
        tasks.push_back(mutex.run([]() -> QCoro::Task<void> { co_await QCoro::sleepFor(5ms); }));
        for (int i = 0; i < count; ++i) {
            tasks.push_back(mutex.run([&, i]() -> QCoro::Task<void> {
                const std::uintptr_t at = stackMark();
                lowest = std::min(lowest, at);
                highest = std::max(highest, at);
                order.push_back(i);
                co_return;
            }));
        }
        EXPECT_TRUE(order.empty());
        for (auto &t : tasks)
            co_await std::move(t);
    };
    awaitSync(all());
    ASSERT_EQ(order.size(), size_t(count));
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    // Every action ran at about the same depth: far less than one frame per waiter.
    EXPECT_LT(highest - lowest, 64u * 1024u);
    EXPECT_FALSE(mutex.isBusy());
}
