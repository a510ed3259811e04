// The start-up show state: how the process was asked to show its window, and what the
// application does with that.
#pragma once

// How the process was asked to show its window, where the platform says so at all.
enum class ShowRequest { None, Maximized, MinimizedNoActivate, Other };

// What the application does with its main window when the event loop starts.
enum class StartupShow { Normal, Maximized, Minimized };

// Only the requests to start maximised, or minimised without activation, are acted on.
//   startup_show(ShowRequest::Other) == StartupShow::Normal
StartupShow startup_show(ShowRequest request);
