// Leaving a lookup field, as plain code against a real database (SQLite
// and the private MariaDB server): resolving the text to its key, the
// question before a new master row and that row's parent keys, a row that
// cannot be added, the cascades company -> department -> clerk and
// partner -> contact, and the notice and follow-up dates.
#include "tests/support/scripteddialogs.h"
#include "data/programstate.h"
#include "data/connection.h"
#include "data/datamodule.h"
#include "widgets/dialogs.h"
#include "editor/lookupfields.h"
#include "tests/support/fixtures.h"
#include "tests/support/testsupport.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using lookup::Leave;

namespace {
// Seed rows for one test run. The literals are the keys that the expectations below use, and
// several names repeat on purpose: 'Einkauf' is 20 under company 10 and 22 under company 11, and
// 'Schulz' is 30 in department 20 and 32 in department 22, so a lookup that ignored the parent
// would return the wrong key. Contract 1 starts with company 10, department 20, clerk 30, partner
// 40, contact 50, storage 60 and status 2; changing a key here means changing the data rows that
// name it.
const QStringList Fixture = {
    QStringLiteral(
        "INSERT INTO Unternehmen (UID, Bezeichnung) VALUES (10, 'Nord GmbH'), (11, 'Süd AG'), (12, 'O''Brien Ltd')"),
    QStringLiteral("INSERT INTO Abteilungen (AID, UID, Bezeichnung) VALUES (20, 10, 'Einkauf'), (21, 10, 'Vertrieb'), "
                   "(22, 11, 'Einkauf'), (23, 11, 'Lager')"),
    QStringLiteral(
        "INSERT INTO Bearbeiter (BID, AID, Nachname) VALUES (30, 20, 'Schulz'), (31, 20, 'Maier'), (32, 22, 'Schulz')"),
    QStringLiteral("INSERT INTO Vertragspartner (VPID, Bezeichnung) VALUES (40, 'Partner A'), (41, 'Partner B')"),
    QStringLiteral(
        "INSERT INTO Ansprechpartner (APID, VPID, Nachname, Anrede) VALUES (50, 40, 'Meier', 1), (51, 41, 'Krause', 2), "
        "(52, 41, 'Berg', 1)"),
    QStringLiteral("INSERT INTO Lagerstellen (LID, Bezeichnung) VALUES (60, 'Keller'), (61, ' ')"),
    QStringLiteral("INSERT INTO KFrist (KFID, Bezeichnung, Anzahl, KalEinheiten) VALUES (70, 'Quartal', -3, 'm'), "
                   "(71, 'Sechs Wochen', 6, 'W'), (72, 'Sonderfall', 2, 'T')"),
    QStringLiteral(
        "INSERT INTO Vertraege (VertragsID, Vertragstitel, Unternehmen, Abteilung, Bearbeiter, VPartner, "
        "Ansprechpartner, KFrist, Lagerstelle, Status, CurID) VALUES (1, 'Wartung', 10, 20, 30, 40, 50, 1, 60, 2, 1)"),
};

class FakeField : public lookup::FieldAccess {
public:
    QString text() const override { return m_text; }
    void setText(const QString &t) override { m_text = t; }
    QStringList items() const override { return m_items; }
    void setItems(const QStringList &items) override { m_items = items; }
    void appendItem(const QString &item) override { m_items << item; }
    void refocus() override { ++refocused; }

    QString m_text;
    QStringList m_items;
    // Counts the calls instead of holding a flag, so a test can tell one return of the focus from
    // two.
    int refocused = 0;
};

// An invalid QDate stands for an empty date field here. The interface offers a setter for the
// notice and follow-up dates but none for the contract end, which a test sets directly through the
// member.
class FakeDates : public lookup::DateFields {
public:
    QDate contractEnd() const override { return end; }
    QDate noticeDate() const override { return notice; }
    void setNoticeDate(const QDate &d) override { notice = d; }
    void setFollowUpDate(const QDate &d) override { followUp = d; }
    QDate end, notice, followUp;
};

// Drop-down list for the notice period field. It contains each period used in dates_data(), so
// none of those rows brings up the question about an unknown entry, and dates() scripts no answer.
const QStringList NoticePeriods = {" ",        "1 Monat",  "12 Monate", "2 Wochen",     "3 Monate",
                                   "4 Wochen", "6 Monate", "Quartal",   "Sechs Wochen", "Sonderfall"};
} // namespace

class TstLookupLeave : public QObject {
    Q_OBJECT
public:
    explicit TstLookupLeave(Provider p) : m_provider(p) {}

private slots:
    void init();
    void cleanup();

