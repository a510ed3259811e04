// The window in this process, against a real X server with a window manager: its start state and
// layout, runs started by real key and mouse input, the error box, nested runs, keys and focus,
// scrolling, accessibility, and closing during a run (last, since it ends the application).
#include "window_driver.h"

#include "platform/rules/error_box_text.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <limits>

class WindowTest : public Form1Test {
    Q_OBJECT

private slots:
    void startState();
    void layout_data();
    void layout();
    void exerciseTextFitsThePanel();
    void panelDoesNotScroll();
    void outerGeometryWithWindowManager();
    void icon();

    void run_data();
    void run();
    void runByKeyboardOnly();
    void invalidLimit_data();
    void invalidLimit();
    void userTextCannotReorderTheMessage_data();
    void userTextCannotReorderTheMessage();
    void messageReadsLeftToRight_data();
    void messageReadsLeftToRight();
    void longMessages_data();
    void longMessages();
    void copyErrorBox_data();
    void copyErrorBox();
    void secondClickNestsARun();
    void typingIntoResultsDuringARun();

    void tabOrder_data();
    void tabOrder();
    void buttonKeys_data();
    void buttonKeys();
    void arrowsOnButton_data();
    void arrowsOnButton();
    void enterAfterClickRunsAgain();
    void buttonDrawnAsDefaultWhileFocused();
    void editSelectsAllOnFocus_data();
    void editSelectsAllOnFocus();
    void pasteKeepsTheFirstLine_data();
    void pasteKeepsTheFirstLine();
    void oneLevelOfUndo_data();
    void oneLevelOfUndo();
    void undoRuns_data();
    void undoRuns();
    void contextMenus();
    void runLeavesNothingToUndo_data();
    void runLeavesNothingToUndo();
    void panelRefusesEdits_data();
    void panelRefusesEdits();
    void panelTextCanBeSelectedAndCopied();
    void resultsAcceptTyping();
    void lineEndTypedIntoResults_data();
    void lineEndTypedIntoResults();
    void memoAppendsALine_data();
    void memoAppendsALine();
    void limitBoxKeys_data();
    void limitBoxKeys();
    void limitBoxMouse_data();
    void limitBoxMouse();
    void limitBoxSelectsBackwards();
    void limitBoxInputMethod();
    void limitBoxDrawsAsALineEdit_data();
    void limitBoxDrawsAsALineEdit();

    void scrollBars_data();
    void scrollBars();
    void scrollingMovesAllControlsTogether();
    void wheelScrollsTheForm_data();
    void wheelScrollsTheForm();
    void focusScrollsControlIntoView_data();
    void focusScrollsControlIntoView();

    void accessibility();

    void yieldHandlesEventsPostedMeanwhile();
    void yieldDoesNotWait();
    void yieldIsBoundedAgainstEndlessPosting();

    // Ends the application: keep it last.
    void closingDuringARunEndsAfterTheRun();
};

void WindowTest::startState() {
    // A fresh window: the first activation puts the focus on the panel.
    TForm1 fresh;
    fresh.show();
    fresh.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&fresh));
    QCOMPARE(fresh.windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(fresh.Edit1->text(), QString());
    QCOMPARE(fresh.Memo2->toPlainText(), QString());
    QCOMPARE(fresh.Label1->text(), QStringLiteral("Label1"));
    QCOMPARE(fresh.Button1->text(), QStringLiteral("Button1"));
    QCOMPARE(fresh.Memo1->toPlainText(), exercise);
    QVERIFY(fresh.Memo1->hasFocus());
    QVERIFY(fresh.horizontalScrollBar()->isHidden());
    QVERIFY(fresh.verticalScrollBar()->isHidden());
    // Created in the layout's order.
    QStringList created;
    for (const QWidget* control : fresh.controls())
        created << control->objectName();
    QCOMPARE(created, (QStringList{"Label1", "Memo1", "Memo2", "Button1", "Edit1"}));
}

void WindowTest::layout_data() {
    QTest::addColumn<QWidget*>("control");
    QTest::addColumn<QRect>("geometry");
    // clang-format off
    QTest::newRow("Memo1")   << static_cast<QWidget*>(Form1->Memo1) << QRect(8, 8, 673, 209);
    QTest::newRow("Memo2")   << static_cast<QWidget*>(Form1->Memo2) << QRect(8, 224, 185, 209);
    QTest::newRow("Button1") << static_cast<QWidget*>(Form1->Button1) << QRect(200, 248, 75, 25);
    QTest::newRow("Edit1")   << static_cast<QWidget*>(Form1->Edit1) << QRect(200, 224, 73, 21);
    // clang-format on
}

