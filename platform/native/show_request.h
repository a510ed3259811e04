// How the operating system asked this process to show its window.
#pragma once

#include "platform/rules/startup_show.h"

// This process's request: Windows hands one to a new process; X11 and Wayland never do.
ShowRequest platform_show_request();
