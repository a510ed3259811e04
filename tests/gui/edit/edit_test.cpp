// The limit box, TEdit, in the program's window in this process, against a real X server: its whole
// text selected when it takes the focus other than by a click, the first line of a paste, its keys,
// the mouse, an input method, and its drawing against Qt's line edit.
#include "window_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProxyStyle>
#include <QTest>

#include <limits>
#include <utility>

namespace perfect {

class EditTest : public Form1Test {
    Q_OBJECT

private slots:
    void editSelectsAllOnFocus_data();
    void editSelectsAllOnFocus();
    void pasteKeepsTheFirstLine_data();
    void pasteKeepsTheFirstLine();

    void limitBoxKeys_data();
    void limitBoxKeys();
    void limitBoxMouse_data();
    void limitBoxMouse();
    void limitBoxSelectsBackwards();
    void limitBoxInputMethod();
    void limitBoxDrawsAsALineEdit_data();
    void limitBoxDrawsAsALineEdit();
};

void EditTest::editSelectsAllOnFocus_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("selected");
    // clang-format off
    QTest::newRow("Tab")                    << "tab"        << true;
    QTest::newRow("Shift+Tab")              << "backtab"    << true;
    QTest::newRow("program")                << "program"    << true;
    QTest::newRow("window activated again") << "activation" << true;
    QTest::newRow("mouse click")            << "mouse"      << false;
    // clang-format on
}

void EditTest::editSelectsAllOnFocus() {
    QFETCH(QString, how);
    QFETCH(bool, selected);
    Form1->Edit1->setText(QStringLiteral("12345"));
    Form1->Edit1->deselect();
    if (how == "tab") {
        Form1->Button1->setFocus();
        QTest::keyClick(Form1->Button1, Qt::Key_Tab);
    } else if (how == "backtab") {
        Form1->Memo1->setFocus();
        QTest::keyClick(Form1->Memo1, Qt::Key_Tab, Qt::ShiftModifier);
    } else if (how == "program") {
        Form1->Edit1->setFocus();
    } else if (how == "activation") {
        // Another window takes the activation, then the window manager gives it back, with the
        // focus still on Edit1.
        Form1->Edit1->setFocus();
        Form1->Edit1->deselect();
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(activateForm1());
    } else {
        QTest::mouseClick(Form1->Edit1, Qt::LeftButton);
    }
    QTRY_VERIFY(Form1->Edit1->hasFocus());
    QCOMPARE(Form1->Edit1->selectedText(), selected ? QStringLiteral("12345") : QString());
}

void EditTest::pasteKeepsTheFirstLine_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<QString>("text");
    const QKeyCombination ctrlV(Qt::ControlModifier, Qt::Key_V);
    // clang-format off
    QTest::newRow("line feed")           << "12\n34"   << ctrlV << "0512";
    QTest::newRow("CR LF")               << "12\r\n34" << ctrlV << "0512";
    QTest::newRow("carriage return")     << "12\r34"   << ctrlV << "0512";
    QTest::newRow("break first")         << "\n34"     << ctrlV << "05";
    QTest::newRow("no break")            << "12 34"    << ctrlV << "0512 34";
    QTest::newRow("Shift+Insert")        << "12\n34"   << QKeyCombination(Qt::ShiftModifier, Qt::Key_Insert) << "0512";
    QTest::newRow("context menu")        << "12\n34"   << QKeyCombination() << "0512";
    // clang-format on
}

// As the system's one-line box does: what is pasted ends at its first line break.
void EditTest::pasteKeepsTheFirstLine() {
    QFETCH(QString, pasted);
    QFETCH(QKeyCombination, keys);
    typeLimit(QStringLiteral("05"));
    QApplication::clipboard()->setText(pasted);
    if (keys.key() != Qt::Key_unknown) {
        QTest::keyClick(Form1->Edit1, keys.key(), keys.keyboardModifiers());
    } else {
        bool undoEnabled = false;
        QMenu* menu = nullptr;
        const QStringList entries = contextMenu(Form1->Edit1, undoEnabled, menu);
        QVERIFY(menu);
        menu->actions().value(entries.indexOf(QStringLiteral("&Paste")))->trigger();
        menu->close();
    }
    QTEST(Form1->Edit1->text(), "text");
}

