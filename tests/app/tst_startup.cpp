// The program's start: first start and later starts with HOME and the
// all-users folder in temporary folders, the connection to SQLite and to the
// private MariaDB server, the options row and the dispatch by login mode, a
// failed connection, and the window geometry.
#include "tests/support/byname.h"
#include "tests/support/memorypasswordstore.h"
#include "tests/support/scripteddialogs.h"
#include "data/programstate.h"
#include "data/programstate.h"
#include "app/mainprogram.h"
#include "app/startup.h"
#include "app/tform1.h"
#include "data/datamodule.h"
#include "widgets/dialogs.h"
#include "data/keychain.h"
#include "data/paths.h"
#include "settings/tfrm_db.h"
#include "tests/support/fixtures.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

using fixtures::readFile;
using fixtures::writeFile;

namespace {
// The three bytes of the UTF-8 byte order mark. The first start is expected to write them at the
// head of the settings file, so the prepared files start with them too.
const QByteArray Bom("\xEF\xBB\xBF");

// Records the text of a label each time it is painted.
class PaintRecorder : public QObject {
public:
    // Holds each text once per run of equal paints: a repaint with unchanged text adds nothing, so
    // the list shows the order of the texts and not the number of paint events.
    QStringList painted;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An event filter sees the event before the label handles it, so the text noted here is
        // the one about to be drawn. A text that is set but replaced before a paint never gets
        // into the list.
        if (event->type() == QEvent::Paint)
            if (auto *label = qobject_cast<QLabel *>(watched))
                if (painted.isEmpty() || painted.last() != label->text())
                    painted << label->text();
        // False passes the event on to the label; true would swallow it and the label would not be
        // drawn.
        return false;
    }
};
} // namespace

// Each test prepares its files or database first and then calls start(), because the settings are
// read during the start. Afterwards it compares the global program state, the windows, the
// recorded messages and the files on disk.
class TstStartup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstStartCreatesFilesAndOpensTheList();
    void secondStartReadsWithoutWriting();
    void allUsersFileWinsForTheDatabaseOnly();
    void otherDatabaseFolderAndErrorDefault();
    void serverKindCopiesNoTemplate();
    void mariaDbWithNonDefaultPort();
    void keychainItemBeforePasswordKey_data();
    void keychainItemBeforePasswordKey();
    void silentKeychainStartGoesOn_data();
    void silentKeychainStartGoesOn();
    void optionsAndLoginDispatch_data();
    void optionsAndLoginDispatch();
    void failedConnection_data();
    void failedConnection();
    void databaseWithoutVersionTable();
    void unusableDatabaseFile_data();
    void unusableDatabaseFile();
    void geometryAndFullScreen();
    void folderThatCannotBeCreated();
    void databaseDialogDisablesListAndToolbar();
    void statusTextsPaintedBeforeTheirSteps();
    void geometryFitsTheScreen_data();
    void geometryFitsTheScreen();
    void databaseDialogInFrontAfterFailedConnection();
    void fitWithTheFrame_data();
    void fitWithTheFrame();
    void maximisedComesBackMaximised();

private:
    void start() { m_run->start(); }
    QString cfg() const { return paths::userConfigFile(); }
    QString dbFile() const { return paths::defaultDatabaseFile(); }

    // Owns the running program of one test. The two raw pointers below point into it, so they are
    // valid only until the run is reset, and init() sets them again for the next test.
    std::unique_ptr<fixtures::ProgramRun> m_run;
    dialogs::ScriptedDialogs *m_dialogs = nullptr;
    keychain::MemoryPasswordStore *m_store = nullptr;
};

void TstStartup::init()
{
    // Qt Test calls init() before every test function and again for every data row, so no row sees
    // the files or messages of the row before.
    m_run = std::make_unique<fixtures::ProgramRun>();
    m_dialogs = &m_run->dialogs();
    m_store = &m_run->passwords();
}

// Runs after a failed check as well. A failing QVERIFY or QCOMPARE returns from the test at once,
// so whatever must be undone in any case belongs here and not at the end of a test.
void TstStartup::cleanup() { m_run.reset(); }

