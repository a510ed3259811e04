/*
 * Joins the stored layout to the search: the constructor copies the layout's widget pointers into
 * the form, a click passes the form to run_search, and the overrides turn the run's calls into
 * widget updates.
 */
#include "Unit1.h"

#include "platform/widgets/application.h"
#include "search/perfect.h"

// uic writes the stored layout's class names as the layout has them, at global scope.
using perfect::TButton;
using perfect::TEdit;
using perfect::TLabel;
using perfect::TMemo;

#include "ui_Unit1.h"

#include <functional>

namespace perfect {

TForm1* Form1 = nullptr;

namespace {

// The size goes along because a string_view need not end in a null.
QString from_utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

TForm1::TForm1(QWidget* Owner) : TForm(Owner) {
    Ui::TForm1 layout;
    loadLayout(layout);
    Memo1 = layout.Memo1;
    Memo2 = layout.Memo2;
    Button1 = layout.Button1;
    Edit1 = layout.Edit1;
    Label1 = layout.Label1;
    // Needs Button1 set above; binding this leaves the sender as the handler's one open argument.
    Button1->OnClick = std::bind_front(&TForm1::Button1Click, this);
}

void TForm1::Button1Click(TObject* /*Sender*/) {
    run_search(*this);
}

std::int32_t TForm1::is_perfect(std::int32_t value) {
    // Without the qualifier the name would find this member, which would call itself endlessly.
    return perfect::is_perfect(value);
}

void TForm1::clearResults() {
    Memo2->clear();
}

std::string TForm1::inputText() {
    return Edit1->text().toStdString();
}

void TForm1::appendResult(std::string_view line) {
    Memo2->appendLine(from_utf8(line));
}

void TForm1::yield() {
    Application->ProcessMessages();
}

void TForm1::setProgress(std::string_view text) {
    Label1->setCaption(from_utf8(text));
}

} // namespace perfect
