// The database dialog as the user works it: showing the stored settings,
// choosing a SQLite folder, copying the current database or the template
// into it, saving each kind (file bytes, keychain items, masks), refused
// saves, and the main window's panels around it.
#include "tests/support/byname.h"
#include "app/tform1.h"
#include "data/configfile.h"
#include "data/paths.h"
#include "data/programstate.h"
#include "settings/databasefilecopy.h"
#include "settings/tfrm_db.h"
#include "tests/support/fixtures.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using fixtures::readFile;
using fixtures::writeFile;

namespace {
// UTF-8 byte order mark. Expected file contents start with it, because the comparisons take the
// whole file byte for byte.
const QByteArray Bom("\xEF\xBB\xBF");
// The message after a successful save. Tests compare it whole, so it has to match the program's
// text character for character.
const QString Restart = QStringLiteral("Damit die Ändertungen wirksam werden, muss das Programm neu gestartet werden!");

// Checks first that a user could really press the button, since a synthetic click on a hidden or
// disabled widget could otherwise pass unnoticed as a test step. A failed check returns from this
// helper only; the calling test goes on, already marked as failed.
void click(QAbstractButton *b)
{
    QVERIFY2(b->isVisible() && b->isEnabled(), qPrintable(b->objectName()));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Replaces the field's text through key events instead of setText, so the dialog sees the edit as
// a user's. The separate Delete matters for an empty text: keyClicks then sends nothing, and the
// field still ends up emptied.
void typeInto(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}
} // namespace

// Qt Test runs init and cleanup around each test function, and for data-driven ones around each
// row, so every row starts with a new program run and no dialog. A slot ending in _data supplies
// the rows for the slot of the same name.
class TstTfrmDb : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void showsTheStoredSettings_data();
    void showsTheStoredSettings();
    void browsingChecksTheFolder();
    void saveRefusedWhileNoDatabaseThenTemplate();
    void copyCurrentDatabase();
    void copyRefusals_data();
    void copyRefusals();
    void missingTemplate();
    void saveEachKind_data();
    void saveEachKind();
    void portThatIsNoNumber();
    void passwordKeyMovesIntoKeychain();
    void itemNotReadIsLeftAlone_data();
    void itemNotReadIsLeftAlone();
    void allUsersRoundTrip();
    void keychainRefusalKeepsFiles();
    void everyPageLaidOut();
    void mainWindowPanels();

private:
    Tfrm_DB &dialog();
    QString sqliteFolder(bool withDatabase);
    // The per-user file the dialog writes. Its absence after a save attempt is how the tests see
    // that nothing was saved.
    QString cfg() const { return paths::dialogUserConfigFile(); }

    // Declared before m_dialog, so that it is destroyed after it even if cleanup did not run.
    std::unique_ptr<fixtures::ProgramRun> m_run;
    std::unique_ptr<Tfrm_DB> m_dialog;
    // Lives as long as the test object, not one test, so folders of earlier tests stay on disk
    // until the end; m_folders keeps the names apart.
    QTemporaryDir m_tmp;
    int m_folders = 0;
};

// Sets the settings most tests start from: SQLite as the source and two complete server entries
// without passwords. Tests change single fields before they build the dialog.
void TstTfrmDb::init()
{
    m_run = std::make_unique<fixtures::ProgramRun>();
    Program.config.dbSource = DbSourceSQLite;
    // The values are in the order server, user, database name, port, password. User comes before
    // database name, unlike the order of the fields in the dialog.
    Program.config.mysql = ServerSettings{QStringLiteral("my.example.org"), QStringLiteral("qv"),
                                          QStringLiteral("vertraege"), 3307, QString()};
    Program.config.mssql =
        ServerSettings{QStringLiteral("sql\\INST"), QStringLiteral("sa"), QStringLiteral("Vertraege"), 1433, QString()};
}

void TstTfrmDb::cleanup()
{
    // The dialog goes first, while the program run it was used with still exists.
    m_dialog.reset();
    m_run.reset();
}

// Builds the dialog on the first call and returns the same one afterwards. Tests therefore set up
// Program.config and the files first, and can still reach members such as resourcesDir between
// construction and show.
Tfrm_DB &TstTfrmDb::dialog()
{
    if (!m_dialog)
        m_dialog = std::make_unique<Tfrm_DB>();
    return *m_dialog;
}

// Shows the dialog as the active window, so that focus and keys reach it.
void showActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    // The window system activates windows asynchronously; without the wait, setFocus and hasFocus
    // would depend on timing.
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Makes a new folder f1, f2 and so on for each call, with a copy of the template database in it if
// asked for.
QString TstTfrmDb::sqliteFolder(bool withDatabase)
{
    const QString dir = m_tmp.filePath(QStringLiteral("f%1").arg(++m_folders));
    QDir().mkpath(dir);
    if (withDatabase)
        testsupport::copyTemplateDatabase(dir);
    // The closing slash is part of the value: tests append the file name directly and compare the
    // path with the field and the saved setting.
    return dir + QLatin1Char('/');
}

