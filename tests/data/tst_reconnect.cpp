// A lost server connection: every kind of statement runs again after one
// new connect, a statement inside a transaction is not repeated, a server
// that is gone gives a German message until it is back, and a dataset whose
// reading fails keeps the rows it had (on SQLite too).
#include "data/connection.h"
#include "data/dataset.h"
#include "data/dberror.h"
#include "tests/support/dbfixtures.h"
#include "tests/support/privatemariadb.h"
#include "tests/support/testsupport.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {
using Action = std::function<void(Dataset &list, Connection &c)>;

// Compared with startsWith() in stoppedServer(), so whatever the message adds after this sentence
// is not checked there.
const QString LostAndGone =
    QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen und konnte nicht wiederhergestellt werden.");
} // namespace

// A std::function can sit in a test data column only as a Qt meta type: addColumn and QFETCH both
// store and fetch it that way.
Q_DECLARE_METATYPE(Action)

class TstReconnect : public QObject {
    Q_OBJECT
public:
    // The back end is fixed for the life of the object. Tests that need a server look at
    // m_provider and skip themselves on SQLite.
    explicit TstReconnect(Provider p) : m_provider(p) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    // QtTest runs init() and cleanup() around each test function and also around each data row. A
    // row that kills its connection therefore leaves nothing behind for the next one, which starts
    // with a new connection and a refilled table.
    void init();
    void cleanup();

    void failedReadingKeepsTheRows();
    void statementAfterKilledConnection_data();
    void statementAfterKilledConnection();
    void noRepeatInsideATransaction();
    void repeatRule_data();
    void repeatRule();
    void stoppedServer();

private:
    ConnectionParams params(const testsupport::MariaDb &m, const QString &database) const;
    void createTable(Connection &c);
    QVariant scalar(Connection &c, const QString &sql);
    // Ends the connection from a second one, as an administrator's KILL or
    // a server's idle timeout does.
    void kill(Connection &c);

    Provider m_provider;
    QTemporaryDir m_dir;
    // Stays empty on the SQLite run; cleanupTestCase() takes a non-empty name as the sign that
    // there is a database to drop.
    QString m_mariaDbName;
    std::unique_ptr<Connection> m_conn;
    // Built with a raw pointer to *m_conn, so it has to go first. Declared after m_conn, it is
    // also destroyed before it.
    std::unique_ptr<Dataset> m_list;
};

void TstReconnect::initTestCase()
{
    if (m_provider == Provider::MySQL) {
        // Comes before the database is created: with no server configured there is nowhere to
        // create it, and m_mariaDbName then stays empty.
        QV_REQUIRE_MARIADB();
        m_mariaDbName = testsupport::createMariaDbDatabase(QStringLiteral("qv_reconnect"));
    }
}

void TstReconnect::cleanupTestCase()
{
    if (!m_mariaDbName.isEmpty())
        testsupport::dropMariaDbDatabase(m_mariaDbName);
}

// The server is an argument because init() connects to the one from testsupport::mariaDb(), while
// stoppedServer() connects to one it starts and stops itself.
ConnectionParams TstReconnect::params(const testsupport::MariaDb &m, const QString &database) const
{
    ConnectionParams p;
    p.provider = Provider::MySQL;
    p.server = m.host;
    p.port = m.port;
    p.user = m.user;
    p.password = m.password;
    p.database = database;
    return p;
}

// Reads the first column of the first row with a plain QSqlQuery that is not wrapped in
// Connection::run(). It does not throw: a failed statement, and also one that yields no row, comes
// back as a text beginning with "<error", so a caller that only compares for inequality has to
// rule that text out.
QVariant TstReconnect::scalar(Connection &c, const QString &sql)
{
    QSqlQuery q(c.db());
    if (!q.exec(sql) || !q.next())
        return QVariant(QStringLiteral("<error %1>").arg(q.lastError().text()));
    return q.value(0);
}

