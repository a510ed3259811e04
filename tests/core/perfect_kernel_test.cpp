// Every instruction-set path of the trial division against the plain loop, at the values and
// divisors where float rounding comes closest to a wrong answer: the largest quotients (small d,
// value near 2^31), the nearest non-divisors k·d ± 1, values past float's exact 2^24, and the
// quotient of 1024 where the kernel stops taking correction steps. Each path runs on one thread
// and with every range split across the pool, so that chunk bounds fall everywhere too.
#include "search/divisor_sum.h"
#include "search/perfect.h"

#include "plain_divisor_sum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>

namespace perfect {

// How gtest names the pool's use in its messages.
void PrintTo(PoolUse use, std::ostream* out) {
    *out << (use == PoolUse::always ? "pool" : "one thread");
}

namespace {

constexpr std::int32_t kMax = 2147483647;
constexpr std::int32_t k2To24 = 1 << 24;

void expect_plain(std::int32_t value, std::int32_t first, std::int32_t last) {
    EXPECT_EQ(divisor_sum(value, first, last), plain_divisor_sum(value, first, last))
        << "value " << value << ", divisors " << first << ".." << last - 1;
}

// The 41 divisors around d (as many as fit in 1..value-1): d lands in a different lane of its
// vector from one call to the next, and the window's end cuts a vector short.
void expect_plain_around(std::int32_t value, std::int64_t d) {
    const auto first = static_cast<std::int32_t>(std::clamp<std::int64_t>(d - 20, 1, value));
    const auto last = static_cast<std::int32_t>(std::clamp<std::int64_t>(d + 21, first, value));
    expect_plain(value, first, last);
}

TEST(DivisorSumPaths, TheWidestIsTakenUnlessOneIsForced) {
    EXPECT_EQ(divisor_sum_path(), divisor_sum_paths().front());
    EXPECT_THROW(force_divisor_sum_path("no such path"), std::invalid_argument);
    EXPECT_EQ(divisor_sum_path(), divisor_sum_paths().front());
}

// Each test runs once per path that this CPU has and per use of the pool (never, or always:
// every range cut into chunks), with both forced.
class DivisorSumPath : public testing::TestWithParam<std::tuple<std::string, PoolUse>> {
protected:
    void SetUp() override {
        force_divisor_sum_path(std::get<std::string>(GetParam()));
        force_divisor_pool(std::get<PoolUse>(GetParam()));
    }
    void TearDown() override {
        force_divisor_sum_path("");
        force_divisor_pool(PoolUse::automatic);
    }
};

TEST_P(DivisorSumPath, IsTheOneTaken) {
    EXPECT_EQ(divisor_sum_path(), std::get<std::string>(GetParam()));
}

TEST_P(DivisorSumPath, FindsThePerfectNumbers) {
    for (const std::int32_t perfect : {6, 28, 496, 8128, 33550336})
        EXPECT_EQ(is_perfect(perfect), perfect);
}

// Every value up to 3000 with all its divisors, across the start of the correction-free range.
TEST_P(DivisorSumPath, MatchesThePlainLoopOnEveryValueUpTo3000) {
    for (std::int32_t value = 1; value <= 3000; ++value)
        expect_plain(value, 1, value);
}

// Every window start and length up to 64 on one value with many divisors: every lane
// alignment, every short last vector.
TEST_P(DivisorSumPath, MatchesThePlainLoopOnEveryWindow) {
    for (std::int32_t first = 1; first <= 64; ++first)
        for (std::int32_t last = first; last <= first + 64; ++last)
            expect_plain(2520, first, last);
}

// Whole values just past 2^24, where float(value) and float(d) stop being exact.
TEST_P(DivisorSumPath, MatchesThePlainLoopOnWholeValuesAround2To24) {
    for (const std::int32_t value : {k2To24 - 1, k2To24, k2To24 + 1})
        expect_plain(value, 1, value);
}

// Dense runs of values around 2^24 and near 2^31 (the largest quotients there are, and values
// with up to 1600 divisors), at the divisors that matter: the smallest (quotients up to 2^31,
// two correction steps), those around quotient 1024, around value/3 and value/2, and the largest.
TEST_P(DivisorSumPath, MatchesThePlainLoopOnLargeValues) {
    struct Run {
        std::int32_t from, to;
    };
    for (const Run run : {Run{k2To24 - 40, k2To24 + 40},
                          {kMax - 80, kMax},
                          {2095133000, 2095133080},
                          {(1 << 30) - 20, (1 << 30) + 20}}) {
        for (std::int64_t wide = run.from; wide <= run.to; ++wide) {
            const auto value = static_cast<std::int32_t>(wide);
            expect_plain(value, 1, 2049);
            for (const std::int64_t d : {value / 1024, value / 3, value / 2, value - 21})
                expect_plain_around(value, d);
        }
    }
}

// value = k·d - 1, k·d and k·d + 1: the quotient k ± 1/d is the closest a non-divisor gets to an
// integer. k is the largest that keeps value below 2^31, or puts the quotient at the 1024 where
// steps stop, or value at 2^24. d is every divisor up to 4096 and a spread of larger ones.
TEST_P(DivisorSumPath, DecidesTheNearestNonDivisors) {
    auto check = [](std::int64_t d) {
        const std::int64_t ks[] = {(kMax - 1) / d, 1023, 1024, 1025, k2To24 / d, 2};
        for (const std::int64_t k : ks)
            for (const std::int64_t value : {k * d - 1, k * d, k * d + 1})
                if (value > d && value <= kMax)
                    expect_plain_around(static_cast<std::int32_t>(value), d);
    };
    for (std::int64_t d = 1; d <= 4096; ++d)
        check(d);
    for (const std::int64_t d : {8191, 8192, 8193, 46340, 46341, 65535, 65536, 65537, 1000003,
                                 k2To24 - 1, k2To24, k2To24 + 1, (1 << 30) - 1, 1 << 30})
        check(d);
}

// The one-off exhaustive checks, too slow for every run (minutes; run them with
// --gtest_also_run_disabled_tests): every divisor of the largest values, compared in blocks, and
// every value up to 2^16 whole.
TEST_P(DivisorSumPath, DISABLED_MatchesThePlainLoopOnEveryDivisorOfLargeValues) {
    for (const std::int32_t value : {kMax, kMax - 1, 2095133040, kMax - 127}) {
        for (std::int32_t first = 1, last; first < value; first = last) {
            last = first + std::min(1 << 16, value - first);
            expect_plain(value, first, last);
        }
    }
}

TEST_P(DivisorSumPath, DISABLED_MatchesThePlainLoopOnEveryValueUpTo2To16) {
    for (std::int32_t value = 1; value <= 1 << 16; ++value)
        expect_plain(value, 1, value);
}

std::string path_name(const testing::TestParamInfo<DivisorSumPath::ParamType>& info) {
    const bool pool = std::get<PoolUse>(info.param) == PoolUse::always;
    return std::get<std::string>(info.param) + (pool ? "_Pool" : "_OneThread");
}

INSTANTIATE_TEST_SUITE_P(Paths, DivisorSumPath,
                         testing::Combine(testing::ValuesIn(divisor_sum_paths()),
                                          testing::Values(PoolUse::never, PoolUse::always)),
                         path_name);

} // namespace

} // namespace perfect
