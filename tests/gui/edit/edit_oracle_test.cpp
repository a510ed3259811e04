// The limit box against Qt's line edit, its model: the same steps (keys of every kind with every
// modifier, characters of every plane, clicks, drags, input methods, pastes, focus changes) are
// sent to each, and after every step the two must hold the same text, caret and selection, leave
// the same clipboard and X11 selection, and show the same pixels on the X server where the text is
// short enough to be laid out whole. The box's declared departures are modelled, not skipped: a
// one-level undo, the first line of a paste, commands (Alt, Super) that type nothing, the scroll
// at rest, the scroll a long text cut back goes on from, the text being composed kept at the
// caret, and characters kept whole beside the letters of scripts that Qt groups by syllables.
//
// The fixed rows replay sequences that once ended differently. The random run is seeded:
//   EDIT_ORACLE_SEED=n      the first seed (default 1); each sequence takes the next
//   EDIT_ORACLE_EVENTS=n    how many steps in all (default 3000); 100000 for a long run
// A failure names its seed and the shortest sequence found that still ends differently, in the
// rows' notation, ready to become a row:
//   scripts/with-xvfb.sh env EDIT_ORACLE_EVENTS=100000 build/tests/gui/edit/edit_oracle_test random
#include "platform/widgets/edit/edit.h"
#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QStyleHints>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace perfect {

namespace {

// A text up to this long is laid out whole, and drawn as the line edit draws it.
constexpr qsizetype whole_text = 512;
constexpr QSize box_size(121, 21);

enum class Kind {
    Type,  // one character typed: a key with that text
    Key,   // a key with modifiers, its text as X gives it
    Click, // the left button at x
    ShiftClick,
    DoubleClick,
    TripleClick,
    Drag,        // pressed at x, moved and released at x2
    MiddleClick, // X11's paste of the selection, which the step sets first where it has text
    Commit,      // an input method commits the text
    Preedit,     // an input method composes the text at the caret
    Replace,     // an input method commits the text in place of the character before the caret
    Paste,       // the clipboard holds the text, then Ctrl+V
    FocusTab,    // Tab to the button and Shift+Tab back
    FocusClick,  // a click on the button, then one into the box at x
    Blink,       // End, then the caret blinks at a brisk pace until it is seen off
};

struct Step {
    Kind kind;
    QString text;
    QKeyCombination key{};
    int x = 0;
    int x2 = 0;
};

const std::pair<Kind, const char*> kind_names[] = {
    {Kind::Type, "type"},          {Kind::Key, "key"},
    {Kind::Click, "click"},        {Kind::ShiftClick, "sclick"},
    {Kind::DoubleClick, "dclick"}, {Kind::TripleClick, "tclick"},
    {Kind::Drag, "drag"},          {Kind::MiddleClick, "mclick"},
    {Kind::Commit, "commit"},      {Kind::Preedit, "preedit"},
    {Kind::Replace, "replace"},    {Kind::Paste, "paste"},
    {Kind::FocusTab, "tab"},       {Kind::FocusClick, "refocus"},
    {Kind::Blink, "blink"}};

// Text in the rows' notation: printable ASCII as itself (but for the backslash and the space),
// the rest as \uXXXX or \UXXXXXXXX.
QString escaped(const QString& text) {
    QString out;
    for (char32_t c : text.toUcs4()) {
        if (c > 0x20 && c < 0x7f && c != u'\\')
            out += QChar(c);
        else if (c <= 0xffff)
            out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QChar(u'0'));
        else
            out += QStringLiteral("\\U%1").arg(uint(c), 8, 16, QChar(u'0'));
    }
    return out;
}

QString unescaped(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int digits = text.mid(i, 2) == u"\\u" ? 4 : text.mid(i, 2) == u"\\U" ? 8 : 0;
        if (digits == 0) {
            out += text[i];
            continue;
        }
        const char32_t c = text.mid(i + 2, digits).toUInt(nullptr, 16);
        out += QString::fromUcs4(&c, 1);
        i += 1 + digits;
    }
    return out;
}

QString step_text(const Step& step) {
    QString name;
    for (const auto& [kind, spelled] : kind_names)
        if (kind == step.kind)
            name = QString::fromLatin1(spelled);
    switch (step.kind) {
    case Kind::Key:
        return name + u':' + QKeySequence(step.key).toString(QKeySequence::PortableText);
    case Kind::Click:
    case Kind::ShiftClick:
    case Kind::DoubleClick:
    case Kind::TripleClick:
    case Kind::FocusClick:
        return name + u':' + QString::number(step.x);
    case Kind::Drag:
        return name + QStringLiteral(":%1-%2").arg(step.x).arg(step.x2);
    case Kind::MiddleClick:
        return name + u':' + QString::number(step.x) +
               (step.text.isEmpty() ? QString() : u',' + escaped(step.text));
    case Kind::FocusTab:
    case Kind::Blink:
        return name;
    default:
        return name + u':' + escaped(step.text);
    }
}

// Repeated keys as one word: "key:Right*400".
QString sequence_text(const QList<Step>& steps) {
    QStringList words;
    for (qsizetype i = 0; i < steps.size();) {
        const QString word = step_text(steps[i]);
        qsizetype times = 1;
        while (steps[i].kind == Kind::Key && i + times < steps.size() &&
               step_text(steps[i + times]) == word)
            ++times;
        words << (times > 1 ? word + u'*' + QString::number(times) : word);
        i += times;
    }
    return words.join(u' ');
}

// "type:ab key:Shift+Left key:Right*3 click:30 drag:10-40 mclick:5,ab paste:12\u000a34 tab":
// steps, "type" one a character, a key repeated where it says so.
QList<Step> parse_steps(const QString& text) {
    QList<Step> steps;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString name = word.section(u':', 0, 0);
        const QString argument = word.section(u':', 1);
        std::optional<Kind> kind;
        for (const auto& [k, spelled] : kind_names)
            if (name == QLatin1String(spelled))
                kind = k;
        if (!kind)
            qFatal("no such step: %s", qPrintable(word));
        Step step{*kind, unescaped(argument)};
        if (kind == Kind::Type) {
            for (char32_t c : step.text.toUcs4())
                steps << Step{Kind::Type, QString::fromUcs4(&c, 1)};
            continue;
        }
        step.x = argument.section(u'-', 0, 0).section(u',', 0, 0).toInt();
        step.x2 = argument.section(u'-', 1, 1).toInt();
        if (kind == Kind::MiddleClick)
            step.text = unescaped(argument.section(u',', 1));
        int times = 1;
        if (kind == Kind::Key) {
            step.key = QKeySequence::fromString(argument.section(u'*', 0, 0),
                                                QKeySequence::PortableText)[0];
            times = std::max(1, argument.section(u'*', 1).toInt());
        }
        for (int i = 0; i < times; ++i)
            steps << step;
    }
    return steps;
}

// The text a key carries as X11 delivers it: Ctrl with a letter the control character, the
// editing keys theirs, the arrows and the like none.
QString key_text(QKeyCombination combination) {
    const int key = combination.key();
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        if (modifiers & Qt::ControlModifier)
            return QString(QChar(key - Qt::Key_A + 1));
        return QString(QChar(modifiers & Qt::ShiftModifier ? key : key + 32));
    }
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return QString(QChar(key));
    switch (key) {
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    case Qt::Key_Delete:
        return QStringLiteral("\x7f");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    default:
        return {};
    }
}

// The key code X11 gives a character typed.
Qt::Key typed_key(const QString& text) {
    const char32_t c = text.toUcs4().value(0);
    if (c >= u'a' && c <= u'z')
        return Qt::Key(c - 32);
    if (c < 0x10000 && c >= 0x20)
        return Qt::Key(QChar(c).toUpper().unicode());
    return Qt::Key_unknown;
}

// What is seen of a box after a step.
struct Seen {
    QString text;
    qsizetype cursor = 0;
    qsizetype anchor = 0;
    QString clipboard;
    QString selection;         // X11's PRIMARY
    QImage pixels;             // on the screen, for a text laid out whole
    QString readByInputMethod; // what an input method is told that the text does not bear out
    bool operator==(const Seen&) const = default;
};

QString seen_text(const Seen& seen) {
    const QString text = seen.text.size() > 40 ? seen.text.left(16) + QStringLiteral("... (") +
                                                     QString::number(seen.text.size()) + u')'
                                               : seen.text;
    return QStringLiteral("\"%1\" caret %2 anchor %3 clipboard \"%4\" selection \"%5\"%6")
        .arg(escaped(text))
        .arg(seen.cursor)
        .arg(seen.anchor)
        .arg(escaped(seen.clipboard.left(40)), escaped(seen.selection.left(40)),
             seen.readByInputMethod);
}

