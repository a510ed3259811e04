// The error box: the stop icon, one OK button, a caption and a message. It draws the message
// fitted to the screen, the user's text isolated (error_box_text.h), but what a screen reader
// reads and what Ctrl+C copies is the message itself, exact and whole.
//
//   show_error_box(QStringLiteral("Perfect"),
//                  QStringLiteral("'12a' is not a valid integer value."), Form1);
#pragma once

#include <QMessageBox>

namespace perfect {

class ErrorBox : public QMessageBox {
    Q_OBJECT

public:
    ErrorBox(const QString& caption, const QString& message, QWidget* owner);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What Ctrl+C (or Ctrl+Insert) puts on the clipboard; see message_box_copy_text.
    QString copyText() const;

    QString message_;
};

// Shows an error box modal to `owner`'s window (see exec_window_modal) and returns once it is
// answered. An empty caption stays empty, and the box cannot be minimised.
void show_error_box(const QString& caption, const QString& message, QWidget* owner);

} // namespace perfect
