// The data module on a copy of the template database: every dataset opens,
// detail tables are narrowed, the list's calculated fields and the reload of
// a contract's descriptions.
#include "data/programstate.h"
#include "data/clock.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "tests/support/dbfixtures.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Runs the data module against a fresh connection to a SQLite copy of the template, built before
// each test and dropped after it. The tests insert rows with plain SQL, open the datasets and then
// move the master tables to see what follows: filters on the detail tables, reloaded descriptions
// and emitted signals. Keys in the inserted rows rely on the template's reserved first rows, so
// the first company or partner a test adds gets key 2. The global refresh flag is shared with the
// module and has to be false when a test starts.
class TstDataModule : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyDatasetOpensOnTheTemplate();
    void amountAndFollowUpFields_data();
    void amountAndFollowUpFields();
    void narrowingFollowsTheMaster();
    void narrowingPausedWhileDialogsShow();
    void descriptionsFollowTheList();
    void contractLookupFields();
    void updateErrorsCollected();
    void missingColumnFailsTheOpen();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TDM> m_dm;
};

void TstDataModule::init()
{
    // The expected amounts use a decimal comma, as in 1234,50, so the locale is fixed and doesn't
    // depend on the machine.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // This flag is global and outlives the module. A test that stopped while it was set would
    // otherwise change how the next one reloads descriptions.
    Program.run.RefreshRunning = false;
    m_dm = std::make_unique<TDM>();
    fixtures::connectSqlite(*m_dm, fixtures::copyTemplate(m_dir));
}

void TstDataModule::cleanup() { m_dm.reset(); }

void TstDataModule::everyDatasetOpensOnTheTemplate()
{
    // Walks the module's own list, so a dataset added there later is covered without a change
    // here. The catch adds the dataset's name, since the error text alone may not tell which one
    // failed.
    for (Dataset *d : m_dm->datasets()) {
        if (d->kind() == Dataset::Kind::Query && d->sql().join(QString()).trimmed().isEmpty())
            continue; // general-purpose queries get their text from their users
        try {
            d->open();
        } catch (const DbError &e) {
            QFAIL(qPrintable(d->name() + QStringLiteral(": ") + e.text()));
        }
    }
    // These counts belong to the template: one options row and 37 column rows. A change to the
    // template's columns has to be matched here.
    QCOMPARE(m_dm->Optionen->recordCount(), 1);
    QCOMPARE(m_dm->Columns->recordCount(), 37);
    QVERIFY(m_dm->VTabelle->hasField(QStringLiteral("Zahlungsweise.Bezeichnung")));
    QVERIFY(m_dm->VTabelle->hasField(QStringLiteral("KostenFormatiert")));
}

void TstDataModule::amountAndFollowUpFields_data()
{
    // The first three columns are pasted into the INSERT as SQL text. That is why dates carry
    // their own quotes and a missing value is the bare word NULL.
    QTest::addColumn<QString>("kosten");
    QTest::addColumn<QString>("curId");
    QTest::addColumn<QString>("wiedervorlage");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("due");
    // the clock stands at 21.12.2026 10:00
    QTest::newRow("amount and currency") << "1234.5"
                                         << "1"
                                         << "NULL"
                                         << "1234,50 EUR" << false;
    // Zero is an amount and shows as 0,00 EUR, unlike NULL in the next row, which shows nothing. A
    // follow-up at midnight of the current day is due, one on the 22nd is not.
    QTest::newRow("zero") << "0"
                          << "1"
                          << "'2026-12-21 00:00:00'"
                          << "0,00 EUR" << true;
    QTest::newRow("no amount") << "NULL"
                               << "1"
                               << "'2026-12-22 00:00:00'"
                               << "" << false;
    // due all day long, also later today: the follow-up check counts it
    QTest::newRow("no currency keeps the blank") << "12"
                                                 << "NULL"
                                                 << "'2026-12-21 23:59:59'"
                                                 << "12,00 " << true;
    // 1234567.891 is rounded to two places and written without grouping: 1234567,89. Currency 2
    // gives USD, and a follow-up from the day before is still due.
    QTest::newRow("no thousands separator") << "1234567.891"
                                            << "2"
                                            << "'2026-12-20 23:59:59'"
                                            << "1234567,89 USD" << true;
    QTest::newRow("negative") << "-3"
                              << "1"
                              << "'2026-12-21 09:59:59'"
                              << "-3,00 EUR" << true;
}

