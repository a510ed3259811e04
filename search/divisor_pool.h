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
// a condition variable between calls and are never joined: the pool lives until the process ends,
// so exiting cannot wait on a helper.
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
        std::int32_t bound(int chunk) const;
    };

    DivisorPool();
    ~DivisorPool() = default;
    void help();
    void publish(const Job& job);
    int takeChunks(const Job& job);

    std::mutex busy_; // held by the one call that uses the helpers
    std::mutex mutex_;
    std::condition_variable wake_; // helpers: a new job
    std::condition_variable left_; // the caller: chunks finished, helpers out of the job
    Job job_;                      // written under mutex_, copied by each helper that joins
    std::uint64_t generation_ = 0;
    int inside_ = 0;   // helpers working on job_
    int finished_ = 0; // chunks of job_ done
    std::atomic<int> next_{0};
    std::array<std::int64_t, kMaxChunks> sums_{};
    std::vector<std::thread> helpers_;
};

} // namespace perfect
