// The progress label, TLabel: its place and size for a caption, and what reaches the X server when
// it changes, as a run changes it: a new caption is sent at once when a frame is due and otherwise
// at the first yield a frame later, with nothing of the old one left over, and nothing is sent in
// between; when the program waits, the screen shows the caption exactly. The screen is read back
// from the X server, so a paint that stays in Qt's backing store, or a flush put off until later,
// fails. The frames are counted on a clock of the test's own, which moves only when the test says.
#include "window_driver.h"

#include "platform/widgets/label/frame_pacer.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace perfect {

namespace {

FramePacer::Clock::time_point now{};

// Moves the test's clock on by one refresh interval of the screen.
void nextFrame() {
    now += std::chrono::duration_cast<FramePacer::Clock::duration>(
        std::chrono::duration<qreal>(1.0 / Form1->screen()->refreshRate()));
}

// What the X server shows of `area` of the form (in the form's coordinates).
QImage onScreen(const QRect& area) {
    const QPoint origin = Form1->mapToGlobal(area.topLeft());
    return Form1->screen()
        ->grabWindow(0, origin.x(), origin.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// What the form should show in `area`, drawn afresh from its widgets.
QImage drawn(const QRect& area) {
    return Form1->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

// What the X server shows of `area` when the thread next waits for events (each event loop paints
// what is due before it waits), and what the form should show there then.
struct AtWait {
    QImage screen;
    QImage drawn;
};
AtWait atNextWait(const QRect& area) {
    AtWait seen;
    QEventLoop loop;
    const QMetaObject::Connection look = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
            if (!seen.screen.isNull())
                return;
            seen.screen = onScreen(area);
            seen.drawn = drawn(area);
            loop.quit();
        });
    QTimer::singleShot(0, [] {}); // a wake-up, should nothing else come
    loop.exec();
    QObject::disconnect(look);
    return seen;
}

} // namespace

class LabelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void captionReachesScreenOncePerFrame_data();
    void captionReachesScreenOncePerFrame();
    void runSendsOneCaptionPerFrame();
    void drawsCaptionAsQLabel_data();
    void drawsCaptionAsQLabel();
    void labelSizesItselfToItsCaption();
    void captionAfter_data();
    void captionAfter();
};

void LabelTest::initTestCase() {
    FramePacer::setClock([] { return now; });
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void LabelTest::init() {
    // Whatever waits goes to the screen now.
    nextFrame();
    Application->ProcessMessages();
}

void LabelTest::cleanupTestCase() {
    FramePacer::setClock({});
}

void LabelTest::captionReachesScreenOncePerFrame_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // clang-format off
    QTest::newRow("grows")                           << "7" << "10000";
    QTest::newRow("shrinks, the old digits must go") << "10000" << "9";
    QTest::newRow("same width")                      << "1234" << "5678";
    QTest::newRow("back to the stored caption")      << "8128" << "Label1";
    // A run's next numbers, most of their digits as before.
    QTest::newRow("next number, last digit")         << "8127" << "8128";
    QTest::newRow("next number, carried")            << "1299" << "1300";
    QTest::newRow("next number, one and seven")      << "171" << "177";
    // clang-format on
}

void LabelTest::captionReachesScreenOncePerFrame() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    TLabel* label = Form1->Label1;
    label->setCaption(before);
    QRect area = label->geometry();
    // A frame was due: the label was sent at once (and what lay beyond a wider caption before,
    // which Qt repaints with it).
    QCOMPARE(onScreen(area), drawn(area));
    Application->ProcessMessages();
    label->setCaption(after);
    const bool resized = label->geometry() != area;
    area = (area | label->geometry()).adjusted(-2, -2, 2, 2);
    Application->ProcessMessages();
    const QImage within = onScreen(area);
    nextFrame();
    Application->ProcessMessages();
    // Drawn afresh only now: a grab paints the label too, which must not help the yield's paint.
    const QImage now = drawn(area);
    // Qt repaints a label whose size changed at its own next pass, whatever the frame.
    if (!resized)
        QCOMPARE_NE(within, now);
    QCOMPARE(onScreen(area), now);
}

