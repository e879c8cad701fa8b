// Errors of failed statements on SQLite and the private MariaDB server: the
// native code decides "duplicate key" (a unique index and the primary key,
// not a NULL in a NOT NULL column), the error names the statement, and the
// log names statement and code but never a bound value.
#include "data/configfile.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/dberror.h"
#include "data/keychain.h"
#include "data/sqlscript.h"
#include "tests/support/testsupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
// Filled by recordFailures() and emptied at the end of init(), so a test sees only the failures it
// caused itself.
QStringList failureLog;
QtMessageHandler previousHandler = nullptr;
// Diverts messages of the SQL failure category into failureLog, where they no longer reach the
// normal output; all others pass on to the handler that was installed before.
void recordFailures(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    // The category can be null, and it is compared by content because equal names need not share a
    // pointer.
    if (ctx.category && qstrcmp(ctx.category, lcSqlFailure().categoryName()) == 0)
        failureLog << msg;
    else if (previousHandler)
        previousHandler(type, ctx, msg);
}
} // namespace

class TstDbError : public QObject {
    Q_OBJECT
public:
    explicit TstDbError(Provider p) : m_provider(p) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void violations_data();
    void violations();
    void logNamesStatementNotValues();
    void scriptErrorCarriesCode();

private:
    void exec(const QString &sql);

    Provider m_provider;
    QTemporaryDir m_dir;
    QString m_mariaDbName;
    // Rebuilt by init() for each data row, so no test inherits the connection of another.
    std::unique_ptr<Connection> m_conn;
};

void TstDbError::initTestCase()
{
    if (m_provider == Provider::MySQL) {
        QV_REQUIRE_MARIADB();
        m_mariaDbName = testsupport::createMariaDbDatabase(QStringLiteral("qv_dberror"));
    }
    previousHandler = qInstallMessageHandler(recordFailures);
}

void TstDbError::cleanupTestCase()
{
    // Restores the earlier handler before the database is dropped, so messages from the drop are
    // no longer collected.
    qInstallMessageHandler(previousHandler);
    // The name stays empty on SQLite, where there is no server database to drop.
    if (!m_mariaDbName.isEmpty())
        testsupport::dropMariaDbDatabase(m_mariaDbName);
}

void TstDbError::exec(const QString &sql)
{
    // Runs set-up SQL on the raw connection, without Dataset. A failure marks the test as failed
    // but returns only from this helper, not from its caller.
    QSqlQuery q(m_conn->db());
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + QStringLiteral(": ") + sql));
}

void TstDbError::init()
{
    m_conn = std::make_unique<Connection>(QStringLiteral("tst_dberror"));
    ConnectionParams p;
    p.provider = m_provider;
    if (m_provider == Provider::SQLite) {
        const QString file = m_dir.filePath(QStringLiteral("e.sqlite"));
        // Starts each test from an empty file, which SQLite accepts as a new database. The QFile
        // closes at the end of this block, before the connection opens.
        QFile::remove(file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        p.database = file;
    } else {
        const testsupport::MariaDb m = testsupport::mariaDb();
        p = {Provider::MySQL, m.host, m.port, m.user, m.password, m_mariaDbName};
    }
    m_conn->setParams(p);
    m_conn->open();
    // SQLite generates keys with AUTOINCREMENT only for a column declared exactly INTEGER PRIMARY
    // KEY; MariaDB has its own spelling.
    const QString key = m_provider == Provider::SQLite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                                        : QStringLiteral("INT AUTO_INCREMENT PRIMARY KEY");
    // Needed on MariaDB, whose database lives for the whole run and still holds the table of the
    // previous test.
    exec(QStringLiteral("DROP TABLE IF EXISTS U"));
    exec(QStringLiteral("CREATE TABLE U (ID %1, Code VARCHAR(20) NOT NULL, Name VARCHAR(50))").arg(key));
    exec(QStringLiteral("CREATE UNIQUE INDEX U_Code ON U (Code)"));
    // The row that the duplicate cases collide with: ID 1 and Code 'A1'.
    exec(QStringLiteral("INSERT INTO U (ID, Code, Name) VALUES (1, 'A1', 'eins')"));
    failureLog.clear();
}

// Destroys the connection now; otherwise the assignment in init() would build the next one, with
// the same name, while the old one still exists.
void TstDbError::cleanup() { m_conn.reset(); }

void TstDbError::violations_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("duplicate");
    // With :id = 2 and :code = 'A1' only the index on Code is violated; in the next row ID 1
    // collides while 'Z9' is free.
    QTest::newRow("unique index") << "INSERT INTO U (ID, Code) VALUES (:id, :code)" << true;
    QTest::newRow("primary key") << "INSERT INTO U (ID, Code) VALUES (1, :code2)" << true;
    QTest::newRow("not null") << "INSERT INTO U (ID, Code) VALUES (:id, NULL)" << false;
    QTest::newRow("no such column") << "UPDATE U SET Gibts = :code WHERE ID = :id" << false;
}