void TstStartup::firstStartCreatesFilesAndOpensTheList()
{
    // Without this check a file left in the folder would turn the test into one of a later start.
    QVERIFY(!QFile::exists(cfg()));
    start();
    // The whole file is compared byte for byte: the mark, one section, plain line feeds and the
    // default folder written out in full.
    const QByteArray expected =
        Bom + "[Database]\nDBSource=4\nDatabasePath=" + paths::defaultDatabaseDir().toUtf8() + "\n";
    QCOMPARE(readFile(cfg()), expected);
    QVERIFY(QFile::exists(dbFile()));
    // Equality with the template also shows that the first start changed nothing inside the new
    // database.
    QCOMPARE(readFile(dbFile()), readFile(paths::templateDatabaseFile()));
    // No file with the additional ending may stay beside the finished database.
    QVERIFY(!QFile::exists(dbFile() + QStringLiteral(".part")));
    QCOMPARE(Program.config.dbSource, 4);
    QCOMPARE(DM->ADOConnection1->params().database, dbFile());
    QVERIFY(DM->ADOConnection1->isOpen());
    // The flag turns false when the sequence has come to its end. After a failed step, or while a
    // login is awaited, it stays true, and the other tests rely on this to tell the cases apart.
    QVERIFY(!Program.run.StartupPending);
    QVERIFY(byName<QFrame>(Form1, "pnl_MainGrid")->isVisible());
    QVERIFY(byName<QFrame>(Form1, "pnl_Details")->isVisible());
    QVERIFY(!byName<QFrame>(Form1, "pnl_StartingStatus")->isVisible());
    QVERIFY(!byName<QFrame>(Form1, "pnl_startback")->isVisible());
    QVERIFY(!byName<QWidget>(Form1, "lyt_User")->isVisible());
    QVERIFY(!byName<QMenu>(Form1, "mm_Benutzer")->menuAction()->isVisible());
    QVERIFY(Program.user.MayEditContracts);
    QCOMPARE(byName<QAction>(Form1, "mm_Properties")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    QCOMPARE(byName<QAction>(Form1, "mm_QuorvantaHelp")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    QCOMPARE(byName<QAction>(Form1, "mm_edit")->text(), QStringLiteral("Vertrag ändern"));
    QCOMPARE(m_dialogs->messages().size(), 0);
    QCOMPARE(m_store->reads(), QStringList()); // SQLite needs no password
    QVERIFY(Form1->width() >= 850 && Form1->height() >= 640);
}

void TstStartup::secondStartReadsWithoutWriting()
{
    // A comment before the first section, lower-case names, CRLF line ends and a foreign section:
    // a start that wrote the file anew would most likely alter one of these, and the comparison
    // below would show it.
    const QByteArray content = Bom + "; kept\r\n[database]\r\ndbsource=4\r\nDatabasePath=error\r\n[Other]\r\nx=1\r\n";
    writeFile(cfg(), content);
    start();
    QCOMPARE(readFile(cfg()), content); // read only: not one byte changes
    // The value "error" in the file stands for the default folder; it is not taken as a folder of
    // that name.
    QCOMPARE(Program.config.databasePath, paths::defaultDatabaseDir());
    QVERIFY(QFile::exists(dbFile()));
    QVERIFY(!Program.run.StartupPending);
    // closing stores the geometry and keeps the rest of the file
    Form1->close();
    // Read again only after close(), since that is the moment the geometry is written. The checks
    // look for parts and not for the whole text, because the position depends on the window
    // system.
    const QByteArray after = readFile(cfg());
    QVERIFY(after.startsWith(Bom + "; kept"));
    QVERIFY(after.contains("[Other]"));
    QVERIFY(after.contains("Max=0"));
    QVERIFY(after.contains("Width="));
}

void TstStartup::allUsersFileWinsForTheDatabaseOnly()
{
    QTemporaryDir other;
    // With the closing slash, since the path is later compared as it stands in the settings. The
    // next test covers a folder without one.
    const QString otherFolder = other.path() + QStringLiteral("/");
    testsupport::copyTemplateDatabase(other.path());
    // Both files name a database folder. This one holds a real copy, while the per-user file names
    // /nowhere/, so a start that took the wrong one would fail to connect and stay pending.
    writeFile(paths::allUsersConfigFile(), Bom + "[Database]\nDBSource=4\nDatabasePath=" + otherFolder.toUtf8() + "\n");
    writeFile(
        cfg(),
        Bom + "[Database]\nDBSource=4\nDatabasePath=/nowhere/\n[WPosition]\nLeft=40\nTop=50\nWidth=900\nHeight=700\n");
    start();
    QCOMPARE(Program.config.databasePath, otherFolder);
    QCOMPARE(DM->ADOConnection1->params().database, otherFolder + QStringLiteral("Quorvanta.sqlite"));
    QVERIFY(!Program.run.StartupPending);
    // 900x700 lies above the minimum of 850x640, so the stored size must come back unchanged.
    QCOMPARE(Form1->size(), QSize(900, 700)); // the geometry from the per-user file
    // without a per-user file the window keeps its designed geometry
}

void TstStartup::otherDatabaseFolderAndErrorDefault()
{
    QTemporaryDir other;
    testsupport::copyTemplateDatabase(other.path());
    writeFile(cfg(), Bom + "[Database]\nDBSource=4\nDatabasePath=" + other.path().toUtf8() + "\n");
    start();
    // the folder is taken as it stands, with the delimiter added for the file
    QCOMPARE(Program.config.databasePath, other.path());
    // For a folder /tmp/a the setting stays /tmp/a, and the file opened is
    // /tmp/a/Quorvanta.sqlite.
    QCOMPARE(DM->ADOConnection1->params().database, other.path() + QStringLiteral("/Quorvanta.sqlite"));
    // the template step still concerns the default file
    QVERIFY(QFile::exists(dbFile()));
    QVERIFY(!Program.run.StartupPending);
}

void TstStartup::serverKindCopiesNoTemplate()
{
    // The connection is meant to fail here; what counts is which settings were read and that no
    // file was made. DatabasePath is given on purpose, to show that it is ignored for a server.
    writeFile(cfg(),
              Bom + "[Database]\nDBSource=2\nDatabasePath=/x/\n[MySQL]\nServer=127.0.0.1\nPort=1\nUser=u\nDBName=d\n");
    start();
    QVERIFY(!QFile::exists(dbFile()));
    QCOMPARE(Program.config.databasePath, QString()); // not read for a server
    QCOMPARE(Program.config.mysql.port, 1);
    QCOMPARE(Program.config.mssql.port, 1433); // defaults of the other section
    QCOMPARE(m_dialogs->messageTexts(),
             QStringList{"Datenbankverbindung stimmt nicht!\r\nBitte Datenbankverbindung prüfen."});
}

void TstStartup::mariaDbWithNonDefaultPort()
{
    QV_REQUIRE_MARIADB();
    const testsupport::MariaDb m = testsupport::mariaDb();
    // 3306 is the default port of MySQL and MariaDB. On that port a start that ignored the Port
    // setting would connect all the same and the test would prove nothing.
    QVERIFY(m.port != 3306);
    const QString name = testsupport::createMariaDbFromScript(QStringLiteral("qv_startup"));
    // The password goes into the store and not into the file below, so a successful connection
    // also proves that the store was asked.
    m_store->writePassword(QStringLiteral("MySQL"), m.password);
    writeFile(cfg(), Bom + QStringLiteral("[Database]\nDBSource=2\n[MySQL]\nServer=%1\nPort=%2\nUser=%3\nDBName=%4\n")
                               .arg(m.host)
                               .arg(m.port)
                               .arg(m.user, name)
                               .toUtf8());
    start();
    // The result and the texts are copied first, because stop() ends the program they come from.
    // The checks follow only after the database is dropped, so a failure cannot leave it behind on
    // the server.
    const bool ok = DM->ADOConnection1->isOpen() && !Program.run.StartupPending;
    const QStringList texts = m_dialogs->messageTexts();
    m_run->stop();
    testsupport::dropMariaDbDatabase(name);
    QVERIFY2(ok, qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY(!QFile::exists(dbFile()));
}

void TstStartup::keychainItemBeforePasswordKey_data()
{
    // The settings file of both rows holds "fromfile" for MSSQL and "old" for MySQL, while the
    // store holds only a MySQL item. With kind 1 the store has nothing to offer and both file
    // values stay.
    QTest::addColumn<int>("dbSource");
    QTest::addColumn<QString>("mssql"); // the password read at start
    QTest::addColumn<QString>("mysql");
    QTest::addColumn<QStringList>("reads");
    // only the configured server's item is read; the other section keeps its file key
    QTest::newRow("SQL Server: no item, the file's key") << 1 << "fromfile"
                                                         << "old" << QStringList{"MSSQL"};
    // With kind 2 the stored item replaces "old", and the MSSQL password keeps its value from the
    // file although that section is not in use.
    QTest::newRow("MySQL: the item before the key") << 2 << "fromfile"
                                                    << "fromkeychain" << QStringList{"MySQL"};
}

void TstStartup::keychainItemBeforePasswordKey()
{
    QFETCH(int, dbSource);
    QFETCH(QString, mssql);
    QFETCH(QString, mysql);
    QFETCH(QStringList, reads);
    writeFile(cfg(), Bom + "[Database]\nDBSource=" + QByteArray::number(dbSource) +
                         "\n[MSSQL]\nServer=s\nPassword=fromfile\n[MySQL]\nServer=127.0.0.1\nPort=9\nPassword=old\n");
    m_store->writePassword(QStringLiteral("MySQL"), QStringLiteral("fromkeychain"));
    start();
    // The list names every account asked for, in order, so one read too many fails here as well as
    // a missing one.
    QCOMPARE(m_store->reads(), reads);
    QCOMPARE(Program.config.mssql.password, mssql);
    QCOMPARE(Program.config.mysql.password, mysql);
    // the connection failed; its message names no password
    QCOMPARE(m_dialogs->messages().size(), 1);
    // Both passwords are looked for, since which of them is in use depends on the row.
    for (const QString &t : m_dialogs->messageTexts()) {
        QVERIFY(!t.contains(QStringLiteral("fromfile")));
        QVERIFY(!t.contains(QStringLiteral("fromkeychain")));
    }
}

void TstStartup::silentKeychainStartGoesOn_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("account"); // empty: SQLite, no item wanted
    QTest::newRow("MySQL") << QByteArray(
                                  "[Database]\nDBSource=2\n[MySQL]\nServer=127.0.0.1\nPort=9\nUser=x\nDBName=y\n")
                           << "MySQL";
    QTest::newRow("SQL Server") << QByteArray(
                                       "[Database]\nDBSource=1\n[MSSQL]\nServer=127.0.0.1\nPort=9\nUser=x\nDBName=y\n")
                                << "MSSQL";
    // The empty text makes the test prepare a normal database instead of writing a settings file.
    QTest::newRow("SQLite") << QByteArray() << "";
}

// A keychain that gives no answer: the start says so in German and goes on
// without the password; the connection then fails as it would without one
// and the database dialog opens. SQLite asks the keychain for nothing.
void TstStartup::silentKeychainStartGoesOn()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, account);
    if (config.isEmpty())
        m_run->prepareDatabase();
    else
        writeFile(cfg(), Bom + config);
    // Both items exist, so the empty passwords checked at the end can come only from the failed
    // read and not from a missing item.
    m_store->writePassword(QStringLiteral("MySQL"), QStringLiteral("geheim"));
    m_store->writePassword(QStringLiteral("MSSQL"), QStringLiteral("geheim"));
    m_store->setFailing(true);
    start();
    const auto &m = m_dialogs->messages();
    if (account.isEmpty()) {
        QCOMPARE(m_store->reads(), QStringList());
        QCOMPARE(m.size(), 0);
        QVERIFY(!Program.run.StartupPending);
        return;
    }
    // One read of the configured account: there is no second try after the failure, and the other
    // server's item is left alone.
    QCOMPARE(m_store->reads(), QStringList{account});
    // The order matters: first the warning about the password, then the failed connection that
    // follows from it.
    QCOMPARE(m.size(), 2);
    QCOMPARE(m[0].kind, dialogs::MsgKind::Warning);
    QCOMPARE(m[0].text, QStringLiteral("Das Passwort für „%1“ konnte nicht aus dem Schlüsselbund gelesen werden; "
                                       "der Start geht ohne dieses Passwort weiter:\n%2")
                            .arg(account, keychain::MemoryPasswordStore::failingReason()));
    QCOMPARE(m[1].text, QStringLiteral("Datenbankverbindung stimmt nicht!\r\nBitte Datenbankverbindung prüfen."));
    QVERIFY(frm_DB->isVisible());
    QVERIFY(Program.run.StartupPending);
    QCOMPARE(Program.config.mysql.password, QString());
    QCOMPARE(Program.config.mssql.password, QString());
}

