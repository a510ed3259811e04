/*
 * Keeps the last change as a position, the text it removed and the length it put in. Changes that
 * continue a run are merged into that record, others replace it. An undo swaps the record for its
 * own reverse, so the caller must apply each returned replacement before it reports another change
 * or undoes again.
 */
#include "platform/rules/one_level_undo.h"

#include <utility>

namespace perfect {

TextReplacement text_replacement(QStringView from, QStringView to) {
    const qsizetype shorter = qMin(from.size(), to.size());
    qsizetype head = 0;
    while (head < shorter && from[head] == to[head])
        ++head;
    // The end may not reach into the common start: "aa" to "aaa" has head 2, so tail stays 0 and
    // the result is {2, 0, "a"}.
    qsizetype tail = 0;
    while (tail < shorter - head && from[from.size() - 1 - tail] == to[to.size() - 1 - tail])
        ++tail;
    return {head, from.size() - head - tail, to.mid(head, to.size() - head - tail).toString()};
}

void OneLevelUndo::reset() {
    start_ = 0;
    removed_.clear();
    inserted_ = 0;
    canUndo_ = false;
    lastKind_ = EditKind::Other;
}

void OneLevelUndo::changed(qsizetype start, const QString& removed, qsizetype inserted,
                           EditKind kind) {
    if (canUndo_ && kind == lastKind_) {
        // Typed on where the last typed characters ended.
        if (kind == EditKind::Typing && removed.isEmpty() && start == start_ + inserted_) {
            // removed_ stays as it is, so typing over a selection and on still brings the
            // selection back.
            inserted_ += inserted;
            return;
        }
        // Deleted on where the last deleted characters were: behind the caret (Backspace) or in
        // front of it (Delete).
        if (kind == EditKind::Deleting && inserted == 0 && inserted_ == 0) {
            // Backspace twice in "abc" removes "c" at 2, then "b" at 1: 1 + 1 == 2, so the record
            // becomes "bc" at 1.
            if (start + removed.size() == start_) {
                removed_.prepend(removed);
                start_ = start;
                return;
            }
            if (start == start_) {
                removed_.append(removed);
                return;
            }
        }
    }
    start_ = start;
    removed_ = removed;
    inserted_ = inserted;
    canUndo_ = true;
    lastKind_ = kind;
}

TextReplacement OneLevelUndo::undo(QStringView text) {
    // With "ab" typed after "12", this returns {2, 2, ""} and records "ab" as removed, so the next
    // undo returns {2, 0, "ab"}. `text` must still be the text before the replacement is applied.
    TextReplacement back{start_, inserted_, std::exchange(removed_, {})};
    removed_ = text.mid(start_, inserted_).toString();
    inserted_ = back.inserted.size();
    // Typing after an undo thus starts a change of its own.
    lastKind_ = EditKind::Other;
    return back;
}

} // namespace perfect
