// The application's and the form's decisions that need no display, as tables.
#include "platform/rules/application_title.h"
#include "platform/rules/error_box_text.h"
#include "platform/rules/form_geometry.h"
#include "platform/rules/text_steps.h"
#include "test_support.h"

#include <QTest>
#include <QTextLayout>

namespace perfect {

// Runs tables of inputs and expected results against the functions of platform/rules. Qt Test
// calls a slot whose name ends in _data first, then the slot of the same name once for each row
// added; QFETCH and QTEST find the row's values by column name, so a name misspelt in either slot
// shows only at run time. The slots share no state and depend on no order among the pairs. The
// tests of text steps also ask QTextLayout for its own cursor positions, so their outcome depends
// on the Qt they run with.
class RulesTest : public QObject {
    Q_OBJECT

private slots:
    void title_data();
    void title();
    void fullStop_data();
    void fullStop();
    void isolatedQuote_data();
    void isolatedQuote();
    void elide_data();
    void elide();
    void fontHeight_data();
    void fontHeight();
    void controlGeometry_data();
    void controlGeometry();
    void scrollBars_data();
    void scrollBars();
    void scrollIntoView_data();
    void scrollIntoView();
    void keptOnScreen_data();
    void keptOnScreen();
    void fittedToScreen_data();
    void fittedToScreen();
    void textSteps_data();
    void textSteps();
    void textStepsAsLineEdit_data();
    void textStepsAsLineEdit();
    void syllablesKeptToTheirLetters_data();
    void syllablesKeptToTheirLetters();
};

// The title is the path's last part, cut at its first full stop, with the first character kept and
// the rest lowered: "/opt/PRIME.RUN.EXE" gives "PRIME", then "Prime".
void RulesTest::title_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    // clang-format off
    QTest::newRow("everything from the first stop goes")        << "/opt/PRIME.RUN.EXE" << "Prime";
    QTest::newRow("first letter kept as it is")                 << "/usr/bin/perfect" << "perfect";
    QTest::newRow("later letters lowered")                      << "/x/MyProgram" << "Myprogram";
    QTest::newRow("no directory")                               << "Project1.exe" << "Project1";
    // The directory has to go before the stop is looked for: cut at its first stop, the whole path
    // would leave "/a".
    QTest::newRow("directory stops do not count")               << "/a.b/c.d/Tool" << "Tool";
    QTest::newRow("non-ASCII letters lowered")                  << "/x/ÇARPAN.bin" << "Çarpan";
    // The stop is the name's first character, so the name is already empty when the letters' case
    // is dealt with, and there is no first character to keep.
    QTest::newRow("leading stop leaves nothing")                << "/x/.hidden" << "";
    QTest::newRow("digits and signs unchanged")                 << "/x/A-1_B" << "A-1_b";
    QTest::newRow("no letters at all")                          << "/x/1234" << "1234";
    QTest::newRow("many full stops")                            << "/x/a.b.c.d" << "a";
    // U+FFFD has no case and passes through, and the letters after it are still lowered.
    QTest::newRow("a byte that was not UTF-8")                  << QStringLiteral("/x/M\uFFFDKEMMEL.bin") << QStringLiteral("M\uFFFDkemmel");
    // Each of these letters takes two UTF-16 code units. The first letter is kept and the second
    // becomes U+10428; lowering one code unit at a time would leave it as it is, since half a
    // surrogate pair has no lower case.
    QTest::newRow("letters outside the basic plane kept whole") << QStringLiteral("/x/\U00010400\U00010400.bin") << QStringLiteral("\U00010400\U00010428");
    // clang-format on
}

void RulesTest::title() {
    QFETCH(QString, path);
    QTEST(application_title(path), "title");
}

