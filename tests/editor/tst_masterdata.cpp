// The five master-data dialogs on a running program, on SQLite and on the
// private MariaDB server: save and cancel through their widgets, the
// dependent rows of a company and a partner, salutations by key, a row
// that is not there, and a failed save that rolls a company back together
// with its dependents.
#include "data/connection.h"
#include "data/datamodule.h"
#include "editor/masterdatadialogs.h"
#include "tests/support/byname.h"
#include "tests/support/fixtures.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {

using fixtures::count;
using fixtures::dbValue;

// One dialog, its dataset and the row a test edits.
struct Target {
    // The pointers are read from Form5 to Form9 and DM when target() is called and are not owned
    // here, so a test builds its Target after startWith() has started the program.
    MasterDataDialog *dialog;
    Dataset *dataset;
    // Both names are pasted into SQL and into the dataset filter as they stand, so they must be
    // the real table and key column, "Bearbeiter" and "BID" for the clerk.
    QString table, keyField;
    // The key of a row that startWith() inserts, so a change there has to be made in target() too.
    int key;
    QString firstColumn; // shown in DBEdit1
};

// The data functions loop from Company to Storage and use the value as an index into their names
// arrays, so the values must stay 0 to 4 without gaps and in the order of those names.
enum Which { Company, Clerk, Partner, Contact, Storage };

// Takes an int because the test columns carry the enum as int. The keys are those of the rows from
// startWith(); company 60 and partner 80 are the ones without dependents.
Target target(int which)
{
    switch (which) {
    case Company: return {Form5, DM->Unternehmen, "Unternehmen", "UID", 60, "Bezeichnung"};
    case Clerk: return {Form6, DM->Bearbeiter, "Bearbeiter", "BID", 70, "Nachname"};
    case Partner: return {Form7, DM->Vertragspartner, "Vertragspartner", "VPID", 80, "Bezeichnung"};
    case Contact: return {Form8, DM->Ansprechpartner, "Ansprechpartner", "APID", 81, "Nachname"};
    // Storage lands here, and so would an int outside the enum.
    default: return {Form9, DM->Lager, "Lagerstellen", "LID", 90, "Bezeichnung"};
    }
}

// The dataset narrowed to one row, as the detail pages leave it.
void standOn(const Target &t, int key)
{
    // For the company and key 60 the filter reads "UID=60". With a key that no row has, the
    // dataset is left without a row to stand on, which noRowOpensNothing() relies on.
    t.dataset->setFilter(QStringLiteral("%1=%2").arg(t.keyField).arg(key));
    t.dataset->setFiltered(true);
    // editCurrent() is given no key, so the row it edits is decided by where the dataset stands.
    t.dataset->first();
}

} // namespace

// The tests share one pattern: startWith(), standOn() a row, open the dialog through
// modal::whileShown() and work its widgets in the second lambda, then compare the database, the
// dataset and the recorded messages. What is seen while the dialog is open is copied into locals
// and mostly compared afterwards, because a failing check inside a lambda returns from the lambda
// and not from the test.
class TstMasterData : public QObject {
    Q_OBJECT
public:
    explicit TstMasterData(Provider p) : m_provider(p) {}

private slots:
    void init();
    void cleanup();

    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once for each
    // row added there, with init() and cleanup() around every row.
    void saveWritesTypedTexts_data();
    void saveWritesTypedTexts();
    void returnSavesOrCancels_data();
    void returnSavesOrCancels();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void companyDependentsOnlyOnce_data();
    void companyDependentsOnlyOnce();
    void partnerContactOnlyOnce_data();
    void partnerContactOnlyOnce();
    void salutationsByKey_data();
    void salutationsByKey();
    void noRowOpensNothing_data();
    void noRowOpensNothing();
    void rowDeletedMeanwhile();
    void failedSaveRollsBackCompanyAndDependents();

private:
    // The extra statements run after the common rows, so they can change those rows or add a
    // trigger that the common rows must not meet.
    void startWith(const QStringList &statements = {});
    Provider m_provider;
    // Made by init() and used by startWith() without a check, so it has to exist before a test
    // body begins.
    std::unique_ptr<fixtures::ProgramRun> m_run;
};

