// The one level of undo of both edit boxes (the limit box and the results list) by their keys and
// context menus, platform/widgets/undo_keys_and_menu.h over platform/rules/one_level_undo.h, in the
// program's window in this process, against a real X server: what makes one change, the second
// Ctrl+Z that redoes, the program's own text, and the menus' entries.
#include "window_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QList>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>

namespace perfect {

class UndoKeysAndMenuTest : public Form1Test {
    Q_OBJECT

private slots:
    void oneLevelOfUndo_data();
    void oneLevelOfUndo();
    void undoRuns_data();
    void undoRuns();
    void contextMenus();
};

void UndoKeysAndMenuTest::oneLevelOfUndo_data() {
    QTest::addColumn<QWidget*>("control");
    QTest::newRow("Edit1") << static_cast<QWidget*>(Form1->Edit1);
    QTest::newRow("Memo2") << static_cast<QWidget*>(Form1->Memo2);
}

void UndoKeysAndMenuTest::oneLevelOfUndo() {
    QFETCH(QWidget*, control);
    auto* edit = qobject_cast<TEdit*>(control);
    const auto text = [&] {
        return edit ? edit->text() : static_cast<QPlainTextEdit*>(control)->toPlainText();
    };
    const auto undo = [&] { QTest::keyClick(control, Qt::Key_Z, Qt::ControlModifier); };
    control->setFocus();
    QTest::keyClicks(control, QStringLiteral("12"));
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text(), QStringLiteral("12pasted"));
    undo(); // the text before the paste
    QCOMPARE(text(), QStringLiteral("12"));
    undo(); // the undo undone
    QCOMPARE(text(), QStringLiteral("12pasted"));
    QTest::keyClick(control, Qt::Key_End);
    QTest::keyClicks(control, QStringLiteral("34"));
    undo(); // the typing, as one change
    QCOMPARE(text(), QStringLiteral("12pasted"));
    undo(); // and nothing older
    QCOMPARE(text(), QStringLiteral("12pasted34"));
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(control, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(text(), QString());
    undo(); // the cut
    QCOMPARE(text(), QStringLiteral("12pasted34"));
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(control, QStringLiteral("98"));
    QCOMPARE(text(), QStringLiteral("98"));
    undo(); // typing over a selection, as one change
    QCOMPARE(text(), QStringLiteral("12pasted34"));
    // The program's own text leaves nothing to undo.
    if (edit) {
        edit->setText(QStringLiteral("7"));
    } else {
        typeLimit(QStringLiteral("6"));
        clickButton();
        control->setFocus();
    }
    const QString set = text();
    undo();
    QCOMPARE(text(), set);
}

void UndoKeysAndMenuTest::undoRuns_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("keys"); // typed after "12345" was set, caret at the end
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("undone"); // after one Ctrl+Z
    // <B> Backspace, <D> Delete, <L> Left, <H> Home, <E> Enter; anything else is typed.
    // clang-format off
    QTest::newRow("Edit1: Backspaces, one change")    << "Edit1" << "<B><B><B>"    << "12"       << "12345";
    QTest::newRow("Edit1: Deletes, one change")       << "Edit1" << "<H><D><D>"    << "345"      << "12345";
    QTest::newRow("Edit1: deletions apart, two")      << "Edit1" << "<B><L><B>"    << "124"      << "1234";
    QTest::newRow("Edit1: typing, one change")        << "Edit1" << "678"          << "12345678" << "12345";
    QTest::newRow("Memo2: Backspaces, one change")    << "Memo2" << "<B><B><B>"    << "12"       << "12345";
    QTest::newRow("Memo2: Deletes, one change")       << "Memo2" << "<H><D><D>"    << "345"      << "12345";
    QTest::newRow("Memo2: deletions apart, two")      << "Memo2" << "<B><L><B>"    << "124"      << "1234";
    QTest::newRow("Memo2: Enter within the typing")   << "Memo2" << "6<E>7<E>"     << "123456\n7\n" << "12345";
    QTest::newRow("Memo2: typing after Backspaces")   << "Memo2" << "<B><B>ab"     << "123ab"    << "123";
    // clang-format on
}

// What makes one change, as in the system's edit control: a run of typed characters (Enter in the
// results list among them), a run of deletions at the caret.
void UndoKeysAndMenuTest::undoRuns() {
    QFETCH(QString, control);
    QFETCH(QString, keys);
    QWidget* box = Form1->findChild<QWidget*>(control);
    const auto text = [&] {
        return box == Form1->Edit1 ? Form1->Edit1->text() : Form1->Memo2->toPlainText();
    };
    if (box == Form1->Edit1)
        Form1->Edit1->setText(QStringLiteral("12345"));
    else
        Form1->Memo2->setPlainText(QStringLiteral("12345"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End, box == Form1->Memo2 ? Qt::ControlModifier : Qt::NoModifier);
    static const QHash<QString, Qt::Key> named{{"<B>", Qt::Key_Backspace},
                                               {"<D>", Qt::Key_Delete},
                                               {"<L>", Qt::Key_Left},
                                               {"<H>", Qt::Key_Home},
                                               {"<E>", Qt::Key_Return}};
    for (qsizetype i = 0; i < keys.size();) {
        const QString key = keys.mid(i, 3);
        if (named.contains(key)) {
            QTest::keyClick(box, named[key]);
            i += 3;
        } else {
            QTest::keyClick(box, keys[i++].toLatin1());
        }
    }
    QTEST(text(), "edited");
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QTEST(text(), "undone");
}

// Both boxes offer the same entries, with no Redo (a second Undo redoes), and Undo is enabled
// exactly when Ctrl+Z would change the text; chosen, it does what Ctrl+Z does.
void UndoKeysAndMenuTest::contextMenus() {
    QList<QStringList> seen;
    for (QWidget* control :
         {static_cast<QWidget*>(Form1->Edit1), static_cast<QWidget*>(Form1->Memo2)}) {
        const auto text = [&] {
            return control == Form1->Edit1 ? Form1->Edit1->text() : Form1->Memo2->toPlainText();
        };
        control->setFocus();
        // The program's own text, then typed text, then that undone (a redo to come).
        for (const bool expected : {false, true, true}) {
            if (expected && text().isEmpty() && seen.size() % 3 == 1)
                QTest::keyClicks(control, QStringLiteral("ab"));
            bool enabled = !expected;
            QMenu* menu = nullptr;
            seen << contextMenu(control, enabled, menu);
            QVERIFY(menu);
            QVERIFY2(enabled == expected,
                     qPrintable(control->objectName() + u' ' + seen.back().join(u'|')));
            if (seen.size() % 3 == 2) { // choose Undo
                QAction* undo = menu->actions().value(seen.back().indexOf(QStringLiteral("&Undo")));
                QVERIFY(undo);
                undo->trigger();
                QCOMPARE(text(), QString());
            }
            menu->close();
        }
    }
    QVERIFY2(!seen[0].contains(QStringLiteral("&Redo")), qPrintable(seen[0].join(u'|')));
    for (const QStringList& entries : seen)
        QCOMPARE(entries, seen[0]);
}

} // namespace perfect

FORM1_TEST_MAIN(perfect::UndoKeysAndMenuTest)

#include "undo_keys_and_menu_test.moc"
