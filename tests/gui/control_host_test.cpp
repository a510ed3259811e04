// What the controls ask of the application (control_host.h): a button's handler and the close of a
// form, first with no TApplication (a plain QApplication), then with one, in this process on
// Qt's offscreen platform.
#include "platform/widgets/application.h"
#include "platform/widgets/button.h"
#include "platform/widgets/form.h"

#include <QTest>

#include <stdexcept>

namespace perfect {

// Controls made where no TApplication exists work alone.
class ControlsAloneTest : public QObject {
    Q_OBJECT

private slots:
    void clickRunsTheHandler();
    void exceptionReachesTheCaller();
    void formCloses();
};

void ControlsAloneTest::clickRunsTheHandler() {
    TButton button;
    TObject* sender = nullptr;
    button.OnClick = [&sender](TObject* Sender) { sender = Sender; };
    button.Click();
    QCOMPARE(sender, &button);
}

// No application shows it, so it is the caller's.
void ControlsAloneTest::exceptionReachesTheCaller() {
    TButton button;
    button.OnClick = [](TObject*) { throw std::runtime_error("a failure"); };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, button.Click());
}

void ControlsAloneTest::formCloses() {
    TForm form;
    form.show();
    QVERIFY(form.close());
    QVERIFY(form.isHidden());
}

// The functions run in their order: the last ends the application.
class ControlsInAnApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void anotherFormClosesAlone();
    void mainFormAsksForTheEnd();

private:
    TForm* main_ = nullptr;
    TForm* other_ = nullptr;
};

void ControlsInAnApplicationTest::initTestCase() {
    Application->CreateForm(main_);
    Application->CreateForm(other_);
    QCOMPARE(Application->MainForm(), main_);
    main_->show();
    other_->show();
}

void ControlsInAnApplicationTest::anotherFormClosesAlone() {
    QVERIFY(other_->close());
    QVERIFY(other_->isHidden());
    Application->ProcessMessages();
    QVERIFY(!Application->Terminated());
}

// The main form stays up until the application ends, which a quit request taken from the queue
// begins.
void ControlsInAnApplicationTest::mainFormAsksForTheEnd() {
    QVERIFY(!main_->close());
    QVERIFY(main_->isVisible());
    QVERIFY(!Application->Terminated());
    Application->ProcessMessages();
    QVERIFY(Application->Terminated());
    QVERIFY(main_->isVisible());
}

} // namespace perfect

int main(int argc, char** argv) {
    using namespace perfect;
    int failed = 0;
    {
        QApplication application(argc, argv);
        ControlsAloneTest alone;
        failed += QTest::qExec(&alone, argc, argv);
    }
    {
        TApplication application(argc, argv);
        ControlsInAnApplicationTest hosted;
        failed += QTest::qExec(&hosted, argc, argv);
    }
    return failed;
}

#include "control_host_test.moc"
