// The INI object of the configuration file and the program's paths.
#include "data/configfile.h"
#include "data/paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The UTF-8 byte-order mark. Files may come without it, but the expected bytes of each written
// file begin with it.
const QByteArray kBom("\xEF\xBB\xBF");

// Replaces the whole file, so a name used by an earlier row or test leaves nothing behind. Without
// text mode no line end is translated, which the CR and CRLF tests rely on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The marker makes a file that cannot be opened differ from an empty one when the bytes are
// compared.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// A file as people and older versions leave it: comments, blank lines, odd
// spacing and case, a key before any section, an unknown section.
const QByteArray kHandEdited = "; Quorvanta configuration\n"
                               "orphan=before any section\n"
                               "\n"
                               "[database]\n"
                               "  dbsource = 2   \n"
                               "# the folder below is not used for MySQL\n"
                               "DatabasePath=/Volumes/Daten/Verträge/\n"
                               "\n"
                               "[Custom]\n"
                               "Colour = blue ; not a comment\n"
                               "Quoted=\"  kept  \"\n"
                               "\n"
                               "[MySQL]\n"
                               "Server=db.example.org\n"
                               "Port=3307\n"
                               "; trailing comment of the file\n";

} // namespace

// Most tests follow one path: writeBytes() lays down exact bytes, a ConfigFile reads them and is
// changed in memory, save() puts them on disk, and readBytes() or a fresh ConfigFile shows the
// result. The files lie in one temporary folder shared by the tests, except where a test limits or
// locks its folder and takes its own.
class TstConfigFile : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    // Only builds the path and creates nothing; the tests for missing files and folders depend on
    // that.
    QString file(const QString &name) const { return m_tmp.filePath(name); }