void TstMasterData::init()
{
    // Asked for the MySQL provider alone and before the run is made; the SQLite tests go on
    // without a server.
    if (m_provider == Provider::MySQL)
        QV_REQUIRE_MARIADB();
    m_run = std::make_unique<fixtures::ProgramRun>();
}

// Qt Test calls this after a failed test as well. Ending the run here matters because make_unique
// in init() would otherwise build the next run while the old one still existed.
void TstMasterData::cleanup() { m_run.reset(); }

void TstMasterData::startWith(const QStringList &statements)
{
    // The rows come in pairs for the tests of dependents: company 60 has no department while 61
    // has department 65 with clerk 70, and partner 80 has no contact while 82 has contact 81.
    // Salutation 5 repeats the name "Herr" and 6 has an empty name, both for salutationsByKey(),
    // which also expects keys 1 and 2 to be in the prepared database already.
    QStringList all = {
        QStringLiteral(
            "INSERT INTO Unternehmen (UID, Bezeichnung, Ort) VALUES (60, 'Nord GmbH', 'Kiel'), (61, 'Süd AG', 'Ulm')"),
        QStringLiteral("INSERT INTO Abteilungen (AID, UID, Bezeichnung) VALUES (65, 61, 'Einkauf')"),
        QStringLiteral(
            "INSERT INTO Bearbeiter (BID, AID, Nachname, Vorname, Anrede) VALUES (70, 65, 'Meier', 'Eva', 2)"),
        QStringLiteral("INSERT INTO Vertragspartner (VPID, Bezeichnung) VALUES (80, 'Lieferant'), (82, 'Kunde')"),
        QStringLiteral("INSERT INTO Ansprechpartner (APID, VPID, Nachname, Anrede) VALUES (81, 82, 'Schulz', 1)"),
        QStringLiteral("INSERT INTO Lagerstellen (LID, Bezeichnung, Ort) VALUES (90, 'Archiv', 'Bonn')"),
        QStringLiteral("INSERT INTO Anreden (AID, Bezeichnung) VALUES (5, 'Herr'), (6, '')"),
        QStringLiteral("INSERT INTO Vertraege (VertragsID, Vertragstitel, Unternehmen) VALUES (1, 'Wartung', 60)"),
    };
    all += statements;
    m_run->prepare(m_provider, all);
    m_run->start();
    // Proves that the program is connected to the backend under test; without this a run could
    // pass on the other one.
    QCOMPARE(DM->ADOConnection1->provider(), m_provider);
    // Messages recorded while starting are dropped, so the tests can compare the number of
    // messages with 0 or 1.
    m_run->dialogs().clearRecords();
}

void TstMasterData::saveWritesTypedTexts_data()
{
    // The enum goes through the table as int, hence the int(...) casts in the rows: the type
    // streamed in has to be the type of the column.
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("stored");
    // The captions are compared exactly, including the blank they begin with. The last value is
    // what startWith() put into the first column of that row.
    QTest::newRow("company") << int(Company) << " Unternehmen bearbeiten"
                             << "Nord GmbH";
    QTest::newRow("clerk") << int(Clerk) << " Bearbeiter bearbeiten"
                           << "Meier";
    QTest::newRow("partner") << int(Partner) << " Vertragspartner bearbeiten"
                             << "Lieferant";
    QTest::newRow("contact") << int(Contact) << " Ansprechpartner bearbeiten"
                             << "Schulz";
    QTest::newRow("storage") << int(Storage) << " Lagerort bearbeiten"
                             << "Archiv";
}