// The pixels of `box` as the X server shows them, once all that is due is painted.
QImage on_screen(QWidget* box) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QPoint origin = box->mapToGlobal(QPoint(0, 0));
    return box->screen()
        ->grabWindow(0, origin.x(), origin.y(), box->width(), box->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// One box under test, made afresh for each sequence, in a window with a button to take the
// focus away.
class Driver {
public:
    virtual ~Driver() = default;
    virtual QWidget* box() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual Seen seen() const = 0;
    virtual QString text() const = 0;
    // A step as the user makes it; the line edit's driver models the box's departures in it.
    virtual void step(const Step& step);
    // What comes before a step in both boxes; false where the step is not sent. `apart`: the two
    // may stand scrolled apart (see scrolledFromLongText).
    bool prepare(const Step& step, bool apart);
    // What is due painted, as the event loop paints it before the next step comes in (a line
    // laid out whole scrolls as it is painted), and the line edit's scroll at rest (see
    // LineEditDriver).
    virtual void settle();
    // Whether the line may stand scrolled otherwise in the two boxes, as the README declares for
    // a long text cut back to one laid out whole: its pixels are then not compared.
    virtual bool scrolledFromLongText() const { return false; }
    QPushButton* button = nullptr;
    QImage offFrame() const { return off_; }

protected:
    void blink();
    QImage off_;             // the last frame a blink step saw with the caret off
    bool composing_ = false; // an input method's text shows at the caret

    void sendKey(QKeyCombination key, const QString& text);
    QPoint at(int x) const { return QPoint(x, box_size.height() / 2); }
};

void Driver::settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void Driver::sendKey(QKeyCombination key, const QString& text) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box();
    QTest::sendKeyEvent(QTest::Press, target, key.key(), text, key.keyboardModifiers());
    QTest::sendKeyEvent(QTest::Release, target, key.key(), text, key.keyboardModifiers());
}

void send_input_method(QWidget* box, const QString& commit, const QString& preedit,
                       int replaceBefore) {
    QList<QInputMethodEvent::Attribute> attributes;
    if (!preedit.isEmpty()) {
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(preedit.size()),
                                                   1);
        // Underlined, as the input methods draw what they compose.
        QTextCharFormat underlined;
        underlined.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0,
                                                   int(preedit.size()), underlined);
    }
    QInputMethodEvent event(preedit, attributes);
    event.setCommitString(commit, -replaceBefore, replaceBefore);
    QApplication::sendEvent(box, &event);
}

bool is_mouse(Kind kind) {
    switch (kind) {
    case Kind::Click:
    case Kind::ShiftClick:
    case Kind::DoubleClick:
    case Kind::TripleClick:
    case Kind::Drag:
    case Kind::MiddleClick:
    case Kind::FocusClick:
        return true;
    default:
        return false;
    }
}

bool Driver::prepare(const Step& step, bool apart) {
    // Of a text longer than a stretch the box lays out a stretch at a time, and a point may name
    // another character than in the line edit's layout of the whole line (a declared
    // departure): the mouse is compared on texts laid out whole, and scrolled alike.
    if (is_mouse(step.kind) && (apart || text().size() > whole_text))
        return false;
    // An input method that composes takes the keys itself; here it ends its composing first. A
    // paste goes in with the composing going on.
    if (composing_ && (step.kind == Kind::Type || step.kind == Kind::Key)) {
        QInputMethodEvent ended;
        QApplication::sendEvent(box(), &ended);
    }
    composing_ = step.kind == Kind::Preedit
                     ? !step.text.isEmpty()
                     : composing_ && (is_mouse(step.kind) || step.kind == Kind::Paste);
    return true;
}

void Driver::step(const Step& step) {
    QClipboard* clipboard = QApplication::clipboard();
    switch (step.kind) {
    case Kind::Type:
        sendKey(QKeyCombination(typed_key(step.text)), step.text);
        break;
    case Kind::Key:
        sendKey(step.key, key_text(step.key));
        break;
    case Kind::Click:
        QTest::mouseClick(box(), Qt::LeftButton, {}, at(step.x));
        break;
    case Kind::ShiftClick:
        QTest::mouseClick(box(), Qt::LeftButton, Qt::ShiftModifier, at(step.x));
        break;
    case Kind::DoubleClick:
        QTest::mouseDClick(box(), Qt::LeftButton, {}, at(step.x));
        break;
    case Kind::TripleClick:
        QTest::mouseDClick(box(), Qt::LeftButton, {}, at(step.x));
        QTest::mouseClick(box(), Qt::LeftButton, {}, at(step.x));
        break;
    case Kind::Drag:
        QTest::mousePress(box(), Qt::LeftButton, {}, at(step.x));
        QTest::mouseMove(box(), at((step.x + step.x2) / 2));
        QTest::mouseMove(box(), at(step.x2));
        QTest::mouseRelease(box(), Qt::LeftButton, {}, at(step.x2));
        break;
    case Kind::MiddleClick:
        if (!step.text.isEmpty())
            clipboard->setText(step.text, QClipboard::Selection);
        QTest::mouseClick(box(), Qt::MiddleButton, {}, at(step.x));
        break;
    case Kind::Commit:
        send_input_method(box(), step.text, {}, 0);
        break;
    case Kind::Preedit:
        send_input_method(box(), {}, step.text, 0);
        break;
    case Kind::Replace:
        // An input method replaces what is before the caret where nothing is selected (the line
        // edit, asked to with a selection, leaves a stale one behind).
        send_input_method(box(), step.text, {},
                          box()->inputMethodQuery(Qt::ImCurrentSelection).toString().isEmpty());
        break;
    case Kind::Paste:
        if (!step.text.isEmpty()) // else the clipboard holds what to paste already
            clipboard->setText(step.text);
        sendKey(QKeyCombination(Qt::ControlModifier, Qt::Key_V), QStringLiteral("\x16"));
        break;
    case Kind::FocusTab:
        sendKey(QKeyCombination(Qt::Key_Tab), QStringLiteral("\t"));
        sendKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab), {});
        break;
    case Kind::FocusClick:
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(box(), Qt::LeftButton, {}, at(step.x));
        break;
    case Kind::Blink:
        blink();
        break;
    }
}

// The caret off, as its blink leaves the screen. A key restarts the blink at a brisk pace; the
// frame that follows the one with the caret shown is taken (none follows where no caret shows),
// and another key restarts the blink at the tests' slow pace, the caret shown.
void Driver::blink() {
    QStyleHints* hints = QGuiApplication::styleHints();
    const int slow = hints->cursorFlashTime();
    hints->setCursorFlashTime(300);
    sendKey(QKeyCombination(Qt::Key_End), {});
    settle();
    const QImage shown = on_screen(box());
    // Where no caret shows, no frame follows.
    [[maybe_unused]] const bool blinked =
        QTest::qWaitFor([&] { return on_screen(box()) != shown; }, 400);
    off_ = on_screen(box());
    hints->setCursorFlashTime(slow);
    sendKey(QKeyCombination(Qt::Key_End), {});
}

// What an input method reads around the caret must be the text there, the caret and the
// selection's other end where they are in it. The line edit tells the whole text; the box may
// tell less of a long one, the other end where it is not told at the edge nearest to it.
QString input_method_mismatch(const QString& text, qsizetype cursor, qsizetype anchor,
                              const QWidget* box) {
    const QString around = box->inputMethodQuery(Qt::ImSurroundingText).toString();
    const qsizetype caret = box->inputMethodQuery(Qt::ImCursorPosition).toInt();
    const qsizetype other = box->inputMethodQuery(Qt::ImAnchorPosition).toInt();
    const qsizetype from = cursor - caret;
    const qsizetype to = from + around.size();
    const qsizetype expectedOther = std::clamp(anchor, from, to) - from;
    if (caret < 0 || caret > around.size() ||
        QStringView(text).mid(from, around.size()) != around || other != expectedOther)
        return QStringLiteral(" input method told %1 characters from %2, caret %3, anchor %4")
            .arg(around.size())
            .arg(from)
            .arg(caret)
            .arg(other);
    return {};
}

