/*
 * Maps the request by a switch without a default; a value that returns no state there ends as
 * Normal.
 */
#include "platform/rules/startup_show.h"

StartupShow startup_show(ShowRequest request) {
    switch (request) {
    case ShowRequest::Maximized:
        return StartupShow::Maximized;
    case ShowRequest::MinimizedNoActivate:
        return StartupShow::Minimized;
    case ShowRequest::None:
    case ShowRequest::Other:
        break;
    }
    return StartupShow::Normal;
}
