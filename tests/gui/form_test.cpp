// The form, TForm (platform/widgets/form.h), as the program's window in this process, against a
// real X server with a window manager: its controls where the stored layout puts them and in its
// font, its frame where the layout puts it, the tab order, and the client area that scrolls when
// it is smaller than the controls' extent: its bars, the wheel, and the focus brought into view.
#include "window_driver.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QScrollBar>
#include <QStringList>
#include <QTest>

namespace perfect {

class FormTest : public Form1Test {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void outerGeometryWithWindowManager();
    void tabOrder_data();
    void tabOrder();

    void scrollBars_data();
    void scrollBars();
    void scrollingMovesAllControlsTogether();
    void wheelScrollsTheForm_data();
    void wheelScrollsTheForm();
    void focusScrollsControlIntoView_data();
    void focusScrollsControlIntoView();
};

void FormTest::layout_data() {
    QTest::addColumn<QWidget*>("control");
    QTest::addColumn<QRect>("geometry");
    // clang-format off
    QTest::newRow("Memo1")   << static_cast<QWidget*>(Form1->Memo1) << QRect(8, 8, 673, 209);
    QTest::newRow("Memo2")   << static_cast<QWidget*>(Form1->Memo2) << QRect(8, 224, 185, 209);
    QTest::newRow("Button1") << static_cast<QWidget*>(Form1->Button1) << QRect(200, 248, 75, 25);
    QTest::newRow("Edit1")   << static_cast<QWidget*>(Form1->Edit1) << QRect(200, 224, 73, 21);
    // clang-format on
}

void FormTest::layout() {
    QFETCH(QWidget*, control);
    QTEST(control->geometry(), "geometry");
    QCOMPARE(QFontInfo(control->font()).family(), QStringLiteral("DejaVu Sans Condensed"));
    QCOMPARE(QFontMetrics(control->font()).size(0, QStringLiteral("0")).height(), 13);
    QCOMPARE(control->font().pixelSize(), 11);
}

void FormTest::outerGeometryWithWindowManager() {
    // Frame and title bar included, where the layout puts it.
    QTRY_COMPARE_WITH_TIMEOUT(Form1->frameGeometry(), QRect(192, 107, 696, 480), 20000);
}

void FormTest::tabOrder_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QStringList>("order");
    // clang-format off
    QTest::newRow("Tab")       << Qt::KeyboardModifiers() << QStringList{"Memo2", "Button1", "Edit1", "Memo1", "Memo2"};
    QTest::newRow("Shift+Tab") << Qt::KeyboardModifiers(Qt::ShiftModifier) << QStringList{"Edit1", "Button1", "Memo2", "Memo1", "Edit1"};
    // clang-format on
}

void FormTest::tabOrder() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QStringList order;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        order << QApplication::focusWidget()->objectName();
    }
    QTEST(order, "order");
}

void FormTest::scrollBars_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    // clang-format off
    QTest::newRow("stored outer size less the frame") << QSize(694, 455) << false << false;
    QTest::newRow("exactly the controls' extent")     << QSize(681, 433) << false << false;
    QTest::newRow("one pixel narrow")                 << QSize(680, 600) << true << false;
    QTest::newRow("one pixel low")                    << QSize(800, 432) << false << true;
    QTest::newRow("narrow, and the bar makes it low") << QSize(680, 440) << true << true;
    QTest::newRow("small")                            << QSize(300, 200) << true << true;
    // clang-format on
}

void FormTest::scrollBars() {
    QFETCH(QSize, client);
    fitClient(client);
    QTEST(!Form1->horizontalScrollBar()->isHidden(), "horizontal");
    QTEST(!Form1->verticalScrollBar()->isHidden(), "vertical");
    // Nothing stretches or moves when the window is resized.
    QCOMPARE(Form1->Memo1->geometry(), QRect(8, 8, 673, 209));
    QCOMPARE(Form1->Button1->geometry(), QRect(200, 248, 75, 25));
}

void FormTest::scrollingMovesAllControlsTogether() {
    fitClient(QSize(300, 200));
    QHash<QWidget*, QPoint> before;
    for (QWidget* control : Form1->controls())
        before[control] = control->pos();
    Form1->horizontalScrollBar()->setValue(Form1->horizontalScrollBar()->maximum());
    Form1->verticalScrollBar()->setValue(Form1->verticalScrollBar()->maximum());
    const QPoint shift = Form1->Memo1->pos() - before[Form1->Memo1];
    QVERIFY(shift.x() < 0 && shift.y() < 0);
    for (QWidget* control : Form1->controls())
        QCOMPARE(control->pos() - before[control], shift);
    // Scrolled to the end, Memo1's right edge and Memo2's bottom edge meet the bars.
    QCOMPARE(Form1->Memo1->geometry().right() + 1, Form1->verticalScrollBar()->x());
    QCOMPARE(Form1->Memo2->geometry().bottom() + 1, Form1->horizontalScrollBar()->y());
    fitClient(QSize(694, 455));
    QCOMPARE(Form1->Memo1->pos(), QPoint(8, 8));
}

void FormTest::wheelScrollsTheForm_data() {
    QTest::addColumn<QString>("over");
    QTest::newRow("the form between controls") << "form";
    QTest::newRow("a button") << "Button1";
    QTest::newRow("the label") << "Label1";
}

void FormTest::wheelScrollsTheForm() {
    QFETCH(QString, over);
    fitClient(QSize(300, 200));
    QWidget* target =
        over == "form" ? static_cast<QWidget*>(Form1) : Form1->findChild<QWidget*>(over);
    const QPoint at = over == "form" ? QPoint(3, 100) : target->rect().center();
    QVERIFY(over != "form" || !Form1->childAt(at));
    turnWheel(target, at, 1);
    const int down = Form1->verticalScrollBar()->value();
    QVERIFY(down > 0);
    QCOMPARE(Form1->Memo1->pos(), QPoint(8, 8 - down));
    turnWheel(target, at, -1);
    QCOMPARE(Form1->verticalScrollBar()->value(), 0);
    QCOMPARE(Form1->Memo1->pos(), QPoint(8, 8));
}

void FormTest::focusScrollsControlIntoView_data() {
    QTest::addColumn<QString>("how");
    // clang-format off
    QTest::newRow("program") << "program";
    QTest::newRow("Tab")     << "tab";
    QTest::newRow("mouse")   << "mouse";
    // clang-format on
}

void FormTest::focusScrollsControlIntoView() {
    QFETCH(QString, how);
    fitClient(QSize(260, 240));
    // Edit1 (200..272 across, 224..244 down) is partly hidden at the start.
    const QRect view(0, 0, Form1->verticalScrollBar()->x(), Form1->horizontalScrollBar()->y());
    QVERIFY(!view.contains(Form1->Edit1->geometry()));
    if (how == "program") {
        Form1->Edit1->setFocus();
    } else if (how == "tab") {
        Form1->Button1->setFocus();
        QTest::keyClick(Form1->Button1, Qt::Key_Tab);
    } else {
        QTest::mouseClick(Form1->Edit1, Qt::LeftButton, {}, QPoint(5, 5));
    }
    QVERIFY(Form1->Edit1->hasFocus());
    QVERIFY2(
        view.contains(Form1->Edit1->geometry()),
        qPrintable(QStringLiteral("Edit1 at %1,%2").arg(Form1->Edit1->x()).arg(Form1->Edit1->y())));
}

} // namespace perfect

FORM1_TEST_MAIN(perfect::FormTest)

#include "form_test.moc"
