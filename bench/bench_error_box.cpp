// The error box under a huge limit text, in the program's own window. Prints "key value" lines:
//   short_ms, mebibyte_ms   medians of the time from a press of Button1 to the error box being on
//                           the screen (its window exposed), for "12a" and for a mebibyte of
//                           digits with a letter at the end;
//   heap_10_kib, heap_100_kib, rss_10_kib, rss_100_kib
//                           the heap in use and the resident set after ten and after a hundred
//                           such mebibyte boxes in a row, each shown and closed.
//   scripts/with-xvfb.sh build-bench/bench/bench_error_box [repetitions]
#include "Unit1.h"
#include "median.h"
#include "memory_use.h"
#include "platform/widgets/application.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace perfect {

namespace {

// Presses the button with a limit text that fails; notes when the error box is first exposed,
// and closes it then.
class BoxTimer : public QObject {
public:
    BoxTimer() { qApp->installEventFilter(this); }

    // Puts `limit` in the limit box and lets the window paint it, as after a paste. (The first
    // paint of a mebibyte line takes longer than the box itself, and belongs to the paste.)
    void enter(const QString& limit) {
        Form1->Edit1->setFocus();
        Form1->Edit1->setText(limit);
        Application->ProcessMessages();
    }

    // Milliseconds from a press of the button to the error box on the screen.
    double press() {
        shownMs_ = -1;
        clock_.start();
        // As a click does: the focus goes to the button, then it runs its handler, which returns
        // once the box is closed.
        Form1->Button1->setFocus(Qt::MouseFocusReason);
        Form1->Button1->Click();
        if (shownMs_ < 0) {
            std::fprintf(stderr, "bench_error_box: no error box was shown\n");
            std::exit(1);
        }
        return shownMs_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Expose || shownMs_ >= 0)
            return false;
        QMessageBox* box = boxShownIn(watched);
        if (!box || !box->windowHandle()->isExposed())
            return false;
        shownMs_ = double(clock_.nsecsElapsed()) / 1e6;
        QMetaObject::invokeMethod(box, &QDialog::accept, Qt::QueuedConnection);
        return false;
    }

private:
    static QMessageBox* boxShownIn(const QObject* window) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget);
                box && box->windowHandle() == window)
                return box;
        return nullptr;
    }

    QElapsedTimer clock_;
    double shownMs_ = -1;
};

// Digits and a letter, different each time.
QString mebibyte(int variant) {
    return QString(1 << 20, u'9') + QStringLiteral("x%1").arg(variant);
}

double pressMs(BoxTimer& boxes, const QString& limit) {
    boxes.enter(limit);
    return boxes.press();
}

void measure(int repetitions) {
    BoxTimer boxes;
    pressMs(boxes, QStringLiteral("12a")); // the first box loads what every box needs
    std::vector<double> shortMs, mebibyteMs;
    for (int i = 0; i < repetitions; ++i) {
        shortMs.push_back(pressMs(boxes, QStringLiteral("12a")));
        mebibyteMs.push_back(pressMs(boxes, mebibyte(i)));
    }
    std::printf("short_ms %.3f\nmebibyte_ms %.3f\n", median(shortMs), median(mebibyteMs));
    // The same mebibyte each time: setting it anew would only add the cost of its layout.
    boxes.enter(mebibyte(0));
    for (int shown = 1; shown <= 100; ++shown) {
        boxes.press();
        if (shown == 10 || shown == 100)
            std::printf("heap_%d_kib %ld\nrss_%d_kib %ld\n", shown, heapKib(), shown, rssKib());
    }
}

} // namespace

} // namespace perfect

int main(int argc, char** argv) {
    using namespace perfect;
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 5;
    TApplication application(argc, argv);
    Application->CreateForm(Form1);
    Form1->show();
    QTimer::singleShot(0, [=] {
        measure(repetitions);
        Application->Terminate();
    });
    Application->Run();
}
