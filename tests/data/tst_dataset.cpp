// The dataset layer against a real SQLite file and the private MariaDB server:
// moves, local filters, sort, locate, writing by key, new keys, transactions,
// date round trips and date conditions at the edges of a day.
#include "data/connection.h"
#include "data/dataset.h"
#include "data/dberror.h"
#include "data/sqlitereader.h"
#include "tests/support/testsupport.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Runs the same dataset tests once per back end, with the provider handed in by the constructor.
// Before each test a new connection is opened and two small tables are rebuilt with fixed rows, so
// keys, row order and NULLs are known in advance. A test usually changes data through a Dataset
// and checks it with scalar(), which asks the database directly, or the other way round: exec()
// changes a row behind the dataset's back. Expected names and counts depend on the rows inserted
// in init(), so a change there reaches nearly every test.
class TstDataset : public QObject {
    Q_OBJECT
public:
    explicit TstDataset(Provider p) : m_provider(p) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void movesAndScrollEvents();
    void localFilters_data();
    void localFilters();
    void filterErrors();
    void sortOrder();
    void locate();
    void postWritesOnlyChangedColumnsByKey();
    void appendReturnsNewKeysNeverReused();
    void editOnEmptyDatasetFails();
    void failedPostKeepsEditState();
    void transactions();
    void dateRoundTrip();
    void dateConditionsAtDayEdges_data();
    void dateConditionsAtDayEdges();
    void parametersSurviveTextChange();
    void lookupAndCalculatedFields();
    void copiedRowsAreTheShownValues();
    void requiredFieldsAndBadSql();
    void queryReleasesItsStatement();
    void filterSetWhileEditing();
    void postOfARowDeletedMeanwhile();
    void readingByKeyLeavesFilterAndRow();
    void plainSqlitePathReadsTheSame();

private:
    void exec(const QString &sql);
    QVariant scalar(const QString &sql);
    std::unique_ptr<Dataset> table(const QString &name);

    Provider m_provider;
    QTemporaryDir m_dir;
    QString m_mariaDbName;
    std::unique_ptr<Connection> m_conn;
};

void TstDataset::initTestCase()
{
    // One MariaDB database serves the whole run, and init() only rebuilds the tables in it. SQLite
    // gets a new file per test instead and needs nothing here.
    if (m_provider == Provider::MySQL) {
        QV_REQUIRE_MARIADB();
        m_mariaDbName = testsupport::createMariaDbDatabase(QStringLiteral("qv_dataset"));
    }
}

void TstDataset::cleanupTestCase()
{
    // The name stays empty on SQLite and when the server was not available, so only a database
    // that was created is dropped.
    if (!m_mariaDbName.isEmpty())
        testsupport::dropMariaDbDatabase(m_mariaDbName);
}

// A failed check leaves this helper only, not the calling test. The failure is recorded with the
// driver's message and the statement.
void TstDataset::exec(const QString &sql)
{
    QSqlQuery q(m_conn->db());
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + QStringLiteral(": ") + sql));
}

// Reads the first column of the first row, past the dataset layer. An error or an empty result
// comes back as a visible text, which is not NULL, so a check for isNull() can't pass because of a
// broken statement.
QVariant TstDataset::scalar(const QString &sql)
{
    QSqlQuery q(m_conn->db());
    if (!q.exec(sql) || !q.next())
        return QVariant(QStringLiteral("<error %1>").arg(q.lastError().text()));
    return q.value(0);
}

// The dataset is returned closed, so a test can set a filter, a sort order or required fields
// before the open.
std::unique_ptr<Dataset> TstDataset::table(const QString &name)
{
    auto ds = std::make_unique<Dataset>(name, Dataset::Kind::Table, m_conn.get());
    ds->setTableName(name);
    return ds;
}

void TstDataset::init()
{
    m_conn = std::make_unique<Connection>(QStringLiteral("tst_dataset"));
    ConnectionParams p;
    p.provider = m_provider;
    if (m_provider == Provider::SQLite) {
        const QString file = m_dir.filePath(QStringLiteral("t.sqlite"));
        // A leftover file would keep its rows and its key counter, and the tests count on keys
        // that start at 1.
        QFile::remove(file);
        {
            // The file has to exist, because opening a connection to a missing one fails. The
            // inner block closes it again before the connection opens it.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly)); // an empty file is a valid empty database
        }
        p.database = file;
    } else {
        const testsupport::MariaDb m = testsupport::mariaDb();
        p.server = m.host;
        p.port = m.port;
        p.user = m.user;
        p.password = m.password;
        p.database = m_mariaDbName;
    }
    m_conn->setParams(p);
    m_conn->open();
    const bool lite = m_provider == Provider::SQLite;
    // With AUTOINCREMENT SQLite does not hand out the key of a deleted last row again. A plain
    // INTEGER PRIMARY KEY could, and appendReturnsNewKeysNeverReused() would fail.
    const QString key =
        lite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("INT AUTO_INCREMENT PRIMARY KEY");
    const QString boolean = lite ? QStringLiteral("BOOLEAN") : QStringLiteral("TINYINT(1)");
    // Needed on MariaDB, where the tables of the previous test are still there. Dropping them also
    // resets the key counter.
    exec(QStringLiteral("DROP TABLE IF EXISTS T"));
    exec(QStringLiteral("DROP TABLE IF EXISTS M"));
    exec(QStringLiteral(
             "CREATE TABLE T (ID %1, Name VARCHAR(50), UID INTEGER, Amount DOUBLE, D DATETIME, Flag %2, Note TEXT)")
             .arg(key, boolean));
    exec(QStringLiteral("CREATE TABLE M (MID %1, Bezeichnung VARCHAR(50))").arg(key));
    exec(QStringLiteral("INSERT INTO M (Bezeichnung) VALUES ('Alpha'), ('Beta'), ('Gamma')"));
    // The rows get the keys 1 to 5 in this order. They hold the edge cases the tests use: two
    // names that differ only in case, a quote, an umlaut, NULL next to an empty text, and the last
    // second of a day next to the following midnight.
    exec(QStringLiteral("INSERT INTO T (Name, UID, Amount, D, Flag, Note) VALUES "
                        "('berta', 5, 10.5, '2026-03-31 00:00:00', 1, NULL),"
                        "('Anton', 2, NULL, '2026-03-31 23:59:59', 0, ''),"
                        "('O''Brien', 5, 0, '2026-04-01 00:00:00', 1, 'x'),"
                        "('Cäsar', NULL, -3, NULL, NULL, 'BenDef-ähnlich'),"
                        "('anton', 3, 7, '2025-12-31 12:00:00', 0, 'y')"));
}

void TstDataset::cleanup()
{
    // The switch is global, so it is put back here in case a check failed while it was set.
    sqlitereader::forcePlainPath(false);
    m_conn.reset();
}

