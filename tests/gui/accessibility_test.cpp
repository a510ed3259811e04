// The program as a screen reader meets it: its accessible objects read over the accessibility bus
// (AT-SPI, through libatspi), in a private session bus that the test is started in.
#include "accessible_reader.h"
#include "program_driver.h"
#include "test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTest>

namespace perfect {

namespace {

// What a screen reader reads of an editable text box.
struct TextBox {
    QString role;
    QString states; // the ones that say what kind of box it is, e.g. "editable focusable"
    QString text;
    int caret = -1;
    QString selection; // "" when nothing is selected, else "[start,end)"
};

QString statesOf(AtspiAccessible* object) {
    static const std::pair<AtspiStateType, const char*> kinds[] = {
        {ATSPI_STATE_EDITABLE, "editable"},
        {ATSPI_STATE_FOCUSABLE, "focusable"},
        {ATSPI_STATE_MULTI_LINE, "multi-line"},
        {ATSPI_STATE_READ_ONLY, "read-only"}};
    AtspiStateSet* set = atspi_accessible_get_state_set(object);
    QStringList held;
    for (const auto& [state, name] : kinds)
        if (atspi_state_set_contains(set, state))
            held << QString::fromLatin1(name);
    g_object_unref(set);
    return held.join(u' ');
}

// The selections, as "[start,end)" one after the other.
QString selectionsOf(AtspiText* text) {
    QString all;
    const gint count = atspi_text_get_n_selections(text, nullptr);
    for (gint i = 0; i < count; ++i) {
        AtspiRange* range = atspi_text_get_selection(text, i, nullptr);
        if (range)
            all += QStringLiteral("[%1,%2)").arg(range->start_offset).arg(range->end_offset);
        g_free(range);
    }
    return all;
}

TextBox readBox(AtspiAccessible* object) {
    TextBox box;
    box.role = taken(atspi_accessible_get_role_name(object, nullptr));
    box.states = statesOf(object);
    if (AtspiText* text = atspi_accessible_get_text_iface(object)) {
        box.text = textOf(object);
        box.caret = atspi_text_get_caret_offset(text, nullptr);
        box.selection = selectionsOf(text);
        g_object_unref(text);
    }
    return box;
}

QString describe(const TextBox& box) {
    return QStringLiteral("%1 [%2] text=[%3] (%4 characters) caret=%5 selection=%6")
        .arg(box.role, box.states, box.text.left(80))
        .arg(box.text.size())
        .arg(box.caret)
        .arg(box.selection);
}

// Copies what the box holds with its own keys into this process's clipboard and returns it: what
// the user sees there, read other than through the accessibility bus. "(not copied)" if the copy
// did not come.
QString copiedFromBox(Program& perfect) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("(not copied)"));
    perfect.key(QStringLiteral("ctrl+a"));
    perfect.key(QStringLiteral("ctrl+c"));
    perfect.waitFor([&] { return !clipboard->ownsClipboard(); });
    return clipboard->text();
}

// An edit through the editable-text interface.
enum class Edit { Insert, Delete, SetContents };

// The name read back over the bus as the last name-change notice came.
QString heard;