void TstStartup::optionsAndLoginDispatch_data()
{
    // The statement runs on a prepared options row; the remaining columns hold what the program
    // must make of it.
    QTest::addColumn<QString>("update");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("panel"); // what is shown at the end
    QTest::addColumn<int>("timer");     // interval, 0 = off
    QTest::addColumn<int>("unlock");
    QTest::addColumn<bool>("mandanten");
    // NULL in every column gives the built-in defaults: mode 99, which shows the list without a
    // login, no refresh timer, 15 minutes and Mandanten switched on.
    QTest::newRow("all NULL")
        << "UPDATE optionen SET Login=NULL, RefreshTime=NULL, unlockcontract=NULL, Mandanten=NULL, "
           "StdUnternehmen=NULL, complexpassword=NULL, minpasswordlength=NULL, maxpasswordage=NULL, maxlogon=NULL"
        << 99 << "list" << 0 << 15 << true;
    // RefreshTime is in seconds and the timer in milliseconds: 60 becomes 60000. Mandanten=0 must
    // come out as false, unlike NULL, which counts as true.
    QTest::newRow("no login, refresh") << "UPDATE optionen SET Login=0, RefreshTime=60, unlockcontract=30, Mandanten=0"
                                       << 0 << "list" << 60000 << 30 << false;
    QTest::newRow("program password") << "UPDATE optionen SET Login=1" << 1 << "simple" << 0 << 15 << true;
    QTest::newRow("user login") << "UPDATE optionen SET Login=2, unlockcontract=5" << 2 << "user" << 0 << 5 << true;
    // The unknown number is kept as the mode and not corrected; only the dispatch treats it like
    // the user login, so a value nobody foresaw does not open the list.
    QTest::newRow("unknown mode is user login") << "UPDATE optionen SET Login=7" << 7 << "user" << 0 << 15 << true;
    // Without any row the defaults are the same as with a row full of NULLs.
    QTest::newRow("empty options row") << "DELETE FROM optionen" << 99 << "list" << 0 << 15 << true;
}

