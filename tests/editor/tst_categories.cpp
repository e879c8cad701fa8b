// Categories on a running program, on SQLite and on the private MariaDB
// server: the picker opened from the contract editor and from the main
// window, a new category made from the picker, removing one assignment,
// and the editor saving its list as a difference to what it loaded.
#include "tests/support/byname.h"
#include "data/connection.h"
#include "data/datamodule.h"
#include "data/programstate.h"
#include "editor/categories.h"
#include "editor/tform10.h"
#include "editor/tform3.h"
#include "editor/tform4.h"
#include "tests/support/fixtures.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"
#include "app/tform1.h"

#include <QListWidget>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>
#include <memory>

namespace {

using fixtures::count;
using fixtures::dbValue;

// The category keys of a contract as stored, in key order of the rows.
QStringList storedKeys(int contract)
{
    // A category assigned twice stays in the list twice, as for contract 2: "50", "50".
    QStringList keys;
    QSqlQuery q(DM->ADOConnection1->db());
    q.exec(QStringLiteral("SELECT KIH FROM KatZuordnung WHERE VID=%1 ORDER BY KZID").arg(contract));
    while (q.next())
        keys << q.value(0).toString();
    return keys;
}

// Gives the texts in row order. The editor's ListBox1 holds the names and ListBox2 the keys, entry
// by entry, so the tests read both with this and compare them position by position.
QStringList items(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// Clicks the picker's row showing `name`; false when none shows it.
bool clickCategory(const QString &name)
{
    QTableView *grid = byName<QTableView>(Form10, "DBAdvGrid1");
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        const QModelIndex i = grid->model()->index(r, 0);
        if (i.data().toString() == name) {
            // visualRect() is in viewport coordinates, so the click has to go to the viewport and
            // not to the grid itself.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(i).center());
            return true;
        }
    }
    // Callers wrap the call in QVERIFY, which ends their lambda here. Otherwise the next click
    // would accept whatever row happened to be current.
    return false;
}

// Reads the record the dataset stands on, not the grid's selection;
// newCategoryCancelledKeepsTheSelection checks that the two agree.
QString currentCategory() { return DM->Kategorien->asString(QStringLiteral("Bezeichnung")); }

} // namespace

// Works the real forms: Form3 is the contract editor, Form10 the picker and Form4 the input for a
// new category. init() only creates the program run, so a test has to call startWith() before it
// touches DM or a form. Steps on an open form run in lambdas given to modal::whileShown. A failed
// check there leaves only that lambda, so results are carried out in captured variables and
// compared after the form has closed.
class TstCategories : public QObject {
    Q_OBJECT
public:
    explicit TstCategories(Provider p) : m_provider(p) {}

private slots:
    void init();
    void cleanup();

    void pickerAddsToTheEditor_data();
    void pickerAddsToTheEditor();
    void editorCancelledStoresNothing();
    void editorSavesTheDifference();
    void pickerAssignsToTheListsContract();
    void pickerWithoutContractOpensNothing();
    void pickerCancelAddsNothing_data();
    void pickerCancelAddsNothing();
    void newCategoryIsPreselected();
    void newCategoryCancelledKeepsTheSelection();
    void newCategoryByReturn_data();
    void newCategoryByReturn();
    void removeDeletesExactlyOneAssignment();
    void removeWithNoAssignmentDoesNothing();

private:
    // Puts the shared rows and then `statements` into the database, starts the program and forgets
    // the dialogs recorded so far. The extra statements come last, so they can change or delete
    // the shared rows.
    void startWith(const QStringList &statements = {});
    // Opens contract `contract` in the editor and runs `inside` there.
    void inEditor(int contract, const std::function<void()> &inside);
    Provider m_provider;
    // Set in init() and dropped in cleanup(), so no test sees the rows or the forms' state of the
    // one before.
    std::unique_ptr<fixtures::ProgramRun> m_run;
};