void nameChanged(AtspiEvent* event, void*) {
    heard = taken(atspi_accessible_get_name(event->source, nullptr));
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

// The text changes, caret moves and selection changes heard over the bus since the last clear,
// as "insert 0 [8]", "delete 1 [12]", "caret 3", "selection".
QStringList heardEdits;

void editHeard(AtspiEvent* event, void*) {
    const QByteArray type(event->type);
    const QByteArray changed("object:text-changed:");
    if (type.startsWith(changed)) {
        const GValue* data = &event->any_data;
        const char* text = G_VALUE_HOLDS_STRING(data) ? g_value_get_string(data) : "";
        heardEdits << QStringLiteral("%1 %2 [%3]")
                          .arg(QString::fromLatin1(type.mid(changed.size())))
                          .arg(event->detail1)
                          .arg(QString::fromUtf8(text));
    } else if (type == "object:text-caret-moved") {
        heardEdits << QStringLiteral("caret %1").arg(event->detail1);
    } else if (type == "object:text-selection-changed") {
        heardEdits << QStringLiteral("selection");
    }
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

// Whether the object's state set holds `state`.
bool holds(AtspiAccessible* object, AtspiStateType state) {
    AtspiStateSet* set = atspi_accessible_get_state_set(object);
    const bool held = atspi_state_set_contains(set, state);
    g_object_unref(set);
    return held;
}

// The application's window named `name`, read afresh; null if none. The caller unrefs it.
AtspiAccessible* windowNamed(qint64 pid, const QString& name) {
    AtspiAccessible* app = application(pid);
    if (!app)
        return nullptr;
    AtspiAccessible* found = nullptr;
    const gint count = atspi_accessible_get_child_count(app, nullptr);
    for (gint i = 0; i < count && !found; ++i) {
        AtspiAccessible* window = atspi_accessible_get_child_at_index(app, i, nullptr);
        if (window && readOne(window).name == name)
            found = window;
        else if (window)
            g_object_unref(window);
    }
    g_object_unref(app);
    return found;
}

// Whether the form is enabled and sensitive to assistive technology, as an enabled window is.
bool formEnabled(Program& perfect) {
    AtspiAccessible* form = windowNamed(perfect.process().processId(), QStringLiteral("Form1"));
    if (!form)
        return false;
    const bool enabled = holds(form, ATSPI_STATE_ENABLED) && holds(form, ATSPI_STATE_SENSITIVE);
    g_object_unref(form);
    return enabled;
}

// The form's control of role `role` whose multi-line state is `multiLine` (the results list is
// the editable one of the two multi-line texts); null if none. The caller unrefs it.
AtspiAccessible* controlOf(Program& perfect, const QString& role, bool editable) {
    AtspiAccessible* form = windowNamed(perfect.process().processId(), QStringLiteral("Form1"));
    if (!form)
        return nullptr;
    AtspiAccessible* found = nullptr;
    const gint count = atspi_accessible_get_child_count(form, nullptr);
    for (gint i = 0; i < count && !found; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(form, i, nullptr);
        if (child && readOne(child).role == role && holds(child, ATSPI_STATE_MULTI_LINE) &&
            holds(child, ATSPI_STATE_EDITABLE) == editable)
            found = child;
        else if (child)
            g_object_unref(child);
    }
    g_object_unref(form);
    return found;
}

// Runs the action named `name` (as AT-SPI names it, any case) of `object`; false if it has none.
bool doAction(AtspiAccessible* object, const QString& name) {
    AtspiAction* action = atspi_accessible_get_action_iface(object);
    if (!action)
        return false;
    bool done = false;
    const gint count = atspi_action_get_n_actions(action, nullptr);
    for (gint i = 0; i < count && !done; ++i)
        if (taken(atspi_action_get_action_name(action, i, nullptr))
                .compare(name, Qt::CaseInsensitive) == 0)
            done = atspi_action_do_action(action, i, nullptr);
    g_object_unref(action);
    return done;
}

} // namespace
} // namespace perfect

Q_DECLARE_METATYPE(perfect::Edit)

