// The error box (platform/widgets/error_box.h) that an invalid limit opens, in the program's window
// in this process, against a real X server with a window manager: its caption, message, icon and
// button, the window held while it is up, the user's text unable to reorder the message, long
// messages fitted to the screen, and Ctrl+C. The executable's name gives the application the title
// "Errorboxtests", which captions the box.
#include "window_driver.h"

#include "platform/rules/error_box_text.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QKeyCombination>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <QTest>

namespace perfect {

class ErrorBoxTest : public Form1Test {
    Q_OBJECT

private slots:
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
};

void ErrorBoxTest::invalidLimit_data() {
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

void ErrorBoxTest::invalidLimit() {
    QFETCH(QString, limit);
    Form1->Label1->setCaption(QStringLiteral("77"));
    Form1->Memo2->setPlainText(QStringLiteral("6\n"));
    typeLimit(limit);
    const QList<ShownBox> boxes = closingErrorBoxes(clickButton);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("Errorboxtests"));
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

void ErrorBoxTest::userTextCannotReorderTheMessage_data() {
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("lookalike"); // what the override makes of the limit, written plainly
    // clang-format off
    QTest::newRow("override before digits and a letter") << "\u202E12a"   << "a21";
    QTest::newRow("override before words")               << "\u202Eab cd" << "dc ba";
    // clang-format on
}

// A right-to-left override in the limit reverses the limit alone: the box looks as it does for the
// limit written reversed, the rest of its message reading left to right.
void ErrorBoxTest::userTextCannotReorderTheMessage() {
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

void ErrorBoxTest::messageReadsLeftToRight_data() {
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
void ErrorBoxTest::messageReadsLeftToRight() {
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

void ErrorBoxTest::longMessages_data() {
    QTest::addColumn<int>("digits");
    QTest::addColumn<bool>("whole");
    // clang-format off
    QTest::newRow("400 digits: broken into lines, all of it shown") << 400 << true;
    QTest::newRow("a megabyte: the middle left out")                << (1 << 20) << false;
    // clang-format on
}

void ErrorBoxTest::longMessages() {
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

void ErrorBoxTest::copyErrorBox_data() {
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
void ErrorBoxTest::copyErrorBox() {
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
    QCOMPARE(copied, rule + "Errorboxtests\r\n" + rule + "'" + limit +
                         "' is not a valid integer value.\r\n" + rule + "OK   \r\n" + rule);
}

} // namespace perfect

FORM1_TEST_MAIN(perfect::ErrorBoxTest)

#include "error_box_test.moc"
