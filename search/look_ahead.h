// The look-ahead: helper threads that work out the divisor sums of the candidates just ahead of the
// run under way, so that the run's own test usually finds its answer made. Internal to `search`:
// run_search asks it for every answer (run.cpp); its tests and benchmarks use it directly.
#pragma once

#include <cstdint>

namespace perfect {

class LookAhead;

// One run's use of the look-ahead, for as long as the run lasts. Runs nest on one thread: the
// look-ahead follows the innermost, and takes the outer up again where it left off once the
// inner one ends. Only the thread that started the first run has the look-ahead; a run elsewhere,
// or in a process held to one core, tests every candidate itself, as is_perfect does.
class AheadRun {
public:
    // A run that will ask for candidates up to `limit`, in increasing order.
    explicit AheadRun(std::int32_t limit);
    ~AheadRun();
    AheadRun(const AheadRun&) = delete;
    AheadRun& operator=(const AheadRun&) = delete;

    // The sum of the divisors of `candidate` below itself (0 for 1 and below), every trial
    // division made: by a helper a moment ago, or here and now for any part not yet made. Never
    // waits for a helper.
    std::int64_t divisorSum(std::int32_t candidate);

    // is_perfect(candidate), from divisorSum.
    std::int32_t isPerfect(std::int32_t candidate);

private:
    friend class LookAhead;
    LookAhead* const ahead_; // null where the run goes without
    AheadRun* const outer_;  // the run this one is nested in, or null
    const std::int32_t end_; // one past the last candidate the helpers work out
    std::int32_t front_ = 1; // the candidate asked for last: where the look-ahead takes it up again
};

// Whether later runs use the look-ahead (the default) or test every candidate on their own
// thread: a process-wide choice for tests and benchmarks, like force_divisor_pool.
void force_look_ahead(bool use);

} // namespace perfect
