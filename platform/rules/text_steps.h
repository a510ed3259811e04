// Where the caret of a line of text goes, step by step: by a character as the user sees one
// (a letter with its accents, a surrogate pair, a syllable of an Indic script as Qt groups it,
// an emoji beside one whole all the same), and by a word as Qt's text layouts step, which
// stop after a run of letters or of punctuation and the spaces that follow it (a control
// character, drawn as a space, is one). Each reads only as far into the text as the step goes,
// however long the text.
#pragma once

#include <QStringView>

#include <utility>

namespace perfect {

qsizetype next_character(QStringView text, qsizetype position);
qsizetype previous_character(QStringView text, qsizetype position);
// Where a character the user sees starts, at or before `position`.
qsizetype character_start(QStringView text, qsizetype position);

//   next_word(u"ab, cd", 0) == 2, next_word(u"ab, cd", 2) == 4
qsizetype next_word(QStringView text, qsizetype position);
qsizetype previous_word(QStringView text, qsizetype position);
// The word a double click at `position` selects, without the spaces after it: {start, end}.
std::pair<qsizetype, qsizetype> word_at(QStringView text, qsizetype position);

} // namespace perfect