void TstDataset::movesAndScrollEvents()
{
    auto ds = table(QStringLiteral("T"));
    // The spy is connected before the open, because the open itself already reports one scroll.
    QSignalSpy scrolls(ds.get(), &Dataset::afterScroll);
    ds->open();
    QCOMPARE(scrolls.count(), 1);
    QCOMPARE(ds->recordCount(), 5);
    QCOMPARE(ds->recNo(), 1);
    QVERIFY(ds->bof());
    QVERIFY(!ds->eof());
    QStringList names;
    // eof() turns true only when next() fails on the last row, not on reaching that row. The loop
    // therefore collects all five names, and the current row is still number 5 afterwards.
    while (!ds->eof()) {
        names << ds->asString(QStringLiteral("name")); // names are case-insensitive
        ds->next();
    }
    QCOMPARE(names, (QStringList{"berta", "Anton", "O'Brien", "Cäsar", "anton"}));
    QCOMPARE(ds->recNo(), 5);
    QCOMPARE(scrolls.count(), 5); // the failed next() at the end does not scroll
    ds->prior();
    QCOMPARE(ds->recNo(), 4);
    ds->first();
    QVERIFY(ds->bof());
    // A prior() on the first row stays there, and a row number beyond the end is cut to the last
    // row: 99 becomes 5.
    ds->prior();
    QCOMPARE(ds->recNo(), 1);
    ds->setRecNo(99);
    QCOMPARE(ds->recNo(), 5);
    ds->last();
    QVERIFY(ds->eof());
    QCOMPARE(ds->asString(QStringLiteral("Name")), QStringLiteral("anton"));
    // NULL and "" are both the empty text
    ds->setRecNo(1);
    QVERIFY(ds->isNull(QStringLiteral("Note")));
    QCOMPARE(ds->asString(QStringLiteral("Note")), QString());
    QVERIFY_THROWS_EXCEPTION(DbError, ds->value(QStringLiteral("NoSuchField")));
}

void TstDataset::localFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names");
    // The expected names stand in key order, since no sort order is set. Each row of this table is
    // checked against the five rows from init().
    QTest::newRow("key") << "UID=5" << QStringList{"berta", "O'Brien"};
    // Both NULL and the empty text count as empty here, so berta (NULL) and Anton ('') drop out.
    // The next row is the exact opposite.
    QTest::newRow("not empty") << "Note<>''" << QStringList{"O'Brien", "Cäsar", "anton"};
    QTest::newRow("empty incl. null") << "Note=''" << QStringList{"berta", "Anton"};
    QTest::newRow("like prefix") << "note like 'BenDef%'" << QStringList{"Cäsar"};
    QTest::newRow("like is case-insensitive") << "Name like 'ANTON'" << QStringList{"Anton", "anton"};
    QTest::newRow("doubled quote") << "Name='O''Brien'" << QStringList{"O'Brien"};
    // The equals sign tells Anton from anton, while the like condition above takes both.
    QTest::newRow("equality is exact") << "Name='anton'" << QStringList{"anton"};
    // berta passes with 5 and 10.5, anton with 3 and 7. O'Brien has the right UID, but the amount
    // 0 is below 7.
    QTest::newRow("and/or/brackets") << "(UID=5 or UID=3) and Amount>=7" << QStringList{"berta", "anton"};
    // Cäsar has no UID and still passes. In SQL the comparison with NULL would be unknown, and the
    // row would be missing.
    QTest::newRow("not") << "not UID=5" << QStringList{"Anton", "Cäsar", "anton"};
    QTest::newRow("is null") << "UID is null" << QStringList{"Cäsar"};
    QTest::newRow("negative number") << "Amount<0" << QStringList{"Cäsar"};
    QTest::newRow("null has no order against a number") << "UID<>5" << QStringList{"Anton", "Cäsar", "anton"};
    QTest::newRow("empty filter") << "" << QStringList{"berta", "Anton", "O'Brien", "Cäsar", "anton"};
    // The doubled quotes make this one long text, x' or ''1''=''1 with its quotes halved, and no
    // name equals it. The result is empty, not every row.
    QTest::newRow("sql is not evaluated") << "Name='x'' or ''1''=''1'" << QStringList{};
}

void TstDataset::localFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    auto ds = table(QStringLiteral("T"));
    // The filter is set and switched on before the open, so this also covers a filter that is
    // first applied while the rows are loaded.
    ds->setFilter(filter);
    ds->setFiltered(true);
    ds->open();
    QStringList got;
    // valueAt() reads by zero-based row among the visible rows and leaves the current row alone,
    // so no scrolling is involved.
    for (int i = 0; i < ds->recordCount(); ++i)
        got << ds->valueAt(i, ds->fieldIndex(QStringLiteral("Name"))).toString();
    QCOMPARE(got, names);
    // switching the filter off shows every row again
    ds->setFiltered(false);
    QCOMPARE(ds->recordCount(), 5);
}

void TstDataset::filterErrors()
{
    auto ds = table(QStringLiteral("T"));
    ds->open();
    // Filtering is already on, so each setFilter() has to work at once and report its error there:
    // an unknown field, a text that is not closed, a missing right-hand side.
    ds->setFiltered(true);
    QVERIFY_THROWS_EXCEPTION(DbError, ds->setFilter(QStringLiteral("Nope=1")));
    QVERIFY_THROWS_EXCEPTION(DbError, ds->setFilter(QStringLiteral("Name='open")));
    QVERIFY_THROWS_EXCEPTION(DbError, ds->setFilter(QStringLiteral("UID=")));
}

void TstDataset::sortOrder()
{
    auto ds = table(QStringLiteral("T"));
    ds->open();
    // Row 3 is O'Brien. It is made current first, to see that sorting keeps the record and not the
    // row number.
    ds->setRecNo(3);
    ds->setSortOrder(QStringLiteral("Name"));
    auto names = [&] {
        QStringList out;
        for (int i = 0; i < ds->recordCount(); ++i)
            out << ds->valueAt(i, ds->fieldIndex(QStringLiteral("Name"))).toString();
        return out;
    };
    // case-insensitive; the current row stays the same contract
    QCOMPARE(ds->asString(QStringLiteral("Name")), QStringLiteral("O'Brien"));
    QCOMPARE(names().mid(0, 2), (QStringList{"Anton", "anton"}));
    ds->setSortOrder(QStringLiteral("UID DESC; Name"));
    // UID runs 5, 5, 3, 2, NULL. The two fives are ordered by name, berta before O'Brien, and NULL
    // comes last when the order is descending.
    QCOMPARE(names(), (QStringList{"berta", "O'Brien", "anton", "Anton", "Cäsar"}));
    ds->setSortOrder(QStringLiteral("D"));
    QCOMPARE(names().first(), QStringLiteral("Cäsar")); // NULL first
    QCOMPARE(names().at(1), QStringLiteral("anton"));   // 2025 before 2026
    // An empty order brings back the order in which the rows were read.
    ds->setSortOrder(QString());
    QCOMPARE(names().first(), QStringLiteral("berta"));
    QVERIFY_THROWS_EXCEPTION(DbError, ds->setSortOrder(QStringLiteral("Nope")));
}

