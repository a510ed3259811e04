// The error box: the stop icon, one OK button, a caption and a message. It draws the message
// fitted to the screen, the user's text isolated (error_box_text.h), but what a screen reader
// reads is the message itself, exact and whole.
//
//   ErrorBox box(QStringLiteral("Perfect"), QStringLiteral("'12a' is not a valid integer value."),
//                Form1);
//   box.exec();
#pragma once

#include <QMessageBox>

class ErrorBox : public QMessageBox {
    Q_OBJECT

public:
    ErrorBox(const QString& caption, const QString& message, QWidget* owner);
};