    void leaving_data();
    void leaving();
    void askedAgainAfterNo();
    void newRowsGetTheirParentKeys_data();
    void newRowsGetTheirParentKeys();
    void lookupUnderTheContractsParent_data();
    void lookupUnderTheContractsParent();
    void companyEmptiesDepartmentAndClerk();
    void departmentRefillsClerks();
    void partnerRefillsContactsAndClearsTheContact();
    void contactRemovesItsNarrowing();
    void masterRowThatCannotBeAdded();
    void dates_data();
    void dates();

private:
    // Puts one field into a given state and leaves it; the other fields keep what the test gave
    // them, which the cascade tests rely on.
    Leave leave(int slot, const QStringList &items, const QString &remembered, const QString &text);
    // Reads the value from the contract dataset that init() put into edit mode, not from the
    // database, so a key shows up here without the contract having been posted.
    QVariant contract(const QString &column) const { return m_dm->Vertraege->value(column); }
    QVariant scalar(const QString &sql) const;
    void exec(const QString &sql);

    Provider m_provider;
    QTemporaryDir m_dir;
    QString m_mariaDb;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<dialogs::ScriptedDialogs> m_dlg;
    // Last accepted text for each slot. The resolver works on this array through a pointer, so
    // tests set it up before a call and read the result afterwards.
    std::array<QString, lookup::SlotCount> m_remembered;
    // Also written by the resolver through a pointer: after a declined or failed entry it holds
    // the remembered text of that field.
    QString m_save;
    std::array<FakeField, lookup::SlotCount> m_fields;
    FakeDates m_dates;
    // Declared last, so it is destroyed first; it holds raw pointers to the data module, the
    // remembered texts, the fields and the dates above.
    std::unique_ptr<lookup::Resolver> m_r;
};

// QtTest runs this before each test function and before each data row, so each row gets a fresh
// database, data module and resolver and cannot see what an earlier row inserted or narrowed.
void TstLookupLeave::init()
{
    ConnectionParams p;
    if (m_provider == Provider::MySQL) {
        QV_REQUIRE_MARIADB();
        // The name is kept because cleanup() has to drop this database; an empty name there means
        // that the run used SQLite.
        m_mariaDb = testsupport::createMariaDbFromScript(QStringLiteral("qv_leave"));
        const testsupport::MariaDb m = testsupport::mariaDb();
        p = {Provider::MySQL, m.host, m.port, m.user, m.password, m_mariaDb};
    } else {
        p.provider = Provider::SQLite;
        p.database = testsupport::copyTemplateDatabase(m_dir.path());
    }
    m_dm = std::make_unique<TDM>();
    // The global pointer must name the current data module before the connection is used, since
    // each test builds a new one.
    DM = m_dm.get();
    m_dm->ADOConnection1->setParams(p);
    m_dm->ADOConnection1->open();
    // The rows are in the tables before a dataset is opened, so the first load already contains
    // them.
    fixtures::execAll(*m_dm, Fixture);
    for (Dataset *d : {m_dm->Unternehmen, m_dm->Abteilungen, m_dm->Bearbeiter, m_dm->Vertragspartner,
                       m_dm->Ansprechpartner, m_dm->VertragsArt, m_dm->VStatus, m_dm->KFrist, m_dm->KMoeglich,
                       m_dm->Lager, m_dm->Zahlungsweise, m_dm->CurrTable})
        d->open();
    m_dm->Vertraege->open();
    // Puts the cursor on the seeded contract. The edit() that follows makes its columns writable,
    // which both setValue() in the tests and the resolver's key updates need.
    QVERIFY(m_dm->Vertraege->locate(QStringLiteral("VertragsID"), 1));
    m_dm->Vertraege->edit();

    m_dlg = std::make_unique<dialogs::ScriptedDialogs>();
    m_remembered.fill(QString());
    m_save.clear();
    // Assigning to the array keeps its elements at the same addresses. The loop below hands those
    // addresses to the new resolver.
    m_fields = {};
    m_dates = FakeDates();
    m_r = std::make_unique<lookup::Resolver>(m_dm.get(), &m_remembered, &m_save);
    for (int i = 0; i < lookup::SlotCount; ++i)
        m_r->setField(i, &m_fields[size_t(i)]);
    m_r->setDateFields(&m_dates);
    // These options are global and dates() changes them, so they are set back here; otherwise a
    // later test that leaves the notice period field would compute dates too.
    Program.options.AutoKTermin = false;
    Program.options.AutoWV = false;
    Program.options.WVZeitraum = 0;
}