private slots:
    // When this check fails, Qt Test runs none of the tests, so none works with an invalid folder.
    void initTestCase() { QVERIFY(m_tmp.isValid()); }

    // ---- paths -------------------------------------------------------------

    void paths_followHomeAndExecutable()
    {
        // HOME belongs to the whole process; it is kept here and put back in the last line of the
        // test.
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", m_tmp.path().toUtf8());
        // A folder set in this variable would win over the shared default that is checked further
        // down.
        qunsetenv(paths::kAllUsersConfigDirEnv);
        const QString home = m_tmp.path() + "/";

        // homeDir() ends with a slash, while appDir() has none. Code that joins paths has to know
        // which of the two it gets.
        QCOMPARE(paths::homeDir(), home);
        // The program name is that of the running test binary, so renaming the test target changes
        // this and the paths below that contain it.
        QCOMPARE(paths::progName(), QStringLiteral("data_tst_configfile"));
        QCOMPARE(paths::appDir(), QCoreApplication::applicationDirPath());
        QVERIFY(!paths::appDir().endsWith('/'));
        QCOMPARE(paths::resourcesDir(), paths::appDir() + "/../Resources/");
        QCOMPARE(paths::templateDatabaseFile(), paths::appDir() + "/../Resources/Quorvanta.sqlite");
        QCOMPARE(paths::mysqlCreationScript(), paths::appDir() + "/../Resources/CreateMySQL.sql");
        QCOMPARE(paths::mssqlCreationScript(), paths::appDir() + "/../Resources/CreateMSSQL.sql");
        QCOMPARE(paths::manualFile(), paths::appDir() + "/../Resources/Quorvanta.pdf");
        QCOMPARE(paths::userConfigDir(), home + ".config/data_tst_configfile");
        QCOMPARE(paths::userConfigFile(), home + ".config/data_tst_configfile/data_tst_configfile.cfg");
        // In the same user folder, but with a fixed file name instead of the program's name.
        QCOMPARE(paths::dialogUserConfigFile(), home + ".config/data_tst_configfile/Quorvanta.cfg");
        QCOMPARE(paths::creationLogFile(), home + ".config/data_tst_configfile/error.log");
        QCOMPARE(paths::defaultDatabaseDir(), home + "Documents/data_tst_configfile/");
        QCOMPARE(paths::defaultDatabaseFile(), home + "Documents/data_tst_configfile/Quorvanta.sqlite");
        QCOMPARE(paths::allUsersConfigDir(), QStringLiteral("/Users/Shared/.config/Quorvanta"));
        QCOMPARE(paths::allUsersConfigFile(), QStringLiteral("/Users/Shared/.config/Quorvanta/Quorvanta.cfg"));

        // A home with its own trailing slash does not get a second one.
        qputenv("HOME", (m_tmp.path() + "/").toUtf8());
        QCOMPARE(paths::homeDir(), home);

        qputenv("HOME", oldHome);
    }

    // An unset variable is a null string here, and an empty one is a string that is not null. Both
    // must lead to the default folder.
    void paths_allUsersOverride_data()
    {
        QTest::addColumn<QString>("env");
        QTest::addColumn<QString>("dir");
        QTest::newRow("unset") << QString() << "/Users/Shared/.config/Quorvanta";
        QTest::newRow("empty") << ""
                               << "/Users/Shared/.config/Quorvanta";
        QTest::newRow("plain") << "/tmp/x/shared"
                               << "/tmp/x/shared";
        // All slashes at the end go, not just one; the file name is then appended with a single
        // slash.
        QTest::newRow("trailing slashes") << "/tmp/x/shared//"
                                          << "/tmp/x/shared";
    }

    void paths_allUsersOverride()
    {
        QFETCH(QString, env);
        QFETCH(QString, dir);
        // qputenv() with an empty value would still define the variable, so the null row has to
        // remove it instead.
        if (env.isNull())
            qunsetenv(paths::kAllUsersConfigDirEnv);
        else
            qputenv(paths::kAllUsersConfigDirEnv, env.toUtf8());
        QCOMPARE(paths::allUsersConfigDir(), dir);
        QCOMPARE(paths::allUsersConfigFile(), dir + "/Quorvanta.cfg");
        // Leaves the process without the override, for the next row and for later tests.
        qunsetenv(paths::kAllUsersConfigDirEnv);
    }

    // ---- reading -----------------------------------------------------------

    void read_encodingAndLineEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The base text; most other rows derive from it by changing only line ends or the mark in
        // front, so all must read alike.
        const QByteArray lf = "[Database]\nDatabasePath=/Users/jörg/Verträge/\nDBSource=1\n";
        QByteArray crlf = lf;
        crlf.replace("\n", "\r\n");
        QTest::newRow("utf-8") << lf;
        QTest::newRow("utf-8 with BOM") << kBom + lf;
        QTest::newRow("crlf") << crlf;
        QTest::newRow("crlf with BOM") << kBom + crlf;
        // Takes off the last line feed, so the final key ends with the file.
        QTest::newRow("no final line end") << lf.chopped(1);
        QByteArray cr = lf;
        cr.replace("\n", "\r");
        QTest::newRow("cr only") << cr;
        QTest::newRow("cr only with BOM") << kBom + cr;
        // One line each with CR, CRLF and LF. The kind of line end must be found line by line, and
        // CRLF counts as one end, not two.
        QTest::newRow("mixed") << QByteArray("[Database]\rDatabasePath=/Users/jörg/Verträge/\r\nDBSource=1\n");
    }

    void read_encodingAndLineEnds()
    {
        QFETCH(QByteArray, bytes);
        writeBytes(file("enc.cfg"), bytes);
        const ConfigFile ini(file("enc.cfg"));
        QVERIFY(ini.existed());
        // A byte-order mark left in front of the first line would keep "[Database]" from being
        // seen as a header.
        QCOMPARE(ini.sections(), QStringList{"Database"});
        QCOMPARE(ini.readString("Database", "DatabasePath", "x"), QStringLiteral("/Users/jörg/Verträge/"));
        // The default 4 differs from the stored 1, so a value that was not found cannot pass as
        // read.
        QCOMPARE(ini.readInteger("Database", "DBSource", 4), 1);

        // Written back with exactly one byte-order mark, the rest as it was.
        ConfigFile again(file("enc.cfg"));
        // The same value again: it marks the object for writing but leaves the line alone, so
        // save() shows how the file is written back without an edit.
        again.writeInteger("Database", "DBSource", 1);
        again.save();
        // A mark already in the input is cut off before kBom goes in front; otherwise two would be
        // expected for such rows.
        QCOMPARE(readBytes(file("enc.cfg")), kBom + (bytes.startsWith(kBom) ? bytes.mid(3) : bytes));
    }

    // Names are found in any case; names and values lose surrounding blanks.
    void read_namesAndTrimming_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("section and key lower case") << "database"
                                                    << "dbsource"
                                                    << "2";
        QTest::newRow("upper case") << "DATABASE"
                                    << "DBSOURCE"
                                    << "2";
        QTest::newRow("mixed") << "dAtAbAsE"
                               << "DatabasePath"
                               << "/Volumes/Daten/Verträge/";
        // A semicolon starts a comment only at the start of a line. Inside a value it is kept.
        QTest::newRow("value keeps inner text") << "custom"
                                                << "colour"
                                                << "blue ; not a comment";
        // Blanks within the quotes survive because the quote marks, not the blanks, are the ends
        // of the value.
        QTest::newRow("quotes are plain text") << "Custom"
                                               << "Quoted"
                                               << "\"  kept  \"";
        QTest::newRow("last section") << "mysql"
                                      << "PORT"
                                      << "3307";
        // Lines above the first header can be reached through no section, not even the empty name,
        // though they stay in the file.
        QTest::newRow("key before any section is in none") << ""
                                                           << "orphan"
                                                           << "<default>";
        QTest::newRow("comment is no key") << "Database"
                                           << "# the folder below is not used for MySQL"
                                           << "<default>";
        QTest::newRow("key of another section") << "Custom"
                                                << "Server"
                                                << "<default>";
    }

    // "<default>" serves twice: as the default passed in and as the sign that the key must not
    // exist. readString() and valueExists() have to agree on each row.
    void read_namesAndTrimming()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeBytes(file("hand.cfg"), kHandEdited);
        const ConfigFile ini(file("hand.cfg"));
        QCOMPARE(ini.readString(section, key, "<default>"), expected);
        QCOMPARE(ini.valueExists(section, key), expected != "<default>");
    }

    // Section names are listed in the file's order and spelling, so "database" stays in lower
    // case, while sectionExists() ignores case.
    void read_sections()
    {
        writeBytes(file("hand.cfg"), kHandEdited);
        const ConfigFile ini(file("hand.cfg"));
        QCOMPARE(ini.sections(), (QStringList{"database", "Custom", "MySQL"}));
        QVERIFY(ini.sectionExists("DATABASE"));
        QVERIFY(ini.sectionExists("mysql"));
        QVERIFY(!ini.sectionExists("MSSQL"));
        QVERIFY(!ini.sectionExists("WPosition"));
    }

    // The rows that expect -1 expect the default: text that is not wholly a decimal number in the
    // range of int counts as no number.
    void read_integers_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain") << QByteArray("N=1433") << 1433;
        QTest::newRow("blanks") << QByteArray("N =  42  ") << 42;
        QTest::newRow("negative") << QByteArray("N=-20") << -20;
        QTest::newRow("plus sign") << QByteArray("N=+7") << 7;
        // Read as octal, 010 would be 8.
        QTest::newRow("leading zeros are decimal") << QByteArray("N=010") << 10;
        QTest::newRow("int max") << QByteArray("N=2147483647") << 2147483647;
        // Written as a difference because 2147483648 without its sign does not fit into an int.
        QTest::newRow("int min") << QByteArray("N=-2147483648") << int(-2147483647 - 1);
        // One above the largest int. It must give the default and not wrap round to a negative
        // number.
        QTest::newRow("above int") << QByteArray("N=2147483648") << -1;
        QTest::newRow("below int") << QByteArray("N=-2147483649") << -1;
        QTest::newRow("absurd") << QByteArray("N=99999999999999999999999") << -1;
        QTest::newRow("empty") << QByteArray("N=") << -1;
        QTest::newRow("word") << QByteArray("N=viel") << -1;
        // The digits in front are not taken by themselves: 12abc gives the default and not 12.
        QTest::newRow("trailing garbage") << QByteArray("N=12abc") << -1;
        QTest::newRow("hex") << QByteArray("N=0x10") << -1;
        QTest::newRow("fraction") << QByteArray("N=1.5") << -1;
        QTest::newRow("inner blank") << QByteArray("N=1 000") << -1;
        QTest::newRow("missing") << QByteArray("Other=5") << -1;
    }

    void read_integers()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, expected);
        writeBytes(file("int.cfg"), "[S]\n" + line + "\n");
        const ConfigFile ini(file("int.cfg"));
        QCOMPARE(ini.readInteger("S", "N", -1), expected);
        // Booleans are integers: anything but 0 is true, no integer the default.
        QCOMPARE(ini.readBool("S", "N", true), expected == -1 ? true : expected != 0);
    }

    // A key with nothing after "=" exists and gives an empty string. Only a key that is absent,
    // like DBSource here, gives the default.
    void read_emptyValueIsNotMissing()
    {
        writeBytes(file("empty.cfg"), "[Database]\nDatabasePath=\n");
        const ConfigFile ini(file("empty.cfg"));
        QCOMPARE(ini.readString("Database", "DatabasePath", "error"), QString(""));
        QCOMPARE(ini.readString("Database", "DBSource", "error"), QString("error"));
    }

    // "Port" and "port" are the same key, and "[MSSQL]" and "[mssql]" the same section. Reading
    // goes through the blocks in order and takes the first match, so Port is 1, and sections()
    // names the section once.
    void read_duplicatesFirstWins()
    {
        writeBytes(file("dup.cfg"), "[MSSQL]\nPort=1\nport=2\n[Other]\nPort=3\n[mssql]\nPort=4\nServer=late\n");
        const ConfigFile ini(file("dup.cfg"));
        QCOMPARE(ini.readInteger("MSSQL", "Port", 0), 1);
        QCOMPARE(ini.readString("MSSQL", "Server", ""), QString("late")); // from the second block
        QCOMPARE(ini.sections(), (QStringList{"MSSQL", "Other"}));
    }

    // Contents that are hardly INI files. Reading must cope with each of them without an
    // exception, and in each DBSource of [Database] is not to be found.
    void read_oddFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("sections");
        QTest::newRow("empty") << QByteArray() << QStringList{};
        QTest::newRow("only a BOM") << kBom << QStringList{};
        QTest::newRow("no section") << QByteArray("DBSource=1\nPort=3306\n") << QStringList{};
        QTest::newRow("blank lines") << QByteArray("\n\n \r\n\t\n") << QStringList{};
        // Without the closing bracket the line is no header, so the DBSource below it belongs to
        // no section and its 1 is not read.
        QTest::newRow("unclosed header") << QByteArray("[Database\nDBSource=1\n") << QStringList{};
        QByteArray binary;
        // As 37 is odd, the 256 steps yield each byte value exactly once, in mixed order: 11, 48,
        // 85 and so on. Control bytes, line ends and invalid UTF-8 are thus all included.
        for (int i = 0; i < 256; ++i)
            binary += char((i * 37 + 11) & 0xFF);
        // The length is given because the literal contains zero bytes. The header text in it is
        // not at the start of its line, so it opens no section.
        binary += QByteArray("\0[Database]\0\n\xFF\xFE=\x80\n", 17);
        QTest::newRow("binary") << binary << QStringList{};
        // C3 announces a two-byte character, but "(" cannot continue one. The section must be
        // found all the same.
        QTest::newRow("invalid utf-8 in a value")
            << QByteArray("[Database]\nDatabasePath=/a\xC3(/\n") << QStringList{"Database"};
    }

    void read_oddFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, sections);
        writeBytes(file("odd.cfg"), bytes);
        ConfigFile ini(file("odd.cfg"));
        QCOMPARE(ini.sections(), sections);
        // 4 is the default, and the 2 written below differs from it, so the last check cannot pass
        // on a default.
        QCOMPARE(ini.readInteger("Database", "DBSource", 4), 4);

        // Writing a key keeps every byte that was there and adds the key.
        ini.writeInteger("Database", "DBSource", 2);
        ini.save();
        const QByteArray written = readBytes(file("odd.cfg"));
        QVERIFY(written.startsWith(kBom));
        const QByteArray body = written.mid(3);
        // The old content without its mark, to compare with the new body, whose mark was cut off
        // as well.
        const QByteArray old = bytes.startsWith(kBom) ? bytes.mid(3) : bytes;
        // With no section to put the key in, a new [Database] goes behind the old content, which
        // therefore must be the beginning of the new body. A failure prints hex, since the bytes
        // may be unprintable.
        if (sections.isEmpty())
            QVERIFY2(body.startsWith(old), body.toHex().constData());
        // A second object reads the file from disk, so the value does not come from the memory of
        // the first.
        const ConfigFile again(file("odd.cfg"));
        QCOMPARE(again.readInteger("Database", "DBSource", 4), 2);
    }

    // A missing file is no error: the object starts out empty, existed() is false, and reads give
    // their defaults. Reading must not create the folder either.
    void read_missingFileIsEmpty()
    {
        const ConfigFile ini(file("nowhere/none.cfg"));
        QVERIFY(!ini.existed());
        QVERIFY(ini.sections().isEmpty());
        QCOMPARE(ini.readString("Database", "DatabasePath", "error"), QString("error"));
        QVERIFY(!QFileInfo::exists(file("nowhere")));
    }

    // A folder bearing the file's name exists but cannot be read as a file. Unlike a missing file
    // this throws from the constructor, so a caller does not take it for an empty configuration.
    void read_folderInPlaceOfFileThrows()
    {
        QVERIFY(QDir().mkpath(file("dir.cfg")));
        try {
            ConfigFile ini(file("dir.cfg"));
            // Reached only when the constructor did not throw. QFAIL records the failure and
            // leaves the test function.
            QFAIL("no exception");
        } catch (const ConfigFileError &e) {
            QVERIFY2(e.text().contains(file("dir.cfg")), qPrintable(e.text()));
            QVERIFY2(e.text().contains("kann nicht gelesen werden"), qPrintable(e.text()));
            QCOMPARE(e.fileName(), file("dir.cfg"));
        }
    }

    // ---- writing -----------------------------------------------------------

    void write_newFileExactBytes()
    {
        const QString path = file("new.cfg");
        // Makes sure that the test starts without the file, so no old content is merged in.
        QFile::remove(path);
        ConfigFile ini(path);
        ini.writeInteger("Database", "DBSource", 4);
        ini.writeString("Database", "DatabasePath", "/Users/jörg/Documents/Quorvanta/");
        // Sections and keys come out in the order of the first write, with a blank line between
        // sections but none before the first.
        ini.writeInteger("WPosition", "Left", -5);
        QVERIFY(ini.save());
        QCOMPARE(readBytes(path), kBom + "[Database]\nDBSource=4\nDatabasePath=/Users/jörg/Documents/Quorvanta/\n"
                                         "\n[WPosition]\nLeft=-5\n");
        // A save that succeeds clears the changed state, and from then on the file counts as
        // existing for this object.
        QVERIFY(!ini.isDirty());
        QVERIFY(ini.existed());
    }

    // Changing one key, adding one to an existing section and one in a new
    // section leaves every other byte as it was.
    void write_keepsEverythingElse()
    {
        const QString path = file("hand.cfg");
        writeBytes(path, kHandEdited);
        ConfigFile ini(path);
        ini.writeString("DATABASE", "DBSOURCE", "4"); // changed in place, own spelling kept
        ini.writeString("mysql", "User", "vertrag");  // new key at the end of [MySQL]
        ini.writeInteger("Database", "Extra", 1);     // new key after the last key of [database]
        ini.writeInteger("MSSQL", "Port", 1433);      // new section
        ini.save();
        // A changed line is built anew as key, "=" and value, so the blanks round "dbsource = 2"
        // go, while lines not written to keep theirs. New keys come directly after the last key of
        // their section: Extra above the blank line, User above the trailing comment.
        const QByteArray expected = kBom + "; Quorvanta configuration\n"
                                           "orphan=before any section\n"
                                           "\n"
                                           "[database]\n"
                                           "dbsource=4\n"
                                           "# the folder below is not used for MySQL\n"
                                           "DatabasePath=/Volumes/Daten/Verträge/\n"
                                           "Extra=1\n"
                                           "\n"
                                           "[Custom]\n"
                                           "Colour = blue ; not a comment\n"
                                           "Quoted=\"  kept  \"\n"
                                           "\n"
                                           "[MySQL]\n"
                                           "Server=db.example.org\n"
                                           "Port=3307\n"
                                           "User=vertrag\n"
                                           "; trailing comment of the file\n"
                                           "\n"
                                           "[MSSQL]\n"
                                           "Port=1433\n";
        QCOMPARE(readBytes(path), expected);
    }

    // Writing the value a key already has marks the file for writing but
    // leaves the line's own spelling alone.
    void write_sameValueKeepsLine()
    {
        const QString path = file("same.cfg");
        writeBytes(path, "[MySQL]\n  Port =  3306 \n");
        ConfigFile ini(path);
        ini.writeInteger("mysql", "port", 3306);
        QVERIFY(ini.isDirty());
        QVERIFY(ini.save());
        // The blanks round 3306 stay, yet the file does change: it had no byte-order mark and now
        // gets one.
        QCOMPARE(readBytes(path), kBom + "[MySQL]\n  Port =  3306 \n");
    }

    // Added lines take the file's own line ends, also the blank line before the new section. The
    // note stays below the new key, because keys go after the last key and not at the end of the
    // section.
    void write_crlfFileKeepsCrlf()
    {
        const QString path = file("crlf.cfg");
        writeBytes(path, kBom + "[Database]\r\nDBSource=1\r\n; note\r\n");
        ConfigFile ini(path);
        ini.writeInteger("Database", "DBSource", 4);
        ini.writeString("Database", "DatabasePath", "/x/");
        ini.writeString("MySQL", "Server", "h");
        ini.save();
        QCOMPARE(readBytes(path),
                 kBom + "[Database]\r\nDBSource=4\r\nDatabasePath=/x/\r\n; note\r\n\r\n[MySQL]\r\nServer=h\r\n");
    }

    // The same for files with CR alone. The empty line between the two old sections must survive
    // as one, and the new section gets its own blank line.
    void write_crFileKeepsCr()
    {
        const QString path = file("cr.cfg");
        writeBytes(path, "[Database]\rDBSource=1\r\r[Form]\rWidth=800\r");
        ConfigFile ini(path);
        QCOMPARE(ini.readInteger("Form", "Width", 0), 800);
        ini.writeInteger("Database", "DBSource", 4);
        ini.writeString("MySQL", "Server", "h");
        ini.save();
        QCOMPARE(readBytes(path), kBom + "[Database]\rDBSource=4\r\r[Form]\rWidth=800\r\r[MySQL]\rServer=h\r");
    }

    // The last line has no line end, so one must be added before the next key; otherwise the file
    // would hold "Left=1Top=2". The new last line then has its end.
    void write_afterLastLineWithoutEnd()
    {
        const QString path = file("noend.cfg");
        writeBytes(path, "[WPosition]\nLeft=1");
        ConfigFile ini(path);
        ini.writeInteger("WPosition", "Top", 2);
        ini.writeInteger("Database", "DBSource", 4);
        ini.save();
        QCOMPARE(readBytes(path), kBom + "[WPosition]\nLeft=1\nTop=2\n\n[Database]\nDBSource=4\n");
    }

    // Writing touches the same line that reading finds, here the first Port, and keeps its
    // spelling although the call says "PORT". The later copies remain as they are.
    void write_duplicatesChangeFirstOnly()
    {
        const QString path = file("dup.cfg");
        writeBytes(path, "[MSSQL]\nPort=1\nport=2\n[mssql]\nPort=4\n");
        ConfigFile ini(path);
        ini.writeInteger("MSSQL", "PORT", 9);
        ini.writeString("MSSQL", "Server", "s"); // new keys go to the first block
        ini.save();
        QCOMPARE(readBytes(path), kBom + "[MSSQL]\nPort=9\nport=2\nServer=s\n[mssql]\nPort=4\n");
    }

    // Unlike writing, deleting removes every copy of the key in all blocks of the section. If only
    // the first went, reading would find "noch eins" in the second block and the password would
    // still be there. The emptied [mssql] header stays.
    void write_deleteKey()
    {
        const QString path = file("del.cfg");
        writeBytes(path, "[MSSQL]\nServer=a\nPassword=geheim\n[MySQL]\npassword=x\n"
                         "Port=3306\n[mssql]\nPASSWORD=noch eins\n");
        ConfigFile ini(path);
        ini.deleteKey("mssql", "password");
        QVERIFY(ini.isDirty());
        QVERIFY(!ini.valueExists("MSSQL", "Password"));
        QCOMPARE(ini.readString("MySQL", "Password", "-"), QString("x")); // other section untouched
        ini.save();
        QCOMPARE(readBytes(path), kBom + "[MSSQL]\nServer=a\n[MySQL]\npassword=x\nPort=3306\n[mssql]\n");
    }

    // No write and no delete, no new file: bytes and time stamp stay.
    void write_onlyWhenChanged()
    {
        const QString path = file("untouched.cfg");
        writeBytes(path, kHandEdited);
        // A time far in the past, so that any rewriting of the file would show in its time stamp.
        // Given in UTC, it does not depend on the local zone.
        const QDateTime old(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);
        {
            // The inner block closes the file before ConfigFile opens it. The time can be set only
            // while the file is open.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        ConfigFile ini(path);
        ini.readString("Database", "DBSource", "");
        // Deleting something that is not there must not count as a change.
        ini.deleteKey("Database", "NoSuchKey");
        ini.deleteKey("NoSuchSection", "DBSource");
        QVERIFY(!ini.isDirty());
        QVERIFY(!ini.save());
        // Not even a byte-order mark is added, since save() returned false and wrote nothing.
        QCOMPARE(readBytes(path), kHandEdited);
        QCOMPARE(QFileInfo(path).lastModified().toUTC(), old);

        // A missing file without any write stays missing: merely opening and saving a
        // configuration creates no file.
        ConfigFile missing(file("never.cfg"));
        QVERIFY(!missing.save());
        QVERIFY(!QFileInfo::exists(file("never.cfg")));
    }

    // Each row spoils one part and leaves the other two valid, so a missing check cannot hide
    // behind another.
    void write_badInputThrows_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Written as it is, this value would end its line and add a [MSSQL] header and a Server
        // key to the file.
        QTest::newRow("line feed in value") << "Database"
                                            << "DatabasePath"
                                            << "/a\n[MSSQL]\nServer=evil";
        QTest::newRow("carriage return in value") << "Database"
                                                  << "DatabasePath"
                                                  << "/a\r/";
        QTest::newRow("empty key") << "Database"
                                   << ""
                                   << "v";
        // The line would be "a=b=v" and read back as key "a" with the value "b=v".
        QTest::newRow("= in key") << "Database"
                                  << "a=b"
                                  << "v";
        // Such a line would read back as a comment, so the value would be lost.
        QTest::newRow("comment key") << "Database"
                                     << ";x"
                                     << "v";
        // Reading strips blanks round names, so " Port" would come back as "Port" and could not be
        // told from that key.
        QTest::newRow("key with blanks") << "Database"
                                         << " Port"
                                         << "v";
        QTest::newRow("empty section") << ""
                                       << "Port"
                                       << "v";
        // The bracket would close the header too early.
        QTest::newRow("] in section") << "Data]base"
                                      << "Port"
                                      << "v";
        QTest::newRow("line break in section") << "Data\nbase"
                                               << "Port"
                                               << "v";
    }

    void write_badInputThrows()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString path = file("bad.cfg");
        writeBytes(path, "[Database]\nDBSource=4\n");
        ConfigFile ini(path);
        QVERIFY_THROWS_EXCEPTION(ConfigFileError, ini.writeString(section, key, value));
        // The input is checked before anything changes: the object is not dirty, and its text is
        // the old one. serialize() shows this from memory, without saving.
        QVERIFY(!ini.isDirty());
        QCOMPARE(ini.serialize(), kBom + "[Database]\nDBSource=4\n");
    }

    // The missing folder does no harm to loading or to the write, which only changes memory. It is
    // save() that throws, and it does not create the folder.
    void write_missingFolderThrows()
    {
        const QString path = file("no/such/folder/x.cfg");
        ConfigFile ini(path);
        ini.writeInteger("Database", "DBSource", 4);
        try {
            ini.save();
            QFAIL("no exception");
        } catch (const ConfigFileError &e) {
            QVERIFY2(e.text().contains(path), qPrintable(e.text()));
            QVERIFY2(e.text().contains("kann nicht geschrieben werden"), qPrintable(e.text()));
            // what() gives UTF-8 bytes, so they are decoded before the path is looked for.
            QVERIFY(QString::fromUtf8(e.what()).contains(path));
        }
        // After a failed save the change is still pending, so a caller can try again.
        QVERIFY(ini.isDirty());
    }

    // A write that breaks off half-way (here: the file size limit) leaves
    // the old file whole and no temporary file behind.
    void write_failureKeepsOldFile()
    {
        // A folder of its own, so the listing further down can expect exactly one file.
        QTemporaryDir dir;
        const QString path = dir.filePath("Quorvanta.cfg");
        const QByteArray old = "[Database]\nDBSource=1\n";
        writeBytes(path, old);
        ConfigFile ini(path);
        // Long enough to go well past the limit of 1024 bytes set below, so that the write fails
        // for its size.
        ini.writeString("Database", "DatabasePath", QString(4096, 'x'));

        struct rlimit saved {};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        // Writing past the limit sends SIGXFSZ, which by default ends the process. When it is
        // ignored the write just returns an error, so this comes before the limit is set.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays, so even a process without special
        // rights can go back to the saved value.
        small.rlim_cur = 1024;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        // The result is kept in a flag, because QVERIFY or QFAIL within the block would leave the
        // function with the limit and the signal setting still in force.
        bool threw = false;
        try {
            ini.save();
        } catch (const ConfigFileError &e) {
            threw = e.text().contains(path);
        }
        // Restored before any check, as the limit holds for every file this process writes,
        // including a test log.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(threw);
        QCOMPARE(readBytes(path), old);
        // Hidden files are listed too, since the name of a temporary file may begin with a dot.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Quorvanta.cfg"});
        // Once the file can be written, the same object writes it.
        QVERIFY(ini.save());
        QCOMPARE(ConfigFile(path).readString("Database", "DatabasePath", "").size(), 4096);
    }

    void write_keepsPermissions()
    {
        const QString path = file("perm.cfg");
        writeBytes(path, "[Database]\nDBSource=1\n");
        // Read and write for the owner and read for the group. Where saving puts a new file in
        // place of the old one, these rights have to be carried over.
        const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(path, perms));
        ConfigFile ini(path);
        ini.writeInteger("Database", "DBSource", 2);
        ini.save();
        // Qt also reports the rights of the current user as separate flags. They are masked out,
        // because perms names only owner and group.
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), perms);
    }

    // As an administrator writing a user's file: the owner and group stay.
    void write_keepsOwner()
    {
        // chown() to a foreign owner needs root, so for other users the test is skipped and not
        // failed.
        if (geteuid() != 0)
            QSKIP("only an administrator can give a file to another owner");
        const QString path = file("owner.cfg");
        writeBytes(path, "[Database]\nDBSource=1\n");
        // Neither number is that of root, so a file created anew by this process would show up by
        // its owner.
        QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        ConfigFile ini(path);
        ini.writeInteger("Database", "DBSource", 2);
        QVERIFY(ini.save());
        const QFileInfo after(path);
        // The unsigned suffix matches the type of ownerId() and groupId(), as QCOMPARE wants both
        // sides of one type.
        QCOMPARE(after.ownerId(), 65534u);
        QCOMPARE(after.groupId(), 65534u);
        QCOMPARE(ConfigFile(path).readInteger("Database", "DBSource", 0), 2);
    }

    // A folder where no file may be created (here: immutable, which binds
    // the administrator too) with a file that may be written: written in place.
    void write_inPlaceWhereFolderIsReadOnly()
    {
        // A separate folder again: locking the shared one would stop the other tests from creating
        // their files.
        QTemporaryDir dir;
        const QString path = dir.filePath("Quorvanta.cfg");
        writeBytes(path, "[Database]\nDBSource=1\n");
        const auto perms =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
        QVERIFY(QFile::setPermissions(path, perms));
        // Skips where the command is absent, is refused or is not supported by the file system.
        // Both a failed start and an error code differ from 0.
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir.path()}) != 0)
            QSKIP("the folder cannot be made immutable here");
        // Unlocks the folder however the function is left, also after a failed check. As it is
        // declared after dir, it runs before dir's destructor, which could not delete the contents
        // of a folder still locked.
        const auto release = qScopeGuard([&] {
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dir.path()});
        });
        QVERIFY(!QFile(dir.filePath("probe")).open(QIODevice::WriteOnly)); // the folder really refuses new files
        ConfigFile ini(path);
        ini.writeInteger("Form", "Width", 1024);
        QVERIFY(ini.save());
        QCOMPARE(readBytes(path), kBom + "[Database]\nDBSource=1\n\n[Form]\nWidth=1024\n");
        // The file is the same one as before, so its rights must be unchanged, including write for
        // the group.
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), perms);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Quorvanta.cfg"});
    }

    // load() on an object in use drops the pending 2 and the dirty state and reads 1 from the file
    // again, so nothing is left to save.
    void reload_forgetsChanges()
    {
        const QString path = file("reload.cfg");
        writeBytes(path, "[Database]\nDBSource=1\n");
        ConfigFile ini(path);
        ini.writeInteger("Database", "DBSource", 2);
        ini.load(path);
        QVERIFY(!ini.isDirty());
        QCOMPARE(ini.readInteger("Database", "DBSource", 0), 1);
    }
};

// Creates a QCoreApplication without any window system; applicationDirPath() in the test of the
// paths needs that object.
QTEST_GUILESS_MAIN(TstConfigFile)
#include "tst_configfile.moc"