void WindowTest::layout() {
    QFETCH(QWidget*, control);
    QTEST(control->geometry(), "geometry");
    QCOMPARE(QFontInfo(control->font()).family(), QStringLiteral("DejaVu Sans Condensed"));
    QCOMPARE(QFontMetrics(control->font()).size(0, QStringLiteral("0")).height(), 13);
    QCOMPARE(control->font().pixelSize(), 11);
}

void WindowTest::exerciseTextFitsThePanel() {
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

void WindowTest::panelDoesNotScroll() {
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

void WindowTest::outerGeometryWithWindowManager() {
    // Frame and title bar included, where the layout puts it.
    QTRY_COMPARE_WITH_TIMEOUT(Form1->frameGeometry(), QRect(192, 107, 696, 480), 20000);
}

void WindowTest::icon() {
    const QImage image = QApplication::windowIcon().pixmap(32, 32).toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    QVERIFY(!Form1->windowIcon().isNull());
    const QImage stored(QStringLiteral(":/MAINICON"));
    QCOMPARE(stored.size(), QSize(32, 32));
    QCOMPARE(stored.format(), QImage::Format_Indexed8);
    QVERIFY(stored.colorCount() <= 16);
}

void WindowTest::run_data() {
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("results");
    QTest::addColumn<QString>("label");
    // clang-format off
    QTest::newRow("the exercise's limit")         << "10000" << "6\n28\n496\n8128\n" << "10000";
    QTest::newRow("6 finds 6")                    << "6" << "6\n" << "6";
    QTest::newRow("5 finds nothing")              << "5" << "" << "5";
    QTest::newRow("1: one candidate")             << "1" << "" << "1";
    QTest::newRow("0 tests nothing")              << "0" << "" << "Label1";
    QTest::newRow("negative tests nothing")       << "-5" << "" << "Label1";
    QTest::newRow("leading spaces")               << "   28" << "6\n28\n" << "28";
    QTest::newRow("dollar hexadecimal")           << "$1F" << "6\n28\n" << "31";
    QTest::newRow("0x hexadecimal")               << "0x1f" << "6\n28\n" << "31";
    QTest::newRow("lowest integer tests nothing") << "-2147483648" << "" << "Label1";
    // clang-format on
}

void WindowTest::run() {
    QFETCH(QString, limit);
    Form1->Memo2->setPlainText(QStringLiteral("left over"));
    typeLimit(limit);
    const QList<ShownBox> boxes = closingErrorBoxes(clickButton);
    QVERIFY(boxes.isEmpty());
    QTEST(Form1->Memo2->toPlainText(), "results");
    QTEST(Form1->Label1->text(), "label");
    QCOMPARE(Form1->Edit1->text(), limit);
    QVERIFY(Form1->Memo2->textCursor().atEnd()); // behind the last result
}

void WindowTest::runByKeyboardOnly() {
    // Tab from the panel to the limit box, type, Shift+Tab back to the button, Space.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(Form1->Edit1->hasFocus());
    QTest::keyClicks(Form1->Edit1, QStringLiteral("500"));
    QTest::keyClick(Form1->Edit1, Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(Form1->Button1->hasFocus());
    QTest::keyClick(Form1->Button1, Qt::Key_Space);
    QCOMPARE(Form1->Memo2->toPlainText(), QStringLiteral("6\n28\n496\n"));
    QCOMPARE(Form1->Label1->text(), QStringLiteral("500"));
}

void WindowTest::invalidLimit_data() {
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("empty")               << "" << "'' is not a valid integer value.";
    QTest::newRow("letter after digits") << "12a" << "'12a' is not a valid integer value.";
    QTest::newRow("trailing space")      << "12 " << "'12 ' is not a valid integer value.";
    QTest::newRow("too large")           << "2147483648" << "'2147483648' is not a valid integer value.";
    QTest::newRow("non-ASCII kept")      << "değer" << "'değer' is not a valid integer value.";
    // clang-format on
}

void WindowTest::invalidLimit() {
    QFETCH(QString, limit);
    Form1->Label1->setCaption(QStringLiteral("77"));
    Form1->Memo2->setPlainText(QStringLiteral("6\n"));
    typeLimit(limit);
    const QList<ShownBox> boxes = closingErrorBoxes(clickButton);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("Windowtests"));
    QTEST(boxes[0].text, "message");
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].buttons, 1);
    QVERIFY(boxes[0].formBlocked);
    // The list was emptied before the conversion failed; the rest is as it was.
    QCOMPARE(Form1->Memo2->toPlainText(), QString());
    QCOMPARE(Form1->Label1->text(), QStringLiteral("77"));
    QCOMPARE(Form1->Edit1->text(), limit);
    // And the window works on.
    typeLimit(QStringLiteral("6"));
    clickButton();
    QCOMPARE(Form1->Memo2->toPlainText(), QStringLiteral("6\n"));
}