void TstReconnect::createTable(Connection &c)
{
    const bool lite = c.provider() == Provider::SQLite;
    // Both spellings let the database number the rows, so Anton gets 1, Berta 2 and Cäsar 3. The
    // tests below rely on these keys.
    const QString key =
        lite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("INT AUTO_INCREMENT PRIMARY KEY");
    // Dropping T first lets the same database be filled again, for each test on MariaDB and a
    // second time within failedReadingKeepsTheRows().
    for (const QString &sql :
         {QStringLiteral("DROP TABLE IF EXISTS T"), QStringLiteral("CREATE TABLE T (ID %1, Name VARCHAR(50))").arg(key),
          QStringLiteral("INSERT INTO T (Name) VALUES ('Anton'), ('Berta'), ('Cäsar')")}) {
        QSqlQuery q(c.db());
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + QStringLiteral(": ") + sql));
    }
}

void TstReconnect::kill(Connection &c)
{
    // CONNECTION_ID() names the session that asks, so it must be read on the very connection that
    // is to be killed, before the KILL goes out on the other one.
    const QString id = scalar(c, QStringLiteral("SELECT CONNECTION_ID()")).toString();
    try {
        fixtures::mariaDbExec(m_mariaDbName, {QStringLiteral("KILL CONNECTION %1").arg(id)});
    } catch (const std::runtime_error &e) {
        QFAIL(e.what());
    }
}

