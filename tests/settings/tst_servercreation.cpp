// Creating a new database with its login from the database dialog, on the
// private MariaDB server: the whole schema for the new login, a second run
// that fails and logs, a refused connection, a missing script, and names
// refused before anything is sent.
#include "data/clock.h"
#include "data/paths.h"
#include "data/programstate.h"
#include "data/schema.h"
#include "settings/servercreation.h"
#include "settings/tfrm_db.h"
#include "tests/support/byname.h"
#include "tests/support/fixtures.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>
#include <memory>

using fixtures::readFile;

namespace {
// Both texts are compared whole with what the dialog shows, so a new wording there has to be
// repeated here. The first stands for steps that failed on an open connection, the second for a
// connection that never came about.
const QString Failed = QStringLiteral("Es ist ein Fehler aufgetreten, bitte sehen Sie im Error-Log nach!");
const QString NoConnection = QStringLiteral("Es konnte keine Verbindung zum Server aufgebaut werden!");
// quotes and backslashes of every kind, stored and shown as the mask
const QString UserPassword = QStringLiteral("it's \\'a\\\\ \"b\" \\");
// A password that does not fit any administrator here and is easy to search for. The tests that
// type it check that the log does not repeat it.
const QString AdminMarker = QStringLiteral("adm'in\\pw");

// Goes through key events instead of setText(), so the field reacts as it does to a user. The
// Delete key matters for an empty text: keyClicks() then sends nothing, and the old content would
// stay.
void typeInto(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

// Id128 writes the UUID as bare hex digits without braces or hyphens, so the result holds only
// characters that the dialog accepts in a name. "qvnew_" plus ten digits makes 16 characters,
// "qvu_" plus ten makes 14.
QString unique(const QString &prefix) { return prefix + QUuid::createUuid().toString(QUuid::Id128).left(10); }
} // namespace

// Qt Test calls init() and cleanup() around each slot and each data row, so every case starts with
// its own program run, dialog and names. Nothing carries over from one case to the next.
class TstServerCreation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void createsDatabaseAndLogin();
    void refusedConnection();
    void sqlServerWithoutServer();
    void missingScript();
    void existingDatabaseRefusedUntouched();
    // Qt Test finds this table by its name, the test's own name plus _data, so the two have to be
    // renamed together.
    void namesRefusedBeforeConnecting_data();
    void namesRefusedBeforeConnecting();

private:
    // Valid only between init() and cleanup(), as the pointer behind it is null outside of them.
    Tfrm_DB &dialog() { return *m_dialog; }
    // Fills the MySQL page and creates from the administrator page.
    void createMySql(const QString &adminPassword);
    // Reads the file anew on each call, so a text fetched earlier does not show entries added
    // since.
    QString logText() const { return QString::fromLocal8Bit(readFile(paths::creationLogFile())); }
    void dropCreated();

    // Declared before the dialog, so that the dialog is destroyed first if the object goes away
    // without cleanup(). That is the order cleanup() keeps too.
    std::unique_ptr<fixtures::ProgramRun> m_run;
    std::unique_ptr<Tfrm_DB> m_dialog;
    // m_db is also a switch: while it is empty, dropCreated() does nothing. m_otherDb is filled
    // only by the third run in createsDatabaseAndLogin().
    QString m_db, m_user, m_otherDb;
};

void TstServerCreation::init()
{
    QV_REQUIRE_MARIADB();
    m_run = std::make_unique<fixtures::ProgramRun>();
    QDir().mkpath(paths::userConfigDir());
    const testsupport::MariaDb m = testsupport::mariaDb();
    m_db = unique(QStringLiteral("qvnew_"));
    m_user = unique(QStringLiteral("qvu_"));
    Program.config.dbSource = DbSourceMySQL;
    // Filled by position: host, user, database, port, password. User and database are both
    // strings, so swapping them would still compile. It has to be set before the dialog is built,
    // because the tests expect the MySQL page to show these values without typing them.
    Program.config.mysql = ServerSettings{m.host, m_user, m_db, m.port, UserPassword};
    m_dialog = std::make_unique<Tfrm_DB>();
    m_dialog->show();
    m_dialog->activateWindow();
    // The tests ask for hasFocus(), which is true only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
}