void TstStartup::optionsAndLoginDispatch()
{
    QFETCH(QString, update);
    QFETCH(int, mode);
    QFETCH(QString, panel);
    QFETCH(int, timer);
    QFETCH(int, unlock);
    QFETCH(bool, mandanten);
    // The first statement sets a known state, so a row has to name only the columns it changes.
    // "Login=1" alone therefore still expects no timer, 15 minutes and Mandanten on.
    m_run->prepareDatabase(
        {QStringLiteral("UPDATE optionen SET unlockcontract=15, Mandanten=1, RefreshTime=0"), update});
    start();
    QCOMPARE(int(Program.options.LoginMode), mode);
    // The three panels exclude each other: for each row exactly one of these comparisons expects a
    // visible panel.
    QCOMPARE(byName<QFrame>(Form1, "pnl_MainGrid")->isVisible(), panel == QLatin1String("list"));
    QCOMPARE(byName<QFrame>(Form1, "pnl_SimpleLogin")->isVisible(), panel == QLatin1String("simple"));
    QCOMPARE(byName<QFrame>(Form1, "SMPN_Anmeldung")->isVisible(), panel == QLatin1String("user"));
    // Both logins leave the start pending, because it can go on only when the user has logged in.
    QCOMPARE(Program.run.StartupPending, panel != QLatin1String("list"));
    QVERIFY(!byName<QFrame>(Form1, "pnl_StartingStatus")->isVisible());
    // The interval is compared only for a running timer, as 0 in the data means off and not an
    // interval.
    QCOMPARE(Form1->tmr_refresh->isActive(), timer != 0);
    if (timer)
        QCOMPARE(Form1->tmr_refresh->interval(), timer);
    QCOMPARE(Program.options.UnlockContractMinutes, unlock);
    QCOMPARE(Program.options.Mandanten, mandanten);
    QCOMPARE(Program.options.StdUnternehmen, 0);
    QVERIFY(Program.options.FilesEnabled);
    // With the user login the right depends on who logs in, so it must not be there yet. The
    // program password knows no single users, and the right is there from the start.
    QCOMPARE(Program.user.MayEditContracts, panel != QLatin1String("user"));
    // the database settings wait for the login when there is one
    QCOMPARE(byName<QAction>(Form1, "mm_DB")->isEnabled(), panel == QLatin1String("list"));
    if (panel == QLatin1String("simple")) {
        const QWidget *p = byName<QFrame>(Form1, "pnl_SimpleLogin"), *back = byName<QFrame>(Form1, "pnl_Back");
        // The panel is centred, with half pixels cut off: a background 850 wide and a panel 301
        // wide give 274.5, so x is 274.
        QCOMPARE(p->x(), int((back->width() - p->width()) * 0.5));
        QCOMPARE(p->y(), int((back->height() - p->height()) * 0.5));
        QVERIFY(!byName<QAction>(Form1, "mm_New")->isEnabled()); // contract commands wait for the login
    }
    QCOMPARE(m_dialogs->messages().size(), 0);
    QVERIFY(!DM->Optionen->isActive()); // read and closed again
}

