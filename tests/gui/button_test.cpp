// The push button, TButton (platform/widgets/button.h), in the program's window in this process,
// against a real X server: the keys that press it and those that do not, the arrows that move the
// focus on, Enter after a click, and its look as the default button while it has the focus.
#include "window_driver.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace perfect {

class ButtonTest : public Form1Test {
    Q_OBJECT

private slots:
    void buttonKeys_data();
    void buttonKeys();
    void arrowsOnButton_data();
    void arrowsOnButton();
    void enterAfterClickRunsAgain();
    void buttonDrawnAsDefaultWhileFocused();
};

void ButtonTest::buttonKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("pressed");
    const Qt::KeyboardModifiers none;
    // clang-format off
    QTest::newRow("Space")        << int(Qt::Key_Space) << none << true;
    QTest::newRow("Return")       << int(Qt::Key_Return) << none << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Return")  << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    QTest::newRow("Alt+Return")   << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier) << false;
    QTest::newRow("Escape")       << int(Qt::Key_Escape) << none << false;
    // clang-format on
}

void ButtonTest::buttonKeys() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, pressed);
    typeLimit(QStringLiteral("6"));
    Form1->Button1->setFocus();
    QSignalSpy clicks(Form1->Button1, &QPushButton::clicked);
    QTest::keyClick(Form1->Button1, Qt::Key(key), modifiers);
    QCOMPARE(!clicks.isEmpty(), pressed);
    QCOMPARE(Form1->Memo2->toPlainText(), pressed ? QStringLiteral("6\n") : QString());
}

void ButtonTest::arrowsOnButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus");
    // clang-format off
    QTest::newRow("Right") << int(Qt::Key_Right) << "Edit1";
    QTest::newRow("Down")  << int(Qt::Key_Down) << "Edit1";
    QTest::newRow("Left")  << int(Qt::Key_Left) << "Memo2";
    QTest::newRow("Up")    << int(Qt::Key_Up) << "Memo2";
    // clang-format on
}

void ButtonTest::arrowsOnButton() {
    QFETCH(int, key);
    Form1->Button1->setFocus();
    QSignalSpy clicks(Form1->Button1, &QPushButton::clicked);
    QTest::keyClick(Form1->Button1, Qt::Key(key));
    QTEST(QApplication::focusWidget()->objectName(), "focus");
    QVERIFY(clicks.isEmpty());
}

void ButtonTest::enterAfterClickRunsAgain() {
    typeLimit(QStringLiteral("28"));
    // Enter in the limit box presses nothing.
    QSignalSpy clicks(Form1->Button1, &QPushButton::clicked);
    QTest::keyClick(Form1->Edit1, Qt::Key_Return);
    QVERIFY(clicks.isEmpty());
    QCOMPARE(Form1->Memo2->toPlainText(), QString());
    clickButton();
    QVERIFY(Form1->Button1->hasFocus());
    Form1->Memo2->setPlainText(QStringLiteral("stale"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(clicks.size(), 2);
    QCOMPARE(Form1->Memo2->toPlainText(), QStringLiteral("6\n28\n"));
}

void ButtonTest::buttonDrawnAsDefaultWhileFocused() {
    QVERIFY(!Form1->Button1->isDefault());
    Form1->Button1->setFocus();
    QVERIFY(Form1->Button1->isDefault());
    Form1->Edit1->setFocus();
    QVERIFY(!Form1->Button1->isDefault());
}

} // namespace perfect

FORM1_TEST_MAIN(perfect::ButtonTest)

#include "button_test.moc"
