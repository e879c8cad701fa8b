// The SQL that differs by back end, as text: SQL Server cannot run here, so
// its statements are compared with the expected strings; the others are
// also run by the dataset and error tests.
#include "data/connection.h"
#include "data/dberror.h"
#include "data/sqldialect.h"

#include <QDateTime>
#include <QtTest>

// Lets Provider travel inside a QVariant, which is how QtTest stores the cells of a data table
// between addColumn and QFETCH.
Q_DECLARE_METATYPE(Provider)

class TstSqlDialect : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs slots by name: the one ending in _data fills a table, then its partner runs
    // once per row. Renaming one without the other leaves the partner without rows to fetch. The
    // last two slots have no table and run once.
    void likePrefixPattern_data();
    void likePrefixPattern();
    void duplicateKeyCodes_data();
    void duplicateKeyCodes();
    void lostConnectionErrors_data();
    void lostConnectionErrors();
    void perBackEndText();
    void mysqlSelectRunsAsText();
};

// Each expected pattern is the text plus a closing "%", changed only where the back end's LIKE
// would read a character of the text as syntax. The literals are C++ escaped, so "a\\b" stands for
// the three characters a, backslash, b.
void TstSqlDialect::likePrefixPattern_data()
{
    QTest::addColumn<Provider>("provider");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("sqlite plain") << Provider::SQLite << "Miet"
                                  << "Miet%";
    // SQLite's LIKE has no escape character unless the statement names one, so a backslash must
    // stay single here.
    QTest::newRow("sqlite backslash") << Provider::SQLite << "a\\b"
                                      << "a\\b%";
    QTest::newRow("sqlite bracket") << Provider::SQLite << "[x]"
                                    << "[x]%";
    // MySQL takes a backslash in a LIKE pattern as the escape character. One in the text therefore
    // becomes two in the pattern, or it would swallow the meaning of the letter after it.
    QTest::newRow("mysql backslash doubled") << Provider::MySQL << "a\\b"
                                             << "a\\\\b%";
    QTest::newRow("mysql bracket") << Provider::MySQL << "[x]"
                                   << "[x]%";
    // In SQL Server "[" opens a character set. Written as "[[]", a set holding just the bracket,
    // it matches itself; the "]" after x stands outside a set and needs no change.
    QTest::newRow("sql server bracket as itself") << Provider::SQLServer << "[x]"
                                                  << "[[]x]%";
    QTest::newRow("sql server backslash") << Provider::SQLServer << "a\\b"
                                          << "a\\b%";
    // "%" and "_" typed by the user stay wildcards: "50%_" only gains the final "%".
    QTest::newRow("user's wildcards kept") << Provider::MySQL << "50%_"
                                           << "50%_%";
    // An empty prefix gives "%", which matches any text that is not NULL.
    QTest::newRow("empty") << Provider::SQLServer << ""
                           << "%";
}

void TstSqlDialect::likePrefixPattern()
{
    QFETCH(Provider, provider);
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QCOMPARE(SqlDialect::of(provider).likePrefixPattern(text), pattern);
}

// Codes are strings because one error can carry several numbers, joined with semicolons.
void TstSqlDialect::duplicateKeyCodes_data()
{
    QTest::addColumn<Provider>("provider");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("duplicate");
    // SQLite's extended codes keep the general constraint code 19 in the low byte: 2067 is 8 * 256
    // + 19 and 1555 is 6 * 256 + 19. The verdict has to come from the whole number, since 1299 and
    // 787 share that low byte and are not duplicates.
    QTest::newRow("sqlite unique") << Provider::SQLite << "2067" << true;
    QTest::newRow("sqlite primary key") << Provider::SQLite << "1555" << true;
    QTest::newRow("sqlite not null") << Provider::SQLite << "1299" << false;
    QTest::newRow("sqlite foreign key") << Provider::SQLite << "787" << false;
    // The bare 19 does not tell which constraint failed, so it does not count as a duplicate.
    QTest::newRow("sqlite plain constraint") << Provider::SQLite << "19" << false;
    QTest::newRow("mysql duplicate entry") << Provider::MySQL << "1062" << true;
    QTest::newRow("mysql column cannot be null") << Provider::MySQL << "1048" << false;
    QTest::newRow("mysql no such table") << Provider::MySQL << "1146" << false;
    QTest::newRow("sql server constraint") << Provider::SQLServer << "2627" << true;
    QTest::newRow("sql server unique index") << Provider::SQLServer << "2601" << true;
    // One matching number in the list is enough, wherever it stands; here it is the second.
    QTest::newRow("sql server among several") << Provider::SQLServer << "3621;2627" << true;
    QTest::newRow("sql server null") << Provider::SQLServer << "515" << false;
    // Numbers are compared whole: 26270 contains 2627 but is a different code.
    QTest::newRow("sql server code with more digits") << Provider::SQLServer << "26270" << false;
    QTest::newRow("empty") << Provider::MySQL << "" << false;
}

