// How the look-ahead shares a candidate's trial divisions, and why the main thread never waits.
//
// The divisors 1..v-1 of a candidate v are cut into chunks of kChunk. Each candidate of the window
// (the kWindow values from the one the run tests now) has a slot, the one at v % kWindow, holding
// two words that say which value they are about:
//   claims: chunks taken from the bottom (by the one helper that took chunk 0) and from the top
//           (by the main thread only); chunks are taken by raising a count with compare-exchange,
//           so no two threads take the same one;
//   made:   how many chunks from the bottom are summed, and their sum: a helper adds what it took
//           with compare-exchange only if the count is still where its chunks begin.
// Whatever happens to a slot (a helper on a stale window taking it for another value, a nested
// run reusing it), `made` only ever holds a correct sum of its first chunks for its value, since
// a chunk's sum depends on the value alone. The main thread reads `made`, takes from the top what
// is left (half of it at a time where a helper is on it, so that the helper can go on from the
// bottom; all of it at once where none has come), and at the end sums itself whatever is between
// the two, the chunks a helper has under way included: it never waits, and a helper that is slow
// or never runs costs it at most what the helper took last.
//
// A helper takes a quarter of what is left at a time, up to kBatch chunks: few compare-exchanges
// while it is alone on a candidate, and when the main thread comes (and takes half of what is
// left) the helper's chunks under way end before the main thread's, so that at the end the two
// meet over a single chunk.
//
// Helpers sleep on a condition variable when nothing in the window is left to take. The main
// thread wakes them without blocking (try_lock; tried again at the next candidate if a helper
// holds the mutex) once the run has moved half a window on, when a run starts or ends, or where a
// helper that came too late rests until (restUntil).
#include "search/look_ahead.h"

#include "search/background_thread.h"
#include "search/divisor_pool.h"
#include "search/divisor_sum.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace perfect {

namespace {

constexpr int kWindow = 64;                // candidates worked out ahead of the run, at most
constexpr std::int32_t kChunk = 512;       // trial divisions taken at a time: about 25 ns
constexpr std::int32_t kBatch = 64;        // chunks a helper takes at a time, at most
constexpr std::int32_t kLargest = 1 << 20; // beyond, divisor_sum splits each candidate itself
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
// A helper that finds the run more than kLate candidates on from where it last looked was kept
// from its core meanwhile; it then rests (Pace), for kFirstRest candidates, four times as many
// at each rest after in the same run.
constexpr std::int64_t kLate = 256;
constexpr std::int32_t kFirstRest = 4096;
constexpr std::int32_t kLongestRest = 1 << 20;

// The packed words hold values up to kLargest, their chunk counts and their sums (a proper
// divisor sum of v is below v·ln v, so below 2^24 here).
static_assert(kLargest < (1 << 24));
static_assert((kLargest - 1) / kChunk + 1 < (1 << 12));

std::int32_t chunks_of(std::int32_t value) {
    return (value - 2) / kChunk + 1;
}

// The first trial divisor of chunk `chunk` of `value`; bound(value, chunks_of(value)) == value.
std::int32_t bound(std::int32_t value, std::int32_t chunk) {
    return std::min(1 + chunk * kChunk, value);
}

// The chunks a helper takes where `left` are not yet taken.
std::int32_t batch(std::int32_t left) {
    return std::clamp(left / 4, 1, kBatch);
}

// claims: the value (bits 32-63), chunks taken from the bottom (16-31) and from the top (0-15).
struct Claims {
    std::int32_t value, bottom, top;
    static Claims of(std::uint64_t word) {
        return {static_cast<std::int32_t>(word >> 32),
                static_cast<std::int32_t>(word >> 16 & 0xFFFF),
                static_cast<std::int32_t>(word & 0xFFFF)};
    }
    std::uint64_t word() const {
        return std::uint64_t(std::uint32_t(value)) << 32 | std::uint64_t(bottom) << 16 |
               std::uint64_t(top);
    }
};

// made: the value (bits 40-63), chunks summed from the bottom (28-39) and their sum (0-27).
struct Made {
    std::int32_t value, count;
    std::int64_t sum;
    static Made of(std::uint64_t word) {
        return {static_cast<std::int32_t>(word >> 40),
                static_cast<std::int32_t>(word >> 28 & 0xFFF),
                static_cast<std::int64_t>(word & 0xFFFFFFF)};
    }
    std::uint64_t word() const {
        return std::uint64_t(value) << 40 | std::uint64_t(count) << 28 | std::uint64_t(sum);
    }
};

struct alignas(64) Slot {
    std::atomic<std::uint64_t> claims{0};
    std::atomic<std::uint64_t> made{0};
};

// The window the helpers work in: the candidate the innermost run tests now (bits 32-63) and one
// past the last they may take (0-31; 0 when no run is under way).
std::uint64_t window_of(std::int32_t front, std::int32_t end) {
    return std::uint64_t(std::uint32_t(front)) << 32 | std::uint32_t(end);
}
std::int32_t front_of(std::uint64_t window) {
    return static_cast<std::int32_t>(window >> 32);
}
std::int32_t end_of(std::uint64_t window) {
    return static_cast<std::int32_t>(window & 0xFFFFFFFF);
}

std::atomic<bool> look_ahead_on{true};

// A helper's account of how it keeps up with one run.
struct Pace {
    std::uint32_t run = 0; // which run, as LookAhead::runs_ counts them
    std::int64_t seen = 0; // the front where the helper last looked, or where its rest ends
    std::int32_t rest = kFirstRest; // the next rest's length
};

} // namespace

