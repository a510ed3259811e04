// A push button that runs OnClick when pressed: by a mouse click, or while it has the focus by
// Space or by Enter without Shift, Ctrl or Alt. While focused it is drawn as the default button;
// the arrow keys move the focus along the tab order, Right and Down forward.
#pragma once

#include "platform/widgets/notify_event.h"

#include <QPushButton>

namespace perfect {

class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent = nullptr);

    TNotifyEvent OnClick;
    // Runs OnClick as a press does, showing whatever exception escapes it.
    void Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace perfect
