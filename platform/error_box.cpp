#include "platform/error_box.h"

#include "platform/error_box_text.h"

#include <QLabel>
#include <QScreen>

ErrorBox::ErrorBox(const QString& caption, const QString& message, QWidget* owner)
    : QMessageBox(QMessageBox::Critical, caption, QString(), QMessageBox::Ok, owner) {
    setTextFormat(Qt::PlainText);
    setText(fitted_message(isolated_quote(message), font(), screen()->availableGeometry()));
    // The lines, the isolation marks and the "…" are for drawing only: a screen reader gets the
    // message as it is worded.
    if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        label->setAccessibleName(message);
}
