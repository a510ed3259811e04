// The layout on a denser screen: run with the X server's Xft.dpi at 120 (see CMakeLists.txt).
// The font grows by 120/96, and every control by the ratio of the font's measured text height to
// the stored 13 pixels; the window's own place and outer size stay as stored.
#include "window_driver.h"

#include <QScrollBar>
#include <QTest>

namespace perfect {

class DensityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void opensUnscrolled();
    void font();
    void controls_data();
    void controls();
    void label();
    void window();
};

void DensityTest::initTestCase() {
    QCOMPARE(Form1->logicalDpiY(), 120);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void DensityTest::opensUnscrolled() {
    // The panel, wider than the client area now, takes the focus; its left margin stays shown.
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QTRY_VERIFY(Form1->Memo1->hasFocus());
    QCOMPARE(Form1->horizontalScrollBar()->value(), 0);
    QCOMPARE(Form1->verticalScrollBar()->value(), 0);
    QCOMPARE(Form1->Memo1->pos(), QPoint(10, 10));
}

void DensityTest::font() {
    QCOMPARE(Form1->font().pixelSize(), 14); // 11 * 120 / 96 = 13.75
    QCOMPARE(QFontMetrics(Form1->font()).size(0, QStringLiteral("0")).height(), 17);
}

void DensityTest::controls_data() {
    QTest::addColumn<QWidget*>("control");
    QTest::addColumn<QRect>("geometry");
    // Stored rectangles times 17 / 13, each number rounded.
    // clang-format off
    QTest::newRow("Memo1")   << static_cast<QWidget*>(Form1->Memo1) << QRect(10, 10, 880, 273);
    QTest::newRow("Memo2")   << static_cast<QWidget*>(Form1->Memo2) << QRect(10, 293, 242, 273);
    QTest::newRow("Button1") << static_cast<QWidget*>(Form1->Button1) << QRect(262, 324, 98, 33);
    QTest::newRow("Edit1")   << static_cast<QWidget*>(Form1->Edit1) << QRect(262, 293, 95, 27);
    // clang-format on
}

void DensityTest::controls() {
    QFETCH(QWidget*, control);
    // Scrolled back to the top-left corner, where the layout's coordinates hold.
    Form1->horizontalScrollBar()->setValue(0);
    Form1->verticalScrollBar()->setValue(0);
    QTEST(control->geometry(), "geometry");
}

void DensityTest::label() {
    // It keeps its scaled place and sizes itself to its caption in the new font.
    QCOMPARE(Form1->Label1->pos(), QPoint(262, 366));
    QCOMPARE(Form1->Label1->size(), QFontMetrics(Form1->font()).size(0, QStringLiteral("Label1")));
}

void DensityTest::window() {
    QTRY_COMPARE(Form1->frameGeometry(), QRect(192, 107, 696, 480));
}

} // namespace perfect

FORM1_TEST_MAIN(perfect::DensityTest)

#include "density_test.moc"
