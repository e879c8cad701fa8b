// Opening, saving and cancelling a contract in the editor on a running
// program, on SQLite and on the private MariaDB server: the modes and the
// edit lock, the record's columns, categories, the list after a save, a
// failed save, a lock taken over meanwhile, and the refresh timer; with a
// second connection standing for another program on the same database: the
// auto-refresh while the editor is open, locks cleared or taken elsewhere,
// a locked database during a save.
#include "tests/support/byname.h"
#include "tests/support/modal.h"
#include "data/programstate.h"
#include "app/tform1.h"
#include "data/clock.h"
#include "data/connection.h"
#include "data/datamodule.h"
#include "widgets/dialogs.h"
#include "widgets/amountedit.h"
#include "widgets/dateeditempty.h"
#include "editor/lookupcombo.h"
#include "editor/lookuplists.h"
#include "editor/tform3.h"
#include "data/paths.h"
#include "tests/support/fixtures.h"
#include "tests/support/mysqlrelay.h"
#include "tests/support/testsupport.h"

#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QThreadPool>
#include <QToolButton>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

using fixtures::count;
using fixtures::dbValue;
// The clock stands still at this time. With the limit of 15 minutes from userLogin(), a lock of
// 09:50 is 10 minutes old and young, one of 09:00 is 60 minutes old and expired.
const QDateTime Now(QDate(2026, 12, 21), QTime(10, 0));

