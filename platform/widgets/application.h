// The application object: owns the forms, runs the event loop, yields to waiting events on
// request, shows an exception that escapes an event handler, and ends when its main form closes.
// What comes before Qt starts is its first base (startup_guard.h), its set-ups are functions of
// their own (application_setup.h), the box is the error box's (error_box.h), and the controls
// reach it through control_host.h.
//
//   TApplication application(argc, argv);
//   Application->Initialize();
//   Application->CreateForm(Form1);
//   Application->Run();
#pragma once

#include "platform/widgets/form.h"
#include "platform/widgets/startup_guard.h"

#include <QApplication>

#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

namespace perfect {

class TApplication : private detail::BeforeQApplication, public QApplication {
public:
    // Only the program's name, argv[0], is used; every other argument is ignored.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // No start-up hook is registered in this program, so there is nothing to do.
    void Initialize() {}

    // Creates a form and keeps it until the application ends; the first one becomes the main form.
    template <class Form> void CreateForm(Form*& reference) {
        auto form = std::make_unique<Form>();
        reference = form.get();
        forms_.push_back(std::move(form));
    }

    // Shows the main form and handles events until the terminated flag is set.
    void Run();

    // Handles every waiting event, including those posted meanwhile, then returns without
    // waiting. A quit request among them sets Terminated() and does not stop the caller.
    void ProcessMessages();

    // Puts a quit request on the event queue; the loop, or a yield, takes it.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // From the executable's name (see application_title); captions the error box.
    const QString& Title() const { return title_; }
    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

    // The error box, modal to the main form: stop icon, one OK button, the title as caption, the
    // message with its full stop.
    void ShowException(const std::exception& error);

    // Calls an event handler. An exception that escapes it is shown here and never reaches Qt,
    // and the event loop carries on.
    template <class Handler> void HandleEvent(Handler&& handler) {
        try {
            handler();
        } catch (const std::exception& error) {
            ShowException(error);
        } catch (...) {
            ShowException(std::runtime_error("Exception of an unknown type"));
        }
    }

protected:
    bool event(QEvent* event) override;

private:
    std::vector<std::unique_ptr<TForm>> forms_;
    QString title_;
    bool terminated_ = false;
};

// The one application object, set while it exists.
extern TApplication* Application;

} // namespace perfect
