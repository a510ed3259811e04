// What the forms and controls ask of the application, so that they need not know it: an event
// handler run as the application runs every handler, and the end of the application when its main
// form is closed. TApplication answers both (application.cpp); without one, controls work alone.
#pragma once

#include <functional>

class QWidget;

namespace perfect {

// Runs an event handler; while an application exists, an exception that escapes the handler is
// shown and goes no further.
void run_event_handler(const std::function<void()>& handler);

// Whether closing `form` ends the application: it does for the main form, which stays up
// meanwhile; then the application has been asked to end. False while no application exists.
bool closes_application(const QWidget* form);

} // namespace perfect