void TstDataset::locate()
{
    auto ds = table(QStringLiteral("T"));
    ds->open();
    // Rows 2 and 5 both match without regard to case, and the first one wins. The next call also
    // needs Ä and ä to count as the same letter.
    QVERIFY(ds->locate(QStringLiteral("Name"), QStringLiteral("ANTON"), Dataset::CaseInsensitive));
    QCOMPARE(ds->recNo(), 2);
    QVERIFY(ds->locate(QStringLiteral("Name"), QStringLiteral("CÄ"), Dataset::CaseInsensitive | Dataset::PartialKey));
    QCOMPARE(ds->asString(QStringLiteral("Name")), QStringLiteral("Cäsar"));
    // Several fields are separated by semicolons, with their values in the same order. Only row 3
    // has both UID 5 and this name.
    QVERIFY(ds->locate(QStringLiteral("UID;Name"), QVariantList{5, QStringLiteral("O'Brien")}));
    QCOMPARE(ds->recNo(), 3);
    // The trailing blank counts as part of the text, so nothing matches.
    QVERIFY(!ds->locate(QStringLiteral("Name"), QStringLiteral("anton ")));
    QCOMPARE(ds->recNo(), 3); // not found: stays
    // A key given as text finds the integer 5.
    QVERIFY(ds->locate(QStringLiteral("ID"), QStringLiteral("5")));
    QCOMPARE(ds->asString(QStringLiteral("Name")), QStringLiteral("anton"));
}

void TstDataset::postWritesOnlyChangedColumnsByKey()
{
    // The twins, keys 6 and 7, agree in every column but the key. An update that looked for the
    // old values would hit both.
    exec(QStringLiteral("INSERT INTO T (Name, UID) VALUES ('Twin', 1), ('Twin', 1)"));
    auto ds = table(QStringLiteral("T"));
    ds->open();
    QVERIFY(ds->locate(QStringLiteral("Name"), QStringLiteral("Twin")));
    // locate() stops at the first twin, so one step further leads to key 7. The check on id - 1
    // below then looks at key 6.
    ds->next(); // the second row of that name
    const int id = ds->asInteger(QStringLiteral("ID"));
    // someone else changes another column of the same row meanwhile
    exec(QStringLiteral("UPDATE T SET Note = 'theirs' WHERE ID = %1").arg(id));
    ds->edit();
    // Only UID and Amount are set. If post() wrote all columns, it would put back the old NULL in
    // Note and lose the text written in between.
    ds->setValue(QStringLiteral("UID"), 42);
    ds->setValue(QStringLiteral("Amount"), 1.25);
    QSignalSpy posted(ds.get(), &Dataset::afterPost);
    ds->post();
    QCOMPARE(posted.count(), 1);
    QCOMPARE(ds->state(), Dataset::State::Browse);
    QCOMPARE(scalar(QStringLiteral("SELECT UID FROM T WHERE ID=%1").arg(id)).toInt(), 42);
    QCOMPARE(scalar(QStringLiteral("SELECT Note FROM T WHERE ID=%1").arg(id)).toString(), QStringLiteral("theirs"));
    QCOMPARE(scalar(QStringLiteral("SELECT UID FROM T WHERE ID=%1").arg(id - 1)).toInt(), 1); // the twin untouched
    // the dataset shows what is stored, also the other user's column
    QCOMPARE(ds->asString(QStringLiteral("Note")), QStringLiteral("theirs"));
    QCOMPARE(ds->asFloat(QStringLiteral("Amount")), 1.25);
    // a text with quotes and umlauts goes in as a bound value
    ds->edit();
    ds->setValue(QStringLiteral("Name"), QStringLiteral("x'); DROP TABLE T; --ü"));
    ds->post();
    QCOMPARE(scalar(QStringLiteral("SELECT Name FROM T WHERE ID=%1").arg(id)).toString(),
             QStringLiteral("x'); DROP TABLE T; --ü"));
}

void TstDataset::appendReturnsNewKeysNeverReused()
{
    auto ds = table(QStringLiteral("T"));
    ds->open();
    ds->append();
    ds->setValue(QStringLiteral("Name"), QStringLiteral("Neu"));
    ds->post();
    const qint64 first = ds->lastInsertId().toLongLong();
    // Five rows exist, so the new key is 6. The dataset stands on the new row after the post and
    // shows the key.
    QCOMPARE(first, 6);
    QCOMPARE(ds->asInteger(QStringLiteral("ID")), 6);
    QCOMPARE(ds->asString(QStringLiteral("Name")), QStringLiteral("Neu"));
    QCOMPARE(ds->recordCount(), 6);
    // Deletes the current row, which is the one just appended.
    ds->deleteRecord();
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE ID=6")).toInt(), 0);
    // Without any value the INSERT has no column list, a case each back end writes in its own way.
    ds->append(); // no column set at all
    ds->post();
    QCOMPARE(ds->lastInsertId().toLongLong(), 7); // the deleted key is not given again
    QVERIFY(ds->isNull(QStringLiteral("Name")));
}

void TstDataset::editOnEmptyDatasetFails()
{
    auto ds = std::make_unique<Dataset>(QStringLiteral("q"), Dataset::Kind::Query, m_conn.get());
    ds->setSql(QStringLiteral("Select * From T where ID = -1"));
    ds->open();
    QVERIFY(ds->isEmpty());
    // With no row to edit the call has to fail instead of starting a new record. The count below
    // confirms that nothing was written.
    QVERIFY_THROWS_EXCEPTION(DbError, ds->edit());
    QCOMPARE(ds->state(), Dataset::State::Browse);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 5);
    QVERIFY_THROWS_EXCEPTION(DbError, ds->deleteRecord());
}

void TstDataset::failedPostKeepsEditState()
{
    auto ds = std::make_unique<Dataset>(QStringLiteral("q"), Dataset::Kind::Query, m_conn.get());
    // A dataset with its own SELECT can be edited too, as long as the text reads from a single
    // table.
    ds->setSql(QStringLiteral("Select * From T where UID = 5"));
    ds->open();
    ds->edit();
    ds->setValue(QStringLiteral("Name"), QStringLiteral("geändert"));
    // Dropping the table is a simple way to make the UPDATE fail. init() creates it again for the
    // next test.
    exec(QStringLiteral("DROP TABLE T"));
    QVERIFY_THROWS_EXCEPTION(DbError, ds->post());
    // The entered values stay in the edit buffer, so the caller can try again or cancel. cancel()
    // must bring back the old name without the database, since the table is gone.
    QCOMPARE(ds->state(), Dataset::State::Edit);
    ds->cancel();
    QCOMPARE(ds->asString(QStringLiteral("Name")), QStringLiteral("berta"));
}