void TstDataModule::amountAndFollowUpFields()
{
    QFETCH(QString, kosten);
    QFETCH(QString, curId);
    QFETCH(QString, wiedervorlage);
    QFETCH(QString, shown);
    QFETCH(bool, due);
    // All three texts are replaced in one arg() call, so a percent sign in one of them could not
    // be taken for the next placeholder.
    fixtures::execAll(
        *m_dm,
        {QStringLiteral("INSERT INTO Vertraege (Vertragstitel, Kosten, CurID, Wiedervorlage) VALUES ('t', %1, %2, %3)")
             .arg(kosten, curId, wiedervorlage)});
    // The fixed clock holds as long as this object lives. It stands before the open and stays
    // until the end, so ShowWV is worked out against 21.12.2026 whenever the field is computed.
    Clock::Override at(QDateTime(QDate(2026, 12, 21), QTime(10, 0)));
    m_dm->VTabelle->open();
    // One row means the template itself brings no contracts, so the checks below read the row just
    // inserted.
    QCOMPARE(m_dm->VTabelle->recordCount(), 1);
    QCOMPARE(m_dm->VTabelle->asString(QStringLiteral("KostenFormatiert")), shown);
    QCOMPARE(m_dm->VTabelle->asBoolean(QStringLiteral("ShowWV")), due);
    // the expiry list carries the fields but leaves them empty
    m_dm->qry_report->open();
    QVERIFY(m_dm->qry_report->isNull(QStringLiteral("KostenFormatiert")));
}

void TstDataModule::narrowingFollowsTheMaster()
{
    fixtures::execAll(
        *m_dm, {
                   QStringLiteral("INSERT INTO Unternehmen (Bezeichnung) VALUES ('Nord GmbH')"),
                   QStringLiteral(
                       "INSERT INTO Abteilungen (UID, Bezeichnung) VALUES (2, 'Einkauf'), (2, 'Recht'), (3, 'Fremd')"),
                   QStringLiteral("INSERT INTO Bearbeiter (AID, Nachname) VALUES (2, 'Schulz')"),
                   QStringLiteral("INSERT INTO Vertragspartner (Bezeichnung) VALUES ('Partner A')"),
                   QStringLiteral("INSERT INTO Ansprechpartner (VPID, Nachname) VALUES (2, 'Meier'), (5, 'Fremd')"),
               });
    // The detail tables are open before their masters, so the filter checked next comes from the
    // master's own move on opening.
    m_dm->Abteilungen->open();
    m_dm->Bearbeiter->open();
    m_dm->Ansprechpartner->open();
    m_dm->Unternehmen->open(); // opening moves to the first company, the reserved row
    QCOMPARE(m_dm->Abteilungen->filter(), QStringLiteral("UID=1"));
    QVERIFY(m_dm->Abteilungen->filtered());
    QVERIFY(m_dm->Unternehmen->locate(QStringLiteral("Bezeichnung"), QStringLiteral("Nord GmbH")));
    const int uid = m_dm->Unternehmen->asInteger(QStringLiteral("UID"));
    // Nord GmbH has key 2. Einkauf and Recht belong to it and stay visible, while Fremd with
    // company 3 is hidden.
    QCOMPARE(m_dm->Abteilungen->filter(), QStringLiteral("UID=%1").arg(uid));
    QCOMPARE(m_dm->Abteilungen->recordCount(), 2);
    // the department list moved to its first row, which narrows the clerks
    QCOMPARE(m_dm->Bearbeiter->filter(),
             QStringLiteral("AID=%1").arg(m_dm->Abteilungen->asInteger(QStringLiteral("AID"))));
    m_dm->Vertragspartner->open();
    // Partner 2 keeps Meier. The contact of partner 5 drops out.
    QVERIFY(m_dm->Vertragspartner->locate(QStringLiteral("VPID"), 2));
    QCOMPARE(m_dm->Ansprechpartner->recordCount(), 1);
    QCOMPARE(m_dm->Ansprechpartner->asString(QStringLiteral("Nachname")), QStringLiteral("Meier"));
}

