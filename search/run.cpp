#include "search/run.h"

#include "platform/convert/convert.h"
#include "search/look_ahead.h"

#include <cstdint>

namespace perfect {

namespace {

// Counts the runs under way on this thread for as long as it lives.
class NestingLevel {
public:
    NestingLevel() { ++depth_; }
    ~NestingLevel() { --depth_; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    static int depth() { return depth_; }

private:
    static thread_local int depth_;
};

thread_local int NestingLevel::depth_ = 0;

} // namespace

void run_search(SearchWindow& window) {
    if (NestingLevel::depth() >= max_nested_runs)
        return;
    const NestingLevel level;
    window.clearResults();
    const std::int32_t limit = StrToInt(window.inputText());
    if (limit <= 0)
        return;
    AheadRun ahead(limit);
    // Counting down what is left, not up to the limit: candidate + 1 would overflow at INT32_MAX.
    for (std::int32_t candidate = 1, left = limit;; ++candidate) {
        if (const std::int32_t answer = ahead.isPerfect(candidate); answer != 0)
            window.appendResult(IntToStr(answer));
        window.yield();
        window.setProgress(IntToStr(candidate));
        if (--left == 0)
            return;
    }
}

} // namespace perfect