// Takes down in the reverse order of init(): the dialog goes first, then what it created on the
// server, and last the program run it was opened in.
void TstServerCreation::cleanup()
{
    m_dialog.reset();
    dropCreated();
    m_run.reset();
}

// Drops by name and not by what a test has reached, so a test that stopped halfway is cleared up
// as well.
void TstServerCreation::dropCreated()
{
    if (m_db.isEmpty() || !testsupport::mariaDbAvailable())
        return;
    testsupport::dropMariaDbDatabase(m_db);
    if (!m_otherDb.isEmpty())
        testsupport::dropMariaDbDatabase(m_otherDb);
    // init() gives m_db a new value but does not touch this one, so a leftover name would be
    // dropped again after the next test.
    m_otherDb.clear();
    {
        // The inner block ends the handle and its query before removeDatabase(). Qt warns that a
        // connection is still in use when a copy of it is alive at that point. The other blocks of
        // this kind have the same reason.
        QSqlDatabase admin = testsupport::openMariaDb(QStringLiteral("drop_user"), QString());
        // arg() replaces only %1. The '%' has no digit after it and stays as the wildcard for any
        // host, so this finds the login only if it was made for that host. IF EXISTS covers the
        // tests that made no login.
        QSqlQuery(admin).exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(m_user));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("drop_user"));
}

// Starts from the MySQL page or from the administrator page, whichever is open. A failed check in
// here marks the test as failed but leaves only this method; the caller goes on with its next
// line.
void TstServerCreation::createMySql(const QString &adminPassword)
{
    Tfrm_DB *form = &dialog();
    // after a failure the administrator page is still there to try again
    if (byName<QTabWidget>(form, "tbc_DB")->currentIndex() != int(Tfrm_DB::PageCreateMySQL)) {
        QCOMPARE(byName<QTabWidget>(form, "tbc_DB")->currentIndex(), int(Tfrm_DB::PageMySQL));
        QTest::mouseClick(byName<QPushButton>(form, "btn_MySQLCreateDB"), Qt::LeftButton);
        QCOMPARE(byName<QTabWidget>(form, "tbc_DB")->currentIndex(), int(Tfrm_DB::PageCreateMySQL));
        QVERIFY(byName<QLineEdit>(form, "edt_MySQLAdmin")->hasFocus());
    }
    // Typed over on every call, since the page may still hold the name from the last try.
    typeInto(byName<QLineEdit>(form, "edt_MySQLAdmin"), testsupport::mariaDb().user);
    // Leaving by Tab checks the tab order as well. A QLineEdit entered this way selects its
    // content, so the password typed next replaces anything still there.
    QTest::keyClick(byName<QLineEdit>(form, "edt_MySQLAdmin"), Qt::Key_Tab);
    QVERIFY(byName<QLineEdit>(form, "edt_MySQLAdminPasswort")->hasFocus());
    QTest::keyClicks(byName<QLineEdit>(form, "edt_MySQLAdminPasswort"), adminPassword);
    // The answer has to be queued before the click, because the message comes up while the click
    // is still being handled.
    m_run->dialogs().answerNext(dialogs::Ok);
    QTest::mouseClick(byName<QPushButton>(form, "btn_MySQLCreate"), Qt::LeftButton);
}