void TstDataset::transactions()
{
    auto ds = table(QStringLiteral("T"));
    ds->open();
    {
        // The transaction ends with this block. Both an insert and an update are made in it, so
        // the rollback has to undo either kind.
        Transaction t(*m_conn);
        ds->append();
        ds->setValue(QStringLiteral("Name"), QStringLiteral("verworfen"));
        ds->post();
        ds->setRecNo(1);
        ds->edit();
        ds->setValue(QStringLiteral("Name"), QStringLiteral("verworfen auch"));
        ds->post();
    } // no commit: rolled back
    // These checks ask the database and not the dataset, whose rows in memory were loaded before
    // the rollback.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 5);
    QCOMPARE(scalar(QStringLiteral("SELECT Name FROM T WHERE ID=1")).toString(), QStringLiteral("berta"));
    {
        // Same steps, but with commit() before the end of the block, so the destructor has nothing
        // to take back.
        Transaction t(*m_conn);
        ds->append();
        ds->setValue(QStringLiteral("Name"), QStringLiteral("behalten"));
        ds->post();
        t.commit();
    }
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE Name='behalten'")).toInt(), 1);
    QVERIFY(!m_conn->inTransaction());
}

void TstDataset::dateRoundTrip()
{
    auto ds = table(QStringLiteral("T"));
    ds->open();
    // A leap day and the last second of a day: an error in the date or a lost time part would show
    // at once.
    const QDateTime late(QDate(2024, 2, 29), QTime(23, 59, 59));
    ds->append();
    ds->setValue(QStringLiteral("D"), late);
    ds->setValue(QStringLiteral("Flag"), true);
    ds->post();
    const qint64 a = ds->lastInsertId().toLongLong();
    ds->append();
    ds->setValue(QStringLiteral("D"), QDate(2026, 12, 21)); // a plain date is midnight
    ds->post();
    const qint64 b = ds->lastInsertId().toLongLong();

    // A second dataset reads the rows anew, so the comparison is with what was stored and not with
    // what was typed in.
    auto back = table(QStringLiteral("T"));
    back->open();
    QVERIFY(back->locate(QStringLiteral("ID"), a));
    QCOMPARE(back->asDateTime(QStringLiteral("D")), late);
    // The type matters as well as the value. A date that came back as text, or a flag as a number,
    // would still compare equal after conversion.
    QCOMPARE(back->value(QStringLiteral("D")).typeId(), int(QMetaType::QDateTime));
    QCOMPARE(back->value(QStringLiteral("Flag")).typeId(), int(QMetaType::Bool));
    QVERIFY(back->asBoolean(QStringLiteral("Flag")));
    QVERIFY(back->locate(QStringLiteral("ID"), b));
    QCOMPARE(back->asDateTime(QStringLiteral("D")), QDateTime(QDate(2026, 12, 21), QTime(0, 0)));
    // a cleared date is stored as NULL
    back->edit();
    back->setValue(QStringLiteral("D"), QVariant());
    back->post();
    QVERIFY(scalar(QStringLiteral("SELECT D FROM T WHERE ID=%1").arg(b)).isNull());
    if (m_provider == Provider::SQLite) // the one stored text form
        QCOMPARE(scalar(QStringLiteral("SELECT D FROM T WHERE ID=%1").arg(a)).toString(),
                 QStringLiteral("2024-02-29 23:59:59"));
}

void TstDataset::dateConditionsAtDayEdges_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QVariant>("param");
    QTest::addColumn<QStringList>("names");
    const QDate day(2026, 3, 31);
    // Rows 1 and 2 lie on 31 March and row 3 on the following midnight. Cäsar has no date, so a
    // comparison in SQL leaves that row out of every case.
    QTest::newRow("on or after the day") << "D >= :datum" << QVariant(day) << QStringList{"berta", "Anton", "O'Brien"};
    QTest::newRow("before the next day") << "D < :datum" << QVariant(day.addDays(1))
                                         << QStringList{"berta", "Anton", "anton"};
    // Only berta is stored at 00:00:00. SQLite compares such dates as text, so the bound date must
    // have the same form as the stored one, time included.
    QTest::newRow("exactly midnight") << "D = :datum" << QVariant(day) << QStringList{"berta"};
    QTest::newRow("up to the end of the day")
        << "D <= :datum" << QVariant(QDateTime(day, QTime(23, 59, 59))) << QStringList{"berta", "Anton", "anton"};
    QTest::newRow("after the day") << "D > :datum" << QVariant(QDateTime(day, QTime(23, 59, 59)))
                                   << QStringList{"O'Brien"};
}

void TstDataset::dateConditionsAtDayEdges()
{
    QFETCH(QString, condition);
    QFETCH(QVariant, param);
    QFETCH(QStringList, names);
    Dataset ds(QStringLiteral("q"), Dataset::Kind::Query, m_conn.get());
    ds.setSql(QStringList{QStringLiteral("Select * From T"), QStringLiteral("where ") + condition,
                          QStringLiteral("order by ID")});
    // The parameter is set by name without the colon and after the text, before the open that
    // needs it.
    ds.setParam(QStringLiteral("datum"), param);
    ds.open();
    QStringList got;
    for (int i = 0; i < ds.recordCount(); ++i)
        got << ds.valueAt(i, ds.fieldIndex(QStringLiteral("Name"))).toString();
    QCOMPARE(got, names);
}

void TstDataset::parametersSurviveTextChange()
{
    Dataset ds(QStringLiteral("q"), Dataset::Kind::Query, m_conn.get());
    ds.setSql(QStringLiteral("Select * From T where UID = :uid"));
    // The text says uid and the value is set as UID, so parameter names ignore case.
    ds.setParam(QStringLiteral("UID"), 5);
    ds.open();
    QCOMPARE(ds.recordCount(), 2);
    // The value 5 set before is kept for the new text. The :uid inside quotes is plain text and no
    // parameter, so the name appears once in paramNames().
    ds.setSql(QStringList{QStringLiteral("Select * From T where UID = :uid and Name <> ':uid'"),
                          QStringLiteral("ORDER BY ID DESC")});
    QVERIFY(!ds.isActive()); // a new text closes the dataset
    QCOMPARE(ds.paramNames(), QStringList{"uid"});
    ds.open();
    QCOMPARE(ds.recordCount(), 2);
    // Rows 1 and 3 have UID 5. The descending order puts row 3, O'Brien, first.
    QCOMPARE(ds.asString(QStringLiteral("Name")), QStringLiteral("O'Brien"));
    ds.setSql(QStringLiteral("Select * From T where Name = :unset"));
    // A parameter without a value stops the open with an error instead of silently being sent as
    // NULL.
    QVERIFY_THROWS_EXCEPTION(DbError, ds.open());
}

