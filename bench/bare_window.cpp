// The yardstick for start-up time and memory: an empty QWidget, placed and sized as the
// program's window is, and nothing else. With --label it shows one QLabel as well, which is what
// drawing any text at all adds (the font database, a font, shaping).
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

namespace perfect {} // namespace perfect

int main(int argc, char** argv) {
    using namespace perfect;
    QApplication application(argc, argv);
    QWidget window;
    window.setGeometry(192, 107, 696, 480);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0)
        new QLabel(QStringLiteral("Label1"), &window); // owned by the window
    window.show();
    return application.exec();
}
