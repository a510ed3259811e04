#include "platform/rules/text_steps.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <string_view>
#include <vector>

namespace perfect {

namespace {

// How far around the caret a boundary finder reads first; a longer cluster (a letter with
// hundreds of accents) makes it read further.
constexpr qsizetype first_reach = 64;

// The punctuation that Qt's text layouts count as words of their own.
bool is_separator(QChar c) {
    static constexpr std::u16string_view separators = u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\";
    return separators.find(c.unicode()) != std::u16string_view::npos;
}

// An ASCII letter or digit: the common case of a word's character, told at once, so that a step
// over a word of megabytes takes one tight loop.
bool is_ascii_word(QChar c) {
    const char16_t u = c.unicode();
    return unsigned((u | 0x20) - u'a') < 26u || unsigned(u - u'0') < 10u;
}

// A word's code unit above ASCII told at once, as quickly: one outside the block where Unicode
// keeps its spaces (U+1680 to U+3000) but for NEL, the no-break space and U+FFFC, which the line
// edit lays out as a space. Every separator is ASCII.
bool is_plain_word(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x80 && u < 0x1680 && u != 0x85 && u != 0xa0) || (u > 0x3000 && u != 0xfffc);
}

// The character as Qt's line edit lays it out: a control character (but the tab), a line or
// paragraph separator and the object replacement character as a space, which the box draws too.
char16_t shown(QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t') || u == 0x2028 || u == 0x2029 || u == 0xfffc ? u' ' : u;
}

// A space as the line edit's layout sees one; no space lies outside the first plane.
bool is_space(QStringView text, qsizetype i) {
    return QChar::isSpace(shown(text[i]));
}

bool is_word(QStringView text, qsizetype i) {
    return !is_space(text, i) && !is_separator(text[i]);
}

// Where the word's characters from `position` on end: the quick cases in loops of their own.
qsizetype word_end(QStringView text, qsizetype position) {
    const qsizetype size = text.size();
    for (;; ++position) {
        while (position < size && is_ascii_word(text[position]))
            ++position;
        while (position < size && is_plain_word(text[position]))
            ++position;
        if (position == size || !is_word(text, position))
            return position;
    }
}

// Where the word's characters before `position` start.
qsizetype word_start(QStringView text, qsizetype position) {
    for (;; --position) {
        while (position > 0 && is_ascii_word(text[position - 1]))
            --position;
        while (position > 0 && is_plain_word(text[position - 1]))
            --position;
        if (position == 0 || !is_word(text, position - 1))
            return position;
    }
}

// A control character as shown: a grapheme boundary lies before and after it whatever surrounds
// it.
bool is_control(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x200b || c == 0x200e || c == 0x200f ||
           c == 0xfeff;
}

// Whether `c` is of one of the Indic scripts, whose syllables Qt's text layouts find by one rule.
bool is_indic(char32_t c) {
    switch (QChar::script(c)) {
    case QChar::Script_Devanagari:
    case QChar::Script_Bengali:
    case QChar::Script_Gurmukhi:
    case QChar::Script_Gujarati:
    case QChar::Script_Oriya:
    case QChar::Script_Tamil:
    case QChar::Script_Telugu:
    case QChar::Script_Kannada:
    case QChar::Script_Malayalam:
    case QChar::Script_Sinhala:
        return true;
    default:
        return false;
    }
}

// Whether Qt's text layouts group the characters of the script of `c` by syllables of their
// own (conjuncts of Indic scripts, Thai, Tibetan, Myanmar and Khmer clusters).
bool is_syllabic(char32_t c) {
    switch (QChar::script(c)) {
    case QChar::Script_Thai:
    case QChar::Script_Tibetan:
    case QChar::Script_Myanmar:
    case QChar::Script_Khmer:
        return true;
    default:
        return is_indic(c);
    }
}

// A letter of an Indic script (a consonant or a vowel written in full, not a vowel sign): a
// syllable ends before one that follows another, whatever came before (a check of every pair of
// them, after a consonant, a conjunct's half and a vowel sign, against QTextLayout found none
// joined).
bool is_indic_letter(char16_t c) {
    return QChar::category(c) == QChar::Letter_Other && is_indic(c);
}

// A letter of the first plane above ASCII that no grapheme rule joins to another letter: not
// Hangul's, nor one of a script that Qt groups by syllables, nor the three letters that go with
// the one before them (Lao's AM, the half-width kana's sound marks).
bool is_plain_letter(char16_t c) {
    const bool hangul =
        (c >= 0x1100 && c < 0x1200) || (c >= 0xa960 && c < 0xa980) || (c >= 0xac00 && c < 0xd800);
    const bool joins = c == 0x0eb3 || c == 0xff9e || c == 0xff9f;
    return c >= 0x80 && QChar::isLetter(c) && !hangul && !joins && !QChar::isSurrogate(c) &&
           !is_syllabic(c);
}

// The code point that starts at `i` (or of which `i` is the second half).
char32_t code_point_at(QStringView text, qsizetype i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())
        return QChar::surrogateToUcs4(text[i - 1], text[i]);
    return text[i].unicode();
}

