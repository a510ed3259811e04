// The pool behind long divisor sums: callers on several threads at once, a process that starts
// no thread until a long sum needs one, and an exit that never waits on a helper.
#include "plain_divisor_sum.h"
#include "process_threads.h"
#include "search/divisor_sum.h"
#include "search/perfect.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace perfect {

namespace {

constexpr std::int32_t kMax = 2147483647;

class DivisorPoolTest : public testing::Test {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    void TearDown() override { force_divisor_pool(PoolUse::automatic); }
};

// Four threads at once, each asking for different values through the one pool: every answer is
// its own value's, whether the pool or the caller alone computed it.
TEST_F(DivisorPoolTest, CallersOnSeveralThreadsEachGetTheirOwnSum) {
    const std::vector<std::int32_t> values = {720720, 1000000, 1048575, 997920};
    std::vector<std::int64_t> expected;
    for (const std::int32_t value : values)
        expected.push_back(plain_divisor_sum(value, 1, value));
    force_divisor_pool(PoolUse::always);
    std::vector<std::vector<std::int64_t>> got(values.size());
    {
        std::vector<std::jthread> callers;
        for (std::size_t i = 0; i < values.size(); ++i)
            callers.emplace_back([&, i] {
                for (int round = 0; round < 40; ++round)
                    got[i].push_back(divisor_sum(values[i], 1, values[i]));
            });
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(got[i], std::vector<std::int64_t>(40, expected[i])) << "value " << values[i];
}

// Sums so short that helpers woken for one come when it is over, and often while the next is
// under way: a helper still holding the last sum's bounds must take no chunk of the next, and the
// caller must not wait for helpers that never come. Every sum is its own value's.
TEST_F(DivisorPoolTest, LateHelpersTakeNothingOfTheNextSum) {
    force_divisor_pool(PoolUse::always);
    for (std::int32_t value = 2; value < 6000; value += 3) {
        const std::int64_t got = divisor_sum(value, 1, value);
        ASSERT_EQ(got, plain_divisor_sum(value, 1, value)) << "value " << value;
    }
}

// In a fresh process: no helper before the first long sum, none for short ones, and then one
// per further core, up to 7 (a sanitizer's runtime may start a thread of its own meanwhile).
TEST_F(DivisorPoolTest, HelpersStartWithTheFirstLongSum) {
    EXPECT_EXIT(
        {
            const int at_start = threads();
            const int helpers = std::min(usable_cores(), 8) - 1;
            const bool none_for_short = is_perfect(8128) == 8128 && threads() == at_start;
            const bool helpers_for_long =
                is_perfect(33550336) == 33550336 && threads() >= at_start + helpers;
            std::exit(none_for_short && helpers_for_long ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true; // their runtimes reserve far more address space than they use
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// Kilobytes of address space this process has mapped.
long mapped_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string key; status >> key;) {
        if (key == "VmSize:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

// With no room left for a helper's stack, the caller sums alone and still answers.
TEST_F(DivisorPoolTest, NoHelperTheSystemRefusesIsNeeded) {
    if (kSanitized)
        GTEST_SKIP() << "a sanitizer's runtime needs more address space than this test leaves";
    EXPECT_EXIT(
        {
            rlimit room{};
            room.rlim_cur = static_cast<rlim_t>(mapped_kib() + 2048) * 1024;
            room.rlim_max = RLIM_INFINITY;
            setrlimit(RLIMIT_AS, &room);
            std::exit(is_perfect(33550336) == 33550336 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// The process ends, with no leak reported, while the helpers sleep and while another thread is
// in the middle of a long sum.
TEST_F(DivisorPoolTest, ExitDoesNotWaitForTheHelpers) {
    EXPECT_EXIT(
        {
            force_divisor_pool(PoolUse::always);
            is_perfect(1000000);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            std::atomic<bool> started{false};
            std::thread([&started] {
                started = true;
                started.notify_one();
                for (;;)
                    is_perfect(kMax);
            }).detach();
            started.wait(false);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace

} // namespace perfect