// What `box` shows: TEdit and QLineEdit answer the same calls.
template <class Box> Seen seen_in(Box* box) {
    const QString text = box->text();
    const qsizetype cursor = box->cursorPosition();
    const qsizetype anchor = !box->hasSelectedText()           ? cursor
                             : cursor == box->selectionStart() ? box->selectionEnd()
                                                               : box->selectionStart();
    QClipboard* clipboard = QApplication::clipboard();
    Seen seen{text,
              cursor,
              anchor,
              clipboard->text(),
              clipboard->text(QClipboard::Selection),
              {},
              input_method_mismatch(text, cursor, anchor, box)};
    if (text.size() <= whole_text)
        seen.pixels = on_screen(box);
    return seen;
}

class BoxDriver : public Driver {
public:
    explicit BoxDriver(QWidget* window) : edit_(new TEdit(window)) {}
    ~BoxDriver() override { delete edit_; }
    QWidget* box() const override { return edit_; }
    void setText(const QString& text) override { edit_->setText(text); }
    QString text() const override { return edit_->text(); }
    Seen seen() const override { return seen_in(edit_); }

private:
    TEdit* edit_;
};

// The box's one level of undo, as the README declares it: Ctrl+Z brings back the text as it was
// before the last change and selects what came back; a second Ctrl+Z redoes. A run of characters
// typed on at the caret is one change, and so is a run of Backspaces or Deletes with nothing
// selected.
class OneLevelModel {
public:
    enum Run { Other, Typing, Deleting };
    void reset() { can_ = false; }
    void changed(qsizetype start, const QString& removed, const QString& inserted, Run run) {
        if (can_ && run == run_ && run == Typing && removed.isEmpty() &&
            start == start_ + inserted_.size()) {
            inserted_ += inserted;
            return;
        }
        if (can_ && run == run_ && run == Deleting && inserted.isEmpty() && inserted_.isEmpty()) {
            if (start + removed.size() == start_) {
                removed_.prepend(removed);
                start_ = start;
                return;
            }
            if (start == start_) {
                removed_ += removed;
                return;
            }
        }
        start_ = start, removed_ = removed, inserted_ = inserted, run_ = run, can_ = true;
    }
    // Undoes on `edit`, as the box would.
    void undo(QLineEdit* edit) {
        if (!can_)
            return;
        QString text = edit->text();
        text.replace(start_, inserted_.size(), removed_);
        edit->setText(text);
        edit->setSelection(int(start_), int(removed_.size()));
        std::swap(removed_, inserted_);
        run_ = Other;
    }

private:
    bool can_ = false;
    Run run_ = Other;
    qsizetype start_ = 0;
    QString removed_;
    QString inserted_;
};

bool is_command(Qt::KeyboardModifiers modifiers) {
    return modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// What the line edit's mouse events are modelled by: a press may be taken over (`press` answers
// true), the line edit never seeing it; `doubleClick` is told of a double click before the line
// edit has it.
class MouseModel : public QObject {
public:
    std::function<bool(const QMouseEvent&)> press;
    std::function<void()> doubleClick;
    QPoint doubleClickAt;
    QElapsedTimer sinceDoubleClick;

    // Whether a press at `point` makes a triple click, as the line edit (and the box) take it.
    bool tripleClick(QPoint point) const {
        return sinceDoubleClick.isValid() &&
               sinceDoubleClick.elapsed() < QApplication::doubleClickInterval() &&
               (point - doubleClickAt).manhattanLength() < QApplication::startDragDistance();
    }

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            return press && press(*static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonDblClick:
            doubleClickAt = static_cast<QMouseEvent*>(event)->position().toPoint();
            sinceDoubleClick.start();
            if (doubleClick)
                doubleClick();
            break;
        default:
            break;
        }
        return false;
    }
};

class LineEditDriver : public Driver {
public:
    explicit LineEditDriver(QWidget* window) : edit_(new QLineEdit(window)) {
        edit_->setMaxLength(std::numeric_limits<int>::max());
        edit_->setAcceptDrops(false);
        mouse_.press = [this](const QMouseEvent& event) { return pressWhileComposing(event); };
        // The line edit's double click ends the composing itself, reading the click as the box.
        mouse_.doubleClick = [this] { composed_.clear(); };
        edit_->installEventFilter(&mouse_);
    }
    ~LineEditDriver() override { delete edit_; }
    QWidget* box() const override { return edit_; }
    void setText(const QString& text) override {
        edit_->setText(text);
        undo_.reset();
    }
    QString text() const override { return edit_->text(); }
    Seen seen() const override { return seen_in(edit_); }
    void step(const Step& step) override;
    void settle() override;
    bool scrolledFromLongText() const override { return cutBack_; }

private:
    void offerSelection() const;
    void keepCharactersWhole(const Step& step, const QKeyEvent& key, const QString& before,
                             bool selected, const QString& primary);
    void middleClick(int x);
    void followCutBack(const QVariant& drawn);
    bool pressWhileComposing(const QMouseEvent& event);
    int pressedAt(QPoint point);
    void recordChange(const QString& before, qsizetype selectionStart, qsizetype cursor,
                      const Step& step, const QKeyEvent& key);

    MouseModel mouse_;
    QLineEdit* edit_;
    OneLevelModel undo_;
    QString composed_;     // what an input method composes, shown in the line edit
    bool long_ = false;    // the text was longer than a stretch when last settled
    bool cutBack_ = false; // and since cut back, the scroll not yet moved on from the long one's
};

// The line edit scrolls one step a repaint, and a step may leave the line where the next
// repaint moves it on: the caret kept in sight, the line run past one edge of the box and the
// other edge left empty (a paste that makes a text aligned to the right overflow), until a blink
// repaints the caret's strip scrolled otherwise than the rest. The box goes on at once to where
// the steps rest, a declared departure: here the line edit is repainted until its scroll (which
// its caret's rectangle follows) rests.
void LineEditDriver::settle() {
    const QVariant drawn = edit_->inputMethodQuery(Qt::ImCursorRectangle);
    Driver::settle();
    for (int i = 0; i < 4; ++i) {
        const QVariant before = edit_->inputMethodQuery(Qt::ImCursorRectangle);
        edit_->repaint();
        if (edit_->inputMethodQuery(Qt::ImCursorRectangle) == before)
            break;
    }
    followCutBack(drawn);
}

// A long text cut back to one laid out whole goes on from the scroll each box had, the line
// edit's of the whole line, the box's of its stretch (a declared departure), until the text fits
// or the caret leaves what is shown (or the line's end comes inside the box): from the step that
// cuts it back (whose frame may stand a pixel apart even where the line edit's scroll moves on at
// once) until a later repaint moves the line edit's scroll, which its caret's rectangle, asked
// before the repaint, does not yet follow.
void LineEditDriver::followCutBack(const QVariant& drawn) {
    const bool wasLong = std::exchange(long_, edit_->text().size() > whole_text);
    const bool moved = edit_->inputMethodQuery(Qt::ImCursorRectangle) != drawn;
    cutBack_ = !long_ && (wasLong || (cutBack_ && !moved));
}

// What a key the line edit handles ends with: the selection offered to X11's.
void LineEditDriver::offerSelection() const {
    if (edit_->hasSelectedText() && QApplication::clipboard()->supportsSelection())
        QApplication::clipboard()->setText(edit_->selectedText(), QClipboard::Selection);
}

