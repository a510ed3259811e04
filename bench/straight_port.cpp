// The yardstick for a whole run: the program's window as one would first port it to Qt, with Qt as
// it comes. A plain QWidget with a limit box, a button, a results list and a label at the places
// the program has them, and a button that tests every candidate with the plain `value % d` loop
// and, per candidate, appends it when perfect, processes events and shows it on the label.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace {

bool is_perfect(int value) {
    int sum = 0;
    for (int d = 1; d < value; ++d)
        if (value % d == 0)
            sum += d;
    return sum == value;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    window.setGeometry(192, 107, 696, 480);
    QPlainTextEdit results(&window);
    results.setGeometry(8, 224, 185, 209);
    QLineEdit limit(&window);
    limit.setGeometry(200, 224, 73, 21);
    QPushButton button(QStringLiteral("Button1"), &window);
    button.setGeometry(200, 248, 75, 25);
    QLabel label(QStringLiteral("Label1"), &window);
    label.move(200, 280);
    QObject::connect(&button, &QPushButton::clicked, [&] {
        results.clear();
        const int last = limit.text().toInt();
        for (int value = 1; value <= last; ++value) {
            if (is_perfect(value))
                results.appendPlainText(QString::number(value));
            QApplication::processEvents();
            label.setText(QString::number(value));
            label.adjustSize();
        }
    });
    window.show();
    return application.exec();
}
