// The straight port as a program of its own, for runs typed and clicked in from outside.
#include "straight_port.h"

namespace perfect {} // namespace perfect

int main(int argc, char** argv) {
    using namespace perfect;
    QApplication application(argc, argv);
    StraightPort window;
    window.show();
    return application.exec();
}
