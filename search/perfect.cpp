#include "search/perfect.h"

#include "search/divisor_sum.h"

namespace perfect {

std::int32_t is_perfect(std::int32_t value) {
    // Summed in 64 bits for clarity and safety: the divisor sum of a 32-bit value can pass 2^32.
    // Over every 32-bit value a wrapped sum never equals the value, but no reader need check that.
    const std::int64_t sum = value > 1 ? divisor_sum(value, 1, value) : 0;
    return sum == value ? value : 0;
}

} // namespace perfect