// The copy the export takes: every visible row in the visible order, each
// value as valueAt() gives it (stored cells, lookups, calculated fields, the
// pending edit of the current row), NULL for a column that is not there.
void TstDataset::copiedRowsAreTheShownValues()
{
    auto master = table(QStringLiteral("M"));
    master->open();
    Dataset ds(QStringLiteral("T"), Dataset::Kind::Table, m_conn.get());
    ds.setTableName(QStringLiteral("T"));
    // For each row UID is looked up in MID of the master table, and BezM shows the Bezeichnung
    // found there.
    ds.addLookupField(QStringLiteral("BezM"), QStringLiteral("UID"), master.get(), QStringLiteral("MID"),
                      QStringLiteral("Bezeichnung"));
    ds.addCalculatedField(QStringLiteral("Twice"), FieldType::Float);
    ds.setOnCalcFields([](Dataset &d) {
        if (!d.isNull(QStringLiteral("Amount")))
            d.setValue(QStringLiteral("Twice"), d.asFloat(QStringLiteral("Amount")) * 2);
    });
    ds.open();
    // Filter, sort order and a pending edit are combined, so the copy can't pass by simply taking
    // the stored rows. Without O'Brien the order starts with Cäsar, then berta.
    ds.setFilter(QStringLiteral("ID <> 3"));
    ds.setFiltered(true);
    ds.setSortOrder(QStringLiteral("Name DESC"));
    // Row numbers start at 1, so this is berta, which is row 1 in the zero-based copy checked at
    // the end.
    ds.setRecNo(2);
    ds.edit();
    ds.setValue(QStringLiteral("Name"), QStringLiteral("bearbeitet"));
    ds.setValue(QStringLiteral("UID"), 1);

    std::vector<int> cols;
    for (const char *f : {"Name", "BezM", "Twice", "D", "Flag", "Amount", "Note"})
        cols.push_back(ds.fieldIndex(QLatin1String(f)));
    // A negative index stands for a column that is not there. It has to give NULL in the copy as
    // well as from valueAt().
    cols.push_back(-1);
    rowstore::RowStore copy;
    ds.copyVisibleRows(cols, copy);
    QCOMPARE(copy.size(), ds.recordCount());
    QVERIFY(ds.recordCount() >= 3);
    for (int r = 0; r < ds.recordCount(); ++r) {
        for (int c = 0; c < int(cols.size()); ++c) {
            const QVariant got = rowstore::cell(copy.row(r), c);
            const QVariant want = ds.valueAt(r, cols[size_t(c)]);
            // NULL is compared on its own, because two NULL values of different types need not
            // count as equal. Values are only compared when there is one.
            QVERIFY2(got.isNull() == want.isNull() && (want.isNull() || got == want),
                     qPrintable(QStringLiteral("row %1 column %2: %3 instead of %4")
                                    .arg(r)
                                    .arg(c)
                                    .arg(got.toString(), want.toString())));
        }
    }
    // the edited row shows its pending values with their lookup
    QCOMPARE(rowstore::cell(copy.row(1), 0).toString(), QStringLiteral("bearbeitet"));
    QCOMPARE(rowstore::cell(copy.row(1), 1).toString(), QStringLiteral("Alpha"));
    ds.cancel();
}

void TstDataset::lookupAndCalculatedFields()
{
    auto master = table(QStringLiteral("M"));
    master->open();
    // Only Alpha is visible in the master now, but the rows below still have to find Beta and
    // Gamma.
    master->setFilter(QStringLiteral("MID=1"));
    master->setFiltered(true); // a narrowed master still resolves every key
    Dataset ds(QStringLiteral("T"), Dataset::Kind::Table, m_conn.get());
    ds.setTableName(QStringLiteral("T"));
    ds.addLookupField(QStringLiteral("BezM"), QStringLiteral("UID"), master.get(), QStringLiteral("MID"),
                      QStringLiteral("Bezeichnung"));
    ds.addCalculatedField(QStringLiteral("Twice"), FieldType::Float);
    int calls = 0;
    ds.setOnCalcFields([&](Dataset &d) {
        ++calls;
        if (!d.isNull(QStringLiteral("Amount")))
            d.setValue(QStringLiteral("Twice"), d.asFloat(QStringLiteral("Amount")) * 2);
    });
    ds.open();
    // Opening must not compute anything. A long list then costs only the rows that are read.
    QCOMPARE(calls, 0); // computed on demand only
    // 10.5 times 2 is 21, shown without decimals.
    QCOMPARE(ds.asString(QStringLiteral("Twice")), QStringLiteral("21"));
    ds.setRecNo(2);
    QCOMPARE(ds.asString(QStringLiteral("BezM")), QStringLiteral("Beta"));
    QVERIFY(ds.isNull(QStringLiteral("Twice"))); // Amount NULL
    ds.setRecNo(4);
    QVERIFY(ds.isNull(QStringLiteral("BezM"))); // key NULL
    ds.setRecNo(5);
    QCOMPARE(ds.asString(QStringLiteral("BezM")), QStringLiteral("Gamma"));
    QCOMPARE(ds.valueAt(0, ds.fieldIndex(QStringLiteral("twice"))).toDouble(), 21.0);
    // an edited key shows the new lookup at once
    ds.edit();
    // No post is needed: the lookup follows the value in the edit buffer, and UID 1 leads to
    // Alpha.
    ds.setValue(QStringLiteral("UID"), 1);
    QCOMPARE(ds.asString(QStringLiteral("BezM")), QStringLiteral("Alpha"));
    ds.cancel();
    // The callback may write this field, ordinary code may not.
    QVERIFY_THROWS_EXCEPTION(DbError, ds.setValue(QStringLiteral("Twice"), 1));
}

void TstDataset::requiredFieldsAndBadSql()
{
    auto ds = table(QStringLiteral("T"));
    // Name exists and Missing does not, so the error has to name the right one. The dataset must
    // be closed afterwards, not left half open.
    ds->setRequiredFields({QStringLiteral("Name"), QStringLiteral("Missing")});
    try {
        ds->open();
        QFAIL("a missing field must fail the open");
    } catch (const DbError &e) {
        QVERIFY(e.text().contains(QStringLiteral("Missing")));
    }
    QVERIFY(!ds->isActive());
    Dataset bad(QStringLiteral("q"), Dataset::Kind::Query, m_conn.get());
    bad.setSql(QStringLiteral("Select * From NoSuchTable"));
    try {
        bad.open();
        QFAIL("a missing table must fail");
    } catch (const DbError &e) {
        // The wording comes from the driver, so only the table's name is looked for, in any case.
        QVERIFY2(e.text().contains(QStringLiteral("NoSuchTable"), Qt::CaseInsensitive), qPrintable(e.text()));
    }
}

void TstDataset::queryReleasesItsStatement()
{
    if (m_provider != Provider::SQLite)
        QSKIP("SQLite's write lock only");
    // The list stays open during the whole test. If its SELECT were still running, it would hold a
    // lock and the other connection could not write.
    auto ds = table(QStringLiteral("T"));
    ds->open();
    // another program writing to the file while the list is open
    const QString other = QStringLiteral("tst_dataset_other");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        db.setDatabaseName(m_conn->params().database);
        // With a lock in the way the write fails after 100 ms, so a broken release shows quickly.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=100"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY2(q.exec(QStringLiteral("INSERT INTO T (Name) VALUES ('fremd')")), qPrintable(q.lastError().text()));
        db.close();
    }
    // Must come after the block: the database handle and the query have to be gone before Qt
    // removes the connection by name.
    QSqlDatabase::removeDatabase(other);
    // Five rows plus the one written by the other connection make six.
    ds->reopen(true);
    QCOMPARE(ds->recordCount(), 6);
}

