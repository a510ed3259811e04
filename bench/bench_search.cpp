// The cost of the test at the values the exercise and its users reach, and of a whole run.
#include "search/perfect.h"
#include "search/run.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void BM_IsPerfect(benchmark::State& state) {
    const auto value = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(is_perfect(value));
    // One item per trial division.
    state.SetItemsProcessed(state.iterations() * (value - 1));
}
BENCHMARK(BM_IsPerfect)->Arg(8128)->Arg(10000)->Arg(1000000)->Arg(2147483647)->Unit(benchmark::kMicrosecond);

// A window that does nothing, so only the run's own work is timed.
class NullWindow : public SearchWindow {
public:
    void clearResults() override {}
    std::string inputText() override { return "10000"; }
    void appendResult(std::string_view line) override { benchmark::DoNotOptimize(line.data()); }
    void yield() override {}
    void setProgress(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
};

void BM_RunTo10000(benchmark::State& state) {
    NullWindow window;
    for (auto _ : state) run_search(window);
}
BENCHMARK(BM_RunTo10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
