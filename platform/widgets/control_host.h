// What the forms and controls ask of the application, so that they need not know it: an event
// handler run as the application runs every handler, and the end of the application when its main
// form is closed.
#pragma once

#include <functional>

class QWidget;

class ControlHost {
public:
    ControlHost(const ControlHost&) = delete;
    ControlHost& operator=(const ControlHost&) = delete;

    // The application while it exists, else null.
    static ControlHost* current() { return current_; }

    // Runs an event handler; an exception that escapes it is shown and goes no further.
    virtual void handleEvent(const std::function<void()>& handler) = 0;
    // Whether closing `form` ends the application: it does for the main form, which stays up
    // meanwhile; then the application has been asked to end.
    virtual bool closesApplication(const QWidget* form) = 0;

protected:
    ControlHost() { current_ = this; }
    ~ControlHost() { current_ = nullptr; }

private:
    static inline ControlHost* current_ = nullptr;
};
