#include "search/perfect.h"

#include "plain_divisor_sum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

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

// 2095133040 has a divisor sum far past 2^31 (a 32-bit sum would wrap); 2147483647 is prime and
// the largest value there is.
TEST(IsPerfect, DivisorSumBeyond32BitsIsNotWrapped) {
    for (std::int32_t v : {2095133040, 2147483647})
        EXPECT_EQ(is_perfect(v), plain_is_perfect(v)) << "value " << v;
}

} // namespace
