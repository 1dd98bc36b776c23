// FeeOptimizer::plan as the fee screen runs it on every keystroke: every amount from 1 000 to
// 5 000 000 Ar in steps of 1 000, per built-in operator and grid. Besides Google Benchmark's
// time per sweep: mean_us and max_us per plan (the goal is under 1 ms, max included);
// max_best_us, the slowest amount when each is timed three times and its fastest run kept,
// tells a slow search from a preempted one on a busy machine; plans counts amounts with a plan.

#include <benchmark/benchmark.h>

#include "features/fees/domain/fee_optimizer.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace {

struct Channel {
    const char *label;
    FeeKind kind;
    TransferTarget target;
    bool viaApp;
};

constexpr Channel channels[] = {
    {"withdraw", FeeKind::withdraw, TransferTarget::same, false},
    {"transfer", FeeKind::transfer, TransferTarget::same, false},
    {"transferOther", FeeKind::transfer, TransferTarget::other, false},
    {"transferApp", FeeKind::transfer, TransferTarget::same, true},
};

void sweep(benchmark::State &state, const OperatorTariff &tariff, Channel channel)
{
    using Clock = std::chrono::steady_clock;
    const FeeOptimizer optimizer;
    double totalUs = 0, maxUs = 0, maxBestUs = 0;
    int64_t plans = 0, covered = 0;
    for (auto _ : state) {
        covered = 0;
        for (int64_t amount = 1'000; amount <= 5'000'000; amount += 1'000) {
            double bestUs = 1e300;
            bool found = false;
            for (int run = 0; run < 3; ++run) {
                const auto start = Clock::now();
                auto plan = optimizer.plan(tariff, channel.kind, amount, channel.viaApp, channel.target);
                const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
                benchmark::DoNotOptimize(plan);
                totalUs += us;
                maxUs = std::max(maxUs, us);
                bestUs = std::min(bestUs, us);
                ++plans;
                found = plan.has_value();
            }
            maxBestUs = std::max(maxBestUs, bestUs);
            covered += found ? 1 : 0;
        }
    }
    state.counters["mean_us"] = totalUs / double(plans);
    state.counters["max_us"] = maxUs;
    state.counters["max_best_us"] = maxBestUs;
    state.counters["plans"] = double(covered);
}

const bool registered = [] {
    static const QList<OperatorTariff> tariffs = madagascarTariffs();
    for (const auto &tariff : tariffs) {
        for (const Channel &channel : channels) {
            if (channel.viaApp && !tariff.hasAppGrid())
                continue;
            if (channel.target == TransferTarget::other && !tariff.transferOther)
                continue;
            const std::string name = "Plan/" + tariff.name.toStdString() + "/" + channel.label;
            benchmark::RegisterBenchmark(name.c_str(), sweep, tariff, channel)->Unit(benchmark::kMillisecond)->Iterations(1);
        }
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
