// A soak: random use of the real program for a bounded time, as a user on a desktop would use it,
// through the X server from outside: limits valid and invalid typed and pasted, presses by click,
// Enter and Space, presses during runs up to the nesting bound, error boxes answered every way,
// editing and the clipboard in both boxes, the wheel, resizing, minimising, Tab, and a close at
// the end. What it checks is what can be seen: the program lives; idle, it answers; a run started
// while idle lists exactly the perfect numbers up to its limit and shows the limit in the label;
// a box comes exactly for an invalid limit, with the exact message; never two boxes; status 0
// after the close. The label, the lists and the boxes are read as a screen reader reads them.
//
//   soak [--seconds N] [--seed S] [--max-limit L] [--verbose]
//
// A seed gives the same actions again (the program's timing may differ). A fault prints the seed,
// what went wrong and the last actions, and the program's last words on its standard error.
#include "accessible_reader.h"
#include "platform/convert/convert.h"
#include "program_driver.h"

#include <QClipboard>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <random>

namespace perfect {

namespace {

// Something the program did that it must not: what the soak exists to find.
struct Fault {
    QString what;
};

[[noreturn]] void fault(const QString& what) {
    throw Fault{what};
}

constexpr int perfect_numbers[] = {6, 28, 496, 8128};
constexpr int last_actions_kept = 40;
const QString box_message_end = QStringLiteral("' is not a valid integer value.");

// The limit as the program reads it, or nothing when it is not an integer.
std::optional<int> limit_value(const QString& text) {
    try {
        return StrToInt(text.toStdString());
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

// What the results list holds after a run to `limit` that nothing disturbed.
QString expected_results(int limit) {
    QString lines;
    for (const int number : perfect_numbers)
        if (number <= limit)
            lines += QString::number(number) + u'\n';
    return lines;
}

// Shows a text in a log line: quoted, its control characters escaped, a long one cut short.
QString shown(const QString& text) {
    QString escaped = text.left(60);
    escaped.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\t', QStringLiteral("\\t"));
    if (text.size() > 60)
        escaped += QStringLiteral("... (%1 characters)").arg(text.size());
    return u'\'' + escaped + u'\'';
}

// Where the keyboard and the pointer are, for a fault's report.
QString where_input_goes(const QString& window) {
    return QStringLiteral("the keyboard on window %1, the main window %2 (%3), the pointer at %4")
        .arg(xdotool({"getwindowfocus"}), window,
             reportedGeometry(window).isValid() ? QStringLiteral("shown") : QStringLiteral("gone"),
             xdotool({"getmouselocation"}));
}

// The actions as they were made, the last few kept for a fault's report.
class ActionLog {
public:
    explicit ActionLog(bool verbose) : verbose_(verbose) { clock_.start(); }
    void add(const QString& action) {
        const QString line = QStringLiteral("#%1 %2s %3")
                                 .arg(++count_)
                                 .arg(double(clock_.elapsed()) / 1000, 0, 'f', 1)
                                 .arg(action);
        if (verbose_)
            std::printf("%s\n", qPrintable(line));
        last_.push_back(line);
        if (last_.size() > last_actions_kept)
            last_.pop_front();
    }
    void note(const QString& line) { add(QStringLiteral("  ") + line); }
    int count() const { return count_; }
    qint64 elapsedMs() const { return clock_.elapsed(); }
    QString last() const {
        QStringList lines(last_.begin(), last_.end());
        return lines.join(u'\n');
    }

private:
    bool verbose_;
    int count_ = 0;
    QElapsedTimer clock_;
    std::deque<QString> last_;
};

// What a soak did, over all the copies of the program it started.
struct Counts {
    int programs = 0; // started: one, and one more after each fault
    int faults = 0;
    int checkedRuns = 0; // runs started while idle, checked to their end
    int presses = 0;     // clicks, Enters and Spaces on the button, bursts included
    int boxes = 0;       // error boxes answered
    int busyPhases = 0;  // actions made while runs went on
};

// `object` or the nearest object above it that has text to read (the object at a point of a list
// is its viewport); null if none. Takes `object` over.
AtspiAccessible* with_text(AtspiAccessible* object) {
    while (object) {
        if (AtspiText* text = atspi_accessible_get_text_iface(object)) {
            g_object_unref(text);
            return object;
        }
        AtspiAccessible* parent = atspi_accessible_get_parent(object, nullptr);
        g_object_unref(object);
        object = parent;
    }
    return nullptr;
}

// The program's controls as a screen reader finds them.
class ScreenReader {
public:
    explicit ScreenReader(Program& perfect) : perfect_(perfect) {}
    ~ScreenReader() {
        for (AtspiAccessible* object : {app_, edit_, memo_, label_})
            if (object)
                g_object_unref(object);
    }
    // Finds the application and its controls; false if they did not come within 10 seconds.
    bool find() {
        perfect_.waitFor([&] { return (app_ = application(perfect_.process().processId())); });
        if (!app_)
            return false;
        // Read afresh every time: the cache follows notices, which the label paces.
        atspi_accessible_set_cache_mask(app_, ATSPI_CACHE_NONE);
        const QPoint origin = reportedGeometry(perfect_.window()).topLeft();
        edit_ = with_text(objectAt(app_, origin + edit1));
        memo_ = with_text(objectAt(app_, origin + memo2));
        label_ = objectAt(app_, origin + label1);
        return edit_ && memo_ && label_;
    }
    QString limit() const { return textOf(edit_); }
    QString results() const { return textOf(memo_); }
    // The label's caption, as a screen reader reads its name.
    QString label() const {
        GError* error = nullptr;
        const QString name = taken(atspi_accessible_get_name(label_, &error));
        if (error) {
            const QString why = QString::fromUtf8(error->message);
            g_error_free(error);
            fault(QStringLiteral("the label could not be read over the accessibility bus: %1")
                      .arg(why));
        }
        return name;
    }
    // Which box has the keyboard's focus, as a screen reader tells.
    QString focus() const {
        for (const auto& [object, name] :
             {std::pair(edit_, "the limit box"), std::pair(memo_, "the results list")}) {
            AtspiStateSet* states = atspi_accessible_get_state_set(object);
            const bool focused = atspi_state_set_contains(states, ATSPI_STATE_FOCUSED);
            g_object_unref(states);
            if (focused)
                return QString::fromLatin1(name);
        }
        return QStringLiteral("neither box");
    }
    // Where the limit box is in the window, as a screen reader tells where it is on the screen.
    QRect limitBoxInWindow() const {
        AtspiComponent* component = atspi_accessible_get_component_iface(edit_);
        const QRect extents = taken(
            component ? atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr)
                      : nullptr);
        if (component)
            g_object_unref(component);
        return extents.translated(-reportedGeometry(perfect_.window()).topLeft());
    }
    // What the error box says, read whole; empty if no window reads such a message.
    QString boxMessage() const {
        for (const QList<Read>& window : windowsOf(app_))
            for (const Read& read : window)
                for (const QString& said : {read.name, read.text})
                    if (said.endsWith(box_message_end))
                        return said;
        return {};
    }
    // The centre of the error box's OK button on the screen; a null point if there is none.
    QPoint okButton() const;

private:
    Program& perfect_;
    AtspiAccessible* app_ = nullptr;
    AtspiAccessible* edit_ = nullptr;
    AtspiAccessible* memo_ = nullptr;
    AtspiAccessible* label_ = nullptr;
};

QPoint centre_of(AtspiAccessible* object) {
    AtspiComponent* component = atspi_accessible_get_component_iface(object);
    if (!component)
        return {};
    AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
    const QPoint centre =
        rect ? QPoint(rect->x + rect->width / 2, rect->y + rect->height / 2) : QPoint();
    g_free(rect);
    g_object_unref(component);
    return centre;
}

// The first push button named `name` at or below `object`; the caller unrefs it.
AtspiAccessible* button_named(AtspiAccessible* object, const QString& name) {
    if (taken(atspi_accessible_get_role_name(object, nullptr)) == QLatin1String("push button") &&
        taken(atspi_accessible_get_name(object, nullptr)) == name)
        return static_cast<AtspiAccessible*>(g_object_ref(object));
    AtspiAccessible* found = nullptr;
    const gint count = atspi_accessible_get_child_count(object, nullptr);
    for (gint i = 0; i < count && !found; ++i)
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, nullptr)) {
            found = button_named(child, name);
            g_object_unref(child);
        }
    return found;
}

QPoint ScreenReader::okButton() const {
    AtspiAccessible* ok = button_named(app_, QStringLiteral("OK"));
    if (!ok)
        return {};
    const QPoint centre = centre_of(ok);
    g_object_unref(ok);
    return centre;
}

// Every choice comes from the seed, so that the same seed makes the same actions; the choices
// that depend on what the program shows (how to answer a box that a burst brought up) come from a
// second stream, so that they do not shift the first.
struct Dice {
    explicit Dice(quint64 seed) : actions(seed), boxes(seed ^ 0x5eed) {}
    std::mt19937_64 actions;
    std::mt19937_64 boxes;
};

// The random user of one copy of the program.
class Soak {
public:
    Soak(Program& perfect, ScreenReader& reader, ActionLog& log, Dice& dice, Counts& counts,
         int max_limit)
        : perfect_(perfect), reader_(reader), log_(log), random_(dice.actions),
          boxRandom_(dice.boxes), counts_(counts), maxLimit_(max_limit) {}

