// Reading the configuration at start, the first start, the window geometry
// and the database dialog's writer, with $HOME and the all-users folder in
// a temporary folder and the passwords in memory.
#include "tests/support/memorypasswordstore.h"
#include "data/configfile.h"
#include "data/dbconfig.h"
#include "data/keychain.h"
#include "data/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <utility>

namespace {

// Files saved by the configuration writer start with this mark, while the files the tests set up
// lack it. An exact comparison therefore also tells whether a file was rewritten: the same text
// without the mark means that nobody saved it.
const QByteArray kBom("\xEF\xBB\xBF");

// The QVERIFY macros need a function returning void, which is why this returns nothing. By default
// a failure is recorded and leaves only this helper, so the calling test still runs on. An
// existing file is replaced as a whole.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    // QFile does not create missing folders, and init() leaves the home empty.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // The marker keeps a missing file apart from an empty one, and it shows up in the message of a
    // failed comparison.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

void setOldTime(const QString &path, const QDateTime &t)
{
    QFile f(path);
    // The time can only be set on an open file. ReadWrite keeps the content, whereas WriteOnly
    // alone would empty the file.
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(t, QFileDevice::FileModificationTime));
}

} // namespace

// QtTest runs init() before each test and, for a test with a _data function, before each of its
// rows. Tests share nothing but the members below, all of which init() sets anew, so a test may
// leave behind files, stored passwords or a failing store.
class TstDbConfig : public QObject {
    Q_OBJECT

private:
    // A pointer, so that init() can put a new folder in its place; the old one is deleted from
    // disk at that moment.
    std::unique_ptr<QTemporaryDir> m_home;
    ConfigPaths m_paths;
    QString m_homeDir; // with trailing "/"
    keychain::MemoryPasswordStore m_store;

private slots:
    // Every test starts with an empty home and no all-users folder.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        // Must come before ConfigPaths::current(), which builds the per-user paths from the home
        // folder. In the other order the tests would work on the real home of whoever runs them.
        qputenv("HOME", m_home->path().toUtf8());
        // Only names the folder. It is not created, so a test without an all-users file needs no
        // further setup.
        qputenv(paths::kAllUsersConfigDirEnv, m_home->filePath("Shared/.config/Quorvanta").toUtf8());
        m_homeDir = m_home->path() + "/";
        // As for the executable "Quorvanta", whose per-user file is also
        // the one the dialog writes (this test's executable has another name).
        m_paths = ConfigPaths::current();
        // Lets a save by the dialog be read back by readStartConfig(). With the two names left
        // apart, start would look for a file the dialog does not write.
        m_paths.dialogUserConfigFile = m_paths.userConfigFile;
        // A new store also drops the list of reads and the failing switch, which the tests below
        // check or set.
        m_store = keychain::MemoryPasswordStore();
    }

    // Asks for the paths again instead of using m_paths, because init() has changed the dialog's
    // file name there.
    void paths_current()
    {
        const ConfigPaths p = ConfigPaths::current();
        // The per-user folder, its file and the default database folder follow the name of the
        // running executable, so renaming the test's build target means changing this text too.
        // The dialog's file and the all-users paths keep their fixed name.
        const QString prog = "data_tst_dbconfig";
        QCOMPARE(p.userConfigDir, m_homeDir + ".config/" + prog);
        QCOMPARE(p.userConfigFile, m_homeDir + ".config/" + prog + "/" + prog + ".cfg");
        QCOMPARE(p.dialogUserConfigFile, m_homeDir + ".config/" + prog + "/Quorvanta.cfg");
        QCOMPARE(p.allUsersConfigDir, m_homeDir + "Shared/.config/Quorvanta");
        QCOMPARE(p.allUsersConfigFile, m_homeDir + "Shared/.config/Quorvanta/Quorvanta.cfg");
        QCOMPARE(p.defaultDatabaseDir, m_homeDir + "Documents/" + prog + "/");
    }

    // ---- start -------------------------------------------------------------

    void firstStart_writesPerUserFile()
    {
        // Stored only to show that it is not fetched: the list of reads checked further down must
        // stay empty although an item exists.
        m_store.writePassword("MySQL", "aus dem Schlüsselbund");
        QVERIFY(!QFileInfo::exists(m_paths.userConfigDir));

        const StartConfig c = readStartConfig(m_paths, m_store);

        // The default folder is written out in full, not as the word "error", which the reader
        // would also take for the default.
        QCOMPARE(readBytes(m_paths.userConfigFile),
                 kBom + "[Database]\nDBSource=4\nDatabasePath=" + m_paths.defaultDatabaseDir.toUtf8() + "\n");
        QVERIFY(!c.fileExisted);
        QVERIFY(!c.fromAllUsersFile);
        QCOMPARE(c.fileRead, m_paths.userConfigFile);
        QCOMPARE(c.dbSource, 4);
        QCOMPARE(c.databasePath, m_paths.defaultDatabaseDir);
        // The start that creates the file reports port 0. The defaults 1433 and 3306 come in when
        // an existing file is read, even one without server sections, as the second start shows.
        for (const ServerSettings *s : {&c.mssql, &c.mysql}) {
            QVERIFY(s->server.isEmpty() && s->user.isEmpty() && s->dbName.isEmpty());
            QCOMPARE(s->port, 0);
        }
        // SQLite needs no password: no item is read, neither is known
        QCOMPARE(m_store.reads(), QStringList());
        // Comparing a QString treats null and empty as equal, so this asks for no text, not for a
        // null string.
        QCOMPARE(c.mssql.password, QString());
        QCOMPARE(c.mysql.password, QString());
        QVERIFY(!c.mssql.passwordKnown);
        QVERIFY(!c.mysql.passwordKnown);
        QCOMPARE(c.passwordProblem, QString());
        QVERIFY(!QFileInfo::exists(m_paths.allUsersConfigFile));

        // The second start finds the file and reads the same.
        const StartConfig again = readStartConfig(m_paths, m_store);
        QVERIFY(again.fileExisted);
        QCOMPARE(again.dbSource, 4);
        QCOMPARE(again.databasePath, m_paths.defaultDatabaseDir);
        QCOMPARE(again.mssql.port, 1433);
        QCOMPARE(again.mysql.port, 3306);
    }

    void firstStart_folderCannotBeCreated()
    {
        // A plain file named ".config" makes it impossible to create any folder below that path,
        // whatever rights the user running the test has.
        writeBytes(m_homeDir + ".config", "a file where the folder belongs");
        try {
            readStartConfig(m_paths, m_store);
            // Reached only if the call returns normally. QFAIL leaves the test at once and throws
            // nothing by default, so the handler below does not catch it.
            QFAIL("no exception");
        } catch (const ConfigFileError &e) {
            // The message has to name the folder, as that is what tells the user where to look.
            QVERIFY2(e.text().contains(m_paths.userConfigDir), qPrintable(e.text()));
        }
    }

    void ensureUserConfigDir_createsParents()
    {
        ensureUserConfigDir(m_paths);
        QVERIFY(QFileInfo(m_paths.userConfigDir).isDir());
        ensureUserConfigDir(m_paths); // an existing folder is fine
    }

    void database_data()
    {
        // This function runs before init() prepares the row, so the temporary home of the row is
        // not known yet. That is why the default folder is given as a placeholder, which
        // database() replaces.
        QTest::addColumn<QByteArray>("database");
        QTest::addColumn<int>("dbSource");
        QTest::addColumn<QString>("path"); // "<default>": the default folder
        QTest::newRow("SQLite with a folder")
            << QByteArray("DBSource=4\nDatabasePath=/Volumes/Daten/") << 4 << "/Volumes/Daten/";
        // The word "error" as a path stands for the default folder. The next two rows set its
        // limits: blanks around key and value are dropped before the comparison, but upper and
        // lower case count.
        QTest::newRow("error means the default") << QByteArray("DBSource=4\nDatabasePath=error") << 4 << "<default>";
        QTest::newRow("error with blanks") << QByteArray("DBSource=4\nDatabasePath =  error ") << 4 << "<default>";
        QTest::newRow("Error is a folder name") << QByteArray("DBSource=4\nDatabasePath=Error") << 4 << "Error";
        // An empty value is a value and is kept. Only a missing key, as in the next row, gives the
        // default folder.
        QTest::newRow("empty stays empty") << QByteArray("DBSource=4\nDatabasePath=") << 4 << "";
        QTest::newRow("missing path") << QByteArray("DBSource=4") << 4 << "<default>";
        QTest::newRow("missing kind") << QByteArray("DatabasePath=/x/") << 4 << "/x/";
        // Text that is no number counts like a missing kind and gives 4, SQLite. A number without
        // a meaning, such as 3 further down, is passed on unchanged.
        QTest::newRow("broken kind") << QByteArray("DBSource=SQLite\nDatabasePath=/x/") << 4 << "/x/";
        // The path is read for kind 4 only; for the other kinds it stays empty, even if the file
        // holds one.
        QTest::newRow("SQL Server ignores path") << QByteArray("DBSource=1\nDatabasePath=/x/") << 1 << "";
        QTest::newRow("MySQL ignores path") << QByteArray("DBSource=2\nDatabasePath=error") << 2 << "";
        QTest::newRow("unknown kind") << QByteArray("DBSource=3\nDatabasePath=/x/") << 3 << "";
        QTest::newRow("no section") << QByteArray() << 4 << "<default>";
    }

    void database()
    {
        QFETCH(QByteArray, database);
        QFETCH(int, dbSource);
        QFETCH(QString, path);
        // The row without a section still needs an existing file, or the first start would run and
        // write one. A file with only a MySQL section serves for that.
        const QByteArray file = database.isEmpty() ? QByteArray("[MySQL]\nPort=1\n") : "[Database]\n" + database + "\n";
        writeBytes(m_paths.userConfigFile, file);
        const StartConfig c = readStartConfig(m_paths, m_store);
        QVERIFY(c.fileExisted);
        QCOMPARE(c.dbSource, dbSource);
        QCOMPARE(c.databasePath, path == "<default>" ? m_paths.defaultDatabaseDir : path);
        // A value replaced by its default while reading is not written back: the file with
        // "DatabasePath=error" still says so afterwards.
        QCOMPARE(readBytes(m_paths.userConfigFile), file); // reading writes nothing
    }

    void servers_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("mssql"); // server, user, dbname, port
        QTest::addColumn<QStringList>("mysql");
        // Both sections are read whatever DBSource says. Section and key names match in any case,
        // as "[mysql]" and "USER" show, and the backslash in a server name is plain text, not an
        // escape.
        QTest::newRow("all set, any kind")
            << QByteArray("[Database]\nDBSource=2\n[MSSQL]\nServer=sql\\INST\nUser=sa\nDBName=Vertraege\n"
                          "Port=14330\n[mysql]\nserver=my.example.org\nUSER=qv\ndbname=qv\nport=3307\n")
            << QStringList{"sql\\INST", "sa", "Vertraege", "14330"}
            << QStringList{"my.example.org", "qv", "qv", "3307"};
        QTest::newRow("nothing set") << QByteArray("[Database]\nDBSource=1\n") << QStringList{"", "", "", "1433"}
                                     << QStringList{"", "", "", "3306"};
        // "eins" is no number and 99999999999 does not fit into 32 bits. Both give the default
        // port of their own section, not 0 and not a cut-off value.
        QTest::newRow("broken ports") << QByteArray("[MSSQL]\nPort=eins\n[MySQL]\nPort=99999999999\n")
                                      << QStringList{"", "", "", "1433"} << QStringList{"", "", "", "3306"};
    }

    void servers()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, mssql);
        QFETCH(QStringList, mysql);
        writeBytes(m_paths.userConfigFile, file);
        const StartConfig c = readStartConfig(m_paths, m_store);
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro's arguments at the commas inside the braces.
        QCOMPARE((QStringList{c.mssql.server, c.mssql.user, c.mssql.dbName, QString::number(c.mssql.port)}), mssql);
        QCOMPARE((QStringList{c.mysql.server, c.mysql.user, c.mysql.dbName, QString::number(c.mysql.port)}), mysql);
    }

    // Only the configured server's item is read. The item wins; the file's
    // Password key only stands in for a missing item or one the keychain did
    // not give. The other section gets its key, and its item counts as not
    // read, as does the configured one when the keychain did not answer.
    void passwords_data()
    {
        QTest::addColumn<int>("dbSource");
        QTest::addColumn<QString>("item");    // null: no item
        QTest::addColumn<QString>("fileKey"); // null: no key
        QTest::addColumn<bool>("failing");
        QTest::addColumn<QString>("expected"); // of the configured section
        // Each case runs for both servers, so a mix-up of the two sections cannot pass unnoticed
        // in one of them.
        for (const int kind : {1, 2}) {
            const QByteArray name = kind == 1 ? "SQL Server: " : "MySQL: ";
            QTest::newRow(name + "item only") << kind << "geheim" << QString() << false << "geheim";
            QTest::newRow(name + "item beats key") << kind << "geheim"
                                                   << "alt" << false << "geheim";
            // "" is a stored item with an empty password, QString() is no item at all. The test
            // tells them apart with isNull(), so the two must not be exchanged in these rows.
            QTest::newRow(name + "empty item beats key") << kind << ""
                                                         << "alt" << false << "";
            QTest::newRow(name + "key without item") << kind << QString() << "alt" << false << "alt";
            QTest::newRow(name + "neither") << kind << QString() << QString() << false << "";
            // The item exists but cannot be fetched, so the key from the file is used. The next
            // row has no key either and ends with an empty password.
            QTest::newRow(name + "keychain does not answer") << kind << "geheim"
                                                             << "alt" << true << "alt";
            QTest::newRow(name + "keychain does not answer, no key") << kind << "geheim" << QString() << true << "";
        }
        // With SQLite neither section is the configured one, so the expected column is not
        // compared in this row; the checks for sections not read apply to both.
        QTest::newRow("SQLite reads none") << 4 << "geheim"
                                           << "alt" << false << "";
    }

    void passwords()
    {
        QFETCH(int, dbSource);
        QFETCH(QString, item);
        QFETCH(QString, fileKey);
        QFETCH(bool, failing);
        QFETCH(QString, expected);
        QByteArray file = "[Database]\nDBSource=" + QByteArray::number(dbSource) + "\n";
        // Every password gets the section name at its end, for example "alt-MSSQL" and
        // "alt-MySQL", so a value taken from the wrong section fails the comparison. An empty item
        // stays empty.
        for (const char *section : {"MSSQL", "MySQL"}) {
            file += QByteArray("[") + section + "]\nServer=s\n";
            if (!fileKey.isNull())
                file += "Password=" + fileKey.toUtf8() + "-" + section + "\n";
            if (!item.isNull())
                m_store.writePassword(section, item.isEmpty() ? item : item + "-" + section);
        }
        writeBytes(m_paths.userConfigFile, file);
        // Switched on only after the items are stored, so that the failure concerns reading alone.
        m_store.setFailing(failing);
        const StartConfig c = readStartConfig(m_paths, m_store);
        const QString wanted = dbSource == 1 ? "MSSQL" : dbSource == 2 ? "MySQL" : "";
        // Exactly one read for a server kind and none for SQLite. A read that fails is listed too,
        // so the rows with a failing keychain expect the same list.
        QCOMPARE(m_store.reads(), wanted.isEmpty() ? QStringList() : QStringList{wanted});
        for (const auto &[section, server] :
             {std::pair{QStringLiteral("MSSQL"), &c.mssql}, std::pair{QStringLiteral("MySQL"), &c.mysql}}) {
            if (section == wanted) {
                QCOMPARE(server->password, expected.isEmpty() ? expected : expected + "-" + section);
                // Known means that the keychain answered, not that it had an item. In the row
                // "neither" the flag is true and the password empty, so a later save may change
                // the item.
                QCOMPARE(server->passwordKnown, !failing);
            } else {
                // not read: only what the file holds, and nothing known of the item
                QCOMPARE(server->password, fileKey.isNull() ? QString() : fileKey + "-" + section);
                QVERIFY(!server->passwordKnown);
            }
        }
        QCOMPARE(c.configuredAccount(), wanted);
        // A keychain that does not answer does not stop the start. The reason is handed on in this
        // field, and the start goes on with what the file holds.
        QCOMPARE(c.passwordProblem,
                 failing && !wanted.isEmpty() ? keychain::MemoryPasswordStore::failingReason() : QString());
    }

    // With both files the database comes from the all-users file, the
    // geometry from the per-user file.
    void allUsersFile_winsForDatabaseOnly()
    {
        // Each value differs from its counterpart in the all-users file, so the checks show which
        // file it came from. "meins" must not appear even as a fallback.
        writeBytes(m_paths.userConfigFile, "[Database]\nDBSource=4\nDatabasePath=/mine/\n[MySQL]\nPassword=meins\n"
                                           "[WPosition]\nLeft=100\nTop=200\nWidth=900\nHeight=700\nMax=0\n");
        const QByteArray shared = "[Database]\nDBSource=2\n[MySQL]\nServer=shared\nPassword=geteilt\n"
                                  "[WPosition]\nLeft=1\nMax=1\n";
        writeBytes(m_paths.allUsersConfigFile, shared);
        const QDateTime old(QDate(2021, 6, 1), QTime(12, 0), Qt::UTC);
        // The old time reveals a write that leaves the same bytes, which comparing the content
        // alone would miss.
        setOldTime(m_paths.allUsersConfigFile, old);

        const StartConfig c = readStartConfig(m_paths, m_store);
        QVERIFY(c.fromAllUsersFile);
        QVERIFY(c.fileExisted);
        QCOMPARE(c.fileRead, m_paths.allUsersConfigFile);
        QCOMPARE(c.dbSource, 2);
        QCOMPARE(c.databasePath, QString());
        QCOMPARE(c.mysql.server, QString("shared"));
        // The store is empty here, so the password comes from the Password key, and from that of
        // the all-users file.
        QCOMPARE(c.mysql.password, QString("geteilt"));

        const auto g = readWindowGeometry(m_paths);
        QVERIFY(g);
        // Left=1 and Max=1 in the all-users file would give 1 and full screen here if the geometry
        // were taken from there.
        QCOMPARE(g->left, 100);
        QCOMPARE(g->height, 700);
        QVERIFY(!g->fullScreen);

        QCOMPARE(readBytes(m_paths.allUsersConfigFile), shared);
        QCOMPARE(QFileInfo(m_paths.allUsersConfigFile).lastModified().toUTC(), old);
    }

    // An all-users file without a per-user file: nothing is created and the
    // window keeps its designed geometry.
    void allUsersFile_withoutPerUserFile()
    {
        writeBytes(m_paths.allUsersConfigFile, "[Database]\nDBSource=4\nDatabasePath=error\n");
        const StartConfig c = readStartConfig(m_paths, m_store);
        QVERIFY(c.fileExisted);
        // The default folder is the user's own one even when the word "error" stands in the
        // all-users file.
        QCOMPARE(c.databasePath, m_paths.defaultDatabaseDir);
        QVERIFY(!QFileInfo::exists(m_paths.userConfigFile));
        QVERIFY(!readWindowGeometry(m_paths));
    }

    // ---- window geometry ---------------------------------------------------

    void geometry_read_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QList<int>>("expected"); // left, top, width, height, fullScreen
        // A file without the section gives the designed geometry of 850 by 630 at 20, 20. That
        // differs from having no file, where no geometry is returned at all.
        QTest::newRow("no section") << QByteArray() << QList<int>{20, 20, 850, 630, 0};
        // A negative position is valid, as for a window on a screen to the left of the main one,
        // and must not be replaced by the default.
        QTest::newRow("all set") << QByteArray("[WPosition]\nLeft=-1200\nTop=40\nWidth=1400\nHeight=900\nMax=0\n")
                                 << QList<int>{-1200, 40, 1400, 900, 0};
        QTest::newRow("full screen") << QByteArray("[WPosition]\nMax=1\n") << QList<int>{20, 20, 850, 630, 1};
        // Full screen is stored as exactly 1. Any other number or a word, as in this row and the
        // next two, means a normal window.
        QTest::newRow("Max 2 is normal") << QByteArray("[WPosition]\nMax=2\n") << QList<int>{20, 20, 850, 630, 0};
        QTest::newRow("Max -1 is normal") << QByteArray("[WPosition]\nMax=-1\n") << QList<int>{20, 20, 850, 630, 0};
        QTest::newRow("Max true is normal") << QByteArray("[WPosition]\nMax=true\n") << QList<int>{20, 20, 850, 630, 0};
        // A word, an exponent and an empty value are not accepted as whole numbers, and each field
        // falls back on its own: "1e3" gives the default top of 20, not 1000.
        QTest::newRow("garbage") << QByteArray("[wposition]\nleft=links\nTOP=1e3\nWidth=\nHeight=4294967926\n")
                                 << QList<int>{20, 20, 850, 630, 0};
    }

    void geometry_read()
    {
        QFETCH(QByteArray, section);
        QFETCH(QList<int>, expected);
        writeBytes(m_paths.userConfigFile, "[Database]\nDBSource=4\n" + section);
        const auto g = readWindowGeometry(m_paths);
        // Stops the test if no geometry came back, as the next line reads through the optional.
        QVERIFY(g);
        QCOMPARE((QList<int>{g->left, g->top, g->width, g->height, int(g->fullScreen)}), expected);
    }

    void geometry_readWithoutFile()
    {
        // Asking for the geometry must not create the file, or the next start would no longer
        // count as the first one.
        QVERIFY(!readWindowGeometry(m_paths));
        QVERIFY(!QFileInfo::exists(m_paths.userConfigFile));
    }

    void geometry_writeNormal()
    {
        writeBytes(m_paths.userConfigFile, "[Database]\nDBSource=4\n");
        writeWindowGeometry(m_paths, WindowGeometry{-5, 30, 1000, 700, false});
        // The existing section keeps its text and the new one follows after a blank line. Max is
        // written first, then the four numbers.
        QCOMPARE(readBytes(m_paths.userConfigFile),
                 kBom + "[Database]\nDBSource=4\n\n[WPosition]\nMax=0\nLeft=-5\nTop=30\nWidth=1000\nHeight=700\n");
    }

    // Full screen keeps the last normal geometry, so leaving full screen
    // after the next start returns to it.
    void geometry_fullScreenRoundTrip()
    {
        writeBytes(m_paths.userConfigFile, "[Database]\nDBSource=4\n");
        writeWindowGeometry(m_paths, WindowGeometry{11, 22, 1111, 777, false});
        // The size passed with full screen is that of the screen, so the writer drops it and
        // changes only Max. The file keeps 11, 22, 1111 and 777 from the call before.
        writeWindowGeometry(m_paths, WindowGeometry{0, 0, 2560, 1440, true});
        QCOMPARE(readBytes(m_paths.userConfigFile),
                 kBom + "[Database]\nDBSource=4\n\n[WPosition]\nMax=1\nLeft=11\nTop=22\nWidth=1111\nHeight=777\n");
        auto g = readWindowGeometry(m_paths);
        QVERIFY(g && g->fullScreen);
        QCOMPARE((QList<int>{g->left, g->top, g->width, g->height}), (QList<int>{11, 22, 1111, 777}));

        // A normal window replaces all four numbers and sets Max back to 0.
        writeWindowGeometry(m_paths, WindowGeometry{5, 6, 900, 650, false});
        g = readWindowGeometry(m_paths);
        QVERIFY(g && !g->fullScreen);
        QCOMPARE((QList<int>{g->left, g->top, g->width, g->height}), (QList<int>{5, 6, 900, 650}));
    }

    // Closing writes into the per-user file only, never the all-users one.
    void geometry_writeLeavesAllUsersFileAlone()
    {
        const QByteArray shared = "[Database]\nDBSource=2\n";
        writeBytes(m_paths.allUsersConfigFile, shared);
        // The all-users file lies in another folder and no first start has run, so the per-user
        // folder does not exist yet.
        ensureUserConfigDir(m_paths);
        // An empty initializer gives the same values as reading a file without the section: 20,
        // 20, 850, 630 and no full screen.
        writeWindowGeometry(m_paths, WindowGeometry{});
        QCOMPARE(readBytes(m_paths.allUsersConfigFile), shared);
        QCOMPARE(readBytes(m_paths.userConfigFile),
                 kBom + "[WPosition]\nMax=0\nLeft=20\nTop=20\nWidth=850\nHeight=630\n");
        // The database still comes from the all-users file.
        QCOMPARE(readStartConfig(m_paths, m_store).dbSource, 2);
    }

    // ---- database dialog ---------------------------------------------------

    static DialogConfig sampleDialog(bool allUsers)
    {
        // With its parameter and return value this function is not taken for a test by QtTest,
        // although it stands among the slots.
        DialogConfig d;
        d.allUsers = allUsers;
        d.dbSource = 2;
        d.databasePath = "/Volumes/Daten/";
        // passwordKnown is left at its default, and with that a save stores both passwords, as the
        // next test checks.
        d.mssql = ServerSettings{"sql\\INST", "sa", "Vertraege", 1433, "ms-geheim"};
        d.mysql = ServerSettings{"my.example.org", "qv", "qv", 3307, "my-geheim"};
        return d;
    }

    void dialog_newFileExactBytes()
    {
        ensureUserConfigDir(m_paths);
        writeDialogConfig(m_paths, sampleDialog(false), m_store);
        // In a new file DatabasePath comes before DBSource and a blank line parts the sections.
        // The path is written although the kind is MySQL, and both servers are written, not only
        // the chosen one. No Password key appears.
        QCOMPARE(readBytes(m_paths.dialogUserConfigFile),
                 kBom + "[Database]\nDatabasePath=/Volumes/Daten/\nDBSource=2\n"
                        "\n[MSSQL]\nServer=sql\\INST\nUser=sa\nDBName=Vertraege\nPort=1433\n"
                        "\n[MySQL]\nServer=my.example.org\nUser=qv\nDBName=qv\nPort=3307\n");
        // The whole map is compared, so an item under an unexpected name would fail the test as
        // well.
        QCOMPARE(m_store.items(), (QMap<QString, QString>{{"MSSQL", "ms-geheim"}, {"MySQL", "my-geheim"}}));
    }

    // Not for all users: the all-users file goes, the per-user file gets the
    // database settings and keeps its window geometry; Password keys go.
    void dialog_perUser()
    {
        writeBytes(m_paths.allUsersConfigFile, "[Database]\nDBSource=1\n");
        // Mixes what the writer has to cope with: keys in another order, a Password key in lower
        // case, and the window section between the two servers.
        writeBytes(m_paths.dialogUserConfigFile,
                   "[Database]\nDBSource=4\nDatabasePath=error\n[MSSQL]\nPassword=alt\nServer=old\n"
                   "[WPosition]\nLeft=300\nMax=1\n[MySQL]\npassword=auch alt\n");

        writeDialogConfig(m_paths, sampleDialog(false), m_store);

        QVERIFY(!QFileInfo::exists(m_paths.allUsersConfigFile));
        // Keys already there are changed in place, so DBSource stays ahead of DatabasePath here,
        // unlike in a new file. Missing keys are added at the end of their section: Server remains
        // from the old file, then User, DBName and Port follow. No blank lines are put between
        // existing sections.
        QCOMPARE(readBytes(m_paths.dialogUserConfigFile),
                 kBom + "[Database]\nDBSource=2\nDatabasePath=/Volumes/Daten/\n"
                        "[MSSQL]\nServer=sql\\INST\nUser=sa\nDBName=Vertraege\nPort=1433\n"
                        "[WPosition]\nLeft=300\nMax=1\n"
                        "[MySQL]\nServer=my.example.org\nUser=qv\nDBName=qv\nPort=3307\n");

        QCOMPARE(m_store.items(), (QMap<QString, QString>{{"MSSQL", "ms-geheim"}, {"MySQL", "my-geheim"}}));
        const StartConfig c = readStartConfig(m_paths, m_store);
        QVERIFY(!c.fromAllUsersFile);
        QCOMPARE(c.dbSource, 2);
        // The Password keys are gone from the file, so this value can only come from the keychain.
        QCOMPARE(c.mysql.password, QString("my-geheim"));
        QCOMPARE(c.mysql.port, 3307);
    }

    // For all users: the folder is created with its parents, the all-users
    // file written, the per-user file untouched.
    void dialog_allUsers()
    {
        writeBytes(m_paths.userConfigFile, "[Database]\nDBSource=4\n[MySQL]\nPassword=alt\n[WPosition]\nLeft=1\n");
        // Makes sure that the save below has to create the parent folder too, not only the last
        // one.
        QVERIFY(!QFileInfo::exists(m_home->filePath("Shared")));

        DialogConfig d = sampleDialog(true);
        // With kind 1 the start further down reads the SQL Server item, so the check of its
        // password covers the keychain as well.
        d.dbSource = 1;
        writeDialogConfig(m_paths, d, m_store);

        QVERIFY(QFileInfo(m_paths.allUsersConfigDir).isDir());
        // the per-user file keeps its sections, but not the password in the clear
        QCOMPARE(readBytes(m_paths.userConfigFile), kBom + "[Database]\nDBSource=4\n[MySQL]\n[WPosition]\nLeft=1\n");
        const StartConfig c = readStartConfig(m_paths, m_store);
        QVERIFY(c.fromAllUsersFile);
        QCOMPARE(c.dbSource, 1);
        QCOMPARE(c.mssql.server, QString("sql\\INST"));
        QCOMPARE(c.mssql.password, QString("ms-geheim"));
        QCOMPARE(m_store.items(), (QMap<QString, QString>{{"MSSQL", "ms-geheim"}, {"MySQL", "my-geheim"}}));
        QCOMPARE(readWindowGeometry(m_paths)->left, 1);

        // Saving again for all users keeps the file; unticked removes it.
        writeDialogConfig(m_paths, d, m_store);
        QVERIFY(QFileInfo::exists(m_paths.allUsersConfigFile));
        // Unticking removes the all-users file, as start would otherwise go on preferring it and
        // the settings just saved for the user would have no effect.
        writeDialogConfig(m_paths, sampleDialog(false), m_store);
        QVERIFY(!QFileInfo::exists(m_paths.allUsersConfigFile));
        QVERIFY(!readStartConfig(m_paths, m_store).fromAllUsersFile);
    }

    // A password read from an old file's Password key moves into the
    // keychain at the next save; the other server's item, not read at start,
    // stays as it is until a password is given for it; an empty one then
    // removes the item.
    void dialog_passwordsMoveToKeychain()
    {
        writeBytes(m_paths.dialogUserConfigFile, "[Database]\nDBSource=1\n[MSSQL]\nServer=s\nPassword=aus der Datei\n");
        m_store.writePassword("MySQL", "bleibt");
        const StartConfig start = readStartConfig(m_paths, m_store);
        QCOMPARE(start.mssql.password, QString("aus der Datei"));
        // There is no item, but the keychain has said so. The password from the file is therefore
        // all there is, and the save may store it.
        QVERIFY(start.mssql.passwordKnown);
        QVERIFY(!start.mysql.passwordKnown);

        DialogConfig d;
        d.dbSource = start.dbSource;
        // Copying the whole settings takes passwordKnown along. For MySQL it is false, and only
        // this flag tells the save that the empty password is not a wish to remove the item.
        d.mssql = start.mssql;
        d.mysql = start.mysql;
        writeDialogConfig(m_paths, d, m_store);

        QCOMPARE(m_store.items(), (QMap<QString, QString>{{"MSSQL", "aus der Datei"}, {"MySQL", "bleibt"}}));
        const ConfigFile ini(m_paths.dialogUserConfigFile);
        // The key leaves the file in the same save that stores the item, and the next start must
        // give the same password from the keychain.
        QVERIFY(!ini.valueExists("MSSQL", "Password"));
        QCOMPARE(readStartConfig(m_paths, m_store).mssql.password, QString("aus der Datei"));

        // The password was already empty at the first save and the item stayed. The same empty
        // text now removes it, because the flag says that it is meant.
        d.mysql.passwordKnown = true; // the user emptied the field
        d.mysql.password.clear();
        writeDialogConfig(m_paths, d, m_store);
        QCOMPARE(m_store.items(), (QMap<QString, QString>{{"MSSQL", "aus der Datei"}}));
    }

    // A section whose item was not read keeps its item, whatever it holds,
    // and its Password key, in the written file and in a per-user file
    // beside the all-users one; the known section is stored as before.
    void dialog_unreadItemLeftAlone_data()
    {
        QTest::addColumn<bool>("allUsers");
        QTest::addColumn<QString>("item"); // null: none stored
        QTest::newRow("per user, item stored") << false << "im Schlüsselbund";
        QTest::newRow("per user, no item") << false << QString();
        QTest::newRow("all users, item stored") << true << "im Schlüsselbund";
        // An empty item is still an item: it must neither be removed nor be filled from the file's
        // key.
        QTest::newRow("all users, empty item") << true << "";
    }

    void dialog_unreadItemLeftAlone()
    {
        QFETCH(bool, allUsers);
        QFETCH(QString, item);
        // DBSource=2 makes MySQL the configured server, so the MSSQL item is not read at start and
        // its key in clear text is all that start knows of it.
        const QByteArray old = "[Database]\nDBSource=2\n[MySQL]\nServer=m\n[MSSQL]\nPassword=klar\nServer=s\n";
        writeBytes(m_paths.userConfigFile, old);
        if (!item.isNull())
            m_store.writePassword("MSSQL", item);
        const StartConfig start = readStartConfig(m_paths, m_store);
        QCOMPARE(m_store.reads(), QStringList{"MySQL"});
        QVERIFY(!start.mssql.passwordKnown);

        DialogConfig d = sampleDialog(allUsers);
        // Holds "klar" from the file. If the save stored it, it would overwrite an item that may
        // hold another, newer password.
        d.mssql.password = start.mssql.password; // what the dialog keeps behind its mask
        d.mssql.passwordKnown = false;
        writeDialogConfig(m_paths, d, m_store);

        QMap<QString, QString> expected{{"MySQL", "my-geheim"}};
        if (!item.isNull())
            expected.insert("MSSQL", item);
        // The item is the same as before or still missing, so a password the user was not shown is
        // neither replaced nor added.
        QCOMPARE(m_store.items(), expected);
        const QString written = allUsers ? m_paths.allUsersConfigFile : m_paths.dialogUserConfigFile;
        if (allUsers) {
            const ConfigFile perUser(m_paths.userConfigFile);
            // The fallback "-" cannot be mistaken for a stored value, so a missing key shows up as
            // "-". The key has to stay because it may be the only copy of the password.
            QCOMPARE(perUser.readString("MSSQL", "Password", "-"), QString("klar"));
        } else {
            QCOMPARE(ConfigFile(written).readString("MSSQL", "Password", "-"), QString("klar"));
        }
        QVERIFY(!ConfigFile(written).valueExists("MySQL", "Password"));
        // Only the password of the unread section is left alone. Its server, user, database name
        // and port are saved as usual.
        QCOMPARE(ConfigFile(written).readString("MSSQL", "Server", "-"), QString("sql\\INST"));
    }

    // Under another executable name the dialog still writes "Quorvanta.cfg"
    // in the per-user folder, and start reads the file named after the
    // executable.
    void dialog_fileNameUnderOtherExecutable()
    {
        // Uses the unchanged paths, since m_paths has the two file names made equal by init().
        const ConfigPaths real = ConfigPaths::current();
        writeBytes(real.userConfigFile, "[Database]\nDBSource=4\n");
        writeDialogConfig(real, sampleDialog(false), m_store);
        QCOMPARE(QFileInfo(real.dialogUserConfigFile).fileName(), QString("Quorvanta.cfg"));
        QCOMPARE(ConfigFile(real.dialogUserConfigFile).readInteger("Database", "DBSource", 0), 2);
        // Without the mark at its start the file is as the test wrote it, so the save went only to
        // the dialog's file. The start below therefore still gives 4, not the 2 just saved.
        QCOMPARE(readBytes(real.userConfigFile), QByteArray("[Database]\nDBSource=4\n"));
        QCOMPARE(readStartConfig(real, m_store).dbSource, 4);
    }

    void dialog_noKindLeavesDBSource()
    {
        writeBytes(m_paths.dialogUserConfigFile, "[Database]\nDBSource=1\n");
        DialogConfig d = sampleDialog(false);
        // Without a chosen kind the save leaves the DBSource line as it is, here 1, but still
        // writes the path and the server sections.
        d.dbSource.reset();
        writeDialogConfig(m_paths, d, m_store);
        const ConfigFile ini(m_paths.dialogUserConfigFile);
        QCOMPARE(ini.readInteger("Database", "DBSource", 0), 1);
        QCOMPARE(ini.readString("Database", "DatabasePath", "-"), QString("/Volumes/Daten/"));
    }

    // When the keychain refuses, the file stays as it was, Password keys
    // included, so nothing is lost.
    void dialog_keychainFailureKeepsFile()
    {
        const QByteArray old = "[Database]\nDBSource=1\n[MSSQL]\nPassword=alt\n";
        writeBytes(m_paths.dialogUserConfigFile, old);
        m_store.setFailing(true);
        // The passwords have to reach the keychain before the file is written. In the other order
        // the Password keys would already be gone when the keychain refuses, and "alt" would be
        // lost.
        QVERIFY_THROWS_EXCEPTION(keychain::KeychainError, writeDialogConfig(m_paths, sampleDialog(false), m_store));
        QCOMPARE(readBytes(m_paths.dialogUserConfigFile), old);
    }

    // The first step alone, as the dialog runs it before deciding to save.
    void dialog_prepareOnly()
    {
        writeBytes(m_paths.allUsersConfigFile, "[Database]\nDBSource=1\n");
        QCOMPARE(prepareDialogConfigFile(m_paths, true), m_paths.allUsersConfigFile);
        QVERIFY(QFileInfo::exists(m_paths.allUsersConfigFile));
        // Preparing for one user already deletes the all-users file, before anything is saved. It
        // returns the path to write to but does not create that file.
        QCOMPARE(prepareDialogConfigFile(m_paths, false), m_paths.dialogUserConfigFile);
        QVERIFY(!QFileInfo::exists(m_paths.allUsersConfigFile));
        QVERIFY(!QFileInfo::exists(m_paths.dialogUserConfigFile));
    }

    void dialog_allUsersFolderCannotBeCreated()
    {
        writeBytes(m_home->filePath("Shared"), "a file where the folder belongs");
        try {
            writeDialogConfig(m_paths, sampleDialog(true), m_store);
            QFAIL("no exception");
        } catch (const ConfigFileError &e) {
            QVERIFY2(e.text().contains(m_paths.allUsersConfigDir), qPrintable(e.text()));
        }
        // The folder is created before the passwords are stored, so a save that fails here leaves
        // the keychain unchanged. The order is folder, keychain, file.
        QVERIFY(m_store.items().isEmpty());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The include after it brings in
// the meta-object code, which a class with Q_OBJECT declared in a .cpp file needs in order to
// link.
QTEST_GUILESS_MAIN(TstDbConfig)
#include "tst_dbconfig.moc"
