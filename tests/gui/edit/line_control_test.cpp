// The limit box's line without its widget (LineControl): what its commands, edits and an input
// method's events make of the text, the caret and the selection, what it tells of each change,
// and what it asks of the clipboards. No display: its host is the test's.
//
// A line is written with its caret as `|` and the selection's other end as `^`: "a^bc|" is "abc"
// with "bc" selected, the caret after it. Steps are words: a command's name ("Left", "Undo"),
// "Type:text", or for an input method "commit:text", "preedit:text", "replace:text" (the
// character before the caret replaced by the text).
#include "platform/widgets/edit/line_control.h"

#include <QInputMethodEvent>
#include <QTest>

#include <map>

namespace perfect {

namespace {

// Each row of the tables below is a marked line and a string of steps, run against a fresh
// LineControl and a fresh host. set_line parses the marks into text and selection, run_steps turns
// each word into an EditKey or a QInputMethodEvent, and marked_line writes the state back in the
// same notation for comparison. What the control reports or asks for meanwhile collects in the
// host's `told` and `clipboards`, in order. The host outlives the control, being declared first,
// since the control calls back into it.
const std::pair<EditCommand, const char*> command_names[] = {
    {EditCommand::Undo, "Undo"},
    {EditCommand::Redo, "Redo"},
    {EditCommand::Complete, "Complete"},
    {EditCommand::SelectAll, "SelectAll"},
    {EditCommand::Copy, "Copy"},
    {EditCommand::LineStart, "LineStart"},
    {EditCommand::LineEnd, "LineEnd"},
    {EditCommand::SelectToLineStart, "SelectToLineStart"},
    {EditCommand::SelectToLineEnd, "SelectToLineEnd"},
    {EditCommand::Right, "Right"},
    {EditCommand::Left, "Left"},
    {EditCommand::SelectRight, "SelectRight"},
    {EditCommand::SelectLeft, "SelectLeft"},
    {EditCommand::WordRight, "WordRight"},
    {EditCommand::WordLeft, "WordLeft"},
    {EditCommand::SelectWordRight, "SelectWordRight"},
    {EditCommand::SelectWordLeft, "SelectWordLeft"},
    {EditCommand::Paste, "Paste"},
    {EditCommand::PasteSelection, "PasteSelection"},
    {EditCommand::Cut, "Cut"},
    {EditCommand::DeleteToLineEnd, "DeleteToLineEnd"},
    {EditCommand::DeleteLine, "DeleteLine"},
    {EditCommand::Delete, "Delete"},
    {EditCommand::DeleteWordAfter, "DeleteWordAfter"},
    {EditCommand::DeleteWordBefore, "DeleteWordBefore"},
    {EditCommand::Backspace, "Backspace"},
    {EditCommand::Type, "Type"},
};

// The key's command, and the kind of change its key makes (as edit_kind tells it).
EditKey key_named(const QString& name, const QString& text) {
    for (const auto& [command, spelled] : command_names) {
        if (name != QLatin1String(spelled))
            continue;
        // Only Type carries its text along; for the other commands whatever follows a colon in the
        // step is dropped.
        if (command == EditCommand::Type)
            return {command, EditKind::Typing, text};
        // These four count as Deleting, so that a row such as "Backspace Backspace Undo" can show
        // a run undone as one change. Cut, DeleteToLineEnd and DeleteLine remove text too but go
        // out as Other.
        const bool deleting = command == EditCommand::Backspace || command == EditCommand::Delete ||
                              command == EditCommand::DeleteWordAfter ||
                              command == EditCommand::DeleteWordBefore;
        return {command, deleting ? EditKind::Deleting : EditKind::Other};
    }
    // Ends the whole test program, so a misspelt step can't pass for one that did nothing; it
    // doesn't return, hence no value after it.
    qFatal("no such command: %s", qPrintable(name));
}

// The rows of notices_data, composing and programTextLeavesNothingToUndo compare these strings
// exactly, so a change of wording here has to be made there too.
QString notice_text(const EditNotice& notice) {
    const auto quoted = [](const QString& text) { return u'"' + text + u'"'; };
    switch (notice.kind) {
    case EditNotice::TextInserted:
        return QStringLiteral("inserted %1 %2").arg(notice.start).arg(quoted(notice.inserted));
    case EditNotice::TextRemoved:
        return QStringLiteral("removed %1 %2").arg(notice.start).arg(quoted(notice.removed));
    case EditNotice::TextUpdated:
        // Both texts go in by one arg call, which fills its places in a single pass: a removed
        // text that itself held "%3" would not be filled in by the inserted one.
        return QStringLiteral("updated %1 %2 %3")
            .arg(notice.start)
            .arg(quoted(notice.removed), quoted(notice.inserted));
    case EditNotice::CursorMoved:
        return QStringLiteral("cursor %1").arg(notice.cursor);
    // Start and end come in text order, whichever end the caret is at: SelectLeft from "ab|" gives
    // "selection 1 2 caret 1". A dropped selection reads "-1 -1".
    case EditNotice::SelectionMoved:
        return QStringLiteral("selection %1 %2 caret %3")
            .arg(notice.start)
            .arg(notice.end)
            .arg(notice.cursor);
    case EditNotice::Moved:
        return QStringLiteral("moved");
    case EditNotice::Edited:
        return QStringLiteral("edited");
    }
    return {};
}

// The test's platform: two clipboards, and an input method that commits nothing when asked.
class RecordingHost : public LineControl::Host {
public:
    // Uses find because operator[] would add an entry, which a const method can't do. A mode never
    // set reads as a null string.
    QString clipboardText(QClipboard::Mode mode) const override {
        const auto found = clipboards.find(mode);
        return found == clipboards.end() ? QString() : found->second;
    }
    void setClipboardText(const QString& text, QClipboard::Mode mode) override {
        clipboards[mode] = text;
    }
    // Notes the request and sends no event back, so whatever is still being composed is left to
    // the control to drop; composing() relies on that.
    void commitPreedit() override { told << QStringLiteral("commit asked"); }
    void notice(const EditNotice& notice) override { told << notice_text(notice); }

