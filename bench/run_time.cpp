// Times a run in a program from outside: starts COMMAND (the click that starts it) and prints how
// many milliseconds pass from then until the last drawing into WINDOW before the program PID has
// used no CPU for half a second, as the X server's DAMAGE extension reports it.
//   run_time WINDOW PID COMMAND [ARGUMENTS...]
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace perfect {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "run_time: %s\n", what);
    std::exit(1);
}

// User and system CPU time of `pid` so far, in clock ticks.
long cpu_ticks(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto end = line.rfind(')');
    if (end == std::string::npos)
        fail("the program has ended");
    long value = 0, ticks = 0;
    std::size_t at = end + 2;
    for (int field = 3; field <= 15; ++field) {
        const std::size_t next = line.find(' ', at);
        if (field >= 14) {
            value = std::strtol(line.c_str() + at, nullptr, 10);
            ticks += value;
        }
        at = next + 1;
    }
    return ticks;
}

} // namespace

} // namespace perfect

int main(int argc, char** argv) {
    using namespace perfect;
    if (argc < 4)
        fail("usage: run_time WINDOW PID COMMAND [ARGUMENTS...]");
    const auto window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const std::string pid = argv[2];
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        fail("cannot connect to the X server");
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!damage || !damage->present)
        fail("the X server has no DAMAGE extension");
    const int damage_event = damage->first_event + XCB_DAMAGE_NOTIFY;
    free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1),
                                        nullptr));
    xcb_damage_create(connection, xcb_generate_id(connection), window,
                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // A round trip: every drawing from here on is reported.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const Clock::time_point start = Clock::now();
    pid_t click = 0;
    if (posix_spawnp(&click, argv[3], nullptr, nullptr, argv + 3, environ) != 0)
        fail("cannot run the command");
    waitpid(click, nullptr, 0);

    Clock::time_point last_paint = start;
    Clock::time_point quiet_since = Clock::now();
    long ticks = cpu_ticks(pid);
    bool painted = false;
    const pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == damage_event) {
                last_paint = Clock::now();
                painted = true;
            }
            free(event);
        }
        if (xcb_connection_has_error(connection))
            fail("the X server went away");
        pollfd wait = readable;
        poll(&wait, 1, 50);
        const Clock::time_point now = Clock::now();
        if (const long used = cpu_ticks(pid); used != ticks) {
            ticks = used;
            quiet_since = now;
        } else if (painted && now - quiet_since > std::chrono::milliseconds(500) &&
                   now - last_paint > std::chrono::milliseconds(500)) {
            break;
        }
        if (now - start > std::chrono::minutes(5))
            fail("the run did not end within five minutes");
    }
    const std::chrono::duration<double, std::milli> elapsed = last_paint - start;
    std::printf("%.1f\n", elapsed.count());
    xcb_disconnect(connection);
}
