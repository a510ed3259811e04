// Helpers for tests that drive the program's window in their own process: the application and
// Form1 as the program makes them, error boxes recorded and closed as they appear, and actions run
// from inside a search run's yield.
#pragma once

#include "Unit1.h"
#include "platform/widgets/application.h"

#include <QEvent>
#include <QImage>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTest>

#include <functional>

// What an error box showed before the test pressed its OK button.
struct ShownBox {
    QString caption;
    QString text;  // the message as a screen reader reads it (its label's accessible name)
    QString lines; // the text as the box draws it, in lines
    QImage drawn;  // the text's pixels
    QMessageBox::Icon icon;
    QList<QAbstractButton*>::size_type buttons;
    QRect frame;      // on the screen, the window manager's frame included
    QRect okButton;   // on the screen
    bool formBlocked; // a click and a key sent to the window through the window system did nothing
};

// "x,y wxh", for failure messages.
QString rectText(const QRect& rect);

// Back to the start: an empty limit box and list, and the label reading "Label1".
void clearForm1();
// Shows the window and makes it the active one, unless it is already; whether it became so.
[[nodiscard]] bool activateForm1();

// The error box on the screen (the program shows one at a time), or null.
QMessageBox* shownErrorBox();

// Runs `action`; every error box it opens is recorded once it is laid out on the screen, handed to
// `shown` if given, and closed with a click on OK.
QList<ShownBox> closingErrorBoxes(const std::function<void()>& action,
                                  const std::function<void(QMessageBox*)>& shown = {});

// Calls `action` once, from inside the first of a run's yields at which `ready` holds. A yield is
// seen where it wakes the dispatcher with a new caption on the progress label: it posts a look at
// `ready`, which the same yield takes in its next pass.
class DuringRun : public QObject {
public:
    DuringRun(std::function<bool()> ready, std::function<void()> action);

protected:
    bool event(QEvent* event) override;

private:
    std::function<bool()> ready_;
    std::function<void()> action_;
    QString progress_; // the label's caption at the last look
    bool done_ = false;
};

// The application and Form1 as the program makes them, then the test object's slots.
template <class Test> int execWithForm1(int argc, char** argv) {
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

#define FORM1_TEST_MAIN(Test)                                                                      \
    int main(int argc, char** argv) {                                                              \
        return execWithForm1<Test>(argc, argv);                                                    \
    }