// The last character's code decides: a stop is added when it is above U+002E, the stop itself. So
// "/" (U+002F), digits, "?" and letters get one, while "-" (U+002D), the comma, the parenthesis,
// the quote and the space do not.
void RulesTest::fullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("conversion error")                 << "'12a' is not a valid integer value" << "'12a' is not a valid integer value.";
    // There is no last character to compare, so this case has to be settled before the comparison.
    QTest::newRow("empty stays empty")                << "" << "";
    QTest::newRow("stop already there")               << "Done." << "Done.";
    QTest::newRow("digit")                            << "Code 7" << "Code 7.";
    QTest::newRow("slash sorts after stop")           << "a/" << "a/.";
    QTest::newRow("hyphen sorts before")              << "a-" << "a-";
    QTest::newRow("comma sorts before")               << "a," << "a,";
    QTest::newRow("question mark sorts after")        << "Why?" << "Why?.";
    QTest::newRow("closing parenthesis sorts before") << "(x)" << "(x)";
    QTest::newRow("quote sorts before")               << "'x'" << "'x'";
    QTest::newRow("trailing space sorts before")      << "x " << "x ";
    QTest::newRow("non-ASCII letter")                 << "değer" << "değer.";
    // clang-format on
}

void RulesTest::fullStop() {
    QFETCH(QString, message);
    QTEST(with_full_stop(message), "shown");
}

// What lies between the first and the last quote is wrapped in U+2068 (first strong isolate) and
// U+2069 (pop directional isolate), so that the direction of the quoted characters cannot reorder
// the words around them.
void RulesTest::isolatedQuote_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("drawn");
    QTest::newRow("the input between the quotes")
        << "'12a' is not a valid integer value."
        << "'\u206812a\u2069' is not a valid integer value.";
    // U+202E forces what follows it to run right to left. It stays in the message, but the closing
    // U+2069 ends its effect before the last quote.
    QTest::newRow("a direction override inside")
        << "'\u202E12a' is not a valid integer value."
        << "'\u2068\u202E12a\u2069' is not a valid integer value.";
    // Pairing the first quote with the next one would isolate nothing and leave the x outside;
    // going on to the last quote keeps the input's own quotes inside.
    QTest::newRow("quotes inside the input: first to last")
        << "''x'' is not a valid integer value."
        << "'\u2068'x'\u2069' is not a valid integer value.";
    QTest::newRow("empty input") << "'' is not a valid integer value."
                                 << "'\u2068\u2069' is not a valid integer value.";
    // The first and the last quote are the same character here, so no text lies between two quotes
    // and no marks may be added.
    QTest::newRow("one quote: nothing quoted") << "it's"
                                               << "it's";
    QTest::newRow("no quote") << "Exception of an unknown type."
                              << "Exception of an unknown type.";
}

void RulesTest::isolatedQuote() {
    QFETCH(QString, message);
    QTEST(isolated_quote(message), "drawn");
}

// maxChars counts UTF-16 code units and includes the ellipsis. A budget of 5 leaves 4, two for
// each end; a budget of 6 leaves 5, and the odd one goes to the head; a budget of 1 has room for
// the ellipsis alone.
void RulesTest::elide_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("short enough")                          << "abcdef" << 6 << "abcdef";
    QTest::newRow("middle goes")                           << "abcdefghij" << 5 << "ab…ij";
    QTest::newRow("even budget")                           << "abcdefghij" << 6 << "abc…ij";
    QTest::newRow("one character")                         << "abcdefghij" << 1 << "…";
    // The budget of 4 leaves two code units for the head and one for the tail. The head would end
    // between the two halves of the emoji, so it shrinks to "a" and the result is shorter than
    // allowed.
    QTest::newRow("surrogate pair kept whole at the head") << QStringLiteral("a\U0001F600bcdefgh") << 4 << QStringLiteral("a…h");
    // Two code units are left for each end here. The tail would begin with the second half of the
    // emoji, so only "h" remains of it.
    QTest::newRow("surrogate pair kept whole at the tail") << QStringLiteral("abcdefg\U0001F600h") << 5 << QStringLiteral("ab…h");
    // clang-format on
}

void RulesTest::elide() {
    QFETCH(QString, text);
    QFETCH(int, maxChars);
    QTEST(elide_middle(text, maxChars), "shown");
}

void RulesTest::fontHeight_data() {
    QTest::addColumn<int>("screenPpi");
    QTest::addColumn<int>("height");
    // clang-format off
    QTest::newRow("96 dpi: as stored")        << 96 << 11;
    QTest::newRow("120 dpi: 13.75 rounds up") << 120 << 14;
    // 11 * 144 / 96 is exactly 16.5, which pins down that a half goes up. A truncating division
    // would give 16 here and 13 at 120 dpi.
    QTest::newRow("144 dpi: 16.5 rounds up")  << 144 << 17;
    QTest::newRow("72 dpi: 8.25 rounds down") << 72 << 8;
    QTest::newRow("192 dpi: doubled")         << 192 << 22;
    // clang-format on
}