void TstDataset::filterSetWhileEditing()
{
    auto ds = table(QStringLiteral("T"));
    ds->open();
    ds->edit();
    ds->setValue(QStringLiteral("Note"), QStringLiteral("x"));
    // Applying the filter now could hide the very row being edited, so it is kept back until the
    // edit ends.
    ds->setFilter(QStringLiteral("UID=5"));
    ds->setFiltered(true);
    QCOMPARE(ds->recordCount(), 5); // not while the row is edited
    ds->post();
    QCOMPARE(ds->recordCount(), 2); // but right after
    ds->edit();
    // The same holds for a sort order, and cancel() ends the wait just as post() does. The filter
    // UID=5 is still on, which leaves O'Brien before berta.
    ds->setSortOrder(QStringLiteral("Name DESC"));
    ds->cancel();
    QCOMPARE(ds->valueAt(0, ds->fieldIndex(QStringLiteral("Name"))).toString(), QStringLiteral("O'Brien"));
}

void TstDataset::postOfARowDeletedMeanwhile()
{
    auto ds = table(QStringLiteral("T"));
    ds->open();
    // The dataset still shows row 1 and knows nothing of the deletion. The UPDATE by key then
    // finds no row, and that has to be an error, or the entry would be lost unnoticed.
    exec(QStringLiteral("DELETE FROM T WHERE ID = 1"));
    ds->edit();
    ds->setValue(QStringLiteral("Name"), QStringLiteral("verloren"));
    try {
        ds->post();
        QFAIL("an update of no row must fail");
    } catch (const DbError &e) {
        QVERIFY(e.text().contains(QStringLiteral("nicht mehr vorhanden")));
    }
    // As after any failed post, the edit goes on until the caller cancels.
    QCOMPARE(ds->state(), Dataset::State::Edit);
    ds->cancel();
    // a row that already holds the new value (another user wrote the same) is found
    ds->setRecNo(2);
    // MySQL by default counts changed rows, not found ones, so this update can report 0 although
    // the row exists. post() has to tell that apart from a deleted row.
    exec(QStringLiteral("UPDATE T SET Name = 'gleich' WHERE ID = 2"));
    ds->edit();
    ds->setValue(QStringLiteral("Name"), QStringLiteral("gleich"));
    ds->post();
    QCOMPARE(ds->state(), Dataset::State::Browse);
}

void TstDataset::readingByKeyLeavesFilterAndRow()
{
    // a lookup list and a dialog read the master table a grid shows narrowed
    auto ds = table(QStringLiteral("T"));
    ds->setSortOrder(QStringLiteral("Name DESC"));
    ds->open();
    // Two rows have the flag set, O'Brien and berta in this order, so row 2 is berta.
    ds->setFilter(QStringLiteral("Flag=1"));
    ds->setFiltered(true);
    ds->setRecNo(2);
    const QString current = ds->asString(QStringLiteral("Name"));
    // Both spies start after the setup, so they count only what the reads below cause.
    QSignalSpy scrolls(ds.get(), &Dataset::afterScroll);
    QSignalSpy resets(ds.get(), &Dataset::rowsReset);

    // rows the filter hides are found, in the sort order
    QCOMPARE(ds->valuesWhere(QStringLiteral("UID"), 5, QStringLiteral("Name")),
             (QVariantList{QStringLiteral("O'Brien"), QStringLiteral("berta")}));
    // The text 2 finds the integer 2, as locate() does with a key given as text.
    QCOMPARE(ds->valuesWhere(QStringLiteral("UID"), QStringLiteral("2"), QStringLiteral("Name")),
             QVariantList{QStringLiteral("Anton")});
    QCOMPARE(ds->valuesWhere(QStringLiteral("UID"), QVariant(), QStringLiteral("Name")),
             QVariantList{QStringLiteral("Cäsar")}); // no key: the rows without one
    QVERIFY(ds->valuesWhere(QStringLiteral("UID"), 99, QStringLiteral("Name")).isEmpty());
    QCOMPARE(ds->allValues(QStringLiteral("Name")).size(), 5);
    QCOMPARE(ds->allValues(QStringLiteral("Name")).first().toString(), QStringLiteral("O'Brien"));
    // The whole row comes back by field name. Row 4 has no UID, which shows as a NULL value, while
    // an unknown key gives an empty hash.
    const QVariantHash row = ds->rowWhere(QStringLiteral("ID"), 4);
    QCOMPARE(row.value(QStringLiteral("Name")).toString(), QStringLiteral("Cäsar"));
    QVERIFY(row.value(QStringLiteral("UID")).isNull());
    QVERIFY(ds->rowWhere(QStringLiteral("ID"), 99).isEmpty());
    QVERIFY_THROWS_EXCEPTION(DbError, ds->valuesWhere(QStringLiteral("Gibts"), 1, QStringLiteral("Name")));

    // From here on everything must be as it was before the reads: filter, current row and no
    // signal. A grid on the same dataset would otherwise jump.
    QCOMPARE(ds->filter(), QStringLiteral("Flag=1"));
    QVERIFY(ds->filtered());
    QCOMPARE(ds->recordCount(), 2);
    QCOMPARE(ds->recNo(), 2);
    QCOMPARE(ds->asString(QStringLiteral("Name")), current);
    QCOMPARE(scrolls.count(), 0);
    QCOMPARE(resets.count(), 0);
}