// The page number is the position in both the type list and the tab widget, and differs from the
// stored source number: source 4 is page 0, 2 is page 1 and 1 is page 2.
void TstTfrmDb::showsTheStoredSettings_data()
{
    QTest::addColumn<int>("dbSource");
    QTest::addColumn<bool>("databaseInFolder");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("hint");
    QTest::newRow("SQLite, folder without database") << 4 << false << 0 << true;
    QTest::newRow("SQLite, folder with database") << 4 << true << 0 << false;
    // An empty folder also has no database in it, but here no hint is expected, since the source
    // is a server.
    QTest::newRow("MySQL, no folder") << 2 << false << 1 << false;
    QTest::newRow("SQL Server, no folder") << 1 << false << 2 << false;
}

void TstTfrmDb::showsTheStoredSettings()
{
    QFETCH(int, dbSource);
    QFETCH(bool, databaseInFolder);
    QFETCH(int, page);
    QFETCH(bool, hint);
    Program.config.dbSource = dbSource;
    Program.config.databasePath = dbSource == 4 ? sqliteFolder(databaseInFolder) : QString();
    // Only MySQL gets a password, so one run covers both cases: a mask in the MySQL field and an
    // empty MSSQL field.
    Program.config.mysql.password = QStringLiteral("geheim");
    dialog().show();
    Tfrm_DB *form = &dialog();
    QCOMPARE(byName<QTabWidget>(form, "tbc_DB")->currentIndex(), page);
    QCOMPARE(byName<QComboBox>(form, "cbb_DBType")->currentIndex(), page);
    // The tabs themselves stay hidden; the type list is what chooses the page.
    QVERIFY(!byName<QTabWidget>(form, "tbc_DB")->tabBar()->isVisible());
    QCOMPARE(byName<QLineEdit>(form, "edt_DBPFad")->text(), Program.DatabasePath());
    // Visibility is asked relative to the SQLite page. On the server rows that page is not
    // showing, so plain isVisible would be false whatever state the label is in.
    QCOMPARE(byName<QLabel>(form, "lbl_NoDatabase")->isVisibleTo(byName<QWidget>(form, "tab_SQLite")), hint);
    QCOMPARE(byName<QPushButton>(form, "btn_CreateEmpty")->isVisibleTo(byName<QWidget>(form, "tab_SQLite")), hint);
    QCOMPARE(byName<QPushButton>(form, "btn_CopyDB")->isVisibleTo(byName<QWidget>(form, "tab_SQLite")), hint);
    QCOMPARE(byName<QLineEdit>(form, "edt_MySQLServername")->text(), QStringLiteral("my.example.org"));
    QCOMPARE(byName<QLineEdit>(form, "edt_MySQLDatenbankname")->text(), QStringLiteral("vertraege"));
    QCOMPARE(byName<QLineEdit>(form, "edt_MySQLBenutzername")->text(), QStringLiteral("qv"));
    QCOMPARE(byName<QLineEdit>(form, "edt_MySQLPort")->text(), QStringLiteral("3307"));
    QCOMPARE(byName<QLineEdit>(form, "edt_MSSQLServername")->text(), QStringLiteral("sql\\INST"));
    QCOMPARE(byName<QLineEdit>(form, "edt_MSSQLPort")->text(), QStringLiteral("1433"));
    // a stored password shows as the mask, never itself; none leaves the field as it is
    QCOMPARE(byName<QLineEdit>(form, "edt_MySQLPasswort")->text(), Tfrm_DB::passwordMask());
    QCOMPARE(byName<QLineEdit>(form, "edt_MySQLPasswort")->echoMode(), QLineEdit::Password);
    QCOMPARE(byName<QLineEdit>(form, "edt_MSSQLPasswort")->text(), QString());
    QVERIFY(!byName<QCheckBox>(form, "chk_AllUSer")->isChecked());
    // Opening the dialog on a folder without a database shows the hint in the page, not a message
    // box.
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstTfrmDb::browsingChecksTheFolder()
{
    const QString empty = sqliteFolder(false), full = sqliteFolder(true);
    // Starting with a valid folder gives the chooser a known start folder and makes the hint's
    // later appearance a real change.
    Program.config.databasePath = full;
    showActive(dialog());
    Tfrm_DB *form = &dialog();
    QVERIFY(!byName<QLabel>(form, "lbl_NoDatabase")->isVisible());
    // the browse button lies inside the folder field
    QCOMPARE(byName<QToolButton>(form, "btn_BrowseSQLite")->parentWidget(), byName<QLineEdit>(form, "edt_DBPFad"));

    // The answer has to be queued before the click, because the chooser is opened and answered
    // while the click is being handled.
    m_run->dialogs().answerNextFile(empty);
    click(byName<QToolButton>(form, "btn_BrowseSQLite"));
    QCOMPARE(m_run->dialogs().choosers().size(), 1);
    QCOMPARE(m_run->dialogs().choosers()[0].kind, dialogs::ChooserKind::Folder);
    QCOMPARE(m_run->dialogs().choosers()[0].caption, QStringLiteral("SQLite Pfad"));
    QCOMPARE(m_run->dialogs().choosers()[0].folder, full);
    QCOMPARE(byName<QLineEdit>(form, "edt_DBPFad")->text(), empty);
    QVERIFY(byName<QLabel>(form, "lbl_NoDatabase")->isVisible());
    QCOMPARE(byName<QLabel>(form, "lbl_NoDatabase")->text(),
             QStringLiteral("In dem ausgewählten Pfad liegt keine gültige Datenbank vor. \n\n"
                            "Soll die bestehende Datenbank aus dem vorherigen Pfad in das Verzeichnis kopiert werden, "
                            "oder eine leere Datenbank erstellt werden?"));
    QVERIFY(byName<QPushButton>(form, "btn_CopyDB")->isVisible());

    // A cancelled chooser leaves both the path and the result of the last check as they were.
    m_run->dialogs().cancelNextFile();
    click(byName<QToolButton>(form, "btn_BrowseSQLite"));
    QCOMPARE(byName<QLineEdit>(form, "edt_DBPFad")->text(), empty);
    QVERIFY(byName<QLabel>(form, "lbl_NoDatabase")->isVisible());

    // a folder typed by hand is checked when the field is left
    typeInto(byName<QLineEdit>(form, "edt_DBPFad"), full);
    // Tab moves the focus out of the field, which is what starts the check; typing alone is not
    // tested for it.
    QTest::keyClick(byName<QLineEdit>(form, "edt_DBPFad"), Qt::Key_Tab);
    QVERIFY(!byName<QLabel>(form, "lbl_NoDatabase")->isVisible());
    typeInto(byName<QLineEdit>(form, "edt_DBPFad"), empty);
    QTest::keyClick(byName<QLineEdit>(form, "edt_DBPFad"), Qt::Key_Tab);
    QVERIFY(byName<QLabel>(form, "lbl_NoDatabase")->isVisible());
    // an emptied field is no folder to check, as when the dialog opens
    typeInto(byName<QLineEdit>(form, "edt_DBPFad"), QString());
    QTest::keyClick(byName<QLineEdit>(form, "edt_DBPFad"), Qt::Key_Tab);
    QVERIFY(!byName<QLabel>(form, "lbl_NoDatabase")->isVisible());
    QCOMPARE(m_run->dialogs().unscripted(), 0);
}

void TstTfrmDb::saveRefusedWhileNoDatabaseThenTemplate()
{
    // an all-users file that a refused save must not delete
    writeFile(paths::allUsersConfigFile(), "[Database]\nDBSource=4\n");
    const QString empty = sqliteFolder(false);
    Program.config.databasePath = empty;
    dialog().show();
    Tfrm_DB *form = &dialog();
    // The existing all-users file ticks the box on opening. Unticked, a successful save would
    // delete that file, which is what the refused save is tested against.
    byName<QCheckBox>(form, "chk_AllUSer")->setChecked(false);
    QSignalSpy closed(&dialog(), &Tfrm_DB::closed);

    // No answer is queued, since this refusal is silent: the hint already on the page gives the
    // reason. The checks below show that no file was touched and the dialog stayed open.
    click(byName<QPushButton>(form, "btn_Save"));
    QVERIFY(dialog().isVisible());
    QCOMPARE(m_run->dialogs().messages().size(), 0);
    QVERIFY(!QFile::exists(cfg()));
    QVERIFY(QFile::exists(paths::allUsersConfigFile()));
    QCOMPARE(closed.count(), 0);

    // switching to a server kind may save while the hint shows
    byName<QComboBox>(form, "cbb_DBType")->setCurrentIndex(1);
    QCOMPARE(byName<QTabWidget>(form, "tbc_DB")->currentIndex(), 1);
    // Back to the SQLite page, because the button clicked next lies there and click insists on a
    // visible one.
    byName<QComboBox>(form, "cbb_DBType")->setCurrentIndex(0);

    // Copying the template removes the hint and with it the reason for the refusal, so the same
    // Save button works next.
    click(byName<QPushButton>(form, "btn_CreateEmpty"));
    QVERIFY(!byName<QLabel>(form, "lbl_NoDatabase")->isVisible());
    QCOMPARE(readFile(empty + QStringLiteral("Quorvanta.sqlite")),
             readFile(testsupport::resourcesDir() + QStringLiteral("/Quorvanta.sqlite")));

    m_run->dialogs().answerNext(dialogs::Ok);
    click(byName<QPushButton>(form, "btn_Save"));
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{Restart});
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Plain);
    QVERIFY(!dialog().isVisible());
    // The count covers the refused save too: closed came once in all, for the save that succeeded.
    QCOMPARE(closed.count(), 1);
    QVERIFY(!QFile::exists(paths::allUsersConfigFile()));
    QCOMPARE(ConfigFile(cfg()).readString(QStringLiteral("Database"), QStringLiteral("DatabasePath"), QString()),
             empty);
}