    void start();
    void step();
    void closeAtTheEnd();

private:
    using Action = void (Soak::*)();
    struct Weighted {
        int weight;
        Action action;
    };

    int uniform(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
    bool chance(int percent) { return uniform(1, 100) <= percent; }
    template <typename T> const T& pick(const QList<T>& from) {
        return from[uniform(0, int(from.size()) - 1)];
    }
    void pickAndDo(const QList<Weighted>& actions);

    // Texts for the limit box.
    QString smallLimit(int high);
    QString strangeLimit();
    QString anyLimit() { return chance(40) ? smallLimit(maxLimit_) : strangeLimit(); }

    // Input.
    void send(const QStringList& arguments);
    void key(const QString& keys) { send({"key", "--delay", "5", keys}); }
    void keys(const QStringList& keys) { send(QStringList{"key", "--delay", "5"} + keys); }
    void type(const QString& text) { send({"type", "--delay", "5", text}); }
    void clickAt(QPoint point) { perfect_.click(point); }
    void focusBox(QPoint box) { clickAt(box); }
    void replaceLimit(const QString& text);
    void pasteIntoLimit(const QString& text);
    void setClipboard(const QString& kind, QClipboard::Mode mode);
    void press(const QString& how);

    // Observation.
    void checkAlive();
    QStringList boxes();
    QString oneBox();
    void waitUntil(const QString& what, const std::function<bool()>& condition, int ms);
    void inputHandled();
    bool quiet();
    void settle();
    void answerBox(const QString& box, const QString& message);
    void answerAnyBox();
    void makeLimitSafe();
    void checkRunTo(int limit, const QString& label_before);
    [[noreturn]] void runDidNotEnd(int limit, const QString& label, const QString& results, int ms);
    QString copiedResults();
    void checkBoxFor(const QString& limit, const QString& label_before);

    // Actions from idle.
    void checkedPress();
    void setLimit();
    void editKeys();
    void middlePaste();
    void changeClipboard();
    void wheel();
    void resize();
    void minimiseAndRestore();
    void tabAround();
    void busyPhase();
    // Actions during runs.
    void burst();
    void pressDuringRun();
    void invalidPressDuringRun();
    void pressWithBoxUp();

    Program& perfect_;
    ScreenReader& reader_;
    ActionLog& log_;
    std::mt19937_64& random_;
    std::mt19937_64& boxRandom_;
    Counts& counts_;
    int maxLimit_;
    QRect limitBoxPlace_;
    QSize sizeAtStart_;
    bool busy_ = false; // runs may be going on: presses are not checked one by one
};

void Soak::start() {
    limitBoxPlace_ = reader_.limitBoxInWindow();
    sizeAtStart_ = reportedGeometry(perfect_.window()).size();
    log_.add(QStringLiteral("start: the limit box at %1,%2, the window %3x%4")
                 .arg(limitBoxPlace_.x())
                 .arg(limitBoxPlace_.y())
                 .arg(sizeAtStart_.width())
                 .arg(sizeAtStart_.height()));
}

// --- texts ------------------------------------------------------------------------------------

QString Soak::smallLimit(int high) {
    const int value =
        chance(30)   ? pick(QList<int>{1, 5, 6, 7, 27, 28, 29, 495, 496, 497, 8127, 8128, 8129})
        : chance(50) ? uniform(1, 100)
                     : uniform(1, high);
    if (value > high)
        return QString::number(high);
    switch (uniform(0, 9)) {
    case 0:
        return QStringLiteral("$%1").arg(value, 0, 16);
    case 1:
        return QStringLiteral("0x%1").arg(value, 0, 16).toUpper().replace(u'X', u'x');
    case 2:
        return QStringLiteral("  +%1").arg(value);
    case 3:
        return QStringLiteral("000%1").arg(value);
    default:
        return QString::number(value);
    }
}

QString Soak::strangeLimit() {
    static const QStringList fixed = {
        QString(),             // empty
        QStringLiteral("x"),   // a prefix with nothing after it
        QStringLiteral("12a"), // a letter after digits
        QStringLiteral("1.5"), // a decimal point
        QStringLiteral("1e3"), // an exponent
        QStringLiteral("12 "), // a space after
        QStringLiteral("0"),   // valid: tests nothing
        QStringLiteral("-28"), // valid: tests nothing
        QStringLiteral("-2147483648"),
        QStringLiteral("2147483648"),                  // one too many
        QStringLiteral("99999999999999999999"),        // far too many
        QStringLiteral("\u0663\u0664"),                // Arabic-Indic digits
        QStringLiteral("\u05e9\u05dc\u05d5\u05dd 12"), // Hebrew, then digits
        QStringLiteral("\u202e496"),                   // a right-to-left override
        QStringLiteral("\U0001F600"),                  // an emoji
        QStringLiteral("28\U0001F4AF"),                // digits and an emoji
        QStringLiteral("değer"),
        QStringLiteral("12\n34"),   // pasted: the first line only
        QStringLiteral("ab\r\n28"), // pasted: the first line only
        QStringLiteral("\n496"),    // pasted: an empty first line
        QStringLiteral("\t7"),
    };
    if (chance(15))
        return QString(uniform(11, 100000), u'9') + (chance(50) ? QStringLiteral("a") : QString());
    return pick(fixed);
}

// --- input ------------------------------------------------------------------------------------

// Replaces the whole limit: typed, or pasted from this process's clipboard.
void Soak::replaceLimit(const QString& text) {
    focusBox(edit1);
    key(QStringLiteral("ctrl+a"));
    const bool typeable = !text.contains(u'\n') && !text.contains(u'\r') && !text.contains(u'\t') &&
                          text.size() < 200;
    if (typeable && chance(50)) {
        log_.note(QStringLiteral("typed"));
        if (text.isEmpty())
            key(QStringLiteral("BackSpace"));
        else
            type(text);
        return;
    }
    pasteIntoLimit(text);
}

void Soak::pasteIntoLimit(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    const QString how = pick(QStringList{"ctrl+v", "shift+Insert"});
    log_.note(QStringLiteral("pasted by %1").arg(how));
    key(how);
    // This process serves the paste while it waits for the ping's answer; the program answers
    // once it has the text. (A screen reader's question meanwhile would wait for the program,
    // which would wait for this process.)
    inputHandled();
    if (busy_)
        return; // a box that a press brought up may have taken the keys
    const QString first_line = text.section(QRegularExpression(QStringLiteral("\r\n|\n|\r")), 0, 0);
    if (const QString holds = reader_.limit(); !holds.contains(first_line))
        fault(QStringLiteral("after the paste of %1 the limit box holds %2; %3")
                  .arg(shown(text), shown(holds), where_input_goes(perfect_.window())));
}

void Soak::setClipboard(const QString& kind, QClipboard::Mode mode) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (kind == QLatin1String("no owner")) {
        clipboard->setText(QStringLiteral("taken back"), mode); // ours, so that we can let it go
        clipboard->clear(mode);
        return;
    }
    auto* data = new QMimeData;
    if (kind == QLatin1String("html only"))
        data->setHtml(QStringLiteral("<b>12</b><i>a</i>"));
    else if (kind == QLatin1String("image only"))
        data->setImageData(QImage(8, 8, QImage::Format_RGB32));
    else if (kind == QLatin1String("empty text"))
        data->setText(QString());
    else
        data->setText(anyLimit());
    clipboard->setMimeData(data, mode);
}

// xdotool's input, this process's event loop turning meanwhile: a key or a click may paste what
// this process holds, and the program waits for it (at most 5 s, then pastes nothing).
void Soak::send(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    waitUntil(
        QStringLiteral("xdotool's end"), [&] { return xdotool.state() == QProcess::NotRunning; },
        60000);
}

void Soak::press(const QString& how) {
    ++counts_.presses;
    if (how == QLatin1String("click")) {
        clickAt(button1);
        return;
    }
    // The button takes the focus from the limit box by Shift+Tab.
    focusBox(edit1);
    keys({"shift+Tab", how});
}

// --- observation ------------------------------------------------------------------------------

void Soak::checkAlive() {
    QProcess& process = perfect_.process();
    if (process.state() == QProcess::Running)
        return;
    if (process.exitStatus() == QProcess::CrashExit)
        fault(QStringLiteral("the program crashed (signal %1)").arg(process.exitCode()));
    fault(QStringLiteral("the program ended by itself, status %1").arg(process.exitCode()));
}

QStringList Soak::boxes() {
    checkAlive();
    QStringList found;
    // Any name, an empty one included; the main window aside.
    for (const QString& window :
         xdotool({"search", "--all", "--onlyvisible", "--maxdepth", "2", "--pid",
                  QString::number(perfect_.process().processId()), "--name", "^"})
             .split(u'\n', Qt::SkipEmptyParts))
        if (window != perfect_.window())
            found << window;
    if (found.size() > 1)
        fault(QStringLiteral("%1 boxes at once: %2").arg(found.size()).arg(found.join(u' ')));
    return found;
}

QString Soak::oneBox() {
    const QStringList up = boxes();
    return up.isEmpty() ? QString() : up.first();
}

void Soak::waitUntil(const QString& what, const std::function<bool()>& condition, int ms) {
    for (QDeadlineTimer deadline(ms); !condition(); QTest::qWait(20)) {
        checkAlive();
        if (deadline.hasExpired())
            fault(QStringLiteral("%1 did not come within %2 s; %3, the focus in %4")
                      .arg(what)
                      .arg(ms / 1000)
                      .arg(where_input_goes(perfect_.window()), reader_.focus()));
    }
}

// Everything sent so far has been handled: the program answers a ping sent after it.
void Soak::inputHandled() {
    checkAlive();
    if (!perfect_.answersPing(10000)) {
        checkAlive();
        fault(QStringLiteral("no answer to a ping within 10 s"));
    }
}

// No run goes on and no box is up: the label stays put over two pings, each of which a run would
// have answered between two of its candidates, each candidate moving the label.
bool Soak::quiet() {
    inputHandled();
    const QString first = reader_.label();
    inputHandled();
    const QString second = reader_.label();
    inputHandled();
    return reader_.label() == first && second == first && boxes().isEmpty();
}

// Waits for the runs under way to end, answering the boxes they bring up.
void Soak::settle() {
    for (QDeadlineTimer deadline(300000); !quiet();) {
        if (!oneBox().isEmpty())
            answerAnyBox();
        if (deadline.hasExpired())
            fault(QStringLiteral("the runs did not end within 300 s"));
    }
    busy_ = false;
    // Idle, it answers at once.
    if (!perfect_.answersPing(5000))
        fault(QStringLiteral("idle, the program did not answer a ping within 5 s"));
}

// Answers a box, one of the ways a user would: OK clicked, Return, Escape, Space, the title bar's
// close button, Alt+F4. The box must go, and no other come in its place before the program has
// handled the answer.
void Soak::answerBox(const QString& box, const QString& message) {
    ++counts_.boxes;
    const QString how =
        QStringList{"OK clicked", "Return", "Escape", "space", "close button", "alt+F4"}
            [std::uniform_int_distribution(0, 5)(boxRandom_)];
    log_.note(QStringLiteral("box %1 says %2; answered by %3").arg(box, shown(message), how));
    if (how == QLatin1String("OK clicked")) {
        const QPoint ok = reader_.okButton();
        if (ok.isNull())
            fault(QStringLiteral("the box has no OK button a screen reader finds"));
        xdotool({"mousemove", QString::number(ok.x()), QString::number(ok.y()), "click", "1"});
        clickDelivered();
    } else if (how == QLatin1String("close button")) {
        // openbox draws the close button last in the title bar, at its right end.
        const QRect frame = reportedGeometry(frameOf(box));
        const QRect client = reportedGeometry(box);
        const int title_bar = client.top() - frame.top();
        xdotool({"mousemove", QString::number(frame.right() - title_bar / 2 - 1),
                 QString::number(frame.top() + title_bar / 2), "click", "1"});
        clickDelivered();
    } else {
        xdotool({"windowactivate", "--sync", box, "key", how});
    }
    waitUntil(
        QStringLiteral("the box going after %1").arg(how), [&] { return !boxes().contains(box); },
        10000);
}

// A box from a run that was not checked on its own: its message must name an invalid limit.
void Soak::answerAnyBox() {
    const QString box = oneBox();
    QString message;
    waitUntil(
        QStringLiteral("the box's message"),
        [&] { return !(message = reader_.boxMessage()).isEmpty() || oneBox() != box; }, 10000);
    if (oneBox() != box)
        return; // answered meanwhile by a key of a burst
    const QString limit = message.mid(1, message.size() - 1 - box_message_end.size());
    if (!message.startsWith(u'\'') || limit_value(limit))
        fault(QStringLiteral("a box for the valid limit %1: %2").arg(shown(limit), shown(message)));
    answerBox(box, message);
}

// A limit that would run for minutes is replaced, before anything can press the button.
void Soak::makeLimitSafe() {
    inputHandled();
    if (!oneBox().isEmpty())
        return; // the box holds the input; a press comes only after it
    const std::optional<int> value = limit_value(reader_.limit());
    if (!value || *value <= maxLimit_)
        return;
    log_.note(QStringLiteral("the limit box holds %1: replaced by 100").arg(*value));
    focusBox(edit1);
    key(QStringLiteral("ctrl+a"));
    type(QStringLiteral("100"));
    waitUntil(
        QStringLiteral("the safe limit"), [&] { return reader_.limit() == QLatin1String("100"); },
        10000);
}

// --- actions from idle ------------------------------------------------------------------------

void Soak::step() {
    pickAndDo({{30, &Soak::checkedPress},
               {15, &Soak::setLimit},
               {15, &Soak::editKeys},
               {4, &Soak::middlePaste},
               {6, &Soak::changeClipboard},
               {4, &Soak::wheel},
               {3, &Soak::resize},
               {3, &Soak::minimiseAndRestore},
               {5, &Soak::tabAround},
               {15, &Soak::busyPhase}});
    settle();
}

void Soak::pickAndDo(const QList<Weighted>& actions) {
    int total = 0;
    for (const Weighted& action : actions)
        total += action.weight;
    int at = uniform(1, total);
    for (const Weighted& action : actions) {
        if ((at -= action.weight) <= 0) {
            if (busy_)
                while (!oneBox().isEmpty())
                    answerAnyBox();
            makeLimitSafe();
            (this->*action.action)();
            checkAlive();
            return;
        }
    }
}

// A press while idle, checked to its end: a run to a valid limit, or the one box for an invalid.
void Soak::checkedPress() {
    if (chance(50))
        setLimit();
    inputHandled();
    const QString limit = reader_.limit();
    const QString label_before = reader_.label();
    const QString how = pick(QStringList{"click", "Return", "space"});
    log_.add(QStringLiteral("press by %1, the limit %2").arg(how, shown(limit)));
    press(how);
    if (const std::optional<int> value = limit_value(limit))
        checkRunTo(*value, label_before);
    else
        checkBoxFor(limit, label_before);
}

void Soak::checkRunTo(int limit, const QString& label_before) {
    const QString label = limit > 0 ? QString::number(limit) : label_before;
    const QString results = expected_results(limit);
    const auto done = [&] {
        if (!boxes().isEmpty())
            fault(QStringLiteral("a box for the valid limit %1").arg(limit));
        return reader_.label() == label && reader_.results() == results;
    };
    // A limit of 0 or less runs nothing (and INT_MIN times ten would overflow).
    const int ms = 60000 + std::max(limit, 0) * 10;
    for (QDeadlineTimer deadline(ms); !done(); QTest::qWait(20))
        if (deadline.hasExpired())
            runDidNotEnd(limit, label, results, ms);
    if (!quiet())
        fault(QStringLiteral("the label moved on after the run to %1 ended").arg(limit));
    ++counts_.checkedRuns;
}

void Soak::runDidNotEnd(int limit, const QString& label, const QString& results, int ms) {
    const QString seen =
        QStringLiteral("the label shows %1, the list holds %2, the focus in %3")
            .arg(shown(reader_.label()), shown(reader_.results()), reader_.focus());
    fault(QStringLiteral("the run to %1 did not end with %2 in the label and %3 listed within %4 "
                         "s; %5 (copied out of the list: %6)")
              .arg(limit)
              .arg(shown(label), shown(results))
              .arg(ms / 1000)
              .arg(seen, shown(copiedResults())));
}

// The results list as Ctrl+A and Ctrl+C in it put it on the clipboard, for a fault's report.
QString Soak::copiedResults() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("(not copied)"));
    focusBox(memo2);
    keys({"ctrl+a", "ctrl+c"});
    perfect_.waitFor([&] { return !clipboard->ownsClipboard(); }, 5000);
    return clipboard->text();
}