    std::map<QClipboard::Mode, QString> clipboards;
    // Holds everything since construction, the notices of set_line included, so a test clears it
    // just before the steps it wants to watch.
    QStringList told;
};

// "a^bc|" set into `line`: the text, then the selection.
void set_line(LineControl& line, const QString& marked) {
    QString text = marked;
    // Each marked line needs its `|`: the position is used unchecked. `^` may be left out.
    qsizetype cursor = text.indexOf(u'|');
    text.remove(cursor, 1);
    qsizetype anchor = text.indexOf(u'^');
    if (anchor >= 0) {
        text.remove(anchor, 1);
        // Traced for "a^bc|": the caret is found at 4, the anchor at 1, and taking out `^` moves
        // the caret to 3. In "a|bc^" the caret at 1 is before the mark and stays.
        if (anchor < cursor)
            --cursor; // the caret stood after the mark
    } else {
        anchor = cursor;
    }
    // The text goes first: setText puts the caret at the end and would undo a selection made
    // earlier. It also leaves nothing to undo, so a row's Undo can't reach back into the setup.
    line.setText(text);
    // The length is signed and the caret lands at its far end: "|ab^" becomes setSelection(2, -2),
    // with the anchor at 2 and the caret at 0.
    line.setSelection(anchor, cursor - anchor);
}

QString marked_line(const LineControl& line) {
    QString marked = line.text();
    const qsizetype cursor = line.cursor();
    const qsizetype anchor = line.anchor();
    // The later mark first, so that the earlier stays where it is.
    if (anchor > cursor)
        marked.insert(anchor, u'^');
    // With the anchor at 1 and the caret at 3 in "abc", `|` goes in at 3 and then `^` at 1, giving
    // "a^bc|". When both are equal neither `if` holds and `|` stands alone.
    marked.insert(cursor, u'|');
    if (anchor < cursor)
        marked.insert(anchor, u'^');
    return marked;
}

void send_input_method(LineControl& line, const QString& commit, const QString& preedit,
                       int replaceBefore) {
    // The Cursor attribute puts the composing caret after the last character, 2 for "xy"; its
    // length of 1 makes that caret visible. An empty preedit gets no attribute.
    QList<QInputMethodEvent::Attribute> attributes;
    if (!preedit.isEmpty())
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(preedit.size()),
                                                   1);
    QInputMethodEvent event(preedit, attributes);
    // The range replaced is counted from the caret: -1 and 1 take the character before it, 0 and 0
    // insert at the caret.
    event.setCommitString(commit, -replaceBefore, replaceBefore);
    line.inputMethod(event);
}

void run_steps(LineControl& line, const QString& steps, Qt::LayoutDirection direction) {
    // Steps are split at spaces, so the text of a step can't contain one.
    for (const QString& word : steps.split(u' ', Qt::SkipEmptyParts)) {
        const QString name = word.section(u':', 0, 0);
        // Everything after the first colon, so the text may hold colons itself; empty when the
        // step has none.
        const QString text = word.section(u':', 1);
        if (name == u"commit")
            send_input_method(line, text, {}, 0);
        else if (name == u"preedit")
            send_input_method(line, {}, text, 0);
        else if (name == u"replace")
            send_input_method(line, text, {}, 1);
        else
            line.run(key_named(name, text), direction);
    }
}

} // namespace