void RulesTest::fontHeight() {
    QFETCH(int, screenPpi);
    QTEST(scaled_font_height(11, screenPpi, 96), "height");
}

void RulesTest::controlGeometry_data() {
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<int>("measured");
    QTest::addColumn<QRect>("scaled");
    // clang-format off
    QTest::newRow("same height: untouched")    << QRect(8, 8, 673, 209) << 13 << QRect(8, 8, 673, 209);
    // Position and size are all multiplied by 16 / 13 and rounded to the nearest: 8 gives 9.85 and
    // so 10, 673 gives 828.3 and so 828, 209 gives 257.2 and so 257.
    QTest::newRow("16 of 13")                  << QRect(8, 8, 673, 209) << 16 << QRect(10, 10, 828, 257);
    // The size is rounded by itself, not taken from rounded edges: 75 * 15 / 13 = 86.54 gives 87,
    // whereas the right edge, 275 * 15 / 13 = 317.3, less the left one, 231, would give 86.
    QTest::newRow("15 of 13, halves round up") << QRect(200, 248, 75, 25) << 15 << QRect(231, 286, 87, 29);
    QTest::newRow("smaller font shrinks")      << QRect(200, 224, 73, 21) << 11 << QRect(169, 190, 62, 18);
    QTest::newRow("doubled")                   << QRect(8, 224, 185, 209) << 26 << QRect(16, 448, 370, 418);
    // clang-format on
}

void RulesTest::controlGeometry() {
    QFETCH(QRect, stored);
    QFETCH(int, measured);
    QTEST(scaled_geometry(stored, measured, 13), "scaled");
}

void RulesTest::scrollBars_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    // The controls reach 681 across and 433 down; a bar is 16 pixels thick.
    // clang-format off
    QTest::newRow("exactly the extent")                     << QSize(681, 433) << false << false;
    QTest::newRow("larger")                                 << QSize(694, 455) << false << false;
    QTest::newRow("one short across")                       << QSize(680, 600) << true << false;
    QTest::newRow("one short down")                         << QSize(800, 432) << false << true;
    // The width is one short, so the horizontal bar comes and takes 16 of the height: 440 - 16 =
    // 424 is less than 433, and the vertical bar has to follow. Checking each direction once
    // against the full client area would miss it.
    QTest::newRow("horizontal bar pushes the height short") << QSize(680, 440) << true << true;
    // The same chain the other way round: 432 calls for the vertical bar, which leaves 690 - 16 =
    // 674 of the 681 across.
    QTest::newRow("vertical bar pushes the width short")    << QSize(690, 432) << true << true;
    // 449 - 16 = 433, just the extent, so the second bar stays away.
    QTest::newRow("room for the other bar")                 << QSize(680, 449) << true << false;
    QTest::newRow("both short")                             << QSize(300, 200) << true << true;
    // clang-format on
}

void RulesTest::scrollBars() {
    QFETCH(QSize, client);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    const ScrollBars bars = needed_scroll_bars(client, QSize(681, 433), 16);
    QCOMPARE(bars.horizontal, horizontal);
    QCOMPARE(bars.vertical, vertical);
}