// The three runs build on each other and cannot be reordered: the first makes the database and
// login that the second and third run into. The log grows from the one earlier line to two with
// the wrong password, stays at two for the taken name, and reaches three with the failed account
// step.
void TstServerCreation::createsDatabaseAndLogin()
{
    Tfrm_DB *form = &dialog();
    // an earlier run's log: read into the dialog, not touched by a success
    const QByteArray earlier = "01.02.26 10:00:00: ein früherer Fehler\n";
    fixtures::writeFile(paths::creationLogFile(), earlier);
    // The field shows the mask and is not typed into, so creation has to use the stored password.
    // The login with UserPassword further down proves that it did.
    QCOMPARE(byName<QLineEdit>(form, "edt_MySQLPasswort")->text(), Tfrm_DB::passwordMask());
    createMySql(testsupport::mariaDb().password);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{QStringLiteral("Datenbank erfolgreich erstellt!")});
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Information);
    QCOMPARE(byName<QTabWidget>(form, "tbc_DB")->currentIndex(), int(Tfrm_DB::PageMySQL));
    // Compared as raw bytes, so a rewrite with another encoding or line ending would show up too.
    QCOMPARE(readFile(paths::creationLogFile()), earlier);
    QCOMPARE(byName<QPlainTextEdit>(form, "Memo1")->toPlainText(), QString::fromLocal8Bit(earlier).trimmed());
    // the administrator's connection is gone and its password with it
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("frm_DB_con_Create")));
    QVERIFY(byName<QLineEdit>(form, "edt_MySQLAdminPasswort")->text().isEmpty());

    // the new login, with the stored password as it was typed, finds the whole schema
    const testsupport::MariaDb m = testsupport::mariaDb();
    // Collects every gap instead of stopping at the first, so one failure lists them all.
    QStringList missing;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("as_new_user"));
        db.setHostName(m.host);
        db.setPort(m.port);
        db.setUserName(m_user);
        db.setPassword(UserPassword);
        db.setDatabaseName(m_db);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        for (const QString &table : schema::tables()) {
            const QSqlRecord r = db.record(table);
            // An absent table yields an empty record. It is noted once by its own name and its
            // columns are passed over: a missing table T gives "T", a present one without column C
            // gives "T.C".
            if (r.isEmpty())
                missing << table;
            for (const QString &column : schema::columns(table))
                if (!r.isEmpty() && r.indexOf(column) < 0)
                    missing << table + QLatin1Char('.') + column;
        }
        // Checked only for being there; its columns are not compared.
        const QSqlRecord view = db.record(QStringLiteral("Vertragstabelle"));
        if (view.isEmpty())
            missing << QStringLiteral("Vertragstabelle");
        QSqlQuery q(db);
        // Shows that the new login may write and not just read.
        QVERIFY2(q.exec(QStringLiteral("INSERT INTO Kategorien (Bezeichnung) VALUES ('neu')")),
                 qPrintable(q.lastError().text()));
        // The highest version comes first, and next() is needed because a query starts before its
        // first row.
        QVERIFY(q.exec(QStringLiteral("SELECT dbversion FROM DBVersion ORDER BY dbversion DESC")) && q.next());
        QCOMPARE(q.value(0).toInt(), schema::Version);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("as_new_user"));
    QCOMPARE(missing, QStringList());

    // A second run under the same names. A wrong administrator password is
    // a refused connection, logged without a time, and the administrator
    // page stays to type it again; with the right one the taken name is
    // refused before any statement, and the server's fields come back.
    m_run->dialogs().clearRecords();
    // Stays in force to the end of the method, so the third run is logged under the same fixed
    // time that the stamp below is built from.
    Clock::Override at(QDateTime(QDate(2026, 12, 21), QTime(23, 45, 6)));
    createMySql(AdminMarker);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{NoConnection}); // a wrong administrator password
    QCOMPARE(byName<QTabWidget>(form, "tbc_DB")->currentIndex(), int(Tfrm_DB::PageCreateMySQL));
    m_run->dialogs().clearRecords();
    createMySql(testsupport::mariaDb().password);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{servercreation::nameTakenText(m_db)});
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Error);
    QCOMPARE(byName<QTabWidget>(form, "tbc_DB")->currentIndex(), int(Tfrm_DB::PageMySQL));
    QVERIFY(byName<QLineEdit>(form, "edt_MySQLDatenbankname")->hasFocus());
    // The file ends in a newline, so a plain split would add an empty last part: "a\nb\n" would
    // give three parts instead of two.
    QStringList lines = logText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // Takes the earlier line off the list, which leaves the new entry at index 0.
    QCOMPARE(lines.takeFirst(), QString::fromLocal8Bit(earlier).trimmed());
    // Built with the system locale instead of written out, because date and time look different
    // from one machine to the next.
    const QString stamp = QLocale::system().toString(QDate(2026, 12, 21), QLocale::ShortFormat) + QLatin1Char(' ') +
                          QLocale::system().toString(QTime(23, 45, 6), QLocale::LongFormat) + QStringLiteral(": ");
    QVERIFY2(lines[0].contains(QStringLiteral("Access denied")) && !lines[0].startsWith(stamp), qPrintable(lines[0]));

    // A third run under a new database name for the same login: the
    // account's step fails and is logged with its time, the next step and
    // the script run all the same, and the server's fields come back.
    m_otherDb = unique(QStringLiteral("qvnew_"));
    // Only the database name changes. The login is still the one from the first run, which is why
    // creating it again fails.
    typeInto(byName<QLineEdit>(form, "edt_MySQLDatenbankname"), m_otherDb);
    m_run->dialogs().clearRecords();
    createMySql(testsupport::mariaDb().password);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{Failed});
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Error);
    lines = logText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    // The list was read anew and still has the earlier line, so the third entry is at index 2
    // here.
    QVERIFY2(lines[2].startsWith(stamp) && lines[2].contains(QStringLiteral("CREATE USER")), qPrintable(lines[2]));
    QCOMPARE(byName<QPlainTextEdit>(form, "Memo1")->toPlainText(), logText().trimmed());
    QCOMPARE(byName<QTabWidget>(form, "tbc_DB")->currentIndex(), int(Tfrm_DB::PageMySQL));
    QSqlDatabase other = testsupport::openMariaDb(QStringLiteral("check_other"), m_otherDb);
    QVERIFY(other.isOpen());
    // The record has columns only if the table exists, which shows that the script ran after the
    // failed account step.
    QVERIFY(other.record(QStringLiteral("Vertraege")).count() > 0);
    other.close();
    // No block ends this handle, so an empty one is assigned to let go of the connection before it
    // is removed.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check_other"));

    const QString log = logText();
    // "it''s" is how the password's beginning looks inside an SQL literal with doubled quotes; a
    // search for the plain password would miss a logged statement in that form. contains() is true
    // for an empty string, so the test server's administrator needs a password.
    for (const QString &secret : {UserPassword, QStringLiteral("it''s"), testsupport::mariaDb().password, AdminMarker})
        QVERIFY2(!log.contains(secret), qPrintable(secret));
}