void TstTfrmDb::copyCurrentDatabase()
{
    const QString current = sqliteFolder(true), target = sqliteFolder(false);
    // The added row makes the running database differ from the template. Without it, a copy of the
    // template would pass the comparison below.
    fixtures::sqliteExec(current + QStringLiteral("Quorvanta.sqlite"),
                         {QStringLiteral("INSERT INTO Kategorien (Bezeichnung) VALUES ('nur in der laufenden')")});
    Program.config.databasePath = current;
    dialog().show();
    Tfrm_DB *form = &dialog();
    m_run->dialogs().answerNextFile(target);
    click(byName<QToolButton>(form, "btn_BrowseSQLite"));
    // The field now shows the target folder, but the copy must come from the folder in
    // Program.config, which browsing has not changed.
    click(byName<QPushButton>(form, "btn_CopyDB"));
    QVERIFY(!byName<QLabel>(form, "lbl_NoDatabase")->isVisible());
    QCOMPARE(readFile(target + QStringLiteral("Quorvanta.sqlite")),
             readFile(current + QStringLiteral("Quorvanta.sqlite")));
    QVERIFY(QDir(target).entryList(QDir::Files) ==
            QStringList{QStringLiteral("Quorvanta.sqlite")}); // no temporary left
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstTfrmDb::copyRefusals_data()
{
    QTest::addColumn<QString>("source"); // "junk", "missing", "same"
    QTest::addColumn<QString>("reason");
    QTest::newRow("no SQLite database") << "junk"
                                        << "keine SQLite-Datenbank";
    QTest::newRow("missing file") << "missing"
                                  << "nicht gefunden";
    QTest::newRow("the target itself") << "same"
                                       << "bereits in diesem Ordner";
}

void TstTfrmDb::copyRefusals()
{
    QFETCH(QString, source);
    QFETCH(QString, reason);
    // Only the "same" row begins with a real database. The "junk" and "missing" rows start from an
    // empty folder, and "junk" then gets its file below.
    const QString from = sqliteFolder(source == QLatin1String("same"));
    const QString to = source == QLatin1String("same") ? from : sqliteFolder(false);
    // Has the right name and a plausible size but no SQLite content, so a check for mere existence
    // would not refuse it.
    if (source == QLatin1String("junk"))
        writeFile(from + QStringLiteral("Quorvanta.sqlite"), QByteArray(4096, 'x'));
    const QByteArray before = readFile(from + QStringLiteral("Quorvanta.sqlite"));
    Program.config.databasePath = from;
    dialog().show();
    // Sets the target without the focus change that would start the folder check.
    byName<QLineEdit>(&dialog(), "edt_DBPFad")->setText(to);
    m_run->dialogs().answerNext(dialogs::Ok);
    // Called directly because in the "same" row the folder holds a database, so the copy button is
    // hidden and click would fail.
    dialog().btn_CopyDBClick();
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Error);
    // Compares only the part of the message that tells the three refusals apart, and prints the
    // full text on failure.
    QVERIFY2(m_run->dialogs().messages()[0].text.contains(reason), qPrintable(m_run->dialogs().messages()[0].text));
    QCOMPARE(readFile(from + QStringLiteral("Quorvanta.sqlite")), before);
    // A refused copy must leave neither a partial nor a temporary file. In the "same" row the
    // target is the source, which the comparison above already covers.
    if (to != from)
        QVERIFY(QDir(to).entryList(QDir::Files).isEmpty());
}