bool is_joiner(char32_t c) {
    return c == 0x200c || c == 0x200d;
}

// Whether the rules for graphemes put a boundary between the two characters beside `i` by
// themselves, whatever comes before: outside the syllables, not before a mark or a joiner (whose
// run is that of the character before), nor after a joiner (an emoji's sequence), nor before a
// flag's letter (which pairs up with the letters before it); the finder reads the pair alone.
bool pair_boundary(QStringView text, qsizetype i) {
    const auto shown_at = [&](qsizetype k) {
        const char32_t c = code_point_at(text, k);
        return c > 0xffff ? c : char32_t(shown(QChar(char16_t(c))));
    };
    const char32_t before = shown_at(i - 1);
    const char32_t at = shown_at(i);
    const bool flag = at >= 0x1f1e6 && at <= 0x1f1ff;
    if ((text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) || flag || is_joiner(before) ||
        is_joiner(at) || QChar::isMark(at) || is_syllabic(before) || is_syllabic(at))
        return false;
    const QString pair = QString::fromUcs4(&before, 1) + QString::fromUcs4(&at, 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, pair);
    finder.setPosition(pair.size() - (at > 0xffff ? 2 : 1));
    return finder.isAtBoundary();
}

// Whether a grapheme boundary lies at `i` whatever comes before it: between two ASCII characters
// as shown (a CR and an LF are two spaces), two plain letters or two Indic ones, beside a
// control character, or where the pair beside it has one by itself.
bool hard_boundary(QStringView text, qsizetype i) {
    if (i <= 0 || i >= text.size())
        return true;
    const char16_t before = shown(text[i - 1]);
    const char16_t at = shown(text[i]);
    return (before < 0x80 && at < 0x80) || is_control(before) || is_control(at) ||
           (is_plain_letter(before) && is_plain_letter(at)) ||
           (is_indic_letter(before) && is_indic_letter(at)) || pair_boundary(text, i);
}

// The characters from `from` to `to` as the line edit lays them out, where it finds a
// character's bounds: a space that an accent follows is one character with it.
QString shown_stretch(QStringView text, qsizetype from, qsizetype to) {
    QString stretch(to - from, Qt::Uninitialized);
    std::transform(text.begin() + from, text.begin() + to, stretch.begin(),
                   [](QChar c) { return QChar(shown(c)); });
    return stretch;
}

// Where the finder starts reading, about `reach` before `position`: at a hard boundary, since
// what it reads first decides the boundaries it finds after (a joiner's sequence, flag letters);
// -1 where there is none within another `reach`.
qsizetype window_start(QStringView text, qsizetype position, qsizetype reach) {
    qsizetype from = std::max<qsizetype>(0, position - reach);
    const qsizetype limit = std::max<qsizetype>(0, from - reach);
    while (from > limit && !hard_boundary(text, from))
        --from;
    return hard_boundary(text, from) ? from : -1;
}

// A control or format character, after which a character starts whatever follows.
bool breaks_after(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || (category == QChar::Other_Format && !is_joiner(c));
}

// Whether `c` goes with the character before it, unless that is a control: a mark, a joiner, an
// emoji's skin tone.
bool goes_with_previous(char32_t c) {
    const int marks = 1 << QChar::Mark_NonSpacing | 1 << QChar::Mark_SpacingCombining |
                      1 << QChar::Mark_Enclosing;
    return (1 << QChar::category(c) & marks) || is_joiner(c) || (c >= 0x1f3fb && c <= 0x1f3ff);
}