// A database of that name that was there before: nothing in it changes, no
// login is made, no log is written.
void TstServerCreation::existingDatabaseRefusedUntouched()
{
    Tfrm_DB *form = &dialog();
    {
        QSqlDatabase admin = testsupport::openMariaDb(QStringLiteral("foreign"), QString());
        QSqlQuery q(admin);
        // The character set and the table serve as marks: if the dialog set up the database after
        // all, one of the two checks below would notice.
        QVERIFY(q.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET latin1").arg(m_db)));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE `%1`.Fremd (ID INT)").arg(m_db)));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    createMySql(testsupport::mariaDb().password);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{servercreation::nameTakenText(m_db)});
    QCOMPARE(byName<QTabWidget>(form, "tbc_DB")->currentIndex(), int(Tfrm_DB::PageMySQL));
    QVERIFY(!QFile::exists(paths::creationLogFile()));
    {
        QSqlDatabase admin = testsupport::openMariaDb(QStringLiteral("foreign"), QString());
        QSqlQuery q(admin);
        QVERIFY(q.exec(QStringLiteral("SELECT DEFAULT_CHARACTER_SET_NAME FROM information_schema.SCHEMATA "
                                      "WHERE SCHEMA_NAME = '%1'")
                           .arg(m_db)) &&
                q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("latin1"));
        QVERIFY(q.exec(
            QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1'").arg(m_db)));
        QStringList tables;
        while (q.next())
            tables << q.value(0).toString();
        // Compares the full list, so an added table fails just as a dropped one does.
        QCOMPARE(tables, QStringList{QStringLiteral("Fremd")});
        // COUNT gives a row even without a match, so a failing next() would mean a broken query
        // and not a missing login. The host is left out, so the login would be found under any of
        // them.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM mysql.user WHERE User = '%1'").arg(m_user)) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
}

void TstServerCreation::refusedConnection()
{
    Tfrm_DB *form = &dialog();
    // Given as a number because the MySQL client on Unix takes "localhost" to mean its socket and
    // ignores the port.
    typeInto(byName<QLineEdit>(form, "edt_MySQLServername"), QStringLiteral("127.0.0.1"));
    typeInto(byName<QLineEdit>(form, "edt_MySQLPort"), QStringLiteral("1")); // nothing listens there
    createMySql(AdminMarker);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{NoConnection});
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Error);
    const QString log = logText();
    QVERIFY2(!log.trimmed().isEmpty(), "the log file holds the error");
    // A stamped entry begins with its date, as in "01.02.26 10:00:00: ", so a leading digit would
    // give it away.
    QVERIFY2(!QRegularExpression(QStringLiteral("^\\d")).match(log).hasMatch(), qPrintable(log)); // no time stamp
    QVERIFY(!log.contains(AdminMarker));
    QVERIFY(!log.contains(UserPassword));
    // The page stays for another try, but the password has to be typed again.
    QCOMPARE(byName<QTabWidget>(form, "tbc_DB")->currentIndex(), int(Tfrm_DB::PageCreateMySQL));
    QVERIFY(byName<QLineEdit>(form, "edt_MySQLAdminPasswort")->text().isEmpty());
    m_db.clear(); // nothing was created
}

