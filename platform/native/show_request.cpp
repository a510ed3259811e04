/*
 * Reads the start-up information that Windows keeps for the process and narrows its show command
 * to a ShowRequest; on other platforms the answer is a constant None.
 */
#include "platform/native/show_request.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

ShowRequest platform_show_request() {
#ifdef Q_OS_WIN
    STARTUPINFOW info{};
    info.cb = sizeof info;
    GetStartupInfoW(&info);
    // Without this flag wShowWindow carries no request, so its value must not be read.
    if (!(info.dwFlags & STARTF_USESHOWWINDOW))
        return ShowRequest::None;
    if (info.wShowWindow == SW_SHOWMAXIMIZED)
        return ShowRequest::Maximized;
    if (info.wShowWindow == SW_SHOWMINNOACTIVE)
        return ShowRequest::MinimizedNoActivate;
    return ShowRequest::Other;
#else
    return ShowRequest::None;
#endif
}