// The shift is how far the view moves over its content: positive to the right and down, negative
// back. A control from 280 to 330 in a view 300 wide needs 30.
void RulesTest::scrollIntoView_data() {
    QTest::addColumn<QRect>("control");
    QTest::addColumn<QPoint>("shift");
    // The viewport is 300 x 200 at the origin.
    // clang-format off
    QTest::newRow("inside: no move")                      << QRect(10, 10, 50, 20) << QPoint(0, 0);
    QTest::newRow("past the right edge")                  << QRect(280, 10, 50, 20) << QPoint(30, 0);
    QTest::newRow("below the bottom")                     << QRect(10, 190, 50, 20) << QPoint(0, 10);
    QTest::newRow("left of the view")                     << QRect(-40, 10, 50, 20) << QPoint(-40, 0);
    QTest::newRow("above the view")                       << QRect(10, -5, 50, 20) << QPoint(0, -5);
    QTest::newRow("wider than the view: left edge first") << QRect(-8, 8, 673, 20) << QPoint(-8, 0);
    // The control cannot fit, so its hidden right end is no reason to scroll; a move would push
    // the visible left edge out or gain nothing lasting as the focus returns.
    QTest::newRow("wider than the view, left edge shown: no move")      << QRect(10, 10, 880, 20)   << QPoint(0, 0);
    QTest::newRow("higher than the view, top edge shown: no move")     << QRect(10, 150, 50, 209)  << QPoint(0, 0);
    // Aligning the bottom edges, as for a control that fits, would take 224 + 209 - 200 = 233 and
    // hide the top 9 rows. A control higher than the view is aligned by its top instead.
    QTest::newRow("higher than the view, below it: top edge to the top") << QRect(10, 224, 50, 209) << QPoint(0, 224);
    // The directions are worked out independently: 290 + 20 - 300 = 10 and 195 + 20 - 200 = 15.
    QTest::newRow("both directions")                                    << QRect(290, 195, 20, 20)  << QPoint(10, 15);
    // clang-format on
}

void RulesTest::scrollIntoView() {
    QFETCH(QRect, control);
    QTEST(scroll_into_view(control, QRect(0, 0, 300, 200)), "shift");
}

// Only a position comes back, so the frame keeps its size even where it is larger than the screen.
// The stored frame ends at 192 + 696 = 888 across and 107 + 480 = 587 down, which is why a screen
// of just that size leaves it in place.
void RulesTest::keptOnScreen_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("placed");
    const QRect stored(192, 107, 696, 480);
    // clang-format off
    QTest::newRow("fits: stays")                  << stored << QRect(0, 0, 1280, 1024) << QPoint(192, 107);
    QTest::newRow("fits exactly: stays")          << stored << QRect(0, 0, 888, 587) << QPoint(192, 107);
    QTest::newRow("one pixel short: moves by one") << stored << QRect(0, 0, 887, 586) << QPoint(191, 106);
    QTest::newRow("too far right: moved left")    << stored << QRect(0, 0, 853, 683) << QPoint(157, 107);
    // Aligned to the right edge the frame would start at 640 - 696 = -56; the left edge wins,
    // which gives 0. Down the screen the frame fits, at 512 - 480 = 32.
    QTest::newRow("too wide: at the left edge")   << stored << QRect(0, 0, 640, 512) << QPoint(0, 32);
    // The available area starts at y = 30, so its own top edge is the limit, not 0.
    QTest::newRow("a panel on top: below it")     << QRect(192, 10, 696, 480) << QRect(0, 30, 1280, 994) << QPoint(192, 30);
    QTest::newRow("left of the screen: moved in") << QRect(-50, 107, 696, 480) << QRect(0, 0, 1280, 1024) << QPoint(0, 107);
    // clang-format on
}

void RulesTest::keptOnScreen() {
    QFETCH(QRect, frame);
    QFETCH(QRect, screen);
    QTEST(kept_on_screen(frame, screen), "placed");
}

// The size is cut to the available area and the position follows the rule of keptOnScreen. A frame
// that fits keeps its size, even when it has to move.
void RulesTest::fittedToScreen_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("screen"); // its available area
    QTest::addColumn<QRect>("fitted");
    const QRect stored(192, 107, 696, 480);
    // clang-format off
    QTest::newRow("fits: unchanged")                 << stored << QRect(0, 0, 1280, 1024) << stored;
    QTest::newRow("fits when moved: moved only")     << stored << QRect(0, 0, 853, 683) << QRect(157, 107, 696, 480);
    QTest::newRow("too wide: as wide as the area")   << stored << QRect(0, 0, 640, 512) << QRect(0, 32, 640, 480);
    // The directions do not affect each other: the height drops to 400 and y to 0, while x and the
    // width stay, as 888 is within 1280.
    QTest::newRow("too tall: as tall as the area")   << stored << QRect(0, 0, 1280, 400) << QRect(192, 0, 696, 400);
    QTest::newRow("too large: the whole area")       << stored << QRect(0, 0, 600, 400) << QRect(0, 0, 600, 400);
    // The area runs from 48 to 640. The width becomes 592, which leaves x = 48 as the only place,
    // and y is 512 - 480 = 32.
    QTest::newRow("a panel on the left: beside it")  << stored << QRect(48, 0, 592, 512) << QRect(48, 32, 592, 480);
    // clang-format on
}