void TstTfrmDb::missingTemplate()
{
    const QString empty = sqliteFolder(false);
    Program.config.databasePath = empty;
    // Points at a folder that was never made, so the template cannot be found. It has to be set
    // before the button is clicked.
    dialog().resourcesDir = m_tmp.filePath(QStringLiteral("no-resources/"));
    dialog().show();
    m_run->dialogs().answerNext(dialogs::Ok);
    click(byName<QPushButton>(&dialog(), "btn_CreateEmpty"));
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QVERIFY(m_run->dialogs().messages()[0].text.contains(QStringLiteral("nicht gefunden")));
    // The hint and its buttons stay, as the folder still has no database.
    QVERIFY(byName<QLabel>(&dialog(), "lbl_NoDatabase")->isVisible());
    QVERIFY(QDir(empty).entryList(QDir::Files).isEmpty());
}

// Each row gives the page to save from, what is typed into the password fields, and the exact file
// and keychain contents expected afterwards.
void TstTfrmDb::saveEachKind_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("mysqlPassword"); // typed; "<mask>" leaves the mask
    QTest::addColumn<QString>("mssqlPassword");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("items"); // account=password, ...
    // Both server sections are written whichever kind is chosen, and neither has a Password key:
    // passwords belong in the keychain only.
    const QByteArray servers = "\n[MSSQL]\nServer=sql\\INST\nUser=sa\nDBName=Vertraege\nPort=1433\n"
                               "\n[MySQL]\nServer=my.example.org\nUser=qv\nDBName=vertraege\nPort=3307\n";
    QTest::newRow("SQLite, masks kept") << 0 << "<mask>"
                                        << "<mask>" << Bom + "[Database]\nDatabasePath=<folder>\nDBSource=4\n" + servers
                                        << "MSSQL=ms-alt,MySQL=my-alt";
    QTest::newRow("MySQL, new password with quotes")
        << 1 << "it's \\ \"neu\""
        << "<mask>" << Bom + "[Database]\nDatabasePath=\nDBSource=2\n" + servers
        << "MSSQL=ms-alt,MySQL=it's \\ \"neu\"";
    // An emptied field deletes the item instead of storing an empty password, so only the MSSQL
    // item remains.
    QTest::newRow("MSSQL, MySQL password emptied")
        << 2 << ""
        << "<mask>" << Bom + "[Database]\nDatabasePath=\nDBSource=1\n" + servers << "MSSQL=ms-alt";
}

