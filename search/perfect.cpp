#include "search/perfect.h"

std::int32_t is_perfect(std::int32_t value) {
    // 64 bits: the divisor sum of a 32-bit value can pass 2^31, and a wrapped sum could
    // equal the value by accident.
    std::int64_t sum = 0;
    for (std::int32_t divisor = 1; divisor < value; ++divisor) {
        if (value % divisor == 0) sum += divisor;
    }
    return sum == value ? value : 0;
}