class LookAhead {
public:
    // The process's look-ahead for the calling thread: started by the first run (never at
    // start-up) on the thread that makes it, with one helper per further core (up to 7); null on
    // any other thread, with one core, or when no helper could start.
    static LookAhead* forThisThread();

    // The main thread: the window is now the run's from `front` on (a run's own candidates), or
    // it changed to another run (`new_run`: started, ended, or taken up again).
    void follow(std::int32_t front, std::int32_t end, bool new_run);

    // The main thread: the proper divisor sum of `value`, 2 <= value < the window's end.
    std::int64_t divisorSum(std::int32_t value);

    LookAhead(const LookAhead&) = delete;
    LookAhead& operator=(const LookAhead&) = delete;

private:
    friend class AheadRun;

    LookAhead();
    ~LookAhead() = default;

    Slot& slot(std::int32_t value) { return slots_[static_cast<std::size_t>(value % kWindow)]; }
    std::int64_t takeFromTop(Slot& slot, std::int32_t value, std::int32_t& taken);
    void tryWake();
    void help();
    std::int64_t restUntil(Pace& pace, std::uint64_t window) const;
    bool takeWork(std::uint64_t window);
    bool takeBottom(std::int32_t value);
    void sumFromBottom(Slot& slot, std::int32_t value, std::int32_t chunk, std::int32_t end);
    void sleep(std::uint64_t window, std::int64_t until, bool resting);

    std::thread::id owner_ = std::this_thread::get_id();
    // Beyond 8 threads a window of 64 candidates has too little for each.
    const unsigned wanted_ = std::clamp(usable_cores(), 1u, 8u) - 1; // helpers to start
    // The stretch of the window where the helpers take the highest candidate first (takeWork);
    // set before any helper starts, which reads it.
    const std::int64_t stretch_ = kWindow / std::max(wanted_, 1u);
    AheadRun* innermost_ = nullptr; // on the owning thread
    Slot slots_[kWindow];
    alignas(64) std::atomic<std::uint64_t> window_{0};
    std::atomic<std::uint32_t> runs_{0};  // runs followed: started, ended or taken up again
    std::atomic<std::size_t> resting_{0}; // helpers resting (restUntil)
    alignas(64) std::atomic<std::int64_t> wake_at_{kNever}; // the front that wakes the helpers
    std::mutex mutex_;
    std::condition_variable wake_;
    std::uint64_t wakes_ = 0; // under mutex_
    std::vector<std::thread> helpers_;
};

