// The multi-line boxes, TMemo (platform/widgets/memo.h), in the program's window in this process,
// against a real X server: the exercise panel, read-only and unscrolled, whose text fits and can be
// selected and copied; the results list, which takes typing, during a run too, and to which a run
// appends its lines; and the program's own changes to it, which leave nothing to undo.
#include "window_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

namespace perfect {

class MemoTest : public Form1Test {
    Q_OBJECT

private slots:
    void exerciseTextFitsThePanel();
    void panelDoesNotScroll();
    void panelRefusesEdits_data();
    void panelRefusesEdits();
    void panelTextCanBeSelectedAndCopied();

    void resultsAcceptTyping();
    void typingIntoResultsDuringARun();
    void lineEndTypedIntoResults_data();
    void lineEndTypedIntoResults();
    void memoAppendsALine_data();
    void memoAppendsALine();
    void runLeavesNothingToUndo_data();
    void runLeavesNothingToUndo();
};

void MemoTest::exerciseTextFitsThePanel() {
    TMemo* panel = Form1->Memo1;
    QCOMPARE(panel->frameShape(), QFrame::NoFrame);
    QCOMPARE(Form1->Memo2->frameShape(), QFrame::StyledPanel);
    QCOMPARE(panel->palette().color(QPalette::Base), QColor(Qt::black));
    QCOMPARE(panel->palette().color(QPalette::Text), QColor(Qt::white));
    QCOMPARE(panel->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(panel->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(panel->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The first and the last character of the text lie inside the visible panel, unscrolled.
    QCOMPARE(panel->verticalScrollBar()->value(), 0);
    QTextCursor first(panel->document());
    QTextCursor last(panel->document()->findBlockByNumber(13));
    last.movePosition(QTextCursor::EndOfBlock);
    const QRect visible = panel->viewport()->rect();
    QVERIFY(visible.contains(panel->cursorRect(first)));
    QVERIFY2(visible.contains(panel->cursorRect(last)),
             qPrintable(QStringLiteral("last line at %1, panel %2 high")
                            .arg(panel->cursorRect(last).bottom())
                            .arg(visible.height())));
}

void MemoTest::panelDoesNotScroll() {
    // Its lines fit, the wrapped ones and the caret's empty last one too: no wheel and no caret
    // movement scrolls it, so line 1 stays shown.
    TMemo* panel = Form1->Memo1;
    QCOMPARE(panel->verticalScrollBar()->maximum(), 0);
    const QPoint middle = panel->viewport()->rect().center();
    turnWheel(panel->viewport(), middle, 1);
    QCOMPARE(panel->verticalScrollBar()->value(), 0);
    QTest::keyClick(panel, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(panel->textCursor().blockNumber(), 14);
    QCOMPARE(panel->verticalScrollBar()->value(), 0);
    turnWheel(panel->viewport(), middle, 3);
    QCOMPARE(panel->verticalScrollBar()->value(), 0);
    QTextCursor first(panel->document());
    QVERIFY(panel->cursorRect(first).top() >= 0);
}

void MemoTest::panelRefusesEdits_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    const Qt::KeyboardModifiers none;
    // clang-format off
    QTest::newRow("letter")    << int(Qt::Key_X) << none;
    QTest::newRow("Return")    << int(Qt::Key_Return) << none;
    QTest::newRow("Delete")    << int(Qt::Key_Delete) << none;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none;
    QTest::newRow("paste")     << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("cut")       << int(Qt::Key_X) << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("undo")      << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::ControlModifier);
    // clang-format on
}

void MemoTest::panelRefusesEdits() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(Form1->Memo1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Form1->Memo1, Qt::Key(key), modifiers);
    QTest::keyClick(Form1->Memo1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(Form1->Memo1, Qt::Key(key), modifiers);
    QCOMPARE(Form1->Memo1->toPlainText(), exercise);
}

void MemoTest::panelTextCanBeSelectedAndCopied() {
    TMemo* panel = Form1->Memo1;
    // By keyboard: Shift+End selects the first line, Ctrl+C copies it.
    QTest::keyClick(panel, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(panel, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(panel, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), exercise.section(u'\n', 0, 0) + u'\n');
    // By mouse: a drag across the second line (from outside the first selection, or it would
    // drag that away).
    QTest::keyClick(panel, Qt::Key_Home, Qt::ControlModifier);
    QTextCursor line(panel->document()->findBlockByNumber(1));
    const QPoint start = panel->cursorRect(line).center();
    line.movePosition(QTextCursor::EndOfBlock);
    const QPoint end = panel->cursorRect(line).center();
    QTest::mousePress(panel->viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(panel->viewport(), end);
    QTest::mouseRelease(panel->viewport(), Qt::LeftButton, {}, end);
    QCOMPARE(panel->textCursor().selectedText(), QStringLiteral("sayıları mükemmel sayılardır:"));
}

void MemoTest::resultsAcceptTyping() {
    QTest::mouseClick(Form1->Memo2->viewport(), Qt::LeftButton);
    QTest::keyClicks(Form1->Memo2, QStringLiteral("note"));
    QTest::keyClick(Form1->Memo2, Qt::Key_Return);
    QTest::keyClicks(Form1->Memo2, QStringLiteral("more"));
    QCOMPARE(Form1->Memo2->toPlainText(), QStringLiteral("note\nmore"));
    typeLimit(QStringLiteral("6"));
    clickButton();
    QCOMPARE(Form1->Memo2->toPlainText(), QStringLiteral("6\n"));
}

void MemoTest::typingIntoResultsDuringARun() {
    typeLimit(QStringLiteral("30"));
    DuringRun typing([] { return progress() == 2; },
                     [] {
                         Form1->Memo2->moveCursor(QTextCursor::End);
                         QTest::keyClicks(Form1->Memo2, QStringLiteral("typed"));
                     });
    clickButton();
    // A result after typed text starts a line of its own; the next one follows on.
    QCOMPARE(Form1->Memo2->toPlainText(), QStringLiteral("typed\n6\n28"));
}

void MemoTest::lineEndTypedIntoResults_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Enter: a new paragraph") << Qt::KeyboardModifiers();
    QTest::newRow("Shift+Enter: a line separator") << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

void MemoTest::lineEndTypedIntoResults() {
    // A run's results after a line the user ended go on the next line, with none left empty.
    QFETCH(Qt::KeyboardModifiers, modifiers);
    typeLimit(QStringLiteral("30"));
    DuringRun typing([] { return progress() == 2; },
                     [&] {
                         Form1->Memo2->moveCursor(QTextCursor::End);
                         QTest::keyClicks(Form1->Memo2, QStringLiteral("typed"));
                         QTest::keyClick(Form1->Memo2, Qt::Key_Return, modifiers);
                     });
    clickButton();
    QCOMPARE(Form1->Memo2->toPlainText(), QStringLiteral("typed\n6\n28\n"));
}

void MemoTest::memoAppendsALine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("appended");
    // clang-format off
    QTest::newRow("empty list: the line, then a break") << ""      << "6\n";
    QTest::newRow("after a result: the same")           << "6\n"   << "6\n28\n";
    QTest::newRow("after typed text: a break first")    << "typed" << "typed\n28";
    QTest::newRow("after an empty line")                << "\n"    << "\n28\n";
    QTest::newRow("after a line separator: none more")
        << QStringLiteral("typed\u2028") << "typed\n28\n";
    // clang-format on
}

void MemoTest::memoAppendsALine() {
    QFETCH(QString, text);
    TMemo memo;
    memo.setPlainText(text);
    memo.appendLine(text.isEmpty() ? QStringLiteral("6") : QStringLiteral("28"));
    QTEST(memo.toPlainText(), "appended");
    QCOMPARE(memo.textCursor().position(), memo.document()->characterCount() - 1);
}

void MemoTest::runLeavesNothingToUndo_data() {
    QTest::addColumn<QString>("before"); // what the list holds when the run starts
    QTest::addColumn<QString>("limit");
    // clang-format off
    QTest::newRow("results, then a run that finds none") << "6\n"   << "5";
    QTest::newRow("typed text, then a run that finds none") << "typed" << "5";
    QTest::newRow("results, then an invalid limit")     << "6\n"   << "12a";
    QTest::newRow("results, then a limit of 0")         << "6\n"   << "0";
    QTest::newRow("results, then a negative limit")     << "6\n"   << "-1";
    // clang-format on
}

// The run empties the list as the program's own change: Ctrl+Z in it brings back nothing.
void MemoTest::runLeavesNothingToUndo() {
    QFETCH(QString, before);
    QFETCH(QString, limit);
    if (before == "typed") {
        Form1->Memo2->setFocus();
        QTest::keyClicks(Form1->Memo2, before);
    } else {
        typeLimit(QStringLiteral("6"));
        clickButton();
    }
    QCOMPARE(Form1->Memo2->toPlainText(), before);
    typeLimit(limit);
    closingErrorBoxes(clickButton);
    QCOMPARE(Form1->Memo2->toPlainText(), QString());
    Form1->Memo2->setFocus();
    QTest::keyClick(Form1->Memo2, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Form1->Memo2->toPlainText(), QString());
}

} // namespace perfect

FORM1_TEST_MAIN(perfect::MemoTest)

#include "memo_test.moc"