void EditTest::limitBoxKeys_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret"); // where the caret is put before the key
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<int>("caretAfter");
    QTest::addColumn<QString>("clipboard"); // "before" where the key copies nothing
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const QString accented = QStringLiteral("ab\u0301c"); // b and its accent, one character
    // clang-format off
    QTest::newRow("Backspace, the accent alone")    << accented.left(3) << 3 << int(Qt::Key_Backspace) << none << "ab"  << 2 << "before";
    QTest::newRow("Delete, a whole character")      << accented << 1 << int(Qt::Key_Delete)    << none << "ac"     << 1 << "before";
    QTest::newRow("Right, over a whole character")  << accented << 1 << int(Qt::Key_Right)     << none << accented << 3 << "before";
    QTest::newRow("Backspace, a surrogate pair")    << QStringLiteral("1\U0001D7D8") << 3 << int(Qt::Key_Backspace) << none << "1" << 1 << "before";
    QTest::newRow("Ctrl+Backspace, a word")         << "12 34"  << 5 << int(Qt::Key_Backspace) << ctrl << "12 "    << 3 << "before";
    QTest::newRow("Ctrl+Delete, a word")            << "12 34"  << 0 << int(Qt::Key_Delete)    << ctrl << "34"     << 0 << "before";
    QTest::newRow("Ctrl+K, to the end, copied")     << "12 34"  << 2 << int(Qt::Key_K)         << ctrl << "12"     << 2 << " 34";
    QTest::newRow("Ctrl+U, the line, copied")       << "12 34"  << 2 << int(Qt::Key_U)         << ctrl << ""       << 0 << "12 34";
    QTest::newRow("Ctrl+Right, past the spaces")    << "12  34" << 0 << int(Qt::Key_Right)     << ctrl << "12  34" << 4 << "before";
    QTest::newRow("Enter, nothing")                 << "12"     << 1 << int(Qt::Key_Return)    << none << "12"     << 1 << "before";
    QTest::newRow("Ctrl+letter, nothing typed")     << "12"     << 1 << int(Qt::Key_B)         << ctrl << "12"     << 1 << "before";
    QTest::newRow("Alt+letter, nothing typed")      << "12"     << 1 << int(Qt::Key_B)         << int(Qt::AltModifier) << "12" << 1 << "before";
    QTest::newRow("a letter, typed")                << "12"     << 1 << int(Qt::Key_B)         << none << "1b2"    << 2 << "before";
    // clang-format on
}

// The keys that edit and step in the limit box, as they go in Qt's edit controls on Linux.
void EditTest::limitBoxKeys() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    TEdit* edit = Form1->Edit1;
    edit->setText(text);
    edit->setFocus();
    edit->setCursorPosition(caret);
    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTEST(edit->text(), "edited");
    QTEST(int(edit->cursorPosition()), "caretAfter");
    QTEST(QApplication::clipboard()->text(), "clipboard");
}

void EditTest::limitBoxMouse_data() {
    QTest::addColumn<QString>("text");
    // What the mouse does, at the left edge of characters: "click 2", "shift 3" (a click with
    // Shift), "double 3", "drag 1 4" (pressed at one, moved to the other, released), "middle 2".
    QTest::addColumn<QString>("mouse");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("caret");
    // clang-format off
    QTest::newRow("a click puts the caret")      << "12345" << "click 2"  << "12345" << ""   << 2;
    QTest::newRow("a click with Shift selects")  << "12345" << "shift 3"  << "12345" << "123" << 3;
    QTest::newRow("a double click, the word")    << "12 34" << "double 3" << "12 34" << "34" << 5;
    QTest::newRow("a drag selects")              << "12345" << "drag 1 4" << "12345" << "234" << 4;
    QTest::newRow("a middle click pastes a line") << "12"   << "middle 1" << "1342"  << ""   << 3;
    // clang-format on
}