void TstTfrmDb::saveEachKind()
{
    QFETCH(int, position);
    QFETCH(QString, mysqlPassword);
    QFETCH(QString, mssqlPassword);
    QFETCH(QByteArray, file);
    QFETCH(QString, items);
    Program.config.mysql.password = QStringLiteral("my-alt");
    Program.config.mssql.password = QStringLiteral("ms-alt");
    const QString folder = position == 0 ? sqliteFolder(true) : QString();
    // The running source is 4 for the SQLite row and 2 for both server rows, so the last row saves
    // a kind other than the running one.
    Program.config.dbSource = position == 0 ? 4 : 2;
    Program.config.databasePath = folder;
    showActive(dialog());
    Tfrm_DB *form = &dialog();
    byName<QComboBox>(form, "cbb_DBType")->setCurrentIndex(position);
    QCOMPARE(byName<QTabWidget>(form, "tbc_DB")->currentIndex(), position);
    // In the last row the MySQL field is on a page that is not showing. The key events are sent
    // straight to the widget, so it is emptied all the same.
    if (mysqlPassword != QLatin1String("<mask>"))
        typeInto(byName<QLineEdit>(form, "edt_MySQLPasswort"), mysqlPassword);
    if (mssqlPassword != QLatin1String("<mask>"))
        typeInto(byName<QLineEdit>(form, "edt_MSSQLPasswort"), mssqlPassword);
    m_run->dialogs().answerNext(dialogs::Ok);
    click(byName<QPushButton>(form, "btn_Save"));

    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{Restart});
    // The temporary folder's name is known only at run time, so the row holds a placeholder for
    // it.
    file.replace("<folder>", folder.toUtf8());
    QCOMPARE(readFile(cfg()), file);
    QMap<QString, QString> expected;
    // Splits at commas and then at the first equals sign, so a password in the rows may contain
    // "=" but no comma.
    for (const QString &item : items.split(QLatin1Char(','))) {
        const int eq = int(item.indexOf(QLatin1Char('=')));
        expected.insert(item.left(eq), item.mid(eq + 1));
    }
    QCOMPARE(m_run->passwords().items(), expected);
    // The passwords in memory follow the save at once. An account missing from the map gives an
    // empty string, which is right for the emptied password.
    QCOMPARE(Program.MySQL().password, expected.value(QStringLiteral("MySQL")));
    QCOMPARE(Program.MSSQL().password, expected.value(QStringLiteral("MSSQL")));
    // In the last row the file now says 1 while the program still runs with 2.
    QCOMPARE(Program.DBSource(), position == 0 ? 4 : 2); // the running settings stay until the restart
    // Both old passwords end in "alt", so one search covers them.
    QVERIFY(!readFile(cfg()).contains("alt"));
}

void TstTfrmDb::portThatIsNoNumber()
{
    Program.config.dbSource = 2;
    showActive(dialog());
    Tfrm_DB *form = &dialog();
    // The field accepts the letter o, so the check has to happen on saving.
    typeInto(byName<QLineEdit>(form, "edt_MySQLPort"), QStringLiteral("33o6"));
    m_run->dialogs().answerNext(dialogs::Ok);
    click(byName<QPushButton>(form, "btn_Save"));
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Error);
    QVERIFY(m_run->dialogs().messages()[0].text.contains(QStringLiteral("MySQL-Port „33o6“")));
    // The dialog stays open with nothing written and the cursor in the field to correct.
    QVERIFY(dialog().isVisible());
    QVERIFY(!QFile::exists(cfg()));
    QVERIFY(byName<QLineEdit>(form, "edt_MySQLPort")->hasFocus());
}