namespace perfect {

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void mainWindowIsAFrame();
    void errorBoxReadsTheMessage_data();
    void errorBoxReadsTheMessage();
    void progressNoticesEndWithTheLast();
    void limitBoxReadsAsText_data();
    void limitBoxReadsAsText();
    void limitBoxTakesEdits_data();
    void limitBoxTakesEdits();
    void limitBoxEditsAreHeard_data();
    void limitBoxEditsAreHeard();
    void limitBoxTellsWhereCharactersAre();
    void formIsNotEnabledWhileABoxIsUp();
    void formRefusesAssistanceWhileABoxIsUp_data();
    void formRefusesAssistanceWhileABoxIsUp();

private:
    // The program's windows over the bus once `ready` holds of them, within 10 seconds.
    QList<QList<Read>> windowsWhen(Program& perfect,
                                   const std::function<bool(const QList<QList<Read>>&)>& ready);
    // The object at the limit box's place over the bus, once there is one; null if none came
    // within 10 seconds. The caller unrefs it.
    AtspiAccessible* limitBox(Program& perfect);
    // The box's reading once `ready` holds of it, within 10 seconds.
    TextBox boxWhen(Program& perfect, AtspiAccessible* box,
                    const std::function<bool(const TextBox&)>& ready);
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

// A run's notices of the label's new name (paced to the screen, see scripts/bench.sh) always end
// with one sent once the run is over: the name is read back over the bus as each notice comes,
// and the program answers during a run with the number of that moment.
void AccessibilityTest::progressNoticesEndWithTheLast() {
    // Listening before the program starts, so that it knows of the listener from the first.
    AtspiEventListener* listener = atspi_event_listener_new(nameChanged, nullptr, nullptr);
    const auto unlisten = qScopeGuard([listener] {
        atspi_event_listener_deregister(listener, "object:property-change:accessible-name",
                                        nullptr);
        g_object_unref(listener);
    });
    QVERIFY(
        atspi_event_listener_register(listener, "object:property-change:accessible-name", nullptr));
    Program perfect = readableProgram();
    QVERIFY(perfect.found());
    const auto endsWithNotice = [&](const QString& limit) {
        heard.clear();
        perfect.click(edit1);
        perfect.key(QStringLiteral("ctrl+a"));
        perfect.type(limit);
        perfect.click(button1);
        return perfect.waitFor([&] { return heard == limit; }, 60000);
    };
    QVERIFY2(endsWithNotice(QStringLiteral("5")), qPrintable(heard));
    QVERIFY2(endsWithNotice(QStringLiteral("100000")), qPrintable(heard));
    perfect.close();
    QVERIFY(perfect.endsWithSuccess());
}

AtspiAccessible* AccessibilityTest::limitBox(Program& perfect) {
    const QPoint at = reportedGeometry(perfect.window()).topLeft() + edit1;
    AtspiAccessible* box = nullptr;
    perfect.waitFor([&] {
        AtspiAccessible* app = application(perfect.process().processId());
        if (!app)
            return false;
        box = objectAt(app, at);
        g_object_unref(app);
        return box != nullptr;
    });
    return box;
}

TextBox AccessibilityTest::boxWhen(Program& perfect, AtspiAccessible* box,
                                   const std::function<bool(const TextBox&)>& ready) {
    TextBox read;
    perfect.waitFor([&] { return ready(read = readBox(box)); });
    return read;
}

void AccessibilityTest::limitBoxReadsAsText_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("keys"); // after the typing
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("selection");
    const QString longText(100000, u'7'); // far more than the box lays out at a time
    // clang-format off
    QTest::newRow("typed")                  << "" << "8128" << QStringList{}
                                            << "8128" << 4 << "";
    QTest::newRow("caret moved back")       << "" << "8128" << QStringList{"Left", "Left", "Left"}
                                            << "8128" << 1 << "";
    QTest::newRow("selected to the start")  << "" << "8128" << QStringList{"Left", "shift+Home"}
                                            << "8128" << 0 << "[0,3)";
    QTest::newRow("selected in the middle") << "" << "8128"
                                            << QStringList{"Home", "Right", "shift+Right", "shift+Right"}
                                            << "8128" << 3 << "[1,3)";
    QTest::newRow("all selected")           << "" << "8128" << QStringList{"ctrl+a"}
                                            << "8128" << 4 << "[0,4)";
    QTest::newRow("a long text pasted, then typed")
                                            << longText << "1" << QStringList{}
                                            << longText + "1" << int(longText.size()) + 1 << "";
    // clang-format on
}

// A screen reader meets the limit box as an editable line of text, and reads through the text
// interface exactly what was typed into it, all of it, with the caret and the selection where the
// keys left them.
void AccessibilityTest::limitBoxReadsAsText() {
    QFETCH(QString, pasted);
    QFETCH(QString, typed);
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, selection);
    Program perfect = readableProgram();
    QVERIFY(perfect.found());
    perfect.click(edit1);
    perfect.key(QStringLiteral("ctrl+a"));
    if (!pasted.isEmpty()) {
        // Copied back, so that the paste is known to be over before this process reads the bus.
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(pasted);
        QProcess paste;
        paste.start(QStringLiteral("xdotool"), {"key", "ctrl+v", "ctrl+a", "ctrl+c"});
        QTRY_VERIFY_WITH_TIMEOUT(!clipboard->ownsClipboard(), 30000);
        paste.waitForFinished();
        perfect.key(QStringLiteral("End"));
    }
    perfect.type(typed);
    for (const QString& key : keys)
        perfect.key(key);

    AtspiAccessible* box = limitBox(perfect);
    QVERIFY2(box, "nothing at the limit box's place");
    const auto unref = qScopeGuard([box] { g_object_unref(box); });
    const TextBox read = boxWhen(perfect, box, [&](const TextBox& now) {
        return now.text == text && now.caret == caret && now.selection == selection;
    });
    QVERIFY2(read.role == "text", qPrintable(describe(read)));
    QVERIFY2(read.states == "editable focusable", qPrintable(describe(read)));
    QVERIFY2(read.text == text, qPrintable(describe(read)));
    QCOMPARE(read.caret, caret);
    QCOMPARE(read.selection, selection);
    perfect.close();
    QVERIFY(perfect.endsWithSuccess());
}

