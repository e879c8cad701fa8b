// A COMMIT whose answer never arrives, on the private MariaDB server behind
// a relay that swallows it: a new connection finds out whether the writes
// were stored. Stored: the commit succeeds, the row is there once. Not
// stored (the COMMIT itself was lost): the text says so, and a retry stores
// once. Cannot be told (no new connection): the "not known" text.
#include "data/connection.h"
#include "data/dataset.h"
#include "data/dberror.h"
#include "tests/support/dbfixtures.h"
#include "tests/support/mysqlrelay.h"
#include "tests/support/testsupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
using Mode = testsupport::MySqlRelay::Mode;
// What the caller gets to see after the loss: no error at all, an error beginning with
// NotStoredText, or one beginning with UnknownText.
enum class Outcome { Stored, NotStored, Unknown };
// Writes through the dataset on the connection, committed by the caller's
// transaction or by the dataset's own.
using Write = std::function<void(Dataset &t)>;

// Both texts are compared as prefixes, so a message may carry further details behind them.
const QString NotStoredText = QStringLiteral("Die Verbindung zum Datenbankserver wurde unterbrochen; die begonnenen "
                                             "Änderungen wurden nicht gespeichert.");
const QString UnknownText =
    QStringLiteral("Die Verbindung zum Datenbankserver wurde während der Änderung unterbrochen; "
                   "ob sie gespeichert wurde, ist nicht bekannt.");
} // namespace

// QTest keeps the values of a data row by their meta type; these declarations let addColumn and
// QFETCH carry the three types.
Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(Write)

class TstLostCommit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void lostCommit_data();
    void lostCommit();
    void retryAfterANotStoredCommitStoresOnce();

private:
    QVariant scalar(const QString &sql);

    QString m_db;
    ConnectionTimeouts m_timeouts;
    // The order of these members matters: the dataset works on the connection, and the connection
    // runs through the relay. Destroyed in reverse, as cleanup does by hand too, none of them
    // outlives what it uses.
    std::unique_ptr<testsupport::MySqlRelay> m_relay;
    std::unique_ptr<Connection> m_conn;
    std::unique_ptr<Dataset> m_table;
};

// The timeouts are static and so shared by the connections of the whole process. They are saved
// before the change, and cleanupTestCase puts them back.
void TstLostCommit::initTestCase()
{
    QV_REQUIRE_MARIADB();
    m_db = testsupport::createMariaDbDatabase(QStringLiteral("qv_lostcommit"));
    m_timeouts = Connection::Timeouts;
    // A swallowed answer shows itself only as silence, so the length of this wait decides how long
    // a row takes. It is set before init opens the connection.
    Connection::Timeouts.readWriteSeconds = 2; // how long an answer is waited for
}

void TstLostCommit::cleanupTestCase()
{
    Connection::Timeouts = m_timeouts;
    // The name stays empty when no database was created, and then there is nothing to drop.
    if (!m_db.isEmpty())
        testsupport::dropMariaDbDatabase(m_db);
}