void TstLookupLeave::cleanup()
{
    // The order matters: the resolver points into the data module, so it goes first, and the data
    // module with its connection goes before the MariaDB database is dropped. A reset on an empty
    // pointer does nothing, so this also works after init() stopped early.
    m_r.reset();
    m_dlg.reset();
    m_dm.reset();
    if (!m_mariaDb.isEmpty())
        testsupport::dropMariaDbDatabase(m_mariaDb);
    m_mariaDb.clear();
}

// The remembered text decides whether the resolver acts: equal to the text, apart from letter
// case, means nothing to do. Tests therefore pass a different remembered text when they want the
// lookup to run, even if the contract already has that key.
Leave TstLookupLeave::leave(int slot, const QStringList &items, const QString &remembered, const QString &text)
{
    m_fields[size_t(slot)].m_items = items;
    m_fields[size_t(slot)].m_text = text;
    m_remembered[size_t(slot)] = remembered;
    return m_r->leave(slot);
}

// Returns the first column of the first row, or an invalid QVariant if the statement fails or
// finds nothing. It queries the tables directly, so a filter on a dataset does not change the
// counts.
QVariant TstLookupLeave::scalar(const QString &sql) const
{
    QSqlQuery q(m_dm->ADOConnection1->db());
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

void TstLookupLeave::exec(const QString &sql)
{
    QSqlQuery q(m_dm->ADOConnection1->db());
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

// Contract 1 starts with storage 60 and status 2. The "written" column is the key expected in the
// contract afterwards, so in the rows that must change nothing it equals the seeded value.
void TstLookupLeave::leaving_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("answer"); // 0: no question expected
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QVariant>("written"); // invalid: the new row's key
    QTest::addColumn<QString>("shows");

    const QStringList storage = {" ", "Keller"};
    const QStringList states = {" ", "in Vorbereitung", "aktiv", "beendet"};
    const int nothing = int(Leave::Nothing), resolved = int(Leave::Resolved), declined = int(Leave::Declined);
    using lookup::Slot;
    QTest::newRow("empty text keeps the reference") << int(lookup::Storage) << storage << "Keller"
                                                    << "" << 0 << nothing << QVariant(60) << "";
    QTest::newRow("unchanged") << int(lookup::Storage) << storage << "Keller"
                               << "Keller" << 0 << nothing << QVariant(60) << "Keller";
    // A difference in letter case alone counts as unchanged, and the typed spelling stays in the
    // field; nothing is looked up that could replace it by "Keller".
    QTest::newRow("letter case only") << int(lookup::Storage) << storage << "Keller"
                                      << "KELLER" << 0 << nothing << QVariant(60) << "KELLER";
    // The key comes from the master row, not from the position in the list: "aktiv" has index 2 in
    // the list, but 3 is written.
    QTest::newRow("known name") << int(lookup::Status) << states << ""
                                << "aktiv" << 0 << resolved << QVariant(3) << "aktiv";
    // Here the text differs from the remembered "aktiv", so the lookup runs, matches regardless of
    // case and puts the spelling of the list into the field.
    QTest::newRow("other letter case resolves to its row") << int(lookup::Status) << states << "aktiv"
                                                           << "BEENDET" << 0 << resolved << QVariant(5) << "beendet";
    // A blank entry is a valid choice. Without a master row of that name the reference becomes 0,
    // and the user is not asked.
    QTest::newRow("blank entry without a blank row") << int(lookup::Status) << states << "aktiv"
                                                     << " " << 0 << resolved << QVariant(0) << " ";
    // Lagerstellen has a real row named with one space, key 61, so the blank entry resolves to
    // that key instead of 0. The list shows the blank twice, once as the fixed first entry and
    // once for the row.
    QTest::newRow("blank entry with a blank row") << int(lookup::Storage) << QStringList{" ", "Keller", " "} << "Keller"
                                                  << " " << 0 << resolved << QVariant(61) << " ";
    // Being in the list is enough to avoid the question. The missing master row then gives 0 and
    // does not lead to an insert.
    QTest::newRow("listed without a row") << int(lookup::Status) << QStringList{" ", "Gibt es nicht"} << ""
                                          << "Gibt es nicht" << 0 << resolved << QVariant(0) << "Gibt es nicht";
    QTest::newRow("quote in the name") << int(lookup::Company) << QStringList{" ", "Nord GmbH", "O'Brien Ltd", "Süd AG"}
                                       << "Nord GmbH"
                                       << "O'Brien Ltd" << 0 << resolved << QVariant(12) << "O'Brien Ltd";
    // The contract already has currency 1, so the proof that the lookup ran is the outcome
    // together with the text changing from "eur" to "EUR".
    QTest::newRow("currency, other case") << int(lookup::Currency) << QStringList{" ", "EUR"} << ""
                                          << "eur" << 0 << resolved << QVariant(1) << "EUR";
    QTest::newRow("unknown, No") << int(lookup::Status) << states << "aktiv"
                                 << "Ruhend" << int(dialogs::No) << declined << QVariant(2) << "Ruhend";
    QTest::newRow("unknown, Yes") << int(lookup::Status) << states << "aktiv"
                                  << "Ruhend" << int(dialogs::Yes) << resolved << QVariant() << "Ruhend";
    // Matching ignores case for plain letters, as "BEENDET" shows, but "Ü" and "ü" count as
    // different. The name is therefore unknown, and saying Yes adds a second row beside the listed
    // one.
    QTest::newRow("unknown umlaut case, Yes")
        << int(lookup::Storage) << QStringList{" ", "Kühlraum"} << ""
        << "KÜHLRAUM" << int(dialogs::Yes) << resolved << QVariant() << "KÜHLRAUM";
    // The name must reach the table unchanged, with both kinds of quotes, the ampersand and the
    // comment dashes.
    QTest::newRow("quotes in a new name, Yes")
        << int(lookup::Partner) << QStringList{" ", "Partner A"} << ""
        << "D'Arcy \"&\" Söhne; --" << int(dialogs::Yes) << resolved << QVariant() << "D'Arcy \"&\" Söhne; --";
}

void TstLookupLeave::leaving()
{
    QFETCH(int, slot);
    QFETCH(QStringList, items);
    QFETCH(QString, remembered);
    QFETCH(QString, text);
    QFETCH(int, answer);
    QFETCH(int, outcome);
    QFETCH(QVariant, written);
    QFETCH(QString, shows);
    const lookup::FieldSpec &s = lookup::fieldSpec(slot);
    // The field description holds a pointer to a member of TDM. The get() is needed because
    // unique_ptr has no ->* operator.
    Dataset *master = m_dm.get()->*s.master;
    const QString countSql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(master->tableName());
    // Both the row count and the contract value have to be read before the call, as the checks
    // compare against them.
    const int rowsBefore = scalar(countSql).toInt();
    const QVariant before = contract(QLatin1String(s.contractColumn));
    if (answer)
        m_dlg->answerNext(answer);

    QCOMPARE(int(leave(slot, items, remembered, text)), outcome);

    const FakeField &f = m_fields[size_t(slot)];
    QCOMPARE(f.m_text, shows);
    if (answer) {
        QCOMPARE(m_dlg->messages().size(), 1);
        QCOMPARE(m_dlg->messages()[0].text,
                 QStringLiteral("ACHTUNG!\r\nIhre Eingabe existiert noch nicht in der Auswahl.\r\n"
                                "Soll Ihre Eingabe hinzugefügt werden?"));
        QCOMPARE(m_dlg->messages()[0].kind, dialogs::MsgKind::Confirmation);
        QCOMPARE(m_dlg->messages()[0].buttons, int(dialogs::Yes | dialogs::No));
    } else {
        QCOMPARE(m_dlg->messages().size(), 0);
    }
    QCOMPARE(m_dlg->unscripted(), 0);

    // After No the remembered text still differs from what is in the field, so leaving the field
    // again asks again. Focus goes back once and the contract keeps its key.
    if (outcome == int(Leave::Declined)) {
        QCOMPARE(f.refocused, 1);
        QCOMPARE(m_save, remembered);
        QCOMPARE(m_remembered[size_t(slot)], remembered);
        QCOMPARE(contract(QLatin1String(s.contractColumn)), before);
    }
    if (!written.isValid()) {
        // a new row with exactly the typed name, at the end of the list
        QCOMPARE(scalar(countSql).toInt(), rowsBefore + 1);
        // The new key is not known beforehand, so it is taken from the contract and used to fetch
        // the row. This proves at once that the row exists and that the contract refers to it.
        const QVariant key = contract(QLatin1String(s.contractColumn));
        QSqlQuery q(m_dm->ADOConnection1->db());
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                      .arg(QLatin1String(s.nameColumn), master->tableName(), QLatin1String(s.keyColumn)));
        q.addBindValue(key);
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toString(), text);
        QCOMPARE(f.m_items, items + QStringList{text});
        QCOMPARE(master->recordCount(), 1); // narrowed to it
    } else {
        QCOMPARE(scalar(countSql).toInt(), rowsBefore);
        // toInt() turns null into 0, so this comparison does not tell a null reference from 0.
        // Where the difference matters, a test checks isNull() itself.
        QCOMPARE(contract(QLatin1String(s.contractColumn)).toInt(), written.toInt());
        QCOMPARE(f.m_items, items);
    }
}

