// The program itself, started as a process and driven from outside like a user would: no display,
// the window's frame read back with xwininfo, and closing at every moment through the window
// manager's WM_DELETE_WINDOW, the progress label watched through the X server's copy of the
// window's pixels.
#include "program_driver.h"
#include "test_support.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QProcess>
#include <QTest>

namespace perfect {

namespace {

// The tests' own session manager (session_manager.cpp) as a process: what it hears from the
// program comes as lines on its stdout, what it sends goes as commands to its stdin.
class SessionManager {
public:
    SessionManager() {
        process_.start(QStringLiteral(SESSION_MANAGER_PROGRAM), {});
        address_ = nextLine();
    }
    ~SessionManager() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }
    // Starts `perfect` as a client of this manager.
    void adopt(QProcess& perfect) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SESSION_MANAGER"), address_);
        perfect.setProcessEnvironment(environment);
    }
    bool listening() const { return !address_.isEmpty(); }
    void send(const QString& command) {
        process_.write((command + u'\n').toUtf8());
        process_.waitForBytesWritten();
    }
    // Waits up to 10 seconds for the client to do `what` (a line of the manager's).
    bool heard(const QString& what) {
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired();)
            if (nextLine(int(deadline.remainingTime())) == what)
                return true;
        return false;
    }

    // The first line starting with `prefix` that the manager says within 10 seconds.
    QString heardFirst(const QString& prefix) {
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired();)
            if (const QString line = nextLine(int(deadline.remainingTime()));
                line.startsWith(prefix))
                return line;
        return {};
    }

private:
    QString nextLine(int ms = 10000) {
        QDeadlineTimer deadline(ms);
        while (!process_.canReadLine() && !deadline.hasExpired())
            process_.waitForReadyRead(int(deadline.remainingTime()));
        return QString::fromUtf8(process_.readLine()).trimmed();
    }

    QProcess process_;
    QString address_;
};

// Waits up to a minute for `condition`; false if the program ends first.
bool longWaitFor(Program& perfect, const std::function<bool()>& condition) {
    for (QDeadlineTimer deadline(60000); !deadline.hasExpired(); QTest::qWait(20)) {
        if (perfect.process().state() != QProcess::Running)
            return false;
        if (condition())
            return true;
    }
    return false;
}

} // namespace

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    void noDisplay_data();
    void noDisplay();
    void frameAndIcon();
    void keptOnTheScreen_data();
    void keptOnTheScreen();
    void closing_data();
    void closing();
    void argumentsAreIgnored_data();
    void argumentsAreIgnored();
    void environmentStillActs();
    void errorBoxIsNeverMinimised();
    void errorBoxHoldsTheInput();
    void errorBoxTakesTheKeyboard_data();
    void errorBoxTakesTheKeyboard();
    void sessionRequestDuringARun_data();
    void asksNeverToBeRestarted_data();
    void asksNeverToBeRestarted();
    void sessionRequestDuringARun();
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

void ProgramTest::keptOnTheScreen_data() {
    QTest::addColumn<QString>("scale"); // QT_SCALE_FACTOR, on the 1280x1024 screen
    QTest::addColumn<QRect>("frame");   // in the screen's pixels, give or take rounding
    // clang-format off
    QTest::newRow("fits: where the layout puts it")      << "1"   << QRect(192, 107, 696, 480);
    QTest::newRow("too far right: moved left to fit")    << "1.5" << QRect(1280 - 1044, 160, 1044, 720);
    QTest::newRow("wider than the screen: as wide, up")   << "2"   << QRect(0, 1024 - 960, 1280, 960);
    // clang-format on
}

// The stored position holds where the window fits; elsewhere the window is moved just enough to
// be on the screen whole, and one larger than the screen is made as large as the screen.
void ProgramTest::keptOnTheScreen() {
    QFETCH(QString, scale);
    QFETCH(QRect, frame);
    Program perfect(program, [&](QProcess& process) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        process.setProcessEnvironment(environment);
    });
    QVERIFY(perfect.found());
    const QString framed = frameOf(perfect.window());
    const auto near = [&] {
        const QRect seen = reportedGeometry(framed);
        return qAbs(seen.left() - frame.left()) <= 3 && qAbs(seen.top() - frame.top()) <= 3 &&
               qAbs(seen.right() - frame.right()) <= 3 && qAbs(seen.bottom() - frame.bottom()) <= 3;
    };
    QVERIFY2(perfect.waitFor(near), qPrintable(rectText(reportedGeometry(framed))));
    perfect.close();
    QVERIFY(perfect.endsWithSuccess());
}

