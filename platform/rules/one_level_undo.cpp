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
    lastKind_ = EditKind::Other;
    caret_ = -1;
}

void OneLevelUndo::changed(const QString& text, EditKind kind, qsizetype caret) {
    if (!continuesRun(text, kind, caret))
        before_ = now_;
    now_ = text;
    canUndo_ = true;
    lastKind_ = kind;
    caret_ = caret;
}

// Whether `text` is the text now with characters typed in where the last typed ones ended, or
// with characters deleted where the last deleted ones were (behind the caret by Backspace, in
// front of it by Delete).
bool OneLevelUndo::continuesRun(const QString& text, EditKind kind, qsizetype caret) const {
    if (!canUndo_ || kind == EditKind::Other || kind != lastKind_ || caret < 0 || caret_ < 0)
        return false;
    const QStringView was(now_), is(text);
    if (kind == EditKind::Typing) {
        const qsizetype grown = is.size() - was.size();
        return grown > 0 && caret - grown == caret_ && is.left(caret_) == was.left(caret_) &&
               is.mid(caret) == was.mid(caret_);
    }
    const qsizetype removed = was.size() - is.size();
    return removed > 0 && (caret == caret_ || caret + removed == caret_) &&
           is.left(caret) == was.left(caret) && is.mid(caret) == was.mid(caret + removed);
}

TextReplacement OneLevelUndo::undo() {
    TextReplacement back = text_replacement(now_, before_);
    std::swap(before_, now_);
    lastKind_ = EditKind::Other;
    caret_ = -1;
    return back;
}
