// Every way to paste into the limit box and the results list, whatever the clipboard holds and
// whoever holds it: no owner at all (a fresh desktop), an owner that offers no text, one that
// stops answering, and one that offers text, which is pasted as before. The program runs as a
// process and is driven from outside, so that the clipboard's owner is another program, as for a
// user.
#include "program_driver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <csignal>

namespace perfect {

namespace {

// Who holds the selection a paste reads, as this process sets it up.
enum class Owner { Nobody, ImageOnly, HtmlOnly, Text };

void own(QClipboard::Mode mode, Owner owner) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard); // no program holds either any more
    clipboard->clear(QClipboard::Selection);
    if (owner == Owner::Nobody)
        return;
    auto* data = new QMimeData;
    if (owner == Owner::ImageOnly)
        data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG\r\n\x1a\n", 8));
    else if (owner == Owner::HtmlOnly)
        data->setHtml(QStringLiteral("<b>7</b>"));
    else
        data->setText(QStringLiteral("7\n8"));
    clipboard->setMimeData(data, mode);
}

// The box's whole text, as Ctrl+A and Ctrl+C in it hand it over, once the program holds the
// clipboard; empty if it never does. The text must not be empty.
QString boxText(Program& perfect) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    perfect.key(QStringLiteral("ctrl+a"));
    perfect.key(QStringLiteral("ctrl+c"));
    // The program asks this process for what it pastes, so the wait turns the event loop.
    QString text;
    perfect.waitFor(
        [&] { return !clipboard->ownsClipboard() && !(text = clipboard->text()).isEmpty(); });
    return text;
}

// Pastes the way named, in the box that has the focus at `where`.
void paste(Program& perfect, QPoint where, const QString& way) {
    if (way == u"middle button") {
        xdotool(at(perfect.window(), where) << "click"
                                            << "2");
        return;
    }
    if (way == u"context menu") {
        xdotool(at(perfect.window(), where) << "click"
                                            << "3");
        const QString menu = perfect.findOtherWindow();
        QVERIFY(!menu.isEmpty());
        // "&Paste" is the menu's P; when there is nothing to paste it is disabled and the menu
        // stays, which Escape closes.
        perfect.key(QStringLiteral("p"));
        perfect.waitFor([&] { return perfect.otherWindow().isEmpty(); }, 1000);
        if (!perfect.otherWindow().isEmpty())
            perfect.key(QStringLiteral("Escape"));
        QVERIFY(perfect.waitFor([&] { return perfect.otherWindow().isEmpty(); }));
        return;
    }
    perfect.key(way);
}

} // namespace

class PasteTest : public QObject {
    Q_OBJECT

private slots:
    void pasteSurvivesWhatTheClipboardHolds_data();
    void pasteSurvivesWhatTheClipboardHolds();
    void pasteWaitsOutAnOwnerThatStopsAnswering_data();
    void pasteWaitsOutAnOwnerThatStopsAnswering();
};

void PasteTest::pasteSurvivesWhatTheClipboardHolds_data() {
    QTest::addColumn<bool>("results"); // into the results list, else into the limit box
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("owner");
    QTest::addColumn<QString>("after"); // the box's text after "ab" was typed and pasted into
    const struct {
        const char* name;
        Owner owner;
        const char* results;
        const char* limit;
    } holdings[] = {
        {"nobody", Owner::Nobody, "ab", "ab"},
        {"an image only", Owner::ImageOnly, "ab", "ab"},
        {"rich text only", Owner::HtmlOnly, "ab", "ab"},
        // The list takes every line; the limit box the first.
        {"two lines", Owner::Text, "ab7\n8", "ab7"},
    };
    for (const char* way : {"ctrl+v", "shift+Insert", "middle button", "context menu"})
        for (const auto& holding : holdings) {
            QTest::addRow("results list, %s, %s", way, holding.name)
                << true << QString::fromLatin1(way) << int(holding.owner)
                << QString::fromLatin1(holding.results);
            QTest::addRow("limit box, %s, %s", way, holding.name)
                << false << QString::fromLatin1(way) << int(holding.owner)
                << QString::fromLatin1(holding.limit);
        }
}

void PasteTest::pasteSurvivesWhatTheClipboardHolds() {
    QFETCH(bool, results);
    QFETCH(QString, way);
    QFETCH(int, owner);
    QFETCH(QString, after);
    Program perfect;
    QVERIFY(perfect.found());
    const QPoint box = results ? memo2 : edit1;
    perfect.click(box);
    perfect.type(QStringLiteral("ab"));
    own(way == u"middle button" ? QClipboard::Selection : QClipboard::Clipboard, Owner(owner));
    paste(perfect, box, way);
    const QString text = boxText(perfect);
    QVERIFY2(perfect.process().state() == QProcess::Running, "the program ended");
    QCOMPARE(text, after);
    perfect.close();
    QVERIFY(perfect.endsWithSuccess());
}

void PasteTest::pasteWaitsOutAnOwnerThatStopsAnswering_data() {
    QTest::addColumn<bool>("results");
    QTest::newRow("results list") << true;
    QTest::newRow("limit box") << false;
}

// Another copy of the program copies a text and then stops (as a hung program does): the paste
// waits for it as long as Qt waits for any owner, finds nothing and leaves the text as it was.
void PasteTest::pasteWaitsOutAnOwnerThatStopsAnswering() {
    QFETCH(bool, results);
    Program owner;
    QVERIFY(owner.found());
    owner.click(edit1);
    owner.type(QStringLiteral("5"));
    own(QClipboard::Clipboard, Owner::Nobody);
    QCOMPARE(boxText(owner), QStringLiteral("5"));
    ::kill(pid_t(owner.process().processId()), SIGSTOP);

    Program perfect;
    QVERIFY(perfect.found());
    const QPoint box = results ? memo2 : edit1;
    perfect.click(box);
    perfect.type(QStringLiteral("ab"));
    perfect.key(QStringLiteral("ctrl+v"));
    const QString text = boxText(perfect);
    ::kill(pid_t(owner.process().processId()), SIGCONT);
    QVERIFY2(perfect.process().state() == QProcess::Running, "the program ended");
    QCOMPARE(text, QStringLiteral("ab"));
    perfect.close();
    QVERIFY(perfect.endsWithSuccess());
    owner.close();
    QVERIFY(owner.endsWithSuccess());
}

} // namespace perfect

QTEST_MAIN(perfect::PasteTest)
#include "paste_test.moc"