// Asks the dialect and a DbError built from the same code, so the two ways to the answer cannot
// drift apart.
void TstSqlDialect::duplicateKeyCodes()
{
    QFETCH(Provider, provider);
    QFETCH(QString, code);
    QFETCH(bool, duplicate);
    QCOMPARE(SqlDialect::of(provider).isDuplicateKey(code), duplicate);
    QCOMPARE(DbError(QStringLiteral("x"), provider, code, QStringLiteral("INSERT ...")).isDuplicateKey(), duplicate);
    // a refusal of the layer itself names no code
    QVERIFY(!DbError(QStringLiteral("x")).isDuplicateKey());
}

// For MySQL the code decides. For SQL Server the text counts too, because the SQLSTATE or the
// driver's message may be the only sign of a broken link.
void TstSqlDialect::lostConnectionErrors_data()
{
    QTest::addColumn<Provider>("provider");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("lost");
    QTest::newRow("mysql server gone away") << Provider::MySQL << "2006"
                                            << "MySQL server has gone away" << true;
    QTest::newRow("mysql lost during query") << Provider::MySQL << "2013"
                                             << "Lost connection to server during query" << true;
    QTest::newRow("mysql idle timeout") << Provider::MySQL << "4031"
                                        << "The client was disconnected by the server because of inactivity." << true;
    // MariaDB is reached through Provider::MySQL, so its own codes belong to the same list.
    QTest::newRow("mariadb killed") << Provider::MySQL << "1927"
                                    << "Connection was killed" << true;
    QTest::newRow("mysql shutting down") << Provider::MySQL << "1053"
                                         << "Server shutdown in progress" << true;
    QTest::newRow("mysql no such table") << Provider::MySQL << "1146"
                                         << "Table 'x.T' doesn't exist" << false;
    // An interrupted query ends the statement but not the session, so the connection still counts
    // as usable.
    QTest::newRow("mysql query interrupted") << Provider::MySQL << "1317"
                                             << "Query execution was interrupted" << false;
    // Same text as the first row but without a code: for MySQL the wording alone proves nothing.
    QTest::newRow("mysql text alone") << Provider::MySQL << ""
                                      << "MySQL server has gone away" << false;
    QTest::newRow("sql server link failure") << Provider::SQLServer << "20004"
                                             << "[FreeTDS][SQL Server]Read from the server failed, 08S01" << true;
    // Several driver records arrive joined, numbers in the code and states at the end of the text.
    // The leading 0 and HY000 must not hide the second record.
    QTest::newRow("sql server several records") << Provider::SQLServer << "0;20047"
                                                << "[FreeTDS][SQL Server]DBPROCESS is dead, HY000;08S01" << true;
    // Code 0 says nothing by itself, as the row with the longer code shows, so the state 08003 in
    // the text has to decide.
    QTest::newRow("sql server not open") << Provider::SQLServer << "0"
                                         << "Connection not open, 08003" << true;
    // Neither a number nor a state is given here; the phrase itself is recognised.
    QTest::newRow("sql server link text") << Provider::SQLServer << ""
                                          << "Communication link failure" << true;
    // The server answered and refused the login. A state at the end of the text is not enough; it
    // must be one that means a lost link.
    QTest::newRow("sql server login failed") << Provider::SQLServer << "18456"
                                             << "Login failed for user 'qv'., 28000" << false;
    // A state counts only as a word of its own: "108S01x" contains 08S01 but has further
    // characters on both sides.
    QTest::newRow("sql server state in a longer code") << Provider::SQLServer << "0"
                                                       << "Error 108S01x" << false;
    QTest::newRow("sqlite never") << Provider::SQLite << "10"
                                  << "disk I/O error" << false;
}

// The second check builds the error from the text alone. Even "Communication link failure", which
// counts as lost with SQL Server named, must not count when no provider and code come with it.
void TstSqlDialect::lostConnectionErrors()
{
    QFETCH(Provider, provider);
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(bool, lost);
    QCOMPARE(DbError(text, provider, code, QStringLiteral("SELECT ...")).isConnectionLost(), lost);
    // a refusal of the layer itself is never a lost connection
    QVERIFY(!DbError(text).isConnectionLost());
}