void TstCategories::init()
{
    // Asked only for the MySQL provider, so the SQLite tests do not depend on a server.
    if (m_provider == Provider::MySQL)
        QV_REQUIRE_MARIADB();
    m_run = std::make_unique<fixtures::ProgramRun>();
}

// Harmless when init() ended before the run was made: resetting an empty pointer does nothing.
void TstCategories::cleanup() { m_run.reset(); }

void TstCategories::startWith(const QStringList &statements)
{
    // Three edge cases are in these rows. Category 52 has an empty name, assignment 11 points to
    // category 99, which has no row in Kategorien, and contract 2 has category 50 twice, told
    // apart only by KZID.
    QStringList all = {
        QStringLiteral("INSERT INTO Kategorien (KID, Bezeichnung) VALUES (50, 'IT'), (51, 'Recht'), (52, '')"),
        QStringLiteral("INSERT INTO Vertraege (VertragsID, Vertragstitel) VALUES (1, 'Wartung'), (2, 'Miete')"),
        QStringLiteral(
            "INSERT INTO KatZuordnung (KZID, VID, KIH) VALUES (10, 1, 50), (11, 1, 99), (12, 2, 50), (13, 2, 50)"),
        QStringLiteral("UPDATE optionen SET RefreshTime = 0"),
    };
    all += statements;
    m_run->prepare(m_provider, all);
    m_run->start();
    // Without this the tests could pass on one backend while claiming the other.
    QCOMPARE(DM->ADOConnection1->provider(), m_provider);
    // Messages from the start do not count; the tests compare the number of messages with 0
    // afterwards.
    m_run->dialogs().clearRecords();
}

void TstCategories::inEditor(int contract, const std::function<void()> &inside)
{
    // The editor opens the contract VTabelle stands on, so the record has to be found first.
    QVERIFY(DM->VTabelle->locate(QStringLiteral("VertragsID"), contract));
    QVERIFY(modal::whileShown(
        Form3, [] { Form1->Eintragaendern(); },
        [&] {
            inside();
            // An `inside` that has closed the editor itself, as the save in
            // editorSavesTheDifference does, needs no further click. One that only works the
            // picker, or that a failed check ended early, leaves the form open, and it is closed
            // here.
            if (Form3->isVisible())
                Form3->QVOfficeButton3Click();
        }));
}

void TstCategories::pickerAddsToTheEditor_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("stored");
    // Contract 1 starts with the keys 50 and 99. Key 99 has no category row, so its name is empty,
    // but it keeps its place in both lists and is stored again.
    QTest::newRow("another category") << "Recht" << QStringList{"IT", "", "Recht"} << QStringList{"50", "99", "51"};
    // Choosing "IT" again is not merged with the first entry: key 50 is listed twice and stored
    // twice.
    QTest::newRow("one it has: a second entry") << "IT" << QStringList{"IT", "", "IT"} << QStringList{"50", "99", "50"};
}

