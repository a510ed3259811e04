#include "platform/rules/one_level_undo.h"

#include <QStringView>

#include <utility>

TextReplacement text_replacement(const QString& from, const QString& to) {
    const qsizetype shorter = qMin(from.size(), to.size());
    qsizetype head = 0;
    while (head < shorter && from[head] == to[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && from[from.size() - 1 - tail] == to[to.size() - 1 - tail])
        ++tail;
    return {head, from.size() - head - tail, to.mid(head, to.size() - head - tail)};
}

void OneLevelUndo::reset(const QString& text) {
    before_.clear();
    now_ = text;
    canUndo_ = false;
    typedEnd_ = -1;
}

void OneLevelUndo::changed(const QString& text, qsizetype typedEnd) {
    if (!continuesTyping(text, typedEnd))
        before_ = now_;
    now_ = text;
    canUndo_ = true;
    typedEnd_ = typedEnd;
}

// Whether `text` is the text now with characters typed in where the last typed ones ended.
bool OneLevelUndo::continuesTyping(const QString& text, qsizetype typedEnd) const {
    const qsizetype grown = text.size() - now_.size();
    if (!canUndo_ || typedEnd_ < 0 || typedEnd < 0 || grown <= 0 || typedEnd - grown != typedEnd_)
        return false;
    const QStringView was(now_), is(text);
    return is.left(typedEnd_) == was.left(typedEnd_) && is.mid(typedEnd) == was.mid(typedEnd_);
}

TextReplacement OneLevelUndo::undo() {
    TextReplacement back = text_replacement(now_, before_);
    std::swap(before_, now_);
    typedEnd_ = -1;
    return back;
}