void AccessibilityTest::limitBoxTakesEdits_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("after");
    // clang-format off
    QTest::newRow("inserted in the middle") << "8128" << Edit::Insert << 2 << 2 << "00" << "810028";
    QTest::newRow("inserted at the end")    << "28" << Edit::Insert << 2 << 2 << "128" << "28128";
    QTest::newRow("inserted past the end")  << "28" << Edit::Insert << 9 << 9 << "6" << "286";
    QTest::newRow("deleted")                << "4960" << Edit::Delete << 1 << 3 << "" << "40";
    // -1 as the end is the text's end, as in GTK's editable text.
    QTest::newRow("deleted to the end")     << "8128" << Edit::Delete << 1 << -1 << "" << "8";
    QTest::newRow("contents set")           << "6" << Edit::SetContents << 0 << 0 << "33550336"
                                            << "33550336";
    // clang-format on
}

// An edit made through the editable-text interface (as by an on-screen keyboard or a braille
// display) shows in the box, and is the user's change: the box's undo key takes it back.
void AccessibilityTest::limitBoxTakesEdits() {
    QFETCH(QString, before);
    QFETCH(Edit, edit);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, inserted);
    QFETCH(QString, after);
    Program perfect = readableProgram();
    QVERIFY(perfect.found());
    perfect.click(edit1);
    perfect.key(QStringLiteral("ctrl+a"));
    perfect.type(before);
    AtspiAccessible* box = limitBox(perfect);
    QVERIFY2(box, "nothing at the limit box's place");
    const auto unref = qScopeGuard([box] { g_object_unref(box); });
    const TextBox typedIn =
        boxWhen(perfect, box, [&](const TextBox& now) { return now.text == before; });
    QVERIFY2(typedIn.text == before, qPrintable(describe(typedIn)));

    AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(box);
    QVERIFY2(editable, qPrintable(describe(readBox(box))));
    const auto unrefEditable = qScopeGuard([editable] { g_object_unref(editable); });
    const QByteArray utf8 = inserted.toUtf8();
    GError* error = nullptr;
    switch (edit) {
    case Edit::Insert:
        atspi_editable_text_insert_text(editable, from, utf8.constData(), int(inserted.size()),
                                        &error);
        break;
    case Edit::Delete:
        atspi_editable_text_delete_text(editable, from, to, &error);
        break;
    case Edit::SetContents:
        atspi_editable_text_set_text_contents(editable, utf8.constData(), &error);
        break;
    }
    const QString failure = error ? QString::fromUtf8(error->message) : QString();
    g_clear_error(&error);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    QCOMPARE(copiedFromBox(perfect), after);
    perfect.key(QStringLiteral("ctrl+z"));
    const TextBox undone =
        boxWhen(perfect, box, [&](const TextBox& now) { return now.text == before; });
    QVERIFY2(undone.text == before, qPrintable(describe(undone)));
    perfect.close();
    QVERIFY(perfect.endsWithSuccess());
}

void AccessibilityTest::limitBoxEditsAreHeard_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("keys"); // after the typing
    QTest::addColumn<QStringList>("heard");
    const QStringList typed81{"insert 0 [8]", "caret 1", "insert 1 [1]", "caret 2"};
    // clang-format off
    QTest::newRow("typed")                << "81" << QStringList{} << typed81;
    QTest::newRow("backspace")            << "81" << QStringList{"BackSpace"}
                                          << typed81 + QStringList{"delete 1 [1]", "caret 1"};
    QTest::newRow("all selected, told once") << "81" << QStringList{"ctrl+a"}
                                          << typed81 + QStringList{"selection"};
    QTest::newRow("selection typed over") << "81" << QStringList{"shift+Home", "6"}
                                          << typed81 + QStringList{"selection", "caret 0",
                                                                   "delete 0 [81]", "insert 0 [6]",
                                                                   "caret 1", "selection"};
    // clang-format on
}