void TstReconnect::init()
{
    m_conn = std::make_unique<Connection>(QStringLiteral("tst_reconnect"));
    if (m_provider == Provider::SQLite) {
        const QString file = m_dir.filePath(QStringLiteral("t.sqlite"));
        // Each test starts from an empty file, which SQLite accepts as a database without any
        // tables; createTable() then fills it.
        QFile::remove(file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        ConnectionParams p;
        p.provider = Provider::SQLite;
        p.database = file;
        m_conn->setParams(p);
    } else {
        m_conn->setParams(params(testsupport::mariaDb(), m_mariaDbName));
    }
    m_conn->open();
    createTable(*m_conn);
    m_list = std::make_unique<Dataset>(QStringLiteral("Liste"), Dataset::Kind::Query, m_conn.get());
    m_list->setSql(QStringLiteral("SELECT ID, Name FROM T ORDER BY ID"));
    m_list->open();
    // Makes Berta (ID 2) the current row. The edits, the delete and the checks of the kept place
    // in the tests below start from here.
    m_list->setRecNo(2);
}

void TstReconnect::cleanup()
{
    // The dataset goes before the connection it was given a pointer to.
    m_list.reset();
    m_conn.reset();
}

// Dropping the table makes the reading itself fail while the connection stays up, which is why
// this test needs no server and runs on SQLite too.
void TstReconnect::failedReadingKeepsTheRows()
{
    {
        QSqlQuery q(m_conn->db());
        QVERIFY(q.exec(QStringLiteral("DROP TABLE T")));
    }
    // The row count alone would not show rows that were thrown away and put back. The two spies
    // prove that no reset and no close was even announced.
    QSignalSpy resets(m_list.get(), &Dataset::rowsAboutToBeReset);
    QSignalSpy closes(m_list.get(), &Dataset::afterClose);
    QVERIFY_THROWS_EXCEPTION(DbError, m_list->reopen(true));
    QVERIFY(m_list->isActive());
    QCOMPARE(m_list->recordCount(), 3);
    QCOMPARE(m_list->recNo(), 2);
    QCOMPARE(m_list->asString(QStringLiteral("Name")), QStringLiteral("Berta"));
    QCOMPARE(resets.count(), 0);
    QCOMPARE(closes.count(), 0);

    // readable again: the new rows replace the old ones, the place stays
    createTable(*m_conn);
    {
        QSqlQuery q(m_conn->db());
        QVERIFY(q.exec(QStringLiteral("DELETE FROM T WHERE Name = 'Anton'")));
    }
    m_list->reopen(true);
    QCOMPARE(m_list->recordCount(), 2);
    // The place is kept by number, not by key: with Anton gone the rows are Berta and Cäsar, so
    // record 2 is now Cäsar.
    QCOMPARE(m_list->recNo(), 2);
    QCOMPARE(m_list->asString(QStringLiteral("Name")), QStringLiteral("Cäsar"));
}

// Each row's action runs on a connection that has just been killed. Afterwards check is run as SQL
// and its single value compared with expected.
void TstReconnect::statementAfterKilledConnection_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QVariant>("expected");
    // The whole table as one text in key order. It shows a change that was lost and also one that
    // was stored twice: a repeated insert would end in "Dora,Dora".
    const QString names = QStringLiteral("SELECT GROUP_CONCAT(Name ORDER BY ID SEPARATOR ',') FROM T");
    QTest::newRow("select") << Action([](Dataset &l, Connection &c) {
        Dataset other(QStringLiteral("Andere"), Dataset::Kind::Query, &c);
        other.setSql(QStringLiteral("SELECT Name FROM T WHERE ID = :ID"));
        // The statement that runs again needs its parameter again; without the value 3 it would
        // not find Cäsar.
        other.setParam(QStringLiteral("ID"), 3);
        other.open();
        QCOMPARE(other.asString(QStringLiteral("Name")), QStringLiteral("Cäsar"));
        // The list that was already open keeps its three rows although another dataset caused the
        // new connect.
        QCOMPARE(l.recordCount(), 3);
    }) << names << QVariant(QStringLiteral("Anton,Berta,Cäsar"));
    QTest::newRow("refresh") << Action([](Dataset &l, Connection &) {
        l.reopen(true);
        QCOMPARE(l.recordCount(), 3);
        QCOMPARE(l.recNo(), 2);
    }) << names << QVariant(QStringLiteral("Anton,Berta,Cäsar"));
    QTest::newRow("save") << Action([](Dataset &l, Connection &) {
        l.edit();
        l.setValue(QStringLiteral("Name"), QStringLiteral("Bertha"));
        l.post();
        QCOMPARE(l.asString(QStringLiteral("Name")), QStringLiteral("Bertha"));
    }) << names << QVariant(QStringLiteral("Anton,Bertha,Cäsar"));
    QTest::newRow("new row") << Action([](Dataset &l, Connection &) {
        l.append();
        l.setValue(QStringLiteral("Name"), QStringLiteral("Dora"));
        l.post();
        // Three rows are there, so the new key is 4. It has to be the one generated on the new
        // connection, where the insert really ran.
        QCOMPARE(l.value(QStringLiteral("ID")).toInt(), 4);
    }) << names << QVariant(QStringLiteral("Anton,Berta,Cäsar,Dora"));
    QTest::newRow("delete") << Action([](Dataset &l, Connection &) {
        l.deleteRecord();
        QCOMPARE(l.recordCount(), 2);
    }) << names << QVariant(QStringLiteral("Anton,Cäsar"));
    QTest::newRow("table save") << Action([](Dataset &, Connection &c) {
        // the key comes from the server's index
        Dataset t(QStringLiteral("T"), Dataset::Kind::Table, &c);
        t.setTableName(QStringLiteral("T"));
        t.open();
        // A table dataset stands on its first row after opening, here Anton, who becomes Anna.
        t.edit();
        t.setValue(QStringLiteral("Name"), QStringLiteral("Anna"));
        t.post();
    }) << names << QVariant(QStringLiteral("Anna,Berta,Cäsar"));
    QTest::newRow("statement") << Action([](Dataset &, Connection &c) {
        Dataset q(QStringLiteral("Befehl"), Dataset::Kind::Query, &c);
        q.setSql(QStringLiteral("DELETE FROM T WHERE ID = :ID"));
        q.setParam(QStringLiteral("ID"), 1);
        // The count of affected rows must come from the run that succeeded: one row with ID 1.
        QCOMPARE(q.execSql(), 1);
    }) << names << QVariant(QStringLiteral("Berta,Cäsar"));
    QTest::newRow("transaction") << Action([](Dataset &l, Connection &c) {
        // Here the transaction begins after the kill. Nothing has been written yet when the dead
        // link is noticed, so a new connect loses nothing, unlike in noRepeatInsideATransaction().
        Transaction tx(c);
        l.edit();
        l.setValue(QStringLiteral("Name"), QStringLiteral("Bea"));
        l.post();
        tx.commit();
    }) << names << QVariant(QStringLiteral("Anton,Bea,Cäsar"));
}

