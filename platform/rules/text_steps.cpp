#include "platform/rules/text_steps.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <string_view>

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

// A control character as shown: a grapheme boundary lies before and after it whatever surrounds
// it.
bool is_control(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x200b || c == 0x200e || c == 0x200f ||
           c == 0xfeff;
}

// Whether a grapheme boundary lies at `i` whatever comes before it: between two ASCII characters
// as shown (a CR and an LF are two spaces), or beside a control character.
bool hard_boundary(QStringView text, qsizetype i) {
    if (i <= 0 || i >= text.size())
        return true;
    const char16_t before = shown(text[i - 1]);
    const char16_t at = shown(text[i]);
    return (before < 0x80 && at < 0x80) || is_control(before) || is_control(at);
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

// The grapheme boundary after (`forward`) or before `position`, or `position` itself where it is
// one and `orAt`. The finder reads the characters around `position`, from a hard boundary,
// further where the boundary it finds is only the edge of what it read.
qsizetype grapheme_boundary(QStringView text, qsizetype position, bool forward, bool orAt) {
    for (qsizetype reach = first_reach;; reach *= 2) {
        const qsizetype from = window_start(text, position, reach);
        if (from < 0)
            continue;
        const qsizetype to = std::min(text.size(), position + reach);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, shown_stretch(text, from, to));
        finder.setPosition(position - from);
        if (orAt && finder.isAtBoundary())
            return position;
        const qsizetype found = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
        const bool edge = forward && found == to - from && to < text.size();
        if (found >= 0 && !edge)
            return from + found;
        if (from == 0 && to == text.size())
            return forward ? text.size() : 0;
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
        while (position < size && (is_ascii_word(text[position]) ||
                                   (!is_space(text, position) && !is_separator(text[position]))))
            ++position;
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
        while (position > 0 &&
               (is_ascii_word(text[position - 1]) ||
                (!is_space(text, position - 1) && !is_separator(text[position - 1]))))
            --position;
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
