// The straight port as a program of its own, for runs typed and clicked in from outside.
#include "straight_port.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    StraightPort window;
    window.show();
    return application.exec();
}