void Soak::checkBoxFor(const QString& limit, const QString& label_before) {
    QString box;
    waitUntil(
        QStringLiteral("the box for %1").arg(shown(limit)),
        [&] { return !(box = oneBox()).isEmpty(); }, 30000);
    const QString message = u'\'' + limit + box_message_end;
    QString read;
    waitUntil(
        QStringLiteral("the box's message"),
        [&] { return !(read = reader_.boxMessage()).isEmpty(); }, 10000);
    if (read != message)
        fault(QStringLiteral("the box says %1, not %2").arg(shown(read), shown(message)));
    answerBox(box, message);
    if (!quiet())
        fault(QStringLiteral("the program did not come to rest after the box"));
    if (reader_.label() != label_before || !reader_.results().isEmpty())
        fault(QStringLiteral("after the box the label shows %1 (before: %2), the list holds %3")
                  .arg(shown(reader_.label()), shown(label_before), shown(reader_.results())));
}

void Soak::setLimit() {
    const QString limit = anyLimit();
    log_.add(QStringLiteral("set the limit to %1").arg(shown(limit)));
    replaceLimit(limit);
}

// Keys in one of the boxes: typing, undo, select-all, copy, cut, paste, deleting, moving.
void Soak::editKeys() {
    const bool results = chance(50);
    QStringList sent;
    for (int i = uniform(1, 6); i > 0; --i)
        sent << pick(QStringList{"ctrl+z", "ctrl+a", "ctrl+c", "ctrl+Insert", "ctrl+x",
                                 "shift+Delete", "ctrl+v", "shift+Insert", "BackSpace", "Delete",
                                 "Home", "End", "shift+Left", "ctrl+BackSpace", "Return", "a", "7",
                                 "minus", "space"});
    // Return in the limit box does nothing; in the results list it breaks the line.
    log_.add(QStringLiteral("keys in the %1: %2")
                 .arg(results ? QStringLiteral("results list") : QStringLiteral("limit box"),
                      sent.join(u' ')));
    focusBox(results ? memo2 : edit1);
    keys(sent);
    if (chance(30)) {
        const QString text =
            pick(QStringList{"abc", "12", "\u05e9\u05dc\u05d5\u05dd", "\U0001F600", "değer"});
        log_.note(QStringLiteral("typed %1").arg(shown(text)));
        type(text);
    }
}

