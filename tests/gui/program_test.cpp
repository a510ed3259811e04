// The program itself, started as a process and driven from outside like a user would: no display,
// the window's frame read back with xwininfo, and closing at every moment through the window
// manager's WM_DELETE_WINDOW, the progress label watched through the X server's copy of the
// window's pixels.
#include "program_driver.h"

#include <QProcess>
#include <QTest>

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    void noDisplay_data();
    void noDisplay();
    void frameAndIcon();
    void closing_data();
    void closing();
};

void ProgramTest::noDisplay_data() {
    QTest::addColumn<QString>("display");
    // clang-format off
    QTest::newRow("DISPLAY not set")      << QString();
    QTest::newRow("no server at DISPLAY") << QStringLiteral(":4093");
    QTest::newRow("not a display name")   << QStringLiteral("garbage");
    // clang-format on
}

void ProgramTest::noDisplay() {
    QFETCH(QString, display);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, {});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit); // no abort, no core
    QCOMPARE(process.exitCode(), 1);
    const QString error = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(error.startsWith(QStringLiteral("perfect: cannot open the window: ")),
             qPrintable(error));
    QCOMPARE(error.count(u'\n'), 1);
    QVERIFY(error.endsWith(u'\n'));
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
}

void ProgramTest::frameAndIcon() {
    Program perfect;
    QVERIFY(perfect.found());
    const QString frame = frameOf(perfect.window());
    QVERIFY(!frame.isEmpty());
    // Frame and title bar included, as openbox draws them.
    QTRY_COMPARE(reportedGeometry(frame), QRect(192, 107, 696, 480));
    // An ordinary frame: functions resize, move, minimise, maximise and close; decorations
    // border, resize handles, title, system menu, minimise and maximise buttons.
    QCOMPARE(tool(QStringLiteral("xprop"), {"-id", perfect.window(), "_MOTIF_WM_HINTS"}),
             QStringLiteral("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x3e, 0x7e, 0x0, 0x0"));
    const QString icon = tool(QStringLiteral("xprop"), {"-id", perfect.window(), "_NET_WM_ICON"});
    QVERIFY2(icon.contains(QStringLiteral("(32 x 32)")), qPrintable(icon.left(200)));
}

void ProgramTest::closing_data() {
    QTest::addColumn<QString>("limit");    // a run to start first, or none
    QTest::addColumn<QStringList>("keys"); // pressed right after, before the close request
    QTest::addColumn<bool>("box");         // an error box is up at the request
    QTest::addColumn<int>("lines");        // of results, at least, that the run lists after it
    // Enter on the button (focused by the click) nests a second run in the first at once, while
    // the first is still short of 8128; Tab, a letter and Shift+Tab make that one fail instead.
    // clang-format off
    QTest::newRow("idle: ends at once")            << ""      << QStringList{}                                      << false << 0;
    QTest::newRow("during a run: ends after it")   << "30000" << QStringList{}                                      << false << 4;
    QTest::newRow("nested runs, closed thrice")    << "30000" << QStringList{"Return", "alt+F4", "alt+F4"}          << false << 5;
    QTest::newRow("error box while idle")          << "x"     << QStringList{}                                      << true  << 0;
    QTest::newRow("error box from a nested run")   << "30000" << QStringList{"Tab", "x", "shift+Tab", "Return"}      << true  << 1;
    // clang-format on
}

// A close request (the window manager's WM_DELETE_WINDOW) ends the program with status 0 once the
// outermost run is over, at once when there is none. Runs go on to their ends meanwhile, the
// label and the list updating; an error box stays up until it is answered.
void ProgramTest::closing() {
    QFETCH(QString, limit);
    QFETCH(QStringList, keys);
    QFETCH(bool, box);
    QFETCH(int, lines);
    Program perfect;
    QVERIFY(perfect.found());
    if (!limit.isEmpty())
        perfect.startRun(limit);
    if (!keys.isEmpty())
        xdotool(QStringList{"key", "--delay", "0"} + keys);
    const QString shown = box ? perfect.findOtherWindow() : QString();
    QCOMPARE(!shown.isEmpty(), box);
    // Busy, the program must be there to answer after the request; idle, it may end at once.
    QVERIFY(perfect.closeRequestHandled() || limit.isEmpty());
    if (!limit.isEmpty()) {
        QVERIFY(perfect.viewable());
        QCOMPARE(perfect.otherWindow(), shown);
    }
    if (box)
        perfect.answer(shown);
    if (lines > 0) {
        QVERIFY(perfect.runGoesOn());
        // Both runs to 30000 first, in the sanitizer build on a busy machine some tens of seconds.
        QVERIFY2(perfect.waitFor([&] { return perfect.resultLines() >= lines; }, 60000),
                 "the runs did not go on after the close request");
    }
    QVERIFY(perfect.endsWithSuccess());
}

QTEST_MAIN(ProgramTest)
#include "program_test.moc"