void TstDataModule::narrowingPausedWhileDialogsShow()
{
    fixtures::execAll(*m_dm, {QStringLiteral("INSERT INTO Vertragspartner (Bezeichnung) VALUES ('Partner A')"),
                              QStringLiteral("INSERT INTO Unternehmen (Bezeichnung) VALUES ('Nord GmbH')")});
    m_dm->Ansprechpartner->open();
    m_dm->Abteilungen->open();
    m_dm->Vertragspartner->open();
    m_dm->Unternehmen->open();
    QCOMPARE(m_dm->Ansprechpartner->filter(), QStringLiteral("VPID=1"));

    // Both masters have two rows here, so last() moves to key 2 and would give the filter VPID=2
    // if narrowing were not paused.
    m_dm->partnerDialogShowing = true;
    m_dm->Vertragspartner->last();
    QCOMPARE(m_dm->Ansprechpartner->filter(), QStringLiteral("VPID=1")); // the partner dialog edits it
    m_dm->Unternehmen->last();
    QCOMPARE(m_dm->Abteilungen->filter(), QStringLiteral("UID=2")); // only the partner's contacts pause
    m_dm->partnerDialogShowing = false;

    // This flag pauses both chains. Both masters go back to key 1, yet the filters keep the values
    // they had before.
    m_dm->editorShowing = true;
    m_dm->Vertragspartner->first();
    m_dm->Unternehmen->first();
    QCOMPARE(m_dm->Ansprechpartner->filter(), QStringLiteral("VPID=1"));
    QCOMPARE(m_dm->Abteilungen->filter(), QStringLiteral("UID=2")); // the editor sets these itself
    m_dm->editorShowing = false;
    // Narrowing picks up again with the next move of the master, so the test moves it once more
    // after clearing the flag.
    m_dm->Vertragspartner->last();
    QCOMPARE(m_dm->Ansprechpartner->filter(), QStringLiteral("VPID=2"));
}

void TstDataModule::descriptionsFollowTheList()
{
    fixtures::execAll(
        *m_dm, {
                   QStringLiteral("INSERT INTO Vertraege (Vertragstitel) VALUES ('eins'), ('zwei')"),
                   QStringLiteral("INSERT INTO Memos (VertragsID, MemoTitel) VALUES (2, 'b2'), (1, 'a1'), (1, 'a2')"),
               });
    int files = 0, tabs = 0;
    connect(m_dm.get(), &TDM::filesUpdateDue, this, [&] { ++files; });
    connect(m_dm.get(), &TDM::detailPagesUpdateDue, this, [&] {
        ++tabs;
        // Each move must emit both signals in this order. With the order reversed, tabs would be 1
        // while files is still 0.
        QCOMPARE(files, tabs); // files first, then the detail tabs
    });
    // The fixed order makes contract 1 the first row and contract 2 the second, which the expected
    // memos depend on.
    m_dm->VTabelle->setSql(QStringLiteral("Select * from Vertragstabelle order by VertragsID"));
    m_dm->VTabelle->open();
    QCOMPARE(m_dm->Memos->recordCount(), 2);
    QCOMPARE(m_dm->Memos->asString(QStringLiteral("MemoTitel")), QStringLiteral("a1"));
    m_dm->VTabelle->next();
    QCOMPARE(m_dm->Memos->recordCount(), 1);
    QCOMPARE(m_dm->Memos->asString(QStringLiteral("MemoTitel")), QStringLiteral("b2"));
    // Opening the list counts as the first move and next() as the second, so each signal has come
    // twice.
    QCOMPARE(files, 2);
    QCOMPARE(tabs, 2);
    // while the auto-refresh reopens the list the descriptions stay
    Program.run.RefreshRunning = true;
    // The list is back on contract 1, but the memos shown are still those of contract 2.
    m_dm->VTabelle->prior();
    Program.run.RefreshRunning = false;
    QCOMPARE(m_dm->Memos->asString(QStringLiteral("MemoTitel")), QStringLiteral("b2"));
    QCOMPARE(files, 3); // the files are reloaded all the same
    // an empty list leaves the descriptions and still refreshes the tabs
    m_dm->VTabelle->setSql(QStringLiteral("Select * from Vertragstabelle where VertragsID < 0"));
    m_dm->VTabelle->open();
    QCOMPARE(m_dm->Memos->asString(QStringLiteral("MemoTitel")), QStringLiteral("b2"));
    // Four tab updates in all: the open, next(), prior() and the open of the empty list.
    QCOMPARE(tabs, 4);
}