void WindowTest::userTextCannotReorderTheMessage_data() {
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("lookalike"); // what the override makes of the limit, written plainly
    // clang-format off
    QTest::newRow("override before digits and a letter") << "\u202E12a"   << "a21";
    QTest::newRow("override before words")               << "\u202Eab cd" << "dc ba";
    // clang-format on
}

// A right-to-left override in the limit reverses the limit alone: the box looks as it does for the
// limit written reversed, the rest of its message reading left to right.
void WindowTest::userTextCannotReorderTheMessage() {
    QFETCH(QString, limit);
    QFETCH(QString, lookalike);
    QList<QImage> drawn;
    for (const QString& text : {limit, lookalike}) {
        typeLimit(text);
        const QList<ShownBox> boxes = closingErrorBoxes(clickButton);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, "'" + text + "' is not a valid integer value.");
        drawn << boxes[0].drawn;
    }
    QVERIFY(!drawn[0].isNull());
    QVERIFY(drawn[0] == drawn[1]);
}

void WindowTest::messageReadsLeftToRight_data() {
    QTest::addColumn<QString>("limit");
    // clang-format off
    QTest::newRow("a plain Hebrew limit")  << "שלום";
    QTest::newRow("Hebrew after digits")   << "12שלום";
    QTest::newRow("Arabic with digits")    << "عدد 42";
    QTest::newRow("Arabic-Indic digits")   << "٤٢ عدد";
    // clang-format on
}

// The message is an English sentence, read left to right whatever the limit holds: the box draws
// it as its own label draws the message led by a left-to-right mark, which sets the direction of
// the paragraph and shows nothing.
void WindowTest::messageReadsLeftToRight() {
    QFETCH(QString, limit);
    Form1->Edit1->setText(limit);
    QImage drawn, leftToRight;
    const QList<ShownBox> boxes = closingErrorBoxes(clickButton, [&](QMessageBox* box) {
        auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        drawn = label->grab().toImage();
        label->setText(QChar(0x200E) + label->text());
        leftToRight = label->grab().toImage();
    });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, "'" + limit + "' is not a valid integer value.");
    QVERIFY(!drawn.isNull());
    QVERIFY(drawn == leftToRight);
}

void WindowTest::longMessages_data() {
    QTest::addColumn<int>("digits");
    QTest::addColumn<bool>("whole");
    // clang-format off
    QTest::newRow("400 digits: broken into lines, all of it shown") << 400 << true;
    QTest::newRow("a megabyte: the middle left out")                << (1 << 20) << false;
    // clang-format on
}

void WindowTest::longMessages() {
    QFETCH(int, digits);
    QFETCH(bool, whole);
    const QString limit = QString(digits, u'9') + u'a';
    QApplication::clipboard()->setText(limit);
    QTest::mouseClick(Form1->Edit1, Qt::LeftButton);
    QTest::keyClick(Form1->Edit1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Form1->Edit1->text(), limit); // pasted whole, past QLineEdit's usual 32767
    const QList<ShownBox> boxes = closingErrorBoxes(clickButton);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(Form1->Edit1->text(), limit);
    // The box fits the screen, OK can be reached, and every line the box draws fits it.
    const QRect screen = Form1->screen()->availableGeometry();
    QVERIFY2(screen.contains(boxes[0].frame), qPrintable(rectText(boxes[0].frame)));
    QVERIFY2(screen.contains(boxes[0].okButton), qPrintable(rectText(boxes[0].okButton)));
    const QString message = "'" + limit + "' is not a valid integer value.";
    QCOMPARE(boxes[0].text, message); // read whole, however it is drawn
    const QStringList lines = boxes[0].lines.split(u'\n');
    for (const QString& line : lines) {
        const int advance = QFontMetrics(QApplication::font("QMessageBox")).horizontalAdvance(line);
        QVERIFY2(advance < boxes[0].frame.width(),
                 qPrintable(QStringLiteral("a line %1 wide in a box %2")
                                .arg(advance)
                                .arg(rectText(boxes[0].frame))));
    }
    // Drawn with the user's text isolated.
    const QString drawn = isolated_quote(message);
    if (whole) {
        QVERIFY(lines.size() > 1);
        // The lines in a row are the message: a line break stands either within a word or in
        // place of the one space between two words, nothing else is left out.
        qsizetype at = 0;
        for (const QString& line : lines) {
            if (at > 0 && drawn.mid(at, 1) == QLatin1String(" ") && !line.startsWith(u' '))
                ++at;
            QCOMPARE(drawn.mid(at, line.size()), line);
            at += line.size();
        }
        QCOMPARE(at, drawn.size());
    } else {
        QVERIFY(lines.contains(QStringLiteral("…")));
        QVERIFY(drawn.startsWith(lines.first()));
        QVERIFY(drawn.endsWith(lines.last()));
    }
}