// Reads one value over a connection of its own instead of m_conn, so it sees what the server has
// really stored, even while the relay refuses new connections. A failed query or an empty result
// gives an invalid QVariant.
QVariant TstLostCommit::scalar(const QString &sql)
{
    // The result is kept outside the inner block because both the query and the database handle
    // must be gone before removeDatabase; otherwise Qt warns that the connection is still in use.
    QVariant v;
    {
        QSqlDatabase db = testsupport::openMariaDb(QStringLiteral("tst_lostcommit_check"), m_db);
        QSqlQuery q(db);
        if (q.exec(sql) && q.next())
            v = q.value(0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tst_lostcommit_check"));
    return v;
}

// Runs before each data row and gives it a fresh table, relay and connection, so a connection
// broken by one row does not reach the next.
void TstLostCommit::init()
{
    // Creating the table anew also restarts the AUTO_INCREMENT counter: Anton gets ID 1 and Berta
    // 2, the order on which the record numbers and the expected name lists rest.
    fixtures::mariaDbExec(m_db, {QStringLiteral("DROP TABLE IF EXISTS T"),
                                 QStringLiteral("CREATE TABLE T (ID INT AUTO_INCREMENT PRIMARY KEY, Name VARCHAR(50))"),
                                 QStringLiteral("INSERT INTO T (Name) VALUES ('Anton'), ('Berta')")});
    const testsupport::MariaDb m = testsupport::mariaDb();
    m_relay = std::make_unique<testsupport::MySqlRelay>(m.host, m.port);
    QVERIFY(m_relay->start());
    m_conn = std::make_unique<Connection>(QStringLiteral("tst_lostcommit"));
    // Host and port are the relay's, while user, password and database are the real server's. The
    // relay has to be started first because its port is asked for here.
    m_conn->setParams({Provider::MySQL, QStringLiteral("127.0.0.1"), m_relay->port(), m.user, m.password, m_db});
    m_conn->open();
    m_table = std::make_unique<Dataset>(QStringLiteral("T"), Dataset::Kind::Query, m_conn.get());
    m_table->setSql(QStringLiteral("SELECT ID, Name FROM T ORDER BY ID"));
    m_table->open();
}

void TstLostCommit::cleanup()
{
    m_table.reset();
    m_conn.reset();
    m_relay.reset();
}

void TstLostCommit::lostCommit_data()
{
    QTest::addColumn<Write>("write");
    QTest::addColumn<bool>("ownTransaction"); // the caller's, or the dataset's own
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("noNewConnection");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("names"); // stored afterwards
    const Write insert = [](Dataset &t) {
        t.append();
        t.setValue(QStringLiteral("Name"), QStringLiteral("Dora"));
        t.post();
    };
    // The dataset is ordered by ID and record numbers begin at 1, so record 2 is Berta, who
    // becomes Bea.
    const Write update = [](Dataset &t) {
        t.setRecNo(2);
        t.edit();
        t.setValue(QStringLiteral("Name"), QStringLiteral("Bea"));
        t.post();
    };
    const Write remove = [](Dataset &t) {
        t.setRecNo(1);
        t.deleteRecord();
    };
    // insert is captured by value: the lambda is kept in the test table and runs after this
    // function has returned, when a reference to the local would dangle.
    const Write twoInserts = [insert](Dataset &t) {
        insert(t);
        t.append();
        t.setValue(QStringLiteral("Name"), QStringLiteral("Emil"));
        t.post();
    };
    // With SwallowCommitAnswer the server has carried out the COMMIT and only its reply is
    // missing, so Dora is in the table. With SwallowCommit the server never receives it, and the
    // table stays as it was.
    QTest::newRow("insert, answer lost") << insert << true << Mode::SwallowCommitAnswer << false << Outcome::Stored
                                         << "Anton,Berta,Dora";
    QTest::newRow("insert, COMMIT lost") << insert << true << Mode::SwallowCommit << false << Outcome::NotStored
                                         << "Anton,Berta";
    // Dora is stored here as well, but without a new connection the program cannot find that out.
    // The error must therefore say "not known", although the check below finds the row.
    QTest::newRow("insert, no new connection")
        << insert << true << Mode::SwallowCommitAnswer << true << Outcome::Unknown << "Anton,Berta,Dora";
    QTest::newRow("insert alone, answer lost")
        << insert << false << Mode::SwallowCommitAnswer << false << Outcome::Stored << "Anton,Berta,Dora";
    QTest::newRow("insert alone, COMMIT lost")
        << insert << false << Mode::SwallowCommit << false << Outcome::NotStored << "Anton,Berta";
    QTest::newRow("two inserts, answer lost")
        << twoInserts << true << Mode::SwallowCommitAnswer << false << Outcome::Stored << "Anton,Berta,Dora,Emil";
    QTest::newRow("update, answer lost") << update << true << Mode::SwallowCommitAnswer << false << Outcome::Stored
                                         << "Anton,Bea";
    QTest::newRow("update, COMMIT lost") << update << true << Mode::SwallowCommit << false << Outcome::NotStored
                                         << "Anton,Berta";
    QTest::newRow("delete, answer lost") << remove << true << Mode::SwallowCommitAnswer << false << Outcome::Stored
                                         << "Berta";
    QTest::newRow("delete, COMMIT lost") << remove << true << Mode::SwallowCommit << false << Outcome::NotStored
                                         << "Anton,Berta";
}

void TstLostCommit::lostCommit()
{
    QFETCH(Write, write);
    QFETCH(bool, ownTransaction);
    QFETCH(Mode, mode);
    QFETCH(bool, noNewConnection);
    QFETCH(Outcome, outcome);
    QFETCH(QString, names);
    // The relay is switched after init has connected and opened the dataset, so the first COMMIT
    // to get lost is that of the write under test.
    m_relay->setMode(mode);
    m_relay->refuseNewConnections(noNewConnection);
    QString failure;
    try {
        if (ownTransaction) {
            // The transaction lives in this block, so it has ended before inTransaction is checked
            // below, whether commit returned or threw.
            Transaction tx(*m_conn);
            write(*m_table);
            tx.commit();
        } else {
            write(*m_table);
        }
    } catch (const DbError &e) {
        failure = e.text();
    }
    // Zero would mean that the loss was never provoked and the checks below prove nothing; two
    // would mean that a second COMMIT was sent into the same loss.
    QCOMPARE(m_relay->swallowed(), 1);
    QVERIFY(!m_conn->inTransaction());
    switch (outcome) {
    // Here the loss must be hidden from the caller: an empty failure text means that nothing was
    // thrown.
    case Outcome::Stored: QCOMPARE(failure, QString()); break;
    case Outcome::NotStored: QVERIFY2(failure.startsWith(NotStoredText), qPrintable(failure)); break;
    case Outcome::Unknown: QVERIFY2(failure.startsWith(UnknownText), qPrintable(failure)); break;
    }
    QCOMPARE(scalar(QStringLiteral("SELECT GROUP_CONCAT(Name ORDER BY ID SEPARATOR ',') FROM T")).toString(), names);
    // the connection serves the next statement
    m_relay->setMode(Mode::Forward);
    m_relay->refuseNewConnections(false);
    m_table->reopen(true);
    // The number of names is the number of commas plus one: "Anton,Berta,Dora" has two commas and
    // stands for three rows. This holds because no expected list is empty.
    QCOMPARE(m_table->recordCount(), int(names.count(QLatin1Char(',')) + 1));
}

// The dataset commits on its own here. The first post loses its COMMIT and throws, the relay is
// set back to forwarding, and a second post without a new append must write the same record.
void TstLostCommit::retryAfterANotStoredCommitStoresOnce()
{
    m_relay->setMode(Mode::SwallowCommit);
    m_table->append();
    m_table->setValue(QStringLiteral("Name"), QStringLiteral("Dora"));
    try {
        m_table->post();
        QFAIL("the lost COMMIT was taken for stored");
    } catch (const DbError &e) {
        QVERIFY2(e.text().startsWith(NotStoredText), qPrintable(e.text()));
    }
    // Staying in the Insert state is what makes the retry possible: the second post finds the
    // record and its values still pending.
    QCOMPARE(m_table->state(), Dataset::State::Insert); // what was typed is kept
    m_relay->setMode(Mode::Forward);
    m_table->post();
    // Counted on the separate connection: 2 would mean that the first attempt had been stored
    // after all, 0 that the retry wrote nothing.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE Name = 'Dora'")).toInt(), 1);
    QCOMPARE(m_table->asString(QStringLiteral("Name")), QStringLiteral("Dora"));
}

QTEST_GUILESS_MAIN(TstLostCommit)
#include "tst_lostcommit.moc"