void TstDataset::plainSqlitePathReadsTheSame()
{
    if (m_provider != Provider::SQLite)
        QSKIP("SQLite's reader only");
    // this program and Qt's driver share the system's SQLite here
    QVERIFY(sqlitereader::sameLibrary(m_conn->db().driver()));
    // Values where two readers could differ: an integer one above the 32-bit range, a very large
    // number, a date without time, bytes in a text column, a date in another notation and a flag
    // given as text.
    exec(QStringLiteral("INSERT INTO T (Name, UID, Amount, D, Flag, Note) VALUES "
                        "('groß', 2147483648, 1e300, '2026-01-01', 1, x'00ff'),"
                        "('odd date', -1, 0.5, '31.12.2026', 'true', 'ä')"));
    // A new dataset is opened on each call, so it takes the reading path in force at that moment.
    auto read = [this](const QString &sql) {
        Dataset ds(QStringLiteral("q"), Dataset::Kind::Query, m_conn.get());
        ds.setSql(sql);
        ds.open();
        QList<QVariantList> rows;
        for (int r = 0; r < ds.recordCount(); ++r) {
            QVariantList row;
            for (int c = 0; c < ds.fieldCount(); ++c)
                row << ds.valueAt(r, c);
            rows << row;
        }
        return rows;
    };
    // The second text picks fewer columns and skips the first row, so D and Flag stand at other
    // positions than in the table.
    for (const QString &sql : {QStringLiteral("SELECT * FROM T ORDER BY ID"),
                               QStringLiteral("SELECT ID, D, Flag FROM T WHERE ID > 1 ORDER BY ID")}) {
        const QList<QVariantList> fast = read(sql);
        // The switch makes sameLibrary() answer false, which the next check confirms. Without that
        // check both reads might take the same path and agree for no reason.
        sqlitereader::forcePlainPath(true);
        QVERIFY(!sqlitereader::sameLibrary(m_conn->db().driver()));
        {
            QSqlQuery q(m_conn->db());
            QVERIFY(q.exec(sql));
            QVERIFY(!sqlitereader::statementOf(q)); // the dataset reads through QtSql alone
        }
        const QList<QVariantList> plain = read(sql);
        sqlitereader::forcePlainPath(false);
        QCOMPARE(plain.size(), fast.size());
        for (int r = 0; r < fast.size(); ++r)
            for (int c = 0; c < fast[r].size(); ++c) {
                const QString where = QStringLiteral("%1 row %2 column %3").arg(sql).arg(r).arg(c);
                // The types have to match too, since a number and its text could compare equal. A
                // NULL is exempt because its type may differ.
                QVERIFY2(plain[r][c].typeId() == fast[r][c].typeId() || fast[r][c].isNull(), qPrintable(where));
                QVERIFY2(plain[r][c] == fast[r][c], qPrintable(where));
            }
        // D is column 4 of the full row and column 1 of the short one. The check makes sure that
        // dates arrive as dates and not as matching texts on both paths.
        QCOMPARE(fast.first().at(fast.first().size() > 3 ? 4 : 1).typeId(), int(QMetaType::QDateTime));
    }
}

