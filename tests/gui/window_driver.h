// Helpers for tests that drive the program's window in their own process: the application and
// Form1 as the program makes them, the user's actions on it, error boxes recorded and closed as
// they appear, and actions run from inside a search run's yield.
#pragma once

#include "Unit1.h"
#include "platform/widgets/application.h"
#include "test_support.h" // rectText, for failure messages

#include <QEvent>
#include <QImage>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

class QMenu;
class QWidget;

namespace perfect {

// The exercise text as the panel holds it: 14 lines, each ended by a line break.
extern const QString exercise;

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

// Back to the start: an empty limit box and list, and the label reading "Label1".
void clearForm1();
// Shows the window and makes it the active one, unless it is already; whether it became so.
[[nodiscard]] bool activateForm1();
// Each test's start: Form1 cleared, its client area at the stored size, active, and the focus on
// the panel, as at start-up.
void resetForm1();
// Resizes Form1 to `size` and waits until it has it.
void fitClient(QSize size);

// The number the progress label shows (0 while it reads "Label1").
int progress();
// A click on Button1.
void clickButton();
// Clicks into the limit box and types `limit` over its text, key by key, what the keyboard lacks
// through an input method; checks that the box then holds it.
void typeLimit(const QString& limit);
// Turns the mouse wheel `notches` towards the user over `widget` at `pos`, as the window system
// delivers it: to the widget under the pointer, passed on to its parents while none takes it.
void turnWheel(QWidget* widget, QPoint pos, int notches);
// Opens a control's context menu from the keyboard and leaves it open in `menu` (null if none
// opened). Returns its entries as they read (their mnemonics' ampersands included, their shortcuts
// left out, "-" for a separator), and sets `undoEnabled` to whether its Undo is enabled (leaves it
// as it was if the menu has no Undo).
QStringList contextMenu(QWidget* control, bool& undoEnabled, QMenu*& menu);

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

// The base of a test class that drives Form1: the window active before the first test, and each
// test started from resetForm1().
class Form1Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
};

// The application and Form1 as the program makes them, then the test object's slots.
template <class Test> int execWithForm1(int argc, char** argv) {
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace perfect

// At global scope, with the test's name as seen there: FORM1_TEST_MAIN(perfect::ButtonTest).
#define FORM1_TEST_MAIN(Test)                                                                      \
    int main(int argc, char** argv) {                                                              \
        return perfect::execWithForm1<Test>(argc, argv);                                           \
    }
