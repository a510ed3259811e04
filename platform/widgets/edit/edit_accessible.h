// What assistive technology reads and edits of a TEdit: its text, caret and selection, with the
// role and states of an editable line, as Qt offers them for its own line edit. Edits made through
// it are the user's, as if typed (TEdit::replace).
#pragma once

#include <QAccessibleWidget>

namespace perfect {

class TEdit;

// Has Qt give every TEdit an EditAccessible; calls after the first do nothing.
void install_edit_accessible();

class EditAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit EditAccessible(TEdit* edit);

    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString& text) override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // One selection at most; an index other than 0 names none.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;

    int cursorPosition() const override;
    void setCursorPosition(int position) override;

    QString text(int startOffset, int endOffset) const override;
    // An offset of -2 is the caret's (IAccessible2's IA2_TEXT_OFFSET_CARET), as for Qt's line edit.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;

    // In screen coordinates.
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // An end of -1 is the text's end, as in GTK's editable text (and AT-SPI's GetText).
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    using BoundaryQuery = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType,
                                                                int*, int*) const;

    TEdit* edit() const;
    // What `query` answers of the text, the caret's offset for -2.
    QString textNear(BoundaryQuery query, int offset, QAccessible::TextBoundaryType boundaryType,
                     int* startOffset, int* endOffset) const;
    // `offset` within the text: 0 to its length.
    qsizetype bounded(qsizetype offset) const;
    qsizetype boundedEnd(qsizetype start, qsizetype end) const;
};

} // namespace perfect