// A screen reader hears what the keys change in the box, where the caret goes, and when the
// selection comes and goes (an edit that replaces it ends it too).
void AccessibilityTest::limitBoxEditsAreHeard() {
    QFETCH(QString, typed);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, heard);
    AtspiEventListener* listener = atspi_event_listener_new(editHeard, nullptr, nullptr);
    const auto unlisten = qScopeGuard([listener] {
        atspi_event_listener_deregister(listener, "object:text-changed", nullptr);
        atspi_event_listener_deregister(listener, "object:text-caret-moved", nullptr);
        atspi_event_listener_deregister(listener, "object:text-selection-changed", nullptr);
        g_object_unref(listener);
    });
    QVERIFY(atspi_event_listener_register(listener, "object:text-changed", nullptr));
    QVERIFY(atspi_event_listener_register(listener, "object:text-caret-moved", nullptr));
    QVERIFY(atspi_event_listener_register(listener, "object:text-selection-changed", nullptr));
    Program perfect = readableProgram();
    QVERIFY(perfect.found());
    perfect.click(edit1);
    heardEdits.clear();
    perfect.type(typed);
    for (const QString& key : keys)
        perfect.key(key);
    perfect.waitFor([&] { return heardEdits == heard; });
    QVERIFY2(heardEdits == heard,
             qPrintable("heard " + heardEdits.join(", ") + "\n expected " + heard.join(", ")));
    perfect.close();
    QVERIFY(perfect.endsWithSuccess());
}

// A screen magnifier or a reader's review cursor finds each character of the box on the screen,
// inside the box, left to right, and the box names the character at a point of it.
void AccessibilityTest::limitBoxTellsWhereCharactersAre() {
    const QString typed = QStringLiteral("8128");
    Program perfect = readableProgram();
    QVERIFY(perfect.found());
    perfect.click(edit1);
    perfect.type(typed);
    AtspiAccessible* box = limitBox(perfect);
    QVERIFY2(box, "nothing at the limit box's place");
    const auto unref = qScopeGuard([box] { g_object_unref(box); });
    const TextBox read =
        boxWhen(perfect, box, [&](const TextBox& now) { return now.text == typed; });
    QVERIFY2(read.text == typed, qPrintable(describe(read)));
    AtspiComponent* component = atspi_accessible_get_component_iface(box);
    AtspiText* text = atspi_accessible_get_text_iface(box);
    const auto unrefInterfaces = qScopeGuard([component, text] {
        if (component)
            g_object_unref(component);
        if (text)
            g_object_unref(text);
    });
    QVERIFY(component && text);
    const QRect inside =
        taken(atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr));
    int left = inside.left();
    for (int offset = 0; offset < typed.size(); ++offset) {
        const QRect character =
            taken(atspi_text_get_character_extents(text, offset, ATSPI_COORD_TYPE_SCREEN, nullptr));
        const QString where = QStringLiteral("character %1 at %2, the box at %3")
                                  .arg(offset)
                                  .arg(rectText(character), rectText(inside));
        QVERIFY2(!character.isEmpty() && inside.contains(character), qPrintable(where));
        QVERIFY2(character.left() >= left, qPrintable(where));
        left = character.right();
        // A point in its left quarter is nearer the place before it than after it.
        const QPoint point(character.left() + character.width() / 4, character.center().y());
        QCOMPARE(atspi_text_get_offset_at_point(text, point.x(), point.y(), ATSPI_COORD_TYPE_SCREEN,
                                                nullptr),
                 offset);
    }
    perfect.close();
    QVERIFY(perfect.endsWithSuccess());
}

// While the error box is up the form takes no input, and tells assistive technology so, as a
// disabled window does: it is neither enabled nor sensitive, until the box is answered.
void AccessibilityTest::formIsNotEnabledWhileABoxIsUp() {
    Program perfect = readableProgram();
    QVERIFY(perfect.found());
    QVERIFY(perfect.waitFor([&] { return formEnabled(perfect); }));
    perfect.startRun(QStringLiteral("x"));
    const QString box = perfect.findOtherWindow();
    QVERIFY(!box.isEmpty());
    QVERIFY2(perfect.waitFor([&] { return !formEnabled(perfect); }),
             "the form is enabled while the box is up");
    perfect.answer(box);
    QVERIFY(perfect.waitFor([&] { return perfect.otherWindow().isEmpty(); }));
    QVERIFY2(perfect.waitFor([&] { return formEnabled(perfect); }),
             "the form is not enabled after the box");
    perfect.close();
    QVERIFY(perfect.endsWithSuccess());
}