void TstTfrmDb::passwordKeyMovesIntoKeychain()
{
    // an older file with the password in the clear, read as the fallback at start
    writeFile(cfg(), Bom + "[Database]\nDBSource=2\n[MySQL]\nServer=db\nPassword=aus der Datei\n");
    ConfigPaths start = ConfigPaths::current();
    start.userConfigFile = start.dialogUserConfigFile; // as for the executable "Quorvanta"
    // The keychain is still empty here, so the password comes from the file and counts as the
    // stored one.
    Program.config = readStartConfig(start, m_run->passwords());
    QCOMPARE(Program.MySQL().password, QStringLiteral("aus der Datei"));
    dialog().show();
    QCOMPARE(byName<QLineEdit>(&dialog(), "edt_MySQLPasswort")->text(), Tfrm_DB::passwordMask());
    m_run->dialogs().answerNext(dialogs::Ok);
    click(byName<QPushButton>(&dialog(), "btn_Save"));
    // The field was not touched: saving with the mask in place is enough to move the password, and
    // the file loses its key in the same save.
    QCOMPARE(m_run->passwords().items().value(QStringLiteral("MySQL")), QStringLiteral("aus der Datei"));
    QVERIFY(!ConfigFile(cfg()).valueExists(QStringLiteral("MySQL"), QStringLiteral("Password")));
    QVERIFY(!readFile(cfg()).contains("aus der Datei"));
}

// Null and empty strings mean different things here. QString() in the typed column leaves the
// field alone, while "" empties it as a user would, which counts as giving a password.
void TstTfrmDb::itemNotReadIsLeftAlone_data()
{
    QTest::addColumn<int>("dbSource");    // at start
    QTest::addColumn<bool>("silent");     // the keychain did not answer at start
    QTest::addColumn<QString>("account"); // the item looked at
    QTest::addColumn<QString>("fileKey"); // its section's Password key; null: none
    QTest::addColumn<QString>("typed");   // typed into its field; null: untouched
    QTest::addColumn<QString>("item");    // the item afterwards; null: none
    QTest::addColumn<bool>("keyKept");
    QTest::newRow("other kind, untouched") << 2 << false << "MSSQL" << QString() << QString() << "gespeichert" << false;
    QTest::newRow("other kind, new password") << 2 << false << "MSSQL" << QString() << "neu"
                                              << "neu" << false;
    // The file and the keychain hold different passwords, "klar" and "gespeichert". Without input
    // from the user the save keeps both: moving the key would overwrite an item that was never
    // read.
    QTest::newRow("other kind, file key behind the mask") << 1 << false << "MySQL"
                                                          << "klar" << QString() << "gespeichert" << true;
    // Emptying the field is an explicit choice, so the item and the key in the file both go.
    QTest::newRow("other kind, file key emptied") << 1 << false << "MySQL"
                                                  << "klar"
                                                  << "" << QString() << false;
    // Here the item belongs to the running kind, and only the keychain's failure kept it from
    // being read.
    QTest::newRow("silent keychain, untouched")
        << 2 << true << "MySQL" << QString() << QString() << "gespeichert" << false;
    QTest::newRow("silent keychain, new password") << 1 << true << "MSSQL" << QString() << "neu"
                                                   << "neu" << false;
}