// The mouse in the limit box: the caret before the character clicked, selections by Shift,
// double click and drag, and X11's middle-click paste of the selection's first line.
void EditTest::limitBoxMouse() {
    QFETCH(QString, text);
    QFETCH(QString, mouse);
    TEdit* edit = Form1->Edit1;
    edit->setText(text);
    edit->setFocus();
    edit->setCursorPosition(0);
    const QStringList words = mouse.split(u' ');
    const auto at = [&](int index) {
        const QRect character = edit->characterRect(index);
        return QPoint(character.left() + 1, character.center().y());
    };
    const QPoint first = at(words[1].toInt());
    if (words[0] == u"click") {
        QTest::mouseClick(edit, Qt::LeftButton, {}, first);
    } else if (words[0] == u"shift") {
        QTest::mouseClick(edit, Qt::LeftButton, Qt::ShiftModifier, first);
    } else if (words[0] == u"double") {
        QTest::mouseDClick(edit, Qt::LeftButton, {}, first);
    } else if (words[0] == u"drag") {
        QTest::mousePress(edit, Qt::LeftButton, {}, first);
        QTest::mouseMove(edit, at(words[2].toInt()));
        QTest::mouseRelease(edit, Qt::LeftButton, {}, at(words[2].toInt()));
    } else {
        if (!QApplication::clipboard()->supportsSelection())
            QSKIP("no selection to paste from here");
        QApplication::clipboard()->setText(QStringLiteral("34\n56"), QClipboard::Selection);
        QTest::mouseClick(edit, Qt::MiddleButton, {}, first);
    }
    QTEST(edit->text(), "edited");
    QTEST(edit->selectedText(), "selected");
    QTEST(int(edit->cursorPosition()), "caret");
}

// A selection made backwards leaves the caret at its start, where Shift+Left would.
void EditTest::limitBoxSelectsBackwards() {
    TEdit* edit = Form1->Edit1;
    edit->setText(QStringLiteral("123456"));
    edit->setSelection(5, -3);
    QCOMPARE(edit->selectedText(), QStringLiteral("345"));
    QCOMPARE(edit->cursorPosition(), 2);
    QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(edit->selectedText(), QStringLiteral("2345"));
}

// An input method's text being composed shows at the caret but is not yet the box's text; what
// it commits replaces the selection, or the characters it names before the caret.
void EditTest::limitBoxInputMethod() {
    TEdit* edit = Form1->Edit1;
    edit->setText(QStringLiteral("12a"));
    edit->setFocus();
    edit->deselect(); // else composing replaces the selection
    QInputMethodEvent composing(QStringLiteral("ab"), {});
    QApplication::sendEvent(edit, &composing);
    QCOMPARE(edit->text(), QStringLiteral("12a"));
    QInputMethodEvent replacing; // the "a" before the caret becomes "á"
    replacing.setCommitString(QStringLiteral("\u00e1"), -1, 1);
    QApplication::sendEvent(edit, &replacing);
    QCOMPARE(edit->text(), QStringLiteral("12\u00e1"));
    QCOMPARE(edit->cursorPosition(), 3);
    edit->setSelection(0, 2);
    QInputMethodEvent committing;
    committing.setCommitString(QStringLiteral("9"));
    QApplication::sendEvent(edit, &committing);
    QCOMPARE(edit->text(), QStringLiteral("9\u00e1"));
    // One change, undone whole.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("12\u00e1"));
}

void EditTest::limitBoxDrawsAsALineEdit_data() {
    QTest::addColumn<QString>("text");
    // Keys pressed one by one, each a letter and a count: E End, H Home, l Left, L Shift+Left,
    // w Ctrl+Left, f Ctrl+Right, r Right.
    QTest::addColumn<QString>("keys");
    const QString words = QStringLiteral("12345 ").repeated(400); // a few stretches
    // clang-format off
    QTest::newRow("empty")                        << QString()                          << "";
    QTest::newRow("short")                        << "12345"                            << "H1 r2";
    QTest::newRow("wider than the box")           << QStringLiteral("1234567890").repeated(4) << "E1 l3 H1 r30";
    QTest::newRow("a selection")                  << QStringLiteral("1234567890").repeated(4) << "E1 L12";
    QTest::newRow("right to left")                << QStringLiteral("\u0645\u0631\u062d\u0628\u0627 ").repeated(6) << "";
    QTest::newRow("a stretch long, stepping back") << QStringLiteral("12345 ").repeated(85) << "E1 w85";
    QTest::newRow("long, back across stretches")  << words                              << "E1 w400";
    QTest::newRow("long, of characters of no width") << QString(3000, QChar(0x200b)) + QStringLiteral("12") << "E1 H1 r3";
    QTest::newRow("long, one character of many accents") << QStringLiteral("1") + QString(3000, QChar(0x301)) + QStringLiteral("2") << "E1 H1 r2";
    QTest::newRow("long, from the start onwards") << words                              << "H1 f400";
    // clang-format on
}

