/*
 * Pure functions over their arguments, with no shared state, that settle a title, an error text, a
 * shortened text and a start-up show state; each can be called on its own and in any order.
 */
#include "platform/shell_rules.h"

QString application_title(const QString& executable_path) {
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole string.
    QString title = executable_path.mid(executable_path.lastIndexOf(u'/') + 1);
    if (const qsizetype stop = title.indexOf(u'.'); stop >= 0)
        title.truncate(stop);
    if (title.isEmpty())
        return title;
    return title.front() + title.mid(1).toLower();
}

QString with_full_stop(const QString& message) {
    if (message.isEmpty() || message.back() <= u'.')
        return message;
    return message + u'.';
}

QString elide_middle(const QString& text, qsizetype max_chars) {
    if (text.size() <= max_chars)
        return text;
    // One place goes to the ellipsis and the head takes the odd one left: for 6, kept is 5, head 3
    // and tail 2, so "abcdefghij" becomes "abc…ij".
    const qsizetype kept = qMax<qsizetype>(max_chars - 1, 0);
    qsizetype head = (kept + 1) / 2;
    qsizetype tail = kept - head;
    // Never cut a character outside the basic plane in half.
    if (head > 0 && text.at(head - 1).isHighSurrogate())
        --head;
    if (tail > 0 && text.at(text.size() - tail).isLowSurrogate())
        --tail;
    return text.left(head) + u'…' + text.right(tail);
}

StartupShow startup_show(ShowRequest request) {
    switch (request) {
    case ShowRequest::Maximized:
        return StartupShow::Maximized;
    case ShowRequest::MinimizedNoActivate:
        return StartupShow::Minimized;
    case ShowRequest::None:
    case ShowRequest::Other:
        break;
    }
    return StartupShow::Normal;
}
