// Linux: SCHED_IDLE, which runs a thread only on a core that no thread of another class wants, and
// which an unprivileged thread may enter. Where that is refused (a container's seccomp policy,
// say), the thread's own nice value, which Linux keeps per thread, goes to the lowest there is.
#include "search/background_thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace perfect {

void become_background_thread(const char* name) {
    const sched_param lowest{}; // SCHED_IDLE has the one priority, 0
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &lowest) != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    pthread_setname_np(pthread_self(), name); // last: a thread so named is already in its class
}

} // namespace perfect