void TstReconnect::statementAfterKilledConnection()
{
    if (m_provider != Provider::MySQL)
        QSKIP("a server connection only");
    QFETCH(Action, action);
    QFETCH(QString, check);
    QFETCH(QVariant, expected);
    // Remembered before the kill, so that a different id afterwards proves a new session.
    const QString before = scalar(*m_conn, QStringLiteral("SELECT CONNECTION_ID()")).toString();
    kill(*m_conn);
    try {
        action(*m_list, *m_conn);
    } catch (const DbError &e) {
        QFAIL(qPrintable(e.text()));
    }
    // A QCOMPARE that fails inside the action leaves only the lambda. Without this check the test
    // would go on and report follow-up failures.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_conn->isOpen());
    QVERIFY(!m_conn->isLost());
    // one new connection, which now serves every statement
    const QString after = scalar(*m_conn, QStringLiteral("SELECT CONNECTION_ID()")).toString();
    // An error text from scalar() would also differ from the old id and so pass the next check;
    // this rules it out.
    QVERIFY(!after.startsWith(QLatin1Char('<')));
    QVERIFY(after != before);
    QCOMPARE(scalar(*m_conn, check), expected);
    // Session settings end with the session, so the character set must have been set again on the
    // new connection.
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT @@character_set_client")).toString(), QStringLiteral("utf8mb4"));
}

// The first post succeeds inside the transaction, the second meets the dead link. Repeating the
// second on a new connection would store Cleo without Bea, half of what belongs together, so
// post() has to throw instead.
void TstReconnect::noRepeatInsideATransaction()
{
    if (m_provider != Provider::MySQL)
        QSKIP("a server connection only");
    {
        Transaction tx(*m_conn);
        m_list->edit();
        m_list->setValue(QStringLiteral("Name"), QStringLiteral("Bea"));
        m_list->post(); // written in the transaction
        m_list->setRecNo(3);
        m_list->edit();
        m_list->setValue(QStringLiteral("Name"), QStringLiteral("Cleo"));
        // Killed with the edit still pending, so that post() is the first to notice the loss.
        kill(*m_conn);
        try {
            m_list->post();
            QFAIL("the post inside the lost transaction was repeated");
        } catch (const DbError &e) {
            QVERIFY(e.isConnectionLost());
            QVERIFY2(e.text().startsWith(
                         QStringLiteral("Die Verbindung zum Datenbankserver wurde unterbrochen; die begonnenen "
                                        "Änderungen wurden nicht gespeichert.")),
                     qPrintable(e.text()));
        }
        QCOMPARE(m_list->state(), Dataset::State::Edit); // the edit is not lost
        // The connection still counts as inside the transaction although the server has dropped
        // it. Only the end of tx changes that, so a statement in between is not taken for one
        // outside a transaction.
        QVERIFY(m_conn->inTransaction());
    } // rolled back on the lost connection
    QVERIFY(!m_conn->inTransaction());
    // Gives up the pending "Cleo" before the list is read again.
    m_list->cancel();
    // the next statement outside a transaction connects again; neither
    // change of the transaction was stored
    m_list->reopen(true);
    QCOMPARE(m_list->recordCount(), 3);
    // Berta, not Bea: the first post had succeeded, but the server rolled it back when the session
    // ended.
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT GROUP_CONCAT(Name ORDER BY ID SEPARATOR ',') FROM T")),
             QVariant(QStringLiteral("Anton,Berta,Cäsar")));
}

void TstReconnect::repeatRule_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("repeat");
    // runs counts the calls of the statement in total: 2 means failed once and repeated, 1 means
    // refused. unknownOutcome says whether run() must throw.
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("unknownOutcome");
    // The enum values travel through the data columns as int; repeatRule() turns them back.
    const int safe = int(Connection::Repeat::Safe), once = int(Connection::Repeat::NotTwice);
    // 2006: the server was gone before it got the statement; 2013: the link
    // broke while it ran, so an insert may be stored already
    QTest::newRow("gone before, repeatable") << "2006" << safe << 2 << false;
    QTest::newRow("gone before, not twice") << "2006" << once << 2 << false;
    // Handled like 2006: even a statement that must not run twice is run again.
    QTest::newRow("killed, not twice") << "1927" << once << 2 << false;
    QTest::newRow("lost while running, repeatable") << "2013" << safe << 2 << false;
    // The one refusal in this table. The same code with Safe is repeated, and the same NotTwice
    // with another code is repeated too; it takes both together.
    QTest::newRow("lost while running, not twice") << "2013" << once << 1 << true;
}

