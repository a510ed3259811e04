// The cost of the test at the values the exercise and its users reach, and of a whole run.
// Each test case runs side by side as `plain` (one `value % d` per trial division: the
// baseline), `vector` (is_perfect as shipped) and `one_thread` (the same with the pool off), and
// the largest values also as `pool` (the pool forced on), so that their ratios come from one run
// on one machine. Times are wall-clock: the pool's helpers count.
#include "null_window.h"
#include "plain_divisor_sum.h"
#include "search/divisor_sum.h"
#include "search/look_ahead.h"
#include "search/perfect.h"
#include "search/run.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace perfect {

namespace {

using Test = std::int32_t (*)(std::int32_t value);

// Forces the pool's use for the life of a benchmark.
class PoolForced {
public:
    explicit PoolForced(PoolUse use) { force_divisor_pool(use); }
    ~PoolForced() { force_divisor_pool(PoolUse::automatic); }
    PoolForced(const PoolForced&) = delete;
    PoolForced& operator=(const PoolForced&) = delete;
};

// One call at `value`. The counter time_per_division is a rate of value - 1 divisions per
// second, inverted.
void BM_IsPerfect(benchmark::State& state, Test test, std::int32_t value, PoolUse use) {
    const PoolForced forced(use);
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(test(value));
    }
    state.counters["time_per_division"] = benchmark::Counter(
        value - 1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every value from 1 to 10000, as a run to the exercise's limit tests them.
void BM_Scan10000(benchmark::State& state, Test test, PoolUse use) {
    const PoolForced forced(use);
    for (auto _ : state)
        for (std::int32_t value = 1; value <= 10000; ++value) {
            benchmark::DoNotOptimize(value);
            benchmark::DoNotOptimize(test(value));
        }
}

// One instruction-set path, forced, on every divisor of a value near 10^6.
void BM_DivisorSumPath(benchmark::State& state, const std::string& path) {
    force_divisor_sum_path(path);
    BM_IsPerfect(state, &is_perfect, 1000000, PoolUse::never);
    force_divisor_sum_path("");
}

struct NamedTest {
    const char* name;
    Test test;
    PoolUse use;
};
constexpr NamedTest kTests[] = {{"plain", &plain_is_perfect, PoolUse::automatic},
                                {"vector", &is_perfect, PoolUse::automatic},
                                {"one_thread", &is_perfect, PoolUse::never}};
constexpr NamedTest kPool = {"pool", &is_perfect, PoolUse::always};

// Repeated runs (--benchmark_repetitions) also report their minimum: on a shared machine noise
// only ever adds time.
void time_in(benchmark::internal::Benchmark* benchmark, benchmark::TimeUnit unit) {
    benchmark->Unit(unit)->UseRealTime()->ComputeStatistics(
        "min", [](const std::vector<double>& runs) {
            return *std::min_element(runs.begin(), runs.end());
        });
}

// Plain and vector side by side for each case, so that a drift in the machine's speed during
// the run touches both alike.
void register_is_perfect(const NamedTest& t, std::int32_t value) {
    time_in(benchmark::RegisterBenchmark(
                ("BM_IsPerfect/" + std::string(t.name) + "/" + std::to_string(value)).c_str(),
                BM_IsPerfect, t.test, value, t.use),
            benchmark::kMicrosecond);
}

void register_side_by_side() {
    for (const std::int32_t value : {10000, 1000000, 2147483647}) {
        for (const NamedTest& t : kTests)
            register_is_perfect(t, value);
        if (value > 10000)
            register_is_perfect(kPool, value);
    }
    for (const NamedTest& t : kTests)
        time_in(benchmark::RegisterBenchmark(("BM_Scan10000/" + std::string(t.name)).c_str(),
                                             BM_Scan10000, t.test, t.use),
                benchmark::kMillisecond);
    for (const std::string& path : divisor_sum_paths())
        time_in(benchmark::RegisterBenchmark(("BM_DivisorSumPath/" + path).c_str(),
                                             BM_DivisorSumPath, path),
                benchmark::kMicrosecond);
}

// Where the pool starts to pay: one thread against the pool forced on, from 2^14 to 2^24.
// Not in scripts/bench.sh; run with --benchmark_filter=BM_PoolCrossover.
void register_crossover() {
    for (std::int32_t value = 1 << 14; value <= 1 << 24; value *= 2)
        for (const NamedTest& t : {kTests[2], kPool})
            time_in(benchmark::RegisterBenchmark(
                        ("BM_PoolCrossover/" + std::string(t.name) + "/" + std::to_string(value))
                            .c_str(),
                        BM_IsPerfect, t.test, value, t.use),
                    benchmark::kMicrosecond);
}

void BM_RunTo10000(benchmark::State& state) {
    NullWindow window("10000");
    for (auto _ : state)
        run_search(window);
}
BENCHMARK(BM_RunTo10000)->Unit(benchmark::kMillisecond);

// A window whose yield costs what the program's does, about 3 us (one pass of the event
// dispatcher and a new caption), here made of trial divisions on the same thread.
class BusyWindow : public NullWindow {
public:
    using NullWindow::NullWindow;
    void yield() override { benchmark::DoNotOptimize(divisor_sum_alone(32749, 1, 32749)); }
};

// A whole run with the look-ahead and without: in the window that does nothing (the arithmetic
// alone, the helpers and the main thread side by side) and in one that yields as the program
// does (the helpers working ahead while the main thread yields).
template <class Window> void BM_Run(benchmark::State& state, bool look_ahead, const char* limit) {
    force_look_ahead(look_ahead);
    Window window(limit);
    for (auto _ : state)
        run_search(window);
    force_look_ahead(true);
}

void register_runs() {
    for (const char* limit : {"100000", "300000"})
        for (const bool look_ahead : {false, true}) {
            const std::string variant = look_ahead ? "/look_ahead/" : "/one_thread/";
            time_in(benchmark::RegisterBenchmark(("BM_Run" + variant + limit).c_str(),
                                                 BM_Run<NullWindow>, look_ahead, limit),
                    benchmark::kMillisecond);
            time_in(benchmark::RegisterBenchmark(("BM_RunBusyYield" + variant + limit).c_str(),
                                                 BM_Run<BusyWindow>, look_ahead, limit),
                    benchmark::kMillisecond);
        }
}

} // namespace

} // namespace perfect

int main(int argc, char** argv) {
    using namespace perfect;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    register_side_by_side();
    register_crossover();
    register_runs();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
