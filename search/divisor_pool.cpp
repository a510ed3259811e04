#include "search/divisor_pool.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <system_error>

#ifdef __linux__
#include <sched.h>
#endif

namespace perfect {

unsigned usable_cores() {
#ifdef __linux__
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return static_cast<unsigned>(CPU_COUNT(&cores));
#endif
    return std::thread::hardware_concurrency();
}

DivisorPool& DivisorPool::instance() {
    // Never destroyed: a destructor run at exit would have to join helpers that another thread
    // may still be feeding. The pointer keeps the pool reachable, so leak checkers pass it.
    static DivisorPool* const pool = new DivisorPool;
    return *pool;
}

DivisorPool::DivisorPool() {
    const unsigned threads =
        std::clamp(usable_cores(), 1u, static_cast<unsigned>(kMaxChunks / kChunksPerThread));
    // A helper the system refuses only leaves more chunks to the others: the test cannot fail.
    try {
        for (unsigned i = 1; i < threads; ++i)
            helpers_.emplace_back([this] { help(); });
    } catch (const std::system_error&) {
    }
}

std::int32_t DivisorPool::Job::bound(int chunk) const {
    return first + static_cast<std::int32_t>(std::int64_t{last - first} * chunk / chunks);
}

std::int64_t DivisorPool::sum(Kernel kernel, std::int32_t value, std::int32_t first,
                              std::int32_t last) {
    const std::unique_lock busy(busy_, std::try_to_lock);
    if (!busy.owns_lock())
        return kernel(value, first, last);
    const int threads = static_cast<int>(helpers_.size()) + 1;
    const int chunks = std::clamp(last - first, 1, threads * kChunksPerThread);
    Job job{kernel, value, first, last, chunks, 0};
    {
        // Every chunk of the last job is summed (the last call waited for them), so no helper
        // holds one; a helper still in that job can only fail to claim another.
        const std::unique_lock lock = lockSoon();
        job.generation = job_.generation + 1;
        job_ = job;
        finished_.store(0, std::memory_order_relaxed);
        next_.store(std::uint64_t{job.generation} << 32, std::memory_order_release);
        generation_.store(job.generation, std::memory_order_release);
    }
    // One helper: each wakes the next as it joins, so that the caller makes one wake-up call,
    // not one per core, and starts on its chunks the sooner. Not a condition variable, whose
    // signal can wait on its own lock while a helper goes to sleep on it.
    generation_.notify_one();
    finished_.fetch_add(takeChunks(job), std::memory_order_acq_rel);
    waitForChunks(chunks);
    return std::accumulate(sums_.begin(), sums_.begin() + chunks, std::int64_t{0});
}

int DivisorPool::takeChunks(const Job& job) {
    int taken = 0;
    for (std::uint64_t word = next_.load(std::memory_order_acquire);;) {
        const auto chunk = static_cast<int>(word & 0xFFFFFFFF);
        if (word >> 32 != job.generation || chunk >= job.chunks)
            return taken;
        if (!next_.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel))
            continue;
        sums_[static_cast<std::size_t>(chunk)] =
            job.kernel(job.value, job.bound(chunk), job.bound(chunk + 1));
        ++taken;
        word = next_.load(std::memory_order_acquire);
    }
}

// The chunks left are being summed by helpers that are running: their ends are a chunk away at
// most, sooner than a sleeping thread is woken, so the caller looks for them a while first.
void DivisorPool::waitForChunks(int chunks) {
    constexpr auto kLookFor = std::chrono::microseconds(50);
    const auto until = std::chrono::steady_clock::now() + kLookFor;
    for (int look = 1;; ++look) {
        if (finished_.load(std::memory_order_acquire) == chunks)
            return;
        if (look % 64 == 0 && std::chrono::steady_clock::now() >= until)
            break;
    }
    std::unique_lock lock(mutex_);
    waiting_.store(true);
    left_.wait(lock, [&] { return finished_.load() == chunks; });
    waiting_.store(false);
}

// The helpers hold the mutex for a few stores at a time; a caller that slept on it would wait
// for its own wake-up, tens of microseconds on a loaded host, so it tries a while first.
std::unique_lock<std::mutex> DivisorPool::lockSoon() {
    for (int attempt = 0; attempt < 256; ++attempt)
        if (std::unique_lock lock(mutex_, std::try_to_lock); lock.owns_lock())
            return lock;
    return std::unique_lock(mutex_);
}

void DivisorPool::help() {
    std::uint32_t seen = 0;
    for (;;) {
        generation_.wait(seen, std::memory_order_acquire);
        Job job;
        {
            const std::lock_guard lock(mutex_);
            job = job_;
        }
        generation_.notify_one();
        seen = job.generation;
        if (const int taken = takeChunks(job); taken != 0) {
            // Sequentially consistent with the caller's `waiting_` and look: either it sees the
            // chunks finished, or this sees it waiting and wakes it, under the mutex so that the
            // wake cannot come between its look and its wait.
            finished_.fetch_add(taken);
            if (waiting_.load()) {
                const std::lock_guard lock(mutex_);
                left_.notify_all();
            }
        }
    }
}

} // namespace perfect
