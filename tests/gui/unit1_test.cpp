// The program's window, TForm1 (ui/Unit1), in this process, against a real X server with a window
// manager: its start state and icon, runs started by real key and mouse input, a run nested in
// another's yield, and what assistive technology reads of it. The executable's name gives the
// application the title "Unit1tests", which captions the error box.
#include "window_driver.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QScrollBar>
#include <QStringList>
#include <QTest>

namespace perfect {

class Unit1Test : public Form1Test {
    Q_OBJECT

private slots:
    void startState();
    void icon();

    void run_data();
    void run();
    void runByKeyboardOnly();
    void secondClickNestsARun();

    void accessibility();
};

void Unit1Test::startState() {
    // A fresh window: the first activation puts the focus on the panel.
    TForm1 fresh;
    fresh.show();
    fresh.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&fresh));
    QCOMPARE(fresh.windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(fresh.Edit1->text(), QString());
    QCOMPARE(fresh.Memo2->toPlainText(), QString());
    QCOMPARE(fresh.Label1->text(), QStringLiteral("Label1"));
    QCOMPARE(fresh.Button1->text(), QStringLiteral("Button1"));
    QCOMPARE(fresh.Memo1->toPlainText(), exercise);
    QVERIFY(fresh.Memo1->hasFocus());
    QVERIFY(fresh.horizontalScrollBar()->isHidden());
    QVERIFY(fresh.verticalScrollBar()->isHidden());
    // Created in the layout's order.
    QStringList created;
    for (const QWidget* control : fresh.controls())
        created << control->objectName();
    QCOMPARE(created, (QStringList{"Label1", "Memo1", "Memo2", "Button1", "Edit1"}));
}

void Unit1Test::icon() {
    const QImage image = QApplication::windowIcon().pixmap(32, 32).toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    QVERIFY(!Form1->windowIcon().isNull());
    const QImage stored(QStringLiteral(":/MAINICON"));
    QCOMPARE(stored.size(), QSize(32, 32));
    QCOMPARE(stored.format(), QImage::Format_Indexed8);
    QVERIFY(stored.colorCount() <= 16);
}

void Unit1Test::run_data() {
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("results");
    QTest::addColumn<QString>("label");
    // clang-format off
    QTest::newRow("the exercise's limit")         << "10000" << "6\n28\n496\n8128\n" << "10000";
    QTest::newRow("6 finds 6")                    << "6" << "6\n" << "6";
    QTest::newRow("5 finds nothing")              << "5" << "" << "5";
    QTest::newRow("1: one candidate")             << "1" << "" << "1";
    QTest::newRow("0 tests nothing")              << "0" << "" << "Label1";
    QTest::newRow("negative tests nothing")       << "-5" << "" << "Label1";
    QTest::newRow("leading spaces")               << "   28" << "6\n28\n" << "28";
    QTest::newRow("dollar hexadecimal")           << "$1F" << "6\n28\n" << "31";
    QTest::newRow("0x hexadecimal")               << "0x1f" << "6\n28\n" << "31";
    QTest::newRow("lowest integer tests nothing") << "-2147483648" << "" << "Label1";
    // clang-format on
}

void Unit1Test::run() {
    QFETCH(QString, limit);
    Form1->Memo2->setPlainText(QStringLiteral("left over"));
    typeLimit(limit);
    const QList<ShownBox> boxes = closingErrorBoxes(clickButton);
    QVERIFY(boxes.isEmpty());
    QTEST(Form1->Memo2->toPlainText(), "results");
    QTEST(Form1->Label1->text(), "label");
    QCOMPARE(Form1->Edit1->text(), limit);
    QVERIFY(Form1->Memo2->textCursor().atEnd()); // behind the last result
}

void Unit1Test::runByKeyboardOnly() {
    // Tab from the panel to the limit box, type, Shift+Tab back to the button, Space.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(Form1->Edit1->hasFocus());
    QTest::keyClicks(Form1->Edit1, QStringLiteral("500"));
    QTest::keyClick(Form1->Edit1, Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(Form1->Button1->hasFocus());
    QTest::keyClick(Form1->Button1, Qt::Key_Space);
    QCOMPARE(Form1->Memo2->toPlainText(), QStringLiteral("6\n28\n496\n"));
    QCOMPARE(Form1->Label1->text(), QStringLiteral("500"));
}

void Unit1Test::secondClickNestsARun() {
    typeLimit(QStringLiteral("8200"));
    QString nestedResults, nestedLabel;
    int resumedAt = 0;
    DuringRun second([] { return progress() >= 600; },
                     [&] {
                         resumedAt = progress() + 1;
                         typeLimit(QStringLiteral("30"));
                         clickButton();
                         nestedResults = Form1->Memo2->toPlainText();
                         nestedLabel = Form1->Label1->text();
                     });
    clickButton();
    QCOMPARE(nestedResults, QStringLiteral("6\n28\n"));
    QCOMPARE(nestedLabel, QStringLiteral("30"));
    QVERIFY(resumedAt > 600 && resumedAt < 8128);
    // The first run went on from where it was, appending to what the nested one left.
    QCOMPARE(Form1->Memo2->toPlainText(), QStringLiteral("6\n28\n8128\n"));
    QCOMPARE(Form1->Label1->text(), QStringLiteral("8200"));
}

void Unit1Test::accessibility() {
    const auto text = [](QWidget* widget, QAccessible::Text kind) {
        return QAccessible::queryAccessibleInterface(widget)->text(kind);
    };
    QCOMPARE(text(Form1, QAccessible::Name), QStringLiteral("Form1"));
    QCOMPARE(text(Form1->Label1, QAccessible::Name), QStringLiteral("Label1"));
    QCOMPARE(text(Form1->Button1, QAccessible::Name), QStringLiteral("Button1"));
    Form1->Edit1->setText(QStringLiteral("28"));
    QCOMPARE(text(Form1->Edit1, QAccessible::Value), QStringLiteral("28"));
    QAccessibleTextInterface* panel =
        QAccessible::queryAccessibleInterface(Form1->Memo1)->textInterface();
    QVERIFY(panel);
    QCOMPARE(panel->text(0, panel->characterCount()), exercise);
    // A screen reader presses the button.
    QAccessibleActionInterface* button =
        QAccessible::queryAccessibleInterface(Form1->Button1)->actionInterface();
    QVERIFY(button);
    QVERIFY(button->actionNames().contains(QAccessibleActionInterface::pressAction()));
    button->doAction(QAccessibleActionInterface::pressAction()); // an animated click, later
    QTRY_COMPARE(Form1->Memo2->toPlainText(), QStringLiteral("6\n28\n"));
    // And reads the error box: caption and message are names of the box and of one of its parts.
    Form1->Edit1->setText(QStringLiteral("z"));
    QStringList read;
    closingErrorBoxes(clickButton, [&](QMessageBox* shown) {
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(shown);
        read << box->text(QAccessible::Name);
        for (int i = 0; i < box->childCount(); ++i)
            read << box->child(i)->text(QAccessible::Name);
    });
    QVERIFY2(read.contains(QStringLiteral("Unit1tests")), qPrintable(read.join(u'|')));
    QVERIFY2(read.contains(QStringLiteral("'z' is not a valid integer value.")),
             qPrintable(read.join(u'|')));
}

} // namespace perfect

FORM1_TEST_MAIN(perfect::Unit1Test)

#include "unit1_test.moc"
