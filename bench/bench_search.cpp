// The cost of the test at the values the exercise and its users reach, and of a whole run.
// Each test case runs twice, `plain` (one `value % d` per trial division: the baseline) and
// `vector` (is_perfect as shipped), so that their ratio comes from one run on one machine.
#include "null_window.h"
#include "plain_divisor_sum.h"
#include "search/divisor_sum.h"
#include "search/perfect.h"
#include "search/run.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Test = std::int32_t (*)(std::int32_t value);

// One call at `value`. The counter time_per_division is a rate of value - 1 divisions per
// second, inverted.
void BM_IsPerfect(benchmark::State& state, Test test, std::int32_t value) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(test(value));
    }
    state.counters["time_per_division"] = benchmark::Counter(
        value - 1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every value from 1 to 10000, as a run to the exercise's limit tests them.
void BM_Scan10000(benchmark::State& state, Test test) {
    for (auto _ : state)
        for (std::int32_t value = 1; value <= 10000; ++value) {
            benchmark::DoNotOptimize(value);
            benchmark::DoNotOptimize(test(value));
        }
}

// One instruction-set path, forced, on every divisor of a value near 10^6.
void BM_DivisorSumPath(benchmark::State& state, const std::string& path) {
    force_divisor_sum_path(path);
    BM_IsPerfect(state, &is_perfect, 1000000);
    force_divisor_sum_path("");
}

struct NamedTest {
    const char* name;
    Test test;
};
constexpr NamedTest kTests[] = {{"plain", &plain_is_perfect}, {"vector", &is_perfect}};

// Repeated runs (--benchmark_repetitions) also report their minimum: on a shared machine noise
// only ever adds time.
void time_in(benchmark::internal::Benchmark* benchmark, benchmark::TimeUnit unit) {
    benchmark->Unit(unit)->ComputeStatistics("min", [](const std::vector<double>& runs) {
        return *std::min_element(runs.begin(), runs.end());
    });
}

// Plain and vector side by side for each case, so that a drift in the machine's speed during
// the run touches both alike.
void register_side_by_side() {
    for (const std::int32_t value : {10000, 1000000, 2147483647})
        for (const NamedTest& t : kTests)
            time_in(
                benchmark::RegisterBenchmark(
                    ("BM_IsPerfect/" + std::string(t.name) + "/" + std::to_string(value)).c_str(),
                    BM_IsPerfect, t.test, value),
                benchmark::kMicrosecond);
    for (const NamedTest& t : kTests)
        time_in(benchmark::RegisterBenchmark(("BM_Scan10000/" + std::string(t.name)).c_str(),
                                             BM_Scan10000, t.test),
                benchmark::kMillisecond);
    for (const std::string& path : divisor_sum_paths())
        time_in(benchmark::RegisterBenchmark(("BM_DivisorSumPath/" + path).c_str(),
                                             BM_DivisorSumPath, path),
                benchmark::kMicrosecond);
}

void BM_RunTo10000(benchmark::State& state) {
    NullWindow window("10000");
    for (auto _ : state)
        run_search(window);
}
BENCHMARK(BM_RunTo10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    register_side_by_side();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