// An item that was not read at start (the other server kind, or a keychain
// that did not answer) is neither deleted nor overwritten by a save unless
// the user gives a password for it.
void TstTfrmDb::itemNotReadIsLeftAlone()
{
    QFETCH(int, dbSource);
    QFETCH(bool, silent);
    QFETCH(QString, account);
    QFETCH(QString, fileKey);
    QFETCH(QString, typed);
    QFETCH(QString, item);
    QFETCH(bool, keyKept);
    QByteArray mysql = "[MySQL]\nServer=m\n", mssql = "[MSSQL]\nServer=s\n";
    if (!fileKey.isNull())
        (account == QLatin1String("MySQL") ? mysql : mssql) += "Password=" + fileKey.toUtf8() + "\n";
    writeFile(cfg(), Bom + "[Database]\nDBSource=" + QByteArray::number(dbSource) + "\n" + mysql + mssql);
    keychain::MemoryPasswordStore &store = m_run->passwords();
    // Both items exist before the start is simulated, so any loss or change later comes from the
    // save.
    store.writePassword(QStringLiteral("MySQL"), QStringLiteral("gespeichert"));
    store.writePassword(QStringLiteral("MSSQL"), QStringLiteral("gespeichert"));
    ConfigPaths start = ConfigPaths::current();
    start.userConfigFile = start.dialogUserConfigFile; // as for the executable "Quorvanta"
    // The store fails only while the start settings are read. It works again for the save, which
    // could then overwrite the item.
    store.setFailing(silent);
    Program.config = readStartConfig(start, store);
    store.setFailing(false);
    // A reference into the running settings, so the checks after the save see what the dialog put
    // there.
    const ServerSettings &server = account == QLatin1String("MySQL") ? Program.MySQL() : Program.MSSQL();
    QVERIFY(!server.passwordKnown);

    showActive(dialog());
    Tfrm_DB *form = &dialog();
    QLineEdit *field = account == QLatin1String("MySQL") ? byName<QLineEdit>(form, "edt_MySQLPasswort")
                                                         : byName<QLineEdit>(form, "edt_MSSQLPasswort");
    // The mask stands only for a password the program has. An item that was not read leaves the
    // field empty, and the save must not take that for a deletion.
    QCOMPARE(field->text(), fileKey.isNull() ? QString() : Tfrm_DB::passwordMask());
    if (!typed.isNull()) {
        // Brings the field's page to the front, so that it can take the focus and lose it again
        // with Tab.
        byName<QComboBox>(form, "cbb_DBType")->setCurrentIndex(account == QLatin1String("MySQL") ? 1 : 2);
        typeInto(field, typed);
        QTest::keyClick(field, Qt::Key_Tab);
    }
    m_run->dialogs().answerNext(dialogs::Ok);
    click(byName<QPushButton>(form, "btn_Save"));

    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{Restart});
    // The substitute value tells a missing item from one holding an empty password.
    QCOMPARE(store.items().value(account, QStringLiteral("<none>")), item.isNull() ? QStringLiteral("<none>") : item);
    QCOMPARE(ConfigFile(cfg()).valueExists(account, QStringLiteral("Password")), keyKept);
    // what the dialog now knows for the next showing
    QCOMPARE(server.passwordKnown, !typed.isNull());
    if (!typed.isNull())
        QCOMPARE(server.password, typed);
}

void TstTfrmDb::allUsersRoundTrip()
{
    // The per-user file starts with a clear password and an unrelated section, to see what a save
    // for all users removes and what it leaves.
    writeFile(cfg(), Bom + "[MySQL]\nPassword=klartext\n[WPosition]\nLeft=7\n");
    Program.config.dbSource = 2;
    dialog().show();
    Tfrm_DB *form = &dialog();
    QTest::mouseClick(byName<QCheckBox>(form, "chk_AllUSer"), Qt::LeftButton);
    QVERIFY(byName<QCheckBox>(form, "chk_AllUSer")->isChecked());
    m_run->dialogs().answerNext(dialogs::Ok);
    click(byName<QPushButton>(form, "btn_Save"));
    QCOMPARE(
        ConfigFile(paths::allUsersConfigFile()).readInteger(QStringLiteral("Database"), QStringLiteral("DBSource"), 0),
        2);
    // the per-user file keeps its geometry but no password in the clear
    QCOMPARE(readFile(cfg()), Bom + "[MySQL]\n[WPosition]\nLeft=7\n");

    // shown again, the box is ticked because the file exists
    byName<QCheckBox>(form, "chk_AllUSer")->setChecked(false);
    dialog().show();
    QVERIFY(byName<QCheckBox>(form, "chk_AllUSer")->isChecked());
    // Saving with the box unticked goes the other way: the settings return to the per-user file
    // and the shared file is deleted.
    QTest::mouseClick(byName<QCheckBox>(form, "chk_AllUSer"), Qt::LeftButton);
    m_run->dialogs().answerNext(dialogs::Ok);
    click(byName<QPushButton>(form, "btn_Save"));
    QVERIFY(!QFile::exists(paths::allUsersConfigFile()));
    QCOMPARE(ConfigFile(cfg()).readInteger(QStringLiteral("Database"), QStringLiteral("DBSource"), 0), 2);
}

void TstTfrmDb::keychainRefusalKeepsFiles()
{
    const QByteArray shared = "[Database]\nDBSource=1\n";
    writeFile(paths::allUsersConfigFile(), shared);
    Program.config.dbSource = 2;
    showActive(dialog());
    Tfrm_DB *form = &dialog();
    QVERIFY(byName<QCheckBox>(form, "chk_AllUSer")->isChecked());
    // With the box unticked this save would delete the shared file and write the per-user one, so
    // both would show a save that went too far.
    QTest::mouseClick(byName<QCheckBox>(form, "chk_AllUSer"), Qt::LeftButton);
    typeInto(byName<QLineEdit>(form, "edt_MySQLPasswort"), QStringLiteral("neu"));
    // Set after the dialog is open, so the failure meets the save alone.
    m_run->passwords().setFailing(true);
    m_run->dialogs().answerNext(dialogs::Ok);
    click(byName<QPushButton>(form, "btn_Save"));
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Error);
    QVERIFY(dialog().isVisible());
    // The refusal has to come before any file is changed: the shared file is intact, no per-user
    // file exists, and the password in memory is still the empty one from init.
    QCOMPARE(readFile(paths::allUsersConfigFile()), shared);
    QVERIFY(!QFile::exists(cfg()));
    QCOMPARE(Program.MySQL().password, QString());
}