void RulesTest::fittedToScreen() {
    QFETCH(QRect, frame);
    QFETCH(QRect, screen);
    QTEST(fitted_to_screen(frame, screen), "fitted");
}

// Positions are UTF-16 indices between characters, from 0 to the text's length. A word step
// forward goes past the spaces to the next word's start, while wordEnd leaves them out: "12 34" at
// 1 steps to 3 but selects 0 to 2.
void RulesTest::textSteps_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("nextCharacter");
    QTest::addColumn<int>("previousCharacter");
    QTest::addColumn<int>("nextWord");
    QTest::addColumn<int>("previousWord");
    QTest::addColumn<int>("wordStart"); // of the word a double click at `at` selects
    QTest::addColumn<int>("wordEnd");
    const QString accented = QStringLiteral("ab\u0301c"); // b and its accent are one character
    // \U takes exactly eight hexadecimal digits, so the last 2 is a character of its own and the
    // text has four code units.
    const QString pair = QStringLiteral("1\U0001D7D82");  // a digit outside the first plane
    // 202 code units, of which the first 201 are one character. A step that looked only a limited
    // distance for the cluster's end would stop too early.
    const QString manyAccents = u'1' + QString(200, QChar(0x301)) + u'2';
    // clang-format off
    QTest::newRow("inside a word")          << "12 34"      << 1 << 2 << 0 << 3 << 0 << 0 << 2;
    // A click right after a word, on the first space, still selects the word before it.
    QTest::newRow("before the spaces")      << "12  34"     << 2 << 3 << 1 << 4 << 0 << 0 << 2;
    QTest::newRow("punctuation, a word")    << "ab, cd"     << 2 << 3 << 1 << 4 << 0 << 2 << 3;
    // The two commas form one word: a step back from 4 goes to 2, not to 3.
    QTest::newRow("after punctuation")      << "ab,,cd"     << 4 << 5 << 3 << 6 << 2 << 4 << 6;
    QTest::newRow("at the start")           << "12 34"      << 0 << 1 << 0 << 3 << 0 << 0 << 2;
    // Forward steps stay at the end, and a click there selects the last word although no character
    // stands at 5.
    QTest::newRow("at the end")             << "12 34"      << 5 << 5 << 4 << 5 << 3 << 3 << 5;
    QTest::newRow("an accent goes along")   << accented     << 1 << 3 << 0 << 4 << 0 << 0 << 4;
    QTest::newRow("back over the accent")   << accented     << 3 << 4 << 1 << 4 << 0 << 0 << 4;
    QTest::newRow("a surrogate pair whole") << pair         << 1 << 3 << 0 << 4 << 0 << 0 << 4;
    QTest::newRow("a cluster of 200 accents") << manyAccents << 1 << 201 << 0 << 202 << 0 << 0 << 202;
    QTest::newRow("empty")                  << ""           << 0 << 0 << 0 << 0 << 0 << 0 << 0;
    // clang-format on
}

// Steps are those of Qt's line edit, which users of the box know.
void RulesTest::textSteps() {
    QFETCH(QString, text);
    QFETCH(int, at);
    // QTEST reads the column as the type of the value it is given, so the results are cast to int,
    // the type the columns were added with.
    QTEST(int(next_character(text, at)), "nextCharacter");
    QTEST(int(previous_character(text, at)), "previousCharacter");
    QTEST(int(next_word(text, at)), "nextWord");
    QTEST(int(previous_word(text, at)), "previousWord");
    const auto [start, end] = word_at(text, at);
    QTEST(int(start), "wordStart");
    QTEST(int(end), "wordEnd");
    // As Qt's own layout steps the same text.
    QTextLayout layout(text);
    // The rows are checked a second time against the Qt in use. Texts where the two part on
    // purpose therefore belong in syllablesKeptToTheirLetters, not in this table.
    QCOMPARE(int(next_word(text, at)), layout.nextCursorPosition(at, QTextLayout::SkipWords));
    QCOMPARE(int(previous_word(text, at)),
             layout.previousCursorPosition(at, QTextLayout::SkipWords));
    QCOMPARE(int(next_character(text, at)), layout.nextCursorPosition(at));
    QCOMPARE(int(previous_character(text, at)), layout.previousCursorPosition(at));
}

