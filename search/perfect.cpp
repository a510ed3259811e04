#include "search/perfect.h"

#include "search/divisor_sum.h"

std::int32_t is_perfect(std::int32_t value) {
    // 64 bits: the divisor sum of a 32-bit value can pass 2^31, and a wrapped sum could
    // equal the value by accident.
    const std::int64_t sum = value > 1 ? divisor_sum(value, 1, value) : 0;
    return sum == value ? value : 0;
}
