#include "platform/rules/accessible_text.h"

#include <limits>

namespace perfect {

int as_offset(qsizetype offset) {
    return int(qMin<qsizetype>(offset, std::numeric_limits<int>::max()));
}

QString PlainTextAnswers::text(int startOffset, int endOffset) const {
    return text_.mid(startOffset, endOffset - startOffset);
}

int PlainTextAnswers::characterCount() const {
    return as_offset(text_.size());
}

void PlainTextAnswers::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
}

namespace {

// Between two printable ASCII characters a grapheme cluster always ends (Unicode's rules, UAX #29):
// no rule joins them, and the rules that look back (emoji sequences, pairs of flag letters) do
// not look back past them. The text's ends are such places too.
bool sure_cluster_break(const QString& text, qsizetype position) {
    const auto plain = [&](qsizetype at) {
        const char16_t c = text[at].unicode();
        return c >= 0x20 && c < 0x7f;
    };
    return position <= 0 || position >= text.size() || (plain(position - 1) && plain(position));
}

// How far to look for such a place before taking the whole text.
constexpr qsizetype cluster_reach = 256;

// The nearest sure break at or before `position`; -1 if none is within reach.
qsizetype sure_break_back(const QString& text, qsizetype position) {
    for (qsizetype at = position; at >= 0 && position - at <= cluster_reach; --at)
        if (sure_cluster_break(text, at))
            return at;
    return -1;
}

// The nearest sure break at or after `position`; -1 if none is within reach.
qsizetype sure_break_on(const QString& text, qsizetype position) {
    for (qsizetype at = position; at <= text.size() && at - position <= cluster_reach; ++at)
        if (sure_cluster_break(text, at))
            return at;
    return -1;
}

} // namespace

std::pair<qsizetype, qsizetype> cluster_stretch(const QString& text, qsizetype offset) {
    const qsizetype near = sure_break_back(text, offset);
    const qsizetype start = near > 0 ? sure_break_back(text, near - 1) : near;
    const qsizetype next = offset < text.size() ? sure_break_on(text, offset + 1) : text.size();
    const qsizetype end = next >= 0 && next < text.size() ? sure_break_on(text, next + 1) : next;
    if (start < 0 || end < 0)
        return {0, text.size()};
    return {start, end};
}

} // namespace perfect
