// A text label that sizes itself to its caption and takes no focus.
#pragma once

#include "platform/widgets/label/caption_size.h"
#include "platform/widgets/label/frame_pacer.h"

#include <QLabel>

namespace perfect {

class TLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString caption READ text WRITE setCaption)

public:
    explicit TLabel(QWidget* parent = nullptr);

    // Shows `caption` and fits the label to it. A run sets it after every candidate: whatever
    // reads the label (text(), a screen reader asking for its name) has the new caption at once,
    // but the screen and the notice to assistive technology that the name changed have it once a
    // frame (see FramePacer).
    void setCaption(const QString& caption);

protected:
    void changeEvent(QEvent* event) override;

private:
    // The caption as it now stands to the screen, and the notice of its name.
    void present();
    // A fixed size, so that a new caption of the same size asks no layout of the form.
    void fit();

    CaptionSize captionSize_;
    FramePacer pacer_;
    bool nameChanged_ = false; // and no notice has gone out since
};

} // namespace perfect