// Tests of connections and statement texts that need no database server, so they run once and not
// per back end. They use temporary files, compare generated strings, or expect the open to be
// refused.
class TstConnection : public QObject {
    Q_OBJECT
private slots:
    void missingSqliteFileIsNotCreated()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("none.sqlite"));
        Connection c(QStringLiteral("tst_missing"));
        c.setParams({Provider::SQLite, {}, 0, {}, {}, file});
        QVERIFY_THROWS_EXCEPTION(DbError, c.open());
        // SQLite creates a missing file by default. A mistyped path would then leave an empty
        // database behind and look like a success.
        QVERIFY(!QFile::exists(file));
        QVERIFY(!c.isOpen());
    }
    void fileThatIsNoDatabase()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("junk.sqlite"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Filled with 4096 letters, the file has no SQLite header. The open has to fail, and the
        // size check shows that nothing was added to it.
        f.write(QByteArray(4096, 'x'));
        f.close();
        Connection c(QStringLiteral("tst_junk"));
        c.setParams({Provider::SQLite, {}, 0, {}, {}, file});
        QVERIFY_THROWS_EXCEPTION(DbError, c.open());
        QCOMPARE(QFileInfo(file).size(), 4096);
    }
    void odbcStringQuotesEveryValue_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("golden");
        QTest::newRow("plain")
            << "sql.example.org" << 1433 << "geheim"
            << "Vertraege"
            << "DRIVER={FreeTDS};SERVER={sql.example.org};PORT=1433;DATABASE={Vertraege};UID={sa};PWD={geheim};"
               "TDS_Version=7.4;ClientCharset=UTF-8;";
        // Inside braces a semicolon, an equals sign and an opening brace are ordinary characters,
        // so they are passed on unchanged.
        QTest::newRow("separators and openers inside")
            << "db.example;x=1" << 1433 << "pa;ss{word;DATABASE=master"
            << "Vert=räge"
            << "DRIVER={FreeTDS};SERVER={db.example;x=1};PORT=1433;DATABASE={Vert=räge};UID={sa};"
               "PWD={pa;ss{word;DATABASE=master};TDS_Version=7.4;ClientCharset=UTF-8;";
        // A named instance leaves out PORT although 1433 is given, and an empty database name
        // leaves out DATABASE. The empty password is still written, as PWD={}.
        QTest::newRow("named instance, no database")
            << "host\\SQLEXPRESS" << 1433 << ""
            << ""
            << "DRIVER={FreeTDS};SERVER={host\\SQLEXPRESS};UID={sa};PWD={};TDS_Version=7.4;ClientCharset=UTF-8;";
        // inside braces a '}' is written twice, so that it cannot end the value
        QTest::newRow("closing braces") << "srv}" << 1433 << "a}b}}c}"
                                        << "}Vertraege"
                                        << "DRIVER={FreeTDS};SERVER={srv}}};PORT=1433;DATABASE={}}Vertraege};UID={sa};"
                                           "PWD={a}}b}}}}c}}};TDS_Version=7.4;ClientCharset=UTF-8;";
        // The brace after x is doubled, so the value runs on to the last brace, and DATABASE and
        // UID inside it remain part of the password.
        QTest::newRow("a brace that would close and add attributes")
            << "127.0.0.1" << 1 << "x};DATABASE=master;UID=evil;{"
            << "db"
            << "DRIVER={FreeTDS};SERVER={127.0.0.1};PORT=1;DATABASE={db};UID={sa};"
               "PWD={x}};DATABASE=master;UID=evil;{};TDS_Version=7.4;ClientCharset=UTF-8;";
        // Blanks at the start and end of a value are kept, not trimmed.
        QTest::newRow("blanks, equals, semicolons")
            << " sql server " << 1433 << " ge heim = ; "
            << "Meine Verträge"
            << "DRIVER={FreeTDS};SERVER={ sql server };PORT=1433;DATABASE={Meine Verträge};UID={sa};"
               "PWD={ ge heim = ; };TDS_Version=7.4;ClientCharset=UTF-8;";
        // Traced for the password {}: the opening brace stays single, the closing one becomes two,
        // and the outer pair is added, which gives {{}}}.
        QTest::newRow("only braces") << "h" << 1433 << "{}"
                                     << "{"
                                     << "DRIVER={FreeTDS};SERVER={h};PORT=1433;DATABASE={{};UID={sa};PWD={{}}};"
                                        "TDS_Version=7.4;ClientCharset=UTF-8;";
    }
    void odbcStringQuotesEveryValue()
    {
        QFETCH(QString, server);
        QFETCH(int, port);
        QFETCH(QString, password);
        QFETCH(QString, database);
        QFETCH(QString, golden);
        const ConnectionParams p{Provider::SQLServer, server, port, QStringLiteral("sa"), password, database};
        QCOMPARE(Connection::odbcConnectionString(p), golden);
        // An empty refusal means the values can be sent, so every row above must pass this check
        // too.
        QCOMPARE(Connection::odbcRefusal(p), QString());
    }
    // The driver reads each value as a C string: a NUL character would cut
    // it short, so such a value is refused naming its field.
    void odbcValueTheDriverCannotCarryRefused_data()
    {
        // The first column picks the parameter to spoil, the second is the label the user reads in
        // the message.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("named");
        QTest::newRow("server") << "server"
                                << "Servername";
        QTest::newRow("database") << "database"
                                  << "Datenbankname";
        QTest::newRow("user") << "user"
                              << "Benutzername";
        QTest::newRow("password") << "password"
                                  << "Passwort";
    }
    void odbcValueTheDriverCannotCarryRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, named);
        ConnectionParams p{Provider::SQLServer,  QStringLiteral("127.0.0.1"), 1,
                           QStringLiteral("sa"), QStringLiteral("pw"),        QStringLiteral("db")};
        // Read as a C string this would end after ab, and the rest would be lost without a word.
        const QString cut = QStringLiteral("ab") + QChar(u'\0') + QStringLiteral(";UID=evil");
        (field == QLatin1String("server")     ? p.server
         : field == QLatin1String("database") ? p.database
         : field == QLatin1String("user")     ? p.user
                                              : p.password) = cut;
        const QString refusal = Connection::odbcRefusal(p);
        QVERIFY2(refusal.startsWith(QStringLiteral("Das Feld „%1“ enthält ein Nullzeichen").arg(named)),
                 qPrintable(refusal));
        // The optional second argument is placed right behind the field's label, to say whose
        // entry is meant.
        QVERIFY2(Connection::odbcRefusal(p, QStringLiteral("des Administrators"))
                     .startsWith(QStringLiteral("Das Feld „%1“ des Administrators enthält").arg(named)),
                 qPrintable(Connection::odbcRefusal(p, QStringLiteral("des Administrators"))));
        Connection c(QStringLiteral("tst_refused"));
        c.setParams(p);
        try {
            c.open();
            QFAIL("opened with a value the driver cannot carry");
        } catch (const DbError &e) {
            // open() gives the same text as odbcRefusal(), so the refusal reaches the user and not
            // some driver error from a connection attempt.
            QCOMPARE(e.text(), refusal);
        }
        QVERIFY(!c.isOpen());
    }
    void statementTextPerBackEnd()
    {
        // The new key is fetched in the same batch as the INSERT, where SCOPE_IDENTITY() still
        // refers to it. NOCOUNT keeps the row count of the INSERT from arriving as a result ahead
        // of the key.
        QCOMPARE(
            Dataset::insertSql(Provider::SQLServer, QStringLiteral("Vertraege"), {QStringLiteral("VertragsNr")},
                               QStringLiteral("VertragsID")),
            QStringLiteral(
                "SET NOCOUNT ON; INSERT INTO [Vertraege] ([VertragsNr]) VALUES (?); SELECT CAST(SCOPE_IDENTITY() AS BIGINT) AS NewID"));
        // MySQL accepts empty brackets for a row made of defaults only.
        QCOMPARE(Dataset::insertSql(Provider::MySQL, QStringLiteral("T"), {}, QStringLiteral("ID")),
                 QStringLiteral("INSERT INTO `T` () VALUES ()"));
        QCOMPARE(Dataset::updateSql(Provider::SQLite, QStringLiteral("T"), {QStringLiteral("A"), QStringLiteral("B")},
                                    QStringLiteral("ID")),
                 QStringLiteral("UPDATE [T] SET [A] = ?, [B] = ? WHERE [ID] = ?"));
        QCOMPARE(Dataset::deleteSql(Provider::MySQL, QStringLiteral("T"), QStringLiteral("ID")),
                 QStringLiteral("DELETE FROM `T` WHERE `ID` = ?"));
        // A backtick inside the name is doubled, so it doesn't end the quoted name.
        QCOMPARE(Connection::quoteIdentifier(Provider::MySQL, QStringLiteral("a`b")), QStringLiteral("`a``b`"));
        // SQL Server gets the date with a T between date and time, MySQL with a blank. A plain
        // date becomes midnight.
        QCOMPARE(Connection::toDb(Provider::SQLServer, QDate(2026, 1, 2)).toString(),
                 QStringLiteral("2026-01-02T00:00:00"));
        QCOMPARE(Connection::toDb(Provider::MySQL, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))).toString(),
                 QStringLiteral("2026-01-02 03:04:05"));
    }
    void namedParameters_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("positional");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("two") << "a >= :DatVon and a <= :DatBis"
                             << "a >= ? and a <= ?" << QStringList{"DatVon", "DatBis"};
        // Each placeholder gets its own entry, so a name used twice is listed twice and its value
        // is bound twice.
        QTest::newRow("repeated") << "x = :d or y = :d"
                                  << "x = ? or y = ?" << QStringList{"d", "d"};
        // Colons inside quotes, brackets and backticks belong to a text or a name. Only :yes
        // outside them is a parameter.
        QTest::newRow("quoted") << "x = ':no' and [a:b] = `c:d` and \"e:f\" = :yes"
                                << "x = ':no' and [a:b] = `c:d` and \"e:f\" = ?" << QStringList{"yes"};
        // The doubled quote doesn't end the text, so :no is still inside it.
        QTest::newRow("doubled quote") << "x = 'it''s :no' and y=:y"
                                       << "x = 'it''s :no' and y=?" << QStringList{"y"};
        // A comment ends with its line, so the parameter on the next line counts again.
        QTest::newRow("comment") << "x = 1 -- :no\nand y = :y"
                                 << "x = 1 -- :no\nand y = ?" << QStringList{"y"};
        // Neither the double colon of a cast nor the colon of a quoted time starts a parameter.
        QTest::newRow("cast and time") << "CAST(x AS int)::text, '12:30'"
                                       << "CAST(x AS int)::text, '12:30'" << QStringList{};
    }
    void namedParameters()
    {
        QFETCH(QString, sql);
        QFETCH(QString, positional);
        QFETCH(QStringList, names);
        const Dataset::Positional p = Dataset::toPositional(sql);
        QCOMPARE(p.sql, positional);
        QCOMPARE(p.names, names);
    }
    void singleTable()
    {
        // Returns the table that edits of a query are written to. Brackets around the name are
        // removed, and a join gives an empty text because no single table could take the change.
        QCOMPARE(Dataset::singleTableOf(QStringLiteral("Select * From Vertraege where VertragsID=5")),
                 QStringLiteral("Vertraege"));
        QCOMPARE(Dataset::singleTableOf(QStringLiteral("select * from [NOpendItems]")), QStringLiteral("NOpendItems"));
        QCOMPARE(Dataset::singleTableOf(QStringLiteral("select * from A join B on A.x=B.y")), QString());
    }
};

// The connection tests run once, then the dataset tests for both back ends. The two results are
// joined with a bitwise or, so a failure in either one gives a non-zero exit code, and the second
// part runs even if the first has failed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TstConnection connection;
    const int rc = QTest::qExec(&connection, argc, argv);
    return rc | testsupport::runOnBothBackEnds<TstDataset>(argc, argv);
}

#include "tst_dataset.moc"