void TstLookupLeave::askedAgainAfterNo()
{
    const QStringList states = {" ", "aktiv"};
    m_dlg->answerNext(dialogs::No);
    QCOMPARE(leave(lookup::Status, states, "aktiv", "Ruhend"), Leave::Declined);
    m_dlg->answerNext(dialogs::No);
    // Calls the resolver directly, not through the helper, because the helper would set text and
    // remembered value anew. The second question must follow from the state that the first No left
    // behind.
    QCOMPARE(m_r->leave(lookup::Status), Leave::Declined);
    QCOMPARE(m_dlg->messages().size(), 2);
    QCOMPARE(m_fields[lookup::Status].refocused, 2);
    QCOMPARE(contract(QStringLiteral("Status")).toInt(), 2);
}

// An empty parentColumn leaves the seeded parents in place: company 10, department 20 and partner
// 40. An invalid QVariant in the "row" map means that the column must be null in the new row.
void TstLookupLeave::newRowsGetTheirParentKeys_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parentColumn"); // of the contract, set before
    QTest::addColumn<QVariant>("parentValue");
    QTest::addColumn<QVariantMap>("row");
    QTest::newRow("department under the contract's company") << int(lookup::Department) << "Controlling"
                                                             << "" << QVariant() << QVariantMap{{"UID", 10}};
    // Key 1 is passed on to the new department like any other key; it is not turned into null.
    QTest::newRow("department when the company means none") << int(lookup::Department) << "Controlling"
                                                            << "Unternehmen" << QVariant(1) << QVariantMap{{"UID", 1}};
    QTest::newRow("department without company") << int(lookup::Department) << "Controlling"
                                                << "Unternehmen" << QVariant() << QVariantMap{{"UID", QVariant()}};
    QTest::newRow("clerk without salutation") << int(lookup::Clerk) << "Neumann"
                                              << "" << QVariant() << QVariantMap{{"AID", 20}, {"Anrede", QVariant()}};
    // A new contact gets salutation 0, whereas a new clerk, in the row above, gets null. Both
    // tables have a column of the same name, so the two cases are easily mixed up.
    QTest::newRow("contact with salutation 0") << int(lookup::Contact) << "Lehmann"
                                               << "" << QVariant() << QVariantMap{{"VPID", 40}, {"Anrede", 0}};
    QTest::newRow("notice period without length and unit")
        << int(lookup::NoticePeriod) << "Nach Absprache"
        << "" << QVariant() << QVariantMap{{"Anzahl", QVariant()}, {"KalEinheiten", QVariant()}};
}