void TstDataModule::contractLookupFields()
{
    // The partner and the contact both get key 2, after the reserved rows, and the contract refers
    // to them by that number.
    fixtures::execAll(*m_dm,
                      {
                          QStringLiteral("INSERT INTO Vertragspartner (Bezeichnung) VALUES ('Partner A')"),
                          QStringLiteral("INSERT INTO Ansprechpartner (VPID, Nachname) VALUES (2, 'Meier')"),
                          QStringLiteral("INSERT INTO Vertraege (VPartner, Ansprechpartner, Status) VALUES (2, 2, 0)"),
                      });
    // A lookup reads from its master dataset, so the masters are opened first. The one behind
    // BezLager is left closed on purpose to check that its field is then NULL.
    for (Dataset *d : {m_dm->Vertragspartner, m_dm->Ansprechpartner, m_dm->VStatus})
        d->open();
    m_dm->Vertraege->setSql(QStringLiteral("Select * From Vertraege where VertragsID=1"));
    m_dm->Vertraege->open();
    QCOMPARE(m_dm->Vertraege->asString(QStringLiteral("BezVPartner")), QStringLiteral("Partner A"));
    QCOMPARE(m_dm->Vertraege->asString(QStringLiteral("BezAP")), QStringLiteral("Meier"));
    QVERIFY(m_dm->Vertraege->isNull(QStringLiteral("BezVStatus"))); // key 0 has no row
    QVERIFY(m_dm->Vertraege->isNull(QStringLiteral("BezLager")));   // master not open
    // a change of the partner narrowed the contacts; the lookup still finds the name
    m_dm->Vertragspartner->first();
    QCOMPARE(m_dm->Vertraege->asString(QStringLiteral("BezAP")), QStringLiteral("Meier"));
}

void TstDataModule::updateErrorsCollected()
{
    QStringList collected;
    connect(m_dm.get(), &TDM::updateErrorReported, this, [&](const QString &m) { collected << m; });
    m_dm->DBSc_UpdateError(QStringLiteral("Fehler eins"));
    // This message is dropped while the next one is kept, although both contain the word bereits.
    // The filter must therefore look at more than that word.
    m_dm->DBSc_UpdateError(QStringLiteral("Tabelle bereits vorhanden"));
    m_dm->DBSc_UpdateError(QStringLiteral("bereits gesperrt"));
    QCOMPARE(collected, (QStringList{QStringLiteral("Fehler eins"), QStringLiteral("bereits gesperrt")}));
}

void TstDataModule::missingColumnFailsTheOpen()
{
    // The column is removed before the first open. The error has to name it, so that a database
    // with an outdated structure can be recognised from the message.
    fixtures::execAll(*m_dm, {QStringLiteral("ALTER TABLE optionen DROP COLUMN unlockcontract")});
    try {
        m_dm->Optionen->open();
        QFAIL("opened without a column");
    } catch (const DbError &e) {
        QVERIFY2(e.text().contains(QStringLiteral("unlockcontract")), qPrintable(e.text()));
    }
}

QTEST_MAIN(TstDataModule)
#include "tst_datamodule.moc"