void TstMasterData::saveWritesTypedTexts()
{
    QFETCH(int, which);
    QFETCH(QString, caption);
    QFETCH(QString, stored);
    startWith();
    const Target t = target(which);
    const QString firstColumn = t.firstColumn;
    standOn(t, t.key);
    // Created after startWith(), so signals sent while the program starts are not counted.
    QSignalSpy refreshes(DM, &TDM::listRefreshDue);
    QString shownCaption, shownFirst;
    bool firstHasFocus = false;
    // Holds what would break a statement put together from text: a single quote, a semicolon,
    // double quotes and a comment start. The "%1" would be replaced if the text ever went through
    // QString::arg(), and the umlaut tests the encoding.
    const QString typed = QStringLiteral("O'Brien; \"Söhne\" -- %1");
    // Neither Accepted nor Rejected is -1, so a result that was never assigned cannot pass for one
    // of them.
    int result = -1;
    const bool shown = modal::whileShown(
        t.dialog, [&] { result = t.dialog->editCurrent(); },
        [&] {
            // The caption, the first text and the focus have to be read before the typing and the
            // click below change them.
            shownCaption = t.dialog->windowTitle();
            QLineEdit *first = byName<QLineEdit>(t.dialog, "DBEdit1");
            shownFirst = first->text();
            firstHasFocus = t.dialog->focusWidget() == first;
            modal::retype(first, typed);
            byName<QLineEdit>(t.dialog, "DBEdit2")->clear(); // an emptied field is stored empty
            QTest::mouseClick(byName<QPushButton>(t.dialog, "QVOfficeButton2"), Qt::LeftButton);
        });
    QVERIFY(shown);
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(shownCaption, caption);
    QCOMPARE(shownFirst, stored);
    QVERIFY(firstHasFocus);
    // The two-argument arg() fills %1 and %2 in one pass and the next call fills %3, giving " FROM
    // Bearbeiter WHERE BID=70" for the clerk.
    const QString where = QStringLiteral(" FROM %1 WHERE %2=%3").arg(t.table, t.keyField).arg(t.key);
    QCOMPARE(dbValue(QStringLiteral("SELECT ") + firstColumn + where).toString(), typed);
    // DBEdit2 stands for a different column from dialog to dialog, and its label tells which:
    // "Vorname:" means Vorname, anything else is taken as Strasse.
    const QString second = byName<QLabel>(t.dialog, "Label2")->text() == QLatin1String("Vorname:")
                               ? QStringLiteral("Vorname")
                               : QStringLiteral("Strasse");
    // toString() gives an empty text for NULL as well as for '', so either way of storing the
    // emptied field is accepted.
    QCOMPARE(dbValue(QStringLiteral("SELECT ") + second + where).toString(), QString());
    // One save asks for one refresh of the lists, not one per table written.
    QCOMPARE(refreshes.count(), 1);
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstMasterData::returnSavesOrCancels_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("focus"); // where Return is pressed
    QTest::addColumn<bool>("saved");
    // Indexed by the value of Which, so "company" belongs to 0 and "storage" to 4.
    const char *names[] = {"company", "clerk", "partner", "contact", "storage"};
    for (int w = Company; w <= Storage; ++w) {
        QTest::addRow("%s, Return in a field", names[w]) << w << "DBEdit2" << true;
        QTest::addRow("%s, Return on Speichern", names[w]) << w << "QVOfficeButton2" << true;
        QTest::addRow("%s, Return on Abbrechen", names[w]) << w << "QVOfficeButton3" << false;
    }
    // A combo box handles some keys itself, so Return is tried there too.
    QTest::addRow("clerk, Return in the salutation") << int(Clerk) << "cbb_Anrede" << true;
}

