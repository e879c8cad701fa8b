// The statements that create a server database: the name rules, the texts
// for SQL Server as golden strings, the MySQL texts run for real on the
// private MariaDB server in both of its string modes, and the masking of
// passwords in error texts.
#include "data/connection.h"
#include "settings/creationsql.h"
#include "tests/support/testsupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

using namespace creationsql;

// Checks the statement builders and maskers of creationsql, mostly by comparing their output with
// texts written out in full. The fixed cases need no server: each calls a function with known
// names and passwords and compares the whole result, so a changed space or a changed order of
// steps fails as well. Slots with a _data partner run once per row of that partner's table. The
// last test sends the generated account statements to a live MariaDB server and then logs in as
// the new user, which shows that the escaping gives back the password that was put in.
class TstCreationSql : public QObject {
    Q_OBJECT
private slots:
    void nameRules_data();
    void nameRules();
    void stringConstants_data();
    void stringConstants();
    void mssqlStatements();
    void mssqlCreationConnectionString();
    void mysqlStatements();
    void mysqlScriptPlaceholder();
    void masking();
    void mysqlPasswordExactlyAsTyped_data();
    void mysqlPasswordExactlyAsTyped();
};

void TstCreationSql::nameRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("valid");
    QTest::newRow("letters digits underscore") << "Vertraege_2024" << 64 << true;
    QTest::newRow("leading underscore") << "_qv" << 32 << true;
    QTest::newRow("one letter") << "a" << 32 << true;
    // The length limit is inclusive and comes from the caller: 64 of 64 and 32 of 32 pass, one
    // more character fails.
    QTest::newRow("64 characters") << QString(64, QLatin1Char('d')) << 64 << true;
    QTest::newRow("65 characters") << QString(65, QLatin1Char('d')) << 64 << false;
    QTest::newRow("32 for a user") << QString(32, QLatin1Char('u')) << 32 << true;
    QTest::newRow("33 for a user") << QString(33, QLatin1Char('u')) << 32 << false;
    QTest::newRow("empty") << "" << 64 << false;
    QTest::newRow("blank") << "mit Leer" << 64 << false;
    QTest::newRow("quote") << "o'neil" << 64 << false;
    QTest::newRow("backtick") << "a`b" << 64 << false;
    QTest::newRow("bracket") << "a]b" << 64 << false;
    QTest::newRow("hyphen") << "a-b" << 64 << false;
    QTest::newRow("leading digit") << "1abc" << 64 << false;
    QTest::newRow("umlaut") << "Verträge" << 64 << false;
    // A pattern that ends in a plain $ would accept this name, because $ also matches just before
    // a final newline.
    QTest::newRow("trailing newline") << "abc\n" << 64 << false;
}

void TstCreationSql::nameRules()
{
    QFETCH(QString, name);
    QFETCH(int, max);
    QFETCH(bool, valid);
    QCOMPARE(isValidName(name, max), valid);
}

void TstCreationSql::stringConstants_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("mysqlEscapes");
    QTest::addColumn<QString>("mysqlNoEscapes");
    QTest::addColumn<QString>("mssql");
    QTest::newRow("plain") << "geheim"
                           << "'geheim'"
                           << "'geheim'"
                           << "N'geheim'";
    // Each quote in the value is doubled: the two at the end become four, and the closing quote
    // makes five in a row.
    QTest::newRow("quotes") << "it's ''"
                            << "'it''s '''''"
                            << "'it''s '''''"
                            << "N'it''s '''''";
    QTest::newRow("backslashes") << "a\\'b\\"
                                 << "'a\\\\''b\\\\'"
                                 << "'a\\''b\\'"
                                 << "N'a\\''b\\'";
    QTest::newRow("double quote and percent") << "\"50%\""
                                              << "'\"50%\"'"
                                              << "'\"50%\"'"
                                              << "N'\"50%\"'";
    QTest::newRow("empty") << ""
                           << "''"
                           << "''"
                           << "N''";
}

void TstCreationSql::stringConstants()
{
    QFETCH(QString, value);
    QFETCH(QString, mysqlEscapes);
    QFETCH(QString, mysqlNoEscapes);
    QFETCH(QString, mssql);
    // The flag tells whether the session reads backslash as an escape character; SQL Server has no
    // such switch, so mssqlString takes none.
    QCOMPARE(mysqlString(value, true), mysqlEscapes);
    QCOMPARE(mysqlString(value, false), mysqlNoEscapes);
    QCOMPARE(mssqlString(value), mssql);
}