// X11's paste where the middle button is clicked. The line edit takes a press soon after a double
// click near it for a triple click's third, of any button: it selects all, and the paste goes to
// the text's end. The box pastes where it is clicked, as the line edit's press otherwise moves
// the caret there.
void LineEditDriver::middleClick(int x) {
    edit_->setCursorPosition(pressedAt(at(x)));
    QMouseEvent release(QEvent::MouseButtonRelease, at(x), edit_->mapToGlobal(at(x)),
                        Qt::MiddleButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(edit_, &release);
}

// Where a press at `point` puts the caret, which ends what an input method composes. While it
// composes, both read the press against the line with the composed text shown; the line edit
// puts its caret at that place in the line, past the composed text's length, past the text's end
// even, where the box puts it at the character pressed in the text (at the composed text's place
// for a press on it), as the README declares.
int LineEditDriver::pressedAt(QPoint point) {
    const int inLine = edit_->cursorPositionAt(point);
    const int caret = edit_->cursorPosition();
    const qsizetype composed = std::exchange(composed_, {}).size();
    QInputMethodEvent ended;
    QApplication::sendEvent(edit_, &ended);
    return inLine <= caret ? inLine : int(std::max<qsizetype>(caret, inLine - composed));
}

// A left press while an input method composes, as the box takes it (see pressedAt); Shift keeps
// the selection's other end.
bool LineEditDriver::pressWhileComposing(const QMouseEvent& event) {
    if (composed_.isEmpty() || event.button() != Qt::LeftButton)
        return false;
    // A triple click's third selects all in both, which ends the composing; the line edit would
    // hand it to the input method where it is on the composed text.
    if (mouse_.tripleClick(event.position().toPoint())) {
        composed_.clear();
        QInputMethodEvent ended;
        QApplication::sendEvent(edit_, &ended);
        edit_->selectAll();
        return true;
    }
    const int anchor = !edit_->hasSelectedText() ? edit_->cursorPosition()
                       : edit_->cursorPosition() == edit_->selectionStart()
                           ? edit_->selectionEnd()
                           : edit_->selectionStart();
    const int to = pressedAt(event.position().toPoint());
    if (event.modifiers() & Qt::ShiftModifier)
        edit_->setSelection(anchor, to - anchor);
    else
        edit_->setCursorPosition(to);
    return true;
}

// The line's break ends what a paste puts in. Found unit by unit: a regular expression finds
// nothing in a text that is not valid UTF-16 (a lone surrogate).
QString first_line(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\r' || text[i] == u'\n')
            return text.left(i);
    return text;
}

// Whether the line edit takes the key as a move of the caret (or of the selection's end).
bool moves_caret(QKeyCombination combination) {
    const QKeyEvent key(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    for (QKeySequence::StandardKey move :
         {QKeySequence::SelectAll, QKeySequence::MoveToStartOfLine,
          QKeySequence::MoveToStartOfBlock, QKeySequence::MoveToEndOfLine,
          QKeySequence::MoveToEndOfBlock, QKeySequence::SelectStartOfLine,
          QKeySequence::SelectStartOfBlock, QKeySequence::SelectEndOfLine,
          QKeySequence::SelectEndOfBlock, QKeySequence::MoveToNextChar,
          QKeySequence::SelectNextChar, QKeySequence::MoveToPreviousChar,
          QKeySequence::SelectPreviousChar, QKeySequence::MoveToNextWord,
          QKeySequence::MoveToPreviousWord, QKeySequence::SelectNextWord,
          QKeySequence::SelectPreviousWord})
        if (key.matches(move))
            return true;
    return false;
}

// Whether Qt's layouts group the letters of the script of `c` by syllables of their own.
bool is_syllabic(char32_t c) {
    static const QList<QChar::Script> scripts = {
        QChar::Script_Devanagari, QChar::Script_Bengali, QChar::Script_Gurmukhi,
        QChar::Script_Gujarati,   QChar::Script_Oriya,   QChar::Script_Tamil,
        QChar::Script_Telugu,     QChar::Script_Kannada, QChar::Script_Malayalam,
        QChar::Script_Sinhala,    QChar::Script_Thai,    QChar::Script_Tibetan,
        QChar::Script_Myanmar,    QChar::Script_Khmer};
    return scripts.contains(QChar::script(c));
}

// Which code units of `shown` are a syllabic script's letters or the marks and joiners after
// them; in `latin` each character of those scripts becomes a Latin letter, or an acute accent.
QList<bool> syllabic_units(const QString& shown, QString& latin) {
    QList<bool> syllabic(shown.size());
    latin = shown;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const bool pair =
            shown[i].isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate();
        const char32_t c =
            pair ? QChar::surrogateToUcs4(shown[i], shown[i + 1]) : shown[i].unicode();
        const bool attached = c == 0x200c || c == 0x200d || QChar::isMark(c);
        syllabic[i] = attached ? i > 0 && syllabic[i - 1] : is_syllabic(c);
        if (pair) {
            syllabic[i + 1] = syllabic[i];
            ++i;
        } else if (is_syllabic(c)) {
            latin[i] = QChar::isMark(c) ? QChar(0x301) : QChar(u'a');
        }
    }
    return syllabic;
}

// Where the box's characters start in `text` (the README's departures): by syllables in each run
// of a syllabic script's letters and the joiners after them, found by itself, and elsewhere as in
// any other text, as if those letters were Latin ones.
QList<bool> box_character_starts(const QString& text) {
    const QString shown = shown_as_line_edit(text);
    QString latin;
    const QList<bool> syllabic = syllabic_units(shown, latin);
    QList<bool> starts(shown.size() + 1, true);
    QTextBoundaryFinder rest(QTextBoundaryFinder::Grapheme, latin);
    for (qsizetype i = 1; i < shown.size(); ++i) {
        rest.setPosition(i);
        starts[i] = rest.isAtBoundary();
    }
    for (qsizetype run = 0, end = 0; run < shown.size(); run = end) {
        while (end < shown.size() && syllabic[end] == syllabic[run])
            ++end;
        QTextBoundaryFinder syllables(QTextBoundaryFinder::Grapheme, shown.mid(run, end - run));
        for (qsizetype i = run + 1; syllabic[run] && i < end; ++i) {
            syllables.setPosition(i - run);
            starts[i] = syllables.isAtBoundary();
        }
    }
    return starts;
}

// The line edit's step by a character, or Delete, taken on until the caret reaches where a
// character of the box starts: past the code units at which the line edit stops after a letter of
// a syllabic script. X11's selection is then left as the box's one step leaves it: the line
// edit's last selection, else what it held before the step (`primary`), not a part of a character
// that a step on the way selected.
void LineEditDriver::keepCharactersWhole(const Step& step, const QKeyEvent& key,
                                         const QString& before, bool selected,
                                         const QString& primary) {
    const bool deleting = key.matches(QKeySequence::Delete) && !selected;
    const bool moving = (!selected && (key.matches(QKeySequence::MoveToNextChar) ||
                                       key.matches(QKeySequence::MoveToPreviousChar))) ||
                        key.matches(QKeySequence::SelectNextChar) ||
                        key.matches(QKeySequence::SelectPreviousChar);
    if (step.kind != Kind::Key || !(deleting || moving))
        return;
    const QList<bool> starts = box_character_starts(before);
    const qsizetype from = edit_->cursorPosition();
    qsizetype to = from;
    while (deleting && to < before.size() && !starts[++to])
        ;
    for (qsizetype again = 0; again <= before.size(); ++again) {
        const qsizetype at = edit_->cursorPosition();
        const bool done =
            deleting ? before.size() - edit_->text().size() >= to - from : starts.value(at, true);
        if (done) {
            if (again > 0 && moving && !edit_->hasSelectedText())
                QApplication::clipboard()->setText(primary, QClipboard::Selection);
            return;
        }
        Driver::step(step);
    }
}

void LineEditDriver::step(const Step& step) {
    // A key or a click ends what an input method composes, as a move of the caret does in both;
    // the line edit then moves its caret as if the composed text were there, past the end of
    // the text even, where the box moves it in the text. A press is modelled where it comes
    // (pressedAt), but for a click on the button first.
    if (step.kind == Kind::FocusClick || (step.kind == Kind::Key && moves_caret(step.key))) {
        QInputMethodEvent ended;
        QApplication::sendEvent(edit_, &ended);
    }
    if (step.kind == Kind::Preedit)
        composed_ = step.text;
    else if ((!is_mouse(step.kind) && step.kind != Kind::Paste) || step.kind == Kind::FocusClick)
        composed_.clear(); // a key, a commit or the focus moved away ended it
    QClipboard* clipboard = QApplication::clipboard();
    const QKeyEvent key(QEvent::KeyPress, step.key.key(), step.key.keyboardModifiers(),
                        key_text(step.key));
    if (step.kind == Kind::Key && key.matches(QKeySequence::Undo)) {
        undo_.undo(edit_);
        offerSelection();
        return;
    }
    if (step.kind == Kind::Key && key.matches(QKeySequence::Redo)) {
        offerSelection(); // a second Ctrl+Z is the redo
        return;
    }
    // A word deleted goes as the line edit's does, but never forward: where the step leaves
    // nothing selected, the line edit would delete the character after the caret.
    const bool wordBack =
        step.key.key() == Qt::Key_Backspace && (step.key.keyboardModifiers() & Qt::ControlModifier);
    if (step.kind == Kind::Key && (wordBack || key.matches(QKeySequence::DeleteEndOfWord))) {
        const QString before = edit_->text();
        const qsizetype selectionStart = edit_->hasSelectedText() ? edit_->selectionStart() : -1;
        const qsizetype cursor = edit_->cursorPosition();
        wordBack ? edit_->cursorWordBackward(true) : edit_->cursorWordForward(true);
        if (edit_->hasSelectedText())
            edit_->del();
        offerSelection();
        recordChange(before, selectionStart, cursor, step, key);
        return;
    }
    // Alt and Super make a key a command, which types nothing.
    const bool typesText = step.kind == Kind::Key && !key.text().isEmpty() &&
                           key.text()[0].isPrint() &&
                           (step.key.keyboardModifiers() & (Qt::AltModifier | Qt::MetaModifier));
    if (typesText && step.key.key() != Qt::Key_Backspace && step.key.key() != Qt::Key_Delete)
        return;
    const QString text = edit_->text();
    const qsizetype selectionStart = edit_->hasSelectedText() ? edit_->selectionStart() : -1;
    const qsizetype cursor = edit_->cursorPosition();
    // A paste puts in the first line: the clipboard holds it while the line edit pastes.
    const bool paste =
        step.kind == Kind::Paste || (step.kind == Kind::Key && key.matches(QKeySequence::Paste));
    const QClipboard::Mode mode =
        step.kind == Kind::MiddleClick ||
                (paste && step.key == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier,
                                                      Qt::Key_Insert))
            ? QClipboard::Selection
            : QClipboard::Clipboard;
    QString whole;
    if (step.kind == Kind::MiddleClick && !step.text.isEmpty())
        clipboard->setText(step.text, QClipboard::Selection);
    if (paste || step.kind == Kind::MiddleClick) {
        whole = step.kind == Kind::Paste ? step.text : clipboard->text(mode);
        // An empty text is no text to the clipboard: the line edit would paste the whole.
        auto* line = new QMimeData;
        line->setText(first_line(whole));
        clipboard->setMimeData(line, mode);
    }
    const QString primary = clipboard->text(QClipboard::Selection);
    if (step.kind == Kind::MiddleClick)
        middleClick(step.x);
    else
        Driver::step(step.kind == Kind::Paste ? Step{step.kind, {}, {}, step.x} : step);
    keepCharactersWhole(step, key, text, selectionStart >= 0, primary);
    // A replacement of what is before the caret in an empty box reaches past the text's start:
    // the line edit moves its start there and keeps its end, past the text's end, so that it
    // removes nothing and leaves that stretch selected over what goes in. The box selects nothing.
    if (step.kind == Kind::Replace && selectionStart < 0 && text.isEmpty())
        edit_->deselect();
    if (paste || step.kind == Kind::MiddleClick)
        clipboard->setText(whole, mode);
    // What a paste puts in goes before the text being composed, which stays at the caret in the
    // box; the line edit leaves it drawn where the caret was (a declared departure), until the
    // input method sends it again, as here.
    if (step.kind == Kind::Paste && !composed_.isEmpty())
        send_input_method(edit_, {}, composed_, 0);
    recordChange(text, selectionStart, cursor, step, key);
}