// Which code units of a stretch are a syllabic script's letters or the marks and joiners after
// them, where its syllables hold. Qt's layouts let those rules run on over the digits, spaces,
// marks and emoji that follow such a letter, up to a letter of another script, and so stop the
// caret there at every code unit, inside a surrogate pair too; the box keeps those characters
// whole.
std::vector<bool> syllabic_units(const QString& stretch) {
    std::vector<bool> syllabic(stretch.size());
    for (qsizetype i = 0; i < stretch.size(); ++i) {
        const bool low = i > 0 && stretch[i].isLowSurrogate() && stretch[i - 1].isHighSurrogate();
        const char32_t c = code_point_at(stretch, i);
        const bool attached = is_joiner(c) || QChar::isMark(c); // to what comes before
        syllabic[i] = attached || low ? i > 0 && syllabic[i - 1] : is_syllabic(c);
    }
    return syllabic;
}

// A run outside the syllables with the marks of a syllabic script in it (after other letters)
// as acute accents, so that the finder applies no syllables to it either.
QString plain_run(QStringView run) {
    QString plain = run.toString();
    for (QChar& c : plain)
        if (c.isMark() && is_syllabic(c.unicode()))
            c = QChar(0x301);
    return plain;
}

// Where the characters of a stretch start (from 0 to its size, both included): by Qt's rules for
// graphemes, each run of a syllabic script's letters found by itself.
std::vector<bool> character_starts(const QString& stretch) {
    const std::vector<bool> syllabic = syllabic_units(stretch);
    std::vector<bool> starts(stretch.size() + 1);
    starts.front() = starts.back() = true;
    for (qsizetype run = 0, end = 0; run < stretch.size(); run = end) {
        while (end < stretch.size() && syllabic[end] == syllabic[run])
            ++end;
        if (run > 0)
            starts[run] = breaks_after(code_point_at(stretch, run - 1)) ||
                          !goes_with_previous(code_point_at(stretch, run));
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme,
                                   syllabic[run]
                                       ? stretch.mid(run, end - run)
                                       : plain_run(QStringView(stretch).mid(run, end - run)));
        for (qsizetype at = finder.toNextBoundary(); at > 0 && run + at < end;
             at = finder.toNextBoundary())
            starts[run + at] = true;
    }
    return starts;
}

// The grapheme boundary after (`forward`) or before `position`, or `position` itself where it is
// one and `orAt`. It reads the characters around `position`, from a hard boundary, further where
// the boundary it finds is only the edge of what it read.
qsizetype grapheme_boundary(QStringView text, qsizetype position, bool forward, bool orAt) {
    for (qsizetype reach = first_reach;; reach *= 2) {
        const qsizetype from = window_start(text, position, reach);
        if (from < 0)
            continue;
        const qsizetype to = std::min(text.size(), position + reach);
        const std::vector<bool> starts = character_starts(shown_stretch(text, from, to));
        qsizetype at = position - from;
        if (orAt && starts[at])
            return position;
        do
            at += forward ? 1 : -1;
        while (!starts[at]);
        if (!forward || at < to - from || to == text.size())
            return from + at;
    }
}

} // namespace

qsizetype next_character(QStringView text, qsizetype position) {
    if (position >= text.size())
        return text.size();
    return grapheme_boundary(text, std::max<qsizetype>(0, position), true, false);
}

qsizetype previous_character(QStringView text, qsizetype position) {
    if (position <= 0)
        return 0;
    return grapheme_boundary(text, std::min(position, text.size()), false, false);
}

qsizetype character_start(QStringView text, qsizetype position) {
    if (position <= 0 || position >= text.size())
        return std::clamp<qsizetype>(position, 0, text.size());
    return grapheme_boundary(text, position, false, true);
}

qsizetype next_word(QStringView text, qsizetype position) {
    const qsizetype size = text.size();
    if (position < 0 || position >= size)
        return std::clamp<qsizetype>(position, 0, size);
    if (is_separator(text[position])) {
        while (position < size && is_separator(text[position]))
            ++position;
    } else {
        position = word_end(text, position);
    }
    while (position < size && is_space(text, position))
        ++position;
    return position;
}

qsizetype previous_word(QStringView text, qsizetype position) {
    if (position <= 0 || position > text.size())
        return std::clamp<qsizetype>(position, 0, text.size());
    while (position > 0 && is_space(text, position - 1))
        --position;
    if (position > 0 && is_separator(text[position - 1])) {
        while (position > 0 && is_separator(text[position - 1]))
            --position;
    } else {
        position = word_start(text, position);
    }
    return position;
}

std::pair<qsizetype, qsizetype> word_at(QStringView text, qsizetype position) {
    const qsizetype start = previous_word(text, std::min(position + 1, text.size()));
    qsizetype end = next_word(text, start);
    while (end > position && end > start && text[end - 1].isSpace()) // as typed, not as shown
        --end;
    return {start, end};
}

} // namespace perfect