void TstDbError::violations()
{
    QFETCH(QString, sql);
    QFETCH(bool, duplicate);
    Dataset ds(QStringLiteral("q"), Dataset::Kind::Query, m_conn.get());
    ds.setSql(sql);
    // The same three values are set for every row, though no statement uses all of them.
    ds.setParam(QStringLiteral("id"), 2);
    ds.setParam(QStringLiteral("code"), QStringLiteral("A1"));
    ds.setParam(QStringLiteral("code2"), QStringLiteral("Z9"));
    try {
        ds.execSql();
        QFAIL("the statement must fail");
    } catch (const DbError &e) {
        QCOMPARE(e.provider(), m_provider);
        QVERIFY2(!e.nativeCode().isEmpty(), qPrintable(e.text()));
        QVERIFY2(e.isDuplicateKey() == duplicate, qPrintable(e.nativeCode() + QStringLiteral(" ") + e.text()));
        QVERIFY(e.statement().contains(QStringLiteral("INSERT INTO U")) || e.statement().contains(QStringLiteral("UPDATE U")));
        QVERIFY(!e.text().isEmpty());
    }
}

void TstDbError::logNamesStatementNotValues()
{
    // the same through a dataset's post, with a value that must stay private
    Dataset ds(QStringLiteral("U"), Dataset::Kind::Table, m_conn.get());
    ds.setTableName(QStringLiteral("U"));
    ds.open();
    ds.append();
    // Repeats the Code of the existing row and leaves ID unset, so the unique index on Code is
    // what refuses the row.
    ds.setValue(QStringLiteral("Code"), QStringLiteral("A1"));
    ds.setValue(QStringLiteral("Name"), QStringLiteral("geheim-4711"));
    try {
        ds.post();
        QFAIL("a second A1 must be refused");
    } catch (const DbError &e) {
        QVERIFY(e.isDuplicateKey());
        QVERIFY(!e.statement().contains(QStringLiteral("geheim-4711")));
        QCOMPARE(ds.state(), Dataset::State::Insert); // what was typed is kept
    }
    // One failed post must give exactly one log entry.
    QCOMPARE(failureLog.size(), 1);
    const QString line = failureLog.first();
    QVERIFY2(line.contains(QStringLiteral("INSERT INTO")), qPrintable(line));
    // The native codes of a unique index violation; SQLite's is the extended code, 19 + 8 * 256 =
    // 2067.
    QVERIFY2(line.contains(m_provider == Provider::SQLite ? QStringLiteral("2067") : QStringLiteral("1062")), qPrintable(line));
    QVERIFY2(!line.contains(QStringLiteral("geheim-4711")) && !line.contains(QStringLiteral("A1")), qPrintable(line));
}

void TstDbError::scriptErrorCarriesCode()
{
    try {
        // The index counts from 0: SELECT 1 succeeds as 0, and the INSERT fails as 1 because 'A1'
        // exists, although ID 7 is free.
        sqlscript::execute(m_conn->db(), {QStringLiteral("SELECT 1"), QStringLiteral("INSERT INTO U (ID, Code) VALUES (7, 'A1')")});
        QFAIL("the script must stop");
    } catch (const ProgramError &e) { // every error of the program is one
        const auto *s = dynamic_cast<const sqlscript::ScriptError *>(&e);
        QVERIFY(s);
        QCOMPARE(s->failure().index, 1);
        QVERIFY(s->isDuplicateKey());
        // Here the values do appear, since they are literals in the statement's own text and not
        // bound.
        QCOMPARE(s->statement(), QStringLiteral("INSERT INTO U (ID, Code) VALUES (7, 'A1')"));
    }
    // Checked at compile time: a handler for ProgramError also catches these two types.
    static_assert(std::is_base_of_v<ProgramError, ConfigFileError>);
    static_assert(std::is_base_of_v<ProgramError, keychain::KeychainError>);
}

int main(int argc, char **argv)
{
    // Qt needs an application object before it can load the SQL driver plugins.
    QCoreApplication app(argc, argv);
    return testsupport::runOnBothBackEnds<TstDbError>(argc, argv);
}

#include "tst_dberror.moc"
