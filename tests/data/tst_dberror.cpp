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

// Runs failing SQL statements against a real database and checks how DbError classifies them,
// words them and logs them. For each test, and each data row of a test, init() builds a fresh
// Connection and a table U that already holds ID 1 with Code 'A1'; the failing inserts then
// collide with that row. Log output takes a second path: a message handler diverts the SQL failure
// category into failureLog, which init() empties last. The table of German causes works on made-up
// codes and texts, so it covers providers beyond the one under test. The metatype declared here
// lets a Provider be a column of that table.
Q_DECLARE_METATYPE(Provider)

namespace {
// Global because a Qt message handler is a plain function without a context pointer, so it cannot
// reach the test object.
QStringList failureLog;
QtMessageHandler previousHandler = nullptr;
void recordFailures(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    // Categories are compared by text, and a message may have none, hence the null check. A
    // matching message is kept here and not printed; the others go on to the earlier handler, so
    // QTest still sees ordinary warnings.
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
    void causesInGerman_data();
    void causesInGerman();
    void failuresOfTheBackEndInGerman();

private:
    void exec(const QString &sql);

    Provider m_provider;
    // Declared before m_conn and therefore destroyed after it, so the directory with the SQLite
    // file outlives any connection to it.
    QTemporaryDir m_dir;
    // Stays empty on SQLite, which cleanupTestCase() takes as nothing to drop.
    QString m_mariaDbName;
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
    qInstallMessageHandler(previousHandler);
    if (!m_mariaDbName.isEmpty())
        testsupport::dropMariaDbDatabase(m_mariaDbName);
}

void TstDbError::exec(const QString &sql)
{
    QSqlQuery q(m_conn->db());
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + QStringLiteral(": ") + sql));
}

// QTest calls this before each test function and each data row, so no case sees rows or
// connections left by another.
void TstDbError::init()
{
    m_conn = std::make_unique<Connection>(QStringLiteral("tst_dberror"));
    ConnectionParams p;
    p.provider = m_provider;
    if (m_provider == Provider::SQLite) {
        const QString file = m_dir.filePath(QStringLiteral("e.sqlite"));
        QFile::remove(file);
        QFile f(file);
        // Opening for writing creates an empty file, which SQLite accepts as a database without
        // tables.
        QVERIFY(f.open(QIODevice::WriteOnly));
        p.database = file;
    } else {
        const testsupport::MariaDb m = testsupport::mariaDb();
        p = {Provider::MySQL, m.host, m.port, m.user, m.password, m_mariaDbName};
    }
    m_conn->setParams(p);
    m_conn->open();
    const QString key = m_provider == Provider::SQLite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                                       : QStringLiteral("INT AUTO_INCREMENT PRIMARY KEY");
    // The MariaDB database is shared by the whole run, so U may still be there from the test
    // before; the SQLite file is always new at this point.
    exec(QStringLiteral("DROP TABLE IF EXISTS U"));
    exec(QStringLiteral("CREATE TABLE U (ID %1, Code VARCHAR(20) NOT NULL, Name VARCHAR(50))").arg(key));
    exec(QStringLiteral("CREATE UNIQUE INDEX U_Code ON U (Code)"));
    // The row the duplicates run into: ID 1 blocks the primary key, 'A1' blocks U_Code.
    exec(QStringLiteral("INSERT INTO U (ID, Code, Name) VALUES (1, 'A1', 'eins')"));
    // Last step, so that a test counts only the failures it causes itself.
    failureLog.clear();
}

void TstDbError::cleanup() { m_conn.reset(); }

void TstDbError::violations_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("duplicate");
    // Bound as ID 2 and Code 'A1': the ID is free, so only the unique index can refuse it.
    QTest::newRow("unique index") << "INSERT INTO U (ID, Code) VALUES (:id, :code)" << true;
    // The reverse case: ID 1 is taken while 'Z9' is free, so only the primary key can refuse it.
    QTest::newRow("primary key") << "INSERT INTO U (ID, Code) VALUES (1, :code2)" << true;
    // Also a constraint violation, but not a duplicate: a check that lumped all constraint errors
    // together would fail here.
    QTest::newRow("not null") << "INSERT INTO U (ID, Code) VALUES (:id, NULL)" << false;
    QTest::newRow("no such column") << "UPDATE U SET Gibts = :code WHERE ID = :id" << false;
}