void TstStartup::failedConnection_data()
{
    // Three ways to fail before any query is possible: a file that is not there, a database kind
    // the program does not know, and a port where no server is expected to answer.
    QTest::addColumn<QByteArray>("config");
    QTest::newRow("missing SQLite file") << QByteArray("[Database]\nDBSource=4\nDatabasePath=/nonexistent/folder/\n");
    QTest::newRow("unknown kind") << QByteArray("[Database]\nDBSource=7\n");
    QTest::newRow("refused server") << QByteArray(
        "[Database]\nDBSource=2\n[MySQL]\nServer=127.0.0.1\nPort=9\nUser=x\nDBName=y\n");
}

void TstStartup::failedConnection()
{
    QFETCH(QByteArray, config);
    writeFile(cfg(), Bom + config);
    start();
    QCOMPARE(m_dialogs->messages().size(), 1);
    // Plain, while the tests for a database that cannot be used expect the kind Error; the two
    // messages come from different cases.
    QCOMPARE(m_dialogs->messages()[0].kind, dialogs::MsgKind::Plain);
    QCOMPARE(m_dialogs->messages()[0].text,
             QStringLiteral("Datenbankverbindung stimmt nicht!\r\nBitte Datenbankverbindung prüfen."));
    QVERIFY(frm_DB->isVisible());
    // The dialog leaves the main window's menu usable, so it must not be modal.
    QVERIFY(frm_DB->isModal() == false);
    QVERIFY(byName<QAction>(Form1, "mm_DB")->isEnabled());
    QVERIFY(Program.run.StartupPending);
    QVERIFY(Program.run.DBConnectFailed);
    QVERIFY(byName<QFrame>(Form1, "pnl_StartingStatus")->isVisible());
    // The status panel stays with the text of the step that failed.
    QCOMPARE(byName<QLabel>(Form1, "lbl_Status")->text(), QStringLiteral("Verbinde mit Datenbank..."));
    QVERIFY(!byName<QFrame>(Form1, "pnl_MainGrid")->isVisible());
    QVERIFY(!QFile::exists(QStringLiteral("/nonexistent/folder/Quorvanta.sqlite")));
    // showing the window again does not run the sequence twice per show
    Form1->hide();
    // Showing the window while the start is pending runs the sequence once more and gives one more
    // message, so the count goes from 1 to 2.
    Form1->show();
    QTRY_COMPARE(m_dialogs->messages().size(), 2);
}

void TstStartup::databaseWithoutVersionTable()
{
    // The file opens without trouble and the failure comes one step later, at the version check.
    // That is why the status text differs from that of a failed connection and the database dialog
    // stays closed.
    m_run->prepareDatabase({QStringLiteral("DROP TABLE DBVersion")});
    start();
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].kind, dialogs::MsgKind::Error);
    QVERIFY2(m_dialogs->messages()[0].text.contains(QStringLiteral("DBVersion")),
             qPrintable(m_dialogs->messages()[0].text));
    QVERIFY(byName<QFrame>(Form1, "pnl_StartingStatus")->isVisible());
    QCOMPARE(byName<QLabel>(Form1, "lbl_Status")->text(), QStringLiteral("Überprüfe Datenbank..."));
    QVERIFY(Program.run.StartupPending);
    QVERIFY(!frm_DB->isVisible());
}

