// The window in this process under abuse through a real X server: floods of clicks and a held-down
// Enter key nesting runs up to their bound (and what each level costs in stack), and invalid
// inputs in a row, up to a hundred error boxes.
#include "program_driver.h"
#include "window_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// Follows the clicks on a button that are under way, one inside the other: `released` comes just
// before the click's handler runs, and our own `clicked` slot, connected after the button's own,
// just after it returns. At the first click seen at each depth it notes where the stack stood.
class ClickNesting : public QObject {
public:
    explicit ClickNesting(QAbstractButton* button) {
        connect(button, &QAbstractButton::released, this, &ClickNesting::entered);
        connect(button, &QAbstractButton::clicked, this, [this] { --depth_; });
    }
    int deepest() const { return int(frames_.size()); }
    // Stack bytes from one level of clicks to the next, averaged over the levels inside runs.
    std::ptrdiff_t bytesPerLevel() const {
        // The outermost click comes from the test's own event loop, every other from a yield.
        if (frames_.size() < 3)
            return 0;
        return std::ptrdiff_t(frames_[1] - frames_.back()) / std::ptrdiff_t(frames_.size() - 2);
    }

private:
    void entered() {
        ++depth_;
        if (std::size_t(depth_) > frames_.size())
            frames_.push_back(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
    }

    int depth_ = 0;
    std::vector<std::uintptr_t> frames_;
};

// What the runs' nest may cost per level: the figure the bound in search/run.h was chosen for.
constexpr std::ptrdiff_t stack_per_level_budget = 8 * 1024;

// Counts the key presses that the X server repeated for a held-down key.
class RepeatCounter : public QObject {
public:
    RepeatCounter() { qApp->installEventFilter(this); }
    int repeats = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            repeats += static_cast<QKeyEvent*>(event)->isAutoRepeat();
        return false;
    }
};

// Notes whether any error box has been shown, however soon it was closed again.
class BoxShown : public QObject {
public:
    BoxShown() { qApp->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(object))
            seen = true;
        return false;
    }
};

// Clicks where the pointer is, one every 50 ms, up to 600. Each is a whole xdotool run, so that
// stopping never cuts a click short and leaves the button down.
class PacedClicks : public QObject {
public:
    PacedClicks() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (click_.state() != QProcess::NotRunning)
                return;
            if (left_-- == 0)
                return timer_.stop();
            click_.start(QStringLiteral("xdotool"), {"click", "1"});
        });
    }
    ~PacedClicks() override { stop(); }
    void start() { timer_.start(50); }
    bool done() const { return !timer_.isActive() && click_.state() == QProcess::NotRunning; }
    void stop() {
        timer_.stop();
        click_.waitForFinished();
    }

private:
    QTimer timer_;
    QProcess click_;
    int left_ = 600;
};

QString windowId() {
    return QString::number(Form1->winId());
}

} // namespace

class AbuseWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void floodNestsRunsUpToTheBound_data();
    void floodNestsRunsUpToTheBound();

    void invalidInputsInARow_data();
    void invalidInputsInARow();

private:
    void clickButton() { QTest::mouseClick(Form1->Button1, Qt::LeftButton); }
    void runsNormally();
};

void AbuseWindowTest::initTestCase() {
    QVERIFY(activateForm1());
}

void AbuseWindowTest::init() {
    clearForm1();
    QVERIFY(activateForm1());
}

void AbuseWindowTest::floodNestsRunsUpToTheBound_data() {
    QTest::addColumn<QString>("input"); // xdotool's commands, the pointer on the button
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("invalidAtBound");
    QTest::addColumn<QString>("limit");
    // clang-format off
    QTest::newRow("thousands of clicks")              << "click --repeat 3000 --delay 0 1" << false << false << "500";
    QTest::newRow("Enter presses")                    << "click 1 key --repeat 1000 --delay 0 Return" << false << false << "500";
    // The server repeats a held key from 660 ms on, 25 times a second. The clicks come 3 ms
    // apart, and on two cores a run to 500 ended before the next came (the nest stopped at 6 to
    // 9 levels): runs ten times as long nest whatever the machine.
    QTest::newRow("held Enter, and clicks meanwhile") << "click 1 keydown Return click --repeat 600 --delay 3 1 keyup Return" << true << false << "5000";
    // Every run that starts at the bound's last level then fails, and shows its box there.
    QTest::newRow("error boxes at the bound")         << "click --repeat 3000 --delay 0 1" << false << true << "500";
    // clang-format on
}

