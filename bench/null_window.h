// A window that does nothing with what a run tells it: a run in it costs only the arithmetic and
// the text conversions, which the benchmarks time alone or take away from a real window's run.
#pragma once

#include "search/run.h"

#include <string>
#include <utility>

namespace perfect {

class NullWindow : public SearchWindow {
public:
    explicit NullWindow(std::string limit) : limit_(std::move(limit)) {}
    void clearResults() override {}
    std::string inputText() override { return limit_; }
    void appendResult(std::string_view) override {}
    void yield() override {}
    void setProgress(std::string_view) override {}

private:
    std::string limit_;
};

} // namespace perfect
