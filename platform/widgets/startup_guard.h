// What must happen before QApplication is constructed, and Qt's messages until it is.
#pragma once

namespace perfect::detail {

// Sets Qt's environment (see set_qt_environment) and turns a start without a usable display into
// one line on stderr and exit status 1, instead of Qt's abort.
class StartupGuard {
public:
    explicit StartupGuard(const char* program);
    // Called once QApplication exists: hands the messages held so far back to Qt's usual handler.
    void started();
};

// The program takes no arguments, so Qt's own options (-platform, -qwindowgeometry, -style,
// -session, ...) must not act either: Qt is handed the program's name alone, kept here for as
// long as QApplication refers to it.
struct NameOnlyArguments {
    explicit NameOnlyArguments(char* name) : count(name ? 1 : 0), values{name, nullptr} {}
    int count;
    char* values[2];
};

// TApplication's first base, so that both are made before QApplication, its next: the guard,
// then the arguments QApplication is handed.
class BeforeQApplication {
protected:
    explicit BeforeQApplication(char* program) : guard_(program), arguments_(program) {}

    StartupGuard guard_;
    NameOnlyArguments arguments_;
};

} // namespace perfect::detail
