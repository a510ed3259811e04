// The program as a screen reader meets it: its accessible objects read over the accessibility bus
// (AT-SPI, through libatspi), in a private session bus that the test is started in.
#include "program_driver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

// libatspi's GLib headers use `signals`, which Qt defines as a keyword.
#undef signals
#include <atspi/atspi.h>

namespace {

// What a screen reader can read of one object.
struct Read {
    QString role;
    QString name;
    QString description;
    QString text; // its text interface's whole text, where it has one
};

QString taken(gchar* text) {
    const QString result = QString::fromUtf8(text ? text : "");
    g_free(text);
    return result;
}

QString textOf(AtspiAccessible* object) {
    AtspiText* text = atspi_accessible_get_text_iface(object);
    if (!text)
        return {};
    const gint length = atspi_text_get_character_count(text, nullptr);
    const QString whole = taken(atspi_text_get_text(text, 0, length, nullptr));
    g_object_unref(text);
    return whole;
}

Read readOne(AtspiAccessible* object) {
    return {taken(atspi_accessible_get_role_name(object, nullptr)),
            taken(atspi_accessible_get_name(object, nullptr)),
            taken(atspi_accessible_get_description(object, nullptr)), textOf(object)};
}

// The application whose process is `pid`, as the bus's registry lists it; null if not (yet).
AtspiAccessible* application(qint64 pid) {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    AtspiAccessible* found = nullptr;
    const gint count = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint i = 0; i < count && !found; ++i) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (app && atspi_accessible_get_process_id(app, nullptr) == guint(pid))
            found = app;
        else if (app)
            g_object_unref(app);
    }
    g_object_unref(desktop);
    if (found)
        atspi_accessible_clear_cache(found); // windows come and go
    return found;
}

// `object` and everything below it, depth first.
void readTree(AtspiAccessible* object, QList<Read>& into) {
    into << readOne(object);
    const gint count = atspi_accessible_get_child_count(object, nullptr);
    for (gint i = 0; i < count; ++i) {
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, nullptr)) {
            readTree(child, into);
            g_object_unref(child);
        }
    }
}

// The application's top-level windows, each with what lies in it.
QList<QList<Read>> windowsOf(AtspiAccessible* app) {
    QList<QList<Read>> windows;
    const gint count = atspi_accessible_get_child_count(app, nullptr);
    for (gint i = 0; i < count; ++i) {
        if (AtspiAccessible* window = atspi_accessible_get_child_at_index(app, i, nullptr)) {
            windows.append(QList<Read>());
            readTree(window, windows.back());
            g_object_unref(window);
        }
    }
    return windows;
}

QString describe(const QList<Read>& reads) {
    QStringList lines;
    for (const Read& read : reads)
        lines << QStringLiteral("%1 name=[%2] description=[%3] text=[%4]")
                     .arg(read.role, read.name.left(80), read.description.left(80),
                          read.text.left(80));
    return lines.join(u'\n');
}

// The program, with Qt's accessibility on whether or not a screen reader runs.
Program readableProgram() {
    return Program(program, [](QProcess& process) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
    });
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void mainWindowIsAFrame();
    void errorBoxReadsTheMessage_data();
    void errorBoxReadsTheMessage();

private:
    // The program's windows over the bus once `ready` holds of them, within 10 seconds.
    QList<QList<Read>> windowsWhen(Program& perfect,
                                   const std::function<bool(const QList<QList<Read>>&)>& ready);
};

void AccessibilityTest::initTestCase() {
    QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"),
             "start the test in a session bus of its own (dbus-run-session)");
    QCOMPARE(atspi_init(), 0);
}

QList<QList<Read>>
AccessibilityTest::windowsWhen(Program& perfect,
                               const std::function<bool(const QList<QList<Read>>&)>& ready) {
    QList<QList<Read>> windows;
    perfect.waitFor([&] {
        AtspiAccessible* app = application(perfect.process().processId());
        if (!app)
            return false;
        windows = windowsOf(app);
        g_object_unref(app);
        return ready(windows);
    });
    return windows;
}

// A window of its own, as a screen reader lists the desktop's windows, named by its caption.
void AccessibilityTest::mainWindowIsAFrame() {
    Program perfect = readableProgram();
    QVERIFY(perfect.found());
    const QList<QList<Read>> windows =
        windowsWhen(perfect, [](const QList<QList<Read>>& all) { return !all.isEmpty(); });
    QCOMPARE(windows.size(), 1);
    QVERIFY2(windows[0][0].role == "frame" && windows[0][0].name == "Form1",
             qPrintable(describe({windows[0][0]})));
    perfect.close();
    QVERIFY(perfect.endsWithSuccess());
}

void AccessibilityTest::errorBoxReadsTheMessage_data() {
    QTest::addColumn<QString>("limit");
    // clang-format off
    QTest::newRow("a letter after digits")      << "12a";
    QTest::newRow("drawn in lines")             << QString(400, u'9') + u'a';
    QTest::newRow("drawn with its middle left out") << QString(20000, u'9') + u'a';
    QTest::newRow("a direction override")       << "\u202E12a";
    // clang-format on
}

// Every object of the box that reads the message (in its name, description or text) reads it as
// the message is worded, whole: no isolation marks, no line breaks, nothing left out.
void AccessibilityTest::errorBoxReadsTheMessage() {
    QFETCH(QString, limit);
    Program perfect = readableProgram();
    QVERIFY(perfect.found());
    // Pasted from this process's clipboard, then copied back, so that the paste is known to be
    // over.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(limit);
    perfect.click(edit1);
    QProcess keys;
    keys.start(QStringLiteral("xdotool"), {"key", "ctrl+v", "ctrl+a", "ctrl+c"});
    QTRY_VERIFY_WITH_TIMEOUT(!clipboard->ownsClipboard(), 30000);
    QCOMPARE(clipboard->text(), limit);
    perfect.click(button1);
    const QString box = perfect.findOtherWindow();
    QVERIFY(!box.isEmpty());

    const QString message = "'" + limit + "' is not a valid integer value.";
    const auto readsMessage = [](const Read& read) {
        for (const QString& said : {read.name, read.description, read.text})
            if (said.contains(QStringLiteral("is not a valid integer value")))
                return true;
        return false;
    };
    const QList<QList<Read>> windows = windowsWhen(perfect, [&](const QList<QList<Read>>& all) {
        return std::any_of(all.begin(), all.end(), [&](const QList<Read>& window) {
            return std::any_of(window.begin(), window.end(), readsMessage);
        });
    });
    QList<Read> reading;
    for (const QList<Read>& window : windows)
        for (const Read& read : window)
            if (readsMessage(read))
                reading << read;
    QVERIFY2(!reading.isEmpty(), "nothing reads the message");
    for (const Read& read : reading) {
        for (const QString& said : {read.name, read.description, read.text})
            if (!said.isEmpty())
                QVERIFY2(said == message, qPrintable(describe({read})));
    }
    perfect.answer(box);
    perfect.close();
    QVERIFY(perfect.endsWithSuccess());
}

QTEST_MAIN(AccessibilityTest)

#include "accessibility_test.moc"
