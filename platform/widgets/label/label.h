// A text label that sizes itself to its caption and takes no focus.
#pragma once

#include "platform/widgets/label/digit_glyphs.h"
#include "platform/widgets/label/due_paint.h"
#include "platform/widgets/label/frame_pacer.h"

#include <QGlyphRun>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QTextLayout>

class TLabel : public QLabel, private DuePaint {
    Q_OBJECT
    Q_PROPERTY(QString caption READ text WRITE setCaption)

public:
    explicit TLabel(QWidget* parent = nullptr);

    // Shows `caption` and fits the label to it. A run sets it after every candidate: the label
    // paints the new caption itself, at once or at most one frame later (see DuePaint), and
    // assistive technology hears of the change as often.
    void setCaption(const QString& caption);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool frameDue() const override;
    void paintNow() override;
    // Paints into the backing store and flushes; false where that cannot be done now.
    bool paintDirect();
    void paintCaption(QPainter& painter) const;
    QSize layOut();
    void fit();

    // Laid out once here, the caption gives both the size and the glyphs to paint, where QLabel
    // would shape the text twice (sizeHint, then paintEvent).
    QTextLayout layout_;
    QList<QGlyphRun> glyphs_;
    // A run's captions are numbers: put together from digits shaped once.
    DigitGlyphs digits_;
    bool digitsBuilt_ = false;
    // What the window's backing store shows of the label, or empty when that is not known: a new
    // number repaints only the digits that changed.
    QString painted_;
    // The frames of the window the label was last painted in.
    QPointer<FramePacer> pacer_;
};