void WindowTest::copyErrorBox_data() {
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QKeyCombination>("keys");
    const QString digits(400, u'9');
    // clang-format off
    QTest::newRow("Ctrl+C")                   << "12a" << QKeyCombination(Qt::ControlModifier, Qt::Key_C);
    QTest::newRow("Ctrl+Insert")              << "12a" << QKeyCombination(Qt::ControlModifier, Qt::Key_Insert);
    QTest::newRow("wrapped message, whole")   << digits + u'a' << QKeyCombination(Qt::ControlModifier, Qt::Key_C);
    QTest::newRow("shortened message, whole") << QString(20000, u'9') + u'a' << QKeyCombination(Qt::ControlModifier, Qt::Key_C);
    QTest::newRow("override in the limit")    << "\u202E12a" << QKeyCombination(Qt::ControlModifier, Qt::Key_C);
    // clang-format on
}

// As the system's message box does: caption, message and button between dashed rules.
void WindowTest::copyErrorBox() {
    QFETCH(QString, limit);
    QFETCH(QKeyCombination, keys);
    Form1->Edit1->setText(limit);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QString copied;
    closingErrorBoxes(clickButton, [&](QMessageBox* box) {
        QTest::keyClick(box, keys.key(), keys.keyboardModifiers());
        copied = QApplication::clipboard()->text();
    });
    const QString rule = QStringLiteral("---------------------------\r\n");
    QCOMPARE(copied, rule + "Windowtests\r\n" + rule + "'" + limit +
                         "' is not a valid integer value.\r\n" + rule + "OK   \r\n" + rule);
}

void WindowTest::secondClickNestsARun() {
    typeLimit(QStringLiteral("8200"));
    QString nestedResults, nestedLabel;
    int resumedAt = 0;
    DuringRun second([] { return progress() >= 600; },
                     [&] {
                         resumedAt = progress() + 1;
                         typeLimit(QStringLiteral("30"));
                         clickButton();
                         nestedResults = Form1->Memo2->toPlainText();
                         nestedLabel = Form1->Label1->text();
                     });
    clickButton();
    QCOMPARE(nestedResults, QStringLiteral("6\n28\n"));
    QCOMPARE(nestedLabel, QStringLiteral("30"));
    QVERIFY(resumedAt > 600 && resumedAt < 8128);
    // The first run went on from where it was, appending to what the nested one left.
    QCOMPARE(Form1->Memo2->toPlainText(), QStringLiteral("6\n28\n8128\n"));
    QCOMPARE(Form1->Label1->text(), QStringLiteral("8200"));
}

void WindowTest::typingIntoResultsDuringARun() {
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

void WindowTest::tabOrder_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QStringList>("order");
    // clang-format off
    QTest::newRow("Tab")       << Qt::KeyboardModifiers() << QStringList{"Memo2", "Button1", "Edit1", "Memo1", "Memo2"};
    QTest::newRow("Shift+Tab") << Qt::KeyboardModifiers(Qt::ShiftModifier) << QStringList{"Edit1", "Button1", "Memo2", "Memo1", "Edit1"};
    // clang-format on
}

void WindowTest::tabOrder() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QStringList order;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        order << QApplication::focusWidget()->objectName();
    }
    QTEST(order, "order");
}

void WindowTest::buttonKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("pressed");
    const Qt::KeyboardModifiers none;
    // clang-format off
    QTest::newRow("Space")        << int(Qt::Key_Space) << none << true;
    QTest::newRow("Return")       << int(Qt::Key_Return) << none << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Return")  << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    QTest::newRow("Alt+Return")   << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier) << false;
    QTest::newRow("Escape")       << int(Qt::Key_Escape) << none << false;
    // clang-format on
}

void WindowTest::buttonKeys() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, pressed);
    typeLimit(QStringLiteral("6"));
    Form1->Button1->setFocus();
    QSignalSpy clicks(Form1->Button1, &QPushButton::clicked);
    QTest::keyClick(Form1->Button1, Qt::Key(key), modifiers);
    QCOMPARE(!clicks.isEmpty(), pressed);
    QCOMPARE(Form1->Memo2->toPlainText(), pressed ? QStringLiteral("6\n") : QString());
}

void WindowTest::arrowsOnButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus");
    // clang-format off
    QTest::newRow("Right") << int(Qt::Key_Right) << "Edit1";
    QTest::newRow("Down")  << int(Qt::Key_Down) << "Edit1";
    QTest::newRow("Left")  << int(Qt::Key_Left) << "Memo2";
    QTest::newRow("Up")    << int(Qt::Key_Up) << "Memo2";
    // clang-format on
}

void WindowTest::arrowsOnButton() {
    QFETCH(int, key);
    Form1->Button1->setFocus();
    QSignalSpy clicks(Form1->Button1, &QPushButton::clicked);
    QTest::keyClick(Form1->Button1, Qt::Key(key));
    QTEST(QApplication::focusWidget()->objectName(), "focus");
    QVERIFY(clicks.isEmpty());
}