void Soak::middlePaste() {
    const bool results = chance(50);
    log_.add(QStringLiteral("middle-button paste into the %1")
                 .arg(results ? QStringLiteral("results list") : QStringLiteral("limit box")));
    const QPoint at = results ? memo2 : edit1;
    send(perfect::at(perfect_.window(), at) + QStringList{"click", "2"});
    clickDelivered();
}

void Soak::changeClipboard() {
    const QString kind =
        pick(QStringList{"text", "text", "empty text", "html only", "image only", "no owner"});
    const bool selection = chance(30);
    log_.add(QStringLiteral("%1 on %2")
                 .arg(kind, selection ? QStringLiteral("the selection")
                                      : QStringLiteral("the clipboard")));
    setClipboard(kind, selection ? QClipboard::Selection : QClipboard::Clipboard);
}

// Over the window, as it is now: over the desktop openbox would switch desktops.
void Soak::wheel() {
    const QSize size = reportedGeometry(perfect_.window()).size();
    const QPoint at(uniform(0, qMax(0, size.width() - 1)), uniform(0, qMax(0, size.height() - 1)));
    const bool up = chance(50);
    const int clicks = uniform(1, 5);
    log_.add(QStringLiteral("wheel %1 x%2 at %3,%4")
                 .arg(up ? "up" : "down")
                 .arg(clicks)
                 .arg(at.x())
                 .arg(at.y()));
    xdotool(perfect::at(perfect_.window(), at) +
            QStringList{"click", "--repeat", QString::number(clicks), up ? "4" : "5"});
}

