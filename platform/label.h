// A text label that sizes itself to its caption and takes no focus.
#pragma once

#include <QLabel>
#include <QTextLayout>

class TLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString caption READ text WRITE setCaption)

public:
    explicit TLabel(QWidget* parent = nullptr);

    // Shows `caption` and fits the label to it.
    void setCaption(const QString& caption);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fit();

    // A run sets the caption after every candidate. Laid out once here, it gives both the size
    // and the paint, where QLabel would shape the text twice (sizeHint, then paintEvent).
    QTextLayout layout_;
};
