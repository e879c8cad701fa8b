// Date-times read from MariaDB: right whatever the client library does with
// dates in prepared statements' binary results (some versions deliver them
// invalid), because a dataset's rows come in the text protocol while every
// value stays bound. The counters of the server show which protocol ran.
#include "data/connection.h"
#include "data/dataset.h"
#include "data/dberror.h"
#include "tests/support/testsupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

// The tests share the table D, which init builds anew before each of them, and identify its rows
// by Nr. The datasets, the helper exec and the counters read by status use the one connection
// m_conn; this matters because session counters and user variables exist per connection.
class TstMySqlDates : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void datesReadRight_data();
    void datesReadRight();
    void rowsComeAsTextValuesBound();
    void boundTextComparesInTheColumnsCollation();
    void editedDatesRoundTrip();
    void failedSelectNamesItsStatement();

private:
    void exec(const QString &sql);
    qint64 status(const QString &name);

    QString m_dbName;
    std::unique_ptr<Connection> m_conn;
};

void TstMySqlDates::initTestCase()
{
    QV_REQUIRE_MARIADB();
    m_dbName = testsupport::createMariaDbDatabase(QStringLiteral("qv_mysqldates"));
}

void TstMySqlDates::cleanupTestCase()
{
    if (!m_dbName.isEmpty())
        testsupport::dropMariaDbDatabase(m_dbName);
}

void TstMySqlDates::exec(const QString &sql)
{
    QSqlQuery q(m_conn->db());
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + QStringLiteral(": ") + sql));
}

// Reads a session counter, which covers the statements of this connection alone. Callers compare
// the value before and after a step, since the counter already includes earlier statements. The
// result row is name and value, hence column 1; -1 means that the counter could not be read.
qint64 TstMySqlDates::status(const QString &name)
{
    QSqlQuery q(m_conn->db());
    if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(name)) || !q.next())
        return -1;
    return q.value(1).toLongLong();
}

void TstMySqlDates::init()
{
    const testsupport::MariaDb m = testsupport::mariaDb();
    m_conn = std::make_unique<Connection>(QStringLiteral("tst_mysqldates"));
    m_conn->setParams({Provider::MySQL, m.host, m.port, m.user, m.password, m_dbName});
    m_conn->open();
    exec(QStringLiteral("DROP TABLE IF EXISTS D"));
    // DATETIME(3) keeps milliseconds, which At does not. Name is stored as latin1 so that a bound
    // Unicode text has to be compared across character sets.
    exec(QStringLiteral("CREATE TABLE D (ID INT AUTO_INCREMENT PRIMARY KEY, Nr INT, At DATETIME NULL, "
                        "Fine DATETIME(3) NULL, Day DATE NULL, Name VARCHAR(40) CHARACTER SET latin1 NULL)"));
    // The rows cover a leap day, an early date at midnight, the largest DATETIME, NULL in every
    // date column and fractions of a second. The three spellings of Müller serve the collation
    // test.
    exec(QStringLiteral("INSERT INTO D (Nr, At, Fine, Day, Name) VALUES "
                        "(1, '2024-02-29 23:59:59', '2024-02-29 23:59:59.123', '2024-02-29', 'Müller'),"
                        "(2, '1900-01-01 00:00:00', NULL, '1900-01-01', 'Muller'),"
                        "(3, '9999-12-31 23:59:59', '9999-12-31 23:59:59.999', '9999-12-31', 'MÜLLER'),"
                        "(4, NULL, NULL, NULL, NULL),"
                        "(5, '2026-03-31 12:30:00', '2026-10-26 00:00:00.500', '2026-03-31', 'Maier')"));
}

void TstMySqlDates::cleanup() { m_conn.reset(); }

void TstMySqlDates::datesReadRight_data()
{
    QTest::addColumn<bool>("withValues");
    QTest::newRow("select without values") << false;
    QTest::newRow("select with bound values") << true;
}