// In a run, the caption goes to the screen once per frame, as it stands when the frame is due: with
// the clock held, the screen keeps what it showed at 120 until 150, where a frame is let through,
// and then shows 150 until the next. (Qt repaints the label itself when it grows, at 10 and 100.)
void LabelTest::runSendsOneCaptionPerFrame() {
    clearForm1();
    const QRect area = QRect(Form1->Label1->pos(), QSize(40, 13)).adjusted(-2, -2, 2, 2);
    QImage at120;
    QImage at150;
    QImage at152;
    Form1->Edit1->setText(QStringLiteral("300"));
    const auto caption = [](const char* text) {
        return [text] { return Form1->Label1->text() == QLatin1String(text); };
    };
    DuringRun held(caption("120"), [&] { at120 = onScreen(area); });
    DuringRun frame(caption("150"), [&] {
        at150 = onScreen(area);
        nextFrame();
    });
    DuringRun later(caption("152"), [&] { at152 = onScreen(area); });
    clickButton();
    QCOMPARE(Form1->Label1->text(), QStringLiteral("300"));
    QCOMPARE(at150, at120);
    Form1->Label1->setCaption(QStringLiteral("150"));
    QCOMPARE(at152, atNextWait(area).screen);
}

void LabelTest::drawsCaptionAsQLabel_data() {
    QTest::addColumn<QString>("caption");
    // clang-format off
    QTest::newRow("the stored caption")    << "Label1";
    QTest::newRow("one digit")             << "1";
    QTest::newRow("the largest candidate") << "2147483647";
    QTest::newRow("kerned pairs")          << "AVATAR To Ty";
    QTest::newRow("Turkish letters")       << "çarpanlarının ğüşö İı";
    // clang-format on
}

// The label takes its size from its caption (for numbers, from the widths of their digits): it must
// look and measure exactly as Qt's own label adjusted to the caption does, in the form's font and
// colours.
void LabelTest::drawsCaptionAsQLabel() {
    QFETCH(QString, caption);
    TLabel* label = Form1->Label1;
    label->setCaption(caption);
    QLabel reference(caption, Form1);
    reference.setGeometry(QRect(label->geometry().bottomLeft() + QPoint(0, 20), QSize()));
    reference.adjustSize();
    QCOMPARE(label->size(), reference.size());
    const auto drawn = [](QWidget* widget) {
        return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    QCOMPARE(drawn(label), drawn(&reference));
}

void LabelTest::labelSizesItselfToItsCaption() {
    TLabel* label = Form1->Label1;
    QCOMPARE(label->pos(), QPoint(200, 280));
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    for (const QString& caption :
         {QStringLiteral("Label1"), QStringLiteral("1"), QStringLiteral("2147483647")}) {
        label->setCaption(caption);
        QCOMPARE(label->size(), QFontMetrics(label->font()).size(0, caption));
    }
}

void LabelTest::captionAfter_data() {
    QTest::addColumn<bool>("boxBefore");
    QTest::addColumn<QString>("nestedLimit"); // typed and clicked at 100, if not empty
    QTest::addColumn<int>("boxes");
    // clang-format off
    QTest::newRow("an error box")                << true  << QString()           << 1;
    QTest::newRow("a box opened inside a yield") << false << QStringLiteral("12a") << 1;
    QTest::newRow("a nested run")                << false << QStringLiteral("50")  << 0;
    // clang-format on
}

// Whatever came before, the label's caption reaches the screen: after a run to 300 with one of
// these before it or inside it, the screen shows 300 once the program waits.
void LabelTest::captionAfter() {
    QFETCH(bool, boxBefore);
    QFETCH(QString, nestedLimit);
    QFETCH(int, boxes);
    clearForm1();
    Form1->Edit1->setText(QStringLiteral("300"));
    std::unique_ptr<DuringRun> nested;
    if (!nestedLimit.isEmpty())
        nested = std::make_unique<DuringRun>(
            [] { return Form1->Label1->text() == QLatin1String("100"); },
            [nestedLimit] {
                Form1->Edit1->setText(nestedLimit);
                clickButton();
            });
    const QList<ShownBox> shown = closingErrorBoxes([&] {
        if (boxBefore)
            Application->HandleEvent([] { throw std::runtime_error("a failure"); });
        clickButton();
    });
    QCOMPARE(shown.size(), boxes);
    QCOMPARE(Form1->Label1->text(), QStringLiteral("300"));
    const QRect area = Form1->Label1->geometry().adjusted(-2, -2, 2, 2);
    const AtWait seen = atNextWait(area);
    QCOMPARE(seen.screen, seen.drawn);
}

} // namespace perfect

FORM1_TEST_MAIN(perfect::LabelTest)

#include "label_test.moc"
