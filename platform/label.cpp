#include "platform/label.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    // Opaque, so that a new caption repaints the label alone and not the form beneath it.
    setAutoFillBackground(true);
    layout_.setTextOption(QTextOption(Qt::AlignLeft | Qt::AlignTop));
}

void TLabel::setCaption(const QString& caption) {
    setText(caption);
    fit();
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fit();
}

// Draws what QLabel would: the one line of the caption at the top left, in the text colour.
void TLabel::paintEvent(QPaintEvent*) {
    if (layout_.text() != text()) // set through QLabel, not setCaption
        fit();
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layout_.draw(&painter, QPointF(0, 0));
}

// The caption's line rounded up in both directions: what adjustSize gives a QLabel.
void TLabel::fit() {
    layout_.setText(text());
    layout_.setFont(font());
    layout_.beginLayout();
    QTextLine line = layout_.createLine();
    line.setLineWidth(QWIDGETSIZE_MAX);
    layout_.endLayout();
    resize(qCeil(line.naturalTextWidth()), qCeil(line.height()));
}
