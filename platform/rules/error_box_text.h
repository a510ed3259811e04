// The error box's text: a message with its full stop, fitted to the screen.
#pragma once

#include <QString>
#include <QStringList>

class QFont;
class QRect;

namespace perfect {

// A full stop is added when the message is not empty and its last character sorts after "."
// (as letters and digits do).
//   with_full_stop("'x' is not a valid integer value") == "'x' is not a valid integer value."
//   with_full_stop("Done.") == "Done.", with_full_stop("Stop!") == "Stop!"
QString with_full_stop(const QString& message);

// The message with its quoted part, from the first "'" to the last, isolated for bidirectional
// layout (FSI ... PDI), so that direction marks in the user's text cannot reorder the rest.
//   isolated_quote("'12a' is not a valid integer value.") ==
//   "'\u206812a\u2069' is not a valid integer value."; a message with fewer than two quotes is
//   unchanged.
QString isolated_quote(const QString& message);

// Shortens `text` to at most `max_chars` characters by putting "…" in place of its middle, so
// that its start and end stay readable; shorter texts come back unchanged.
//   elide_middle("abcdefghij", 5) == "ab…ij"
QString elide_middle(const QString& text, qsizetype max_chars);

// The message as the box draws it in `font` on a screen of `screen`: in lines that fit a third of
// the screen's width (broken between words where it can, anywhere else) and at most a third of
// its height, the middle left out beyond that. So a huge message neither pushes the OK button off
// the screen, nor takes seconds to lay out, nor is cut off at the box's edge.
QString fitted_message(const QString& message, const QFont& font, const QRect& screen);

// The box as the system's message box copies it on Ctrl+C: caption, message and the buttons'
// captions (each followed by three spaces) between dashed rules, in lines ended by CR LF.
//   message_box_copy_text("Perfect", "'1a' is not a valid integer value.", {"OK"}) ==
//   "---------------------------\r\nPerfect\r\n---------------------------\r\n"
//   "'1a' is not a valid integer value.\r\n---------------------------\r\n"
//   "OK   \r\n---------------------------\r\n"
QString message_box_copy_text(const QString& caption, const QString& message,
                              const QStringList& buttons);

} // namespace perfect