// Made smaller or larger, wheeled perhaps, then back to its size: the controls are back where
// they were.
void Soak::resize() {
    const QSize size(uniform(120, 1200), uniform(80, 900));
    log_.add(QStringLiteral("resize to %1x%2").arg(size.width()).arg(size.height()));
    const QString window = perfect_.window();
    xdotool({"windowsize", window, QString::number(size.width()), QString::number(size.height())});
    if (chance(50))
        wheel();
    xdotool({"windowsize", window, QString::number(sizeAtStart_.width()),
             QString::number(sizeAtStart_.height())});
    waitUntil(
        QStringLiteral("the window's size back"),
        [&] { return reportedGeometry(window).size() == sizeAtStart_; }, 10000);
    waitUntil(
        QStringLiteral("the limit box back in its place"),
        [&] { return reader_.limitBoxInWindow() == limitBoxPlace_; }, 10000);
}

void Soak::minimiseAndRestore() {
    log_.add(QStringLiteral("minimise and restore"));
    const QString window = perfect_.window();
    xdotool({"windowminimize", "--sync", window});
    xdotool({"windowactivate", "--sync", window});
    waitUntil(
        QStringLiteral("the window back"), [&] { return perfect_.viewable(); }, 10000);
}

void Soak::tabAround() {
    QStringList sent;
    for (int i = uniform(1, 6); i > 0; --i)
        sent << (chance(70) ? QStringLiteral("Tab") : QStringLiteral("shift+Tab"));
    log_.add(QStringLiteral("keys %1").arg(sent.join(u' ')));
    keys(sent);
}