// Qt Test runs each private slot as a test, once for each row of the slot of the same name ending
// in _data where there is one.
class LineControlTest : public QObject {
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
    void notices_data();
    void notices();
    void clipboards_data();
    void clipboards();
    void composing();
    void programTextLeavesNothingToUndo();
};

void LineControlTest::steps_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("Right steps a character")       << "a|b" << "Right" << false << "ab|";
    QTest::newRow("Right, right to left, goes back") << "ab|" << "Right" << true << "a|b";
    QTest::newRow("Right over a selection: its end") << "a|bc^" << "Right" << false << "abc|";
    // Over a selection Left goes to the start of the text order even right to left, though a plain
    // Right is mirrored there.
    QTest::newRow("Left over a selection: its start") << "a^bc|" << "Left" << true << "a|bc";
    // The emoji is two UTF-16 units, so the caret goes from 0 to 2 in one step and never stands
    // between them.
    QTest::newRow("Right over a surrogate pair")   << "|\U0001f600x" << "Right" << false << "\U0001f600|x";
    QTest::newRow("Right over a letter and its accent") << "|e\u0301x" << "Right" << false << "e\u0301|x";
    QTest::newRow("SelectLeft keeps the other end") << "ab|" << "SelectLeft SelectLeft" << false << "|ab^";
    QTest::newRow("WordRight stops after the word") << "|ab, cd" << "WordRight" << false << "ab|, cd";
    QTest::newRow("SelectWordLeft")                << "ab cd|" << "SelectWordLeft" << false << "ab |cd^";
    QTest::newRow("LineStart")                     << "ab|" << "LineStart" << false << "|ab";
    QTest::newRow("SelectToLineEnd")               << "a|b" << "SelectToLineEnd" << false << "a^b|";
    QTest::newRow("SelectAll")                     << "a|b" << "SelectAll" << false << "^ab|";
    QTest::newRow("Type in place of the selection") << "a^bc|" << "Type:x" << false << "ax|";
    // Backspace takes one code point, leaving the letter under the accent; Delete, further down,
    // takes letter and accent together.
    QTest::newRow("Backspace takes an accent alone") << "e\u0301|" << "Backspace" << false << "e|";
    QTest::newRow("Backspace takes a surrogate pair") << "1\U0001f600|" << "Backspace" << false << "1|";
    QTest::newRow("Backspace at the start")        << "|ab" << "Backspace" << false << "|ab";
    QTest::newRow("Delete takes the selection")    << "a^bc|" << "Delete" << false << "a|";
    QTest::newRow("Delete a whole cluster")        << "|e\u0301x" << "Delete" << false << "|x";
    // Takes the space after the word as well, unlike WordRight, which stops at the word's end.
    QTest::newRow("DeleteWordAfter")               << "|ab cd" << "DeleteWordAfter" << false << "|cd";
    QTest::newRow("DeleteWordBefore")              << "ab cd|" << "DeleteWordBefore" << false << "ab |";
    QTest::newRow("DeleteWordBefore at the start: nothing") << "|ab" << "DeleteWordBefore" << false << "|ab";
    // The caret goes back a word from 5 to 3 while the other end stays at 1, and the selection so
    // made, "b ", is what is deleted: "a" and "cd" remain.
    QTest::newRow("DeleteWordBefore keeps the other end") << "a^b cd|" << "DeleteWordBefore" << false << "a|cd";
    QTest::newRow("Undo brings back what was typed over") << "a^bc|" << "Type:x Undo" << false << "a^bc|";
    // There is one change to go back and forth over: the second Undo brings the "x" back, selected
    // as restored text is.
    QTest::newRow("Undo twice redoes")             << "a|" << "Type:x Undo Undo" << false << "a^x|";
    QTest::newRow("a run of typing is one change") << "|" << "Type:a Type:b Undo" << false << "|";
    // Left closes the run, so Undo takes out "c" alone: "ac|b" becomes "a|b", with "ab" kept.
    QTest::newRow("typing elsewhere ends the run") << "|" << "Type:a Type:b Left Type:c Undo" << false << "a|b";
    QTest::newRow("a run of Backspaces is one change") << "abc|" << "Backspace Backspace Undo" << false << "a^bc|";
    QTest::newRow("Redo does nothing of its own")  << "a|" << "Type:x Redo" << false << "ax|";
    QTest::newRow("input method commits at the caret") << "a|b" << "commit:xy" << false << "axy|b";
    QTest::newRow("input method commits over the selection") << "^ab|" << "commit:x" << false << "x|";
    QTest::newRow("input method replaces the character before") << "ab|" << "replace:x" << false << "ax|";
    QTest::newRow("commit and typing are one run") << "|" << "commit:a Type:b Undo" << false << "|";
    // clang-format on
}