// Return presses the focused button, and "Speichern" from anywhere else.
void TstMasterData::returnSavesOrCancels()
{
    QFETCH(int, which);
    QFETCH(QString, focus);
    QFETCH(bool, saved);
    startWith();
    const Target t = target(which);
    standOn(t, t.key);
    const QString where = QStringLiteral(" FROM %1 WHERE %2=%3").arg(t.table, t.keyField).arg(t.key);
    // Read before the dialog opens, so that the cancelled rows can be compared with it whichever
    // dialog is tested.
    const QString before = dbValue(QStringLiteral("SELECT ") + t.firstColumn + where).toString();
    int result = -1;
    // Stays false when one of the checks inside the lambda fails and returns early, so the test
    // fails after the dialog as well.
    bool closed = false;
    modal::whileShown(
        t.dialog, [&] { result = t.dialog->editCurrent(); },
        [&] {
            // hasFocus() and QApplication::focusWidget() answer only for the active window, so the
            // Tab loop below needs the dialog to be active.
            QApplication::setActiveWindow(t.dialog);
            QVERIFY(QTest::qWaitForWindowActive(t.dialog));
            modal::retype(byName<QLineEdit>(t.dialog, "DBEdit1"), QStringLiteral("Neu"));
            auto *target = t.dialog->findChild<QWidget *>(focus);
            QVERIFY(target);
            // Each Tab goes to the widget that the last one reached. The limit of 20 ends the loop
            // when the target is not in the tab order, and the check after it then fails.
            for (int tabs = 0; tabs < 20 && !target->hasFocus(); ++tabs) // Tab on to it
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(target->hasFocus());
            QTest::keyClick(target, Qt::Key_Return);
            closed = !t.dialog->isVisible();
        });
    QVERIFY(closed);
    QCOMPARE(result, int(saved ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(dbValue(QStringLiteral("SELECT ") + t.firstColumn + where).toString(),
             saved ? QStringLiteral("Neu") : before);
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstMasterData::cancelWritesNothing_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("escape");
    const char *names[] = {"company", "clerk", "partner", "contact", "storage"};
    // Clicking "Abbrechen" is tried on the company alone, as returnSavesOrCancels() presses that
    // button in all five dialogs; Escape is tried in each.
    QTest::addRow("company, Abbrechen") << int(Company) << false;
    for (int w = Company; w <= Storage; ++w)
        QTest::addRow("%s, Escape", names[w]) << w << true;
}

void TstMasterData::cancelWritesNothing()
{
    QFETCH(int, which);
    QFETCH(bool, escape);
    startWith();
    const Target t = target(which);
    standOn(t, t.key);
    const QString where = QStringLiteral(" FROM %1 WHERE %2=%3").arg(t.table, t.keyField).arg(t.key);
    const QString before = dbValue(QStringLiteral("SELECT *") + where).toString();
    // Saving a company or a partner can add dependent rows, so a cancel must leave these two
    // tables at their old counts too.
    const int departments = count(QStringLiteral("SELECT COUNT(*) FROM Abteilungen"));
    const int contacts = count(QStringLiteral("SELECT COUNT(*) FROM Ansprechpartner"));
    QSignalSpy refreshes(DM, &TDM::listRefreshDue);
    int result = -1;
    bool closedByUser = false;
    modal::whileShown(
        t.dialog, [&] { result = t.dialog->editCurrent(); },
        [&] {
            modal::retype(byName<QLineEdit>(t.dialog, "DBEdit1"), QStringLiteral("verworfen"));
            if (escape)
                modal::press(t.dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(byName<QPushButton>(t.dialog, "QVOfficeButton3"), Qt::LeftButton);
            closedByUser = !t.dialog->isVisible();
        });
    QVERIFY(closedByUser);
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(dbValue(QStringLiteral("SELECT *") + where).toString(), before);
    // The discarded text must be gone from the dataset in memory as well, and the dataset must be
    // out of its edit state, or later code would work with values that the database never got.
    QVERIFY(t.dataset->asString(t.firstColumn) != QLatin1String("verworfen"));
    QCOMPARE(t.dataset->state(), Dataset::State::Browse);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Abteilungen")), departments);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Ansprechpartner")), contacts);
    QCOMPARE(refreshes.count(), 0);
}

void TstMasterData::companyDependentsOnlyOnce_data()
{
    QTest::addColumn<int>("company");
    QTest::addColumn<int>("added");
    // The number is how many departments, and how many clerks, the first save adds.
    QTest::newRow("no department yet: one with a clerk") << 60 << 1;
    QTest::newRow("has a department: none") << 61 << 0;
}