void AbuseWindowTest::floodNestsRunsUpToTheBound() {
    QFETCH(QString, input);
    QFETCH(bool, held);
    QFETCH(bool, invalidAtBound);
    QFETCH(QString, limit);
    Form1->Edit1->setText(limit);
    ClickNesting nesting(Form1->Button1);
    RepeatCounter keys;
    BoxShown box;
    // Clicks that keep coming after the bound is reached, until a box has been seen: however
    // slow the build, some arrive once the deepest run has ended and a level is free again.
    PacedClicks paced;
    const QList<ShownBox> boxes = closingErrorBoxes([&] {
        std::optional<DuringRun> invalid;
        if (invalidAtBound)
            invalid.emplace([&] { return nesting.deepest() > max_nested_runs; },
                            [&] {
                                Form1->Edit1->setText(QStringLiteral("x"));
                                paced.start();
                            });
        QProcess flood;
        flood.start(QStringLiteral("xdotool"), at(windowId(), button1) + input.split(u' '));
        QVERIFY(flood.waitForStarted());
        // The first click starts the outermost run inside this wait; the others arrive during runs.
        QTRY_VERIFY_WITH_TIMEOUT(flood.state() == QProcess::NotRunning, 60000);
        if (invalidAtBound) {
            QTRY_VERIFY_WITH_TIMEOUT(box.seen || paced.done(), 60000);
            paced.stop();
        }
        // xdotool has left, so the server has its input, but openbox may still hold clicks: once
        // it has let them all go, fetch and handle what is still on its way.
        QVERIFY(clickDelivered(60000));
        QGuiApplication::sync();
    });
    qInfo("%td bytes of stack per level of nesting", nesting.bytesPerLevel());
    QCOMPARE(nesting.deepest(), max_nested_runs + 1); // and the click at the bound started nothing
    QVERIFY2(nesting.bytesPerLevel() <= stack_per_level_budget,
             "the nesting bound in search/run.h needs another look");
    if (held)
        QVERIFY2(keys.repeats >= 10, "the X server repeated the held key too seldom to tell");
    QCOMPARE(boxes.isEmpty(), !invalidAtBound);
    // Every run ended with its 496, the interrupted ones after the runs they had started. Where
    // the last runs failed, the list holds only what the interrupted ones added after that.
    static const QRegularExpression whole(QStringLiteral("^6\n28\n496\n(((6\n)?28\n)?496\n)*$"));
    static const QRegularExpression rest(QStringLiteral("^(((6\n)?28\n)?496\n)*$"));
    const QString list = Form1->Memo2->toPlainText();
    QVERIFY2((invalidAtBound ? rest : whole).match(list).hasMatch(), qPrintable(list));
    QCOMPARE(Form1->Label1->text(), limit);
    runsNormally();
}

// A small run after the abuse: the window still works as at the start.
void AbuseWindowTest::runsNormally() {
    Form1->Edit1->setText(QStringLiteral("30"));
    QVERIFY(click(windowId(), button1));
    QTRY_COMPARE(Form1->Label1->text(), QStringLiteral("30"));
    QCOMPARE(Form1->Memo2->toPlainText(), QStringLiteral("6\n28\n"));
}

void AbuseWindowTest::invalidInputsInARow_data() {
    QTest::addColumn<int>("count");
    // clang-format off
    QTest::newRow("two, each its own box") << 2;
    QTest::newRow("ten")                   << 10;
    QTest::newRow("a hundred")             << 100;
    // clang-format on
}

void AbuseWindowTest::invalidInputsInARow() {
    QFETCH(int, count);
    // '#' and a number make each one invalid and different from the one before.
    const QStringList kinds{"x", "12a", "", " ", "2147483648", "-", "$", "0x", "değer"};
    QStringList inputs;
    for (int i = 0; i < count; ++i)
        inputs << kinds[i % kinds.size()] + u'#' + QString::number(i);
    const QWidgetList before = QApplication::topLevelWidgets();
    const QList<ShownBox> boxes = closingErrorBoxes([&] {
        for (const QString& input : inputs) {
            Form1->Edit1->setText(input);
            clickButton();
        }
    });
    QCOMPARE(boxes.size(), count);
    for (int i = 0; i < count; ++i)
        QCOMPARE(boxes[i].text, "'" + inputs[i] + "' is not a valid integer value.");
    // Every box is gone with its window, and the program goes on.
    QCOMPARE(QApplication::topLevelWidgets(), before);
    runsNormally();
}

FORM1_TEST_MAIN(AbuseWindowTest)

#include "abuse_window_test.moc"