void TstMySqlDates::datesReadRight()
{
    QFETCH(bool, withValues);
    Dataset ds(QStringLiteral("d"), Dataset::Kind::Query, m_conn.get());
    if (withValues) {
        // Both bounds let all five rows through, so the two variants share one table of expected
        // values. "At IS NULL" is needed for row 4, because NULL >= :ab is not true and would drop
        // it.
        ds.setSql(QStringLiteral("SELECT * FROM D WHERE Nr >= :von AND (At IS NULL OR At >= :ab) ORDER BY Nr"));
        ds.setParam(QStringLiteral("von"), 1);
        // A date compared with a DATETIME counts as midnight, so row 2 with 1900-01-01 00:00:00
        // lies exactly on the bound and is still found.
        ds.setParam(QStringLiteral("ab"), QDate(1900, 1, 1));
    } else {
        ds.setSql(QStringLiteral("SELECT * FROM D ORDER BY Nr"));
    }
    ds.open();
    QCOMPARE(ds.recordCount(), 5);
    // An invalid date or date-time stands for an expected NULL.
    struct Row {
        QDateTime at, fine;
        QDate day;
    };
    // Listed in the order of Nr, because the loop below walks this array and the dataset side by
    // side.
    const Row rows[] = {
        {QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 123)),
         QDate(2024, 2, 29)},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), QDateTime(), QDate(1900, 1, 1)},
        {QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)),
         QDate(9999, 12, 31)},
        {QDateTime(), QDateTime(), QDate()},
        {QDateTime(QDate(2026, 3, 31), QTime(12, 30)), QDateTime(QDate(2026, 10, 26), QTime(0, 0, 0, 500)),
         QDate(2026, 3, 31)},
    };
    ds.first();
    for (const Row &r : rows) {
        QVERIFY(!ds.eof());
        const QString at = QStringLiteral("Nr %1").arg(ds.asInteger(QStringLiteral("Nr")));
        // Checked in both directions: a NULL must not turn into a date, and a date that arrived
        // invalid must not pass for NULL.
        QCOMPARE(ds.isNull(QStringLiteral("At")), !r.at.isValid());
        if (r.at.isValid()) {
            // Although the row travels as text, the value handed out must be a real date-time and
            // not a string.
            QCOMPARE(ds.value(QStringLiteral("At")).typeId(), int(QMetaType::QDateTime));
            QVERIFY2(ds.asDateTime(QStringLiteral("At")).isValid(), qPrintable(at));
            // Date and time are compared apart, which checks the fields as written in the table
            // and leaves the time zone out.
            QCOMPARE(ds.asDateTime(QStringLiteral("At")).date(), r.at.date());
            QCOMPARE(ds.asDateTime(QStringLiteral("At")).time(), r.at.time());
        }
        QCOMPARE(ds.isNull(QStringLiteral("Fine")), !r.fine.isValid());
        if (r.fine.isValid())
            QCOMPARE(ds.asDateTime(QStringLiteral("Fine")).time(), r.fine.time());
        QCOMPARE(ds.isNull(QStringLiteral("Day")), !r.day.isValid());
        // A DATE column read as a date-time gives midnight of that day.
        if (r.day.isValid())
            QCOMPARE(ds.asDateTime(QStringLiteral("Day")), QDateTime(r.day, QTime(0, 0)));
        ds.next();
    }
}

// Proves by the server's counters how a select ran: one with a value raises Com_execute_sql by
// exactly one, a plain table read leaves Com_stmt_execute unchanged.
void TstMySqlDates::rowsComeAsTextValuesBound()
{
    // a prepared statement's (binary) result does not count as
    // Com_execute_sql; the server's own EXECUTE does, and sends its rows as
    // text. Without values the select runs as text at once.
    const qint64 sqlBefore = status(QStringLiteral("Com_execute_sql"));
    Dataset ds(QStringLiteral("d"), Dataset::Kind::Query, m_conn.get());
    ds.setSql(QStringLiteral("SELECT Nr, At FROM D WHERE Name = :name"));
    // Pasted into the SQL, this text would make the condition Name = 'x' OR '1'='1' and return all
    // five rows. Bound as a value it matches no name, so the count is 0.
    ds.setParam(QStringLiteral("name"), QStringLiteral("x' OR '1'='1")); // a value, never SQL
    ds.open();
    QCOMPARE(ds.recordCount(), 0);
    QCOMPARE(status(QStringLiteral("Com_execute_sql")) - sqlBefore, qint64(1));
    // nothing of the values stays on the server
    QSqlQuery q(m_conn->db());
    // User variables live as long as their session, so they must be asked for on the same
    // connection. One that is not set reads as NULL.
    QVERIFY(q.exec(QStringLiteral("SELECT @qv_1, @qv_sql")) && q.next());
    QVERIFY(q.value(0).isNull() && q.value(1).isNull());

    const qint64 stmtBeforePlain = status(QStringLiteral("Com_stmt_execute"));
    Dataset plain(QStringLiteral("p"), Dataset::Kind::Table, m_conn.get());
    plain.setTableName(QStringLiteral("D"));
    plain.open();
    QCOMPARE(plain.recordCount(), 5);
    QCOMPARE(status(QStringLiteral("Com_stmt_execute")) - stmtBeforePlain, qint64(0));
}

