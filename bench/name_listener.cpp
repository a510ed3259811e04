// A listener on the accessibility bus, as a screen reader is one: it asks for every object event
// (name changes among them) and counts what comes, until it is ended. On SIGTERM or SIGINT it
// prints the count of events, of name changes among them, and the last name it heard of.
//   name_listener
#include <atspi/atspi.h>
#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace perfect {

namespace {

long heard = 0;
long names = 0;
std::string last_name;

void on_event(AtspiEvent* event, void*) {
    ++heard;
    if (event->type && std::string(event->type) == "object:property-change:accessible-name") {
        ++names;
        if (G_VALUE_HOLDS_STRING(&event->any_data))
            last_name = g_value_get_string(&event->any_data);
        else if (gchar* name = atspi_accessible_get_name(event->source, nullptr)) {
            last_name = name;
            g_free(name);
        }
    }
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

gboolean quit(gpointer) {
    atspi_event_quit();
    return G_SOURCE_REMOVE;
}

} // namespace

} // namespace perfect

int main() {
    using namespace perfect;
    if (atspi_init() < 0) {
        std::fprintf(stderr, "name_listener: no accessibility bus\n");
        return 1;
    }
    AtspiEventListener* listener = atspi_event_listener_new(on_event, nullptr, nullptr);
    if (!atspi_event_listener_register(listener, "object:", nullptr)) {
        std::fprintf(stderr, "name_listener: cannot listen\n");
        return 1;
    }
    g_unix_signal_add(SIGTERM, quit, nullptr);
    g_unix_signal_add(SIGINT, quit, nullptr);
    std::printf("listening\n");
    std::fflush(stdout);
    atspi_event_main();
    std::printf("%ld %ld %s\n", heard, names, last_name.c_str());
    return 0;
}