// The SQL Server page runs the same frame: a server that does not answer
// (or no ODBC driver) is a failed connection with its text in the log.
void TstServerCreation::sqlServerWithoutServer()
{
    Tfrm_DB *form = &dialog();
    // Entry 2 is SQL Server and entry 1 is MySQL, as in namesRefusedBeforeConnecting().
    byName<QComboBox>(form, "cbb_DBType")->setCurrentIndex(2);
    typeInto(byName<QLineEdit>(form, "edt_MSSQLServername"), QStringLiteral("127.0.0.1"));
    typeInto(byName<QLineEdit>(form, "edt_MSSQLPort"), QStringLiteral("1"));
    // Every field of this page is typed, since init() fills only the MySQL settings.
    typeInto(byName<QLineEdit>(form, "edt_MSSQLDatenbankname"), m_db);
    typeInto(byName<QLineEdit>(form, "edt_MSSQLBenutzername"), m_user);
    typeInto(byName<QLineEdit>(form, "edt_MSSQLPasswort"), UserPassword);
    QTest::mouseClick(byName<QPushButton>(form, "btn_MSSQLCresateDB"), Qt::LeftButton);
    QCOMPARE(byName<QTabWidget>(form, "tbc_DB")->currentIndex(), int(Tfrm_DB::PageCreateMSSQL));
    QVERIFY(byName<QLineEdit>(form, "edt_MSSQLAdmin")->hasFocus());
    QTest::keyClicks(byName<QLineEdit>(form, "edt_MSSQLAdmin"), QStringLiteral("sa"));
    QTest::keyClick(byName<QLineEdit>(form, "edt_MSSQLAdmin"), Qt::Key_Tab);
    QTest::keyClicks(byName<QLineEdit>(form, "edt_MSSQLAdminPasswort"), AdminMarker);
    m_run->dialogs().answerNext(dialogs::Ok);
    QTest::mouseClick(byName<QPushButton>(form, "btnCreateMSSQL"), Qt::LeftButton);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{NoConnection});
    const QString log = logText();
    // The wording depends on the driver, or on there being none, so the test asks only for some
    // text.
    QVERIFY(!log.trimmed().isEmpty());
    QVERIFY(!log.contains(AdminMarker));
    QVERIFY(!log.contains(UserPassword));
    QVERIFY(byName<QLineEdit>(form, "edt_MSSQLAdminPasswort")->text().isEmpty());
    m_db.clear();
}

void TstServerCreation::missingScript()
{
    QTemporaryDir empty;
    // The folder exists but holds no script. The path is handed over with a closing slash.
    dialog().resourcesDir = empty.path() + QLatin1Char('/');
    createMySql(testsupport::mariaDb().password);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{Failed});
    const QStringList lines = logText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    // The colon and blank belong to the time stamp in front. The clock is not fixed in this test,
    // so the time itself is not compared.
    QVERIFY2(lines[0].endsWith(QStringLiteral(": Erstellungsdatei liegt nicht vor!")), qPrintable(lines[0]));
    // the steps before the script did run
    QSqlDatabase admin = testsupport::openMariaDb(QStringLiteral("check_created"), m_db);
    // Opening a connection to a database that does not exist fails, so an open one proves that it
    // was created.
    QVERIFY(admin.isOpen());
    admin.close();
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check_created"));
}

