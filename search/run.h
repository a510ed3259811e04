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

// The five things a run does to the window, all on the window's own thread.
class SearchWindow {
public:
    virtual ~SearchWindow() = default;
    // Empties the results list.
    virtual void clearResults() = 0;
    // The limit box's text exactly as typed, UTF-8.
    virtual std::string inputText() = 0;
    // Puts `line` on a line of its own at the end of the results list (see result_line_insert).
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

// How many runs may be under way at once on one thread, the outermost included.
//
// Measured in the real window, from one click handled inside a yield to the next (Qt's dispatch,
// the button, the run, the yield): 3.7 KiB of stack per level for a mouse click and 2.4 KiB for
// Enter, 4.3 to 4.6 KiB in the sanitizer build. At 32 levels, with an error box open at the
// deepest, the whole program stays within about 200 KiB of stack: a 40th of Linux's usual 8 MiB,
// a fifth of Windows' 1 MiB. The window tests hold a level to 8 KiB and run the full nest on a
// 256 KiB stack. A bound worked out from the stack limit at start-up would help only between
// about 100 KiB, below which the program cannot even open its window, and 200 KiB; so it is fixed.
inline constexpr int max_nested_runs = 32;

// What to write at the end of a list holding `text` so that `line` becomes its new last line:
// `line` and a line break when the text is empty or ends with one, else a line break first.
//   result_line_insert("6\n", "28") == "28\n", result_line_insert("typed", "6") == "\n6"
std::string result_line_insert(std::string_view text, std::string_view line);
