#include "search/divisor_pool.h"

#include <algorithm>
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
    const Job job{kernel, value, first, last, chunks};
    publish(job);
    const int taken = takeChunks(job);
    std::unique_lock lock(mutex_);
    finished_ += taken;
    left_.wait(lock, [&] { return finished_ == chunks; });
    return std::accumulate(sums_.begin(), sums_.begin() + chunks, std::int64_t{0});
}

// Waits until no helper is still inside the last job (one that woke late may be, having found
// no chunk left), so that none can take a chunk of this job with the last one's bounds.
void DivisorPool::publish(const Job& job) {
    {
        std::unique_lock lock(mutex_);
        left_.wait(lock, [&] { return inside_ == 0; });
        job_ = job;
        finished_ = 0;
        next_.store(0, std::memory_order_relaxed);
        ++generation_;
    }
    wake_.notify_all();
}

int DivisorPool::takeChunks(const Job& job) {
    int taken = 0;
    for (int chunk; (chunk = next_.fetch_add(1, std::memory_order_relaxed)) < job.chunks; ++taken)
        sums_[chunk] = job.kernel(job.value, job.bound(chunk), job.bound(chunk + 1));
    return taken;
}

void DivisorPool::help() {
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return generation_ != seen; });
        seen = generation_;
        const Job job = job_;
        ++inside_;
        lock.unlock();
        const int taken = takeChunks(job);
        lock.lock();
        finished_ += taken;
        --inside_;
        left_.notify_all();
    }
}

} // namespace perfect