void ProgramTest::argumentsAreIgnored_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("geometry") << QStringList{"-qwindowgeometry", "300x200+10+10"};
    QTest::newRow("caption") << QStringList{"-qwindowtitle", "Hijacked"};
    QTest::newRow("class name") << QStringList{"-name", "Hijacked"};
    QTest::newRow("another platform") << QStringList{"-platform", "offscreen"};
    QTest::newRow("another display") << QStringList{"-display", ":4093"};
    QTest::newRow("all of them and more")
        << QStringList{"-qwindowgeometry", "300x200+10+10", "-qwindowtitle", "Hijacked", "-reverse",
                       "-style",           "windows",       "-session",      "1_2",      "unknown"};
}

// The program takes no arguments, Qt's own options among them: the window opens on the X server
// in DISPLAY, captioned, placed and named as always.
void ProgramTest::argumentsAreIgnored() {
    QFETCH(QStringList, arguments);
    Program perfect(program, [&](QProcess& process) { process.setArguments(arguments); });
    QVERIFY(perfect.found());
    QTRY_COMPARE(reportedGeometry(frameOf(perfect.window())), QRect(192, 107, 696, 480));
    QCOMPARE(tool(QStringLiteral("xprop"), {"-id", perfect.window(), "WM_CLASS"}),
             QStringLiteral("WM_CLASS(STRING) = \"perfect\", \"perfect\""));
    perfect.close();
    QVERIFY(perfect.process().waitForFinished(10000));
    QCOMPARE(perfect.process().exitCode(), 0);
}

// What the environment asks of Qt still holds: here a platform plugin that does not exist.
void ProgramTest::environmentStillActs() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("nosuchplatform"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, {});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 1);
    const QString error = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(error.startsWith(QStringLiteral("perfect: cannot open the window: ")),
             qPrintable(error));
}

// The error box's frame, as a system message box has it: a close button, no minimise or maximise.
// Its hints say so; openbox offers to minimise every dialog all the same, and takes the main
// window with it, so a box minimised anyway comes back at once, and the window with it.
void ProgramTest::errorBoxIsNeverMinimised() {
    Program perfect;
    QVERIFY(perfect.found());
    perfect.startRun(QStringLiteral("x"));
    const QString box = perfect.findOtherWindow();
    QVERIFY(!box.isEmpty());
    // Functions move, resize (the size is fixed) and close; decorations border, resize handles,
    // title and system menu.
    QCOMPARE(tool(QStringLiteral("xprop"), {"-id", box, "_MOTIF_WM_HINTS"}),
             QStringLiteral("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x26, 0x1e, 0x0, 0x0"));
    const QString allowed = tool(QStringLiteral("xprop"), {"-id", box, "_NET_WM_ALLOWED_ACTIONS"});
    QVERIFY2(allowed.contains(QStringLiteral("_NET_WM_ACTION_CLOSE")) &&
                 !allowed.contains(QStringLiteral("MAXIMIZE")),
             qPrintable(allowed));

    // Every change of the box's state as the window manager records it, one "window state:"
    // line each, the state at the start first.
    QProcess states;
    states.start(QStringLiteral("xprop"), {"-spy", "-id", box, "WM_STATE"});
    QString seen;
    const auto changes = [&] {
        seen += QString::fromUtf8(states.readAllStandardOutput());
        return seen.count(QStringLiteral("window state:"));
    };
    QVERIFY(perfect.waitFor([&] { return changes() >= 1; }));
    xdotool({"windowminimize", box});
    QVERIFY2(perfect.waitFor([&] { return changes() >= 3; }), qPrintable(seen));
    QVERIFY(perfect.waitFor([&] { return perfect.viewable() && perfect.otherWindow() == box; }));
    states.kill();
    states.waitForFinished();

    xdotool({"windowactivate", "--sync", box, "key", "Return"});
    perfect.close();
    QVERIFY(perfect.process().waitForFinished(10000));
    QCOMPARE(perfect.process().exitCode(), 0);
}