void TstLookupLeave::newRowsGetTheirParentKeys()
{
    QFETCH(int, slot);
    QFETCH(QString, text);
    QFETCH(QString, parentColumn);
    QFETCH(QVariant, parentValue);
    QFETCH(QVariantMap, row);
    if (!parentColumn.isEmpty())
        m_dm->Vertraege->setValue(parentColumn, parentValue);
    m_dlg->answerNext(dialogs::Yes);
    // The list has nothing but the blank entry, so each name is unknown and the scripted Yes leads
    // to the insert.
    QCOMPARE(leave(slot, {" "}, "", text), Leave::Resolved);

    const lookup::FieldSpec &s = lookup::fieldSpec(slot);
    const QVariant key = contract(QLatin1String(s.contractColumn));
    QSqlQuery q(m_dm->ADOConnection1->db());
    QVERIFY(q.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                          .arg((m_dm.get()->*s.master)->tableName(), QLatin1String(s.keyColumn))));
    q.addBindValue(key);
    QVERIFY(q.exec() && q.next());
    QCOMPARE(q.value(QLatin1String(s.nameColumn)).toString(), text);
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const QVariant got = q.value(it.key());
        // Null is checked separately, since toInt() would also make it 0 and a null salutation
        // would pass for the expected 0.
        if (it.value().isNull())
            QVERIFY2(got.isNull(), qPrintable(it.key()));
        else
            QCOMPARE(got.toInt(), it.value().toInt());
    }
    if (slot == lookup::Department) // its clerk list: the blank entry alone
        QCOMPARE(m_fields[lookup::Clerk].m_items, QStringList{" "});
}

