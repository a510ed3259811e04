#include "window_driver.h"

#include "Unit1.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

void clearForm1() {
    Form1->Edit1->clear();
    Form1->Memo2->clear();
    Form1->Label1->setCaption(QStringLiteral("Label1"));
}

bool activateForm1() {
    Form1->show();
    if (Form1->isActiveWindow())
        return true;
    Form1->activateWindow();
    return QTest::qWaitForWindowActive(Form1);
}

QList<ShownBox> closingErrorBoxes(const std::function<void()>& action) {
    QList<ShownBox> shown;
    QPointer<QMessageBox> last;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        if (box != last) {
            last = box;
            // While the box is up, a click on the window (through the window system, where
            // modal blocking happens) goes nowhere.
            QSignalSpy clicks(Form1->Button1, &QPushButton::clicked);
            QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {},
                              Form1->Button1->geometry().center());
            const QRect frame = box->frameGeometry(); // before the grab, which takes its time
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            shown.append({box->windowTitle(),
                          QString(box->text()).remove(QChar(0x2068)).remove(QChar(0x2069)),
                          label ? label->grab().toImage() : QImage(), box->icon(),
                          box->buttons().size(), frame, clicks.isEmpty()});
        }
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    poll.start();
    action();
    return shown;
}

DuringRun::DuringRun(std::function<bool()> ready, std::function<void()> action)
    : ready_(std::move(ready)), action_(std::move(action)) {
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (!ready_())
            return;
        timer_.stop();
        action_();
    });
    timer_.start();
}
