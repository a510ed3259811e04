#include "platform/rules/text_steps.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// A character cluster longer than this is stepped through in parts.
constexpr qsizetype longest_cluster = 64;

// The punctuation that Qt's text layouts count as words of their own.
bool is_separator(QChar c) {
    switch (c.unicode()) {
    case u'.': case u',': case u'?': case u'!': case u'@': case u'#': case u'$': case u':':
    case u';': case u'-': case u'<': case u'>': case u'[': case u']': case u'(': case u')':
    case u'{': case u'}': case u'=': case u'/': case u'+': case u'%': case u'&': case u'^':
    case u'*': case u'\'': case u'"': case u'`': case u'~': case u'|': case u'\\':
        return true;
    default:
        return false;
    }
}

bool is_space(QStringView text, qsizetype i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::isSpace(QChar::surrogateToUcs4(c, text[i + 1]));
    return c.isSpace();
}

// A boundary finder over the few characters around `position`, and where `position` is in it.
struct Around {
    qsizetype from;
    QTextBoundaryFinder finder;
};

Around around(QStringView text, qsizetype position) {
    const qsizetype from = std::max<qsizetype>(0, position - longest_cluster);
    const qsizetype to = std::min(text.size(), position + longest_cluster);
    Around result{from, QTextBoundaryFinder(QTextBoundaryFinder::Grapheme,
                                            text.constData() + from, to - from)};
    result.finder.setPosition(position - from);
    return result;
}

} // namespace

qsizetype next_character(QStringView text, qsizetype position) {
    if (position >= text.size())
        return text.size();
    Around at = around(text, position);
    const qsizetype next = at.finder.toNextBoundary();
    return next > 0 ? at.from + next : position + 1;
}

qsizetype previous_character(QStringView text, qsizetype position) {
    if (position <= 0)
        return 0;
    Around at = around(text, position);
    const qsizetype previous = at.finder.toPreviousBoundary();
    return previous >= 0 && at.from + previous < position ? at.from + previous : position - 1;
}

qsizetype character_start(QStringView text, qsizetype position) {
    if (position <= 0 || position >= text.size())
        return std::clamp<qsizetype>(position, 0, text.size());
    Around at = around(text, position);
    if (at.finder.isAtBoundary())
        return position;
    const qsizetype previous = at.finder.toPreviousBoundary();
    if (previous > 0 || at.from == 0)
        return at.from + std::max<qsizetype>(0, previous);
    return text[position].isLowSurrogate() ? position - 1 : position;
}

qsizetype next_word(QStringView text, qsizetype position) {
    const qsizetype size = text.size();
    if (position < 0 || position >= size)
        return std::clamp<qsizetype>(position, 0, size);
    if (is_separator(text[position])) {
        while (position < size && is_separator(text[position]))
            ++position;
    } else {
        while (position < size && !is_space(text, position) && !is_separator(text[position]))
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
        while (position > 0 && !is_space(text, position - 1) && !is_separator(text[position - 1]))
            --position;
    }
    return position;
}

std::pair<qsizetype, qsizetype> word_at(QStringView text, qsizetype position) {
    const qsizetype start = previous_word(text, std::min(position + 1, text.size()));
    qsizetype end = next_word(text, start);
    while (end > position && end > start && is_space(text, end - 1))
        --end;
    return {start, end};
}
