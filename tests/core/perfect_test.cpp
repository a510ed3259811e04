#include "search/perfect.h"

#include "plain_divisor_sum.h"
#include "search/divisor_sum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace perfect {

namespace {

TEST(IsPerfect, KnownAnswers) {
    struct Case {
        std::int32_t value, answer;
    };
    for (const Case c : {Case{6, 6},
                         {28, 28},
                         {496, 496},
                         {8128, 8128},
                         {33550336, 33550336},
                         {12, 0},
                         {8, 0},
                         {1, 0},
                         {0, 0},
                         {2, 0},
                         {-6, 0},
                         {-28, 0},
                         {std::numeric_limits<std::int32_t>::min(), 0}}) {
        EXPECT_EQ(is_perfect(c.value), c.answer) << "value " << c.value;
    }
}

TEST(IsPerfect, MatchesReferenceOverARange) {
    for (std::int32_t v = -100; v <= 20000; ++v)
        ASSERT_EQ(is_perfect(v), plain_is_perfect(v)) << "value " << v;
}

// The divisors of `value` among first..last-1 found in pairs (d and value / d, d up to the square
// root) and summed in 64 bits: another way to the same sum.
std::int64_t paired_sum(std::int32_t value, std::int32_t first, std::int32_t last) {
    std::int64_t sum = 0;
    for (std::int64_t d = 1; d * d <= value; ++d) {
        if (value % d != 0)
            continue;
        const std::int64_t pair = value / d;
        if (d >= first && d < last)
            sum += d;
        if (pair != d && pair >= first && pair < last)
            sum += pair;
    }
    return sum;
}

// Divisors that add up past 2^32, where a 32-bit sum would have wrapped: the largest proper ones
// of 2^4 * 3^4 * 5 * 7 * 11 * 13 * 17 * 19, from v/2 down to v/12, which add up to 4406506182.
// (No shorter range of a 32-bit value's divisors passes 2^32: it needs its largest ones down to
// about a twelfth of it.)
TEST(DivisorSum, SumsPast2To32MatchA64BitReference) {
    constexpr std::int32_t v = 2095133040, first = v / 12, last = v / 2 + 1;
    const std::int64_t expected = paired_sum(v, first, last);
    ASSERT_GT(expected, std::int64_t{1} << 32);
    EXPECT_EQ(divisor_sum(v, first, last), expected);
}

} // namespace

} // namespace perfect