void TstReconnect::repeatRule()
{
    if (m_provider != Provider::MySQL)
        QSKIP("a server connection only");
    QFETCH(QString, code);
    QFETCH(int, repeat);
    QFETCH(int, runs);
    QFETCH(bool, unknownOutcome);
    const QVariant before = scalar(*m_conn, QStringLiteral("SELECT CONNECTION_ID()"));
    int ran = 0;
    bool refused = false;
    try {
        // The lost connection is only pretended: the first call throws a DbError with the row's
        // code, the second returns normally. No insert reaches the server, so T keeps its three
        // rows in each case.
        m_conn->run(
            [&] {
                if (++ran == 1)
                    throw DbError(QStringLiteral("lost"), Provider::MySQL, code,
                                  QStringLiteral("INSERT INTO T (Name) VALUES (?)"));
            },
            Connection::Repeat(repeat));
    } catch (const DbError &e) {
        refused = true;
        QVERIFY2(e.text().startsWith(QStringLiteral("Die Verbindung zum Datenbankserver wurde während der Änderung "
                                                    "unterbrochen; ob sie gespeichert wurde, ist nicht bekannt.")),
                 qPrintable(e.text()));
    }
    QCOMPARE(ran, runs);
    QCOMPARE(refused, unknownOutcome);
    // either way the connection is a new one and usable
    QVERIFY(scalar(*m_conn, QStringLiteral("SELECT CONNECTION_ID()")) != before);
    // Also shows that T can be read over the new connection.
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 3);
}

void TstReconnect::stoppedServer()
{
    if (m_provider != Provider::MySQL)
        QSKIP("a server connection only");
    // A server of its own, so that stopping it does not take away the one the other tests use.
    testsupport::PrivateMariaDb server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    const QString name = testsupport::createMariaDbDatabase(QStringLiteral("qv_stopped"));
    Connection c(QStringLiteral("tst_reconnect_stopped"));
    c.setParams(params(server.server(), name));
    c.open();
    createTable(c);
    Dataset list(QStringLiteral("Liste"), Dataset::Kind::Query, &c);
    list.setSql(QStringLiteral("SELECT ID, Name FROM T ORDER BY ID"));
    list.open();
    list.setRecNo(3);

    QVERIFY(server.stop());
    // The first pass finds out that the server is gone, the second starts with that knowledge.
    // Both must give the same message and leave rows, place and values as they were.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // the second time the connection is already known to be gone
        try {
            list.reopen(true);
            QFAIL("a list read from a stopped server");
        } catch (const DbError &e) {
            QVERIFY2(e.text().startsWith(LostAndGone), qPrintable(e.text()));
        }
        QVERIFY(c.isLost());
        QVERIFY(list.isActive());
        QCOMPARE(list.recordCount(), 3);
        QCOMPARE(list.recNo(), 3);
        QCOMPARE(list.asString(QStringLiteral("Name")), QStringLiteral("Cäsar"));
    }
    // Editing works on the row in memory, so it must succeed while the server is down; only post()
    // needs the connection.
    list.edit();
    list.setValue(QStringLiteral("Name"), QStringLiteral("Cleo"));
    try {
        list.post();
        QFAIL("a row written to a stopped server");
    } catch (const DbError &e) {
        QVERIFY2(e.text().startsWith(LostAndGone), qPrintable(e.text()));
    }
    QCOMPARE(list.state(), Dataset::State::Edit); // what was typed stays
    QCOMPARE(list.asString(QStringLiteral("Name")), QStringLiteral("Cleo"));

    // the server is back: the same connection carries on, no restart
    QVERIFY2(server.restart(), qPrintable(server.error()));
    // Posts the edit that survived the failed attempt; nothing is typed again.
    list.post();
    QVERIFY(c.isOpen());
    QVERIFY(!c.isLost());
    QCOMPARE(scalar(c, QStringLiteral("SELECT Name FROM T WHERE ID = 3")), QVariant(QStringLiteral("Cleo")));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The constructor takes the provider, so QTEST_MAIN, which creates the test object without
    // arguments, cannot be used here.
    return testsupport::runOnBothBackEnds<TstReconnect>(argc, argv);
}

#include "tst_reconnect.moc"