void TstSqlDialect::perBackEndText()
{
    // Held as references, since the last check of this test compares addresses: asking twice for a
    // provider has to yield the same object.
    const SqlDialect &lite = SqlDialect::of(Provider::SQLite), &my = SqlDialect::of(Provider::MySQL),
                     &ms = SqlDialect::of(Provider::SQLServer);
    // The closing quote character inside a name is doubled, so a]b becomes [a]]b]. MySQL does the
    // same with its backtick.
    QCOMPARE(lite.quoteIdentifier(QStringLiteral("a]b")), QStringLiteral("[a]]b]"));
    QCOMPARE(ms.quoteIdentifier(QStringLiteral("Vertragstabelle")), QStringLiteral("[Vertragstabelle]"));
    QCOMPARE(my.quoteIdentifier(QStringLiteral("a`b")), QStringLiteral("`a``b`"));
    // Each collation text begins with a space, so it can be appended directly to a column or
    // expression.
    QCOMPARE(lite.caseInsensitiveCollation(), QStringLiteral(" COLLATE NOCASE"));
    QCOMPARE(my.caseInsensitiveCollation(), QStringLiteral(" COLLATE utf8mb4_unicode_ci"));
    QCOMPARE(ms.caseInsensitiveCollation(), QStringLiteral(" COLLATE Latin1_General_CI_AS"));
    const QDateTime t(QDate(2026, 1, 2), QTime(3, 4, 5));
    QCOMPARE(lite.toDb(t).toString(), QStringLiteral("2026-01-02 03:04:05"));
    // A plain date is written as midnight, in the same form as a date with a time.
    QCOMPARE(my.toDb(QDate(2026, 1, 2)).toString(), QStringLiteral("2026-01-02 00:00:00"));
    // SQL Server gets the "T" between date and time, a form it reads the same way under any
    // language or date order setting of the session.
    QCOMPARE(ms.toDb(t).toString(), QStringLiteral("2026-01-02T03:04:05"));
    // An invalid date and time becomes NULL rather than an empty string.
    QVERIFY(ms.toDb(QDateTime()).isNull());
    QCOMPARE(my.toDb(true).toInt(), 1);
    // Without columns there is no list to write, hence DEFAULT VALUES. Naming a key column adds
    // the query for the new key; NOCOUNT keeps the insert's row count from coming before that
    // result, and SCOPE_IDENTITY, a decimal type, is cast to an integer.
    QCOMPARE(ms.insertSql(QStringLiteral("T"), {}, QStringLiteral("ID")),
             QStringLiteral(
                 "SET NOCOUNT ON; INSERT INTO [T] DEFAULT VALUES; SELECT CAST(SCOPE_IDENTITY() AS BIGINT) AS NewID"));
    QCOMPARE(ms.insertSql(QStringLiteral("T"), {QStringLiteral("A")}, QString()),
             QStringLiteral("INSERT INTO [T] ([A]) VALUES (?)"));
    // For SQLite the key name leaves the statement unchanged; no query for the new key is
    // appended.
    QCOMPARE(lite.insertSql(QStringLiteral("T"), {}, QStringLiteral("ID")),
             QStringLiteral("INSERT INTO [T] DEFAULT VALUES"));
    // The placeholders fix the binding order: the column values first, the key last.
    QCOMPARE(ms.updateSql(QStringLiteral("T"), {QStringLiteral("A")}, QStringLiteral("ID")),
             QStringLiteral("UPDATE [T] SET [A] = ? WHERE [ID] = ?"));
    QCOMPARE(ms.deleteSql(QStringLiteral("T"), QStringLiteral("ID")), QStringLiteral("DELETE FROM [T] WHERE [ID] = ?"));
    QCOMPARE(my.selectByKeySql(QStringLiteral("T"), QStringLiteral("ID")),
             QStringLiteral("SELECT * FROM `T` WHERE `ID` = ?"));
    // the connection forwards to its dialect; without a back end no collation
    Connection c(QStringLiteral("tst_dialect"));
    QCOMPARE(c.caseInsensitiveCollation(), QString());
    // Setting the parameters is enough to choose the dialect; the connection is not opened in this
    // test.
    c.setParams({Provider::MySQL, {}, 0, {}, {}, {}});
    QCOMPARE(c.quoteIdentifier(QStringLiteral("x")), QStringLiteral("`x`"));
    QCOMPARE(&c.dialect(), &my);
}

// The argument counts the select's own values. With 2, the first statement has three placeholders,
// the select's text and then the two values. The order matters: PREPARE reads the text from
// @qv_sql, and EXECUTE takes its values from user variables only. The last statement sets the
// variables to NULL so that the session does not keep the text and values.
void TstSqlDialect::mysqlSelectRunsAsText()
{
    // the values bound into session variables, the select itself run by the
    // server's own PREPARE/EXECUTE, whose rows come in the text protocol
    QCOMPARE(SqlDialect::mysqlTextSelectStatements(2),
             (QStringList{QStringLiteral("SET @qv_sql = ?, @qv_1 = ?, @qv_2 = ?"),
                          QStringLiteral("PREPARE qv_select FROM @qv_sql"),
                          QStringLiteral("EXECUTE qv_select USING @qv_1, @qv_2"),
                          QStringLiteral("SET @qv_sql = NULL, @qv_1 = NULL, @qv_2 = NULL")}));
}

QTEST_GUILESS_MAIN(TstSqlDialect)
#include "tst_sqldialect.moc"
