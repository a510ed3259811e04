#include "window_driver.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

namespace perfect {

namespace {

// On the screen as it will stay: exposed, sized by any layout request still waiting, at the fixed
// size the box gave itself from its contents (the window system may report another size first: a
// slow sanitizer build once recorded a box 1x1), and framed by the window manager (whose frame
// margins Qt learns some milliseconds after the box shows).
bool laidOut(QMessageBox* box) {
    if (!box->windowHandle() || !box->windowHandle()->isExposed())
        return false;
    QCoreApplication::sendPostedEvents(box, QEvent::LayoutRequest);
    return box->size() == box->sizeHint() && box->size() == box->minimumSize() &&
           box->size() == box->maximumSize() && !box->windowHandle()->frameMargins().isNull();
}

// Whether a click on the window and a key for it, through the window system where modal blocking
// happens, go nowhere: the click is on the button, the key is Space, which presses the button if
// it has the focus and types a space where text has it.
bool form1Blocked() {
    QSignalSpy clicks(Form1->Button1, &QPushButton::clicked);
    const QString limit = Form1->Edit1->text();
    const QString results = Form1->Memo2->toPlainText();
    QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {},
                      Form1->Button1->geometry().center());
    QTest::keyClick(Form1->windowHandle(), Qt::Key_Space);
    return clicks.isEmpty() && Form1->Edit1->text() == limit &&
           Form1->Memo2->toPlainText() == results;
}

ShownBox record(QMessageBox* box) {
    const QAbstractButton* ok = box->button(QMessageBox::Ok);
    const QRect frame = box->frameGeometry(); // before the grab, which takes its time
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    return {box->windowTitle(),
            label ? QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name)
                  : QString(),
            box->text(),
            label ? label->grab().toImage() : QImage(),
            box->icon(),
            box->buttons().size(),
            frame,
            QRect(ok->mapToGlobal(QPoint()), ok->size()),
            form1Blocked()};
}

const QEvent::Type look = QEvent::Type(QEvent::registerEventType());

} // namespace

const QString exercise = QStringLiteral(
    "Kendisi haricindeki tüm çarpanlarının toplamına eşit olan tamsayılara \"mükemmel sayı\" "
    "(perfect number) denir. Örneğin 6 ve 28 \n"
    "sayıları mükemmel sayılardır:\n"
    "\n"
    "6 = 1 + 2 + 3\n"
    "28 = 1 + 2 + 4 + 7 + 14\n"
    "\n"
    "a) Kendisine gönderilen int türden bir değerin mükemmel sayı olup olmadığını sınayan "
    "is_perfect işlevini tanımlayınız.\n"
    "\n"
    "int is_perfect(int value);\n"
    "\n"
    "is_perfect işlevi kendisine gönderilen tamsayı mükemmel ise 0 dışı bir değere, mükermmel "
    "değil ise 0 değerine geri dönecektir. \n"
    "\n"
    "b) 4 basamaklı tek bir mükemmel sayı vardır. Yazmış olduğunuz isperfect işlevini kullanarak 4 "
    "basamaklı mükemmel sayıyı bulan programı \n"
    "yazınız.\n");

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

void resetForm1() {
    clearForm1();
    fitClient(QSize(694, 455));
    QVERIFY(activateForm1());
    Form1->Memo1->setFocus();
    QTRY_VERIFY(Form1->Memo1->hasFocus());
}

void fitClient(QSize size) {
    if (Form1->size() != size)
        Form1->resize(size);
    QTRY_COMPARE(Form1->size(), size);
}

int progress() {
    return Form1->Label1->text().toInt();
}

void clickButton() {
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
}

void typeLimit(const QString& limit) {
    QTest::mouseClick(Form1->Edit1, Qt::LeftButton);
    QTest::keyClick(Form1->Edit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Form1->Edit1, Qt::Key_Delete);
    for (const QChar c : limit) {
        if (c.unicode() < 128) {
            QTest::keyClick(Form1->Edit1, c.toLatin1());
        } else { // as an input method delivers what the keyboard does not have
            QInputMethodEvent compose;
            compose.setCommitString(c);
            QApplication::sendEvent(Form1->Edit1, &compose);
        }
    }
    QCOMPARE(Form1->Edit1->text(), limit);
}

void turnWheel(QWidget* widget, QPoint pos, int notches) {
    QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(widget, &event);
}

QStringList contextMenu(QWidget* control, bool& undoEnabled, QMenu*& menu) {
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            control->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(control, &event);
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList entries;
    if (!menu)
        return entries;
    for (QAction* action : menu->actions()) {
        const QString entry =
            action->isSeparator() ? QStringLiteral("-") : action->text().section(u'\t', 0, 0);
        entries << entry;
        if (entry == QStringLiteral("&Undo"))
            undoEnabled = action->isEnabled();
    }
    return entries;
}

QMessageBox* shownErrorBox() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            return box;
    return nullptr;
}

QList<ShownBox> closingErrorBoxes(const std::function<void()>& action,
                                  const std::function<void(QMessageBox*)>& shown) {
    QList<ShownBox> boxes;
    QPointer<QMessageBox> last;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMessageBox* box = shownErrorBox();
        if (!box || !laidOut(box))
            return;
        if (box != last) {
            last = box;
            boxes.append(record(box));
            if (shown)
                shown(box);
        }
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    poll.start();
    action();
    return boxes;
}

void Form1Test::initTestCase() {
    QVERIFY(activateForm1());
}

void Form1Test::init() {
    resetForm1();
}

DuringRun::DuringRun(std::function<bool()> ready, std::function<void()> action)
    : ready_(std::move(ready)), action_(std::move(action)) {
    // A run's yield wakes the dispatcher after each new caption: one look per candidate, taken in
    // that yield's next pass, so that a yield makes one pass more and not its most.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this, [this] {
        if (done_ || Form1->Label1->text() == progress_)
            return;
        progress_ = Form1->Label1->text();
        QCoreApplication::postEvent(this, new QEvent(look));
    });
}

bool DuringRun::event(QEvent* event) {
    if (event->type() != look)
        return QObject::event(event);
    if (!done_ && ready_()) {
        done_ = true;
        QAbstractEventDispatcher::instance()->disconnect(this);
        action_();
    }
    return true;
}

} // namespace perfect
