// The middle of repeated measurements: one slow round, from other work on the machine, moves it
// less than it moves a mean.
#pragma once

#include <algorithm>
#include <vector>

namespace perfect {

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace perfect