void AccessibilityTest::formRefusesAssistanceWhileABoxIsUp_data() {
    QTest::addColumn<QString>("request");
    // clang-format off
    QTest::newRow("Button1 pressed")                  << "press";
    QTest::newRow("the limit box's text set")         << "set text";
    QTest::newRow("text inserted in the limit box")   << "insert";
    QTest::newRow("the limit box's caret moved")      << "caret";
    QTest::newRow("text selected in the limit box")   << "select";
    QTest::newRow("the focus taken by the limit box") << "focus limit";
    QTest::newRow("the focus taken by the results")   << "focus results";
    // clang-format on
}

// What assistive technology asks of the form's controls while the box is up does nothing, as in
// a disabled window: no run starts (no second box), the limit box keeps its text, caret and
// selection, and the button keeps the focus it took with the click that started the run.
void AccessibilityTest::formRefusesAssistanceWhileABoxIsUp() {
    QFETCH(QString, request);
    Program perfect = readableProgram();
    QVERIFY(perfect.found());
    perfect.startRun(QStringLiteral("x"));
    const QString box = perfect.findOtherWindow();
    QVERIFY(!box.isEmpty());
    AtspiAccessible* limit = limitBox(perfect);
    QVERIFY2(limit, "nothing at the limit box's place");
    AtspiAccessible* button = objectAt(application(perfect.process().processId()),
                                       reportedGeometry(perfect.window()).topLeft() + button1);
    AtspiAccessible* results = controlOf(perfect, QStringLiteral("text"), true);
    const auto unref = qScopeGuard([&] {
        for (AtspiAccessible* object : {limit, button, results})
            if (object)
                g_object_unref(object);
    });
    QVERIFY(button && results);
    const TextBox before = readBox(limit);
    QVERIFY2(before.text == "x" && before.caret == 1, qPrintable(describe(before)));

    if (request == "press") {
        QVERIFY(doAction(button, QStringLiteral("press")));
    } else if (request == "set text" || request == "insert") {
        AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(limit);
        QVERIFY(editable);
        if (request == "set text")
            atspi_editable_text_set_text_contents(editable, "8128", nullptr);
        else
            atspi_editable_text_insert_text(editable, 0, "8128", 4, nullptr);
        g_object_unref(editable);
    } else if (request == "caret" || request == "select") {
        AtspiText* text = atspi_accessible_get_text_iface(limit);
        QVERIFY(text);
        if (request == "caret")
            atspi_text_set_caret_offset(text, 0, nullptr);
        else
            atspi_text_add_selection(text, 0, 1, nullptr);
        g_object_unref(text);
    } else {
        AtspiComponent* component =
            atspi_accessible_get_component_iface(request == "focus limit" ? limit : results);
        QVERIFY(component);
        atspi_component_grab_focus(component, nullptr);
        g_object_unref(component);
    }
    // A press clicks the button a moment later, when it is let go.
    QVERIFY(perfect.waitFor([&] { return !holds(button, ATSPI_STATE_PRESSED); }));
    const TextBox during = readBox(limit);
    QVERIFY2(during.text == before.text && during.caret == before.caret &&
                 during.selection == before.selection,
             qPrintable(describe(during)));

    // One Return answers the one box, and the window has the keyboard again, on the button.
    QVERIFY2(perfect.waitFor([&] { return xdotool({"getwindowfocus"}) == box; }),
             "the box has not the keyboard (a second box has?)");
    perfect.key(QStringLiteral("Return"));
    QVERIFY2(perfect.waitFor([&] { return perfect.otherWindow().isEmpty(); }),
             "a box is still up after one Return");
    QVERIFY2(perfect.waitFor([&] { return holds(button, ATSPI_STATE_FOCUSED); }),
             "the button has not the focus again");
    const TextBox after = readBox(limit);
    QVERIFY2(after.text == before.text && after.caret == before.caret, qPrintable(describe(after)));
    perfect.close();
    QVERIFY(perfect.endsWithSuccess());
}

} // namespace perfect

QTEST_MAIN(perfect::AccessibilityTest)

#include "accessibility_test.moc"
