// A top-level window built from a stored layout (a Designer .ui file compiled by uic).
//
// The layout stores the window's outer size (frame and title bar included) as its size, its
// screen position as Left and Top, and the density it was drawn at: PixelsPerInch and the window
// font's TextHeight there. Controls keep their place from the top-left corner of the client
// area, which scrolls when it is smaller than the controls' extent.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <QWidget>

class QScrollBar;

namespace perfect {

class TForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Left MEMBER left_)
    Q_PROPERTY(int Top MEMBER top_)
    Q_PROPERTY(int PixelsPerInch MEMBER pixelsPerInch_)
    Q_PROPERTY(int TextHeight MEMBER textHeight_)

public:
    explicit TForm(QWidget* owner = nullptr);

    // The controls the layout created, in creation order (the scroll bars are not among them).
    QList<QWidget*> controls() const;
    QScrollBar* horizontalScrollBar() const { return horizontal_; }
    QScrollBar* verticalScrollBar() const { return vertical_; }

protected:
    // Builds the window from its stored layout: uic's setupUi, then what the layout means.
    template <class Layout> void loadLayout(Layout& layout) {
        layout.setupUi(this);
        loaded();
    }

    // Closing the main form asks the application to end; the window stays up meanwhile.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A wheel turned over the client area (outside a control that scrolls itself) scrolls it.
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void loaded();
    void scaleForDensity();
    void fitOuterSize();
    void updateScrollBars();
    void scrollTo(QPoint position);
    void scrollIntoView(QWidget* control);
    QRect viewport() const;

    int left_ = 0;
    int top_ = 0;
    int pixelsPerInch_ = 96;
    int textHeight_ = 13;
    QSize outerSize_;
    QMargins fittedMargins_;
    QPoint scrolled_; // how far the controls are moved up and left
    QScrollBar* horizontal_;
    QScrollBar* vertical_;
};

} // namespace perfect
