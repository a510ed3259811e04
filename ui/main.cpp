#include "Unit1.h"
#include "platform/widgets/application.h"

// The desktop entry that the window belongs to: Wayland desktops find its name and icon by it.
static void name_desktop_entry() {
    QGuiApplication::setDesktopFileName(QStringLiteral(PERFECT_APP_ID));
}
Q_COREAPP_STARTUP_FUNCTION(name_desktop_entry)

int main(int argc, char* argv[]) {
    using namespace perfect;
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
}