void TstCategories::pickerAddsToTheEditor()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, names);
    QFETCH(QStringList, stored);
    startWith();
    QStringList shownNames, shownKeys, listed;
    // Stays -1 if the lambda never gets that far, which fails the comparison with 2 below.
    int storedWhileOpen = -1;
    bool pickerShown = false;
    // Two modal forms are nested here: the editor is open, the click on Image1 opens the picker
    // over it, and the inner lambda chooses and accepts. The editor's lists are read only after
    // the picker has closed.
    inEditor(1, [&] {
        pickerShown = modal::whileShown(
            Form10, [] { QTest::mouseClick(byName<QToolButton>(Form3, "Image1"), Qt::LeftButton); },
            [&] {
                QCOMPARE(Form10->windowTitle(), QStringLiteral("Kategorien:"));
                for (int r = 0; r < byName<QTableView>(Form10, "DBAdvGrid1")->model()->rowCount(); ++r)
                    listed << byName<QTableView>(Form10, "DBAdvGrid1")->model()->index(r, 0).data().toString();
                QVERIFY(clickCategory(chosen));
                QTest::mouseClick(byName<QPushButton>(Form10, "QVOfficeButton2"), Qt::LeftButton);
            });
        shownNames = items(byName<QListWidget>(Form3, "ListBox1"));
        shownKeys = items(byName<QListWidget>(Form3, "ListBox2"));
        // Asked while the editor is still open and before its save: the database must hold the two
        // old rows although the list already shows three.
        storedWhileOpen = count(QStringLiteral("SELECT COUNT(*) FROM KatZuordnung WHERE VID=1"));
        Form3->QVOfficeButton2Click();
    });
    QVERIFY(pickerShown);
    // The picker is told where it was opened from: 1 from the editor, 2 from the main window, as
    // pickerAssignsToTheListsContract expects.
    QCOMPARE(Program.modes.CategoryCallerMode, 1);
    QCOMPARE(listed, (QStringList{"IT", "Recht"})); // sorted, the nameless one hidden
    QCOMPARE(shownNames, names);
    QCOMPARE(shownKeys, stored);
    QCOMPARE(storedWhileOpen, 2); // nothing written before the contract is saved
    QCOMPARE(storedKeys(1), stored);
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstCategories::editorCancelledStoresNothing()
{
    startWith();
    inEditor(1, [&] {
        modal::whileShown(
            Form10, [] { QTest::mouseClick(byName<QToolButton>(Form3, "Image1"), Qt::LeftButton); },
            [&] {
                QVERIFY(clickCategory(QStringLiteral("Recht")));
                QTest::mouseClick(byName<QPushButton>(Form10, "QVOfficeButton2"), Qt::LeftButton);
            });
        // Shows that the choice did reach the editor's list. Without it, the unchanged table below
        // would prove nothing about cancelling.
        QCOMPARE(byName<QListWidget>(Form3, "ListBox1")->count(), 3);
        QTest::mouseClick(byName<QPushButton>(Form3, "AdvGlowButton2"), Qt::LeftButton); // "Abbrechen"
    });
    QCOMPARE(storedKeys(1), (QStringList{"50", "99"}));
}