// Where the change a step made began, as the box's undo keeps it: the selection's start, or the
// caret's place, but for the keys that delete behind the caret or from it to the line's end.
void LineEditDriver::recordChange(const QString& before, qsizetype selectionStart, qsizetype cursor,
                                  const Step& step, const QKeyEvent& key) {
    const bool keyed = step.kind == Kind::Key;
    // Delete's other bindings (Ctrl+D) delete as the Delete key does.
    const bool deleting =
        keyed && (step.key.key() == Qt::Key_Backspace || step.key.key() == Qt::Key_Delete ||
                  key.matches(QKeySequence::Delete));
    const bool typed = step.kind == Kind::Type || step.kind == Kind::Commit ||
                       step.kind == Kind::Replace || step.kind == Kind::Preedit ||
                       (keyed && !key.text().isEmpty() && key.text()[0].isPrint() &&
                        !is_command(step.key.keyboardModifiers()));
    const bool editing =
        typed || deleting || step.kind == Kind::Paste || step.kind == Kind::MiddleClick ||
        step.kind == Kind::Preedit ||
        (keyed && (key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Cut) ||
                   key.matches(QKeySequence::DeleteEndOfLine) ||
                   key.matches(QKeySequence::DeleteCompleteLine) ||
                   key.matches(QKeySequence::DeleteStartOfWord) ||
                   key.matches(QKeySequence::DeleteEndOfWord)));
    const QString after = edit_->text();
    // Nothing changed where the text is the same and the selection, if any, still stands (a key
    // that types nothing over it); text put in place of a selection as it was is a change, and so
    // is an input method's in place of the character before the caret.
    const bool replaced = step.kind == Kind::Replace && selectionStart < 0 && cursor > 0;
    if (!editing ||
        (after == before && !replaced && (selectionStart < 0 || edit_->hasSelectedText())))
        return;
    const qsizetype caret = edit_->cursorPosition();
    // What only deletes leaves the caret where it began.
    const bool cutting =
        keyed && (key.matches(QKeySequence::Cut) || key.matches(QKeySequence::DeleteEndOfLine) ||
                  key.matches(QKeySequence::DeleteCompleteLine));
    qsizetype start = selectionStart >= 0 ? selectionStart : cursor;
    if (deleting || cutting)
        start = caret;
    else if (step.kind == Kind::Replace && selectionStart < 0) // over a selection, a commit
        start = std::max<qsizetype>(0, start - 1);
    if (step.kind == Kind::MiddleClick) // the click put the caret first
        start = caret - (after.size() - before.size());
    const qsizetype inserted = caret - start;
    const qsizetype removed = before.size() - after.size() + inserted;
    if (inserted < 0 || removed < 0 || (inserted == 0 && removed == 0))
        return;
    const OneLevelModel::Run run = typed                            ? OneLevelModel::Typing
                                   : deleting && selectionStart < 0 ? OneLevelModel::Deleting
                                                                    : OneLevelModel::Other;
    undo_.changed(start, before.mid(start, removed), after.mid(start, inserted), run);
}

// Random steps, drawn to reach every part of the box: texts of every direction and plane, the
// keys of Qt's line-edit table in every binding this platform has, and the rest of the keyboard
// with any modifiers.
class Steps {
public:
    explicit Steps(quint32 seed) : random_(seed) {}
    QString text();
    Step step();

private:
    template <class T, qsizetype N> const T& pick(const T (&items)[N]) {
        return items[random_.bounded(int(N))];
    }
    QString piece();
    QKeyCombination key();

    QRandomGenerator random_;
};

const char16_t* const pieces[] = {u"a",
                                  u"Z",
                                  u"7",
                                  u"0",
                                  u" ",
                                  u"  ",
                                  u".",
                                  u",",
                                  u"-",
                                  u"$",
                                  u"x",
                                  u"\u00e9",
                                  u"\u0301",
                                  u"\u0308",
                                  u"\u0628",
                                  u"\u0645\u0631\u062d\u0628\u0627",
                                  u"\u05d0",
                                  u"\u05e9\u05dc\u05d5\u05dd",
                                  u"\u0661\u0662",
                                  u"\u200e",
                                  u"\u200f",
                                  u"\u200d",
                                  u"\u200c",
                                  u"\u200b",
                                  u"\ue000",
                                  u"\U0001f600",
                                  u"\U0001f469\u200d\U0001f469",
                                  u"\U0001f1e9\U0001f1ea",
                                  u"\U00010348",
                                  u"\u4e2d\u6587",
                                  u"\u0915\u094d\u0937",
                                  u"\u2068",
                                  u"\u2069",
                                  u"\u202e",
                                  u"\t",
                                  u"\u00a0",
                                  u"\u3000",
                                  u"word",
                                  u"12 34",
                                  u"\x01",
                                  u"\n",
                                  u"\r\n"};

QString Steps::piece() {
    return unescaped(QString::fromUtf16(pick(pieces)));
}

QString Steps::text() {
    QString text;
    const int kind = random_.bounded(10);
    const int pieces = kind == 0  ? 0
                       : kind < 8 ? random_.bounded(1, 12)
                                  : random_.bounded(150, 400);
    for (int i = 0; i < pieces; ++i)
        text += piece();
    return text.remove(u'\n').remove(u'\r');
}

