// The search run: what the start button does.
//
// The program has three layers. platform/ stands in for the old desktop class library
// (TApplication, TForm and the controls over Qt Widgets; convert.h with the integer conversions,
// toolkit-free). search/ holds is_perfect and this run, which touch the window only through
// SearchWindow, so they build and are tested without a display. ui/ is the program: TForm1, whose
// button hands itself, seen as a SearchWindow, to run_search.
#pragma once

#include <string>
#include <string_view>

namespace perfect {

// The five things a run does to the window, all on the window's own thread.
class SearchWindow {
public:
    virtual ~SearchWindow() = default;
    // Empties the results list.
    virtual void clearResults() = 0;
    // The limit box's text exactly as typed, UTF-8.
    virtual std::string inputText() = 0;
    // Puts `line` on a line of its own at the end of the results list.
    virtual void appendResult(std::string_view line) = 0;
    // Handles every event waiting for the window, then returns without waiting for more. A click
    // handled here may start a nested run, which finishes before this call returns.
    virtual void yield() = 0;
    // Shows the number just tested.
    virtual void setProgress(std::string_view text) = 0;
};

// Reads the limit, then tests 1..limit in order: test, append any perfect number, yield, show
// progress. A limit of 0 or below tests nothing. Throws EConvertError, after clearing the list,
// when the limit text is not an integer.
//
// Runs nest: a click handled inside a yield starts another run there. Every level holds a stack
// frame chain through the toolkit's event dispatch, so a held-down key could nest runs until the
// thread's stack overflows. Past max_nested_runs levels a further start does nothing at all.
void run_search(SearchWindow& window);

// The deepest nest of runs on one thread, so that a held-down key cannot overflow the stack; the
// stack each level takes is measured by the window's abuse tests and given in the README.
inline constexpr int max_nested_runs = 32;

} // namespace perfect

// Outside projects have always found these at global scope.
using perfect::max_nested_runs;
using perfect::run_search;
using perfect::SearchWindow;