LookAhead* LookAhead::forThisThread() {
    // Never destroyed, as the divisor pool: exiting must not wait on a helper.
    static LookAhead* const ahead = [] {
        auto* made = new LookAhead;
        if (!made->helpers_.empty())
            return made;
        delete made;
        return static_cast<LookAhead*>(nullptr);
    }();
    return ahead && ahead->owner_ == std::this_thread::get_id() ? ahead : nullptr;
}

LookAhead::LookAhead() {
    // A helper the system refuses only leaves more to the main thread.
    try {
        for (unsigned i = 0; i < wanted_; ++i)
            helpers_.emplace_back([this] { help(); });
    } catch (const std::system_error&) {
    }
    for (std::thread& helper : helpers_)
        helper.detach();
}

// The stores need not wait for the helpers to see them (a full barrier costs the main thread a
// round trip to the other core every candidate): a helper that reads an older window works a
// little too far behind, and one that goes to sleep just as the main thread passes its wake-up
// point is woken at the next candidate instead.
void LookAhead::follow(std::int32_t front, std::int32_t end, bool new_run) {
    if (new_run) // before the window, so that a helper that reads the window reads this too
        runs_.fetch_add(1, std::memory_order_relaxed);
    window_.store(window_of(front, end), std::memory_order_release);
    if (new_run && end != 0) // every candidate tries until a wake gets through
        wake_at_.store(0, std::memory_order_release);
    if (front >= wake_at_.load(std::memory_order_acquire))
        tryWake();
}

void LookAhead::tryWake() {
    if (!mutex_.try_lock())
        return; // a helper is on its way to sleep: the next candidate tries again
    ++wakes_;
    wake_at_.store(kNever, std::memory_order_release);
    mutex_.unlock();
    wake_.notify_all();
}

std::int64_t LookAhead::divisorSum(std::int32_t value) {
    // With every helper resting, the claims and sums of the slots (a compare-exchange and some
    // stores a candidate, about 2 ms of a run to 100000) would buy nothing.
    if (resting_.load(std::memory_order_relaxed) == helpers_.size())
        return divisor_sum_alone(value, 1, value);
    Slot& slot = this->slot(value);
    const std::int32_t chunks = chunks_of(value);
    if (const Made made = Made::of(slot.made.load(std::memory_order_acquire));
        made.value == value && made.count == chunks)
        return made.sum;
    std::int32_t taken = 0; // chunks summed here from the top
    std::int64_t sum = takeFromTop(slot, value, taken);
    // What the helpers summed from the bottom, up to where the top begins; between the two, a
    // helper's chunk under way, or anything a disturbed slot lost, is summed here.
    std::int32_t from = 0;
    if (const Made made = Made::of(slot.made.load(std::memory_order_acquire));
        made.value == value && made.count <= chunks - taken) {
        from = made.count;
        sum += made.sum;
    }
    if (from < chunks - taken)
        sum += divisor_sum_alone(value, bound(value, from), bound(value, chunks - taken));
    slot.made.store(Made{value, chunks, sum}.word(), // for a nested run that tests it again
                    std::memory_order_release);
    return sum;
}

// Takes chunks from the top, half of what is left at a time beside a helper, and sums them;
// `taken` counts them.
std::int64_t LookAhead::takeFromTop(Slot& slot, std::int32_t value, std::int32_t& taken) {
    const std::int32_t chunks = chunks_of(value);
    std::int64_t sum = 0;
    for (std::uint64_t word = slot.claims.load(std::memory_order_acquire);;) {
        const Claims claims = Claims::of(word);
        Claims next;
        if (claims.value != value) {
            if (taken != 0)
                break; // taken over by a helper on a stale window: the rest is summed alone
            // No helper has come to it: taken whole in one go, it leaves the helpers the rest.
            next = {value, 0, chunks};
            slot.made.store(Made{value, 0, 0}.word(), std::memory_order_release);
        } else if (claims.top == taken && claims.bottom + taken < chunks) {
            next = {value, claims.bottom, taken + (chunks - claims.bottom - taken + 1) / 2};
        } else {
            break;
        }
        if (!slot.claims.compare_exchange_weak(word, next.word()))
            continue;
        sum +=
            divisor_sum_alone(value, bound(value, chunks - next.top), bound(value, chunks - taken));
        taken = next.top;
        word = next.word();
    }
    return sum;
}

