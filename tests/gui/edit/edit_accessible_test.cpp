// The limit box's accessible interface in this process: what it answers of the characters before,
// at and after an offset, though it looks only near the offset, is what Qt's own way answers over
// the whole text.
#include "platform/rules/accessible_text.h"
#include "platform/widgets/edit/edit.h"

#include <QAccessible>
#include <QTest>

namespace perfect {

namespace {

using Query = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*,
                                                    int*) const;

const std::pair<Query, const char*> queries[] = {
    {&QAccessibleTextInterface::textBeforeOffset, "before"},
    {&QAccessibleTextInterface::textAtOffset, "at"},
    {&QAccessibleTextInterface::textAfterOffset, "after"}};

// One answer, as "[start,end) text" with the text's UTF-16 units in hex.
QString answer(const QAccessibleTextInterface& text, Query query, int offset) {
    int start = 0;
    int end = 0;
    const QString found = (text.*query)(offset, QAccessible::CharBoundary, &start, &end);
    QStringList units;
    for (QChar c : found)
        units << QString::number(c.unicode(), 16);
    return QStringLiteral("[%1,%2) %3").arg(start).arg(end).arg(units.join(u' '));
}

} // namespace

class EditAccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void charactersAsInTheWholeText_data();
    void charactersAsInTheWholeText();
    void substringScrolledIntoView_data();
    void substringScrolledIntoView();
};

void EditAccessibleTest::charactersAsInTheWholeText_data() {
    QTest::addColumn<QString>("text");
    const QString accent = QStringLiteral("\u0301");
    const QString flag = QStringLiteral("\U0001F1E9"); // a regional indicator: two make a flag
    const QString family = QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467");
    // clang-format off
    QTest::newRow("digits")                   << QString(2000, u'7');
    QTest::newRow("an accented letter")       << "1234e" + accent + "5678";
    QTest::newRow("accents within the reach") << "12e" + accent.repeated(200) + "34";
    QTest::newRow("accents past the reach")   << "12e" + accent.repeated(600) + "34";
    QTest::newRow("flag letters, odd")        << "12" + flag.repeated(7) + "34";
    QTest::newRow("flag letters past the reach") << "12" + flag.repeated(301) + "34";
    QTest::newRow("an emoji family")          << "12" + family + "34" + family;
    QTest::newRow("line breaks")              << "12\r\n34\n\r5\r";
    QTest::newRow("a syllable in parts")      << "12\u1100\u1161\u11A834";
    QTest::newRow("letters outside ASCII")    << QString(1000, u'\u00FC') + "12";
    QTest::newRow("a lone surrogate")         << "12" + QString(QChar(0xD800)) + "34";
    QTest::newRow("empty")                    << "";
    // clang-format on
}

// At every offset, one on either side of the text, and the caret's (-2).
void EditAccessibleTest::charactersAsInTheWholeText() {
    QFETCH(QString, text);
    TEdit edit;
    edit.setText(text);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&edit);
    QVERIFY(accessible);
    const QAccessibleTextInterface* read = accessible->textInterface();
    QVERIFY2(read, "the box has no text interface");
    const PlainTextAnswers whole(text); // Qt's own answers over the whole text
    QStringList wrong;
    for (int offset = -1; offset <= text.size() + 1 && wrong.size() < 10; ++offset)
        for (const auto& [query, name] : queries) {
            const QString expected = answer(whole, query, offset);
            const QString got = answer(*read, query, offset);
            if (got != expected)
                wrong
                    << QStringLiteral("%1 %2: %3, not %4").arg(name).arg(offset).arg(got, expected);
        }
    const int caret = int(text.size()) / 2;
    edit.setCursorPosition(caret);
    for (const auto& [query, name] : queries) {
        const QString expected = answer(whole, query, caret);
        const QString got = answer(*read, query, -2);
        if (got != expected)
            wrong << QStringLiteral("%1 the caret's: %2, not %3").arg(name).arg(got, expected);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

void EditAccessibleTest::substringScrolledIntoView_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    // clang-format off
    QTest::newRow("the start")      << 0 << 1;
    QTest::newRow("near the start") << 10 << 14;
    QTest::newRow("the middle")     << 50000 << 50003;
    // clang-format on
}

// Asked to bring a stretch of a long text into view (as assistive technology does to show what
// it reads), the box shows it: its first character is drawn inside the box.
void EditAccessibleTest::substringScrolledIntoView() {
    QFETCH(int, start);
    QFETCH(int, end);
    TEdit edit;
    edit.resize(120, 24);
    edit.setText(QString(100000, u'7')); // the caret at the end, the view with it
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&edit);
    QVERIFY(accessible && accessible->textInterface());
    QAccessibleTextInterface* text = accessible->textInterface();
    const QRect box(edit.mapToGlobal(QPoint(0, 0)), edit.size());
    const auto shown = [&] {
        const QRect character = text->characterRect(start);
        return !character.isEmpty() && box.contains(character);
    };
    QVERIFY2(!shown(), "already in view");
    text->scrollToSubstring(start, end);
    QVERIFY(shown());
}

} // namespace perfect

QTEST_MAIN(perfect::EditAccessibleTest)

#include "edit_accessible_test.moc"