// A run started, then actions while it goes on: presses that nest runs, bursts up to the bound,
// a box from a nested run, editing, the window moved about. Then every run ends.
void Soak::busyPhase() {
    ++counts_.busyPhases;
    const QString limit = smallLimit(qMax(100, maxLimit_ / 2));
    log_.add(QStringLiteral("busy: a run to %1 by a click").arg(shown(limit)));
    replaceLimit(limit);
    press(QStringLiteral("click"));
    busy_ = true;
    for (int i = uniform(1, 6); i > 0; --i)
        pickAndDo({{20, &Soak::burst},
                   {15, &Soak::pressDuringRun},
                   {10, &Soak::invalidPressDuringRun},
                   {5, &Soak::pressWithBoxUp},
                   {15, &Soak::editKeys},
                   {5, &Soak::setLimit},
                   {5, &Soak::middlePaste},
                   {5, &Soak::wheel},
                   {5, &Soak::tabAround},
                   {5, &Soak::minimiseAndRestore},
                   {5, &Soak::resize}});
}

// --- actions during runs ----------------------------------------------------------------------

void Soak::burst() {
    const int presses = uniform(2, 80);
    const QString key = pick(QStringList{"Return", "space"});
    log_.add(QStringLiteral("burst: a click, then %1 x%2").arg(key).arg(presses));
    press(QStringLiteral("click"));
    counts_.presses += presses;
    send({"key", "--delay", "0", "--repeat", QString::number(presses), key});
}

