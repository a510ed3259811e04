#include "platform/widgets/label/label.h"

#include "platform/widgets/label/held_name_changes.h"

#include <QBackingStore>
#include <QEvent>
#include <QPainter>
#include <QWindow>
#include <QtMath>

namespace {

// The caption's one line, as wide as it needs: what adjustSize gives a QLabel.
QTextLine lay_out(QTextLayout& layout, const QString& text, const QFont& font) {
    layout.setText(text);
    layout.setFont(font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(QWIDGETSIZE_MAX);
    layout.endLayout();
    return line;
}

QSize rounded_up(const QTextLine& line) {
    return QSize(qCeil(line.naturalTextWidth()), qCeil(line.height()));
}

// The first character where `now` differs from `before`, or 0 when their lengths differ.
qsizetype first_change(const QString& before, const QString& now) {
    if (before.size() != now.size())
        return 0;
    qsizetype i = 0;
    while (i < now.size() && before[i] == now[i])
        ++i;
    return i;
}

} // namespace

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    // Opaque, so that a new caption repaints the label alone and not the form beneath it.
    setAutoFillBackground(true);
    layout_.setTextOption(QTextOption(Qt::AlignLeft | Qt::AlignTop));
    held_name_changes::hold(this);
}

void TLabel::setCaption(const QString& caption) {
    if (caption == text())
        return;
    // QLabel::setText would ask Qt to repaint the label through the whole window's repaint; the
    // label paints itself instead (paintNow).
    const bool updates = !testAttribute(Qt::WA_UpdatesDisabled);
    setAttribute(Qt::WA_UpdatesDisabled);
    setText(caption);
    setAttribute(Qt::WA_UpdatesDisabled, !updates);
    fit();
    if (updates)
        schedule();
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        digitsBuilt_ = false;
        digits_.clear();
        painted_.clear();
        layout_.setText(QString());
        fit();
    }
}

// Draws what QLabel would: the one line of the caption at the top left, in the text colour.
void TLabel::paintEvent(QPaintEvent*) {
    if (layout_.text() != text())
        layOut();
    QPainter painter(this);
    paintCaption(painter);
    // Into the backing store, or some other device (a grab): whichever, the next paint of
    // its own repaints the whole label.
    painted_.clear();
}

void TLabel::paintCaption(QPainter& painter) const {
    painter.setPen(palette().color(foregroundRole()));
    for (const QGlyphRun& run : glyphs_)
        painter.drawGlyphRun(QPointF(0, 0), run);
}

bool TLabel::frameDue() const {
    const QWindow* handle = window()->windowHandle();
    return !pacer_ || !handle || pacer_->parent() != handle || pacer_->frameDue();
}

// The caption as it now stands goes to the screen, and the notice that it changed to assistive
// technology. A label that cannot be painted directly now (not on the screen, say) is left to Qt,
// which repaints it the usual way once it can.
void TLabel::paintNow() {
    if (!paintDirect() && isVisible())
        update();
    held_name_changes::release(this);
    QWindow* handle = window()->windowHandle();
    if (!handle)
        return;
    if (!pacer_ || pacer_->parent() != handle)
        pacer_ = &FramePacer::of(handle, &DuePaint::paintDue);
    pacer_->presented();
}

// Straight into the window's backing store, the label's own background first (as Qt fills it for
// an opaque label), then only the pixels that changed flushed to the screen. Where that cannot be
// done (the window is not on the screen, say), Qt repaints it the usual way once it can.
bool TLabel::paintDirect() {
    QWidget* top = window();
    QWindow* handle = top->windowHandle();
    QBackingStore* store = top->backingStore();
    if (!isVisible() || !store || !handle || !handle->isExposed() || store->size() != top->size())
        return false;
    const QPoint offset = mapTo(top, QPoint());
    const QRect whole(offset, size());
    QRegion area = visibleRegion().translated(offset);
    if (area.isEmpty())
        return true;
    // A new number whose digits are known repaints from its first changed digit on, on a fresh
    // background, unclipped where no ink can stray: clipping costs the painter more than all
    // else.
    const QString caption = text();
    const qsizetype from = first_change(painted_, caption);
    DigitGlyphs::Repaint part;
    const bool fromDigits = from > 0 && digits_.valid() && DigitGlyphs::isDigits(caption);
    if (fromDigits) {
        part = digits_.repaint(caption, from, width());
        area &= whole.adjusted(part.left, 0, 0, 0);
    }
    if (!fromDigits && layout_.text() != caption)
        layOut();
    store->beginPaint(area);
    {
        QPainter painter(store->paintDevice());
        if (!fromDigits || part.clip)
            painter.setClipRegion(area);
        painter.translate(offset);
        painter.fillRect(rect().adjusted(part.left, 0, 0, 0), palette().brush(backgroundRole()));
        if (fromDigits) {
            painter.setPen(palette().color(foregroundRole()));
            painter.drawGlyphRun(QPointF(0, 0), part.glyphs);
        } else {
            paintCaption(painter);
        }
    }
    store->endPaint();
    store->flush(area, handle);
    painted_ = caption;
    return true;
}

// Lays the caption out for painting; returns its size, rounded up.
QSize TLabel::layOut() {
    const QTextLine line = lay_out(layout_, text(), font());
    glyphs_ = layout_.glyphRuns();
    return rounded_up(line);
}

// A fixed size, so that a new caption of the same size asks no layout of the form.
void TLabel::fit() {
    const QString caption = text();
    const bool digits = DigitGlyphs::isDigits(caption);
    if (digits && !digitsBuilt_) {
        digitsBuilt_ = true;
        digits_.build(font(), layout_.textOption());
    }
    QSize fitted;
    if (digits && digits_.valid()) {
        // Laid out only for a paint of the whole caption (by Qt, or after a change of size).
        layout_.setText(QString());
        fitted = digits_.size(caption);
    } else {
        fitted = layOut();
    }
    if (fitted == size())
        return;
    painted_.clear();
    setFixedSize(fitted);
}