// A name is searched among the children of the contract's current parent. "Einkauf" gives 20 for
// company 10 and 22 for company 11; company 12 has no such department, so the result is 0, not a
// hit from another company.
void TstLookupLeave::lookupUnderTheContractsParent_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("parentColumn");
    QTest::addColumn<QVariant>("parent");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::newRow("department of the first company")
        << int(lookup::Department) << "Unternehmen" << QVariant(10) << "Einkauf" << 20;
    QTest::newRow("same name, other company")
        << int(lookup::Department) << "Unternehmen" << QVariant(11) << "Einkauf" << 22;
    QTest::newRow("company without that department")
        << int(lookup::Department) << "Unternehmen" << QVariant(12) << "Einkauf" << 0;
    QTest::newRow("company without key") << int(lookup::Department) << "Unternehmen" << QVariant() << "Einkauf" << 0;
    QTest::newRow("clerk of the other department")
        << int(lookup::Clerk) << "Abteilung" << QVariant(22) << "Schulz" << 32;
    QTest::newRow("contact of the partner") << int(lookup::Contact) << "VPartner" << QVariant(41) << "Berg" << 52;
    QTest::newRow("contact of another partner") << int(lookup::Contact) << "VPartner" << QVariant(40) << "Berg" << 0;
}

void TstLookupLeave::lookupUnderTheContractsParent()
{
    QFETCH(int, slot);
    QFETCH(QString, parentColumn);
    QFETCH(QVariant, parent);
    QFETCH(QString, text);
    // The parent is set straight in the contract without leaving the parent field, so no cascade
    // runs first and the lookup has to take the parent from the contract itself.
    m_dm->Vertraege->setValue(parentColumn, parent);
    // the name is in the list, so nothing is asked
    QCOMPARE(leave(slot, {" ", text}, "", text), Leave::Resolved);
    QTEST(contract(QLatin1String(lookup::fieldSpec(slot).contractColumn)).toInt(), "key");
    QCOMPARE(m_dlg->messages().size(), 0);
}

// Department 20 belongs to company 10, so changing to company 11 must clear department and clerk
// in the contract as well as in the fields.
void TstLookupLeave::companyEmptiesDepartmentAndClerk()
{
    m_fields[lookup::Department] = {};
    m_fields[lookup::Department].m_text = "Einkauf";
    m_fields[lookup::Clerk].m_text = "Schulz";
    m_fields[lookup::Clerk].m_items = {" ", "Schulz", "Maier"};
    QCOMPARE(leave(lookup::Company, {" ", "Nord GmbH", "O'Brien Ltd", "Süd AG"}, "Nord GmbH", "Süd AG"),
             Leave::Resolved);
    QCOMPARE(contract("Unternehmen").toInt(), 11);
    QCOMPARE(contract("Abteilung").toInt(), 0);
    QCOMPARE(contract("Bearbeiter").toInt(), 0);
    QCOMPARE(m_fields[lookup::Department].m_text, QString());
    QCOMPARE(m_fields[lookup::Department].m_items, (QStringList{" ", "Einkauf", "Lager"}));
    QCOMPARE(m_fields[lookup::Clerk].m_text, QString());
    // The clerk list becomes completely empty, without even the blank entry, because no department
    // is chosen yet. The department list is refilled with the blank entry and the two departments
    // of company 11.
    QCOMPARE(m_fields[lookup::Clerk].m_items, QStringList{});
    QCOMPARE(m_dm->Abteilungen->recordCount(), 2);
    QCOMPARE(m_dm->Unternehmen->recordCount(), 1); // narrowed to the row found

    // the same company again cascades again
    m_dm->Vertraege->setValue("Abteilung", 22);
    m_fields[lookup::Department].m_text = "Einkauf";
    // The contract already has company 11, but the remembered text differs, so the field is
    // resolved once more and the department set just above is cleared again.
    QCOMPARE(leave(lookup::Company, {" ", "Süd AG"}, "", "Süd AG"), Leave::Resolved);
    QCOMPARE(contract("Abteilung").toInt(), 0);
    QCOMPARE(m_fields[lookup::Department].m_text, QString());
}

void TstLookupLeave::departmentRefillsClerks()
{
    // With company 11 the name "Einkauf" means department 22. Its one clerk is Schulz, so "Maier",
    // a clerk of department 20, has to disappear from field and list.
    m_dm->Vertraege->setValue("Unternehmen", 11);
    m_fields[lookup::Clerk].m_text = "Maier";
    QCOMPARE(leave(lookup::Department, {" ", "Einkauf", "Lager"}, "", "Einkauf"), Leave::Resolved);
    QCOMPARE(contract("Abteilung").toInt(), 22);
    QCOMPARE(contract("Bearbeiter").toInt(), 0);
    QCOMPARE(m_fields[lookup::Clerk].m_text, QString());
    QCOMPARE(m_fields[lookup::Clerk].m_items, (QStringList{" ", "Schulz"}));
    QCOMPARE(contract("Unternehmen").toInt(), 11); // the company stays
}