void TstMasterData::companyDependentsOnlyOnce()
{
    QFETCH(int, company);
    QFETCH(int, added);
    startWith();
    const Target t = target(Company);
    const int departmentsBefore = count(QStringLiteral("SELECT COUNT(*) FROM Abteilungen WHERE UID=%1").arg(company));
    const int clerksBefore = count(QStringLiteral("SELECT COUNT(*) FROM Bearbeiter"));
    // The first round may add the dependents and the second must not. For company 60 the
    // departments go from 0 to 1 and stay at 1; for 61 they are 1 throughout.
    for (int round = 0; round < 2; ++round) {
        standOn(t, company);
        modal::whileShown(
            t.dialog, [&] { t.dialog->editCurrent(); },
            [&] { QTest::mouseClick(byName<QPushButton>(t.dialog, "QVOfficeButton2"), Qt::LeftButton); });
        QVERIFY(!t.dialog->isVisible());
        // saving again adds nothing more
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Abteilungen WHERE UID=%1").arg(company)),
                 departmentsBefore + added);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Bearbeiter")), clerksBefore + added);
    }
    if (added) {
        // count() serves here to fetch the AID as an int. The loop above has already shown that
        // company 60 has exactly one department.
        const int department = count(QStringLiteral("SELECT AID FROM Abteilungen WHERE UID=%1").arg(company));
        QVERIFY(dbValue(QStringLiteral("SELECT Bezeichnung FROM Abteilungen WHERE AID=%1").arg(department)).isNull());
        // The added clerk is an empty row that hangs on the new department: name and salutation
        // are NULL, not '' or 0.
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) FROM Bearbeiter WHERE AID=%1 AND Nachname IS NULL AND Anrede IS NULL")
                      .arg(department)),
            1);
    }
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstMasterData::partnerContactOnlyOnce_data()
{
    QTest::addColumn<int>("partner");
    QTest::addColumn<int>("added");
    QTest::newRow("no contact yet: one") << 80 << 1;
    QTest::newRow("has a contact: none") << 82 << 0;
}

void TstMasterData::partnerContactOnlyOnce()
{
    QFETCH(int, partner);
    QFETCH(int, added);
    startWith();
    const Target t = target(Partner);
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM Ansprechpartner WHERE VPID=%1").arg(partner));
    for (int round = 0; round < 2; ++round) {
        standOn(t, partner);
        // Read from inside the dialog because the flag is down again once editCurrent() has
        // returned, which is checked right after.
        bool flagWhileShown = false;
        modal::whileShown(
            t.dialog, [&] { t.dialog->editCurrent(); },
            [&] {
                flagWhileShown = DM->partnerDialogShowing;
                QTest::mouseClick(byName<QPushButton>(t.dialog, "QVOfficeButton2"), Qt::LeftButton);
            });
        QVERIFY(flagWhileShown);
        QVERIFY(!DM->partnerDialogShowing);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Ansprechpartner WHERE VPID=%1").arg(partner)),
                 before + added);
    }
    // The contact of partner 82 has a name, so the nameless contacts are exactly the added ones: 1
    // for partner 80 and 0 for 82.
    QCOMPARE(
        count(QStringLiteral("SELECT COUNT(*) FROM Ansprechpartner WHERE VPID=%1 AND Nachname IS NULL").arg(partner)),
        added);
}

void TstMasterData::salutationsByKey_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("anrede"); // SQL literal
    QTest::addColumn<int>("choose");     // index to choose, -1 none
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("stored");
    // The list holds Herr, Frau, Herr at the indexes 0, 1, 2 with the keys 1, 2, 5. Key 6 is
    // missing from it because its name is empty, and 77 is no salutation at all.
    const int w = Clerk;
    // Saving without a choice turns NULL into 0, and the same happens to a key that the list does
    // not hold, such as 77 or 6.
    QTest::newRow("NULL shows none, stores 0") << w << "NULL" << -1 << "" << 0;
    QTest::newRow("0 shows none") << w << "0" << -1 << "" << 0;
    QTest::newRow("a deleted salutation shows none") << w << "77" << -1 << "" << 0;
    QTest::newRow("a salutation without a name shows none") << w << "6" << -1 << "" << 0;
    QTest::newRow("its own salutation") << w << "2" << -1 << "Frau" << 2;
    // Index 2 must give key 5. Looking the key up by the name "Herr" would find 1 first.
    QTest::newRow("the second of two alike stores its own key") << w << "NULL" << 2 << "Herr" << 5;
    QTest::newRow("the first of two alike") << w << "5" << 0 << "Herr" << 1;
    // the contact dialog's list works alike
    QTest::newRow("contact: its own salutation") << int(Contact) << "2" << -1 << "Frau" << 2;
    QTest::newRow("contact: none chosen stores 0") << int(Contact) << "0" << -1 << "" << 0;
    QTest::newRow("contact: the second of two alike") << int(Contact) << "NULL" << 2 << "Herr" << 5;
}