void LineControlTest::steps() {
    QFETCH(QString, line);
    QFETCH(QString, steps);
    QFETCH(bool, rightToLeft);
    QFETCH(QString, expected);
    RecordingHost host;
    LineControl control(host);
    set_line(control, line);
    run_steps(control, steps, rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    QCOMPARE(marked_line(control), expected);
}

void LineControlTest::notices_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("told");
    // clang-format off
    QTest::newRow("typed")
        << "a|" << "Type:b" << QStringList{"inserted 1 \"b\"", "cursor 2", "edited"};
    // Removing "bc" and inserting "x" is told as one update, and "edited" comes last, once caret
    // and selection have been told.
    QTest::newRow("typed over a selection")
        << "a^bc|" << "Type:x"
        << QStringList{"updated 1 \"bc\" \"x\"", "cursor 2", "selection -1 -1 caret 2", "edited"};
    QTest::newRow("deleted")
        << "ab|" << "Backspace" << QStringList{"removed 1 \"b\"", "cursor 1", "edited"};
    QTest::newRow("caret moved")
        << "ab|" << "Left" << QStringList{"moved", "cursor 1"};
    QTest::newRow("selection grown")
        << "ab|" << "SelectLeft" << QStringList{"moved", "selection 1 2 caret 1", "cursor 1"};
    // The caret is already at the selection's end, 2, so no "cursor" notice is expected, just the
    // selection's going.
    QTest::newRow("selection dropped, the caret staying")
        << "a^b|" << "Right" << QStringList{"moved", "selection -1 -1 caret 2"};
    QTest::newRow("a move that moves nothing tells nothing")
        << "|ab" << "LineStart Left" << QStringList{};
    QTest::newRow("nothing to delete tells nothing")
        << "|ab" << "Backspace DeleteWordBefore" << QStringList{};
    QTest::newRow("undone: what came back selected")
        << "a|" << "Type:x Undo"
        << QStringList{"inserted 1 \"x\"", "cursor 2", "edited", "removed 1 \"x\"", "cursor 1",
                       "edited"};
    // Two stages: the text returns and is told as an edit, then selecting it is told as a move.
    QTest::newRow("undo of a deletion selects what came back")
        << "ab|" << "Backspace Undo"
        << QStringList{"removed 1 \"b\"", "cursor 1", "edited", "inserted 1 \"b\"", "cursor 2",
                       "edited", "moved", "selection 1 2 caret 2"};
    // "cursor 3" is expected twice, once for the selecting move and once after the removal, though
    // the caret hasn't moved in between.
    QTest::newRow("a word deleted: the selection first")
        << "ab cd|" << "DeleteWordBefore"
        << QStringList{"moved", "selection 3 5 caret 3", "cursor 3", "removed 3 \"cd\"",
                       "cursor 3", "selection -1 -1 caret 3", "edited"};
    // clang-format on
}

void LineControlTest::notices() {
    QFETCH(QString, line);
    QFETCH(QString, steps);
    QFETCH(QStringList, told);
    RecordingHost host;
    LineControl control(host);
    set_line(control, line);
    host.told.clear();
    run_steps(control, steps, Qt::LeftToRight);
    QCOMPARE(host.told, told);
}

