// The program's one window: the exercise on perfect numbers, a limit box, a start button, the
// results list and a progress label. Its layout is stored data (Unit1.ui); the class adds the
// start button's handler, which hands the window to the search run (search/run.h), and the test.
#pragma once

#include "platform/widgets/button.h"
#include "platform/widgets/edit/edit.h"
#include "platform/widgets/form.h"
#include "platform/widgets/label/label.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/notify_event.h"
#include "search/run.h"

#include <cstdint>

namespace perfect {

class TForm1 : public TForm, private SearchWindow {
public:
    TMemo* Memo1;     // the exercise, read-only
    TMemo* Memo2;     // the results, one per line
    TButton* Button1; // starts a run
    TEdit* Edit1;     // the limit
    TLabel* Label1;   // the number just tested

    explicit TForm1(QWidget* Owner = nullptr);

    // Runs the search to the limit in Edit1; see run_search.
    void Button1Click(TObject* Sender);
    // The exercise's test, the form's own operation as the exercise names it; the run, which must
    // not depend on the window, calls the same perfect::is_perfect directly.
    std::int32_t is_perfect(std::int32_t value);

private:
    // What the run does to the window.
    void clearResults() override;
    std::string inputText() override;
    void appendResult(std::string_view line) override;
    void yield() override;
    void setProgress(std::string_view text) override;
};

extern TForm1* Form1;

} // namespace perfect