void WindowTest::enterAfterClickRunsAgain() {
    typeLimit(QStringLiteral("28"));
    // Enter in the limit box presses nothing.
    QSignalSpy clicks(Form1->Button1, &QPushButton::clicked);
    QTest::keyClick(Form1->Edit1, Qt::Key_Return);
    QVERIFY(clicks.isEmpty());
    QCOMPARE(Form1->Memo2->toPlainText(), QString());
    clickButton();
    QVERIFY(Form1->Button1->hasFocus());
    Form1->Memo2->setPlainText(QStringLiteral("stale"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(clicks.size(), 2);
    QCOMPARE(Form1->Memo2->toPlainText(), QStringLiteral("6\n28\n"));
}

void WindowTest::buttonDrawnAsDefaultWhileFocused() {
    QVERIFY(!Form1->Button1->isDefault());
    Form1->Button1->setFocus();
    QVERIFY(Form1->Button1->isDefault());
    Form1->Edit1->setFocus();
    QVERIFY(!Form1->Button1->isDefault());
}

void WindowTest::editSelectsAllOnFocus_data() {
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

void WindowTest::editSelectsAllOnFocus() {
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

void WindowTest::pasteKeepsTheFirstLine_data() {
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
void WindowTest::pasteKeepsTheFirstLine() {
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

void WindowTest::oneLevelOfUndo_data() {
    QTest::addColumn<QWidget*>("control");
    QTest::newRow("Edit1") << static_cast<QWidget*>(Form1->Edit1);
    QTest::newRow("Memo2") << static_cast<QWidget*>(Form1->Memo2);
}

void WindowTest::oneLevelOfUndo() {
    QFETCH(QWidget*, control);
    auto* edit = qobject_cast<TEdit*>(control);
    const auto text = [&] {
        return edit ? edit->text() : static_cast<QPlainTextEdit*>(control)->toPlainText();
    };
    const auto undo = [&] { QTest::keyClick(control, Qt::Key_Z, Qt::ControlModifier); };
    control->setFocus();
    QTest::keyClicks(control, QStringLiteral("12"));
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text(), QStringLiteral("12pasted"));
    undo(); // the text before the paste
    QCOMPARE(text(), QStringLiteral("12"));
    undo(); // the undo undone
    QCOMPARE(text(), QStringLiteral("12pasted"));
    QTest::keyClick(control, Qt::Key_End);
    QTest::keyClicks(control, QStringLiteral("34"));
    undo(); // the typing, as one change
    QCOMPARE(text(), QStringLiteral("12pasted"));
    undo(); // and nothing older
    QCOMPARE(text(), QStringLiteral("12pasted34"));
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(control, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(text(), QString());
    undo(); // the cut
    QCOMPARE(text(), QStringLiteral("12pasted34"));
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(control, QStringLiteral("98"));
    QCOMPARE(text(), QStringLiteral("98"));
    undo(); // typing over a selection, as one change
    QCOMPARE(text(), QStringLiteral("12pasted34"));
    // The program's own text leaves nothing to undo.
    if (edit) {
        edit->setText(QStringLiteral("7"));
    } else {
        typeLimit(QStringLiteral("6"));
        clickButton();
        control->setFocus();
    }
    const QString set = text();
    undo();
    QCOMPARE(text(), set);
}

void WindowTest::undoRuns_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("keys"); // typed after "12345" was set, caret at the end
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("undone"); // after one Ctrl+Z
    // <B> Backspace, <D> Delete, <L> Left, <H> Home, <E> Enter; anything else is typed.
    // clang-format off
    QTest::newRow("Edit1: Backspaces, one change")    << "Edit1" << "<B><B><B>"    << "12"       << "12345";
    QTest::newRow("Edit1: Deletes, one change")       << "Edit1" << "<H><D><D>"    << "345"      << "12345";
    QTest::newRow("Edit1: deletions apart, two")      << "Edit1" << "<B><L><B>"    << "124"      << "1234";
    QTest::newRow("Edit1: typing, one change")        << "Edit1" << "678"          << "12345678" << "12345";
    QTest::newRow("Memo2: Backspaces, one change")    << "Memo2" << "<B><B><B>"    << "12"       << "12345";
    QTest::newRow("Memo2: Deletes, one change")       << "Memo2" << "<H><D><D>"    << "345"      << "12345";
    QTest::newRow("Memo2: deletions apart, two")      << "Memo2" << "<B><L><B>"    << "124"      << "1234";
    QTest::newRow("Memo2: Enter within the typing")   << "Memo2" << "6<E>7<E>"     << "123456\n7\n" << "12345";
    QTest::newRow("Memo2: typing after Backspaces")   << "Memo2" << "<B><B>ab"     << "123ab"    << "123";
    // clang-format on
}

// What makes one change, as in the system's edit control: a run of typed characters (Enter in the
// results list among them), a run of deletions at the caret.
void WindowTest::undoRuns() {
    QFETCH(QString, control);
    QFETCH(QString, keys);
    QWidget* box = Form1->findChild<QWidget*>(control);
    const auto text = [&] {
        return box == Form1->Edit1 ? Form1->Edit1->text() : Form1->Memo2->toPlainText();
    };
    if (box == Form1->Edit1)
        Form1->Edit1->setText(QStringLiteral("12345"));
    else
        Form1->Memo2->setPlainText(QStringLiteral("12345"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End, box == Form1->Memo2 ? Qt::ControlModifier : Qt::NoModifier);
    static const QHash<QString, Qt::Key> named{{"<B>", Qt::Key_Backspace},
                                               {"<D>", Qt::Key_Delete},
                                               {"<L>", Qt::Key_Left},
                                               {"<H>", Qt::Key_Home},
                                               {"<E>", Qt::Key_Return}};
    for (qsizetype i = 0; i < keys.size();) {
        const QString key = keys.mid(i, 3);
        if (named.contains(key)) {
            QTest::keyClick(box, named[key]);
            i += 3;
        } else {
            QTest::keyClick(box, keys[i++].toLatin1());
        }
    }
    QTEST(text(), "edited");
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QTEST(text(), "undone");
}

// Both boxes offer the same entries, with no Redo (a second Undo redoes), and Undo is enabled
// exactly when Ctrl+Z would change the text; chosen, it does what Ctrl+Z does.
void WindowTest::contextMenus() {
    QList<QStringList> seen;
    for (QWidget* control :
         {static_cast<QWidget*>(Form1->Edit1), static_cast<QWidget*>(Form1->Memo2)}) {
        const auto text = [&] {
            return control == Form1->Edit1 ? Form1->Edit1->text() : Form1->Memo2->toPlainText();
        };
        control->setFocus();
        // The program's own text, then typed text, then that undone (a redo to come).
        for (const bool expected : {false, true, true}) {
            if (expected && text().isEmpty() && seen.size() % 3 == 1)
                QTest::keyClicks(control, QStringLiteral("ab"));
            bool enabled = !expected;
            QMenu* menu = nullptr;
            seen << contextMenu(control, enabled, menu);
            QVERIFY(menu);
            QVERIFY2(enabled == expected,
                     qPrintable(control->objectName() + u' ' + seen.back().join(u'|')));
            if (seen.size() % 3 == 2) { // choose Undo
                QAction* undo = menu->actions().value(seen.back().indexOf(QStringLiteral("&Undo")));
                QVERIFY(undo);
                undo->trigger();
                QCOMPARE(text(), QString());
            }
            menu->close();
        }
    }
    QVERIFY2(!seen[0].contains(QStringLiteral("&Redo")), qPrintable(seen[0].join(u'|')));
    for (const QStringList& entries : seen)
        QCOMPARE(entries, seen[0]);
}

void WindowTest::runLeavesNothingToUndo_data() {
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
void WindowTest::runLeavesNothingToUndo() {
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

void WindowTest::panelRefusesEdits_data() {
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

void WindowTest::panelRefusesEdits() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(Form1->Memo1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Form1->Memo1, Qt::Key(key), modifiers);
    QTest::keyClick(Form1->Memo1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(Form1->Memo1, Qt::Key(key), modifiers);
    QCOMPARE(Form1->Memo1->toPlainText(), exercise);
}

void WindowTest::panelTextCanBeSelectedAndCopied() {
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

void WindowTest::resultsAcceptTyping() {
    QTest::mouseClick(Form1->Memo2->viewport(), Qt::LeftButton);
    QTest::keyClicks(Form1->Memo2, QStringLiteral("note"));
    QTest::keyClick(Form1->Memo2, Qt::Key_Return);
    QTest::keyClicks(Form1->Memo2, QStringLiteral("more"));
    QCOMPARE(Form1->Memo2->toPlainText(), QStringLiteral("note\nmore"));
    typeLimit(QStringLiteral("6"));
    clickButton();
    QCOMPARE(Form1->Memo2->toPlainText(), QStringLiteral("6\n"));
}

void WindowTest::lineEndTypedIntoResults_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Enter: a new paragraph") << Qt::KeyboardModifiers();
    QTest::newRow("Shift+Enter: a line separator") << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

void WindowTest::lineEndTypedIntoResults() {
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

void WindowTest::memoAppendsALine_data() {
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

void WindowTest::memoAppendsALine() {
    QFETCH(QString, text);
    TMemo memo;
    memo.setPlainText(text);
    memo.appendLine(text.isEmpty() ? QStringLiteral("6") : QStringLiteral("28"));
    QTEST(memo.toPlainText(), "appended");
    QCOMPARE(memo.textCursor().position(), memo.document()->characterCount() - 1);
}

void WindowTest::limitBoxDrawsAsALineEdit_data() {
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

void WindowTest::limitBoxKeys_data() {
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
void WindowTest::limitBoxKeys() {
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

void WindowTest::limitBoxMouse_data() {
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
void WindowTest::limitBoxMouse() {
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
void WindowTest::limitBoxSelectsBackwards() {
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
void WindowTest::limitBoxInputMethod() {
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
void WindowTest::limitBoxDrawsAsALineEdit() {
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

void WindowTest::scrollBars_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    // clang-format off
    QTest::newRow("stored outer size less the frame") << QSize(694, 455) << false << false;
    QTest::newRow("exactly the controls' extent")     << QSize(681, 433) << false << false;
    QTest::newRow("one pixel narrow")                 << QSize(680, 600) << true << false;
    QTest::newRow("one pixel low")                    << QSize(800, 432) << false << true;
    QTest::newRow("narrow, and the bar makes it low") << QSize(680, 440) << true << true;
    QTest::newRow("small")                            << QSize(300, 200) << true << true;
    // clang-format on
}

void WindowTest::scrollBars() {
    QFETCH(QSize, client);
    fitClient(client);
    QTEST(!Form1->horizontalScrollBar()->isHidden(), "horizontal");
    QTEST(!Form1->verticalScrollBar()->isHidden(), "vertical");
    // Nothing stretches or moves when the window is resized.
    QCOMPARE(Form1->Memo1->geometry(), QRect(8, 8, 673, 209));
    QCOMPARE(Form1->Button1->geometry(), QRect(200, 248, 75, 25));
}

void WindowTest::scrollingMovesAllControlsTogether() {
    fitClient(QSize(300, 200));
    QHash<QWidget*, QPoint> before;
    for (QWidget* control : Form1->controls())
        before[control] = control->pos();
    Form1->horizontalScrollBar()->setValue(Form1->horizontalScrollBar()->maximum());
    Form1->verticalScrollBar()->setValue(Form1->verticalScrollBar()->maximum());
    const QPoint shift = Form1->Memo1->pos() - before[Form1->Memo1];
    QVERIFY(shift.x() < 0 && shift.y() < 0);
    for (QWidget* control : Form1->controls())
        QCOMPARE(control->pos() - before[control], shift);
    // Scrolled to the end, Memo1's right edge and Memo2's bottom edge meet the bars.
    QCOMPARE(Form1->Memo1->geometry().right() + 1, Form1->verticalScrollBar()->x());
    QCOMPARE(Form1->Memo2->geometry().bottom() + 1, Form1->horizontalScrollBar()->y());
    fitClient(QSize(694, 455));
    QCOMPARE(Form1->Memo1->pos(), QPoint(8, 8));
}

void WindowTest::wheelScrollsTheForm_data() {
    QTest::addColumn<QString>("over");
    QTest::newRow("the form between controls") << "form";
    QTest::newRow("a button") << "Button1";
    QTest::newRow("the label") << "Label1";
}

void WindowTest::wheelScrollsTheForm() {
    QFETCH(QString, over);
    fitClient(QSize(300, 200));
    QWidget* target =
        over == "form" ? static_cast<QWidget*>(Form1) : Form1->findChild<QWidget*>(over);
    const QPoint at = over == "form" ? QPoint(3, 100) : target->rect().center();
    QVERIFY(over != "form" || !Form1->childAt(at));
    turnWheel(target, at, 1);
    const int down = Form1->verticalScrollBar()->value();
    QVERIFY(down > 0);
    QCOMPARE(Form1->Memo1->pos(), QPoint(8, 8 - down));
    turnWheel(target, at, -1);
    QCOMPARE(Form1->verticalScrollBar()->value(), 0);
    QCOMPARE(Form1->Memo1->pos(), QPoint(8, 8));
}

void WindowTest::focusScrollsControlIntoView_data() {
    QTest::addColumn<QString>("how");
    // clang-format off
    QTest::newRow("program") << "program";
    QTest::newRow("Tab")     << "tab";
    QTest::newRow("mouse")   << "mouse";
    // clang-format on
}

void WindowTest::focusScrollsControlIntoView() {
    QFETCH(QString, how);
    fitClient(QSize(260, 240));
    // Edit1 (200..272 across, 224..244 down) is partly hidden at the start.
    const QRect view(0, 0, Form1->verticalScrollBar()->x(), Form1->horizontalScrollBar()->y());
    QVERIFY(!view.contains(Form1->Edit1->geometry()));
    if (how == "program") {
        Form1->Edit1->setFocus();
    } else if (how == "tab") {
        Form1->Button1->setFocus();
        QTest::keyClick(Form1->Button1, Qt::Key_Tab);
    } else {
        QTest::mouseClick(Form1->Edit1, Qt::LeftButton, {}, QPoint(5, 5));
    }
    QVERIFY(Form1->Edit1->hasFocus());
    QVERIFY2(
        view.contains(Form1->Edit1->geometry()),
        qPrintable(QStringLiteral("Edit1 at %1,%2").arg(Form1->Edit1->x()).arg(Form1->Edit1->y())));
}

void WindowTest::accessibility() {
    const auto text = [](QWidget* widget, QAccessible::Text kind) {
        return QAccessible::queryAccessibleInterface(widget)->text(kind);
    };
    QCOMPARE(text(Form1, QAccessible::Name), QStringLiteral("Form1"));
    QCOMPARE(text(Form1->Label1, QAccessible::Name), QStringLiteral("Label1"));
    QCOMPARE(text(Form1->Button1, QAccessible::Name), QStringLiteral("Button1"));
    Form1->Edit1->setText(QStringLiteral("28"));
    QCOMPARE(text(Form1->Edit1, QAccessible::Value), QStringLiteral("28"));
    QAccessibleTextInterface* panel =
        QAccessible::queryAccessibleInterface(Form1->Memo1)->textInterface();
    QVERIFY(panel);
    QCOMPARE(panel->text(0, panel->characterCount()), exercise);
    // A screen reader presses the button.
    QAccessibleActionInterface* button =
        QAccessible::queryAccessibleInterface(Form1->Button1)->actionInterface();
    QVERIFY(button);
    QVERIFY(button->actionNames().contains(QAccessibleActionInterface::pressAction()));
    button->doAction(QAccessibleActionInterface::pressAction()); // an animated click, later
    QTRY_COMPARE(Form1->Memo2->toPlainText(), QStringLiteral("6\n28\n"));
    // And reads the error box: caption and message are names of the box and of one of its parts.
    Form1->Edit1->setText(QStringLiteral("z"));
    QStringList read;
    closingErrorBoxes(clickButton, [&](QMessageBox* shown) {
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(shown);
        read << box->text(QAccessible::Name);
        for (int i = 0; i < box->childCount(); ++i)
            read << box->child(i)->text(QAccessible::Name);
    });
    QVERIFY2(read.contains(QStringLiteral("Windowtests")), qPrintable(read.join(u'|')));
    QVERIFY2(read.contains(QStringLiteral("'z' is not a valid integer value.")),
             qPrintable(read.join(u'|')));
}

namespace {

// Posts itself a chain of `left` events, one from the handling of the other.
class Chain : public QObject {
public:
    int handled = 0;
    int left = 0;
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++handled;
        if (--left > 0)
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }
};

} // namespace

void WindowTest::yieldHandlesEventsPostedMeanwhile() {
    Chain chain;
    chain.left = 50;
    QCoreApplication::postEvent(&chain, new QEvent(QEvent::User));
    Application->ProcessMessages();
    QCOMPARE(chain.handled, 50);
}

void WindowTest::yieldDoesNotWait() {
    bool fired = false;
    QTimer::singleShot(1000, [&] { fired = true; });
    Application->ProcessMessages();
    QVERIFY(!fired);
    QTRY_VERIFY(fired);
}

void WindowTest::yieldIsBoundedAgainstEndlessPosting() {
    Chain endless;
    endless.left = -1; // never reaches 0
    QCoreApplication::postEvent(&endless, new QEvent(QEvent::User));
    Application->ProcessMessages(); // returns at all
    QVERIFY(endless.handled > 0);
    QCoreApplication::removePostedEvents(&endless);
}

void WindowTest::closingDuringARunEndsAfterTheRun() {
    QVERIFY(!Application->Terminated());
    typeLimit(QStringLiteral("3000"));
    bool terminatedAtClose = true;
    bool visibleAfterClose = false;
    int closedAt = 0;
    DuringRun close([] { return progress() >= 100; },
                    [&] {
                        closedAt = progress();
                        Form1->close();
                        terminatedAtClose = Application->Terminated();
                        visibleAfterClose = Form1->isVisible();
                    });
    clickButton();
    QVERIFY(closedAt >= 100);
    // The request was only queued at close; a later yield took it, and the run went on.
    QVERIFY(!terminatedAtClose);
    QVERIFY(visibleAfterClose);
    QVERIFY(Application->Terminated());
    QCOMPARE(Form1->Label1->text(), QStringLiteral("3000"));
    QCOMPARE(Form1->Memo2->toPlainText(), QStringLiteral("6\n28\n496\n"));
    QVERIFY(Form1->isVisible());
    // Back in the event loop, the loop ends at its first check.
    Application->Run();
}

FORM1_TEST_MAIN(WindowTest)

#include "window_test.moc"