void TstMasterData::salutationsByKey()
{
    QFETCH(int, which);
    QFETCH(QString, anrede);
    QFETCH(int, choose);
    QFETCH(QString, shown);
    QFETCH(int, stored);
    // The literal goes into the statement without quotes, which is what lets "NULL" be a real
    // NULL. Both tables are set, so the same lines serve the clerk and the contact.
    startWith({QStringLiteral("UPDATE Bearbeiter SET Anrede=%1 WHERE BID=70").arg(anrede),
               QStringLiteral("UPDATE Ansprechpartner SET Anrede=%1 WHERE APID=81").arg(anrede)});
    const Target t = target(which);
    standOn(t, t.key);
    QStringList names, keys;
    QString current;
    modal::whileShown(
        t.dialog, [&] { t.dialog->editCurrent(); },
        [&] {
            auto *combo = byName<QComboBox>(t.dialog, "cbb_Anrede");
            for (int i = 0; i < combo->count(); ++i)
                names << combo->itemText(i);
            keys = t.dialog->salutationKeys();
            // With -1 the selection made by the dialog stays, so the save shows what an untouched
            // salutation becomes.
            if (choose >= 0)
                combo->setCurrentIndex(choose);
            current = combo->currentText();
            QTest::mouseClick(byName<QPushButton>(t.dialog, "QVOfficeButton2"), Qt::LeftButton);
        });
    QCOMPARE(names, (QStringList{"Herr", "Frau", "Herr"}));
    QCOMPARE(keys, (QStringList{"1", "2", "5"}));
    QCOMPARE(current, shown);
    const QString where = QStringLiteral(" FROM %1 WHERE %2=%3").arg(t.table, t.keyField).arg(t.key);
    QCOMPARE(dbValue(QStringLiteral("SELECT Anrede") + where).toInt(), stored);
    // toInt() above is 0 for NULL as well, so this check is what tells a stored 0 from a NULL.
    QVERIFY(!dbValue(QStringLiteral("SELECT Anrede") + where).isNull());
}

void TstMasterData::noRowOpensNothing_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("company") << int(Company);
    QTest::newRow("clerk") << int(Clerk);
    QTest::newRow("partner") << int(Partner);
    QTest::newRow("contact") << int(Contact);
    QTest::newRow("storage") << int(Storage);
}

void TstMasterData::noRowOpensNothing()
{
    QFETCH(int, which);
    startWith();
    const Target t = target(which);
    standOn(t, 999); // a key that points nowhere
    const QString all = QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.table);
    const int rows = count(all);
    int result = -1;
    // The second callback is empty because the dialog must not appear; editCurrent() reports
    // Rejected by itself.
    const bool shown = modal::whileShown(t.dialog, [&] { result = t.dialog->editCurrent(); }, {});
    QVERIFY(!shown);
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(count(all), rows);
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QVERIFY(m_run->dialogs().messages()[0].text.contains(QStringLiteral("nicht vorhanden")));
}

void TstMasterData::rowDeletedMeanwhile()
{
    startWith();
    const Target t = target(Company);
    standOn(t, 60);
    bool stillOpen = false;
    modal::whileShown(
        t.dialog, [&] { t.dialog->editCurrent(); },
        [&] {
            // The row disappears between opening and saving, so the update meets no row. The
            // dialog has to stay open with a message and must not insert the company again or give
            // it a department.
            fixtures::execAll(*DM, {QStringLiteral("DELETE FROM Unternehmen WHERE UID=60")});
            QTest::mouseClick(byName<QPushButton>(t.dialog, "QVOfficeButton2"), Qt::LeftButton);
            stillOpen = t.dialog->isVisible();
        });
    QVERIFY(stillOpen);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Unternehmen WHERE UID=60")), 0); // not written anew
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Abteilungen WHERE UID=60")), 0);
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QVERIFY(m_run->dialogs().messages()[0].text.contains(QStringLiteral("nicht mehr vorhanden")));
}

