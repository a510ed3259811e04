#include "platform/rules/error_box_text.h"

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QStringList>
#include <QTextLayout>

namespace perfect {

QString with_full_stop(const QString& message) {
    if (message.isEmpty() || message.back() <= u'.')
        return message;
    return message + u'.';
}

QString isolated_quote(const QString& message) {
    const qsizetype open = message.indexOf(u'\'');
    const qsizetype close = message.lastIndexOf(u'\'');
    if (open < 0 || close == open)
        return message;
    QString isolated = message;
    isolated.insert(close, QChar(0x2069));    // POP DIRECTIONAL ISOLATE
    isolated.insert(open + 1, QChar(0x2068)); // FIRST STRONG ISOLATE
    return isolated;
}

QString elide_middle(const QString& text, qsizetype max_chars) {
    if (text.size() <= max_chars)
        return text;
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

QString fitted_message(const QString& message, const QFont& font, const QRect& screen) {
    const QFontMetrics metrics(font);
    // Narrow enough that the box's own wrapping (from half the screen's width on) never starts.
    const int width = qMin(screen.width() / 3, 400);
    const int max_lines = qMax(screen.height() / 3 / metrics.lineSpacing(), 3);
    // Cut by characters first, so that a megabyte is never laid out.
    QString text = elide_middle(message, qsizetype(max_lines) *
                                             (width / qMax(metrics.averageCharWidth(), 1) + 1));
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    // The spaces (and separators) where a line was broken: the break stands in for them.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        while (!lines[i].isEmpty() && lines[i].back().isSpace())
            lines[i].chop(1);
    if (lines.size() > max_lines) {
        const qsizetype head = max_lines / 2;
        lines =
            lines.first(head) + QStringList{QStringLiteral("…")} + lines.last(max_lines - head - 1);
    }
    return lines.join(u'\n');
}

QString message_box_copy_text(const QString& caption, const QString& message,
                              const QStringList& buttons) {
    const QString rule = QStringLiteral("---------------------------\r\n");
    const QString end = QStringLiteral("\r\n");
    QString text = rule + caption + end + rule + message + end + rule;
    for (const QString& button : buttons)
        text += button + QStringLiteral("   ");
    return text + end + rule;
}

} // namespace perfect
