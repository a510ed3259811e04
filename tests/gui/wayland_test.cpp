// The window in this process as a native Wayland client, under a headless Weston: a run, the error
// box, and closing during a run or while the box is up. Weston takes no input from outside, so a
// close request is made here the way Qt's Wayland plugin makes it: the compositor's close
// (xdg_toplevel.close) calls QWindow::close up to Qt 6.7 and handleCloseEvent from 6.8 on, as the
// close button that Qt draws itself in the window's title bar always does.
//   with-weston.sh wayland_test run invalidLimit
//   with-weston.sh wayland_test "closing:box up, title bar"   (one row a process: closing ends it)
#include "window_driver.h"

#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace perfect {

namespace {

void requestClose(bool fromTitleBar) {
    QWindow* window = Form1->windowHandle();
    if (fromTitleBar)
        QWindowSystemInterface::handleCloseEvent(window);
    else
        window->close();
}

// What the compositor shows, through Weston's screenshooter (its debug protocol, with a renderer
// that draws: with-weston.sh starts it so).
QImage compositorScreen() {
    QTemporaryDir dir;
    QProcess shooter;
    shooter.setWorkingDirectory(dir.path());
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    if (!shooter.waitForFinished(10000) || shooter.exitCode() != 0)
        return {};
    const QStringList shots = QDir(dir.path()).entryList({QStringLiteral("*.png")});
    return shots.isEmpty()
               ? QImage()
               : QImage(dir.filePath(shots.first())).convertToFormat(QImage::Format_RGB32);
}

// Whether `part` stands somewhere in `whole`, pixel for pixel.
bool contains(const QImage& whole, const QImage& part) {
    for (int y = 0; y + part.height() <= whole.height(); ++y)
        for (int x = 0; x + part.width() <= whole.width(); ++x)
            if (whole.copy(x, y, part.width(), part.height()) == part)
                return true;
    return false;
}

} // namespace

class WaylandTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { clearForm1(); }

    void run();
    void invalidLimit();

    // Last: it ends the application.
    void closing_data();
    void closing();
};

void WaylandTest::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void WaylandTest::run() {
    Form1->Edit1->setText(QStringLiteral("500"));
    clickButton();
    QCOMPARE(Form1->Memo2->toPlainText(), QStringLiteral("6\n28\n496\n"));
    QCOMPARE(Form1->Label1->text(), QStringLiteral("500"));
    // The last caption reaches the compositor once the program waits.
    const QImage label = Form1->Label1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(QTest::qWaitFor([&] { return contains(compositorScreen(), label); }, 10000));
}

void WaylandTest::invalidLimit() {
    Form1->Edit1->setText(QStringLiteral("x"));
    const QList<ShownBox> boxes = closingErrorBoxes(clickButton);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("wayland_test"));
    QCOMPARE(boxes[0].text, QStringLiteral("'x' is not a valid integer value."));
    QVERIFY(boxes[0].formBlocked);
    // And the window works on.
    Form1->Edit1->setText(QStringLiteral("6"));
    clickButton();
    QCOMPARE(Form1->Memo2->toPlainText(), QStringLiteral("6\n"));
}

void WaylandTest::closing_data() {
    QTest::addColumn<bool>("boxUp");
    QTest::addColumn<bool>("fromTitleBar");
    // clang-format off
    QTest::newRow("during a run, title bar")  << false << true;
    QTest::newRow("during a run, compositor") << false << false;
    QTest::newRow("box up, title bar")        << true << true;
    QTest::newRow("box up, compositor")       << true << false;
    // clang-format on
}

// The close request is taken while a run is under way, either directly or while the error box
// of a run nested in it is up; the program ends only once the outer run is over, the box having
// stayed up until it was answered.
void WaylandTest::closing() {
    QFETCH(bool, boxUp);
    QFETCH(bool, fromTitleBar);
    QVERIFY(!Application->Terminated());
    Form1->Edit1->setText(QStringLiteral("1000"));
    bool terminatedWithBoxUp = false;
    bool boxStayed = false;
    DuringRun close([] { return progress() >= 100; },
                    [&] {
                        if (!boxUp)
                            return requestClose(fromTitleBar);
                        QTimer::singleShot(0, [&] {
                            QMessageBox* box = shownErrorBox();
                            QVERIFY(box && QTest::qWaitForWindowExposed(box));
                            requestClose(fromTitleBar);
                            terminatedWithBoxUp =
                                QTest::qWaitFor([] { return Application->Terminated(); }, 5000);
                            boxStayed = shownErrorBox() == box && box->isVisible();
                            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                        });
                        Form1->Edit1->setText(QStringLiteral("x"));
                        clickButton(); // a nested run, whose conversion fails
                    });
    clickButton();
    if (boxUp) {
        QVERIFY2(terminatedWithBoxUp, "the close request was lost while the box was up");
        QVERIFY(boxStayed);
    }
    QVERIFY(Application->Terminated());
    QCOMPARE(Form1->Label1->text(), QStringLiteral("1000")); // the outer run went on to its end
    QVERIFY(Form1->isVisible());
    // Back in the event loop, the loop ends at its first check.
    Application->Run();
}

} // namespace perfect

FORM1_TEST_MAIN(perfect::WaylandTest)

#include "wayland_test.moc"