// While an error box is up the main window takes no input. A click on its button, through the X
// server, starts nothing (no second box), and the keyboard stays with the box, where openbox gives
// it to the window clicked: a Return, sent to whatever has the keyboard, answers the box.
void ProgramTest::errorBoxHoldsTheInput() {
    Program perfect;
    QVERIFY(perfect.found());
    perfect.startRun(QStringLiteral("x"));
    const QString box = perfect.findOtherWindow();
    QVERIFY(!box.isEmpty());
    perfect.click(button1);
    const auto focused = [] { return xdotool({"getwindowfocus"}).trimmed(); };
    QVERIFY2(perfect.waitFor([&] { return focused() == box; }),
             qPrintable(QStringLiteral("the keyboard went to %1, the box is %2, the window %3")
                            .arg(focused(), box, perfect.window())));
    perfect.key(QStringLiteral("Return"));
    QVERIFY2(perfect.waitFor([&] { return perfect.otherWindow().isEmpty(); }),
             "a box is still up after Return");
    perfect.close();
    QVERIFY(perfect.endsWithSuccess());
}

void ProgramTest::errorBoxTakesTheKeyboard_data() {
    QTest::addColumn<QString>("key"); // as xdotool names it
    // clang-format off
    QTest::newRow("Return") << "Return";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Space")  << "space";
    // clang-format on
}

// The box takes the keyboard as it opens, whether a window manager hands it over or there is none
// (ctest runs this under both), so that its keys answer it without a click first; once answered,
// the keyboard goes back to the window. The keys go to whatever has the keyboard.
void ProgramTest::errorBoxTakesTheKeyboard() {
    QFETCH(QString, key);
    const bool managed = tool(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"})
                             .contains(QStringLiteral("window id"));
    Program perfect;
    QVERIFY(perfect.found());
    perfect.startRun(QStringLiteral("x"));
    const QString box = perfect.findOtherWindow();
    QVERIFY(!box.isEmpty());
    const auto focused = [] { return xdotool({"getwindowfocus"}); };
    const auto where = [&] {
        return QStringLiteral("%1 window manager: the keyboard is at %2, the box is %3, the "
                              "window %4")
            .arg(managed ? "with a" : "no", focused(), box, perfect.window());
    };
    QVERIFY2(perfect.waitFor([&] { return focused() == box; }), qPrintable(where()));
    perfect.key(key);
    QVERIFY2(perfect.waitFor([&] { return perfect.otherWindow().isEmpty(); }), qPrintable(where()));
    QVERIFY2(perfect.waitFor([&] { return focused() == perfect.window(); }), qPrintable(where()));
    // Without a window manager nothing would carry Alt+F4 to the window.
    QVERIFY(perfect.closeRequestHandled() || perfect.process().state() == QProcess::NotRunning);
    QVERIFY(perfect.endsWithSuccess());
}

void ProgramTest::closing_data() {
    QTest::addColumn<QString>("limit");    // a run to start first, or none
    QTest::addColumn<QStringList>("keys"); // pressed right after, before the close request
    QTest::addColumn<bool>("box");         // an error box is up at the request
    QTest::addColumn<int>("lines");        // of results, at least, that the run lists after it
    // A run with keys is started from the keyboard (Shift+Tab from the limit box to the button,
    // Enter), the keys sent with it in one go, so that they reach the run's first yields whatever
    // the machine's load: Enter on the button nests a second run in the first while that is still
    // short of 8128; Tab, a letter and Shift+Tab make that one fail instead.
    // clang-format off
    QTest::newRow("idle: ends at once")            << ""       << QStringList{}                                 << false << 0;
    QTest::newRow("during a run: ends after it")   << "500000" << QStringList{}                                 << false << 4;
    QTest::newRow("nested runs, closed thrice")    << "100000" << QStringList{"Return", "alt+F4", "alt+F4"}     << false << 5;
    QTest::newRow("error box while idle")          << "x"      << QStringList{}                                 << true  << 0;
    QTest::newRow("error box from a nested run")   << "100000" << QStringList{"Tab", "x", "shift+Tab", "Return"} << true  << 1;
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
    if (keys.isEmpty() && !limit.isEmpty())
        perfect.startRun(limit);
    if (!keys.isEmpty())
        perfect.startRunByKeys(limit, keys);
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
        // Both runs to 100000 first, in the sanitizer build on a busy machine some tens of seconds.
        QVERIFY2(perfect.waitFor([&] { return perfect.resultLines() >= lines; }, 60000),
                 "the runs did not go on after the close request");
    }
    QVERIFY(perfect.endsWithSuccess());
}