void TstLookupLeave::partnerRefillsContactsAndClearsTheContact()
{
    m_fields[lookup::Contact].m_text = "Meier";
    QCOMPARE(leave(lookup::Partner, {" ", "Partner A", "Partner B"}, "Partner A", "Partner B"), Leave::Resolved);
    QCOMPARE(contract("VPartner").toInt(), 41);
    QVERIFY(contract("Ansprechpartner").isNull()); // no contact, not 0
    QCOMPARE(m_fields[lookup::Contact].m_text, QString());
    // Krause stands before Berg, so the list follows the order of the keys 51 and 52, not the
    // alphabet.
    QCOMPARE(m_fields[lookup::Contact].m_items, (QStringList{" ", "Krause", "Berg"}));
    QCOMPARE(m_dm->Ansprechpartner->recordCount(), 2);
}

// After a contact is found, the filter on the contact dataset is removed, unlike the storage
// dataset below, which stays on the one row found.
void TstLookupLeave::contactRemovesItsNarrowing()
{
    m_dm->Vertraege->setValue("VPartner", 41);
    QCOMPARE(leave(lookup::Contact, {" ", "Krause", "Berg"}, "", "Krause"), Leave::Resolved);
    QCOMPARE(contract("Ansprechpartner").toInt(), 51);
    QVERIFY(!m_dm->Ansprechpartner->filtered());
    QCOMPARE(m_dm->Ansprechpartner->recordCount(), 4); // the reserved row and the three contacts
    // the other fields stay narrowed to the row found
    QCOMPARE(leave(lookup::Storage, {" ", "Keller"}, "", "Keller"), Leave::Resolved);
    QVERIFY(m_dm->Lager->filtered());
    QCOMPARE(m_dm->Lager->recordCount(), 1);
}