QKeyCombination Steps::key() {
    // Every binding of the keys the line edit handles, and other keys with any modifiers.
    static const QList<QKeyCombination> table = [] {
        QList<QKeyCombination> keys;
        for (QKeySequence::StandardKey standard : {QKeySequence::Undo,
                                                   QKeySequence::Redo,
                                                   QKeySequence::SelectAll,
                                                   QKeySequence::Copy,
                                                   QKeySequence::Paste,
                                                   QKeySequence::Cut,
                                                   QKeySequence::DeleteEndOfLine,
                                                   QKeySequence::MoveToStartOfLine,
                                                   QKeySequence::MoveToStartOfBlock,
                                                   QKeySequence::MoveToEndOfLine,
                                                   QKeySequence::MoveToEndOfBlock,
                                                   QKeySequence::SelectStartOfLine,
                                                   QKeySequence::SelectStartOfBlock,
                                                   QKeySequence::SelectEndOfLine,
                                                   QKeySequence::SelectEndOfBlock,
                                                   QKeySequence::MoveToNextChar,
                                                   QKeySequence::SelectNextChar,
                                                   QKeySequence::MoveToPreviousChar,
                                                   QKeySequence::SelectPreviousChar,
                                                   QKeySequence::MoveToNextWord,
                                                   QKeySequence::MoveToPreviousWord,
                                                   QKeySequence::SelectNextWord,
                                                   QKeySequence::SelectPreviousWord,
                                                   QKeySequence::Delete,
                                                   QKeySequence::DeleteEndOfWord,
                                                   QKeySequence::DeleteStartOfWord,
                                                   QKeySequence::DeleteCompleteLine})
            for (const QKeySequence& binding : QKeySequence::keyBindings(standard))
                keys << binding[0];
        keys << QKeyCombination(Qt::Key_Backspace)
             << QKeyCombination(Qt::ControlModifier, Qt::Key_Backspace);
        return keys;
    }();
    static const Qt::Key others[] = {
        Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Up,       Qt::Key_Down,      Qt::Key_Home,
        Qt::Key_End,    Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Backspace, Qt::Key_Delete,
        Qt::Key_Insert, Qt::Key_Return, Qt::Key_Escape,   Qt::Key_A,         Qt::Key_C,
        Qt::Key_V,      Qt::Key_X,      Qt::Key_Z,        Qt::Key_Y,         Qt::Key_K,
        Qt::Key_U,      Qt::Key_W,      Qt::Key_E,        Qt::Key_B,         Qt::Key_F,
        Qt::Key_D,      Qt::Key_H,      Qt::Key_5,        Qt::Key_Space,     Qt::Key_F2};
    if (random_.bounded(3) > 0)
        return table[random_.bounded(int(table.size()))];
    const Qt::KeyboardModifier modifiers[] = {Qt::ShiftModifier, Qt::ControlModifier,
                                              Qt::AltModifier, Qt::MetaModifier};
    Qt::KeyboardModifiers held;
    for (Qt::KeyboardModifier modifier : modifiers)
        if (random_.bounded(3) == 0)
            held |= modifier;
    return QKeyCombination(held, pick(others));
}

Step Steps::step() {
    if (random_.bounded(200) == 0)
        return {Kind::Blink, {}};
    const int x = random_.bounded(0, box_size.width());
    const int roll = random_.bounded(100);
    if (roll < 30)
        return {Kind::Type, piece().remove(u'\n').remove(u'\r').left(2)};
    if (roll < 62)
        return {Kind::Key, {}, key()};
    if (roll < 66)
        return {Kind::Click, {}, {}, x};
    if (roll < 69)
        return {Kind::ShiftClick, {}, {}, x};
    if (roll < 72)
        return {Kind::DoubleClick, {}, {}, x};
    if (roll < 74)
        return {Kind::TripleClick, {}, {}, x};
    if (roll < 78)
        return {Kind::Drag, {}, {}, x, int(random_.bounded(-10, box_size.width() + 10))};
    if (roll < 80)
        return {Kind::MiddleClick, random_.bounded(2) ? piece() : QString(), {}, x};
    if (roll < 84)
        return {Kind::Commit, piece()};
    if (roll < 87)
        return {Kind::Preedit, random_.bounded(3) ? piece() : QString()};
    if (roll < 89)
        return {Kind::Replace, piece()};
    if (roll < 96)
        return {Kind::Paste,
                random_.bounded(8) == 0 ? text() + u'\n' + piece() : piece() + piece()};
    if (roll < 98)
        return {Kind::FocusTab, {}};
    return {Kind::FocusClick, {}, {}, x};
}

// The window both boxes are shown in, one at a time, at the same place.
class Stage {
public:
    Stage() {
        window_.setWindowTitle(QStringLiteral("edit oracle"));
        window_.move(40, 40);
        window_.resize(box_size.width() + 40, 80);
        button_ = new QPushButton(QStringLiteral("Button1"), &window_);
        button_->setGeometry(20, 45, 75, 25);
        font_ = QFont(QStringLiteral("DejaVu Sans Condensed"));
        font_.setPixelSize(11);
    }
    bool show() {
        window_.show();
        window_.activateWindow();
        return QTest::qWaitForWindowActive(&window_);
    }
    // The box's caret then never blinks but where a step restarts it.
    template <class D> std::unique_ptr<Driver> make() {
        auto driver = std::make_unique<D>(&window_);
        driver->button = button_;
        QWidget* box = driver->box();
        box->setFont(font_);
        box->setGeometry(QRect(QPoint(20, 10), box_size));
        setTabOrder(box);
        box->show();
        box->setFocus(Qt::OtherFocusReason);
        return driver;
    }

private:
    void setTabOrder(QWidget* box) { QWidget::setTabOrder(box, button_); }

    QWidget window_;
    QPushButton* button_ = nullptr;
    QFont font_;
};

struct Difference {
    qsizetype step = -1; // after which step (-1: after the text was set)
    Seen box;
    Seen expected;
};

// Runs `steps` on a fresh box of each kind from `text`; the first step after which they differ.
std::optional<Difference> first_difference(Stage& stage, const QString& text,
                                           const QList<Step>& steps) {
    // The line edit goes first: it finds where the two may stand scrolled apart, after each step
    // (`apart`), where neither's pixels are compared nor the mouse sent to either.
    QList<Seen> expected;
    QList<bool> apart{false};
    for (const bool box : {false, true}) {
        QClipboard* clipboard = QApplication::clipboard();
        clipboard->setText(QStringLiteral("clip"));
        clipboard->setText(QStringLiteral("primary"), QClipboard::Selection);
        std::unique_ptr<Driver> driver =
            box ? stage.make<BoxDriver>() : stage.make<LineEditDriver>();
        driver->setText(text);
        driver->settle();
        Seen seen = driver->seen();
        if (box && seen != expected[0])
            return Difference{-1, seen, expected[0]};
        expected << seen;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            if (driver->prepare(steps[i], apart[i]))
                driver->step(steps[i]);
            driver->settle();
            seen = driver->seen();
            if (steps[i].kind == Kind::Blink && !seen.pixels.isNull())
                seen.pixels = driver->offFrame();
            if (!box)
                apart << driver->scrolledFromLongText();
            if (apart[i + 1])
                seen.pixels = QImage();
            if (!box)
                expected << seen;
            else if (seen != expected[i + 1])
                return Difference{i, seen, expected[i + 1]};
        }
    }
    return std::nullopt;
}

QString difference_text(const QString& text, const QList<Step>& steps, const Difference& d) {
    QString where =
        QStringLiteral("from \"%1\", after %2:\n  steps: %3\n  box:       %4\n  "
                       "line edit: %5")
            .arg(escaped(text.size() > 40 ? text.left(16) + QStringLiteral("...") : text))
            .arg(d.step < 0 ? QStringLiteral("the text was set") : step_text(steps[d.step]))
            .arg(sequence_text(steps.first(d.step + 1)), seen_text(d.box), seen_text(d.expected));
    if (d.box.pixels != d.expected.pixels && d.box.text == d.expected.text) {
        QRect differing;
        for (int y = 0; y < d.box.pixels.height(); ++y)
            for (int x = 0; x < d.box.pixels.width(); ++x)
                if (d.box.pixels.pixel(x, y) != d.expected.pixels.pixel(x, y))
                    differing |= QRect(x, y, 1, 1);
        where += QStringLiteral("\n  the pixels differ in %1x%2 at %3,%4")
                     .arg(differing.width())
                     .arg(differing.height())
                     .arg(differing.x())
                     .arg(differing.y());
        const QString dir = QDir::tempPath();
        d.box.pixels.save(dir + QStringLiteral("/edit_oracle_box.png"));
        d.expected.pixels.save(dir + QStringLiteral("/edit_oracle_line_edit.png"));
        where += QStringLiteral(" (%1/edit_oracle_box.png, edit_oracle_line_edit.png)").arg(dir);
    }
    return where;
}