void ProgramTest::asksNeverToBeRestarted_data() {
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("then");
    // clang-format off
    QTest::newRow("checkpoint")         << "save both 0"  << "complete";
    QTest::newRow("logout, cancelled")  << "save both 1"  << "cancel";
    QTest::newRow("local checkpoint")   << "save local 0" << "complete";
    // clang-format on
}

// The program keeps no state and every start is the same: a saved session must not start it again.
void ProgramTest::asksNeverToBeRestarted() {
    QFETCH(QString, save);
    QFETCH(QString, then);
    SessionManager manager;
    QVERIFY(manager.listening());
    Program perfect(program, [&](QProcess& process) { manager.adopt(process); });
    QVERIFY(perfect.found());
    QVERIFY(manager.heard(QStringLiteral("registered")));
    manager.send(save);
    QCOMPARE(manager.heardFirst(QStringLiteral("restart ")), QStringLiteral("restart never"));
    QVERIFY(manager.heard(QStringLiteral("saved")));
    manager.send(then);
    perfect.close();
    QVERIFY(perfect.endsWithSuccess());
}

void ProgramTest::sessionRequestDuringARun_data() {
    QTest::addColumn<QString>("then"); // sent after the save request, which asks for a shutdown
    QTest::addColumn<bool>("ends");    // the session ends with it
    // clang-format off
    QTest::newRow("checkpoint")               << "complete" << false;
    QTest::newRow("logout, cancelled")        << "cancel"   << false;
    QTest::newRow("logout that goes through") << "die"      << true;
    // clang-format on
}

// A save request during a run that is no end of the session leaves the run going and the program
// there after it, answering; a logout that goes through (Die) ends it as a close does: once the run
// is over, with status 0.
void ProgramTest::sessionRequestDuringARun() {
    QFETCH(QString, then);
    QFETCH(bool, ends);
    SessionManager manager;
    QVERIFY(manager.listening());
    Program perfect(program, [&](QProcess& process) { manager.adopt(process); });
    QVERIFY(perfect.found());
    QVERIFY(manager.heard(QStringLiteral("registered")));
    const QByteArray idle = perfect.label();
    perfect.startRun(QStringLiteral("100000")); // some seconds
    QVERIFY(perfect.labelChangesFrom(idle));
    manager.send(then == "complete" ? QStringLiteral("save both 0")
                                    : QStringLiteral("save both 1"));
    QVERIFY(manager.heard(QStringLiteral("saved")));
    manager.send(then);
    QVERIFY(perfect.labelChangesFrom(perfect.label()));
    if (ends) {
        QVERIFY(perfect.viewable());
        QVERIFY(perfect.process().waitForFinished(60000));
        QCOMPARE(perfect.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(perfect.process().exitCode(), 0);
        QVERIFY(manager.heard(QStringLiteral("closed")));
        return;
    }
    // The label shows six digits only once the run is over, painted by the event loop, which a
    // terminating program never turns again.
    const int fiveDigits = QFontMetrics(QFont(QStringLiteral("DejaVu Sans Condensed"), 8))
                               .horizontalAdvance(QStringLiteral("00000"));
    QVERIFY2(longWaitFor(perfect, [&] { return perfect.labelInkWidth() > fiveDigits + 1; }),
             "the program ended with the run");
    // And it goes on answering: a run to 6 leaves one digit on the label.
    perfect.click(edit1);
    perfect.key(QStringLiteral("ctrl+a"));
    perfect.type(QStringLiteral("6"));
    perfect.click(button1);
    QVERIFY2(perfect.waitFor([&] {
        const int width = perfect.labelInkWidth();
        return width > 0 && width < fiveDigits / 2;
    }),
             "the program ended after the run");
    perfect.close();
    QVERIFY(perfect.endsWithSuccess());
}

} // namespace perfect

QTEST_MAIN(perfect::ProgramTest)
#include "program_test.moc"
