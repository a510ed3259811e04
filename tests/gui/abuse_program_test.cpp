// The program as a process under abuse from outside: a megabyte through the clipboard, the runs'
// nest at its bound on a small stack, and executables renamed, to odd names too, with and without
// a display.
#include "program_driver.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <filesystem>

namespace perfect {

namespace {

constexpr rlim_t small_stack = 256 * 1024;

// A copy of the program under a file name given as bytes, UTF-8 or not.
class RenamedCopy {
public:
    explicit RenamedCopy(const QByteArray& name)
        : name_(name),
          path_(QFile::encodeName(directory_.path()).toStdString() + '/' + name.toStdString()) {
        std::filesystem::copy_file(QFile::encodeName(program).toStdString(), path_);
    }
    // QTemporaryDir could not name it to remove it.
    ~RenamedCopy() { std::filesystem::remove(path_); }
    // Has `process` start the copy by its own name. QProcess passes only names that are valid
    // UTF-8; the shell makes the bytes itself (printf's octal escapes) and becomes the program.
    void prepare(QProcess& process) const {
        QString octal;
        for (const char byte : name_)
            octal += QStringLiteral("\\%1").arg(uchar(byte), 3, 8, QChar(u'0'));
        process.setProgram(QStringLiteral("/bin/sh"));
        process.setArguments({"-c", QStringLiteral("exec ./\"$(printf '%1')\"").arg(octal)});
        process.setWorkingDirectory(directory_.path());
    }

private:
    QTemporaryDir directory_;
    QByteArray name_;
    std::filesystem::path path_;
};

// A window's title as _NET_WM_NAME holds it, read as bytes (xprop would escape some).
QString windowTitle(const QString& window) {
    const QString hex = tool(QStringLiteral("xprop"), {"-id", window, "-notype", "-f",
                                                       "_NET_WM_NAME", "8x", "_NET_WM_NAME"});
    QByteArray utf8;
    static const QRegularExpression byte(QStringLiteral("0x([0-9a-f]+)"));
    for (const QRegularExpressionMatch& match : byte.globalMatch(hex))
        utf8 += char(match.captured(1).toInt(nullptr, 16));
    return QString::fromUtf8(utf8);
}

} // namespace

class AbuseProgramTest : public QObject {
    Q_OBJECT

private slots:
    void nestAtItsBoundFitsASmallStack();
    void megabyteThroughTheClipboard();
    void executableName_data();
    void executableName();
};

// Enter pressed on the button by the thousand nests runs to their bound; then a letter in the
// limit box makes every run started from then on fail, at the deepest level, with its error box.
// All of it on a stack of a quarter of a mebibyte, a 32nd of Linux's usual 8 MiB: the program
// survives and ends normally.
void AbuseProgramTest::nestAtItsBoundFitsASmallStack() {
    Program perfect(program, [](QProcess& process) {
        process.setChildProcessModifier([] {
            rlimit stack{};
            getrlimit(RLIMIT_STACK, &stack);
            stack.rlim_cur = small_stack;
            setrlimit(RLIMIT_STACK, &stack);
        });
    });
    QVERIFY(perfect.found());
    perfect.click(edit1);
    // Runs of some milliseconds each, so that the nest is still there when the letter comes.
    perfect.type(QStringLiteral("3000"));
    // A first click gives the button the focus and starts the first run. Then Tab takes the focus
    // to the limit box, all of it selected, the letter replaces it while the runs are at their
    // bound, and Shift+Tab takes the focus back to the button.
    perfect.click(button1);
    xdotool({"key", "--repeat", "1500", "--delay", "0", "Return", "key", "Tab", "x", "shift+Tab"});
    // Then Enter, paced until a box shows: however slow the build, a press comes once the deepest
    // run has ended and a level is free again, before the nest below it has unwound. (Keys, not
    // clicks: openbox could hold a click until the whole nest had ended.)
    QString box;
    const QDeadlineTimer deadline(60000);
    while (box.isEmpty() && !deadline.hasExpired() &&
           perfect.process().state() == QProcess::Running) {
        xdotool({"key", "Return"});
        QTest::qWait(50);
        box = perfect.otherWindow();
    }
    QVERIFY2(perfect.process().state() == QProcess::Running, "the program did not survive");
    QVERIFY(!box.isEmpty());
    for (int boxes = 0; boxes < 10 && !perfect.otherWindow().isEmpty(); ++boxes)
        perfect.answer(perfect.otherWindow());
    // The failed run emptied the list; the runs it interrupted go on and list what is left of
    // theirs, the outermost at least 496. (The label would not tell: the deepest run may have
    // shown 3000 before the box, and the last run shows it again.)
    QVERIFY2(perfect.waitFor([&] { return perfect.resultLines() >= 1; }),
             "the runs did not go on after the box");
    perfect.close();
    QVERIFY(perfect.endsWithSuccess());
}

// A megabyte pasted from another program (this test, through the X server's clipboard) is kept
// whole: copied back out of the limit box it is the same. The button then shows an error box, and
// the program goes on. (That the box fits the screen is the window's own logic: WindowTest.)
void AbuseProgramTest::megabyteThroughTheClipboard() {
    const QString megabyte = QString(1 << 20, u'7') + u'x';
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(megabyte);
    Program perfect;
    QVERIFY(perfect.found());
    perfect.click(edit1);
    // Not waited for: this process must answer the program's requests for the text meanwhile.
    QProcess keys;
    keys.start(QStringLiteral("xdotool"), {"key", "ctrl+v", "ctrl+a", "ctrl+c"});
    // A mebibyte crosses the X server in pieces; at a load of 9 on two cores that took 23 s.
    QTRY_VERIFY_WITH_TIMEOUT(!clipboard->ownsClipboard(), 60000); // the program copied
    QCOMPARE(clipboard->text().size(), megabyte.size());
    QVERIFY(clipboard->text() == megabyte);

    perfect.click(button1);
    const QString box = perfect.findOtherWindow();
    QVERIFY(!box.isEmpty());
    perfect.answer(box);
    const QByteArray before = perfect.label();
    // Back in the window, the focus is on the button again; Tab takes it to the limit box, all of
    // it selected (a click would put the caret in the megabyte instead).
    xdotool({"windowactivate", "--sync", perfect.window(), "key", "Tab", "type", "30"});
    perfect.click(button1);
    QVERIFY(perfect.labelChangesFrom(before));
    perfect.close();
    QVERIFY(perfect.endsWithSuccess());
}

void AbuseProgramTest::executableName_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("title");   // of the application: its error box's caption
    QTest::addColumn<QString>("named");   // on the line that a start without a display writes
    QTest::addColumn<QString>("wmClass"); // the window's class, where xprop shows it plainly
    // clang-format off
    QTest::newRow("the program's own name") << QByteArray("perfect")           << QStringLiteral("perfect")        << QStringLiteral("perfect")           << QStringLiteral("\"perfect\", \"perfect\"");
    QTest::newRow("stops and capitals")     << QByteArray("PRIME.RUN.EXE")     << QStringLiteral("Prime")          << QStringLiteral("PRIME.RUN.EXE")     << QStringLiteral("\"PRIME.RUN.EXE\", \"Prime\"");
    QTest::newRow("non-ASCII")              << QByteArray("M\xc3\xbckemmel.bin") << QStringLiteral("Mükemmel")       << QStringLiteral("Mükemmel.bin")      << QString();
    QTest::newRow("not UTF-8")              << QByteArray("M\xfckemmel.bin")    << QStringLiteral("M\uFFFDkemmel")  << QStringLiteral("M\uFFFDkemmel.bin") << QString();
    // The rule leaves no title, and the box no caption.
    QTest::newRow("leading full stop")      << QByteArray(".hidden")           << QString()                        << QStringLiteral(".hidden")           << QString();
    QTest::newRow("line break")             << QByteArray("two\nLINES")        << QStringLiteral("two\nlines")     << QStringLiteral("two?LINES")         << QString();
    // clang-format on
}

