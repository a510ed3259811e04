// The plain loop that is_perfect's trial division replaces, one `value % d` per divisor: the
// reference the core tests check against and the yardstick the benchmarks time.
#pragma once

#include <cstdint>

namespace perfect {

// The sum of the divisors of `value` among first..last-1, in 64 bits for clarity: no sum can wrap.
//   plain_divisor_sum(28, 1, 28) == 28, plain_divisor_sum(28, 5, 20) == 21 (7 + 14).
inline std::int64_t plain_divisor_sum(std::int32_t value, std::int32_t first, std::int32_t last) {
    std::int64_t sum = 0;
    for (std::int32_t d = first; d < last; ++d)
        if (value % d == 0)
            sum += d;
    return sum;
}

// is_perfect written the plain way: `value` when its divisors below it sum to it, else 0.
inline std::int32_t plain_is_perfect(std::int32_t value) {
    return plain_divisor_sum(value, 1, value) == value ? value : 0;
}

} // namespace perfect