void TstStartup::unusableDatabaseFile_data()
{
    // The key by which the test below chooses how to spoil the file.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("sentence"); // %1: the file
    // A part of SQLite's own error text, which must follow the German sentence so that the exact
    // cause is not lost.
    QTest::addColumn<QString>("ownText");
    // False only where the file is a readable SQLite database that merely lacks the table; in the
    // other rows the dialog comes up after the message.
    QTest::addColumn<bool>("dialogOpens");
    QTest::newRow("not ours") << "no version table"
                              << "Die Datei \"%1\" ist keine Quorvanta-Datenbank."
                              << "no such table: DBVersion" << false;
    // The same sentence as in the row before, but from another cause, so only SQLite's text and
    // the dialog tell the two apart.
    QTest::newRow("not a database") << "text"
                                    << "Die Datei \"%1\" ist keine Quorvanta-Datenbank."
                                    << "file is not a database" << true;
    QTest::newRow("damaged") << "overwritten"
                             << "Die Datenbankdatei \"%1\" ist beschädigt."
                             << "malformed" << true;
    QTest::newRow("locked") << "locked"
                            << "Die Datenbankdatei \"%1\" ist von einem anderen Programm gesperrt."
                            << "locked" << true;
}

void TstStartup::unusableDatabaseFile()
{
    QFETCH(QString, damage);
    QFETCH(QString, sentence);
    QFETCH(QString, ownText);
    QFETCH(bool, dialogOpens);
    const QString file = m_run->prepareDatabase(damage == QLatin1String("no version table")
                                                    ? QStringList{QStringLiteral("DROP TABLE DBVersion")}
                                                    : QStringList{});
    if (damage == QLatin1String("text")) {
        // The text stands where SQLite expects its header, so the file is refused as not being a
        // database at all.
        writeFile(file, QByteArray("Vertragsliste, keine Datenbank\n").repeated(100));
    } else if (damage == QLatin1String("overwritten")) {
        QByteArray bytes = readFile(file);
        // The overwriting below ends at byte 4096; a shorter file would grow by it and be spoiled
        // in another way than intended.
        QVERIFY(bytes.size() > 4096);
        // The first 100 bytes are SQLite's file header and stay, so the file is still taken for a
        // database; bytes 100 to 4095 are lost (100 + 3996 = 4096). Spoiling the header too would
        // give the error of the row "text".
        bytes.replace(100, 3996, QByteArray(3996, '\xff')); // the first page's table of tables
        writeFile(file, bytes);
    }
    const QString other = QStringLiteral("otherProgram");
    if (damage == QLatin1String("locked")) {
        // A connection under its own name plays the other program and leaves the one under test
        // alone. The variable ends with this block, because a connection must not be removed while
        // a QSqlDatabase object still refers to it.
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        d.setDatabaseName(file);
        QVERIFY(d.open());
        // The transaction stays open after the query object is gone, so the lock lasts through
        // start() until the connection is closed below.
        QVERIFY(QSqlQuery(d).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    start();
    // Released before the checks, since a failing check would return and leave both the lock and
    // the named connection to the next row.
    if (damage == QLatin1String("locked")) {
        QSqlDatabase::database(other).close();
        QSqlDatabase::removeDatabase(other);
    }
    const auto &m = m_dialogs->messages();
    QCOMPARE(m.size(), 1);
    QCOMPARE(m[0].kind, dialogs::MsgKind::Error);
    QVERIFY2(m[0].text.startsWith(sentence.arg(file) + QLatin1Char('\n')), qPrintable(m[0].text));
    QVERIFY2(m[0].text.contains(ownText), qPrintable(m[0].text));
    // One line feed means two lines: the sentence for the user and SQLite's text below it.
    QCOMPARE(m[0].text.count(QLatin1Char('\n')), 1);
    QVERIFY(Program.run.StartupPending);
    QCOMPARE(frm_DB->isVisible(), dialogOpens);
}

void TstStartup::geometryAndFullScreen()
{
    writeFile(
        cfg(),
        Bom +
            "[Database]\nDBSource=4\nDatabasePath=error\n[WPosition]\nLeft=10\nTop=10\nWidth=500\nHeight=630\nMax=2\n");
    start();
    // 500 is raised to 850 and 630 to 640; width and height are each limited on their own.
    QCOMPARE(Form1->size(), QSize(850, 640)); // raised to the minimum
    QVERIFY(!Form1->isFullScreen());          // only 1 means full screen
    Form1->close();
    // The 2 from the file is not carried over: the window was not in full screen, so 0 is written.
    QVERIFY(readFile(cfg()).contains("Max=0"));
    m_run->stop();

    // The global program state outlives the first run, so without the reset the second start would
    // begin with settings and flags of the first. The folders stay the same, which is why the
    // settings file is simply written over.
    resetProgramState();
    writeFile(
        cfg(),
        Bom +
            "[Database]\nDBSource=4\nDatabasePath=error\n[WPosition]\nLeft=30\nTop=40\nWidth=1000\nHeight=700\nMax=1\n");
    start();
    QVERIFY(Form1->windowState() & Qt::WindowFullScreen);
    Form1->close();
    const QByteArray after = readFile(cfg());
    // Full screen is stored as a flag beside the normal geometry. If the size of the full screen
    // were stored instead, there would be nothing to go back to.
    QVERIFY(after.contains("Max=1"));
    // the last normal position and size stay for leaving full screen
    QVERIFY(after.contains("Width=1000"));
    QVERIFY(after.contains("Height=700"));
    QVERIFY(after.contains("Left=30"));
}

void TstStartup::folderThatCannotBeCreated()
{
    // A plain file takes the name, so no folder can be made in its place, whatever rights the test
    // runs with.
    writeFile(m_run->home() + QStringLiteral("/Documents"), "a file where the folder should be");
    start();
    // The number of messages is left open; only the first, which names the cause, and the last,
    // the failed connection, are fixed.
    QVERIFY(m_dialogs->messages().size() >= 1);
    QCOMPARE(m_dialogs->messages()[0].kind, dialogs::MsgKind::Error);
    QVERIFY2(m_dialogs->messages()[0].text.contains(QStringLiteral("konnte nicht angelegt werden")),
             qPrintable(m_dialogs->messages()[0].text));
    // and then the connection fails as for any missing database
    QCOMPARE(m_dialogs->messages().last().text,
             QStringLiteral("Datenbankverbindung stimmt nicht!\r\nBitte Datenbankverbindung prüfen."));
}

void TstStartup::databaseDialogDisablesListAndToolbar()
{
    start();
    QVERIFY(byName<QAction>(Form1, "mm_DB")->isEnabled());
    byName<QAction>(Form1, "mm_DB")->trigger();
    QVERIFY(frm_DB->isVisible());
    // As the dialog is not modal, the program itself has to block the list and the toolbar, and
    // closing the dialog must free them again. The menu bar stays usable all the while.
    QVERIFY(!byName<QFrame>(Form1, "pnl_Back")->isEnabled());
    QVERIFY(!byName<QFrame>(Form1, "pnl_topbar")->isEnabled());
    QVERIFY(byName<QMenuBar>(Form1, "MainMenu1")->isEnabled());
    frm_DB->close();
    QVERIFY(byName<QFrame>(Form1, "pnl_Back")->isEnabled());
    QVERIFY(byName<QFrame>(Form1, "pnl_topbar")->isEnabled());
}

void TstStartup::statusTextsPaintedBeforeTheirSteps()
{
    // A follow-up date long past makes the reminder step ask its question, so that step is part of
    // the sequence seen here.
    m_run->prepareDatabase({QStringLiteral(
        "INSERT INTO Vertraege (Vertragstitel, Wiedervorlage) VALUES ('fällig', '2000-01-01 00:00:00')")});
    // The answer is queued before the windows appear, because the question comes up in the middle
    // of the start.
    m_dialogs->answerNext(dialogs::No); // the follow-up question
    // The windows are made by hand instead of through start(), since the recorder must be on the
    // label before the first paint; otherwise the empty text at the head of the list would be
    // missed.
    createWindows();
    PaintRecorder recorder;
    byName<QLabel>(Form1, "lbl_Status")->installEventFilter(&recorder);
    Form1->show();
    // Waits with a running event loop, which the paint events and the steps between them need.
    QTRY_VERIFY(!Program.run.StartupPending);
    // the empty start panel, then every status text, was on screen before
    // its step ran
    QCOMPARE(
        recorder.painted,
        (QStringList{QString(), QStringLiteral("Verbinde mit Datenbank..."), QStringLiteral("Überprüfe Datenbank..."),
                     QStringLiteral("Lese Konfiguration..."), QStringLiteral("Überprüfe Wiedervorlagen..."),
                     QStringLiteral("Aktiviere Benutzeroberfläche...")}));
    // The follow-up question is the only message; a failed step would have added another.
    QCOMPARE(m_dialogs->messages().size(), 1);
    destroyWindows();
}

void TstStartup::geometryFitsTheScreen_data()
{
    // Lines put as they are under [WPosition], with values that a damaged or hand-edited file
    // might hold.
    QTest::addColumn<QByteArray>("position");
    QTest::newRow("largest int") << QByteArray("Left=0\nTop=0\nWidth=2147483647\nHeight=2147483647\n");
    QTest::newRow("far off the screen") << QByteArray("Left=-30000\nTop=90000\nWidth=1000\nHeight=700\n");
    QTest::newRow("negative size") << QByteArray("Left=10\nTop=10\nWidth=-5\nHeight=-2147483648\n");
    // Here left plus width exceeds the range of an int, so a right edge worked out with plain int
    // arithmetic would overflow.
    QTest::newRow("largest int everywhere")
        << QByteArray("Left=2147483647\nTop=2147483647\nWidth=2147483647\nHeight=2147483647\n");
}

void TstStartup::geometryFitsTheScreen()
{
    QFETCH(QByteArray, position);
    writeFile(cfg(), Bom + "[Database]\nDBSource=4\nDatabasePath=error\n[WPosition]\n" + position);
    start();
    // The available area leaves out panels and docks, so the window has to keep clear of them as
    // well. The real screen of the test machine is used, while fitWithTheFrame() works with fixed
    // numbers.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(
        screen.contains(Form1->geometry()),
        qPrintable(
            QStringLiteral("%1,%2 %3x%4").arg(Form1->x()).arg(Form1->y()).arg(Form1->width()).arg(Form1->height())));
    // Being moved and shrunk onto the screen must not push the window below its minimum size.
    QVERIFY(Form1->width() >= 850 && Form1->height() >= 640);
}

void TstStartup::databaseDialogInFrontAfterFailedConnection()
{
    writeFile(cfg(), Bom + "[Database]\nDBSource=4\nDatabasePath=/nonexistent/folder/\n");
    start();
    QTRY_VERIFY(frm_DB->isVisible());
    // Being visible is not enough: the main window could still cover the dialog. The window system
    // activates windows with a delay, hence the waiting form. The cast gives both sides the same
    // type, which the comparison needs.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(frm_DB));
}

void TstStartup::fitWithTheFrame_data()
{
    // The position is that of the outer frame, while the size is that of the window without its
    // frame, so the two must not be read as one rectangle on the screen.
    QTest::addColumn<QRect>("stored"); // frame corner, window size
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("fitted");
    // Left, top, right, bottom: the frame adds 2 pixels to the width and 26 to the height.
    const QMargins openbox(1, 22, 1, 4);
    // screen 0,0 1280x1000, minimum 850x640
    QTest::newRow("fits") << QRect(10, 10, 900, 700) << openbox << QRect(10, 10, 900, 700);
    // The size gives way when it does not fit: 1280 - 2 = 1278 and 1000 - 26 = 974.
    QTest::newRow("as large as the screen") << QRect(0, 0, 1280, 1000) << openbox << QRect(0, 0, 1278, 974);
    // The size fits and only the position moves: 900 + 2 = 902 and 1280 - 902 = 378; 700 + 26 =
    // 726 and 1000 - 726 = 274.
    QTest::newRow("bottom right corner") << QRect(600, 500, 900, 700) << openbox << QRect(378, 274, 900, 700);
    // Without a frame the same window may go 2 pixels further right and 26 further down: 1280 -
    // 900 = 380 and 1000 - 700 = 300.
    QTest::newRow("no frame") << QRect(600, 500, 900, 700) << QMargins() << QRect(380, 300, 900, 700);
}

void TstStartup::fitWithTheFrame()
{
    QFETCH(QRect, stored);
    QFETCH(QMargins, frame);
    QFETCH(QRect, fitted);
    // The calculation takes everything as arguments and needs no window, so the numbers hold on
    // any screen.
    const QRect r = StartupSequence::fitOnScreen(stored.x(), stored.y(), stored.width(), stored.height(),
                                                 QSize(850, 640), QRect(0, 0, 1280, 1000), frame);
    QCOMPARE(r, fitted);
    // the frame around it is on the screen
    QVERIFY(QRect(0, 0, 1280, 1000)
                .contains(QRect(r.x(), r.y(), r.width() + frame.left() + frame.right(),
                                r.height() + frame.top() + frame.bottom())));
}

void TstStartup::maximisedComesBackMaximised()
{
    writeFile(
        cfg(),
        Bom +
            "[Database]\nDBSource=4\nDatabasePath=error\n[WPosition]\nLeft=30\nTop=40\nWidth=900\nHeight=700\nMax=0\n");
    start();
    QVERIFY(!Form1->isMaximized());
    // the user maximises the window and closes the program
    Form1->showMaximized();
    // The window manager carries out the change later; closing before that would store a normal
    // window.
    QTRY_VERIFY(Form1->isMaximized());
    Form1->close();
    QByteArray after = readFile(cfg());
    // Maximised has a key of its own beside Max, which stands for full screen and stays 0 here.
    QVERIFY2(after.contains("Maximized=1"), after.constData());
    QVERIFY(after.contains("Max=0"));
    QVERIFY(after.contains("Width=900")); // the size it had before
    QVERIFY(after.contains("Height=700"));
    m_run->stop();

    // The settings file is left as the first run wrote it, for the second start has to find the
    // stored state there.
    resetProgramState();
    start();
    QTRY_VERIFY(Form1->isMaximized());
    QVERIFY(!Form1->isFullScreen());
    // back to normal: the stored size again
    Form1->showNormal();
    // The stored size must have been set before the window was maximised, or there would be no
    // 900x700 to return to.
    QTRY_COMPARE(Form1->size(), QSize(900, 700));
    Form1->close();
    after = readFile(cfg());
    // For a normal window the key is taken out of the file and not set to 0.
    QVERIFY(!after.contains("Maximized"));
}

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