// Only the texts are listed; the expected steps come from Qt's layout, at each position.
void RulesTest::textStepsAsLineEdit_data() {
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("a control character steps as a space")    << QStringLiteral("34\u0001ab \u0001\u0001-");
    QTest::newRow("the object replacement character, too")   << QStringLiteral("ab\ufffccd");
    QTest::newRow("delete and C1 controls are letters")      << QStringLiteral("ab\u007fcd \u009f\u0085x");
    // The order matters: a control character ends a cluster, but a space takes a following accent
    // into its own. The steps must therefore treat U+0001, U+2028 and U+FFFC as spaces before they
    // look for clusters.
    QTest::newRow("an accent on a control character's space") << QStringLiteral("a\u0001\u0301b \u2028\u0308\ufffc\u200d");
    // Unchanged, CR and LF would be one cluster and one step; as two spaces they take two.
    QTest::newRow("CR and LF, two spaces")                   << QStringLiteral("a\r\nb");
    // The accent belongs to the last of the 150 letters before it, so the step from 149 goes to
    // 151, far from both ends of the text.
    QTest::newRow("an accent among 300 letters")             << QString(150, QChar(0xe9)) + QChar(0x301) + QString(150, QChar(0x436));
    QTest::newRow("300 Devanagari conjuncts and vowel signs")   << QStringLiteral("\u0915\u094d\u0937\u093f\u0916").repeated(60) + QStringLiteral("\u0915\u094d\u200d\u0937").repeated(10);
    // 900 code units in 300 characters: two for an accented letter, four for an emoji with its
    // skin tone, three for a Hangul syllable.
    QTest::newRow("accents, emoji and Hangul, 100 of each")  << QStringLiteral("e\u0301").repeated(100) + QStringLiteral("\U0001f600\U0001f3fb").repeated(100) + QStringLiteral("\u1100\u1161\u11a8").repeated(100);
    // clang-format on
}

// The word a double click at `at` selects in Qt's line control, from its layout's word steps.
std::pair<qsizetype, qsizetype> line_edit_word_at(const QTextLayout& layout, const QString& text,
                                                  int at) {
    // Stepping back from one position further keeps a click at a word's start on that word: in "12
    // 34" at 3, the step from 4 gives 3, but from 3 it would give 0. The minimum holds the
    // position within the text.
    const int start =
        layout.previousCursorPosition(std::min<int>(at + 1, text.size()), QTextLayout::SkipWords);
    int end = layout.nextCursorPosition(start, QTextLayout::SkipWords);
    // The step forward has gone past the trailing spaces, which are taken off again, but not to
    // before the click: "12  34" at 2 goes from 4 back to 2. Spaces are judged in `text`, not in
    // the layout's copy, so a U+0001 that the layout holds as a space is not taken off.
    while (end > at && text[end - 1].isSpace())
        --end;
    return {start, end};
}

// At every position of the text, each step as Qt's line edit takes it: by its layout's cursor
// positions, and the double click's word as its line control selects it.
void RulesTest::textStepsAsLineEdit() {
    QFETCH(QString, text);
    // The replacement is one character for one, so a position means the same in the layout and in
    // `text`, which the step functions get unchanged.
    QTextLayout layout(shown_as_line_edit(text));
    // Differences are gathered and reported together at the end, so that one failing row shows
    // each position where the steps part.
    QStringList differing;
    const auto compare = [&](const char* step, int at, qsizetype ours, qsizetype lineEdit) {
        if (ours != lineEdit)
            differing << QStringLiteral("%1 at %2: %3, the line edit %4")
                             .arg(QLatin1String(step))
                             .arg(at)
                             .arg(ours)
                             .arg(lineEdit);
    };
    // The text's length is a position too, the one after the last character, so the loop includes
    // it.
    for (int at = 0; at <= text.size(); ++at) {
        compare("next character", at, next_character(text, at), layout.nextCursorPosition(at));
        compare("previous character", at, previous_character(text, at),
                layout.previousCursorPosition(at));
        compare("next word", at, next_word(text, at),
                layout.nextCursorPosition(at, QTextLayout::SkipWords));
        compare("previous word", at, previous_word(text, at),
                layout.previousCursorPosition(at, QTextLayout::SkipWords));
        const auto [start, end] = word_at(text, at);
        const auto [lineEditStart, lineEditEnd] = line_edit_word_at(layout, text, at);
        compare("word start", at, start, lineEditStart);
        compare("word end", at, end, lineEditEnd);
    }
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(u"; ")));
}