// The trigger makes the database itself refuse the insert, so the real error path runs. Each
// backend needs its own syntax, but both raise the same text, which must appear in the message
// shown.
void TstLookupLeave::masterRowThatCannotBeAdded()
{
    if (m_provider == Provider::MySQL)
        exec(QStringLiteral("CREATE TRIGGER no_lager BEFORE INSERT ON Lagerstellen FOR EACH ROW "
                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Lagerstellen sind gesperrt'"));
    else
        exec(QStringLiteral("CREATE TRIGGER no_lager BEFORE INSERT ON Lagerstellen BEGIN "
                            "SELECT RAISE(ABORT, 'Lagerstellen sind gesperrt'); END"));
    const int rows = scalar(QStringLiteral("SELECT COUNT(*) FROM Lagerstellen")).toInt();
    // Two dialogs are expected in this order: the question whether to add the entry, then the
    // error message.
    m_dlg->answerNext(dialogs::Yes);
    m_dlg->answerNext(dialogs::Ok);
    const QStringList items = {" ", "Keller"};
    QCOMPARE(leave(lookup::Storage, items, "Keller", "Dachboden"), Leave::Failed);

    QCOMPARE(m_dlg->messages().size(), 2);
    QCOMPARE(m_dlg->messages()[1].kind, dialogs::MsgKind::Error);
    QVERIFY2(m_dlg->messages()[1].text.contains(QStringLiteral("Lagerstellen sind gesperrt")),
             qPrintable(m_dlg->messages()[1].text));
    const FakeField &f = m_fields[lookup::Storage];
    // The typed text stays for correction, yet it must not enter the list, since a listed name
    // would no longer be asked about and would resolve to 0.
    QCOMPARE(f.m_text, QStringLiteral("Dachboden"));
    QCOMPARE(f.m_items, items);
    QCOMPARE(f.refocused, 1);
    QCOMPARE(m_save, QStringLiteral("Keller"));
    QCOMPARE(contract("Lagerstelle").toInt(), 60);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Lagerstellen")).toInt(), rows);
    // The started insert must have been cancelled; a dataset still in insert mode would get in the
    // way of the next lookup.
    QCOMPARE(m_dm->Lager->state(), Dataset::State::Browse);
    // the dataset is usable again: a known name still resolves
    QCOMPARE(leave(lookup::Storage, items, "Dachboden", "Keller"), Leave::Resolved);
    QCOMPARE(contract("Lagerstelle").toInt(), 60);
}

// "noticeBefore" is what the notice date field holds before the call, and an invalid date means
// empty. "key" is the notice period expected in the contract, which is written whether or not a
// date could be computed.
void TstLookupLeave::dates_data()
{
    QTest::addColumn<bool>("autoK");
    QTest::addColumn<bool>("autoWV");
    QTest::addColumn<int>("weeks");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QDate>("noticeBefore");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QDate>("notice");
    QTest::addColumn<QDate>("followUp");
    QTest::addColumn<int>("key");
    const QDate may31(2017, 5, 31), feb28(2017, 2, 28), jan31(2017, 1, 31), jan1(2017, 1, 1);
    // Going back three months from 31 May gives 31 February, which is cut to the last day of that
    // month: 28 in 2017, 29 in 2016.
    QTest::newRow("3 months") << true << false << 0 << may31 << QDate() << "3 Monate" << feb28 << QDate() << 5;
    QTest::newRow("3 months in a leap year")
        << true << false << 0 << QDate(2016, 5, 31) << QDate() << "3 Monate" << QDate(2016, 2, 29) << QDate() << 5;
    // "Quartal" is stored as -3 with the unit 'm'. Sign and case of the unit do not matter, so the
    // result is the same as for "3 Monate".
    QTest::newRow("negative length, lower-case unit")
        << true << false << 0 << may31 << QDate() << "Quartal" << feb28 << QDate() << 70;
    // Six weeks are 42 days: 31 days back from 31 May is 30 April, and 11 more give 19 April.
    QTest::newRow("6 weeks") << true << false << 0 << may31 << QDate() << "Sechs Wochen" << QDate(2017, 4, 19)
                             << QDate() << 71;
    // The unit 'T' is not computed, so the old notice date stays, but key 72 is still written to
    // the contract.
    QTest::newRow("other unit leaves the notice date")
        << true << false << 0 << may31 << jan1 << "Sonderfall" << jan1 << QDate() << 72;
    QTest::newRow("blank entry, no row found") << true << false << 0 << may31 << jan1 << " " << jan1 << QDate() << 0;
    QTest::newRow("no contract end") << true << true << 4 << QDate() << QDate() << "3 Monate" << QDate() << QDate()
                                     << 5;
    // The follow-up counts from the notice date just computed, not from the contract end: 28
    // February less 28 days is 31 January. This requires the notice date to be set first. The next
    // row shows that the sign of the period is ignored.
    QTest::newRow("follow-up 4 weeks before")
        << true << true << 4 << may31 << QDate() << "3 Monate" << feb28 << jan31 << 5;
    QTest::newRow("negative follow-up period")
        << true << true << -4 << may31 << QDate() << "3 Monate" << feb28 << jan31 << 5;
    // With the automatic notice date off, the follow-up uses the date already in the field. Six
    // months before 31 May would be 30 November, so the expected 31 January shows that the period
    // was not applied.
    QTest::newRow("follow-up from the notice date there")
        << false << true << 4 << may31 << feb28 << "6 Monate" << feb28 << jan31 << 6;
    QTest::newRow("no notice date, no follow-up")
        << false << true << 4 << may31 << QDate() << "6 Monate" << QDate() << QDate() << 6;
    QTest::newRow("both off") << false << false << 4 << may31 << jan1 << "3 Monate" << jan1 << QDate() << 5;
}

void TstLookupLeave::dates()
{
    QFETCH(bool, autoK);
    QFETCH(bool, autoWV);
    QFETCH(int, weeks);
    QFETCH(QString, period);
    // Options and dates must be in place before the field is left, because the dates are worked
    // out during that call.
    Program.options.AutoKTermin = autoK;
    Program.options.AutoWV = autoWV;
    Program.options.WVZeitraum = weeks;
    QFETCH(QDate, end);
    QFETCH(QDate, noticeBefore);
    m_dates.end = end;
    m_dates.notice = noticeBefore;
    QCOMPARE(leave(lookup::NoticePeriod, NoticePeriods, "", period), Leave::Resolved);
    QTEST(m_dates.notice, "notice");
    QTEST(m_dates.followUp, "followUp");
    QTEST(contract("KFrist").toInt(), "key");
    QCOMPARE(m_dates.end, end); // the contract end itself is never touched
}

// The test object takes its provider in the constructor, so the same tests run once for SQLite and
// once for MariaDB. The moc include after it is needed because the Q_OBJECT class is defined in a
// source file.
QV_MAIN_BOTH_BACKENDS(TstLookupLeave, QCoreApplication)

#include "tst_lookupleave.moc"
