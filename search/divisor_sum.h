// The trial divisions behind is_perfect, made a vector at a time. Internal to `search`; its tests
// and benchmarks use it to reach each instruction-set path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace perfect {

// The sum of the divisors of `value` among first..last-1, for 1 <= first <= last <= value. Every
// d in the range is tried, each by an exact divisibility test (see divisor_sum.cpp), on the widest
// instruction set this CPU has, or on the path forced below. A long range is split across every
// core (divisor_pool.h), with the same answer.
//   divisor_sum(28, 1, 28) == 28, divisor_sum(28, 5, 20) == 21 (7 + 14).
std::int64_t divisor_sum(std::int32_t value, std::int32_t first, std::int32_t last);

// The same sum on the calling thread alone, however long the range: for callers that share the
// work out among the cores themselves (look_ahead.h).
std::int64_t divisor_sum_alone(std::int32_t value, std::int32_t first, std::int32_t last);

// The instruction-set paths built in that this CPU can run, widest first, e.g.
// {"AVX3", "AVX2", "SSE4", "SSSE3", "EMU128"}. The last is portable C++ with no intrinsics
// ("EMU128", or "SCALAR" from g++ before 12.3, where Highway avoids EMU128): the path of a CPU
// with nothing beyond SSE2, and the fallback on any architecture.
std::vector<std::string> divisor_sum_paths();

// Makes later calls take `path`, one of divisor_sum_paths() (else std::invalid_argument); ""
// goes back to the widest. Changes a process-wide choice: for tests and benchmarks, not to be
// called while other threads use the test.
void force_divisor_sum_path(const std::string& path);

// The path that a call takes now.
std::string divisor_sum_path();

// Whether a call splits its range across the cores: when it is long enough to pay (automatic),
// never (one thread), or always, even for a range of one divisor (to test the split on small
// values).
enum class PoolUse { automatic, never, always };

// Makes later calls split as `use` says. A process-wide choice, like force_divisor_sum_path.
void force_divisor_pool(PoolUse use);

// Whether divisor_sum splits a range of `divisors` across the cores, as chosen now.
bool divisor_sum_splits(std::int32_t divisors);

} // namespace perfect
