// The application, TApplication (platform/widgets/application.h), with the program's window in
// this process, against a real X server: its yield, which handles what is posted meanwhile, does
// not wait, and returns however much keeps coming; and closing the window during a run, which ends
// the application once the run is over (last, since it ends the application).
#include "window_driver.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QTimer>

namespace perfect {

class ApplicationTest : public Form1Test {
    Q_OBJECT

private slots:
    void yieldHandlesEventsPostedMeanwhile();
    void yieldDoesNotWait();
    void yieldIsBoundedAgainstEndlessPosting();

    // Ends the application: keep it last.
    void closingDuringARunEndsAfterTheRun();
};

namespace {

// Posts itself a chain of `left` events, one from the handling of the other.
class Chain : public QObject {
public:
    int handled = 0;
    int left = 0;
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++handled;
        if (--left > 0)
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }
};

} // namespace

void ApplicationTest::yieldHandlesEventsPostedMeanwhile() {
    Chain chain;
    chain.left = 50;
    QCoreApplication::postEvent(&chain, new QEvent(QEvent::User));
    Application->ProcessMessages();
    QCOMPARE(chain.handled, 50);
}

void ApplicationTest::yieldDoesNotWait() {
    bool fired = false;
    QTimer::singleShot(1000, [&] { fired = true; });
    Application->ProcessMessages();
    QVERIFY(!fired);
    QTRY_VERIFY(fired);
}

void ApplicationTest::yieldIsBoundedAgainstEndlessPosting() {
    Chain endless;
    endless.left = -1; // never reaches 0
    QCoreApplication::postEvent(&endless, new QEvent(QEvent::User));
    Application->ProcessMessages(); // returns at all
    QVERIFY(endless.handled > 0);
    QCoreApplication::removePostedEvents(&endless);
}

void ApplicationTest::closingDuringARunEndsAfterTheRun() {
    QVERIFY(!Application->Terminated());
    typeLimit(QStringLiteral("3000"));
    bool terminatedAtClose = true;
    bool visibleAfterClose = false;
    int closedAt = 0;
    DuringRun close([] { return progress() >= 100; },
                    [&] {
                        closedAt = progress();
                        Form1->close();
                        terminatedAtClose = Application->Terminated();
                        visibleAfterClose = Form1->isVisible();
                    });
    clickButton();
    QVERIFY(closedAt >= 100);
    // The request was only queued at close; a later yield took it, and the run went on.
    QVERIFY(!terminatedAtClose);
    QVERIFY(visibleAfterClose);
    QVERIFY(Application->Terminated());
    QCOMPARE(Form1->Label1->text(), QStringLiteral("3000"));
    QCOMPARE(Form1->Memo2->toPlainText(), QStringLiteral("6\n28\n496\n"));
    QVERIFY(Form1->isVisible());
    // Back in the event loop, the loop ends at its first check.
    Application->Run();
}

} // namespace perfect

FORM1_TEST_MAIN(perfect::ApplicationTest)

#include "application_test.moc"