void TstCreationSql::mssqlStatements()
{
    const QList<Step> steps =
        mssqlSteps(QStringLiteral("Vertraege"), QStringLiteral("qv_user"), QStringLiteral("it's\\x"));
    // The order matters: the login names the database as its default, the user refers to the
    // login, and the roles are given to the user. Comparing the whole list also pins the number of
    // steps and how statements are grouped.
    const QList<Step> golden{
        {QStringLiteral("CREATE DATABASE [Vertraege] COLLATE Latin1_General_CI_AS")},
        {QStringLiteral("CREATE LOGIN [qv_user] WITH PASSWORD = N'it''s\\x', DEFAULT_DATABASE = [Vertraege], "
                        "DEFAULT_LANGUAGE = [Deutsch], CHECK_EXPIRATION = OFF, CHECK_POLICY = OFF")},
        {QStringLiteral("USE [Vertraege];\nCREATE USER [qv_user] FOR LOGIN [qv_user] WITH DEFAULT_SCHEMA = [dbo];")},
        {QStringLiteral("USE [Vertraege];\nEXEC sp_addrolemember N'db_datareader', N'qv_user';\n"
                        "USE [Vertraege];\nEXEC sp_addrolemember N'db_datawriter', N'qv_user';\n"
                        "USE [Vertraege];\nEXEC sp_addrolemember N'db_owner', N'qv_user';")},
    };
    QCOMPARE(steps, golden);
    QCOMPARE(mssqlUseDatabase(QStringLiteral("Vertraege")), QStringLiteral("USE [Vertraege]"));
}

void TstCreationSql::mssqlCreationConnectionString()
{
    // the administrator's connection names no database
    ConnectionParams p{Provider::SQLServer,  QStringLiteral("sql.example.org"), 1433,
                       QStringLiteral("sa"), QStringLiteral("ad{min;pw"),       QString()};
    // Braces keep the semicolon in the password from ending the PWD value, and the opening brace
    // inside it stays single. The full comparison also shows that an empty database name leaves
    // out the DATABASE key.
    QCOMPARE(Connection::odbcConnectionString(p),
             QStringLiteral("DRIVER={FreeTDS};SERVER={sql.example.org};PORT=1433;UID={sa};PWD={ad{min;pw};"
                            "TDS_Version=7.4;ClientCharset=UTF-8;"));
    p.database = QStringLiteral("Vertraege");
    QVERIFY(Connection::odbcConnectionString(p).contains(QStringLiteral(";DATABASE={Vertraege};")));
}

void TstCreationSql::mysqlStatements()
{
    // The second step holds two statements, the account and its grant, as separate strings.
    const QList<Step> golden{
        {QStringLiteral("CREATE DATABASE `Vertraege` DEFAULT CHARACTER SET latin1")},
        {QStringLiteral("CREATE USER 'qv'@'%' IDENTIFIED BY 'a''b\\\\c'"),
         QStringLiteral("GRANT ALL PRIVILEGES ON `Vertraege`.* TO 'qv'@'%'")},
    };
    QCOMPARE(mysqlSteps(QStringLiteral("Vertraege"), QStringLiteral("qv"), QStringLiteral("a'b\\c"), true), golden);
    // [1][0] is the CREATE USER statement. With the flag off the quote is still doubled, but the
    // backslash stays single.
    QCOMPARE(mysqlSteps(QStringLiteral("Vertraege"), QStringLiteral("qv"), QStringLiteral("a'b\\c"), false)[1][0],
             QStringLiteral("CREATE USER 'qv'@'%' IDENTIFIED BY 'a''b\\c'"));
}

void TstCreationSql::mysqlScriptPlaceholder()
{
    // The placeholder is case sensitive and is replaced wherever it occurs, even in an SQL
    // comment.
    QCOMPARE(mysqlScript(QStringLiteral("USE `%DBNAME%`;\n-- %dbname% %DBNAME%\n"), QStringLiteral("qv1")),
             QStringLiteral("USE `qv1`;\n-- %dbname% qv1\n"));
}

