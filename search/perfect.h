// The perfect-number test.
#pragma once

#include <cstdint>

namespace perfect {

// Returns `value` when it equals the sum of its positive divisors other than itself, else 0.
//   is_perfect(28) == 28, is_perfect(12) == 0, is_perfect(0) == 0, is_perfect(-6) == 0.
// Every trial division from 1 to value - 1 is made: the cost is linear in `value`, by design.
std::int32_t is_perfect(std::int32_t value);

} // namespace perfect

// Outside projects have always called it at global scope.
using perfect::is_perfect;