void TstServerCreation::namesRefusedBeforeConnecting_data()
{
    // The names and types of these columns have to match the QFETCH lines of the test, which looks
    // them up by name at run time.
    QTest::addColumn<bool>("mysql");
    QTest::addColumn<QString>("dbName");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("field");
    QTest::newRow("blank") << true << "mit Leer"
                           << "qv"
                           << "Datenbankname";
    QTest::newRow("quote") << true << "a'b"
                           << "qv"
                           << "Datenbankname";
    QTest::newRow("hyphen") << true << "a-b"
                            << "qv"
                            << "Datenbankname";
    QTest::newRow("leading digit") << true << "1abc"
                                   << "qv"
                                   << "Datenbankname";
    QTest::newRow("empty") << true << ""
                           << "qv"
                           << "Datenbankname";
    // One character above the 32 that MySQL allows for a user name.
    QTest::newRow("user of 33") << true << "qvdb" << QString(33, QLatin1Char('u')) << "Benutzername";
    QTest::newRow("user with backtick") << true << "qvdb"
                                        << "a`b"
                                        << "Benutzername";
    // A closing bracket ends a quoted name in SQL Server, as the backtick does in MySQL.
    QTest::newRow("SQL Server, bracket") << false << "a]b"
                                         << "qv"
                                         << "Datenbankname";
    QTest::newRow("SQL Server, user with blank") << false << "qvdb"
                                                 << "a b"
                                                 << "Benutzername";
}

void TstServerCreation::namesRefusedBeforeConnecting()
{
    QFETCH(bool, mysql);
    QFETCH(QString, dbName);
    QFETCH(QString, user);
    QFETCH(QString, field);
    Tfrm_DB *form = &dialog();
    // Cleared first, so that cleanup() leaves the server alone even if a check below ends the test
    // early.
    m_db.clear();
    // a port where a connection attempt would fail and be logged
    QLineEdit *port = byName<QLineEdit>(form, mysql ? "edt_MySQLPort" : "edt_MSSQLPort");
    byName<QComboBox>(form, "cbb_DBType")->setCurrentIndex(mysql ? 1 : 2);
    // Typed only after the database type is chosen, because a field on a hidden page cannot take
    // the focus.
    typeInto(port, QStringLiteral("1"));
    typeInto(byName<QLineEdit>(form, mysql ? "edt_MySQLServername" : "edt_MSSQLServername"),
             QStringLiteral("127.0.0.1"));
    typeInto(byName<QLineEdit>(form, mysql ? "edt_MySQLDatenbankname" : "edt_MSSQLDatenbankname"), dbName);
    typeInto(byName<QLineEdit>(form, mysql ? "edt_MySQLBenutzername" : "edt_MSSQLBenutzername"), user);
    QTest::mouseClick(byName<QPushButton>(form, mysql ? "btn_MySQLCreateDB" : "btn_MSSQLCresateDB"), Qt::LeftButton);
    QTest::keyClicks(byName<QLineEdit>(form, mysql ? "edt_MySQLAdmin" : "edt_MSSQLAdmin"), QStringLiteral("admin"));
    m_run->dialogs().answerNext(dialogs::Ok);
    QTest::mouseClick(byName<QPushButton>(form, mysql ? "btn_MySQLCreate" : "btnCreateMSSQL"), Qt::LeftButton);
    // Comes before the lines that read entry 0, which would be out of range if no message had
    // appeared.
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Error);
    // The message has to name the field at fault, so the row with 33 letters expects "Der
    // Benutzername" at the start.
    QVERIFY2(m_run->dialogs().messages()[0].text.startsWith(QStringLiteral("Der ") + field),
             qPrintable(m_run->dialogs().messages()[0].text));
    QVERIFY(!QFile::exists(paths::creationLogFile()));
    QVERIFY(byName<QPlainTextEdit>(form, "Memo1")->toPlainText().isEmpty());
    // In a MySQL row "admin" was typed here and must still be there, so isEmpty() has to be false.
    // In a SQL Server row the field was not used and has to be empty.
    QCOMPARE(byName<QLineEdit>(form, "edt_MySQLAdmin")->text().isEmpty(), !mysql); // nothing cleared or changed
}

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TstServerCreation)
#include "tst_servercreation.moc"