void LookAhead::help() {
    // A helper at the run's priority, on a core it shares with the run or with another program,
    // takes time from the run; idle cores are what it is for.
    become_background_thread("look-ahead");
    Pace pace;
    for (;;) {
        const std::uint64_t window = window_.load();
        if (const std::int64_t until = restUntil(pace, window); until != 0) {
            resting_.fetch_add(1, std::memory_order_relaxed);
            sleep(window, until, true);
            resting_.fetch_sub(1, std::memory_order_relaxed);
        } else if (!takeWork(window))
            sleep(window, std::int64_t{front_of(window)} + kWindow / 2, false);
    }
}

// A SCHED_IDLE helper beside a busy program gets its core now and then for a moment: too late
// for any candidate, while between those moments it waits for the core, one more thread to
// schedule there, and the run's thread waits for its core the longer (by 1 to 1.5 ms a run to
// 100000, about 1% of it). So a helper that finds the run far on from where it last looked
// rests, woken at its end, and rests longer each time it comes late again in the same run.
// Returns the front that ends the rest it is in, or 0 to work now.
std::int64_t LookAhead::restUntil(Pace& pace, std::uint64_t window) const {
    const std::uint32_t run = runs_.load(std::memory_order_relaxed);
    const std::int64_t front = front_of(window);
    if (run != pace.run) {
        pace = {run, front, kFirstRest};
        return 0;
    }
    if (front < pace.seen - kLate) // woken early, by another helper's wake
        return pace.seen;
    if (front - pace.seen > kLate && end_of(window) != 0) {
        pace.seen = front + pace.rest;
        pace.rest = std::min(pace.rest * 4, kLongestRest);
        return pace.seen;
    }
    pace.seen = front;
    return 0;
}

// Takes a candidate of the window that no helper has and that has chunks left: the highest of
// the nearest kWindow / helpers (the whole window for one helper), else the lowest beyond. Working
// from the top of that stretch, a helper is where the run is not: the run takes the candidates at
// its front whole, and the two meet over a candidate, and share its slot, once in a while rather
// than at every one. The stretch shrinks with more helpers so that, woken after a sleep, they are
// at once on the candidates the run comes to next rather than at the window's far end.
bool LookAhead::takeWork(std::uint64_t window) {
    const std::int64_t first = std::max(front_of(window), 2);
    const std::int64_t last =
        std::min(std::int64_t{front_of(window)} + kWindow, std::int64_t{end_of(window)});
    const std::int64_t near = std::min(first + stretch_, last);
    for (std::int64_t value = near - 1; value >= first; --value)
        if (takeBottom(static_cast<std::int32_t>(value)))
            return true;
    for (std::int64_t value = near; value < last; ++value)
        if (takeBottom(static_cast<std::int32_t>(value)))
            return true;
    return false;
}

bool LookAhead::takeBottom(std::int32_t value) {
    Slot& slot = this->slot(value);
    const std::int32_t chunks = chunks_of(value);
    for (std::uint64_t word = slot.claims.load(std::memory_order_acquire);;) {
        const Claims claims = Claims::of(word);
        if (claims.value == value) {
            if (claims.bottom != 0 || claims.top >= chunks)
                return false;
            if (const Made made = Made::of(slot.made.load(std::memory_order_acquire));
                made.value == value && made.count == chunks)
                return false;
        } else {
            slot.made.store(Made{value, 0, 0}.word(), std::memory_order_release);
        }
        const std::int32_t top = claims.value == value ? claims.top : 0;
        const Claims next{value, batch(chunks - top), top};
        if (slot.claims.compare_exchange_weak(word, next.word())) {
            sumFromBottom(slot, value, 0, next.bottom);
            return true;
        }
    }
}