// The shortest sequence found that still ends differently: steps deleted one at a time, as long
// as one can go.
QList<Step> shrunk(Stage& stage, const QString& text, QList<Step> steps) {
    for (bool shorter = true; shorter;) {
        shorter = false;
        for (qsizetype i = steps.size() - 1; i >= 0; --i) {
            QList<Step> fewer = steps;
            fewer.remove(i);
            if (first_difference(stage, text, fewer)) {
                steps = fewer;
                shorter = true;
            }
        }
    }
    return steps;
}

int environment_number(const char* name, int otherwise) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : otherwise;
}

} // namespace

class EditOracleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void rows_data();
    void rows();
    void random();

private:
    std::unique_ptr<Stage> stage_;
};

void EditOracleTest::initTestCase() {
    // The caret blinks only where a step restarts it; each step is then seen with it shown.
    QGuiApplication::styleHints()->setCursorFlashTime(2'000'000);
    stage_ = std::make_unique<Stage>();
    QVERIFY(stage_->show());
    QVERIFY(QApplication::clipboard()->supportsSelection());
}

void EditOracleTest::rows_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("steps");
    // clang-format off
    QTest::newRow("astral, mark and private-use characters typed")
        << "" << "type:1\U0001f600 type:2\u200e3\ue000";
    QTest::newRow("Ctrl+Backspace over a selection")
        << "" << "type:ab key:Shift+Left key:Ctrl+Backspace";
    QTest::newRow("Ctrl+Delete over a selection")
        << "" << "type:a key:Shift+Left key:Ctrl+Del";
    QTest::newRow("Right over a right-to-left selection")
        << "" << "type:\u0628 key:Shift+Right key:Right";
    QTest::newRow("Right after Shift+Home, right to left")
        << "" << "type:\u05d0 key:Shift+Home key:Right";
    QTest::newRow("Left after Shift+Left, right to left")
        << "" << "type:\u0628 key:Home key:Shift+Left key:Left";
    QTest::newRow("keyboard selection offered to X11's")
        << "12 34" << "key:Home key:Shift+End";
    QTest::newRow("Ctrl+Shift+Insert pastes X11's selection")
        << "12" << "mclick:0,0 key:Ctrl+Shift+Ins";
    QTest::newRow("caret off, right to left")
        << "" << "type:\u0628 key:Home blink";
    QTest::newRow("caret off, Hebrew after digits")
        << "12" << "type:\u05e9\u05dc key:Left blink";
    QTest::newRow("input method told the caret's surroundings")
        << QString(2000, u'7') << "key:Home key:Right*400 key:Shift+Right*600";
    QTest::newRow("input method, the anchor further back")
        << QString(2000, u'7') << "key:Home key:Right*232 key:Shift+Right*768";
    QTest::newRow("caret off after emoji, from the taller line's top")
        << "\U0001f469\u200d\U0001f469\U0001f1e9\U0001f1ea\u0915\u094d\u0937" << "blink";
    QTest::newRow("composing then committing a tab, scrolled when drawn")
        << "\ue000\U0001f600\u2069\ue000word\u0645\u0631\u062d\u0628\u0627\u4e2d\u6587x\u200e"
        << "preedit:\U0001f1e9\U0001f1ea commit:\u0009";
    QTest::newRow("drag by the scroll last drawn")
        << "\ue000\u3000\u0020wordwordx.\u0661\u0662\u00e9"
        << "type:a type:\u05d0 type:\u200c type:\u200c preedit:\u0009 drag:65-73";
    QTest::newRow("paste while composing, the composed text at the caret")
        << "7\u200f\U0001f1e9\U0001f1eaword\u0001\u200d" << "preedit:a paste:x\u00a0";
    QTest::newRow("double click alone ends the composing")
        << "" << "preedit:\u4e2d\u6587 dclick:90";
    QTest::newRow("a key after a paste while composing ends the composing")
        << "" << "type:- preedit:0 paste:Z\u000a key:Ctrl+Z";
    QTest::newRow("caret as high as the script beside it")
        << "\u0009\u05d0.\u0915\u094d\u093712\u002034\u200b$" << "drag:91-119";
    QTest::newRow("Arabic composed inside an isolate keeps the line left to right")
        << "" << "type:12 type:\u2068 preedit:\u0645\u0631\u062d\u0628\u0627";
    QTest::newRow("a command key ends the composing before a paste")
        << "\u00a0\u0645\u0631\u062d\u0628\u0627x\u0628\u3000\U0001f469\u200d\U0001f469"
           "\u0915\u094d\u0937\u0001"
        << "preedit:\u0661\u0662 key:Meta+Alt+Shift+C paste:\U0001f469\u200d\U0001f469\\u0020";
    QTest::newRow("a lone surrogate has no direction")
        << "\u0009\u00a0\U0001f1e9\U0001f1ea7\u00a0\u0661\u0662\u05d0\u0628"
        << "sclick:37 key:Shift+Del type:\\U00010348 replace:\\u2069 type:\\u200f";
    QTest::newRow("family emoji after 60 accents, Left")
        << "12\U0001f469\u200d\U0001f469" + QString(60, QChar(0x301)) << "key:End key:Left";
    QTest::newRow("Ctrl+Right over a control character, as over a space")
        << "34\\u0001ab" << "key:Home key:Ctrl+Right";
    QTest::newRow("double click before a control character")
        << "34\\u0001ab" << "dclick:5";
    QTest::newRow("Ctrl+Left over delete, a letter")
        << "ab\\u007fcd" << "key:Ctrl+Left";
    QTest::newRow("Ctrl+Backspace over the object replacement character")
        << "ab\\ufffccd" << "key:Ctrl+Backspace";
    QTest::newRow("Right over a control character and its accent")
        << "a\\u0001\\u0301b" << "key:Home key:Right*2";
    QTest::newRow("Right over an emoji after a Devanagari letter")
        << "\\u0915 \\U0001f600" << "key:Home key:Right*3";
    QTest::newRow("Delete of a flag after a Thai letter")
        << "\\u0e01\\U0001f1e9\\U0001f1ea" << "key:Home key:Right key:Del";
    QTest::newRow("Shift+Left over an accent after a Devanagari letter")
        << "\\u0915 7\\u0301" << "key:Shift+Left";
    QTest::newRow("input method replacing in an empty box")
        << "" << "replace:x";
    QTest::newRow("middle click soon after a double click")
        << "ab" << "dclick:5 mclick:6,cd";
    QTest::newRow("middle click of a line after a lone surrogate")
        << "\U0001f600" << "replace:\u000a tclick:5 mclick:100";
    QTest::newRow("Ctrl+D twice, undone at once")
        << "123" << "key:Home key:Ctrl+D key:Ctrl+D key:Ctrl+Z";
    QTest::newRow("a key typing nothing over a selection, then Ctrl+Z")
        << "ab" << "type:c key:Home key:Shift+End type:\u0009 key:Ctrl+Z";
    QTest::newRow("paste while an input method composes")
        << "ab" << "preedit:cd paste:ef";
    QTest::newRow("drag from past the left edge, scrolled")
        << "0123456789012345678901234567890123456789" << "drag:1-100";
    QTest::newRow("Ctrl+Down over a selection")
        << "ab" << "tab key:Ctrl+Down";
    QTest::newRow("click beside what an input method composes")
        << "abcdef" << "key:Home preedit:xyz click:30";
    QTest::newRow("shift-click beside what an input method composes")
        << "abcdef" << "key:Home preedit:xyz sclick:30";
    QTest::newRow("double click beside what an input method composes")
        << "ab cd" << "key:Home preedit:x dclick:40";
    QTest::newRow("triple click on what an input method composes")
        << "ab cd" << "dclick:4 preedit:xyz sclick:6";
    QTest::newRow("double click past what an input method composes at the end")
        << "ab" << "preedit:0 dclick:93";
    QTest::newRow("input method commit over a selection, undone")
        << "abc" << "key:Shift+Left replace:x key:Ctrl+Z";
    QTest::newRow("caret off after a script taller than the font")
        << "\u0915\u094d\u0937" << "blink";
    QTest::newRow("click on a text of 512 characters, scrolled as last drawn")
        << QString(511, u'7') << "type:7 key:Home click:50";
    QTest::newRow("long text cut back, scrolled on until the caret leaves what is shown")
        << QString(300, u'w') + u' ' + QString(250, u'8') + u' ' + QString(40, u'i')
        << "key:Ctrl+Left*2 key:Left*3 key:Right*3 key:Ctrl+Del key:Right key:Home key:End";
    QTest::newRow("input method replacing an accent with itself, undone")
        << "7" << "type:\u0301 replace:\u0301 key:Ctrl+Z";
    QTest::newRow("long text cut back, its first frame")
        << "\\u200b\\U0001f469\\u200d\\U0001f469\\U0001f600\\u200d\\U0001f1e9\\U0001f1eaZ\\u200d"
           "\\u0645\\u0631\\u062d\\u0628\\u0627\\u200f\\u2069word\\u05e9\\u05dc\\u05d5\\u05dd\\u200f"
           "\\u000912\\u002034,\\u05d0\\u200e\\u00e9\\u0628\\U0001f1e9\\U0001f1ea\\u00e9\\u200c,"
           "\\u200d0\\u4e2d\\u6587\\U0001f600\\u202e\\u0020\\u0020\\u05d0\\u4e2d\\u6587\\u202e,"
           "\\u0020\\u0020\\u0001\\u4e2d\\u6587,\\u3000-.\\u0645\\u0631\\u062d\\u0628\\u0627.word."
           "\\u200bx\\u0301\\U00010348\\u200b\\u0301\\u2068\\u00a0\\u0915\\u094d\\u0937\\u3000"
           "\\u00e9\\U0001f1e9\\U0001f1ea\\u200da.\\u0009\\U00010348\\u202e\\u200c\\u200e\\u05e9"
           "\\u05dc\\u05d5\\u05dd\\u2068\\u00e9\\U0001f469\\u200d\\U0001f469\\U0001f469\\u200d"
           "\\U0001f469\\u05d0\\u05d012\\u002034\\u2069\\u0009\\u202e12\\u002034\\u2068\\u0915"
           "\\u094d\\u0937\\U0001f600\\u202e7word\\u0020\\u0020\\u0020\\u200e\\u200b\\u200d\\u200d"
           "\\ue0007\\U00010348\\u200b.\\u0628$\\U0001f1e9\\U0001f1ea\\U0001f1e9\\U0001f1ea\\u2069"
           "\\u200cx\\u05d0\\u200ba0\\u0009-,Z0\\u00a0\\u200d\\u200e\\U00010348\\U00010348\\u0915"
           "\\u094d\\u0937\\u0628\\u3000\\u2068word0\\ue000\\u0308\\u05d0\\u200f\\u2069\\U00010348"
           "\\u200f.\\u4e2d\\u6587\\u3000\\u0628\\u200d..\\u200b,\\ue000\\U0001f1e9\\U0001f1ea"
           "\\U00010348\\u0009,$\\u200b\\u0020\\u4e2d\\u6587\\u0020\\u0020\\u0628$\\u202e\\u0020"
           "\\u00a0\\u2068\\u0645\\u0631\\u062d\\u0628\\u0627word0a\\u200f\\u0001,\\u05e9\\u05dc"
           "\\u05d5\\u05dd\\u0001\\u0001\\u200e,\\u030112\\u002034\\u200e7x\\u2069\\u0308\\u3000"
           "\\u05d0\\ue000word\\u0645\\u0631\\u062d\\u0628\\u0627\\u0301\\u200f\\u200d\\u00e9\\u00a0"
           "aword\\U00010348Z0\\u202e\\u0915\\u094d\\u0937\\u00e9\\u200e\\u05e9\\u05dc\\u05d5\\u05dd"
           "\\u0645\\u0631\\u062d\\u0628\\u0627\\u0628\\u0009\\U0001f1e9\\U0001f1ea\\u0628\\u0661"
           "\\u0662\\ue000\\u200d\\U0001f469\\u200d\\U0001f469\\u00a0\\u0915\\u094d\\u0937\\ue000"
           "\\u200d\\U0001f1e9\\U0001f1ea$Z\\u202e\\u0020\\u0020\\u200d7\\u05e9\\u05dc\\u05d5\\u05dd"
           "\\u0020\\u0020word\\u0915\\u094d\\u0937\\u20680\\u0661\\u0662\\u05d0Z\\u0301$-\\u200d"
           "\\u0301\\u202e\\u4e2d\\u65877Z\\u05d0\\u0009Z\\u200e\\u00a0\\U00010348\\ue000\\u0661"
           "\\u0662\\u0661\\u0662\\u05d0\\u200e\\ue000\\u0020wordx\\u2068\\u05e9\\u05dc\\u05d5"
           "\\u05dd-\\u4e2d\\u6587\\u05e9\\u05dc\\u05d5\\u05ddword\\u05d0$\\u05e9\\u05dc\\u05d5"
           "\\u05dd\\u0020\\u202e\\u200f\\u00e9word\\u200dx\\u4e2d\\u6587\\u4e2d\\u6587\\U0001f1e9"
           "\\U0001f1ea\\u0308\\U0001f1e9\\U0001f1eaword\\u0020Z\\U0001f600\\u200b\\u0661\\u0662"
           "\\u0661\\u0662\\u0001\\u0915\\u094d\\u0937\\u0020\\u0020\\u0020\\u200cword\\u2069\\u200d"
           "\\u00a0\\u0020.$\\U0001f1e9\\U0001f1ea\\u0009\\U00010348\\u00a0\\u2068\\u0661\\u0662"
           "\\u200f\\u200e12\\u002034\\u200f\\u0628\\u0009\\u0308\\u0301\\u200e7\\u0301\\u0661"
           "\\u0662\\U0001f60012\\u00203"
        << "key:Shift+Home key:Ctrl+Del key:Backspace";
    QTest::newRow("a lone surrogate's other half put back, and a Hebrew letter typed")
        << "" << "type:\U00010348 replace:\u2069 type:\u05e9 key:Ctrl+Z key:End type:\u05d0";
    QTest::newRow("Shift+Right onto the caret over a flag before a Devanagari letter")
        << "\U0001f1e9\U0001f1ea\u0915\u094d" << "key:Left key:Shift+Home key:Shift+Right";
    QTest::newRow("long text cut back, a click while scrolled apart")
        << QString(300, u'w') + u' ' + QString(250, u'8') + u' ' + QString(40, u'i')
        << "key:Ctrl+Left*2 key:Left*3 key:Right*3 key:Ctrl+Del click:50 key:Home";
    // clang-format on
}

