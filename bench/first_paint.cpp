// Starts a program and prints how many milliseconds pass until its first top-level window has
// been painted all over, as the X server sees it: the DAMAGE extension reports every drawing into
// a window, so nothing inside the program is trusted or changed. Then ends the program, or with
// --keep leaves it running and prints its process id after the time.
//   first_paint [--keep] PROGRAM [ARGUMENTS...]
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace perfect {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "first_paint: %s\n", what);
    std::exit(1);
}

// The part of a window drawn so far, as a bounding box.
struct Painted {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;

    void add(const xcb_rectangle_t& r) {
        left = std::min(left, int(r.x));
        top = std::min(top, int(r.y));
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
    bool covers(const xcb_rectangle_t& window) const {
        return left <= 0 && top <= 0 && right >= window.width && bottom >= window.height;
    }
};

class Watcher {
public:
    Watcher() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_))
            fail("cannot connect to the X server");
        const xcb_query_extension_reply_t* damage =
            xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!damage || !damage->present)
            fail("the X server has no DAMAGE extension");
        damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        // The extension answers nothing until the version is agreed.
        free(xcb_damage_query_version_reply(connection_,
                                            xcb_damage_query_version(connection_, 1, 1), nullptr));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        pidAtom_ = atom("_NET_WM_PID");
        xcb_flush(connection_);
    }
    ~Watcher() { xcb_disconnect(connection_); }

    // Waits until a window of process `pid` is painted all over.
    void waitForPaint(pid_t pid) {
        using Event = std::unique_ptr<xcb_generic_event_t, decltype(&free)>;
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
        for (;;) {
            Event event(xcb_poll_for_event(connection_), &free);
            if (!event) {
                waitForEvent(pid, deadline);
                continue;
            }
            const int type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY)
                watch(reinterpret_cast<xcb_create_notify_event_t*>(event.get()));
            else if (type == damageEvent_ &&
                     painted(reinterpret_cast<xcb_damage_notify_event_t*>(event.get()), pid))
                return;
        }
    }

private:
    // Sleeps until the X server has something to say, failing when the program has ended or
    // the deadline has passed first.
    void waitForEvent(pid_t pid, Clock::time_point deadline) {
        if (xcb_connection_has_error(connection_))
            fail("the X server went away");
        if (waitpid(pid, nullptr, WNOHANG) != 0)
            fail("the program ended before it painted a window");
        if (Clock::now() > deadline)
            fail("no window was painted within 30 seconds");
        pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
        poll(&readable, 1, 100);
    }

    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return result;
    }

    // Every new top-level window is watched from its creation on, before anything can draw into
    // it; whose it is can be asked only later, once its owner has named itself.
    void watch(const xcb_create_notify_event_t* created) {
        if (created->parent != root_ || created->override_redirect)
            return;
        xcb_damage_create(connection_, xcb_generate_id(connection_), created->window,
                          XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(connection_);
    }

    bool painted(const xcb_damage_notify_event_t* damage, pid_t pid) {
        Painted& part = painted_[damage->drawable];
        part.add(damage->area);
        return part.covers(damage->geometry) && owner(damage->drawable) == pid;
    }

    pid_t owner(xcb_window_t window) {
        auto* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t result = 0;
        if (reply && xcb_get_property_value_length(reply) == 4)
            result = pid_t(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
        free(reply);
        return result;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = 0;
    int damageEvent_ = 0;
    std::map<xcb_window_t, Painted> painted_;
};

} // namespace

} // namespace perfect

int main(int argc, char** argv) {
    using namespace perfect;
    const bool keep = argc > 1 && std::strcmp(argv[1], "--keep") == 0;
    char** program = argv + 1 + (keep ? 1 : 0);
    if (!*program)
        fail("usage: first_paint [--keep] PROGRAM [ARGUMENTS...]");
    Watcher watcher;
    const Clock::time_point start = Clock::now();
    // The program's output would hold open the pipe of whoever reads ours.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, program[0], &quiet, nullptr, program, environ) != 0)
        fail("cannot start the program");
    posix_spawn_file_actions_destroy(&quiet);
    watcher.waitForPaint(pid);
    const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
    if (keep) {
        std::printf("%.1f %d\n", elapsed.count(), int(pid));
        return 0;
    }
    std::printf("%.1f\n", elapsed.count());
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}
