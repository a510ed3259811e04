// The look-ahead behind a run: every sum exact whoever made it, runs nesting and ending in any
// order while the helpers work, helper threads started by the first run (none with one core) and
// asleep once no run is under way, and an exit in the middle of it all that waits for none.
#include "platform/convert/convert.h"
#include "process_threads.h"
#include "search/divisor_sum.h"
#include "search/look_ahead.h"
#include "search/run.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/syscall.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace perfect {

namespace {

// Some trial divisions on the calling thread, standing in for the time a window's yield takes:
// long enough that the helpers get ahead of the run, fill the window and sleep.
void busy_yield() {
    volatile std::int64_t sink = divisor_sum_alone(32749, 1, 32749);
    (void)sink;
}

struct SumRange {
    const char* name;
    std::int32_t first, last; // candidates asked for, in order, by one run to `last`
    bool slow_yields;
};

void PrintTo(const SumRange& range, std::ostream* out) {
    *out << range.name;
}

class LookAheadSums : public testing::TestWithParam<SumRange> {};

// Each candidate's divisor sum equals divisor_sum's, from a helper, the main thread or both.
TEST_P(LookAheadSums, EverySumIsDivisorSums) {
    const SumRange range = GetParam();
    AheadRun run(range.last);
    for (std::int32_t candidate = range.first; candidate <= range.last; ++candidate) {
        const std::int64_t expected = candidate > 1 ? divisor_sum(candidate, 1, candidate) : 0;
        ASSERT_EQ(run.divisorSum(candidate), expected) << "candidate " << candidate;
        if (range.slow_yields)
            busy_yield();
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Ranges, LookAheadSums,
    testing::Values(
        // The main thread takes candidates at the front whole, the helpers from the window's
        // top, and the two meet over a candidate and share it every window or so.
        SumRange{"SharedFromOne", 1, 40000, false},
        // The helpers run a window ahead, sleep, and are woken half a window on.
        SumRange{"AheadFromOne", 1, 12000, true},
        // The largest candidates the look-ahead takes, then the first ones the pool splits.
        SumRange{"UpToThePool", (1 << 20) - 150, (1 << 20) + 3, false},
        SumRange{"UpToThePoolAhead", (1 << 20) - 40, (1 << 20) + 3, true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A window whose yields start nested runs (a click at given yields, counted over every run), and
// which checks each run as it goes: its candidates shown in order, its perfect numbers exactly.
class NestingWindow : public SearchWindow {
public:
    std::map<int, std::string> clicks; // yield number -> the limit typed before the click
    int exit_at = 0;                   // the yield at which the process exits, if any
    bool slow_yields = false;
    std::vector<std::string> wrong; // what each ended run did differently, if anything

    // A run to `limit` on this window, checked like a nested one.
    void click(const std::string& limit) {
        input_ = limit;
        run_search(*this);
        check(runs_.back());
        runs_.pop_back();
    }

    void clearResults() override { runs_.push_back(Run{input_, "", 0, ""}); }
    std::string inputText() override { return input_; }
    void appendResult(std::string_view line) override {
        runs_.back().found += std::string(line) + ' ';
    }
    void yield() override {
        if (++yields_ == exit_at)
            std::exit(0);
        if (slow_yields)
            busy_yield();
        if (const auto click = clicks.find(yields_); click != clicks.end())
            this->click(click->second);
    }
    void setProgress(std::string_view text) override {
        Run& run = runs_.back();
        if (text != IntToStr(++run.shown) && run.misordered.empty())
            run.misordered = std::string(text) + " shown as number " + std::to_string(run.shown);
    }

private:
    struct Run {
        std::string limit;
        std::string found;
        std::int32_t shown = 0;
        std::string misordered;
    };

    void check(const Run& run) {
        const std::int32_t limit = StrToInt(run.limit);
        std::string expected;
        for (const std::int32_t perfect : {6, 28, 496, 8128})
            if (perfect <= limit)
                expected += std::to_string(perfect) + ' ';
        if (run.found != expected || run.shown != limit || !run.misordered.empty())
            wrong.push_back("run to " + run.limit + ": found " + run.found + ", showed " +
                            std::to_string(run.shown) + " " + run.misordered);
    }

    std::string input_;
    std::vector<Run> runs_;
    int yields_ = 0;
};

// Clicks at yields counted over every run: the run to 20000 starts inside the outer one at its
// 2000th candidate, a run to 3000 inside that, a run to 100 inside that; later ones go back to
// values that were made long ago, or stop short of where the outer run is.
const std::map<int, std::string> kClicks = {
    {10, "7"},      {2000, "20000"}, {2100, "3000"},  {2200, "100"}, {9000, "8128"},
    {9001, "8200"}, {30000, "500"},  {31000, "9000"}, {45000, "30"}, {45010, "30"},
};

class LookAheadNesting : public testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Runs nested four deep, each checked as it ends, while the helpers work a window ahead of the
// innermost and take the outer ones up again.
TEST_P(LookAheadNesting, EveryNestedRunFindsItsOwn) {
    NestingWindow window;
    window.clicks = kClicks;
    window.slow_yields = GetParam();
    window.click("30000");
    EXPECT_EQ(window.wrong, std::vector<std::string>{});
}

// The program closing in the middle of the nest (its runs end, then the process exits; here at
// once), the helpers busy: the exit waits for none of them, and no sanitizer has anything to say.
TEST_P(LookAheadNesting, ExitInTheMiddleWaitsForNoHelper) {
    EXPECT_EXIT(
        {
            NestingWindow window;
            window.clicks = kClicks;
            window.slow_yields = GetParam();
            window.exit_at = 9500;
            window.click("30000");
            std::exit(1);
        },
        testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Yields, LookAheadNesting, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Slow" : "Quick"; });

// The look-ahead helpers' entries in /proc/self/task (the threads so named).
std::vector<std::filesystem::path> helper_tasks() {
    std::vector<std::filesystem::path> tasks;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == "look-ahead")
            tasks.push_back(task.path());
    }
    return tasks;
}

// The system call that each look-ahead helper is in: -1 or none while it runs.
std::vector<long> helpers_syscalls() {
    std::vector<long> calls;
    for (const std::filesystem::path& task : helper_tasks()) {
        std::ifstream file(task / "syscall");
        long call = -2;
        file >> call; // "running" reads as no number
        calls.push_back(call);
    }
    return calls;
}

// Each look-ahead helper's scheduling policy, as the system holds it for the thread.
std::vector<int> helpers_policies() {
    std::vector<int> policies;
    for (const std::filesystem::path& task : helper_tasks())
        policies.push_back(sched_getscheduler(std::stoi(task.filename().string())));
    return policies;
}

class LookAheadThreads : public testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// In a fresh process, held to one core or not: no helper before the first run, then one per
// further core (up to 7), and after the run every one of them asleep on its condition variable.
TEST_P(LookAheadThreads, StartWithTheFirstRunAndSleepAfterIt) {
    const bool one_core = GetParam();
    EXPECT_EXIT(
        {
            if (one_core) {
                cpu_set_t core;
                CPU_ZERO(&core);
                CPU_SET(sched_getcpu(), &core);
                sched_setaffinity(0, sizeof core, &core);
            }
            const bool none_at_start = helpers_syscalls().empty();
            NestingWindow window;
            window.click("20000");
            const bool right = window.wrong.empty();
            const bool started = int(helpers_syscalls().size()) == std::min(usable_cores(), 8) - 1;
            // Waits for what can be seen: every helper blocked in futex, asleep.
            bool asleep = false;
            for (int look = 0; look < 10000 && !asleep; ++look) {
                const std::vector<long> calls = helpers_syscalls();
                asleep = std::all_of(calls.begin(), calls.end(),
                                     [](long call) { return call == SYS_futex; });
                if (!asleep)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::exit(none_at_start && right && started && asleep ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Cores, LookAheadThreads, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OneCore" : "EveryCore"; });

// Holds every thread of the process to the core the calling thread is on.
void hold_to_this_core() {
    cpu_set_t core;
    CPU_ZERO(&core);
    CPU_SET(sched_getcpu(), &core);
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        sched_setaffinity(std::stoi(task.path().filename().string()), sizeof core, &core);
}

// Whether every helper is blocked in futex, asleep, within some seconds: waits for what can be
// seen.
bool helpers_fall_asleep() {
    for (int look = 0; look < 10000; ++look) {
        const std::vector<long> calls = helpers_syscalls();
        if (std::all_of(calls.begin(), calls.end(), [](long call) { return call == SYS_futex; }))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Helpers held to the core of a run that never lets it go get it only now and then, too late
// for the candidate they took: they rest, the run sums alone meanwhile, and the helpers take up
// the run again after each rest. Every sum stays exact, and after the run the helpers sleep.
TEST(LookAheadRest, HelpersKeptFromTheirCoreLeaveEverySumExact) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            NestingWindow window;
            window.click("100"); // starts the helpers
            hold_to_this_core();
            bool exact = true;
            {
                AheadRun run(60000);
                for (std::int32_t candidate = 1; candidate <= 60000 && exact; ++candidate) {
                    const std::int64_t expected =
                        candidate > 1 ? divisor_sum(candidate, 1, candidate) : 0;
                    exact = run.divisorSum(candidate) == expected;
                    busy_yield();
                }
            }
            window.click("20000"); // and a run after, which the helpers start afresh
            std::exit(exact && window.wrong.empty() && helpers_fall_asleep() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// The helpers take only the time no other thread wants (SCHED_IDLE), so that a run never waits
// for a core one of them holds; the thread that runs keeps its own class.
TEST(LookAheadPriority, HelpersTakeOnlyIdleTimeAndTheRunKeepsItsOwn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int own = sched_getscheduler(0);
            NestingWindow window;
            window.click("20000");
            const std::vector<int> policies = helpers_policies();
            const bool every_helper = int(policies.size()) == std::min(usable_cores(), 8) - 1;
            const bool idle = std::all_of(policies.begin(), policies.end(),
                                          [](int policy) { return policy == SCHED_IDLE; });
            std::exit(window.wrong.empty() && every_helper && idle && sched_getscheduler(0) == own
                          ? 0
                          : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace

} // namespace perfect