void EditOracleTest::rows() {
    QFETCH(QString, text);
    QFETCH(QString, steps);
    const QList<Step> sequence = parse_steps(steps);
    const auto difference = first_difference(*stage_, unescaped(text), sequence);
    QVERIFY2(!difference,
             difference ? qPrintable(difference_text(unescaped(text), sequence, *difference)) : "");
}

// Every sequence runs, so that a long run tells all it finds: each that differs is printed (the
// first three shrunk), and the test fails at the end, naming them.
void EditOracleTest::random() {
    const int firstSeed = environment_number("EDIT_ORACLE_SEED", 1);
    const int events = environment_number("EDIT_ORACLE_EVENTS", 3000);
    QElapsedTimer timer;
    timer.start();
    int done = 0;
    QStringList differing;
    for (int seed = firstSeed; done < events; ++seed) {
        Steps steps{quint32(seed)};
        const QString text = steps.text();
        QList<Step> sequence;
        for (int i = 0; i < 40; ++i)
            sequence << steps.step();
        done += int(sequence.size());
        const auto difference = first_difference(*stage_, text, sequence);
        if (!difference)
            continue;
        // Shrinking reruns the sequence many times: the first few found are shrunk.
        const QList<Step> first = sequence.first(std::max<qsizetype>(0, difference->step + 1));
        const QList<Step> shortest = differing.size() < 3 ? shrunk(*stage_, text, first) : first;
        const auto again = first_difference(*stage_, text, shortest);
        differing << QString::number(seed);
        qWarning().noquote() << QStringLiteral("seed %1 (EDIT_ORACLE_SEED=%1): ").arg(seed) +
                                    difference_text(text, shortest, again ? *again : *difference);
    }
    qInfo("%d steps from seed %d in %lld ms; %lld sequences of 40 differing", done, firstSeed,
          timer.elapsed(), differing.size());
    QVERIFY2(differing.isEmpty(),
             qPrintable(QStringLiteral("differing at seeds ") + differing.join(u' ')));
}

} // namespace perfect

int main(int argc, char** argv) {
    using namespace perfect;
    // A long run outlasts Qt Test's five minutes a test function.
    if (qEnvironmentVariableIsSet("EDIT_ORACLE_EVENTS") &&
        !qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "86400000");
    QApplication application(argc, argv);
    EditOracleTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "edit_oracle_test.moc"
