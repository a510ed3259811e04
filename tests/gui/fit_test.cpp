// The window at a scale factor that makes its stored layout large for the screen: ctest runs one
// row at a time under the row's QT_SCALE_FACTOR on the 1280x1024 screen with openbox.
#include "program_driver.h"
#include "window_driver.h"

#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

namespace perfect {

class FitTest : public QObject {
    Q_OBJECT

private slots:
    void fitsTheScreen_data();
    void fitsTheScreen();
};

void FitTest::fitsTheScreen_data() {
    QTest::addColumn<QString>("scale");
    QTest::addColumn<bool>("horizontal"); // a scroll bar shows
    QTest::addColumn<bool>("vertical");
    // The stored frame is 696x480: 1044x720 screen pixels at 1.5, 1392x960 at 2.
    // clang-format off
    QTest::newRow("scale 1.5") << "1.5" << false << false; // fits whole
    QTest::newRow("scale 2")   << "2"   << true  << false; // too wide: sized to the screen
    // clang-format on
}

// The whole frame is on the screen, title bar and buttons included, and where the client area
// cuts the controls a scroll bar shows, by which every control can be brought into sight.
void FitTest::fitsTheScreen() {
    QFETCH(QString, scale);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    if (qEnvironmentVariable("QT_SCALE_FACTOR") != scale)
        QSKIP("runs under its own QT_SCALE_FACTOR (see CMakeLists.txt)");
    QVERIFY(activateForm1());
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    const QRect available = Form1->screen()->availableGeometry();
    QTRY_VERIFY2(!Form1->windowHandle()->frameMargins().isNull() &&
                     available.contains(Form1->frameGeometry()),
                 qPrintable(rectText(Form1->frameGeometry()) + " on " + rectText(available)));
    // As the X server has it, in the screen's own pixels.
    const QString frame = frameOf(QString::number(Form1->winId()));
    QTRY_VERIFY2(QRect(0, 0, 1280, 1024).contains(reportedGeometry(frame)),
                 qPrintable(rectText(reportedGeometry(frame))));
    QTRY_COMPARE(Form1->horizontalScrollBar()->isVisible(), horizontal);
    QCOMPARE(Form1->verticalScrollBar()->isVisible(), vertical);
    // Scrolled to the far end, the controls' far edges show.
    Form1->horizontalScrollBar()->setValue(Form1->horizontalScrollBar()->maximum());
    Form1->verticalScrollBar()->setValue(Form1->verticalScrollBar()->maximum());
    QRect extent;
    for (const QWidget* control : Form1->controls())
        extent |= control->geometry();
    const int barExtent = Form1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Form1);
    const QRect viewport(0, 0, Form1->width() - (vertical ? barExtent : 0),
                         Form1->height() - (horizontal ? barExtent : 0));
    QVERIFY2(viewport.contains(extent.bottomRight()),
             qPrintable(rectText(extent) + " in " + rectText(viewport)));
}

} // namespace perfect

FORM1_TEST_MAIN(perfect::FitTest)

#include "fit_test.moc"