// Neither box shows a caret unfocused, where Qt's line edit would show one beside a selection.
class NoCaretBesideASelection : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_BlinkCursorWhenTextSelected)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// The limit box draws its text as Qt's line edit draws it, scrolled as that scrolls: compared
// pixel for pixel after every key. Of a text longer than a stretch only a stretch is laid out,
// so that glyphs may sit a fraction of a pixel from where a layout of the whole text puts them;
// there the caret stands within a pixel of the line edit's, the same character at the box's
// left edge give or take the one a fraction of a pixel decides.
void EditTest::limitBoxDrawsAsALineEdit() {
    QFETCH(QString, text);
    QFETCH(QString, keys);
    TEdit edit(Form1);
    QLineEdit reference(Form1);
    NoCaretBesideASelection style;
    reference.setMaxLength(std::numeric_limits<int>::max());
    for (QWidget* box : {static_cast<QWidget*>(&edit), static_cast<QWidget*>(&reference)}) {
        box->setStyle(&style);
        box->setGeometry(Form1->Edit1->geometry());
    }
    edit.setText(text);
    reference.setText(text);
    const bool whole = text.size() <= LineView::stretch;
    const auto same = [&](const QString& after) {
        const QString where = QStringLiteral("after %1, caret at %2 and %3")
                                  .arg(after)
                                  .arg(edit.cursorPosition())
                                  .arg(reference.cursorPosition());
        const QImage drawn = edit.grab().toImage();
        const QImage expected = reference.grab().toImage();
        if (whole)
            return drawn == expected ? QString() : where;
        const int caret = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        const int expectedCaret =
            reference.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        const QPoint edge(edit.contentsRect().x() + 4, edit.height() / 2);
        const qsizetype shown = edit.positionAt(edge);
        const qsizetype expectedShown = reference.cursorPositionAt(edge);
        if (qAbs(caret - expectedCaret) > 1 || qAbs(shown - expectedShown) > 1)
            return where + QStringLiteral(": caret x %1 and %2, at the left edge %3 and %4")
                               .arg(caret)
                               .arg(expectedCaret)
                               .arg(shown)
                               .arg(expectedShown);
        return QString();
    };
    QString differs = same(QStringLiteral("the text was set"));
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    static const QHash<QChar, std::pair<Qt::Key, Qt::KeyboardModifiers>> named{
        {u'E', {Qt::Key_End, Qt::NoModifier}},       {u'H', {Qt::Key_Home, Qt::NoModifier}},
        {u'l', {Qt::Key_Left, Qt::NoModifier}},      {u'L', {Qt::Key_Left, Qt::ShiftModifier}},
        {u'w', {Qt::Key_Left, Qt::ControlModifier}}, {u'f', {Qt::Key_Right, Qt::ControlModifier}},
        {u'r', {Qt::Key_Right, Qt::NoModifier}}};
    for (const QString& token : keys.split(u' ', Qt::SkipEmptyParts)) {
        const auto [key, modifiers] = named.value(token[0]);
        for (int i = 0, times = token.mid(1).toInt(); i < times; ++i) {
            QTest::keyClick(&edit, key, modifiers);
            QTest::keyClick(&reference, key, modifiers);
            differs = same(token.left(1) + QString::number(i + 1));
            QVERIFY2(differs.isEmpty(), qPrintable(differs));
        }
    }
}

} // namespace perfect

FORM1_TEST_MAIN(perfect::EditTest)

#include "edit_test.moc"
