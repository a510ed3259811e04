// The yardstick for a whole run: the program's window as one would first port it to Qt, with Qt as
// it comes. A plain QWidget with a limit box, a button, a results list and a label at the places
// the program has them, and a button that tests every candidate with the plain `value % d` loop
// and, per candidate, appends it when perfect, processes events and shows it on the label.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace perfect {

class StraightPort : public QWidget {
public:
    StraightPort() {
        setWindowTitle(QStringLiteral("Form1"));
        setGeometry(192, 107, 696, 480);
        results_.setGeometry(8, 224, 185, 209);
        limit_.setGeometry(200, 224, 73, 21);
        button_.setGeometry(200, 248, 75, 25);
        label_.move(200, 280);
        connect(&button_, &QPushButton::clicked, this, &StraightPort::run);
    }

    QLineEdit& limit() { return limit_; }
    QPushButton& button() { return button_; }

private:
    static bool is_perfect(int value) {
        int sum = 0;
        for (int d = 1; d < value; ++d)
            if (value % d == 0)
                sum += d;
        return sum == value;
    }

    void run() {
        results_.clear();
        const int last = limit_.text().toInt();
        for (int value = 1; value <= last; ++value) {
            if (is_perfect(value))
                results_.appendPlainText(QString::number(value));
            QApplication::processEvents();
            label_.setText(QString::number(value));
            label_.adjustSize();
        }
    }

    QPlainTextEdit results_{this};
    QLineEdit limit_{this};
    QPushButton button_{QStringLiteral("Button1"), this};
    QLabel label_{QStringLiteral("Label1"), this};
};

} // namespace perfect