// Which spellings of Müller count as equal depends on the column's collation, so the expected
// numbers come from the server and are not written down here.
void TstMySqlDates::boundTextComparesInTheColumnsCollation()
{
    // the reference: the same condition as a prepared statement of its own
    auto count = [this](const QString &sql, const QVariant &v) {
        QSqlQuery q(m_conn->db());
        q.prepare(sql);
        q.addBindValue(v);
        // -1 marks a failed reference query, which a record count cannot equal, so the failure
        // shows up in the comparison.
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    };
    for (const QString &name : {QStringLiteral("müller"), QStringLiteral("MULLER"), QStringLiteral("Mü%")}) {
        const QString op = name.contains(QLatin1Char('%')) ? QStringLiteral("LIKE") : QStringLiteral("=");
        Dataset ds(QStringLiteral("d"), Dataset::Kind::Query, m_conn.get());
        // The operator alone is put into the SQL text; the name stays a bound value in the dataset
        // and in the reference query.
        ds.setSql(QStringLiteral("SELECT * FROM D WHERE Name %1 :n").arg(op));
        ds.setParam(QStringLiteral("n"), name);
        ds.open();
        QCOMPARE(ds.recordCount(), count(QStringLiteral("SELECT COUNT(*) FROM D WHERE Name %1 ?").arg(op), name));
        // Without this line the test would also pass if both ways found nothing.
        QVERIFY(ds.recordCount() > 0);
    }
}

void TstMySqlDates::editedDatesRoundTrip()
{
    Dataset ds(QStringLiteral("D"), Dataset::Kind::Table, m_conn.get());
    ds.setTableName(QStringLiteral("D"));
    ds.open();
    // Row 4 has NULL in its date columns, so this edit takes At from NULL to a value.
    QVERIFY(ds.locate(QStringLiteral("Nr"), 4));
    ds.edit();
    ds.setValue(QStringLiteral("At"), QDateTime(QDate(2027, 1, 31), QTime(8, 15, 0)));
    ds.setValue(QStringLiteral("Name"), QStringLiteral("neu"));
    ds.post();
    // the row as read back after the write
    QCOMPARE(ds.asDateTime(QStringLiteral("At")), QDateTime(QDate(2027, 1, 31), QTime(8, 15, 0)));
    // a date the editor left alone is not written over
    QVERIFY(ds.locate(QStringLiteral("Nr"), 1));
    ds.edit();
    ds.setValue(QStringLiteral("Name"), QStringLiteral("nur der Name"));
    ds.post();
    QSqlQuery q(m_conn->db());
    // The server turns the stored dates into text itself, so the check does not depend on how the
    // client reads dates.
    QVERIFY(q.exec(QStringLiteral("SELECT CAST(At AS CHAR), CAST(Day AS CHAR) FROM D WHERE Nr = 1")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("2024-02-29 23:59:59"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("2024-02-29"));
}

void TstMySqlDates::failedSelectNamesItsStatement()
{
    Dataset ds(QStringLiteral("d"), Dataset::Kind::Query, m_conn.get());
    ds.setSql(QStringLiteral("SELECT * FROM Gibts WHERE Nr = :nr"));
    ds.setParam(QStringLiteral("nr"), 1);
    try {
        ds.open();
        QFAIL("a missing table must fail");
    } catch (const DbError &e) {
        QVERIFY2(e.text().contains(QStringLiteral("Gibts")), qPrintable(e.text()));
        // The error names the select itself, with the named parameter turned into "?", and not the
        // server-side EXECUTE through which a select with values runs.
        QCOMPARE(e.statement(), QStringLiteral("SELECT * FROM Gibts WHERE Nr = ?"));
        // 1146 is the server's code for a table that does not exist.
        QCOMPARE(e.nativeCode(), QStringLiteral("1146"));
    }
    // A failed open must not leave the dataset looking open.
    QVERIFY(!ds.isActive());
}

QTEST_GUILESS_MAIN(TstMySqlDates)
#include "tst_mysqldates.moc"