// Every page shown in turn: each control visible, inside the window and
// not cut off; the pictures go to QUORVANTA_GRAB_DIR when it is set.
void TstTfrmDb::everyPageLaidOut()
{
    // A folder without a database makes the hint and its two buttons visible, so they are measured
    // too.
    Program.config.databasePath = sqliteFolder(false);
    showActive(dialog());
    Tfrm_DB *form = &dialog();
    const QString grabDir = qEnvironmentVariable("QUORVANTA_GRAB_DIR");
    for (int page : {0, 1, 2, 4, 5}) {
        byName<QTabWidget>(form, "tbc_DB")->setCurrentIndex(page);
        // Lets the layout of the newly chosen page finish before sizes are read.
        QApplication::processEvents();
        const QRect inside = dialog().rect();
        for (QWidget *w : dialog().findChildren<QWidget *>()) {
            // Leaves out hidden widgets, tab bars and Qt's own helper widgets, whose names start
            // with "qt_".
            if (!w->isVisible() || qobject_cast<QTabBar *>(w) || w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            // A child's position is relative to its parent, so it is converted to the dialog's
            // coordinates before the comparison.
            const QRect r(w->mapTo(&dialog(), QPoint(0, 0)), w->size());
            QVERIFY2(inside.contains(r), qPrintable(QStringLiteral("%1 on page %2").arg(w->objectName()).arg(page)));
            // A label that wraps may be narrower than its size hint; one that does not would be
            // cut off.
            if (auto *l = qobject_cast<QLabel *>(w); l && !l->wordWrap())
                QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->objectName()));
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                QVERIFY2(b->width() >= b->sizeHint().width() && !b->text().isEmpty(), qPrintable(b->objectName()));
        }
        if (!grabDir.isEmpty())
            dialog().grab().save(QStringLiteral("%1/frm_DB_page%2.png").arg(grabDir).arg(page));
    }
    // the focus moves from the kind through the page to the two buttons
    byName<QTabWidget>(form, "tbc_DB")->setCurrentIndex(1);
    byName<QComboBox>(form, "cbb_DBType")->setFocus();
    QStringList order;
    // Nine Tab presses for the nine names below. The focused widget is asked for anew each time,
    // as the key must go to wherever the last press led.
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order,
             (QStringList{"chk_AllUSer", "edt_MySQLServername", "edt_MySQLDatenbankname", "edt_MySQLBenutzername",
                          "edt_MySQLPasswort", "edt_MySQLPort", "btn_MySQLCreateDB", "btn_cancel", "btn_Save"}));
}

// In the running program: the menu item disables list and toolbar,
// "Abbrechen" gives them back and writes nothing.
void TstTfrmDb::mainWindowPanels()
{
    // The database has to be there before the program starts. This test uses the program's own
    // frm_DB, not the dialog from dialog().
    m_run->prepareDatabase();
    m_run->start();
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QTableView *grid = byName<QTableView>(Form1, "DBAdvGrid1");
    // Taken after the start, so that only changes made through the dialog show in the later
    // comparison.
    const QByteArray before = readFile(paths::userConfigFile());
    byName<QAction>(Form1, "mm_DB")->trigger();
    QVERIFY(frm_DB->isVisible());
    QVERIFY(!byName<QFrame>(Form1, "pnl_Back")->isEnabled());
    QVERIFY(!byName<QFrame>(Form1, "pnl_topbar")->isEnabled());
    // The dialog is a window of its own, so it is made active before its buttons are used.
    QApplication::setActiveWindow(frm_DB);
    click(byName<QPushButton>(frm_DB, "btn_cancel"));
    QVERIFY(!frm_DB->isVisible());
    QVERIFY(byName<QFrame>(Form1, "pnl_Back")->isEnabled());
    QVERIFY(byName<QFrame>(Form1, "pnl_topbar")->isEnabled());
    QCOMPARE(readFile(paths::userConfigFile()), before);
    // the list has the keyboard again: a key moves in it
    QTRY_VERIFY(grid->hasFocus());

    // Second round: closing by saving must give the panels and the keyboard back just as
    // cancelling does.
    byName<QAction>(Form1, "mm_DB")->trigger();
    m_run->dialogs().answerNext(dialogs::Ok);
    QApplication::setActiveWindow(frm_DB);
    click(byName<QPushButton>(frm_DB, "btn_Save"));
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{Restart});
    QVERIFY(byName<QFrame>(Form1, "pnl_Back")->isEnabled());
    QVERIFY(byName<QFrame>(Form1, "pnl_topbar")->isEnabled());
    QTRY_VERIFY(grid->hasFocus());
}

// Supplies main with an application object and runs the slots. The moc output is included below
// because the class with Q_OBJECT is defined in a source file, not a header.
QTEST_MAIN(TstTfrmDb)
#include "tst_tfrm_db.moc"