// Both answers are pinned: the box's own steps and the ones Qt's layout takes. A failure in the
// last two columns alone means that Qt's grouping has changed, not the functions'.
void RulesTest::syllablesKeptToTheirLetters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("nextCharacter");
    QTest::addColumn<int>("previousCharacter");
    QTest::addColumn<int>("lineEditNext"); // where Qt's line edit stops instead
    QTest::addColumn<int>("lineEditPrevious");
    const QString devanagari = QStringLiteral("\u0915");
    // clang-format off
    QTest::newRow("an emoji after a Devanagari letter, whole")   << devanagari + QStringLiteral(" \U0001f600") << 2 << 4 << 1 << 3 << 1;
    QTest::newRow("back over it, whole")                         << devanagari + QStringLiteral(" \U0001f600") << 4 << 4 << 2 << 4 << 3;
    QTest::newRow("a flag after a Thai letter, whole")           << QStringLiteral("\u0e01\U0001f1e9\U0001f1ea") << 1 << 5 << 0 << 2 << 0;
    QTest::newRow("a digit's accent after a Devanagari letter")  << devanagari + QStringLiteral(" 7\u0301") << 2 << 4 << 1 << 3 << 1;
    // The emoji is two surrogate pairs joined by U+200D, at 1 to 5. One step back from 6 has to
    // cross all five code units.
    QTest::newRow("a family emoji after a Devanagari letter, whole") << devanagari + QStringLiteral("\U0001f469\u200d\U0001f469") << 6 << 6 << 1 << 6 << 5;
    // The letter comes after the flag here, and Qt's layout still stops inside the flag's first
    // surrogate pair.
    QTest::newRow("a flag before a Devanagari letter, whole")    << QStringLiteral("\U0001f1e9\U0001f1ea") + devanagari << 0 << 4 << 0 << 1 << 0;
    QTest::newRow("a joiner after a syllable, right to left")    << QStringLiteral("\u05e9\u05dc\u05d5\u05dd\u0915\u094d\u0937\u200c") << 4 << 8 << 3 << 7 << 3;
    // The counterpart to the other rows: consonant, virama and consonant stay one character in
    // both, so grouping by syllables must not be dropped altogether.
    QTest::newRow("a conjunct, one character as in the line edit") << QStringLiteral("\u0915\u094d\u0937") << 0 << 3 << 0 << 3 << 0;
    // The emoji starts at 1 + 100 = 101. Distance does not end Qt's rule, so looking only at the
    // character next to the emoji would not explain its stop at 102.
    QTest::newRow("an emoji 100 spaces after a Devanagari letter") << devanagari + QString(100, u' ') + QStringLiteral("\U0001f600") << 101 << 103 << 100 << 102 << 100;
    // clang-format on
}

// Qt's layouts group the letters of Indic scripts, Thai, Tibetan, Myanmar and Khmer by syllables,
// and let that rule run on over what follows such a letter up to one of another script, stopping
// the caret at each code unit there; the box groups by syllables only the letters themselves.
void RulesTest::syllablesKeptToTheirLetters() {
    QFETCH(QString, text);
    QFETCH(int, at);
    QTEST(int(next_character(text, at)), "nextCharacter");
    QTEST(int(previous_character(text, at)), "previousCharacter");
    // The text goes in unchanged, as these rows hold none of the characters that
    // shown_as_line_edit replaces.
    QTextLayout layout(text);
    QTEST(layout.nextCursorPosition(at), "lineEditNext");
    QTEST(layout.previousCursorPosition(at), "lineEditPrevious");
}

} // namespace perfect

// The macro supplies main() without creating an application object. Because the class is declared
// in this source file, moc's output has to be included here as well, or the class's meta-object
// would be undefined at link time.
QTEST_APPLESS_MAIN(perfect::RulesTest)
#include "rules_test.moc"