void TstCategories::editorSavesTheDifference()
{
    startWith();
    inEditor(1, [&] {
        // meanwhile the contract gets another category from the main window
        fixtures::execAll(*DM, {QStringLiteral("INSERT INTO KatZuordnung (KZID, VID, KIH) VALUES (20, 1, 51)")});
        // the user removes "IT" and adds "Recht"
        QListWidget *names = byName<QListWidget>(Form3, "ListBox1");
        // Row 0 is "IT" with key 50, stored as assignment 10.
        names->setCurrentRow(0);
        QTest::mouseClick(byName<QToolButton>(Form3, "AdvGlowButton7"), Qt::LeftButton);
        // The button has to take the entry out of both lists; were only the name removed, the keys
        // would no longer match the names.
        QCOMPARE(items(byName<QListWidget>(Form3, "ListBox2")), (QStringList{"99"}));
        // Enters the category directly, without the picker. The editor loaded its list before row
        // 20 was inserted, so key 51 is new to it and gets a row of its own, although the database
        // already has one.
        Form3->categories.add(QStringLiteral("Recht"), 51);
        QTest::mouseClick(byName<QPushButton>(Form3, "AdvGlowButton1"), Qt::LeftButton); // "Speichern"
    });
    QVERIFY(!Form3->isVisible());
    // the removed row is gone, the kept one untouched, the one added
    // meanwhile survives, the new entry is one more row
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KatZuordnung WHERE KZID=10")), 0);
    // count() returns the first column of the result as a number, so here it reads the key itself
    // and not a number of rows.
    QCOMPARE(count(QStringLiteral("SELECT KIH FROM KatZuordnung WHERE KZID=11")), 99);
    QCOMPARE(count(QStringLiteral("SELECT KIH FROM KatZuordnung WHERE KZID=20")), 51);
    // In the order of KZID: 11 gives "99", 20 gives "51", and the new row gives the second "51".
    QCOMPARE(storedKeys(1), (QStringList{"99", "51", "51"}));
    // Contract 2 has category 50 as well. A save that deleted by category alone would have removed
    // these rows too.
    QCOMPARE(storedKeys(2), (QStringList{"50", "50"}));
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstCategories::pickerAssignsToTheListsContract()
{
    startWith();
    // The picker assigns to the contract selected in VTabelle, here not the first one, so falling
    // back to the first record would show up in storedKeys(1).
    QVERIFY(DM->VTabelle->locate(QStringLiteral("VertragsID"), 2));
    DM->KatZuOrd->close(); // the page's grid has not been filled: the picker reads the contract's rows
    bool shown = modal::whileShown(
        Form10, [] { categories::addToSelectedContract(*DM, *Form10); },
        [&] {
            QVERIFY(clickCategory(QStringLiteral("Recht")));
            QTest::mouseClick(byName<QPushButton>(Form10, "QVOfficeButton2"), Qt::LeftButton);
        });
    QVERIFY(shown);
    QCOMPARE(Program.modes.CategoryCallerMode, 2);
    QCOMPARE(storedKeys(2), (QStringList{"50", "50", "51"}));
    QCOMPARE(storedKeys(1), (QStringList{"50", "99"}));
    // shown in the page's assignments at once
    QCOMPARE(DM->KatZuOrd->recordCount(), 3);
    // The dataset, closed above, is open again and stands on the new assignment, not on the first
    // of the three.
    QCOMPARE(DM->KatZuOrd->asString(QStringLiteral("BezKat")), QStringLiteral("Recht"));
}

void TstCategories::pickerWithoutContractOpensNothing()
{
    // These run after the shared inserts, so the program starts with no contract and no
    // assignment.
    startWith({QStringLiteral("DELETE FROM KatZuordnung"), QStringLiteral("DELETE FROM Vertraege")});
    QVERIFY(DM->VTabelle->isEmpty());
    // There is nothing to do inside, because the picker must not appear; the result tells whether
    // it did.
    const bool shown = modal::whileShown(Form10, [] { categories::addToSelectedContract(*DM, *Form10); }, {});
    QVERIFY(!shown);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KatZuordnung")), 0);
}

void TstCategories::pickerCancelAddsNothing_data()
{
    QTest::addColumn<bool>("fromEditor");
    QTest::addColumn<bool>("escape");
    QTest::newRow("main window, Abbrechen") << false << false;
    QTest::newRow("main window, Escape") << false << true;
    QTest::newRow("editor, Escape") << true << true;
}

void TstCategories::pickerCancelAddsNothing()
{
    QFETCH(bool, fromEditor);
    QFETCH(bool, escape);
    startWith();
    // Used for both ways into the picker. A row is clicked first, so that cancelling has a choice
    // to throw away.
    auto cancelInPicker = [&] {
        QVERIFY(clickCategory(QStringLiteral("Recht")));
        if (escape)
            modal::press(Form10, Qt::Key_Escape);
        else
            QTest::mouseClick(byName<QPushButton>(Form10, "QVOfficeButton3"), Qt::LeftButton);
        QVERIFY(!Form10->isVisible());
    };
    if (fromEditor) {
        QStringList after;
        inEditor(1, [&] {
            modal::whileShown(
                Form10, [] { QTest::mouseClick(byName<QToolButton>(Form3, "Image1"), Qt::LeftButton); },
                cancelInPicker);
            // Read after the picker has closed but with the editor still open, as the list belongs
            // to the open editor.
            after = items(byName<QListWidget>(Form3, "ListBox2"));
        });
        QCOMPARE(after, (QStringList{"50", "99"}));
    } else {
        QVERIFY(DM->VTabelle->locate(QStringLiteral("VertragsID"), 2));
        modal::whileShown(
            Form10, [] { categories::addToSelectedContract(*DM, *Form10); }, cancelInPicker);
    }
    // Both contracts are checked in each row: the editor works on contract 1, the main window on
    // contract 2.
    QCOMPARE(storedKeys(1), (QStringList{"50", "99"}));
    QCOMPARE(storedKeys(2), (QStringList{"50", "50"}));
}

void TstCategories::newCategoryIsPreselected()
{
    startWith();
    QVERIFY(DM->VTabelle->locate(QStringLiteral("VertragsID"), 1));
    QString caption, editBefore, current;
    modal::whileShown(
        Form10, [] { categories::addToSelectedContract(*DM, *Form10); },
        [&] {
            // Stands for text left from an earlier use. Opening the form has to clear it, which
            // editBefore shows.
            byName<QLineEdit>(Form4, "Edit1")->setText(QStringLiteral("vom letzten Mal"));
            modal::whileShown(
                Form4, [] { QTest::mouseClick(byName<QToolButton>(Form10, "SpeedButton1"), Qt::LeftButton); },
                [&] {
                    caption = Form4->windowTitle();
                    editBefore = byName<QLineEdit>(Form4, "Edit1")->text();
                    // The ampersand and the umlaut must reach the database as typed, although Qt
                    // treats "&" in button texts as a shortcut mark.
                    modal::type(byName<QLineEdit>(Form4, "Edit1"), QStringLiteral("Steuern & Gebühren"));
                    QTest::mouseClick(byName<QPushButton>(Form4, "QVOfficeButton2"), Qt::LeftButton);
                });
            QVERIFY(Form10->isVisible()); // the picker stays open
            // Read before the picker is accepted: the new category must already be current, so
            // that accepting assigns it without another click.
            current = currentCategory();
            QTest::mouseClick(byName<QPushButton>(Form10, "QVOfficeButton2"), Qt::LeftButton);
        });
    QCOMPARE(caption, QStringLiteral(" Neue Kategorie"));
    QCOMPARE(editBefore, QString());
    QCOMPARE(current, QStringLiteral("Steuern & Gebühren"));
    const int kid = count(QStringLiteral("SELECT KID FROM Kategorien WHERE Bezeichnung='Steuern & Gebühren'"));
    // 52 is the highest key startWith() inserts, so a larger one belongs to the new row.
    QVERIFY(kid > 52);
    QCOMPARE(storedKeys(1), (QStringList{"50", "99", QString::number(kid)}));
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstCategories::newCategoryCancelledKeepsTheSelection()
{
    startWith();
    QVERIFY(DM->VTabelle->locate(QStringLiteral("VertragsID"), 1));
    const int categoriesBefore = count(QStringLiteral("SELECT COUNT(*) FROM Kategorien"));
    QString current;
    modal::whileShown(
        Form10, [] { categories::addToSelectedContract(*DM, *Form10); },
        [&] {
            // "Recht" is the second row of the sorted list. If cancelling reset the picker to its
            // first row, "IT" would be found instead.
            QVERIFY(clickCategory(QStringLiteral("Recht")));
            modal::whileShown(
                Form4, [] { QTest::mouseClick(byName<QToolButton>(Form10, "SpeedButton1"), Qt::LeftButton); },
                [&] {
                    modal::type(byName<QLineEdit>(Form4, "Edit1"), QStringLiteral("verworfen"));
                    modal::press(Form4, Qt::Key_Escape);
                });
            current = currentCategory();
            // The dataset and the grid could drift apart, so the grid's own current row is checked
            // as well.
            QCOMPARE(byName<QTableView>(Form10, "DBAdvGrid1")->currentIndex().data().toString(),
                     QStringLiteral("Recht"));
        });
    QCOMPARE(current, QStringLiteral("Recht"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Kategorien")), categoriesBefore);
}

void TstCategories::newCategoryByReturn_data()
{
    QTest::addColumn<int>("tabs"); // how often Tab is pressed after typing
    QTest::addColumn<bool>("stored");
    QTest::newRow("Return in the field") << 0 << true;
    QTest::newRow("Return on Speichern") << 1 << true;
    QTest::newRow("Return on Abbrechen") << 2 << false;
}

// Return stores the new category, except on a focused "Abbrechen".
void TstCategories::newCategoryByReturn()
{
    QFETCH(int, tabs);
    QFETCH(bool, stored);
    startWith();
    QVERIFY(DM->VTabelle->locate(QStringLiteral("VertragsID"), 1));
    const int categoriesBefore = count(QStringLiteral("SELECT COUNT(*) FROM Kategorien"));
    QString focused;
    bool closed = false;
    modal::whileShown(
        Form10, [] { categories::addToSelectedContract(*DM, *Form10); },
        [&] {
            auto *add = Form10->findChild<QAbstractButton *>(QStringLiteral("SpeedButton1"));
            modal::whileShown(
                Form4, [add] { QTest::mouseClick(add, Qt::LeftButton); },
                [&] {
                    QApplication::setActiveWindow(Form4);
                    // Key presses go to QApplication::focusWidget(), which is null while no window
                    // of the program is active.
                    QVERIFY(QTest::qWaitForWindowActive(Form4));
                    auto *edit = Form4->findChild<QLineEdit *>(QStringLiteral("Edit1"));
                    modal::type(edit, QStringLiteral("Versicherung"));
                    for (int i = 0; i < tabs; ++i)
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    // Noted before Return is pressed, since Return closes the form and the focus
                    // moves away.
                    focused = QApplication::focusWidget()->objectName();
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    closed = !Form4->isVisible();
                });
            QVERIFY(Form10->isVisible()); // the picker stays open
        });
    // The number of tabs is also the index into the expected tab order: 0 is the field, 1 the
    // store button, 2 the cancel button.
    QCOMPARE(focused, QStringList({"Edit1", "QVOfficeButton2", "QVOfficeButton3"})[tabs]);
    // Return closes the form in all three rows; they differ only in whether a category is stored.
    QVERIFY(closed);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Kategorien")), categoriesBefore + (stored ? 1 : 0));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Kategorien WHERE Bezeichnung='Versicherung'")), stored ? 1 : 0);
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstCategories::removeDeletesExactlyOneAssignment()
{
    startWith();
    Dataset *a = DM->KatZuOrd;
    a->close();
    // Selects both assignments of contract 2, rows 12 and 13. They have the same contract and
    // category, so only KZID tells which one has to go.
    a->setSql(QStringLiteral("Select * From KatZuordnung where VID=2"));
    a->open();
    QVERIFY(a->locate(QStringLiteral("KZID"), 13));
    categories::removeSelectedAssignment(*DM);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KatZuordnung WHERE KZID=13")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KatZuordnung WHERE KZID=12")),
             1);                                                                        // same category, same contract
    QCOMPARE(storedKeys(1), (QStringList{"50", "99"}));                                 // another contract
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Kategorien WHERE KID=50")), 1); // the category stays
    // The open dataset must have lost the row as well, not just the table.
    QCOMPARE(a->recordCount(), 1);
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstCategories::removeWithNoAssignmentDoesNothing()
{
    startWith();
    Dataset *a = DM->KatZuOrd;
    a->close();
    // There is no contract 3, so the dataset is open but has no current record.
    a->setSql(QStringLiteral("Select * From KatZuordnung where VID=3"));
    a->open();
    categories::removeSelectedAssignment(*DM);
    // All four rows of startWith() are still there.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KatZuordnung")), 4);
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

// QApplication, because these tests show and click widgets.
QV_MAIN_BOTH_BACKENDS(TstCategories, QApplication)
#include "tst_categories.moc"