void TstDbError::violations()
{
    QFETCH(QString, sql);
    QFETCH(bool, duplicate);
    Dataset ds(QStringLiteral("q"), Dataset::Kind::Query, m_conn.get());
    ds.setSql(sql);
    // All three parameters are set for every row, though each statement names only one or two of
    // them.
    ds.setParam(QStringLiteral("id"), 2);
    ds.setParam(QStringLiteral("code"), QStringLiteral("A1"));
    ds.setParam(QStringLiteral("code2"), QStringLiteral("Z9"));
    try {
        ds.execSql();
        // QFAIL returns from the test function, so a statement that wrongly succeeds cannot pass
        // unnoticed.
        QFAIL("the statement must fail");
    } catch (const DbError &e) {
        QCOMPARE(e.provider(), m_provider);
        QVERIFY2(!e.nativeCode().isEmpty(), qPrintable(e.text()));
        QVERIFY2(e.isDuplicateKey() == duplicate, qPrintable(e.nativeCode() + QStringLiteral(" ") + e.text()));
        QVERIFY(e.statement().contains(QStringLiteral("INSERT INTO U")) ||
                e.statement().contains(QStringLiteral("UPDATE U")));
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
    // Collides with the row from init(). ID is not set, so Code is the only value given here that
    // can be a duplicate.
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
    // Exactly one entry: opening the table and appending must log nothing, and the failed post
    // must not be logged twice.
    QCOMPARE(failureLog.size(), 1);
    const QString line = failureLog.first();
    QVERIFY2(line.contains(QStringLiteral("INSERT INTO")), qPrintable(line));
    // SQLite reports the extended code: 2067 is 8 * 256 + 19, where 19 alone would mean just some
    // constraint. MariaDB uses 1062 for a duplicate entry.
    QVERIFY2(line.contains(m_provider == Provider::SQLite ? QStringLiteral("2067") : QStringLiteral("1062")),
             qPrintable(line));
    // MariaDB's own message quotes the duplicate value, as in "Duplicate entry 'A1' for key", so
    // the log line cannot simply repeat the database's text.
    QVERIFY2(!line.contains(QStringLiteral("geheim-4711")) && !line.contains(QStringLiteral("A1")), qPrintable(line));
}

void TstDbError::scriptErrorCarriesCode()
{
    try {
        // The first statement succeeds and the second fails on 'A1', as ID 7 is free. The index
        // counts from zero, so the failure is expected at 1.
        sqlscript::execute(m_conn->db(),
                           {QStringLiteral("SELECT 1"), QStringLiteral("INSERT INTO U (ID, Code) VALUES (7, 'A1')")});
        QFAIL("the script must stop");
    } catch (const ProgramError &e) { // every error of the program is one
        // Caught by the base class on purpose; the cast gives null if the error is not a
        // ScriptError. The pointer refers to the caught exception and is valid only inside this
        // handler.
        const auto *s = dynamic_cast<const sqlscript::ScriptError *>(&e);
        QVERIFY(s);
        QCOMPARE(s->failure().index, 1);
        QVERIFY(s->isDuplicateKey());
        // Unlike the log line, the error carries the script's statement word for word, literals
        // included.
        QCOMPARE(s->statement(), QStringLiteral("INSERT INTO U (ID, Code) VALUES (7, 'A1')"));
    }
    // Checked while compiling: a broken inheritance stops the build instead of failing a test.
    static_assert(std::is_base_of_v<ProgramError, ConfigFileError>);
    static_assert(std::is_base_of_v<ProgramError, keychain::KeychainError>);
}

void TstDbError::causesInGerman_data()
{
    QTest::addColumn<Provider>("provider");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sentence"); // how the German text begins; empty: none
    const QString locked = QStringLiteral("Die Datenbank ist gerade durch einen anderen Zugriff gesperrt");
    const QString readOnly = QStringLiteral("Die Datenbank kann nur gelesen, nicht geschrieben werden");
    const QString full = QStringLiteral("Auf dem Datenträger der Datenbank ist kein Platz mehr frei");
    const QString lost = QStringLiteral("Die Verbindung zum Datenbankserver ist abgebrochen");
    const QString denied = QStringLiteral("Der Zugriff auf die Datenbank wurde verweigert");
    const QString unknown = QStringLiteral("Die angegebene Datenbank gibt es nicht");
    const QString timeout = QStringLiteral("Der Datenbankserver hat nicht rechtzeitig geantwortet");
    QTest::newRow("SQLite locked") << Provider::SQLite << "5"
                                   << "database is locked" << locked;
    // Extended SQLite codes keep the primary code in the low byte: 517 is 2 * 256 + 5, so it must
    // get the same sentence as 5. In the same way 1032 is 4 * 256 + 8 and belongs to 8.
    QTest::newRow("SQLite busy, extended") << Provider::SQLite << "517"
                                           << "database is locked" << locked;
    QTest::newRow("SQLite read-only") << Provider::SQLite << "8"
                                      << "attempt to write a readonly database" << readOnly;
    QTest::newRow("SQLite read-only, moved") << Provider::SQLite << "1032"
                                             << "attempt to write a readonly database" << readOnly;
    QTest::newRow("SQLite full") << Provider::SQLite << "13"
                                 << "database or disk is full" << full;
    // Duplicate keys have no general cause, so the database's text must come through unchanged.
    QTest::newRow("SQLite unique") << Provider::SQLite << "2067"
                                   << "UNIQUE constraint failed: U.Code" << QString();
    QTest::newRow("MySQL lost") << Provider::MySQL << "2013"
                                << "Lost connection to server during query" << lost;
    QTest::newRow("MySQL gone") << Provider::MySQL << "2006"
                                << "MySQL server has gone away" << lost;
    QTest::newRow("MySQL lock wait") << Provider::MySQL << "1205"
                                     << "Lock wait timeout exceeded" << locked;
    QTest::newRow("MySQL read-only file system")
        << Provider::MySQL << "1"
        << "Can't create/write to file '/var/tmp/x' (Errcode: 30 \"Read-only file system\")" << readOnly;
    QTest::newRow("MySQL --read-only") << Provider::MySQL << "1290"
                                       << "The MariaDB server is running with the --read-only option" << readOnly;
    QTest::newRow("MySQL disk full") << Provider::MySQL << "1021"
                                     << "Disk full (/tmp)" << full;
    QTest::newRow("MySQL statement time") << Provider::MySQL << "1969"
                                          << "Query execution was interrupted (max_statement_time exceeded)" << timeout;
    QTest::newRow("MySQL access denied") << Provider::MySQL << "1045"
                                         << "Access denied for user 'x'@'localhost'" << denied;
    QTest::newRow("MySQL unknown database") << Provider::MySQL << "1049"
                                            << "Unknown database 'qv'" << unknown;
    QTest::newRow("MySQL duplicate") << Provider::MySQL << "1062"
                                     << "Duplicate entry 'A1' for key 'U_Code'" << QString();
    QTest::newRow("SQL Server login") << Provider::SQLServer << "18456"
                                      << "Login failed for user 'sa'." << denied;
    // The code is empty, so the sentence can only be found from the text.
    QTest::newRow("SQL Server link") << Provider::SQLServer << ""
                                     << "[FreeTDS][SQL Server]Communication link failure 08S01" << lost;
    QTest::newRow("SQL Server timeout") << Provider::SQLServer << "0"
                                        << "[FreeTDS]Timeout expired HYT00" << timeout;
    QTest::newRow("no back end, text only") << Provider::None << ""
                                            << "Read-only file system" << readOnly;
}

void TstDbError::causesInGerman()
{
    QFETCH(Provider, provider);
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(QString, sentence);
    const QString cause = DbError::causeOf(provider, code, text);
    // The empty case is tested separately because every string starts with an empty one, and
    // startsWith() would then accept any cause.
    QVERIFY2(sentence.isEmpty() ? cause.isEmpty() : cause.startsWith(sentence), qPrintable(cause));
    const QString shown = DbError::textOf(QSqlError(QString(), text, QSqlError::StatementError, code), provider);
    // With a cause, the database's text follows on a new line in brackets, for example "(database
    // or disk is full)"; without one it stands alone.
    QCOMPARE(shown, sentence.isEmpty() ? text : cause + QStringLiteral("\n(") + text + QLatin1Char(')'));
}

// Real failures of each back end reach the user as a German sentence with
// the database's own text after it.
void TstDbError::failuresOfTheBackEndInGerman()
{
    const auto expectGerman = [](const QString &shown, const char *sentence, const char *own) {
        QVERIFY2(shown.startsWith(QString::fromUtf8(sentence)), qPrintable(shown));
        QVERIFY2(shown.contains(QLatin1String(own), Qt::CaseInsensitive) && shown.endsWith(QLatin1Char(')')),
                 qPrintable(shown));
    };
    if (m_provider == Provider::SQLite) {
        const QString file = m_conn->params().database;
        // Frees the file, so that only the two connections opened below compete for it.
        m_conn->close();
        {
            // another program holds the write lock
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            other.setDatabaseName(file);
            QVERIFY(other.open());
            QSqlQuery hold(other);
            // EXCLUSIVE takes the lock at once, without any write having to happen first.
            QVERIFY(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            QSqlDatabase mine = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
            mine.setDatabaseName(file);
            // Without this the Qt driver would wait for the lock, by default five seconds, before
            // it reports the failure.
            mine.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            QVERIFY(mine.open());
            QSqlQuery write(mine);
            QVERIFY(!write.exec(QStringLiteral("UPDATE U SET Name = 'x'")));
            expectGerman(DbError::fromSql(write.lastError(), Provider::SQLite, QStringLiteral("UPDATE U")).text(),
                         "Die Datenbank ist gerade durch einen anderen Zugriff gesperrt", "database is locked");
            // The lock has to go first, or the next update could fail as locked instead of
            // read-only.
            hold.exec(QStringLiteral("ROLLBACK"));
            // a database opened for reading only
            mine.close();
            // Connect options take effect only when a connection is opened, hence the close before
            // and the open after. They replace the earlier options.
            mine.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            QVERIFY(mine.open());
            QSqlQuery readOnly(mine);
            QVERIFY(!readOnly.exec(QStringLiteral("UPDATE U SET Name = 'x'")));
            expectGerman(DbError::fromSql(readOnly.lastError(), Provider::SQLite, QStringLiteral("UPDATE U")).text(),
                         "Die Datenbank kann nur gelesen, nicht geschrieben werden", "readonly database");
            mine.close();
            other.close();
        }
        // Qt wants no QSqlDatabase or QSqlQuery object left on a connection when it is removed;
        // the block above has ended their lives.
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        return;
    }
    const testsupport::MariaDb m = testsupport::mariaDb();
    Connection c(QStringLiteral("tst_dberror_refused"));
    // Only the password is wrong here, and the suffix makes it differ from the real one even if
    // that is empty.
    c.setParams({Provider::MySQL, m.host, m.port, m.user, m.password + QStringLiteral("-falsch"), m_mariaDbName});
    try {
        c.open();
        QFAIL("a wrong password must be refused");
    } catch (const DbError &e) {
        expectGerman(e.text(), "Der Zugriff auf die Datenbank wurde verweigert", "Access denied");
    }
    // Now the login is right and only the database name is wrong, so each attempt has a single
    // possible cause.
    c.setParams({Provider::MySQL, m.host, m.port, m.user, m.password, QStringLiteral("qv_gibt_es_nicht")});
    try {
        c.open();
        QFAIL("a database that is not there must be refused");
    } catch (const DbError &e) {
        expectGerman(e.text(), "Die angegebene Datenbank gibt es nicht", "Unknown database");
    }
}

int main(int argc, char **argv)
{
    // Qt needs the application object before it loads SQL driver plugins. QTEST_MAIN would not do,
    // as it creates the test object without arguments and TstDbError needs a Provider.
    QCoreApplication app(argc, argv);
    return testsupport::runOnBothBackEnds<TstDbError>(argc, argv);
}

#include "tst_dberror.moc"