// A renamed copy of the program: without a display it says so in one line naming itself; with
// one, its error box is captioned with the title the rule makes of the name, and the window's
// class, which taskbars go by, names the application the same way.
void AbuseProgramTest::executableName() {
    QFETCH(QByteArray, name);
    const RenamedCopy copy(name);
    QProcess headless;
    copy.prepare(headless);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    headless.setProcessEnvironment(environment);
    headless.start();
    QVERIFY(headless.waitForFinished(20000));
    QCOMPARE(headless.exitStatus(), QProcess::NormalExit);
    QCOMPARE(headless.exitCode(), 1);
    const QString line = QString::fromUtf8(headless.readAllStandardError());
    QFETCH(QString, named);
    QVERIFY2(line.startsWith(named + QStringLiteral(": cannot open the window: ")),
             qPrintable(line));
    QCOMPARE(line.count(u'\n'), 1);

    Program perfect(program, [&](QProcess& process) { copy.prepare(process); });
    QVERIFY(perfect.found());
    QFETCH(QString, wmClass);
    if (!wmClass.isEmpty())
        QCOMPARE(tool(QStringLiteral("xprop"), {"-id", perfect.window(), "WM_CLASS"}),
                 QStringLiteral("WM_CLASS(STRING) = ") + wmClass);
    perfect.startRun(QStringLiteral("x"));
    const QString box = perfect.findOtherWindow();
    QVERIFY(!box.isEmpty());
    QTEST(windowTitle(box), "title");
    perfect.answer(box);
    perfect.close();
    QVERIFY(perfect.endsWithSuccess());
}

} // namespace perfect

QTEST_MAIN(perfect::AbuseProgramTest)
#include "abuse_program_test.moc"