// Sums the chunks from `chunk` to `end`, and takes and sums more while they are still this
// helper's to take. It does not look at the window meanwhile (the main thread rewrites it every
// candidate): a candidate that another run took the look-ahead from is finished all the same,
// some microseconds at most.
void LookAhead::sumFromBottom(Slot& slot, std::int32_t value, std::int32_t chunk,
                              std::int32_t end) {
    const std::int32_t chunks = chunks_of(value);
    for (;;) {
        const std::int64_t sum = divisor_sum_alone(value, bound(value, chunk), bound(value, end));
        for (std::uint64_t word = slot.made.load(std::memory_order_acquire);;) {
            const Made made = Made::of(word);
            if (made.value != value || made.count != chunk)
                return; // the slot was disturbed, or the main thread has summed the rest
            if (slot.made.compare_exchange_weak(word, Made{value, end, made.sum + sum}.word()))
                break;
        }
        chunk = end;
        for (std::uint64_t word = slot.claims.load(std::memory_order_acquire);;) {
            const Claims claims = Claims::of(word);
            if (claims.value != value || claims.bottom != chunk || chunk + claims.top >= chunks)
                return;
            end = chunk + batch(chunks - chunk - claims.top);
            if (slot.claims.compare_exchange_weak(word, Claims{value, end, claims.top}.word()))
                break;
        }
    }
}

// Sleeps until the run has come to `until` from `window`, or another run is followed; not at all
// if either happened already, nor, unless `resting`, if the window has moved since. A wake that
// the main thread could not deliver (this or another helper held the mutex) is delivered here, so
// that no helper waits for the next candidate, which a long yield (an error box up) may hold back.
void LookAhead::sleep(std::uint64_t window, std::int64_t until, bool resting) {
    std::unique_lock lock(mutex_);
    if (end_of(window) != 0) {
        const std::int64_t front = front_of(window);
        for (std::int64_t at = wake_at_.load(); until < at;)
            if (wake_at_.compare_exchange_weak(at, until))
                break;
        if (std::max(front, std::int64_t{front_of(window_.load())}) >= wake_at_.load()) {
            ++wakes_;
            wake_at_.store(kNever);
            lock.unlock();
            wake_.notify_all();
            return;
        }
    }
    const std::uint64_t woken = wakes_;
    if (!resting && window_.load() != window)
        return;
    wake_.wait(lock, [&] { return wakes_ != woken; });
}

AheadRun::AheadRun(std::int32_t limit)
    : ahead_(look_ahead_on.load(std::memory_order_relaxed) ? LookAhead::forThisThread() : nullptr),
      outer_(ahead_ ? ahead_->innermost_ : nullptr),
      end_(divisor_sum_splits(1) ? 2 : std::clamp(limit, 1, kLargest) + 1) {
    if (!ahead_)
        return;
    ahead_->innermost_ = this;
    ahead_->follow(front_, end_, true);
}

AheadRun::~AheadRun() {
    if (!ahead_)
        return;
    ahead_->innermost_ = outer_;
    if (outer_)
        ahead_->follow(outer_->front_, outer_->end_, true);
    else
        ahead_->follow(0, 0, true);
}

std::int64_t AheadRun::divisorSum(std::int32_t candidate) {
    if (candidate < 2)
        return 0;
    if (!ahead_ || candidate >= end_)
        return divisor_sum(candidate, 1, candidate);
    front_ = candidate;
    ahead_->follow(candidate, end_, false);
    return ahead_->divisorSum(candidate);
}

std::int32_t AheadRun::isPerfect(std::int32_t candidate) {
    return divisorSum(candidate) == candidate ? candidate : 0;
}

void force_look_ahead(bool use) {
    look_ahead_on.store(use, std::memory_order_relaxed);
}

} // namespace perfect
