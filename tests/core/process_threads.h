// The threads of the test process as the system sees them, for the tests of the helper threads.
#pragma once

#include <sched.h>

#include <filesystem>
#include <iterator>

namespace perfect {

// The threads of this process, read from /proc.
inline int threads() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<int>(std::distance(begin(tasks), end(tasks)));
}

// The cores that this process may run on (taskset may have left it fewer than the machine's).
inline int usable_cores() {
    cpu_set_t cores;
    return sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
}

} // namespace perfect