void TstMasterData::failedSaveRollsBackCompanyAndDependents()
{
    // The clerk needs the AID of the new department, so blocking clerks lets the save fail after
    // the company and the department were written. That is what makes the rollback visible. Both
    // variants raise the same text, which the message is searched for later.
    const QString trigger =
        m_provider == Provider::MySQL
            ? QStringLiteral("CREATE TRIGGER nope BEFORE INSERT ON Bearbeiter FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Bearbeiter gesperrt'")
            : QStringLiteral(
                  "CREATE TRIGGER nope BEFORE INSERT ON Bearbeiter BEGIN SELECT RAISE(ABORT, 'Bearbeiter gesperrt'); END");
    // The trigger is created after the common rows; created earlier it would stop the insert of
    // clerk 70.
    startWith({trigger});
    const Target t = target(Company);
    standOn(t, 60);
    QSignalSpy refreshes(DM, &TDM::listRefreshDue);
    bool stillOpen = false, closedAfterRetry = false;
    QString typedAfter, inMemory;
    // The counts start at -1 so that an expected 0 can only come from a value that was really
    // read.
    int departmentsInMemory = -1, storedDepartments = -1, storedClerks = -1;
    QString storedName;
    const int clerksBefore = count(QStringLiteral("SELECT COUNT(*) FROM Bearbeiter"));
    Dataset::State state = Dataset::State::Inactive;
    modal::whileShown(
        t.dialog, [&] { t.dialog->editCurrent(); },
        [&] {
            modal::retype(byName<QLineEdit>(t.dialog, "DBEdit1"), QStringLiteral("Nord-Ost GmbH"));
            QTest::mouseClick(byName<QPushButton>(t.dialog, "QVOfficeButton2"), Qt::LeftButton);
            stillOpen = t.dialog->isVisible();
            typedAfter = byName<QLineEdit>(t.dialog, "DBEdit1")->text();
            // After the failure the widget and the dataset differ on purpose: the edit keeps what
            // was typed, while the dataset is back at the stored name.
            inMemory = DM->Unternehmen->asString(QStringLiteral("Bezeichnung"));
            state = DM->Unternehmen->state();
            storedName = dbValue(QStringLiteral("SELECT Bezeichnung FROM Unternehmen WHERE UID=60")).toString();
            storedDepartments = count(QStringLiteral("SELECT COUNT(*) FROM Abteilungen WHERE UID=60"));
            storedClerks = count(QStringLiteral("SELECT COUNT(*) FROM Bearbeiter"));
            departmentsInMemory = 0;
            // The dataset is searched as well as the table, since a department left in memory
            // would still be shown although the database had rolled it back. Each match adds 1, as
            // the comparison yields a bool.
            const int uidCol = DM->Abteilungen->fieldIndex(QStringLiteral("UID"));
            for (int i = 0; i < DM->Abteilungen->recordCount(); ++i)
                departmentsInMemory += DM->Abteilungen->valueAt(i, uidCol).toInt() == 60;
            // once the cause is gone, the same dialog saves what is still typed
            fixtures::execAll(*DM, {QStringLiteral("DROP TRIGGER nope")});
            QTest::mouseClick(byName<QPushButton>(t.dialog, "QVOfficeButton2"), Qt::LeftButton);
            closedAfterRetry = !t.dialog->isVisible();
        });
    QVERIFY(stillOpen);
    // nothing of the failed save is stored: not the company, not its department
    QCOMPARE(storedName, QStringLiteral("Nord GmbH"));
    QCOMPARE(storedDepartments, 0);
    QCOMPARE(storedClerks, clerksBefore);
    QCOMPARE(typedAfter, QStringLiteral("Nord-Ost GmbH"));
    QCOMPARE(inMemory, QStringLiteral("Nord GmbH"));
    QCOMPARE(state, Dataset::State::Browse);
    QCOMPARE(departmentsInMemory, 0);
    // The failed save reports once and the successful retry adds no message.
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QVERIFY(m_run->dialogs().messages()[0].text.contains(QStringLiteral("Bearbeiter gesperrt")));
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Error);
    QVERIFY(closedAfterRetry);
    // The one refresh belongs to the retry; a save that was rolled back must not announce a
    // change.
    QCOMPARE(refreshes.count(), 1);
    QCOMPARE(dbValue(QStringLiteral("SELECT Bezeichnung FROM Unternehmen WHERE UID=60")).toString(),
             QStringLiteral("Nord-Ost GmbH"));
    // One department and not two: the retry adds what the first attempt lost, without a leftover
    // from it.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Abteilungen WHERE UID=60")), 1);
}

// QApplication and not QCoreApplication, because the tests show widgets.
QV_MAIN_BOTH_BACKENDS(TstMasterData, QApplication)
#include "tst_masterdata.moc"
