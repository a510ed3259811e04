// The yardstick for start-up time and memory: an empty QWidget, placed and sized as the
// program's window is, and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setGeometry(192, 107, 696, 480);
    window.show();
    return application.exec();
}