void TstCreationSql::masking()
{
    const QString pw = QStringLiteral("it's\\x");
    // The forms are the password as typed and then as it stands inside the SQL literal, without
    // the outer quotes. A server error may quote either one.
    QCOMPARE(passwordForms(Server::MySQL, pw, true), (QStringList{pw, QStringLiteral("it''s\\\\x")}));
    // A password that needs no escaping gives one form, not two equal ones.
    QCOMPARE(passwordForms(Server::MySQL, QStringLiteral("plain"), true), QStringList{QStringLiteral("plain")});
    QCOMPARE(passwordForms(Server::SQLServer, pw, true), (QStringList{pw, QStringLiteral("it''s\\x")}));
    // For SQL Server the connection string counts too: there a closing brace is doubled, so a}b
    // can also show up as a}}b.
    QCOMPARE(passwordForms(Server::SQLServer, QStringLiteral("a}b"), true), (QStringList{"a}b", "a}}b"}));
    QVERIFY(passwordForms(Server::MySQL, QString(), true).isEmpty());
    const QString error = QStringLiteral("near 'it''s\\\\x' at line 1; it's\\x; it's");
    // The added empty string must be ignored, since replacing an empty text would put the mask
    // between all characters. The lone "it's" at the end stays because it is only part of the
    // password.
    QCOMPARE(maskSecrets(error, passwordForms(Server::MySQL, pw, true) + QStringList{QString()}),
             QStringLiteral("near 'xxxxxxxx' at line 1; xxxxxxxx; it's"));
    // a secret that holds another is masked whole
    QCOMPARE(maskSecrets(QStringLiteral("abcdef abc"), {QStringLiteral("abc"), QStringLiteral("abcdef")}),
             QStringLiteral("xxxxxxxx xxxxxxxx"));
}

void TstCreationSql::mysqlPasswordExactlyAsTyped_data()
{
    QTest::addColumn<QString>("sqlMode");
    // A null string, not just an empty one, means that the session keeps the server's own mode.
    QTest::newRow("server default") << QString();
    QTest::newRow("NO_BACKSLASH_ESCAPES") << QStringLiteral("NO_BACKSLASH_ESCAPES");
}

// The account statement on a session in either string mode, then a login
// with the password as typed.
void TstCreationSql::mysqlPasswordExactlyAsTyped()
{
    QFETCH(QString, sqlMode);
    QV_REQUIRE_MARIADB();
    const testsupport::MariaDb m = testsupport::mariaDb();
    const QString db = testsupport::createMariaDbDatabase(QStringLiteral("qv_acc"));
    // The random part keeps runs apart, as accounts belong to the whole server and not to one
    // database. Six characters plus ten hex digits make 16, well within the 32 tested above for a
    // user.
    const QString user = QStringLiteral("qvacc_") + QUuid::createUuid().toString(QUuid::Id128).left(10);
    // Holds both quote kinds, single and double backslashes and the LIKE wildcards, and ends in a
    // backslash.
    const QString password = QStringLiteral("it's \\' \\\\ \"x\" %_\\");
    bool escapes = true;
    {
        // The block ends the life of the query and the connection handle before removeDatabase,
        // which Qt requires for a connection no longer in use.
        QSqlDatabase admin = testsupport::openMariaDb(QStringLiteral("acc_admin"), db);
        QSqlQuery q(admin);
        // Appending keeps the modes already set, so the two rows differ only in how backslashes
        // are read.
        if (!sqlMode.isNull())
            QVERIFY(q.exec(QStringLiteral("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',%1')").arg(sqlMode)));
        // Must be asked after the mode is set and on this same connection, because the mode
        // belongs to the session.
        escapes = mysqlBackslashEscapes(admin);
        QCOMPARE(escapes, sqlMode.isNull());
        const QList<Step> steps = mysqlSteps(db, user, password, escapes);
        // Only the account step runs; the database of steps[0] exists already.
        for (const QString &s : steps[1])
            QVERIFY2(q.exec(s), qPrintable(q.lastError().text()));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("acc_admin"));
    // The result is kept and checked at the very end, because a failing QVERIFY returns at once
    // and would skip the removal of the user and the database.
    bool loggedIn = false;
    {
        QSqlDatabase asUser = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("acc_user"));
        asUser.setHostName(m.host);
        asUser.setPort(m.port);
        asUser.setUserName(user);
        asUser.setPassword(password);
        asUser.setDatabaseName(db);
        loggedIn = asUser.open();
        if (loggedIn) {
            QSqlQuery q(asUser);
            // Creating a table shows that the grant works too, not just the login.
            loggedIn = q.exec(QStringLiteral("CREATE TABLE t (a INT)"));
        }
        asUser.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("acc_user"));
    {
        QSqlDatabase admin = testsupport::openMariaDb(QStringLiteral("acc_admin2"), db);
        // arg() fills in %1 only; the lone % for the host is no place marker and stays.
        QSqlQuery(admin).exec(QStringLiteral("DROP USER '%1'@'%'").arg(user));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("acc_admin2"));
    testsupport::dropMariaDbDatabase(db);
    QVERIFY(loggedIn);
}

// Sets up a QCoreApplication without a GUI, then runs the private slots. The moc file is included
// below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TstCreationSql)
#include "tst_creationsql.moc"