// The user double-clicks the contract's row in the list.
void doubleClickContract(int vid)
{
    auto *grid = byName<QTableView>(Form1, "DBAdvGrid1");
    // Moves the list's cursor to the contract. When it isn't found, QVERIFY returns from this
    // helper alone, so no click is sent and whileOpen() reports that no editor was shown.
    QVERIFY(DM->VTabelle->locate(QStringLiteral("VertragsID"), vid));
    // recNo() counts from 1 and model rows from 0: the second record is row 1.
    const QModelIndex cell = grid->model()->index(DM->VTabelle->recNo() - 1, 1);
    // The click goes to a point of the viewport, so the row has to be scrolled into view before
    // its rectangle is read.
    grid->scrollTo(cell);
    const QPoint at = grid->visualRect(cell).center();
    // as a mouse sends it: press, release, then the double-click
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// Sends a real mouse click, which a disabled button ignores, unlike a direct call of the form's
// slot. In the tests below AdvGlowButton1 saves and AdvGlowButton2 closes without saving.
void click(const char *button) { QTest::mouseClick(byName<QPushButton>(Form3, button), Qt::LeftButton); }

// The user clicks into a text field, empties it and types.
void typeInto(QLineEdit *edit, const QString &text)
{
    // Goes through mouse and keys because setText() emits no textEdited() and resets the modified
    // flag of a QLineEdit. An empty `text` types nothing, so the field is just emptied.
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

QString dateText(const QString &column, int id)
{
    // The two drivers may hand back a date in different ways, as a QDateTime or as text; both end
    // up as yyyy-MM-dd. NULL becomes the word "NULL", so that it can't be mixed up with text that
    // is no date, which gives an empty string.
    const QVariant v = dbValue(QStringLiteral("SELECT %1 FROM Vertraege WHERE VertragsID=%2").arg(column).arg(id));
    if (v.isNull())
        return QStringLiteral("NULL");
    const QDateTime dt = v.typeId() == QMetaType::QDateTime
                             ? v.toDateTime()
                             : QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return dt.toString(QStringLiteral("yyyy-MM-dd"));
}

// Runs `inside` while the editor that `open` shows is open; closes it with
// "Abbrechen" when `inside` left it open, so that no test hangs.
bool whileOpen(const std::function<void()> &open, const std::function<void()> &inside)
{
    // Stays false when `open` shows no editor. `inside` is then skipped and the caller's variables
    // keep their first values, so these are best chosen to fail the checks that follow.
    bool shown = false;
    QObject step; // the handler goes when this returns
    modal::afterWaits(&step, [&] {
        shown = Form3->isVisible();
        if (shown)
            inside();
        // Asked again because `inside` may have saved or cancelled already. A failed QVERIFY or
        // QCOMPARE in `inside` returns from that lambda only, so this line closes the editor in
        // that case too.
        if (Form3->isVisible())
            Form3->QVOfficeButton3Click();
    });
    open();
    // Lets events that were posted while the editor closed take effect before the caller checks.
    QCoreApplication::processEvents();
    return shown;
}
} // namespace

// Each test runs in the same order: init() fixes the clock, startWith() fills a database and
// starts the program on it, userLogin() switches the edit lock on where it matters, and
// whileOpen() acts inside the open editor. After that the database, the recorded dialogs and the
// list are checked. Program, DM, Form1 and Form3 are globals of the running program, so they are
// used only after startWith().
class TstEditor : public QObject {
    Q_OBJECT
public:
    explicit TstEditor(Provider p) : m_provider(p) {}

private slots:
    void init();
    void cleanup();

    void modesWithoutUserLogin();
    void viewOnlyUser();
    void youngLockOfAnotherUser_data();
    void youngLockOfAnotherUser();
    void saveWritesEveryColumn();
    void extensionPeriodAndMarker_data();
    void extensionPeriodAndMarker();
    void badInputKeepsTheEditorOpen_data();
    void badInputKeepsTheEditorOpen();
    void newContractWithDefaults();
    void failedSaveChangesNothing();
    void lockTakenOverWhileEditing();
    void cancelReleasesOnlyThisLock();
    void deletedContractOpensNoEditor();
    void timerAfterSaveAndCancel_data();
    void timerAfterSaveAndCancel();
    void refreshWaitsForTheEditor();
    void saveWithoutOurLock_data();
    void saveWithoutOurLock();
    void lockWithoutReadableTime_data();
    void lockWithoutReadableTime();
    void unchangedFieldsWriteNothing();
    void typedNoDateStopsTheSave();
    void saveAfterTheDatabaseWasLocked();
    void saveAfterAnotherUserTookOverAndSaved();
    void lostAnswerToTheSaveCommit();

private:
    // refreshSeconds: the option RefreshTime; relay: the program reaches
    // the server through it.
    void startWith(const QStringList &statements, int refreshSeconds = 0, testsupport::MySqlRelay *relay = nullptr);
    // Another program on the same database, on a connection of its own.
    QSqlDatabase otherProgram();
    void otherProgramRuns(const QStringList &statements);
    // The database file on SQLite, the database name on MariaDB. startWith() sets it, so
    // otherProgram() can connect only after that.
    QString m_database;
    void userLogin(int userId = 5);
    Provider m_provider;
    // Declared before m_run, so that the program goes first and the clock is still fixed while it
    // shuts down. cleanup() keeps the same order.
    std::unique_ptr<Clock::Override> m_clock;
    std::unique_ptr<fixtures::ProgramRun> m_run;
};

void TstEditor::init()
{
    if (m_provider == Provider::MySQL)
        QV_REQUIRE_MARIADB();
    // The expected texts, such as "12,35" and "30.06.2027", are in German format.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    m_clock = std::make_unique<Clock::Override>(Now);
    m_run = std::make_unique<fixtures::ProgramRun>();
}

void TstEditor::cleanup()
{
    // The second connection goes before the program run. It may still hold a database lock when a
    // test stopped halfway between locking and unlocking.
    if (QSqlDatabase::contains(QStringLiteral("other program"))) {
        // `false` keeps Qt from opening the connection just to close it. The temporary handle is
        // gone at the end of this statement, so removeDatabase() finds no copy in use.
        QSqlDatabase::database(QStringLiteral("other program"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("other program"));
    }
    m_run.reset();
    m_clock.reset();
}

void TstEditor::startWith(const QStringList &statements, int refreshSeconds, testsupport::MySqlRelay *relay)
{
    // Contract 1 has its main fields filled and contract 2 is almost all NULL. Two values are odd
    // on purpose of the tests: category 99 is assigned but not created here, and 12.345 has one
    // decimal more than the editor shows.
    QStringList all = {
        QStringLiteral("INSERT INTO Kategorien (KID, Bezeichnung) VALUES (50, 'IT'), (51, 'Recht')"),
        QStringLiteral(
            "INSERT INTO Vertraege (VertragsID, Vertragstitel, VertragsNr, Kosten, KEText, autoverl, CurID, VEnde) VALUES "
            "(1, 'Wartung', 'A-1', 12.345, 'Kosten', 'M12', 1, '2027-06-30 00:00:00'), (2, 'Miete', 'B-2', NULL, NULL, NULL, NULL, NULL)"),
        QStringLiteral("INSERT INTO KatZuordnung (VID, KIH) VALUES (1, 50), (1, 99)"),
        QStringLiteral("UPDATE optionen SET RefreshTime = %1, StdUnternehmen = NULL").arg(refreshSeconds),
    };
    // The caller's statements run last, so they can change the rows above, and a trigger they
    // create doesn't hit these inserts.
    all += statements;
    m_database = m_provider == Provider::MySQL ? m_run->prepareMariaDb(all) : m_run->prepareDatabase(all);
    // The configuration has to point at the relay before start(), as the program connects from it.
    // The two-argument arg() fills in user and database name in one step, so a percent sign in one
    // of them isn't taken for a placeholder.
    if (relay) {
        const testsupport::MariaDb m = testsupport::mariaDb();
        fixtures::writeFile(
            paths::userConfigFile(),
            QStringLiteral("[Database]\nDBSource=2\n[MySQL]\nServer=127.0.0.1\nPort=%1\nUser=%2\nDBName=%3\n")
                .arg(relay->port())
                .arg(m.user, m_database)
                .toUtf8());
    }
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
    // Without this check a test could pass on the wrong backend.
    QCOMPARE(DM->ADOConnection1->provider(), m_provider);
    // Form1->Eintragaendern() opens the contract on which the list stands. Tests that don't
    // double-click a row rely on this being contract 1.
    QVERIFY(DM->VTabelle->locate(QStringLiteral("VertragsID"), 1));
    // Drops what was recorded during the start, so that message counts in the tests cover only
    // their own steps.
    m_run->dialogs().clearRecords();
}

QSqlDatabase TstEditor::otherProgram()
{
    const QString name = QStringLiteral("other program");
    // The same connection is handed out again because locks and transactions belong to it: what
    // one call of otherProgramRuns() locks, a later call has to unlock on the same connection.
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    if (m_provider == Provider::MySQL)
        return testsupport::openMariaDb(name, m_database);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(m_database);
    // A failure isn't reported here; otherProgramRuns() checks isOpen().
    db.open();
    return db;
}

void TstEditor::otherProgramRuns(const QStringList &statements)
{
    QSqlDatabase db = otherProgram();
    QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
    // Runs the statements in order and stops at the first that fails. QVERIFY2 leaves only this
    // method, the calling test goes on.
    for (const QString &sql : statements) {
        QSqlQuery q(db);
        QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
    }
}

// Sets the state that a login would leave, without a login dialog. Call it after startWith(), and
// change single rights, as viewOnlyUser() does, after this call, because it grants the right to
// edit.
void TstEditor::userLogin(int userId)
{
    Program.options.LoginMode = 2;
    Program.user.CurrentUserId = userId;
    Program.user.MayEditContracts = true;
    Program.options.UnlockContractMinutes = 15;
}

void TstEditor::modesWithoutUserLogin()
{
    // Another user's lock, one minute old. With a user login it would stop the editing; without
    // one the editor opens to change the contract all the same.
    startWith(
        {QStringLiteral("INSERT INTO NOpendItems (VID, OpenFromID, openDT) VALUES (1, 9, '2026-12-21 09:59:00')")});
    Program.user.MayEditContracts = false; // only the user login looks at this
    QString caption;
    QStringList categories, keys;
    QString count_, unit, ke, amount;
    // Emits the signal with an invalid index: the contract comes from the position of the list's
    // cursor, not from the cell.
    const bool shown =
        whileOpen([] { byName<QTableView>(Form1, "DBAdvGrid1")->doubleClicked(QModelIndex()); },
                  [&] {
                      caption = Form3->windowTitle();
                      // The two list boxes run in parallel: row i of the first holds the name, row
                      // i of the second the key of the same category.
                      for (int i = 0; i < byName<QListWidget>(Form3, "ListBox1")->count(); ++i) {
                          categories << byName<QListWidget>(Form3, "ListBox1")->item(i)->text();
                          keys << byName<QListWidget>(Form3, "ListBox2")->item(i)->text();
                      }
                      count_ = byName<QLineEdit>(Form3, "edt_autoverl")->text();
                      unit = byName<QComboBox>(Form3, "cbb_autoverl")->currentText();
                      ke = byName<QComboBox>(Form3, "cbb_KE")->currentText();
                      amount = byName<AmountEdit>(Form3, "edt_Betrag")->text();
                      // Checks in here leave the lambda when they fail, so those that could fail
                      // come after the values that the outer checks need.
                      QCOMPARE(byName<DateEditEmpty>(Form3, "dtedt_VEnde")->date(), QDate(2027, 6, 30));
                      QVERIFY(byName<DateEditEmpty>(Form3, "dtedt_Abschluss")->isEmpty());
                      QCOMPARE(byName<LookupComboBox>(Form3, "cmb_Currency")->text(), QStringLiteral("EUR"));
                      QCOMPARE(byName<QLineEdit>(Form3, "edt_Bezeichnung")->text(), QStringLiteral("Wartung"));
                      // Templates are offered for a new contract only; newContractWithDefaults()
                      // checks the other case.
                      QVERIFY(!byName<QComboBox>(Form3, "cbb_Templates")->isEnabled());
                      QVERIFY(byName<QPushButton>(Form3, "AdvGlowButton1")->isEnabled());
                  });
    QVERIFY(shown);
    QCOMPARE(caption, QStringLiteral("Eintrag ändern"));
    QCOMPARE(categories, (QStringList{"IT", ""})); // a deleted category keeps its key
    QCOMPARE(keys, (QStringList{"50", "99"}));
    // The stored 'M12' is split: the letter gives the unit, here months, and the rest the count.
    QCOMPARE(count_, QStringLiteral("12"));
    QCOMPARE(unit, QStringLiteral("Monate"));
    QCOMPARE(ke, QStringLiteral("Kosten"));
    // The amount 12.345 is shown rounded to two decimals; the database keeps the third one, see
    // saveWritesEveryColumn().
    QCOMPARE(amount, QStringLiteral("12,35"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOpendItems")), 1); // never touched without user login
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstEditor::viewOnlyUser()
{
    startWith({});
    userLogin();
    Program.user.MayEditContracts = false;
    QString caption;
    // Both start as true, so the test also fails when no editor opens.
    bool saveEnabled = true, panelEnabled = true;
    whileOpen([] { Form1->Eintragaendern(); },
              [&] {
                  caption = Form3->windowTitle();
                  saveEnabled = byName<QPushButton>(Form3, "AdvGlowButton1")->isEnabled();
                  panelEnabled = byName<QFrame>(Form3, "QVOfficeButton1")->isEnabled();
              });
    QCOMPARE(caption, QStringLiteral("Eintrag einsehen"));
    QVERIFY(!saveEnabled);
    QVERIFY(!panelEnabled);
    // Viewing takes no lock, so a reader never keeps others from editing.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOpendItems")), 0);
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstEditor::youngLockOfAnotherUser_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("OK: view") << int(dialogs::Ok);
    QTest::newRow("Cancel: nothing opens") << int(dialogs::Cancel);
}

void TstEditor::youngLockOfAnotherUser()
{
    QFETCH(int, answer);
    // The lock is 10 minutes old and the limit 15, so it is young. The refresh timer is on, to see
    // that it runs again whichever answer is given.
    startWith(
        {QStringLiteral("INSERT INTO NOpendItems (VID, OpenFromID, openDT) VALUES (1, 9, '2026-12-21 09:50:00')")}, 30);
    userLogin();
    // The answer has to be queued first, as the question comes up while the editor is being
    // opened.
    m_run->dialogs().answerNext(answer);
    QString caption;
    const bool shown = whileOpen([] { Form1->Eintragaendern(); }, [&] { caption = Form3->windowTitle(); });
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QCOMPARE(m_run->dialogs().messages()[0].text,
             QStringLiteral(
                 "Der Datensatz ist derzeit in Bearbeitung.\r\nSie können den Datensatz nur zum ansehen öffnen!"));
    QCOMPARE(m_run->dialogs().messages()[0].buttons, int(dialogs::Ok | dialogs::Cancel));
    QCOMPARE(shown, answer == dialogs::Ok);
    if (shown)
        QCOMPARE(caption, QStringLiteral("Eintrag einsehen"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOpendItems WHERE OpenFromID = 9")), 1); // his lock stays
    // Opening may pause the timer and set a wait cursor. Both have to be undone on the way out
    // through Cancel as well, where no editor closes.
    QVERIFY(Form1->tmr_refresh->isActive());
    QVERIFY(!QApplication::overrideCursor());
}

void TstEditor::saveWritesEveryColumn()
{
    startWith(
        {QStringLiteral("INSERT INTO NOpendItems (VID, OpenFromID, openDT) VALUES (2, 9, '2026-12-21 09:50:00')")});
    userLogin();
    int locksWhileOpen = 0;
    whileOpen(
        [] { Form1->Eintragaendern(); },
        [&] {
            // The lock can be seen only while the editor is open; the save removes it again.
            locksWhileOpen = count(QStringLiteral("SELECT COUNT(*) FROM NOpendItems WHERE VID = 1 AND OpenFromID = 5"));
            // Same order as `columns` below: entry i of one array belongs to entry i of the other,
            // so a new date field goes into both at the same place.
            DateEditEmpty *dates[] = {
                byName<DateEditEmpty>(Form3, "dtedt_Abschluss"), byName<DateEditEmpty>(Form3, "dtedt_VBegin"),
                byName<DateEditEmpty>(Form3, "dtedt_VEnde"),     byName<DateEditEmpty>(Form3, "dtedt_KTermin"),
                byName<DateEditEmpty>(Form3, "dtedt_WV"),        byName<DateEditEmpty>(Form3, "dtedt_KAm"),
                byName<DateEditEmpty>(Form3, "dtedt_KZum"),      byName<DateEditEmpty>(Form3, "dtedt_Kbestaetigt")};
            // Every field gets a day of its own, from 1 January for i = 0 to 8 January for i = 7,
            // so two swapped columns would show.
            for (int i = 0; i < 8; ++i)
                dates[i]->setDate(QDate(2026, 1, i + 1));
            // Entry 6, which is kzum: an emptied date has to be stored as NULL.
            byName<DateEditEmpty>(Form3, "dtedt_KZum")->clear();
            // The apostrophe would end a string literal if the title were pasted into the SQL
            // text, and the umlaut checks the encoding.
            byName<QLineEdit>(Form3, "edt_Bezeichnung")->setText(QStringLiteral("Wartung O'Brien & Söhne"));
            byName<QLineEdit>(Form3, "edt_BenDef3")->setText(QStringLiteral("drei"));
            byName<QListWidget>(Form3, "ListBox1")->clear();
            byName<QListWidget>(Form3, "ListBox2")->clear();
            // Only the keys matter for the save, so the names stay empty. 51 comes twice and both
            // rows are stored: three assignments in all, two of them with 51.
            for (const char *k : {"51", "50", "51"}) {
                byName<QListWidget>(Form3, "ListBox1")->addItem(QString());
                byName<QListWidget>(Form3, "ListBox2")->addItem(QLatin1String(k));
            }
            Form3->QVOfficeButton2Click();
        });
    QCOMPARE(locksWhileOpen, 1);
    QVERIFY(!Form3->isVisible());
    const char *columns[] = {"Abschlussdatum", "VBegin", "VEnde", "KTermin",
                             "Wiedervorlage",  "kam",    "kzum",  "kbestaetigt"};
    for (int i = 0; i < 8; ++i)
        QCOMPARE(dateText(QLatin1String(columns[i]), 1),
                 i == 6 ? QStringLiteral("NULL") : QDate(2026, 1, i + 1).toString(Qt::ISODate));
    QCOMPARE(dbValue(QStringLiteral("SELECT Vertragstitel FROM Vertraege WHERE VertragsID=1")).toString(),
             QStringLiteral("Wartung O'Brien & Söhne"));
    QCOMPARE(dbValue(QStringLiteral("SELECT BenDef3 FROM Vertraege WHERE VertragsID=1")).toString(),
             QStringLiteral("drei"));
    // The field showed 12,35. Saving the displayed text would turn the stored 12.345 into 12.35
    // although nobody touched the amount.
    QCOMPARE(dbValue(QStringLiteral("SELECT Kosten FROM Vertraege WHERE VertragsID=1")).toDouble(),
             12.345); // unchanged text: unrounded
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KatZuordnung WHERE VID=1")), 3);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KatZuordnung WHERE VID=1 AND KIH=51")), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOpendItems WHERE VID=1")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOpendItems WHERE VID=2")), 1); // another contract's lock stays
    QCOMPARE(DM->VTabelle->asInteger(QStringLiteral("VertragsID")), 1);                 // the list stands on it
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstEditor::extensionPeriodAndMarker_data()
{
    // Unit 0 is months and is stored as M, unit 1 is years and is stored as J, followed by the
    // count: "2" with unit 1 gives "J2". For the marker, 0 is Kosten, 1 is Erträge and -1 no
    // choice.
    QTest::addColumn<QString>("countText");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("ke");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("marker");
    QTest::newRow("six months, costs") << "6" << 0 << 0 << "M6"
                                       << "Kosten";
    QTest::newRow("two years, revenue") << "2" << 1 << 1 << "J2"
                                        << "Erträge";
    // A count of zero means no extension, so the chosen unit is dropped as well and nothing is
    // left of it when the contract is opened again.
    QTest::newRow("zero: none") << "0" << 1 << -1 << ""
                                << "";
    QTest::newRow("empty: none") << "" << 0 << -1 << ""
                                 << "";
    QTest::newRow("largest count") << "9999" << 0 << 0 << "M9999"
                                   << "Kosten";
}

void TstEditor::extensionPeriodAndMarker()
{
    QFETCH(QString, countText);
    QFETCH(int, unit);
    QFETCH(int, ke);
    QFETCH(QString, period);
    QFETCH(QString, marker);
    startWith({});
    whileOpen([] { Form1->Eintragaendern(); },
              [&] {
                  byName<QLineEdit>(Form3, "edt_autoverl")->setText(countText);
                  byName<QComboBox>(Form3, "cbb_autoverl")->setCurrentIndex(unit);
                  byName<QComboBox>(Form3, "cbb_KE")->setCurrentIndex(ke);
                  Form3->QVOfficeButton2Click();
              });
    // toString() gives an empty text for NULL and for an empty string alike, so the rows without a
    // period accept both.
    QCOMPARE(dbValue(QStringLiteral("SELECT autoverl FROM Vertraege WHERE VertragsID=1")).toString(), period);
    QCOMPARE(dbValue(QStringLiteral("SELECT KEText FROM Vertraege WHERE VertragsID=1")).toString(), marker);
    // opened again, the editor shows what was stored
    int keAgain = -2, unitAgain = -2;
    QString countAgain;
    // Puts the list back on contract 1, since Eintragaendern() opens the current row. This second
    // visit changes nothing and whileOpen() cancels it.
    QVERIFY(DM->VTabelle->locate(QStringLiteral("VertragsID"), 1));
    whileOpen([] { Form1->Eintragaendern(); },
              [&] {
                  keAgain = byName<QComboBox>(Form3, "cbb_KE")->currentIndex();
                  unitAgain = byName<QComboBox>(Form3, "cbb_autoverl")->currentIndex();
                  countAgain = byName<QLineEdit>(Form3, "edt_autoverl")->text();
              });
    QCOMPARE(keAgain, ke);
    // The unit can be restored only from the stored letter. "0" with years was stored without a
    // period, so the unit comes back as -1, not as 1.
    QCOMPARE(unitAgain, period.isEmpty() ? -1 : unit);
    // Without its first letter the period is the count again: "M9999" gives "9999", and an empty
    // period gives an empty text.
    QCOMPARE(countAgain, period.mid(1));
}

void TstEditor::badInputKeepsTheEditorOpen_data()
{
    QTest::addColumn<QString>("countText");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    // Each row holds one fault only, so the message shows which check stopped the save. The row
    // with the bad amount leaves the count empty, which is allowed.
    QTest::newRow("count below one") << "-5" << 0 << ""
                                     << "ganze Zahl von 1 bis 9999";
    QTest::newRow("count not a number") << "3x" << 0 << ""
                                        << "ganze Zahl von 1 bis 9999";
    QTest::newRow("count without unit") << "3" << -1 << ""
                                        << "Monate oder Jahre";
    QTest::newRow("amount with letters") << "" << 0 << "12a"
                                         << "kein gültiger Betrag";
}

void TstEditor::badInputKeepsTheEditorOpen()
{
    QFETCH(QString, countText);
    QFETCH(int, unit);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    startWith({});
    bool stillOpen = false;
    whileOpen([] { Form1->Eintragaendern(); },
              [&] {
                  byName<QLineEdit>(Form3, "edt_autoverl")->setText(countText);
                  byName<QComboBox>(Form3, "cbb_autoverl")->setCurrentIndex(unit);
                  // An empty amount in the table means that the field keeps the contract's own
                  // value.
                  if (!amount.isEmpty())
                      byName<AmountEdit>(Form3, "edt_Betrag")->setText(amount);
                  // A valid change beside the bad one. It must not reach the database either: a
                  // refused save writes no part of the record.
                  byName<QLineEdit>(Form3, "edt_Bezeichnung")->setText(QStringLiteral("nie gespeichert"));
                  Form3->QVOfficeButton2Click();
                  // Read here, because whileOpen() cancels the editor right after this.
                  stillOpen = Form3->isVisible();
              });
    QVERIFY(stillOpen);
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QVERIFY2(m_run->dialogs().messages()[0].text.contains(message), qPrintable(m_run->dialogs().messages()[0].text));
    QCOMPARE(dbValue(QStringLiteral("SELECT Vertragstitel FROM Vertraege WHERE VertragsID=1")).toString(),
             QStringLiteral("Wartung"));
    QCOMPARE(dbValue(QStringLiteral("SELECT autoverl FROM Vertraege WHERE VertragsID=1")).toString(),
             QStringLiteral("M12"));
}

void TstEditor::newContractWithDefaults()
{
    // Department 60 belongs to the new company 60, department 61 to company 2. Only the first may
    // be offered once the default company is filled in.
    startWith({QStringLiteral("INSERT INTO Unternehmen (UID, Bezeichnung) VALUES (60, 'Nord GmbH')"),
               QStringLiteral(
                   "INSERT INTO Abteilungen (AID, UID, Bezeichnung) VALUES (60, 60, 'Einkauf'), (61, 2, 'Fremd')")});
    // Set in the running program; in the database startWith() has put StdUnternehmen to NULL. The
    // defaults are looked up when the editor opens, so this has to come first.
    Program.options.StdUnternehmen = 60;
    Program.options.DefaultCur = 2;
    QString caption, company, currency;
    QStringList departments;
    whileOpen([] { byName<QAction>(Form1, "mm_New")->trigger(); },
              [&] {
                  caption = Form3->windowTitle();
                  company = byName<LookupComboBox>(Form3, "cmb_UnternehmenBez")->text();
                  currency = byName<LookupComboBox>(Form3, "cmb_Currency")->text();
                  // Filtered by the default company; the first entry is a blank for "no
                  // department".
                  departments = byName<LookupComboBox>(Form3, "cmb_AbteilungenBez")->items();
                  QVERIFY(byName<QComboBox>(Form3, "cbb_Templates")->isEnabled());
                  QCOMPARE(byName<QComboBox>(Form3, "cbb_KE")->currentIndex(), 0);
                  QVERIFY(byName<DateEditEmpty>(Form3, "dtedt_VEnde")->isEmpty());
                  byName<QLineEdit>(Form3, "edt_Bezeichnung")->setText(QStringLiteral("Neu"));
                  byName<QListWidget>(Form3, "ListBox1")->addItem(QStringLiteral("IT"));
                  byName<QListWidget>(Form3, "ListBox2")->addItem(QStringLiteral("50"));
                  Form3->QVOfficeButton2Click();
              });
    QCOMPARE(caption, QStringLiteral("Eintrag hinzufügen"));
    QCOMPARE(company, QStringLiteral("Nord GmbH"));
    QCOMPARE(currency, QStringLiteral("USD"));
    QCOMPARE(departments, (QStringList{" ", "Einkauf"}));
    // After the save the list stands on the new contract, which is how the test learns its key.
    // Keys 1 and 2 are taken by startWith(), so a new one is above 2.
    const int key = DM->VTabelle->asInteger(QStringLiteral("VertragsID"));
    QVERIFY(key > 2);
    QCOMPARE(DM->VTabelle->asString(QStringLiteral("Vertragstitel")), QStringLiteral("Neu"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KatZuordnung WHERE VID=%1 AND KIH=50").arg(key)), 1);
    // count() returns the first value of the query as a number, so here it reads the stored key
    // itself: 60 is the company, not a number of rows.
    QCOMPARE(count(QStringLiteral("SELECT Unternehmen FROM Vertraege WHERE VertragsID=%1").arg(key)), 60);
    QCOMPARE(count(QStringLiteral("SELECT CurID FROM Vertraege WHERE VertragsID=%1").arg(key)), 2);
    // The test chooses no contract type; the editor stores 1 by itself.
    QCOMPARE(count(QStringLiteral("SELECT Vertragstyp FROM Vertraege WHERE VertragsID=%1").arg(key)), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOpendItems")), 0);
}

void TstEditor::failedSaveChangesNothing()
{
    // Makes the save fail in its second half: the contract row can be written, the new category
    // assignment is refused. Each backend has its own way to raise an error with a text, and the
    // dialog has to show that text.
    const QString trigger =
        m_provider == Provider::MySQL
            ? QStringLiteral("CREATE TRIGGER nope BEFORE INSERT ON KatZuordnung FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Kategorien gesperrt'")
            : QStringLiteral(
                  "CREATE TRIGGER nope BEFORE INSERT ON KatZuordnung BEGIN SELECT RAISE(ABORT, 'Kategorien gesperrt'); END");
    startWith({trigger});
    userLogin();
    bool stillOpen = false;
    QString titleAfter;
    whileOpen([] { Form1->Eintragaendern(); },
              [&] {
                  byName<QLineEdit>(Form3, "edt_Bezeichnung")->setText(QStringLiteral("geändert"));
                  // A second changed column, to see below that the date comes back along with the
                  // title.
                  byName<DateEditEmpty>(Form3, "dtedt_VEnde")->clear();
                  Form3->categories.add(QStringLiteral("Recht"), 51); // a new assignment row, which the trigger refuses
                  Form3->QVOfficeButton2Click();
                  stillOpen = Form3->isVisible();
                  // the editor still holds what the user typed, the record is in edit
                  // state again: a second try sends it all
                  titleAfter = byName<QLineEdit>(Form3, "edt_Bezeichnung")->text();
                  // The record has to be in edit state for a second try; in browse state the next
                  // click on save would have nothing to send.
                  QCOMPARE(DM->Vertraege->state(), Dataset::State::Edit);
                  QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOpendItems WHERE VID=1 AND OpenFromID=5")),
                           1); // lock kept
              });
    QVERIFY(stillOpen);
    QCOMPARE(titleAfter, QStringLiteral("geändert"));
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QVERIFY(
        m_run->dialogs().messages()[0].text.startsWith(QStringLiteral("Der Vertrag konnte nicht gespeichert werden")));
    QVERIFY(m_run->dialogs().messages()[0].text.contains(QStringLiteral("Kategorien gesperrt")));
    QCOMPARE(dbValue(QStringLiteral("SELECT Vertragstitel FROM Vertraege WHERE VertragsID=1")).toString(),
             QStringLiteral("Wartung"));
    QCOMPARE(dateText(QStringLiteral("VEnde"), 1), QStringLiteral("2027-06-30"));
    // Both old assignments are still there and the new one is not, so the categories were rolled
    // back together with the contract.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KatZuordnung WHERE VID=1")), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOpendItems WHERE VID=1")), 0); // cancel released it
    // A transaction left open would draw later statements into it and keep locks on the database.
    QVERIFY(!DM->ADOConnection1->inTransaction());
}

void TstEditor::lockTakenOverWhileEditing()
{
    startWith({});
    userLogin();
    bool stillOpen = false;
    whileOpen([] { Form1->Eintragaendern(); },
              [&] {
                  // twenty minutes later another user took the expired lock over
                  QSqlQuery q(DM->ADOConnection1->db());
                  // Changes the owner of our row instead of adding one. The clock doesn't move on,
                  // so the time 10:20 lies ahead of it and this lock can't count as expired.
                  QVERIFY(q.exec(QStringLiteral(
                      "UPDATE NOpendItems SET OpenFromID = 9, openDT = '2026-12-21 10:20:00' WHERE VID = 1")));
                  byName<QLineEdit>(Form3, "edt_Bezeichnung")->setText(QStringLiteral("meins"));
                  Form3->QVOfficeButton2Click();
                  stillOpen = Form3->isVisible();
              });
    QVERIFY(stillOpen);
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    // The save looks at the lock again first, so the title typed here never gets to the database.
    QVERIFY(m_run->dialogs().messages()[0].text.contains(QStringLiteral("anderen Benutzer")));
    QCOMPARE(dbValue(QStringLiteral("SELECT Vertragstitel FROM Vertraege WHERE VertragsID=1")).toString(),
             QStringLiteral("Wartung"));
    // the editor was cancelled then: the other user's lock stays his
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOpendItems WHERE VID=1 AND OpenFromID=9")), 1);
}

void TstEditor::cancelReleasesOnlyThisLock()
{
    startWith(
        {QStringLiteral("INSERT INTO NOpendItems (VID, OpenFromID, openDT) VALUES (2, 9, '2026-12-21 09:55:00')")});
    userLogin();
    whileOpen([] { Form1->Eintragaendern(); },
              [&] {
                  byName<QLineEdit>(Form3, "edt_Bezeichnung")->setText(QStringLiteral("verworfen"));
                  // Cancels by itself; whileOpen() then finds the editor closed and doesn't cancel
                  // twice.
                  Form3->QVOfficeButton3Click();
              });
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOpendItems WHERE VID=1")), 0);
    // Cancelling goes by the contract: the lock on contract 2 belongs to another open editor and
    // has to stay.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOpendItems WHERE VID=2")), 1);
    QCOMPARE(dbValue(QStringLiteral("SELECT Vertragstitel FROM Vertraege WHERE VertragsID=1")).toString(),
             QStringLiteral("Wartung"));
}

void TstEditor::deletedContractOpensNoEditor()
{
    startWith({}, 60);
    userLogin();
    QSqlQuery q(DM->ADOConnection1->db());
    // Deleted behind the list's back: its row is still shown, so the editor learns only while
    // opening that the record is gone.
    QVERIFY(q.exec(QStringLiteral("DELETE FROM Vertraege WHERE VertragsID = 1")));
    const bool shown = whileOpen([] { Form1->Eintragaendern(); }, [] {});
    QVERIFY(!shown);
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QVERIFY(m_run->dialogs().messages()[0].text.contains(QStringLiteral("gelöscht")));
    // Of the two contracts one is left, so the stale row has gone from the list too.
    QCOMPARE(DM->VTabelle->recordCount(), 1); // the list was read again
    // Opening with a user login takes a lock. When it breaks off, no lock may stay behind for a
    // contract that no longer exists.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOpendItems")), 0);
    // No editor closes here to start the timer again, so the failed opening has to do it.
    QVERIFY(Form1->tmr_refresh->isActive());
}

void TstEditor::timerAfterSaveAndCancel_data()
{
    QTest::addColumn<int>("refreshSeconds");
    QTest::addColumn<bool>("save");
    // A refresh time of 0 switches the timer off. These rows see to it that closing the editor
    // doesn't start a timer that was never on.
    QTest::newRow("off, save") << 0 << true;
    QTest::newRow("off, cancel") << 0 << false;
    QTest::newRow("on, save") << 30 << true;
    QTest::newRow("on, cancel") << 30 << false;
}

void TstEditor::timerAfterSaveAndCancel()
{
    QFETCH(int, refreshSeconds);
    QFETCH(bool, save);
    startWith({}, refreshSeconds);
    bool offWhileOpen = false;
    whileOpen([] { Form1->Eintragaendern(); },
              [&] {
                  // Noted before the button is clicked, since closing the editor may start the
                  // timer again.
                  offWhileOpen = !Form1->tmr_refresh->isActive();
                  if (save)
                      Form3->QVOfficeButton2Click();
                  else
                      Form3->QVOfficeButton3Click();
              });
    QVERIFY(offWhileOpen);
    QCOMPARE(Form1->tmr_refresh->isActive(), refreshSeconds != 0);
}

void TstEditor::refreshWaitsForTheEditor()
{
    // Contract 1 gets a status, so that its combo box has a choice that a refill of the list could
    // lose.
    startWith({QStringLiteral("UPDATE Vertraege SET Status = 3 WHERE VertragsID = 1")}, 30);
    // Added after the program has read its lists, so "ruhend" can get into the combo box only
    // through a refill.
    otherProgramRuns({QStringLiteral("INSERT INTO VertragsStatus (Bezeichnung) VALUES ('ruhend')")});
    auto *status = byName<LookupComboBox>(Form3, "cmb_StatusBez");
    // "Aktualisieren", and the double-click comes before the refill of the
    // lists that the reload handed over
    QTest::mouseClick(byName<QToolButton>(Form1, "btn_refresh"), Qt::LeftButton);
    // Waits for the worker threads without running the event loop: the data has been read, but its
    // hand-over to the lists is still to come when the double-click opens the editor.
    QThreadPool::globalInstance()->waitForDone();
    QString statusInside, currencyInside;
    QStringList itemsInside;
    const bool shown = whileOpen([] { doubleClickContract(1); },
                                 [&] {
                                     // Runs the event loop for 50 ms. The refill could happen now
                                     // and has to hold back, or it would empty the combo boxes
                                     // under the user's hands.
                                     QTest::qWait(50); // the refill has had its turn
                                     statusInside = status->text();
                                     currencyInside = byName<LookupComboBox>(Form3, "cmb_Currency")->text();
                                     itemsInside = status->items();
                                     click("AdvGlowButton2");
                                 });
    QVERIFY(shown);
    QCOMPARE(statusInside, QStringLiteral("aktiv"));
    QCOMPARE(currencyInside, QStringLiteral("EUR"));
    QVERIFY(!itemsInside.contains(QStringLiteral("ruhend")));
    // once the editor has closed, the lists are refilled
    QTRY_VERIFY(status->items().contains(QStringLiteral("ruhend")));
    // The refill that was put off has been done, not merely marked for later.
    QVERIFY(!Form1->lookupLists()->plainRefillPending());
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstEditor::saveWithoutOurLock_data()
{
    QTest::addColumn<QStringList>("elsewhere");
    QTest::addColumn<bool>("saved");
    // A login elsewhere may clear the locks. Losing our row alone is no reason to refuse the save;
    // what counts is whether someone else holds a lock that is still valid.
    const QString clear = QStringLiteral("DELETE FROM NOpendItems WHERE VID = 1");
    QTest::newRow("locks cleared at a login elsewhere") << QStringList{clear} << true;
    QTest::newRow("another user's young lock")
        << QStringList{clear,
                       QStringLiteral(
                           "INSERT INTO NOpendItems (VID, OpenFromID, openDT) VALUES (1, 9, '2026-12-21 09:58:00')")}
        << false;
    // Saved at 10:00, a lock of 09:00 is 60 minutes old and past the limit of 15, so it doesn't
    // count. The row above, with 09:58, is 2 minutes old and stops the save.
    QTest::newRow("another user's expired lock")
        << QStringList{clear,
                       QStringLiteral(
                           "INSERT INTO NOpendItems (VID, OpenFromID, openDT) VALUES (1, 9, '2026-12-21 09:00:00')")}
        << true;
}

void TstEditor::saveWithoutOurLock()
{
    QFETCH(QStringList, elsewhere);
    QFETCH(bool, saved);
    startWith({});
    userLogin();
    bool stillOpen = false;
    whileOpen([] { doubleClickContract(1); },
              [&] {
                  // Makes sure that the lock was there before the other program removes it;
                  // otherwise the test would prove nothing.
                  QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOpendItems WHERE VID = 1 AND OpenFromID = 5")),
                           1);
                  otherProgramRuns(elsewhere);
                  typeInto(byName<QLineEdit>(Form3, "edt_Bezeichnung"), QStringLiteral("meins"));
                  click("AdvGlowButton1");
                  stillOpen = Form3->isVisible();
              });
    QCOMPARE(stillOpen, !saved);
    QCOMPARE(dbValue(QStringLiteral("SELECT Vertragstitel FROM Vertraege WHERE VertragsID=1")).toString(),
             saved ? QStringLiteral("meins") : QStringLiteral("Wartung"));
    if (saved) {
        QCOMPARE(m_run->dialogs().messages().size(), 0);
        // This covers the expired lock of user 9 as well: after the save no row of this contract
        // is left, whoever owned it.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOpendItems WHERE VID = 1")), 0); // released after the save
    } else {
        QCOMPARE(m_run->dialogs().messages().size(), 1);
        QVERIFY(m_run->dialogs().messages()[0].text.contains(QStringLiteral("anderen Benutzer")));
        // After the refused save whileOpen() cancelled the editor. Cancelling may not delete the
        // lock that now belongs to user 9.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOpendItems WHERE VID = 1 AND OpenFromID = 9")), 1);
    }
}

void TstEditor::lockWithoutReadableTime_data()
{
    QTest::addColumn<QStringList>("statements");
    // A lock without a usable time has no age. It must not block the contract for good, so with a
    // limit set it counts as expired.
    QTest::newRow("empty") << QStringList{
        QStringLiteral("INSERT INTO NOpendItems (VID, OpenFromID, openDT) VALUES (1, 9, NULL)")};
    // what another program may have written: no date-time at all
    if (m_provider == Provider::MySQL)
        QTest::newRow("unreadable") << QStringList{
            QStringLiteral("SET SESSION sql_mode = ''"),
            QStringLiteral("INSERT INTO NOpendItems (VID, OpenFromID, openDT) VALUES (1, 9, '0000-00-00 00:00:00')")};
    else
        QTest::newRow("unreadable") << QStringList{
            QStringLiteral("INSERT INTO NOpendItems (VID, OpenFromID, openDT) VALUES (1, 9, 'gestern')")};
    // Neither owner nor time. In SQL a comparison with NULL is never true, so a search for the old
    // row by its owner has to allow for that.
    QTest::newRow("without owner") << QStringList{
        QStringLiteral("INSERT INTO NOpendItems (VID, OpenFromID, openDT) VALUES (1, NULL, NULL)")};
}

void TstEditor::lockWithoutReadableTime()
{
    QFETCH(QStringList, statements);
    startWith(statements);
    userLogin();
    QString caption;
    int oursWhileOpen = 0;
    whileOpen([] { doubleClickContract(1); },
              [&] {
                  caption = Form3->windowTitle();
                  // Counts our lock while the editor is open: the unusable row was replaced, not
                  // just overlooked.
                  oursWhileOpen =
                      count(QStringLiteral("SELECT COUNT(*) FROM NOpendItems WHERE VID = 1 AND OpenFromID = 5"));
              });
    QCOMPARE(caption, QStringLiteral("Eintrag ändern"));
    QCOMPARE(m_run->dialogs().messages().size(), 0);
    QCOMPARE(oursWhileOpen, 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOpendItems WHERE VID = 1")), 0); // cancelled: released
}

void TstEditor::unchangedFieldsWriteNothing()
{
    startWith({});
    // An edit field shows NULL as empty text. Writing every field back would turn these NULLs into
    // empty strings without any change by the user.
    const QString nulls = QStringLiteral(
        "SELECT COUNT(*) FROM Vertraege WHERE VertragsID = 2 AND Stockwerk IS NULL AND RaumNr IS NULL AND AktenNr IS NULL "
        "AND Beschreibung IS NULL AND BenDef1 IS NULL AND BenDef10 IS NULL AND KEText IS NULL AND autoverl IS NULL "
        "AND Kosten IS NULL AND VEnde IS NULL");
    QCOMPARE(count(nulls), 1);
    // The second round shows that the first left the record in a state that again counts as
    // unchanged.
    for (int round = 0; round < 2; ++round) { // save, open again, save
        whileOpen([] { doubleClickContract(2); }, [] { click("AdvGlowButton1"); });
        QVERIFY(!Form3->isVisible());
        QCOMPARE(count(nulls), 1);
    }
    // what the user types is written, the rest stays NULL
    whileOpen([] { doubleClickContract(2); },
              [] {
                  // One typed field makes the save write something, and only that field: the
                  // neighbours checked below are still NULL.
                  typeInto(byName<QLineEdit>(Form3, "edt_Stockwerk"), QStringLiteral("3. OG"));
                  click("AdvGlowButton1");
              });
    QCOMPARE(dbValue(QStringLiteral("SELECT Stockwerk FROM Vertraege WHERE VertragsID = 2")).toString(),
             QStringLiteral("3. OG"));
    QCOMPARE(count(QStringLiteral(
                 "SELECT COUNT(*) FROM Vertraege WHERE VertragsID = 2 AND RaumNr IS NULL AND BenDef1 IS NULL "
                 "AND Beschreibung IS NULL AND KEText IS NULL")),
             1);
    // a field emptied on purpose stores the empty text
    whileOpen([] { doubleClickContract(2); },
              [] {
                  // typeInto() with an empty text only selects and deletes. This differs from a
                  // field never touched, so '' is stored and not NULL.
                  typeInto(byName<QLineEdit>(Form3, "edt_Stockwerk"), QString());
                  click("AdvGlowButton1");
              });
    // Stockwerk = '' isn't true for NULL, so this query tells the two apart.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Vertraege WHERE VertragsID = 2 AND Stockwerk = ''")), 1);
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstEditor::typedNoDateStopsTheSave()
{
    startWith({});
    bool stillOpen = false;
    QString shown;
    whileOpen([] { doubleClickContract(1); },
              [&] {
                  QLineEdit *end = byName<DateEditEmpty>(Form3, "dtedt_VEnde")->lineEdit();
                  // A valid change beside the bad date. It has to wait for the second click, and
                  // must not be lost by the first.
                  typeInto(byName<QLineEdit>(Form3, "edt_Bezeichnung"), QStringLiteral("neu gefasst"));
                  // The text has the right form but February has no 31st day, so only a check
                  // against the calendar finds it.
                  typeInto(end, QStringLiteral("31.02.2025"));
                  click("AdvGlowButton1"); // the date edit still has the focus
                  stillOpen = Form3->isVisible();
                  // Read between the two clicks: the first click has refused the date and put the
                  // last valid one back.
                  shown = end->text();
                  click("AdvGlowButton1"); // the previous date is back: this one saves
              });
    QVERIFY(stillOpen);
    QCOMPARE(shown, QStringLiteral("30.06.2027"));
    // Two clicks, one message: the second click finds a valid date and saves without asking.
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QCOMPARE(m_run->dialogs().messages()[0].text,
             QStringLiteral("„31.02.2025“ ist kein gültiges Datum. Es gilt weiter der 30.06.2027."));
    QVERIFY(!Form3->isVisible());
    QCOMPARE(dbValue(QStringLiteral("SELECT Vertragstitel FROM Vertraege WHERE VertragsID=1")).toString(),
             QStringLiteral("neu gefasst"));
    QCOMPARE(dateText(QStringLiteral("VEnde"), 1), QStringLiteral("2027-06-30"));
}

void TstEditor::saveAfterTheDatabaseWasLocked()
{
    startWith({});
    // Another program holds the database (SQLite) or the table (MariaDB);
    // we wait for it only briefly.
    QSqlQuery ours(DM->ADOConnection1->db());
    if (m_provider == Provider::MySQL) {
        // Counted in seconds, and for this connection only. With the server's long default the
        // save would wait instead of failing.
        QVERIFY(ours.exec(QStringLiteral("SET SESSION lock_wait_timeout = 1")));
    } else {
        // Counted in milliseconds: SQLite tries for 200 ms, then reports the database as locked.
        QVERIFY(ours.exec(QStringLiteral("PRAGMA busy_timeout = 200")));
    }
    // Both kinds of lock belong to the connection that set them, so the statements for lock and
    // unlock go through otherProgramRuns(), which keeps one connection.
    const QStringList lock = m_provider == Provider::MySQL ? QStringList{QStringLiteral("LOCK TABLES Vertraege WRITE")}
                                                           : QStringList{QStringLiteral("BEGIN EXCLUSIVE")};
    const QStringList unlock = m_provider == Provider::MySQL ? QStringList{QStringLiteral("UNLOCK TABLES")}
                                                             : QStringList{QStringLiteral("ROLLBACK")};
    bool openAfterFailure = false, closedAfterRetry = false;
    QString titleAfterFailure;
    int messagesAfterFailure = 0;
    whileOpen([] { doubleClickContract(1); },
              [&] {
                  typeInto(byName<QLineEdit>(Form3, "edt_Bezeichnung"), QStringLiteral("trotzdem"));
                  // Two fields, to see that the second try sends every change and not just the
                  // last one.
                  typeInto(byName<QLineEdit>(Form3, "edt_BenDef2"), QStringLiteral("zwei"));
                  // Locked only now: opening the editor reads the contract and would run into the
                  // lock itself.
                  otherProgramRuns(lock);
                  click("AdvGlowButton1");
                  openAfterFailure = Form3->isVisible();
                  titleAfterFailure = byName<QLineEdit>(Form3, "edt_Bezeichnung")->text();
                  messagesAfterFailure = int(m_run->dialogs().messages().size());
                  otherProgramRuns(unlock); // the fault is gone
                  // The same click with nothing typed in between, so the second try lives on what
                  // the editor and the record kept after the failure.
                  click("AdvGlowButton1");
                  closedAfterRetry = !Form3->isVisible();
              });
    QVERIFY(openAfterFailure);
    QCOMPARE(titleAfterFailure, QStringLiteral("trotzdem"));
    QCOMPARE(messagesAfterFailure, 1);
    QVERIFY(
        m_run->dialogs().messages()[0].text.startsWith(QStringLiteral("Der Vertrag konnte nicht gespeichert werden")));
    QVERIFY(closedAfterRetry);
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QCOMPARE(dbValue(QStringLiteral("SELECT Vertragstitel FROM Vertraege WHERE VertragsID=1")).toString(),
             QStringLiteral("trotzdem"));
    QCOMPARE(dbValue(QStringLiteral("SELECT BenDef2 FROM Vertraege WHERE VertragsID=1")).toString(),
             QStringLiteral("zwei"));
    // The failed try and the repeat together neither doubled nor lost an assignment.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KatZuordnung WHERE VID=1")), 2);
    QVERIFY(!DM->ADOConnection1->inTransaction());
}

// Another user took the expired lock over, saved and closed while this
// editor stayed open: its save must not overwrite that change.
void TstEditor::saveAfterAnotherUserTookOverAndSaved()
{
    startWith({});
    userLogin();
    bool stillOpen = false;
    QString typed;
    whileOpen(
        [] { doubleClickContract(1); },
        [&] {
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM NOpendItems WHERE VID = 1 AND OpenFromID = 5")), 1);
            // In the end user 9 has removed his lock as well, so the lock table looks as it does
            // after a login elsewhere, where the save goes through. Only a comparison with the
            // record as it was read can show the change.
            otherProgramRuns(
                {QStringLiteral("UPDATE NOpendItems SET OpenFromID = 9, openDT = '2026-12-21 10:20:00' WHERE VID = 1"),
                 QStringLiteral(
                     "UPDATE Vertraege SET Vertragstitel = 'von Benutzer 9', VertragsNr = 'A-9' WHERE VertragsID = 1"),
                 QStringLiteral("DELETE FROM NOpendItems WHERE VID = 1")});
            typeInto(byName<QLineEdit>(Form3, "edt_Bezeichnung"), QStringLiteral("meins"));
            click("AdvGlowButton1");
            stillOpen = Form3->isVisible();
            typed = byName<QLineEdit>(Form3, "edt_Bezeichnung")->text();
        });
    QVERIFY(stillOpen);
    QCOMPARE(typed, QStringLiteral("meins"));
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QVERIFY2(
        m_run->dialogs().messages()[0].text.startsWith(QStringLiteral("Der Vertrag konnte nicht gespeichert werden")),
        qPrintable(m_run->dialogs().messages()[0].text));
    QVERIFY2(
        m_run->dialogs().messages()[0].text.contains(QStringLiteral("Ein anderer Benutzer hat den Datensatz geändert")),
        qPrintable(m_run->dialogs().messages()[0].text));
    QCOMPARE(dbValue(QStringLiteral("SELECT Vertragstitel FROM Vertraege WHERE VertragsID=1")).toString(),
             QStringLiteral("von Benutzer 9"));
    // This field wasn't edited here. A save of the whole record would have put the old number A-1
    // back.
    QCOMPARE(dbValue(QStringLiteral("SELECT VertragsNr FROM Vertraege WHERE VertragsID=1")).toString(),
             QStringLiteral("A-9"));
    QVERIFY(!DM->ADOConnection1->inTransaction());
}

// The server stores a new contract but its answer to the COMMIT never
// arrives: a new connection finds the contract, and the save is a success.
void TstEditor::lostAnswerToTheSaveCommit()
{
    if (m_provider != Provider::MySQL)
        QSKIP("a server connection only");
    const testsupport::MariaDb m = testsupport::mariaDb();
    // Stands between the program and the server and can hold back single answers; startWith()
    // enters its port in the program's configuration.
    testsupport::MySqlRelay relay(m.host, m.port);
    QVERIFY(relay.start());
    const ConnectionTimeouts timeouts = Connection::Timeouts;
    // The lost answer shows itself only as a timeout, so the wait is cut to 2 s. Set before
    // startWith(), because the connection is opened there.
    Connection::Timeouts.readWriteSeconds = 2;
    // Timeouts is shared by all connections of the process. The destructor puts the old values
    // back even when a failed check leaves the test early.
    struct Restore {
        ConnectionTimeouts t;
        ~Restore() { Connection::Timeouts = t; }
    } restore{timeouts};
    startWith({}, 0, &relay);
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM Vertraege"));
    bool stillOpen = true;
    whileOpen([] { byName<QAction>(Form1, "mm_New")->trigger(); },
              [&] {
                  typeInto(byName<QLineEdit>(Form3, "edt_Bezeichnung"), QStringLiteral("Neu trotz Funkloch"));
                  // Switched on just before the save, so that the answer held back belongs to this
                  // COMMIT and not to an earlier one.
                  relay.setMode(testsupport::MySqlRelay::Mode::SwallowCommitAnswer);
                  click("AdvGlowButton1");
                  // click() returns only when the save has finished, so its new connection and the
                  // search for the contract have already run by now.
                  relay.setMode(testsupport::MySqlRelay::Mode::Forward);
                  stillOpen = Form3->isVisible();
              });
    // Proves that an answer was really lost; without this an ordinary save would pass the test
    // too.
    QCOMPARE(relay.swallowed(), 1);
    QVERIFY(!stillOpen);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
    // Exactly one more: after the lost answer the save may not simply insert the contract again,
    // as the server had already stored it.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Vertraege")), before + 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Vertraege WHERE Vertragstitel = 'Neu trotz Funkloch'")), 1);
    QCOMPARE(DM->VTabelle->asString(QStringLiteral("Vertragstitel")), QStringLiteral("Neu trotz Funkloch"));
}

// Needs QApplication, because the tests work with real windows and widgets; the edit lock tests
// get by with QCoreApplication.
QV_MAIN_BOTH_BACKENDS(TstEditor, QApplication)

#include "tst_editor.moc"