void LineControlTest::clipboards_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("selection"); // X11's
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("clipboardAfter");
    // clang-format off
    QTest::newRow("Copy")           << "a^bc|" << "Copy" << "" << "" << "a^bc|" << "bc";
    QTest::newRow("Copy of nothing") << "ab|" << "Copy" << "old" << "" << "ab|" << "old";
    QTest::newRow("Cut")            << "a^bc|" << "Cut" << "" << "" << "a|" << "bc";
    QTest::newRow("DeleteToLineEnd copies") << "a|bc" << "DeleteToLineEnd" << "" << "" << "a|" << "bc";
    QTest::newRow("DeleteLine copies") << "a|bc" << "DeleteLine" << "" << "" << "|" << "abc";
    // Pasting stops at the first line break, so "12" goes in, while the clipboard keeps both
    // lines.
    QTest::newRow("Paste the first line") << "a|" << "Paste" << "12\r\n34" << "" << "a12|" << "12\r\n34";
    QTest::newRow("Paste over the selection") << "^ab|" << "Paste" << "7" << "" << "7|" << "7";
    QTest::newRow("Paste of nothing over the selection") << "^ab|" << "Paste" << "" << "" << "|" << "";
    QTest::newRow("Paste of a line break alone") << "a|" << "Paste" << "\n12" << "" << "a|" << "\n12";
    // The two clipboards hold different texts, so the result shows which was read.
    QTest::newRow("PasteSelection reads X11's") << "a|" << "PasteSelection" << "1" << "2" << "a2|" << "1";
    // Undo takes back "12" and leaves the typed "a": the paste did not join the run of typing.
    QTest::newRow("a paste is a change of its own") << "|" << "Type:a Paste Undo" << "12" << "" << "a|" << "12";
    // clang-format on
}

void LineControlTest::clipboards() {
    QFETCH(QString, line);
    QFETCH(QString, steps);
    QFETCH(QString, clipboard);
    QFETCH(QString, selection);
    QFETCH(QString, expected);
    QFETCH(QString, clipboardAfter);
    RecordingHost host;
    host.clipboards[QClipboard::Clipboard] = clipboard;
    host.clipboards[QClipboard::Selection] = selection;
    LineControl control(host);
    set_line(control, line);
    run_steps(control, steps, Qt::LeftToRight);
    QCOMPARE(marked_line(control), expected);
    QCOMPARE(host.clipboards[QClipboard::Clipboard], clipboardAfter);
}

// What an input method composes is held beside the text, its caret where the event puts it; a
// move of the caret asks the input method to commit it, and what is left is dropped.
void LineControlTest::composing() {
    RecordingHost host;
    LineControl control(host);
    set_line(control, "ab|");
    run_steps(control, "preedit:xy", Qt::LeftToRight);
    QCOMPARE(control.text(), QStringLiteral("ab"));
    QCOMPARE(control.preedit(), QStringLiteral("xy"));
    QCOMPARE(control.preeditCaret(), 2);
    host.told.clear();
    run_steps(control, "Left", Qt::LeftToRight);
    // The request to commit comes before the move, while there is still something composed to
    // commit.
    QCOMPARE(host.told, (QStringList{"commit asked", "moved", "cursor 1"}));
    QCOMPARE(control.preedit(), QString());
    QCOMPARE(control.preeditCaret(), 0);
    QCOMPARE(marked_line(control), QStringLiteral("a|b"));
    // A selection made while composing (a double click's word) ends the composing too.
    run_steps(control, "preedit:xy", Qt::LeftToRight);
    host.told.clear();
    // Position 2 is the end of "ab", and the word before it is still found; the caret goes from 1
    // to 2.
    control.selectWordAt(2);
    QCOMPARE(host.told,
             (QStringList{"commit asked", "moved", "selection 0 2 caret 2", "cursor 2"}));
    QCOMPARE(control.preedit(), QString());
}

void LineControlTest::programTextLeavesNothingToUndo() {
    RecordingHost host;
    LineControl control(host);
    run_steps(control, "Type:a", Qt::LeftToRight);
    // Makes sure there is a change to forget, or the check after setText would prove nothing.
    QVERIFY(control.canUndo());
    host.told.clear();
    control.setText(QStringLiteral("12"));
    // Text set by the program is told by the update alone: no "cursor" and no "edited" as after
    // typing, though the caret ends up at 2.
    QCOMPARE(host.told, (QStringList{"updated 0 \"a\" \"12\""}));
    QVERIFY(!control.canUndo());
    QCOMPARE(marked_line(control), QStringLiteral("12|"));
}

} // namespace perfect

// Makes a main without an application object, which the control under test does without. It stands
// outside the namespace because main must be global.
QTEST_APPLESS_MAIN(perfect::LineControlTest)

#include "line_control_test.moc"
