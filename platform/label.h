// A text label that sizes itself to its caption and takes no focus.
#pragma once

#include <QLabel>

class TLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString caption READ text WRITE setCaption)

public:
    explicit TLabel(QWidget* parent = nullptr);

    // Shows `caption` and fits the label to it.
    void setCaption(const QString& caption);

protected:
    void changeEvent(QEvent* event) override;
};