void Soak::pressDuringRun() {
    const QString how = pick(QStringList{"click", "Return", "space"});
    log_.add(QStringLiteral("press by %1 during the run").arg(how));
    press(how);
}

void Soak::invalidPressDuringRun() {
    const QString limit = pick(QStringList{"x", "12a", "", "\u202e496"});
    log_.add(QStringLiteral("an invalid limit %1 and a press during the run").arg(shown(limit)));
    replaceLimit(limit);
    press(pick(QStringList{"click", "Return"}));
}

// A box up, clicks and keys at the main window do nothing there.
void Soak::pressWithBoxUp() {
    log_.add(QStringLiteral("presses with a box up"));
    replaceLimit(QStringLiteral("12a"));
    press(QStringLiteral("click"));
    waitUntil(
        QStringLiteral("a box"), [&] { return !oneBox().isEmpty(); }, 30000);
    clickAt(button1);
    clickAt(edit1);
    answerAnyBox();
}

// --- the close --------------------------------------------------------------------------------

// Closed while idle, during a run, or with a box up; it ends with status 0 once the runs are over
// and the box answered.
void Soak::closeAtTheEnd() {
    const QString when =
        pick(QStringList{"idle", "during a run", "during nested runs", "with a box up"});
    const bool by_keys = chance(50);
    log_.add(
        QStringLiteral("close %1 by %2")
            .arg(when, by_keys ? QStringLiteral("Alt+F4") : QStringLiteral("WM_DELETE_WINDOW")));
    makeLimitSafe();
    if (when != QLatin1String("idle"))
        replaceLimit(when == QLatin1String("with a box up")
                         ? QStringLiteral("x")
                         : QString::number(uniform(maxLimit_ / 2, maxLimit_)));
    if (when == QLatin1String("during nested runs"))
        burst();
    else if (when != QLatin1String("idle"))
        press(QStringLiteral("click"));
    QString box;
    if (when == QLatin1String("with a box up"))
        waitUntil(
            QStringLiteral("a box"), [&] { return !(box = oneBox()).isEmpty(); }, 30000);
    if (by_keys && box.isEmpty())
        perfect_.close();
    else if (!perfect_.closeRequestHandled() && perfect_.process().state() == QProcess::Running)
        fault(QStringLiteral("the close request was not handled"));
    if (!box.isEmpty()) {
        if (oneBox() != box)
            fault(QStringLiteral("the box went with the close request"));
        answerBox(box, reader_.boxMessage());
    }
    while (perfect_.process().state() == QProcess::Running && !oneBox().isEmpty())
        answerAnyBox(); // from nested runs, which go on after the request
    if (!perfect_.endsWithSuccess(300000))
        fault(QStringLiteral("after the close the program did not end with status 0 (%1, %2)")
                  .arg(perfect_.process().exitStatus() == QProcess::CrashExit
                           ? QStringLiteral("crashed")
                           : QStringLiteral("ended"))
                  .arg(perfect_.process().exitCode()));
}

