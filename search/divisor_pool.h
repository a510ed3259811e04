// The helper threads that let one long divisor sum use every core. Internal to `search`:
// divisor_sum() hands them the ranges long enough to pay (see divisor_sum.cpp).
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace perfect {

// The cores this process may run on: fewer than the machine has under taskset or a container.
unsigned usable_cores();

// Cuts a range of trial divisors into chunks that the calling thread and one helper per further
// core it may run on take in turn, then adds the chunks' sums in chunk order. The helpers sleep on
// the job's generation (an atomic wait) between calls and are never joined: the pool lives until
// the process ends, so exiting cannot wait on a helper.
//
// The caller never waits for a helper to come: a helper woken late (a sleeping core can take tens
// of microseconds to wake, longer than a whole sum of 2^20 divisions) finds the chunks taken, by
// the caller among others, and a call's chunks are claimed with its generation, so that a helper
// still holding the last call's bounds can take none of the next. The caller waits only for the
// chunks that helpers took and are summing.
class DivisorPool {
public:
    using Kernel = std::int64_t (*)(std::int32_t value, std::int32_t first, std::int32_t last);

    // The process's pool, its helpers started by the first call (never at start-up).
    static DivisorPool& instance();

    // kernel(value, first, last), computed a chunk at a time on every core. A call made while
    // another thread's call holds the pool runs on its own thread alone.
    std::int64_t sum(Kernel kernel, std::int32_t value, std::int32_t first, std::int32_t last);

    DivisorPool(const DivisorPool&) = delete;
    DivisorPool& operator=(const DivisorPool&) = delete;

private:
    static constexpr int kChunksPerThread = 8; // small enough to even out a core that is busy
    static constexpr int kMaxChunks = 64;

    struct Job {
        Kernel kernel = nullptr;
        std::int32_t value = 0, first = 0, last = 0;
        int chunks = 0;
        std::uint32_t generation = 0;
        std::int32_t bound(int chunk) const;
    };

    DivisorPool();
    ~DivisorPool() = default;
    void help();
    int takeChunks(const Job& job);
    void waitForChunks(int chunks);
    std::unique_lock<std::mutex> lockSoon();

    std::mutex busy_; // held by the one call that uses the helpers
    std::mutex mutex_;
    std::condition_variable left_; // the caller: chunks finished
    Job job_;                      // written under mutex_, copied by each helper that joins
    std::atomic<std::uint32_t> generation_{0}; // job_'s, which the helpers wait on
    // The job's generation (bits 32-63) and its next chunk to take (0-31).
    std::atomic<std::uint64_t> next_{0};
    std::atomic<int> finished_{0};     // chunks of the job summed
    std::atomic<bool> waiting_{false}; // the caller sleeps until they are
    std::array<std::int64_t, kMaxChunks> sums_{};
    std::vector<std::thread> helpers_;
};

} // namespace perfect