struct Options {
    quint64 seed = 0;
    int seconds = 60;
    int maxLimit = 20000;
    bool verbose = false;
};

Options read_options(const QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Random use of the program for a time."));
    parser.addHelpOption();
    const QCommandLineOption seconds(QStringLiteral("seconds"),
                                     QStringLiteral("How long to soak (default 60)."),
                                     QStringLiteral("seconds"), QStringLiteral("60"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("The seed (default: from the clock)."),
                                  QStringLiteral("seed"));
    const QCommandLineOption max_limit(QStringLiteral("max-limit"),
                                       QStringLiteral("The largest limit a run may have."),
                                       QStringLiteral("limit"), QStringLiteral("20000"));
    const QCommandLineOption verbose(QStringLiteral("verbose"),
                                     QStringLiteral("Print every action as it is made."));
    parser.addOptions({seconds, seed, max_limit, verbose});
    parser.process(app);
    Options chosen;
    chosen.seconds = parser.value(seconds).toInt();
    chosen.maxLimit = qMax(100, parser.value(max_limit).toInt());
    chosen.verbose = parser.isSet(verbose);
    chosen.seed = parser.isSet(seed) ? parser.value(seed).toULongLong()
                                     : quint64(QDateTime::currentMSecsSinceEpoch());
    return chosen;
}

void print_counts(const Options& chosen, const ActionLog& log, const Counts& counts) {
    std::printf("soak: seed %llu, %d actions in %.0f s: %d runs checked, %d presses, %d boxes "
                "answered, %d busy phases; %d faults, %d programs started\n",
                static_cast<unsigned long long>(chosen.seed), log.count(),
                double(log.elapsedMs()) / 1000, counts.checkedRuns, counts.presses, counts.boxes,
                counts.busyPhases, counts.faults, counts.programs);
    std::fflush(stdout);
}

void print_fault(const Options& chosen, const ActionLog& log, const Fault& found,
                 QProcess& process) {
    std::printf("soak: FAULT after %d actions: %s\nreplay: scripts/soak.sh --seconds %d --seed "
                "%llu\nthe last actions:\n%s\n",
                log.count(), qPrintable(found.what), chosen.seconds,
                static_cast<unsigned long long>(chosen.seed), qPrintable(log.last()));
    const QStringList said = QString::fromLocal8Bit(process.readAllStandardError()).split(u'\n');
    std::printf("the program's standard error, last lines:\n%s\n",
                qPrintable(said.mid(qMax(0, int(said.size()) - 60)).join(u'\n')));
    std::fflush(stdout);
}

// One copy of the program, used until the time is up and then closed, or until a fault.
void soak_one(const Options& chosen, const QDeadlineTimer& deadline, ActionLog& log, Dice& dice,
              Counts& counts) {
    ++counts.programs;
    Program perfect = readableProgram();
    ScreenReader reader(perfect);
    Soak soak(perfect, reader, log, dice, counts, chosen.maxLimit);
    try {
        if (!perfect.found() || !reader.find())
            fault(QStringLiteral("the window or its controls did not come"));
        soak.start();
        while (!deadline.hasExpired())
            soak.step();
        soak.closeAtTheEnd();
    } catch (const Fault& found) {
        ++counts.faults;
        print_fault(chosen, log, found, perfect.process());
    }
}

// Soaks until the time is up; after a fault, on with a new copy of the program.
int run_soak(const Options& chosen) {
    ActionLog log(chosen.verbose);
    Dice dice(chosen.seed);
    Counts counts;
    const QDeadlineTimer deadline(chosen.seconds * 1000LL);
    do
        soak_one(chosen, deadline, log, dice, counts);
    while (!deadline.hasExpired());
    print_counts(chosen, log, counts);
    return counts.faults == 0 ? 0 : 1;
}

} // namespace

} // namespace perfect

int main(int argc, char** argv) {
    using namespace perfect;
    QGuiApplication app(argc, argv);
    const Options chosen = read_options(app);
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") || atspi_init() > 1) {
        std::fprintf(stderr, "soak: start it in a session bus of its own (dbus-run-session)\n");
        return 2;
    }
    // A loaded machine may take seconds to answer; libatspi's own limit is 800 ms.
    atspi_set_timeout(20000, 20000);
    std::printf("soak: seed %llu, %d s\n", static_cast<unsigned long long>(chosen.seed),
                chosen.seconds);
    std::fflush(stdout);
    return run_soak(chosen);
}
