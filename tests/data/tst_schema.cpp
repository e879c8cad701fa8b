// The database schema as the three creation scripts make it: the template
// SQLite database and a MariaDB database built from CreateMySQL.sql are
// checked by what they hold and how they behave; CreateMSSQL.sql, which no
// server here can run, is checked by its text against the same expectations
// and against the other two scripts. Also the statement splitter and runner
// that run such scripts.
#include <QtTest>

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include <sqlite3.h>

#include "data/dberror.h"
#include "data/schema.h"
#include "data/sqldialect.h"
#include "data/sqlscript.h"
#include "tests/support/testsupport.h"

using sqlscript::Dialect;

namespace {

// ---------------------------------------------------------------------------
// The expected schema
// ---------------------------------------------------------------------------

enum class Ty { Key, Int, Float, Money, DateTime, Bool, Text, Memo };

// One expected column. The type is neutral; sqliteType(), mariaDbMismatch() and mssqlType()
// translate it for each back end.
struct Col {
    QString name;
    Ty type;
    int size = 0; // characters, Text only
};

struct Table {
    QString name;
    std::vector<Col> cols;
};

// Gives a braced list a type, so that it can be an operand of operator+ below; a bare brace list
// cannot.
std::vector<Col> cols(std::initializer_list<Col> l) { return l; }

// Shorthand for a run of columns that share type and size: named(Ty::Text, "Telefon Fax", 255)
// gives two text columns of 255 characters. Names are split at blanks, and repeated blanks make no
// empty names.
std::vector<Col> named(Ty t, const char *names, int size = 0)
{
    std::vector<Col> out;
    for (const QString &n : QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.push_back({n, t, size});
    return out;
}

// Joins column lists in order. The left side is taken by value and extended, so the shared pieces
// address and reach in expectedTables() can be used several times without being changed.
std::vector<Col> operator+(std::vector<Col> a, const std::vector<Col> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The contract's columns after its key; templates widen some of them.
std::vector<Col> contractColumns(bool forTemplates)
{
    // A contract's number fields hold 50 characters, a template's 255, and a template's amounts
    // are money instead of float. The third difference, autoverl with 5 or 255 characters, is
    // written at the column itself.
    const int shortText = forTemplates ? 255 : 50;
    const Ty amount = forTemplates ? Ty::Money : Ty::Float;
    std::vector<Col> c = cols({
        {"VertragsNr", Ty::Text, shortText},
        {"RVertragsNr", Ty::Text, shortText},
        {"Vertragsart", Ty::Int},
        {"Vertragstyp", Ty::Int},
        {"Vertragstitel", Ty::Text, 255},
        {"Beschreibung", Ty::Memo},
        {"Status", Ty::Int},
        {"Abschlussdatum", Ty::DateTime},
        {"VBegin", Ty::DateTime},
        {"VEnde", Ty::DateTime},
        {"Laufzeit", Ty::Text, 255},
        {"MLaufzeit", Ty::Text, 255},
        {"kmoeglichfzum", Ty::Text, 255},
        {"KFrist", Ty::Int},
        {"kmoeglichzum", Ty::Int},
        {"kam", Ty::DateTime},
        {"kzum", Ty::DateTime},
        {"kbestaetigt", Ty::DateTime},
        {"KTermin", Ty::DateTime},
        {"Wiedervorlage", Ty::DateTime},
        {"AktenNr", Ty::Text, 255},
        {"Lagerstelle", Ty::Int},
        {"Stockwerk", Ty::Text, 255},
        {"RaumNr", Ty::Text, 255},
        {"Bemerkungen", Ty::Memo},
        {"Unternehmen", Ty::Int},
        {"Abteilung", Ty::Int},
        {"Bearbeiter", Ty::Int},
        {"VPartner", Ty::Int},
        {"Ansprechpartner", Ty::Int},
        {"Kosten", amount},
        {"KEText", Ty::Text, shortText},
        {"Ertraege", amount},
        {"Zahlungsweise", Ty::Int},
        {"CurID", Ty::Int},
        {"Autoverlaengerung", Ty::Int},
        {"autoverl", Ty::Text, forTemplates ? 255 : 5},
        {"Filespath", Ty::Text, 255},
    });
    // Adds BenDef1 to BenDef10. The two mail dates must follow them, since the order of the list
    // is the order of the columns.
    for (int i = 1; i <= 10; ++i)
        c.push_back({QStringLiteral("BenDef%1").arg(i), Ty::Text, 255});
    c.push_back({"WVMail", Ty::DateTime});
    c.push_back({"EskMail", Ty::DateTime});
    return c;
}

// Used both as the expected columns of the table rights and to look up the administrator's rights
// by name. The spelling must therefore match the scripts exactly, UserPWChnage included.
const QStringList kRightsColumns =
    QStringLiteral(
        "Design Filter ContractData ContractNew ContractDelete ContractEdit PrintItem PrintList PrintList2 Printing "
        "Export Options TablesEdit UserDefinedValues Config Management UserNew UserEdit UserDelete UserLock UserUnlock "
        "UserPWChnage GrpNew GrpEdit GrpDelete Rights Security")
        .split(QLatin1Char(' '));

// Built once, on the first call, and never changed afterwards. References and pointers to its
// tables, as table() and mssqlScriptTablesAndColumns() hand out or keep them, stay valid for the
// whole run. The order of the tables does not matter, since their names are compared sorted; the
// order of the columns within a table does.
const std::vector<Table> &expectedTables()
{
    static const std::vector<Table> t = [] {
        const auto address =
            cols({{"Strasse", Ty::Text, 255}, {"PLZ", Ty::Text, 50}, {"Ort", Ty::Text, 255}, {"Land", Ty::Text, 255}});
        const auto reach = named(Ty::Text, "Homepage Telefon Fax Email", 255);
        std::vector<Table> v;
        v.push_back({"Unternehmen", cols({{"UID", Ty::Key}, {"Bezeichnung", Ty::Text, 255}}) + address + reach});
        v.push_back({"Abteilungen", cols({{"AID", Ty::Key}, {"UID", Ty::Int}, {"Bezeichnung", Ty::Text, 255}})});
        v.push_back({"Bearbeiter", cols({{"BID", Ty::Key}, {"AID", Ty::Int}}) +
                                       named(Ty::Text, "Nachname Vorname Telefon Email Fax", 255) +
                                       cols({{"mobil", Ty::Text, 50}, {"Anrede", Ty::Int}})});
        v.push_back({"Vertragspartner", cols({{"VPID", Ty::Key}, {"Bezeichnung", Ty::Text, 255}}) + address + reach});
        v.push_back({"Ansprechpartner", cols({{"APID", Ty::Key}, {"VPID", Ty::Int}}) +
                                            named(Ty::Text, "Nachname Vorname", 255) + cols({{"Anrede", Ty::Int}}) +
                                            named(Ty::Text, "Telefon Fax Email Mobil", 255)});
        v.push_back(
            {"Vertragsarten", cols({{"VAID", Ty::Key}, {"Bezeichnung", Ty::Text, 255}, {"Bemerkungen", Ty::Memo}})});
        v.push_back(
            {"VertragsStatus", cols({{"STID", Ty::Key}, {"Bezeichnung", Ty::Text, 255}, {"Bemerkungen", Ty::Memo}})});
        v.push_back({"KFrist", cols({{"KFID", Ty::Key},
                                     {"Bezeichnung", Ty::Text, 255},
                                     {"Anzahl", Ty::Int},
                                     {"KalEinheiten", Ty::Text, 5}})});
        v.push_back({"KMoeglich", cols({{"KMID", Ty::Key}, {"Bezeichnung", Ty::Text, 255}})});
        v.push_back({"Lagerstellen", cols({{"LID", Ty::Key}, {"Bezeichnung", Ty::Text, 255}}) + address});
        v.push_back({"Anreden", cols({{"AID", Ty::Key}, {"Bezeichnung", Ty::Text, 50}})});
        v.push_back({"Zahlungsweise", cols({{"ZID", Ty::Key}, {"Bezeichnung", Ty::Text, 255}})});
        v.push_back({"Kategorien", cols({{"KID", Ty::Key}, {"Bezeichnung", Ty::Text, 255}})});
        v.push_back({"Waehrung", cols({{"CID", Ty::Key}, {"Bezeichnung", Ty::Text, 10}})});
        v.push_back({"Vertraege", cols({{"VertragsID", Ty::Key}}) + contractColumns(false)});
        v.push_back(
            {"optionen", cols({{"ID", Ty::Key}}) +
                             named(Ty::Int, "WVZeitraum RefreshTime DefaultCur Login autologoff minpasswordlength "
                                            "maxpasswordage maxlogon stdStyle unlockcontract StdUnternehmen") +
                             named(Ty::Bool, "AutoKTermin AutoWV AutoRepeat complexpassword Mandanten ShowFiles") +
                             named(Ty::Text, "Login1Password authdomain", 255)});
        v.push_back({"Columns", cols({{"ID", Ty::Key},
                                      {"Fieldname", Ty::Text, 255},
                                      {"FieldTitle", Ty::Text, 255},
                                      {"Width", Ty::Int},
                                      {"Position", Ty::Int},
                                      {"Visible", Ty::Bool},
                                      {"NewFieldName", Ty::Text, 255}})});
        v.push_back({"Users", cols({{"ID", Ty::Key}}) + named(Ty::Text, "UserID Lastname Firstname", 255) +
                                  cols({{"Rights", Ty::Int}, {"PW", Ty::Text, 255}}) +
                                  named(Ty::DateTime, "LastLogon Locked PWChange") + named(Ty::Int, "GroupID Status") +
                                  cols({{"deleted", Ty::DateTime}, {"logoncount", Ty::Int}})});
        std::vector<Col> rights =
            cols({{"ID", Ty::Key}, {"Title", Ty::Text, 255}, {"Mandant", Ty::Text, 255}, {"MandantID", Ty::Int}});
        // One Boolean column for each right, so a right added to kRightsColumns is expected here
        // and checked for the administrator at the same time.
        for (const QString &r : kRightsColumns)
            rights.push_back({r, Ty::Bool});
        v.push_back({"rights", rights});
        v.push_back({"groups", cols({{"ID", Ty::Key}, {"Title", Ty::Text, 255}})});
        v.push_back({"NOpendItems",
                     cols({{"ID", Ty::Key}, {"VID", Ty::Int}, {"OpenFromID", Ty::Int}, {"openDT", Ty::DateTime}})});
        v.push_back(
            {"Memos",
             cols({{"ID", Ty::Key}, {"VertragsID", Ty::Int}, {"MemoTitel", Ty::Text, 255}, {"Memo", Ty::Memo}})});
        v.push_back({"Dateien", cols({{"ID", Ty::Key},
                                      {"VID", Ty::Int},
                                      {"Dateiname", Ty::Text, 255},
                                      {"Dateipfad", Ty::Text, 255},
                                      {"Dateiendung", Ty::Text, 10},
                                      {"Dateityp", Ty::Text, 255}})});
        v.push_back({"KatZuordnung", cols({{"KZID", Ty::Key}, {"VID", Ty::Int}, {"KIH", Ty::Int}})});
        v.push_back({"ContractTemplates", cols({{"ID", Ty::Key}, {"Title", Ty::Text, 255}, {"VertragsID", Ty::Int}}) +
                                              contractColumns(true) + cols({{"Kats", Ty::Text, 255}})});
        // Has no key column, like Tabelle below; the checks for keys and for IDENTITY_INSERT
        // therefore ask for Ty::Key before they expect one.
        v.push_back({"DBVersion", cols({{"dbversion", Ty::Int}})});
        // Three groups of eleven columns, 33 in all: Feld0 to Feld10, then Width0 to Width10, then
        // Visible0 to Visible10. Only the last group is Boolean.
        std::vector<Col> tabelle;
        for (const char *prefix : {"Feld", "Width", "Visible"})
            for (int i = 0; i <= 10; ++i)
                tabelle.push_back({QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i),
                                   qstrcmp(prefix, "Visible") == 0 ? Ty::Bool : Ty::Int});
        v.push_back({"Tabelle", tabelle});
        return v;
    }();
    return t;
}

// Looks a table up by its exact name. An unknown name throws, so a misspelt one ends the test
// instead of comparing against nothing; in scriptsAgreeOnIndexesViewAndSeedRows() this also
// catches an insert into a table that is not expected.
const Table &table(const QString &name)
{
    for (const Table &t : expectedTables())
        if (t.name == name)
            return t;
    throw std::logic_error("unknown table");
}

// The view's name columns: master table, its key and name column, the
// contract column that refers to it, and the view column.
struct Join {
    QString table, key, nameCol, contractCol, viewCol;
};
// The order is that of the view's last columns: expectedViewColumns() appends viewCol in this
// order and viewColumns() finds an entry by its position. A name such as "KFrist.Bezeichnung" is a
// single column name that contains a dot, not a table and a column.
const std::vector<Join> kJoins = {
    {"Vertragspartner", "VPID", "Bezeichnung", "VPartner", "Bezeichnung"},
    {"Vertragsarten", "VAID", "Bezeichnung", "Vertragsart", "Bezeichnung_1"},
    {"VertragsStatus", "STID", "Bezeichnung", "Status", "Bezeichnung_2"},
    {"Zahlungsweise", "ZID", "Bezeichnung", "Zahlungsweise", "Zahlungsweise.Bezeichnung"},
    {"Abteilungen", "AID", "Bezeichnung", "Abteilung", "Bezeichnung_3"},
    {"Bearbeiter", "BID", "Nachname", "Bearbeiter", "Bearbeiter.Nachname"},
    {"Lagerstellen", "LID", "Bezeichnung", "Lagerstelle", "Bezeichnung_4"},
    {"Unternehmen", "UID", "Bezeichnung", "Unternehmen", "Unternehmen.Bezeichnung"},
    {"Ansprechpartner", "APID", "Nachname", "Ansprechpartner", "Ansprechpartner.Nachname"},
    {"KFrist", "KFID", "Bezeichnung", "KFrist", "KFrist.Bezeichnung"},
    {"KMoeglich", "KMID", "Bezeichnung", "kmoeglichzum", "Bezeichnung_5"},
    {"Waehrung", "CID", "Bezeichnung", "CurID", "Bezeichnung_6"},
};

// The master tables whose row 1 is the reserved "not set" row.
const QStringList kReservedTables =
    QStringLiteral(
        "Unternehmen Abteilungen Bearbeiter Vertragspartner Ansprechpartner Vertragsarten VertragsStatus KFrist "
        "KMoeglich Lagerstellen Zahlungsweise")
        .split(QLatin1Char(' '));

// Rows that go when their contract is deleted: table and contract column.
const std::vector<std::pair<QString, QString>> kDependants = {
    {"KatZuordnung", "VID"}, {"Memos", "VertragsID"}, {"Dateien", "VID"}, {"NOpendItems", "VID"}};

// A name that fits the master table's name column (currencies: 10).
QString nameIn(const Join &j)
{
    // "Name in Waehrung ä" would have 18 characters, too many for the 10 of the currency name;
    // "Währung ä" has 9. The umlauts let the view test notice text that changes on its way through
    // the database.
    return j.table == QLatin1String("Waehrung") ? QStringLiteral("Währung ä")
                                                : QStringLiteral("Name in %1 ä").arg(j.table);
}

// The view shows all columns of the contract, key included, followed by one name column for each
// entry of kJoins.
QStringList expectedViewColumns()
{
    QStringList c;
    for (const Col &col : table(QStringLiteral("Vertraege")).cols)
        c << col.name;
    for (const Join &j : kJoins)
        c << j.viewCol;
    return c;
}

// Throws when the file cannot be opened. An empty text instead would split into no statements, and
// a test that loops over statements would then have nothing to complain about.
QString readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + path).toStdString());
    return QString::fromUtf8(f.readAll());
}

// The server scripts as they ship beside the program; the SQLite script from
// the sources (the build ships the database made from it).
QString scriptPath(const QString &file)
{
    return file == QLatin1String("CreateSQLite.sql")
               ? testsupport::sourceDir() + QStringLiteral("/resources/sql/") + file
               : testsupport::resourcesDir() + QLatin1Char('/') + file;
}

// ---------------------------------------------------------------------------
// A database of one back end, made from its creation script
// ---------------------------------------------------------------------------

class Db {
public:
    enum Kind { SQLite, MariaDB };

    // Sets up a database of its own for one test: a copy of the template file on SQLite, a new
    // database built from the script on MariaDB. Tests may therefore write and delete as they
    // like. The counter gives every object its own connection name, because Qt keeps connections
    // in one global list by name.
    explicit Db(Kind kind) : m_kind(kind), m_conn(QStringLiteral("tst_schema_%1").arg(++s_counter))
    {
        if (kind == SQLite) {
            if (!m_dir.isValid())
                throw std::runtime_error("no temporary folder");
            m_path = testsupport::copyTemplateDatabase(m_dir.path());
        } else {
            m_mariaName = testsupport::createMariaDbFromScript(QStringLiteral("qv_schema"));
        }
        open();
    }

    // Closes first, so that the MariaDB database is no longer in use by this connection when it is
    // dropped. On SQLite the name is empty and the file goes with the temporary folder.
    ~Db()
    {
        close();
        if (!m_mariaName.isEmpty())
            testsupport::dropMariaDbDatabase(m_mariaName);
    }

    bool isSqlite() const { return m_kind == SQLite; }
    // The false keeps Qt from opening a closed connection on its own. The result is a handle to
    // the connection, and no such handle may be left when close() removes it.
    QSqlDatabase db() const { return QSqlDatabase::database(m_conn, false); }

    // Ends the session and starts a new one on the same data. keysAreNeverReused() uses it to show
    // that the key counters live in the database.
    void reopen()
    {
        close();
        open();
    }

    // Quotes a name for the current back end, needed for names such as Columns or rights and for
    // view columns with a dot. A quote character inside the name is not doubled, so it is meant
    // for the fixed names of the schema.
    QString q(const QString &ident) const
    {
        return isSqlite() ? QLatin1Char('"') + ident + QLatin1Char('"') : QLatin1Char('`') + ident + QLatin1Char('`');
    }

    QSqlQuery exec(const QString &sql, const QVariantList &binds = {}) const
    {
        QSqlQuery query(db());
        // rows are read the way the program reads them (on MariaDB as text,
        // whatever the client library makes of binary dates)
        if (sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
            try {
                SqlDialect::of(isSqlite() ? Provider::SQLite : Provider::MySQL).execSelect(db(), query, sql, binds);
            } catch (const DbError &e) {
                throw std::runtime_error((e.text() + " in: " + sql).toStdString());
            }
            return query;
        }
        if (!query.prepare(sql))
            throw std::runtime_error((query.lastError().text() + " in: " + sql).toStdString());
        for (const QVariant &b : binds)
            query.addBindValue(b);
        if (!query.exec())
            throw std::runtime_error((query.lastError().text() + " in: " + sql).toStdString());
        return query;
    }

    // The first column of the first row, or an invalid QVariant when there is no row; toInt() then
    // gives 0 and toString() an empty text. A failing statement throws in exec().
    QVariant scalar(const QString &sql, const QVariantList &binds = {}) const
    {
        QSqlQuery query = exec(sql, binds);
        return query.next() ? query.value(0) : QVariant();
    }

    // The condition goes into the SQL as it stands, so the caller quotes its column names with q()
    // where needed and passes values as binds. Both texts go into one arg() call, which leaves a
    // percent sign within the condition alone.
    int count(const QString &tableName, const QString &where = QString(), const QVariantList &binds = {}) const
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1%2")
                          .arg(q(tableName), where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                      binds)
            .toInt();
    }

    // Inserts a row and returns the key the database gave it.
    int insert(const QString &tableName, const QVariantMap &values) const
    {
        // Names, marks and values are filled in the same loop, so the third mark belongs to the
        // third name. QVariantMap sorts by name; the order of the columns in the call does not
        // matter because the statement names them.
        QStringList names, marks;
        QVariantList binds;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            names << q(it.key());
            marks << QStringLiteral("?");
            binds << it.value();
        }
        QSqlQuery query =
            exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(q(tableName), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 binds);
        // Valid for tables whose key the database generates. The query must be the one that
        // inserted, since the key is read from it.
        return query.lastInsertId().toInt();
    }

    // Takes the names from the result's description, not from a row, so it also works for a SELECT
    // that returns nothing, such as one with WHERE 1 = 0.
    QStringList columnNames(const QString &select) const
    {
        QSqlQuery query = exec(select);
        QStringList names;
        const QSqlRecord r = query.record();
        for (int i = 0; i < r.count(); ++i)
            names << r.fieldName(i);
        return names;
    }

private:
    void open()
    {
        if (m_kind == SQLite) {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conn);
            d.setDatabaseName(m_path);
            if (!d.open())
                throw std::runtime_error(d.lastError().text().toStdString());
        } else {
            testsupport::openMariaDb(m_conn, m_mariaName);
        }
    }

    void close()
    {
        // Makes a second close() harmless, and one on a connection that was never added.
        if (!QSqlDatabase::contains(m_conn))
            return;
        {
            QSqlDatabase d = QSqlDatabase::database(m_conn, false);
            d.close();
        }
        // Runs after the block above has ended. Qt demands that no handle of the connection exists
        // any more at this point; otherwise it warns that the connection is still in use.
        QSqlDatabase::removeDatabase(m_conn);
    }

    // Shared by all objects of the run, so that no connection name comes up twice.
    static inline int s_counter = 0;
    Kind m_kind;
    QString m_conn;
    // Deletes its folder in its own destructor, which runs after the body of ~Db() has closed the
    // file inside it.
    QTemporaryDir m_dir;
    QString m_path;
    QString m_mariaName;
};

// Opens the back end of the current data row, skipping MariaDB rows when no
// server is configured.
#define OPEN_DB(var)                                                                                                   \
    QFETCH(QString, backend);                                                                                          \
    if (backend == QLatin1String("MariaDB"))                                                                           \
        QV_REQUIRE_MARIADB();                                                                                          \
    Db var(backend == QLatin1String("MariaDB") ? Db::MariaDB : Db::SQLite)

// Lets a test run once for each back end. OPEN_DB fetches this column, so a test that uses the
// macro needs a _data function that calls this one. The macro compares with the text "MariaDB";
// the spelling here must match.
void addBackends()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("SQLite") << QStringLiteral("SQLite");
    QTest::newRow("MariaDB") << QStringLiteral("MariaDB");
}

// ---------------------------------------------------------------------------
// Column types per back end
// ---------------------------------------------------------------------------

QString describe(const Col &c)
{
    // Indexed by the enum's value, so the texts must stand in the order of Ty. A new type needs
    // its entry at the same position. An example of the result is "PLZ text(50)".
    static const char *names[] = {"key", "integer", "float", "money", "date-time", "Boolean", "text", "memo"};
    QString s = c.name + QLatin1Char(' ') + QLatin1String(names[int(c.type)]);
    if (c.type == Ty::Text)
        s += QStringLiteral("(%1)").arg(c.size);
    return s;
}

// The declared type SQLite must report: the data layer reads it.
QString sqliteType(const Col &c)
{
    // Key and Int give the same text, and so do Float and Money. tablesAndColumns() tells a key
    // apart by its primary-key flag and the word AUTOINCREMENT. For a key the declared type has to
    // be exactly INTEGER, since SQLite accepts AUTOINCREMENT with no other.
    switch (c.type) {
    case Ty::Key:
    case Ty::Int: return QStringLiteral("INTEGER");
    case Ty::Float:
    case Ty::Money: return QStringLiteral("DOUBLE");
    case Ty::DateTime: return QStringLiteral("DATETIME");
    case Ty::Bool: return QStringLiteral("BOOLEAN");
    case Ty::Text: return QStringLiteral("VARCHAR(%1)").arg(c.size);
    case Ty::Memo: return QStringLiteral("TEXT");
    }
    return {};
}

// information_schema's COLUMN_TYPE must match; text columns must be Unicode.
QString mariaDbMismatch(const Col &c, const QString &columnType, const QString &charset, const QString &key,
                        const QString &extra)
{
    // Returns an empty text when the column fits, otherwise a line for the list of mismatches that
    // shows what was found. Upper and lower case in the type do not matter.
    const QString t = columnType.toLower();
    bool ok = false;
    switch (c.type) {
    case Ty::Key:
        // Only the beginning is compared, since MariaDB reports a display width as well, as in
        // int(11). A bigint does not pass, because the text must start with int.
        ok = t.startsWith(QLatin1String("int")) && key == QLatin1String("PRI") &&
             extra.contains(QLatin1String("auto_increment"));
        break;
    case Ty::Int: ok = t.startsWith(QLatin1String("int")); break;
    case Ty::Float: ok = t == QLatin1String("double"); break;
    case Ty::Money: ok = t == QLatin1String("decimal(19,4)"); break;
    case Ty::DateTime: ok = t == QLatin1String("datetime"); break;
    case Ty::Bool: ok = t == QLatin1String("tinyint(1)"); break;
    // Both length and character set count. With a narrower character set than utf8mb4 the 4-byte
    // character in fullLengthRowsRoundTrip() could not be stored.
    case Ty::Text: ok = t == QStringLiteral("varchar(%1)").arg(c.size) && charset == QLatin1String("utf8mb4"); break;
    // TEXT holds only 64 KB; a description may be longer.
    case Ty::Memo:
        ok =
            (t == QLatin1String("longtext") || t == QLatin1String("mediumtext")) && charset == QLatin1String("utf8mb4");
        break;
    }
    return ok ? QString() : QStringLiteral("%1: found %2 %3 %4 %5").arg(describe(c), columnType, charset, key, extra);
}

// Compared character by character with the text of the script, so case and blanks count:
// "nvarchar(255)" fits, "NVARCHAR (255)" does not. The key's text includes IDENTITY and NOT NULL,
// which stand on the column's line.
QString mssqlType(const Col &c)
{
    switch (c.type) {
    case Ty::Key: return QStringLiteral("int IDENTITY(1,1) NOT NULL");
    case Ty::Int: return QStringLiteral("int");
    case Ty::Float: return QStringLiteral("float");
    case Ty::Money: return QStringLiteral("money");
    case Ty::DateTime: return QStringLiteral("datetime");
    case Ty::Bool: return QStringLiteral("bit");
    case Ty::Text: return QStringLiteral("nvarchar(%1)").arg(c.size);
    case Ty::Memo: return QStringLiteral("nvarchar(max)");
    }
    return {};
}

// A statement with its identifier quotes and N'' prefixes removed and its
// blanks collapsed, so that statements of the three scripts compare equal.
QString normalised(const QString &stmt)
{
    // For example, INSERT INTO [Anreden] (Bezeichnung) VALUES (N'Herr') becomes INSERT INTO
    // Anreden (Bezeichnung) VALUES ('Herr'), the same text the other scripts give.
    QString out;
    bool inString = false;
    for (int i = 0; i < stmt.size(); ++i) {
        const QChar c = stmt[i];
        // Inside a string everything is copied, so a bracket or quote that belongs to the data
        // survives. A doubled quote closes the string and opens it again at once, which comes to
        // the same result.
        if (inString) {
            out += c;
            if (c == QLatin1Char('\''))
                inString = false;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            inString = true;
            // The N has already been copied when the quote arrives, so it is taken back. It counts
            // as a prefix only if no letter or digit stands before it: the N of IN directly before
            // a quote stays.
            if (out.endsWith(QLatin1Char('N')) && (out.size() == 1 || !out[out.size() - 2].isLetterOrNumber()))
                out.chop(1);
            out += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[') || c == QLatin1Char(']')) {
            continue;
        } else {
            out += c;
        }
    }
    // Taken out because only one dialect knows this clause of CREATE VIEW. simplified() then
    // collapses blanks and line breaks, within strings too, which does no harm as all three
    // scripts are treated alike.
    out.replace(QStringLiteral("SQL SECURITY INVOKER "), QString());
    return out.simplified();
}

// Reads a script and splits it with the program's own splitter, so the tests of the scripts rest
// on the cases in splitStatements_data().
QStringList statementsOf(const QString &file, Dialect d)
{
    return sqlscript::splitStatements(readFile(scriptPath(file)), d);
}

// Accepts a date as text or as a real date-time, since the back ends deliver it differently. The
// text must have the form 2024-02-29 13:45:10; another form gives an invalid date-time.
QDateTime asDateTime(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toDateTime();
}

// A text of exactly n characters (code points) with umlauts and, last, a
// character outside the Basic Multilingual Plane.
QString fullText(int n, QChar fill) { return QString(n - 1, fill) + QString::fromUtf8("\xF0\x9F\x98\x80"); }

} // namespace

// The tests with addBackends() run against a live database of each back end, and each makes its
// own Db, so no test sees another's changes. The remaining ones work on script texts, an in-memory
// database or a file they create themselves.
class TstSchema : public QObject {
    Q_OBJECT

private slots:
    // --- the splitter and runner ---------------------------------------------
    void splitStatements_data();
    void splitStatements();
    void executeStopsAtTheFirstFailure();
    void sqliteScriptRunsThroughTheSplitter();

    // --- tables, columns, view --------------------------------------------------
    void tablesAndColumns_data() { addBackends(); }
    void tablesAndColumns();
    void mssqlScriptTablesAndColumns();
    void scriptsAgreeOnIndexesViewAndSeedRows();
    void mssqlDeleteTrigger();
    void viewColumns_data() { addBackends(); }
    void viewColumns();
    void viewListsEveryContractOnce_data() { addBackends(); }
    void viewListsEveryContractOnce();

    // --- seed rows -----------------------------------------------------------------
    void reservedRows_data() { addBackends(); }
    void reservedRows();
    void administratorAndOptions_data() { addBackends(); }
    void administratorAndOptions();
    void gridColumns_data() { addBackends(); }
    void gridColumns();
    void lookupSeedRows_data() { addBackends(); }
    void lookupSeedRows();

    // --- behaviour -------------------------------------------------------------------
    void keysAreNeverReused_data() { addBackends(); }
    void keysAreNeverReused();
    void deletingAContractDeletesItsRows_data() { addBackends(); }
    void deletingAContractDeletesItsRows();
    void fullLengthRowsRoundTrip_data() { addBackends(); }
    void fullLengthRowsRoundTrip();
};

// ---------------------------------------------------------------------------

void TstSchema::splitStatements_data()
{
    // The dialect is stored as int and turned back into the enum in splitStatements().
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected");
    const int lite = int(Dialect::SQLite), my = int(Dialect::MySQL), ms = int(Dialect::SQLServer);

    // Every dialect
    QTest::newRow("last statement without ;") << lite << "CREATE TABLE a (x);\nINSERT INTO a VALUES (1)"
                                              << QStringList{"CREATE TABLE a (x)", "INSERT INTO a VALUES (1)"};
    // The doubled quote does not end the string, so the semicolon before it does not split. The
    // semicolon that ends a statement is not part of the result.
    QTest::newRow("; and doubled quote in a string") << my << "INSERT INTO a VALUES ('x;''y');SELECT 1;"
                                                     << QStringList{"INSERT INTO a VALUES ('x;''y')", "SELECT 1"};
    QTest::newRow("; in quoted identifiers")
        << lite << "SELECT \"a;b\", [c;d], `e;f` FROM t;" << QStringList{"SELECT \"a;b\", [c;d], `e;f` FROM t"};
    QTest::newRow("line comment between statements")
        << ms << "SELECT 1; -- no; split\nSELECT 2;" << QStringList{"SELECT 1", "SELECT 2"};
    // Only comments before and after a statement are dropped. Within one they stay, and the
    // semicolon in the comment does not split: the statement goes on in the next line.
    QTest::newRow("line comment inside a statement is kept")
        << lite << "SELECT 1 -- one;\n + 2;" << QStringList{"SELECT 1 -- one;\n + 2"};
    QTest::newRow("block comments") << lite << "/* a; b */ SELECT 1 /* ; */ + 2; /* trailing; */"
                                    << QStringList{"SELECT 1 /* ; */ + 2"};
    // Neither a lone semicolon nor a comment by itself may reach the database as a statement,
    // since an empty statement can be an error there.
    QTest::newRow("empty and comment-only statements dropped") << my << " ;;\n-- only a comment\n;\n\nSELECT 1;;\n"
                                                               << QStringList{"SELECT 1"};
    QTest::newRow("CRLF line ends") << lite << "SELECT 1;\r\nSELECT 2;\r\n" << QStringList{"SELECT 1", "SELECT 2"};
    QTest::newRow("unterminated string runs to the end") << lite << "SELECT 'a;b" << QStringList{"SELECT 'a;b"};

    // SQLite
    QTest::newRow("SQLite: trigger body with CASE")
        << lite
        << "CREATE TRIGGER t AFTER DELETE ON a BEGIN DELETE FROM b WHERE x = OLD.x; "
           "UPDATE c SET y = CASE WHEN 1 THEN 2 END; END;\nSELECT 1;"
        << QStringList{"CREATE TRIGGER t AFTER DELETE ON a BEGIN DELETE FROM b WHERE x = OLD.x; "
                       "UPDATE c SET y = CASE WHEN 1 THEN 2 END; END",
                       "SELECT 1"};
    // BEGIN opens a body only in a trigger. Here it is a statement of its own, and taking it for a
    // body would swallow all that follows up to an END that does not come.
    QTest::newRow("SQLite: BEGIN of a transaction is a statement")
        << lite << "BEGIN TRANSACTION;\nCREATE TABLE a (x);\nCOMMIT;"
        << QStringList{"BEGIN TRANSACTION", "CREATE TABLE a (x)", "COMMIT"};
    // In SQL the text is 'a\', a finished string. With backslash escapes the quote would count as
    // part of it and both statements would run together; the MySQL case below expects just that.
    QTest::newRow("SQLite: backslash is no escape")
        << lite << "SELECT 'a\\';SELECT 2;" << QStringList{"SELECT 'a\\'", "SELECT 2"};

    // MySQL
    QTest::newRow("MySQL: backslash escapes a quote")
        << my << "INSERT INTO a VALUES ('it\\'s; fine');SELECT 2;"
        << QStringList{"INSERT INTO a VALUES ('it\\'s; fine')", "SELECT 2"};
    QTest::newRow("MySQL: # comment") << my << "SELECT 1; # comment; still\nSELECT 2;"
                                      << QStringList{"SELECT 1", "SELECT 2"};
    // MySQL wants a blank after the two dashes, so 1--1 is 1 minus -1 and must stay whole. The
    // second statement has a real comment, which is dropped together with its semicolon.
    QTest::newRow("MySQL: -- without a blank is no comment")
        << my << "SELECT 1--1;\nSELECT 2 -- x; y\n;" << QStringList{"SELECT 1--1", "SELECT 2"};
    // Looks like a comment, but MySQL runs what stands in it, so it must be passed on as a
    // statement.
    QTest::newRow("MySQL: executable comment kept") << my << "/*!40101 SET NAMES utf8mb4 */;\nSELECT 1;"
                                                    << QStringList{"/*!40101 SET NAMES utf8mb4 */", "SELECT 1"};
    // DELIMITER is an instruction to the client, not SQL, and must not appear in the result. While
    // it is $$ the semicolons in the trigger body do not split, and after the change back they do
    // again.
    QTest::newRow("MySQL: DELIMITER")
        << my
        << "DELIMITER $$\nCREATE TRIGGER t AFTER DELETE ON a FOR EACH ROW BEGIN DELETE FROM b; DELETE FROM c; END$$\n"
           "DELIMITER ;\nSELECT 1;"
        << QStringList{"CREATE TRIGGER t AFTER DELETE ON a FOR EACH ROW BEGIN DELETE FROM b; DELETE FROM c; END",
                       "SELECT 1"};
    QTest::newRow("MySQL: [ is no quote") << my << "SELECT '[';SELECT ']';" << QStringList{"SELECT '['", "SELECT ']'"};

    // SQL Server
    QTest::newRow("SQL Server: GO ends statements without ;")
        << ms << "CREATE TABLE a (x int)\nGO\nINSERT INTO a VALUES (1)\ngo\n"
        << QStringList{"CREATE TABLE a (x int)", "INSERT INTO a VALUES (1)"};
    // GO counts when it stands alone on its line, apart from blanks and a comment, and with either
    // kind of line end.
    QTest::newRow("SQL Server: GO with blanks, comment, CRLF") << ms << "SELECT 1\r\n  GO  -- end\r\nSELECT 2\r\n"
                                                               << QStringList{"SELECT 1", "SELECT 2"};
    // Three places where GO must not split: a line within a string, a line within a block comment,
    // and the start of longer words such as GOAL and GOTO.
    QTest::newRow("SQL Server: GO in a string, a comment or a word")
        << ms << "SELECT 'x\nGO\ny';\n/*\nGO\n*/\nSELECT 1 AS GOAL;\nGOTO done;"
        << QStringList{"SELECT 'x\nGO\ny'", "SELECT 1 AS GOAL", "GOTO done"};
    // A trigger body has semicolons of its own, so only GO ends it. That is why the last semicolon
    // stays in the expected text, unlike that of an ordinary statement.
    QTest::newRow("SQL Server: trigger batch is one statement")
        << ms
        << "CREATE TRIGGER t ON a AFTER DELETE AS\nBEGIN\n  SET NOCOUNT ON;\n  DELETE FROM b;\nEND;\nGO\nSELECT 1;"
        << QStringList{"CREATE TRIGGER t ON a AFTER DELETE AS\nBEGIN\n  SET NOCOUNT ON;\n  DELETE FROM b;\nEND;",
                       "SELECT 1"};
    QTest::newRow("SQL Server: CREATE OR ALTER PROCEDURE")
        << ms << "CREATE OR ALTER PROCEDURE p AS SELECT 1; SELECT 2;\nGO\nSELECT 3"
        << QStringList{"CREATE OR ALTER PROCEDURE p AS SELECT 1; SELECT 2;", "SELECT 3"};
    // Two closing brackets stand for one within the name, so the name ends only at the single
    // bracket and its semicolon does not split.
    QTest::newRow("SQL Server: ]] in brackets, N strings")
        << ms << "INSERT INTO [a;]]b] VALUES (N'x;y');SELECT 2;"
        << QStringList{"INSERT INTO [a;]]b] VALUES (N'x;y')", "SELECT 2"};
    // SQL Server nests block comments, so the first closing mark ends only the inner one. The
    // SQLite row after this has a comment that already ends there.
    QTest::newRow("SQL Server: nested block comments")
        << ms << "/* a /* b; */ c; */ SELECT 1;" << QStringList{"SELECT 1"};
    QTest::newRow("SQLite: block comments do not nest") << lite << "/* a /* b; */ SELECT 1;" << QStringList{"SELECT 1"};
}

void TstSchema::splitStatements()
{
    QFETCH(int, dialect);
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    QCOMPARE(sqlscript::splitStatements(script, Dialect(dialect)), expected);
}

void TstSchema::executeStopsAtTheFirstFailure()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_schema_exec"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    // The third of four statements fails because its table does not exist. The splitter itself has
    // no objection, since it does not look at what a statement means.
    const QStringList statements =
        sqlscript::splitStatements(QStringLiteral("CREATE TABLE t (x INTEGER);\nINSERT INTO t VALUES (1);\n"
                                                  "INSERT INTO missing VALUES (2);\nINSERT INTO t VALUES (3);"),
                                   Dialect::SQLite);
    QCOMPARE(statements.size(), 4);

    const auto failure = sqlscript::tryExecute(db, statements);
    QVERIFY(failure.has_value());
    // The index counts from zero, so 2 is the third statement; the two before it have run.
    QCOMPARE(failure->index, 2);
    QCOMPARE(failure->statement, QStringLiteral("INSERT INTO missing VALUES (2)"));
    QVERIFY2(failure->error.contains(QLatin1String("missing")), qPrintable(failure->error));
    {
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT group_concat(x) FROM t")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("1")); // nothing after the failure ran
    }

    // execute() reports the same kind of failure by an exception instead of a return value. The
    // first statement is valid, so the index must be 1.
    try {
        sqlscript::execute(db, {QStringLiteral("INSERT INTO t VALUES (4)"), QStringLiteral("SELEC 5")});
        QFAIL("no ScriptError");
    } catch (const sqlscript::ScriptError &e) {
        QCOMPARE(e.failure().index, 1);
        QCOMPARE(e.text(), e.failure().error);
        QVERIFY(!e.text().isEmpty());
    }
    // Also shows that the connection still works after the failures; no value returned means
    // success.
    QVERIFY(!sqlscript::tryExecute(db, {QStringLiteral("DELETE FROM t")}).has_value());
    db.close();
    // The variable itself is a handle to the connection. Assigning an empty one lets go of it,
    // which removeDatabase() needs.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("tst_schema_exec"));
}

// The program's own runner can build the SQLite schema from its script too:
// the result is the template database's schema, row for row.
void TstSchema::sqliteScriptRunsThroughTheSplitter()
{
    QTemporaryDir dir;
    const QString conn = QStringLiteral("tst_schema_lite_script");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(dir.filePath(QStringLiteral("fresh.sqlite")));
        QVERIFY(db.open());
        // Throws if any statement fails, so the comparison below starts from a complete schema.
        sqlscript::executeScript(db, readFile(scriptPath(QStringLiteral("CreateSQLite.sql"))), Dialect::SQLite);

        QSqlQuery q(db);
        // With the template attached to the same connection as tpl, one query can compare the two
        // databases.
        QVERIFY(q.exec(QStringLiteral("ATTACH DATABASE '%1' AS tpl")
                           .arg(testsupport::resourcesDir() + QStringLiteral("/Quorvanta.sqlite"))));
        // The name filter leaves out SQLite's own objects. arg() fills in only %1; the percent
        // sign before the quote is not a place marker and stays.
        const QString objects =
            QStringLiteral("SELECT type, name, sql FROM %1.sqlite_master WHERE name NOT LIKE 'sqlite_%'");
        // EXCEPT gives what the new database has and the template does not have in the same words.
        // It works in one direction only; the equal counts below rule out that the template has
        // something more.
        QVERIFY(q.exec(objects.arg(QStringLiteral("main")) + QStringLiteral(" EXCEPT ") +
                       objects.arg(QStringLiteral("tpl"))));
        if (q.next())
            QFAIL(qPrintable(QStringLiteral("differs from the template: ") + q.value(1).toString()));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master")) && q.next());
        const int objectCount = q.value(0).toInt();
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM tpl.sqlite_master")) && q.next());
        QCOMPARE(objectCount, q.value(0).toInt());
        // Together with the fixed count this compares the rows themselves: EXCEPT alone would also
        // be empty if the new table had no rows.
        QVERIFY(q.exec(QStringLiteral("SELECT * FROM main.\"Columns\" EXCEPT SELECT * FROM tpl.\"Columns\"")));
        QVERIFY(!q.next());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM main.\"Columns\"")) && q.next());
        QCOMPARE(q.value(0).toInt(), 37);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master WHERE type = 'trigger'")) && q.next());
        QVERIFY(q.value(0).toInt() >= 1);
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
}

// ---------------------------------------------------------------------------

void TstSchema::tablesAndColumns()
{
    OPEN_DB(d);
    QStringList expectedNames;
    for (const Table &t : expectedTables())
        expectedNames << t.name;
    // Both lists are sorted by the same Qt function, because the database may order names by rules
    // of its own, upper and lower case for example.
    expectedNames.sort();

    QStringList found;
    if (d.isSqlite()) {
        QSqlQuery q = d.exec(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
        while (q.next())
            found << q.value(0).toString();
    } else {
        // Views are in information_schema.TABLES as well; TABLE_TYPE keeps Vertragstabelle out of
        // the list.
        QSqlQuery q = d.exec(QStringLiteral("SELECT TABLE_NAME, ENGINE FROM information_schema.TABLES "
                                            "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE'"));
        while (q.next()) {
            found << q.value(0).toString();
            // Transactions and triggers need InnoDB.
            QCOMPARE(q.value(1).toString(), QStringLiteral("InnoDB"));
        }
    }
    found.sort();
    QCOMPARE(found, expectedNames);

    // Differences are collected and reported together at the end, so that one run shows all of
    // them instead of the first.
    QStringList mismatches;
    for (const Table &t : expectedTables()) {
        QStringList names;
        if (d.isSqlite()) {
            const QString create =
                d.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {t.name}).toString();
            QSqlQuery q = d.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(t.name));
            for (size_t k = 0; q.next(); ++k) {
                names << q.value(1).toString();
                // Columns beyond the expected ones have nothing to be compared with, but their
                // names are already noted. The comparison of the name lists reports them.
                if (k >= t.cols.size())
                    continue;
                const Col &c = t.cols[k];
                const QString type = q.value(2).toString();
                const bool pk = q.value(5).toInt() == 1;
                if (type != sqliteType(c) || pk != (c.type == Ty::Key))
                    mismatches << QStringLiteral("%1.%2: declared %3").arg(t.name, describe(c), type);
            }
            // A key that is never handed out twice.
            if (!t.cols.empty() && t.cols[0].type == Ty::Key && !create.contains(QLatin1String("AUTOINCREMENT")))
                mismatches << t.name + QStringLiteral(": key without AUTOINCREMENT");
        } else {
            // Sorted by position, because the rows are matched with the expected columns by
            // counting.
            QSqlQuery q =
                d.exec(QStringLiteral("SELECT COLUMN_NAME, COLUMN_TYPE, CHARACTER_SET_NAME, COLUMN_KEY, EXTRA "
                                      "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                      "AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
                       {t.name});
            for (size_t k = 0; q.next(); ++k) {
                names << q.value(0).toString();
                if (k >= t.cols.size())
                    continue;
                const QString m = mariaDbMismatch(t.cols[k], q.value(1).toString(), q.value(2).toString(),
                                                  q.value(3).toString(), q.value(4).toString());
                if (!m.isEmpty())
                    mismatches << t.name + QLatin1Char('.') + m;
            }
        }
        QStringList expectedCols;
        for (const Col &c : t.cols)
            expectedCols << c.name;
        // Finds missing, additional, renamed and moved columns; the loop above looks only at the
        // types of those present.
        if (names != expectedCols)
            mismatches << QStringLiteral("%1 has columns %2").arg(t.name, names.join(QLatin1Char(' ')));
    }
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QLatin1Char('\n'))));

    // Every column the program's datasets require is there.
    for (const QString &t : schema::tables()) {
        // No rows are needed to learn the names, hence the condition that is never true.
        const QStringList have = d.columnNames(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(d.q(t)));
        for (const QString &c : schema::columns(t))
            QVERIFY2(have.contains(c), qPrintable(t + QLatin1Char('.') + c));
    }
}

// Reads the CREATE TABLE statements with regular expressions, since nothing is executed. This ties
// the script to a layout: names in brackets, one column on each line, and the primary key as a
// named constraint on a line of its own. A line that fits none of these is reported, not passed
// over.
void TstSchema::mssqlScriptTablesAndColumns()
{
    static const QRegularExpression createTable(QStringLiteral("^CREATE TABLE \\[(\\w+)\\] \\((.*)\\)$"),
                                                QRegularExpression::DotMatchesEverythingOption);
    // The type is matched as short as possible, so that a comma at the end stays out of it: from
    // "[UID] int," it takes UID and int.
    static const QRegularExpression column(QStringLiteral("^\\[(\\w+)\\] (.+?),?$"));
    static const QRegularExpression primaryKey(
        QStringLiteral("^CONSTRAINT \\[PK_\\w+\\] PRIMARY KEY \\(\\[(\\w+)\\]\\)$"));

    QStringList found, mismatches;
    for (const QString &stmt : statementsOf(QStringLiteral("CreateMSSQL.sql"), Dialect::SQLServer)) {
        const QRegularExpressionMatch m = createTable.match(stmt);
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(1);
        found << name;
        QStringList names;
        QString key;
        // Points into the static list of expectedTables(), which does not move, so it stays valid
        // throughout the loop.
        const Table *t = nullptr;
        for (const Table &e : expectedTables())
            if (e.name == name)
                t = &e;
        if (!t) {
            mismatches << QStringLiteral("unexpected table ") + name;
            continue;
        }
        for (const QString &raw : m.captured(2).split(QLatin1Char('\n'))) {
            const QString line = raw.trimmed();
            if (line.isEmpty())
                continue;
            // Tried before the column pattern, as a constraint begins without a bracket and would
            // otherwise be reported as unreadable.
            if (const auto pk = primaryKey.match(line); pk.hasMatch()) {
                key = pk.captured(1);
                continue;
            }
            const auto cm = column.match(line);
            if (!cm.hasMatch()) {
                mismatches << name + QStringLiteral(": cannot read ") + line;
                continue;
            }
            // Taken before the name is added, so it is the position of this column: 0 for the
            // first.
            const size_t k = size_t(names.size());
            names << cm.captured(1);
            if (k < t->cols.size() && cm.captured(2) != mssqlType(t->cols[k]))
                mismatches << QStringLiteral("%1.%2: %3").arg(name, describe(t->cols[k]), cm.captured(2));
        }
        QStringList expectedCols;
        for (const Col &c : t->cols)
            expectedCols << c.name;
        if (names != expectedCols)
            mismatches << QStringLiteral("%1 has columns %2").arg(name, names.join(QLatin1Char(' ')));
        const bool keyed = t->cols[0].type == Ty::Key;
        // A table without a key column must have no constraint either; key is then still empty.
        if (key != (keyed ? t->cols[0].name : QString()))
            mismatches << QStringLiteral("%1: primary key %2").arg(name, key);
    }
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QLatin1Char('\n'))));
    // Tables that do not belong there were reported above, so the count is left to find those that
    // are missing.
    QCOMPARE(found.size(), int(expectedTables().size()));
}

// The view, the indexes and every seed row are written alike in the three
// scripts: what the tests prove on SQLite and MariaDB holds for SQL Server.
void TstSchema::scriptsAgreeOnIndexesViewAndSeedRows()
{
    // Keeps the statements that can be written alike in all dialects. CREATE TABLE and triggers
    // differ too much for that and have tests of their own.
    const auto pick = [](const QString &file, Dialect d) {
        QStringList out;
        for (const QString &s : statementsOf(file, d)) {
            const QString n = normalised(s);
            if (n.startsWith(QLatin1String("INSERT INTO ")) || n.startsWith(QLatin1String("CREATE INDEX ")) ||
                n.startsWith(QLatin1String("CREATE VIEW ")))
                out << n;
        }
        return out;
    };
    const QStringList lite = pick(QStringLiteral("CreateSQLite.sql"), Dialect::SQLite);
    const QStringList my = pick(QStringLiteral("CreateMySQL.sql"), Dialect::MySQL);
    const QStringList ms = pick(QStringLiteral("CreateMSSQL.sql"), Dialect::SQLServer);
    // Three empty lists would be equal too, for instance after a change in how the statements
    // begin. This demands more than 49 statements before the comparison means anything.
    QVERIFY(lite.size() > 37 + 12);
    // The lists are compared in order, so the scripts must also keep their statements in the same
    // sequence.
    QCOMPARE(my, lite);
    QCOMPARE(ms, lite);

    // Rows with explicit keys need IDENTITY_INSERT on SQL Server, one table
    // at a time.
    QString identityOn;
    // Follows the script as the server would. After SET IDENTITY_INSERT [Anreden] ON the variable
    // holds Anreden, and inserts into that table pass. An insert into another table with a key
    // fails, and so does a second ON before the matching OFF.
    for (const QString &s : statementsOf(QStringLiteral("CreateMSSQL.sql"), Dialect::SQLServer)) {
        static const QRegularExpression set(QStringLiteral("^SET IDENTITY_INSERT \\[(\\w+)\\] (ON|OFF)$"));
        static const QRegularExpression insert(QStringLiteral("^INSERT INTO \\[(\\w+)\\]"));
        if (const auto m = set.match(s); m.hasMatch()) {
            if (m.captured(2) == QLatin1String("ON")) {
                QVERIFY2(identityOn.isEmpty(), qPrintable(s));
                identityOn = m.captured(1);
            } else {
                QCOMPARE(m.captured(1), identityOn);
                identityOn.clear();
            }
        } else if (const auto i = insert.match(s); i.hasMatch()) {
            const Table &t = table(i.captured(1));
            // A table without a generated key, such as DBVersion, needs no switch.
            if (t.cols[0].type == Ty::Key)
                QVERIFY2(identityOn == t.name, qPrintable(s.left(80)));
        }
    }
    // The last table must have been switched off as well.
    QVERIFY(identityOn.isEmpty());
}

void TstSchema::mssqlDeleteTrigger()
{
    QStringList triggers;
    // The splitter drops comments before a statement, so the text starts with the statement
    // itself.
    for (const QString &s : statementsOf(QStringLiteral("CreateMSSQL.sql"), Dialect::SQLServer))
        if (s.startsWith(QLatin1String("CREATE TRIGGER")))
            triggers << s;
    // The tables in kDependants must all be handled by this one trigger, whose text is searched
    // below.
    QCOMPARE(triggers.size(), 1);
    QVERIFY(triggers[0].contains(QLatin1String("ON [Vertraege] AFTER DELETE")));
    for (const auto &[t, c] : kDependants) {
        // SQL Server runs a trigger once for each DELETE statement, not for each row, and lists
        // all the removed rows in the table deleted. The IN condition therefore takes care of
        // several contracts deleted at once.
        const QString del =
            QStringLiteral("DELETE FROM [%1] WHERE [%2] IN (SELECT [VertragsID] FROM deleted);").arg(t, c);
        QVERIFY2(triggers[0].contains(del), qPrintable(del));
    }
}

void TstSchema::viewColumns()
{
    OPEN_DB(d);
    QSqlQuery q = d.exec(QStringLiteral("SELECT * FROM Vertragstabelle"));
    const QSqlRecord r = q.record();
    QStringList names;
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i);
    // The order counts as well as the names. The next line holds the program's own list against
    // the same result, so the database, the program and this test must agree.
    QCOMPARE(names, expectedViewColumns());
    QCOMPARE(names, schema::viewColumns());

    // Each view column keeps the type of the column it shows.
    const QSqlRecord contract = d.db().record(QStringLiteral("Vertraege"));
    if (d.isSqlite()) {
        // Qt has no call for a result column's declared type, so SQLite's statement is taken from
        // the driver. The type name is checked before the cast, because casting any other content
        // would read memory as something it is not.
        const QVariant h = q.result()->handle();
        QVERIFY(h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0);
        sqlite3_stmt *stmt = *static_cast<sqlite3_stmt *const *>(h.constData());
        const Table &v = table(QStringLiteral("Vertraege"));
        for (int i = 0; i < r.count(); ++i) {
            QString want;
            // The first 51 columns are those of the contract, the rest belong to kJoins: column 51
            // to kJoins[0], column 55 to kJoins[4], which is Abteilungen.
            if (size_t(i) < v.cols.size()) {
                want = sqliteType(v.cols[size_t(i)]);
            } else {
                const Join &j = kJoins[size_t(i) - v.cols.size()];
                for (const Col &c : table(j.table).cols)
                    if (c.name == j.nameCol)
                        want = sqliteType(c);
            }
            // SQLite gives a declared type only for a result column that is directly a table
            // column, and a null pointer for an expression. A view that wrapped a name in a
            // function would fail here.
            const char *decl = sqlite3_column_decltype(stmt, i);
            QVERIFY2(decl, qPrintable(names[i]));
            QCOMPARE(QString::fromLatin1(decl), want);
        }
    } else {
        // On MariaDB the driver reports the types, so each view field is compared with the same
        // field of the table.
        for (int i = 0; i < contract.count(); ++i)
            QCOMPARE(r.field(contract.fieldName(i)).metaType(), contract.field(i).metaType());
        for (const Join &j : kJoins)
            QCOMPARE(r.field(j.viewCol).metaType().id(), int(QMetaType::QString));
    }
}

// Contracts whose references are NULL, 0, the reserved row 1, an existing
// row and a key that no row has: one view row each, with the names NULL,
// empty or the row's name.
void TstSchema::viewListsEveryContractOnce()
{
    OPEN_DB(d);
    QVariantMap real;
    for (const Join &j : kJoins) {
        // One new row in each master table, with a name that can be recognised in the view. Its
        // key is above 1, because row 1 is there from the start.
        const int key = d.insert(j.table, {{j.nameCol, nameIn(j)}});
        QVERIFY(key > 1);
        real.insert(j.contractCol, key);
    }
    // Inserts a contract whose twelve references are all chosen by ref, and returns its key.
    const auto contractWith = [&](const std::function<QVariant(const Join &)> &ref, const QString &title) {
        QVariantMap row{{QStringLiteral("Vertragstitel"), title}};
        for (const Join &j : kJoins)
            row.insert(j.contractCol, ref(j));
        return d.insert(QStringLiteral("Vertraege"), row);
    };
    // A QVariant that has the type int but no value, which is bound as NULL.
    const int nulls = contractWith([](const Join &) { return QVariant(QMetaType::fromType<int>()); }, "nulls");
    const int zeros = contractWith([](const Join &) { return 0; }, "zeros");
    const int ones = contractWith([](const Join &) { return 1; }, "ones");
    const int named = contractWith([&](const Join &j) { return real.value(j.contractCol); }, "named");
    const int unknown = contractWith([](const Join &) { return 999999; }, "unknown");

    // Fewer than five would mean that the view drops contracts whose reference finds no row, more
    // that a join multiplies them.
    QCOMPARE(d.count(QStringLiteral("Vertragstabelle")), 5);
    QSqlQuery q = d.exec(QStringLiteral("SELECT * FROM Vertragstabelle ORDER BY VertragsID"));
    // In the order of insertion, which is also ascending by key and so the order of the query.
    const QList<int> keys{nulls, zeros, ones, named, unknown};
    for (int k : keys) {
        QVERIFY(q.next());
        QCOMPARE(q.value(QStringLiteral("VertragsID")).toInt(), k);
        for (const Join &j : kJoins) {
            const QVariant v = q.value(j.viewCol);
            // Holds for eleven of the twelve joins; Waehrung is the one that is not among the
            // reserved tables.
            if (k == ones && kReservedTables.contains(j.table)) {
                // The reserved row: not set, shown with an empty name.
                QVERIFY2(!v.isNull() && v.toString().isEmpty(), qPrintable(j.viewCol));
            } else if (k == ones) {
                // Currencies have no reserved row: 1 is a currency like any other.
                QCOMPARE(
                    v.toString(),
                    d.scalar(
                         QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1").arg(d.q(j.nameCol), d.q(j.table), d.q(j.key)))
                        .toString());
                QVERIFY(!v.toString().isEmpty());
            } else if (k == named) {
                QCOMPARE(v.toString(), nameIn(j));
            } else {
                // NULL, 0 and 999999 have in common that no master row has such a key. The name
                // must then be NULL, which keeps these cases apart from the empty name of the
                // reserved row.
                QVERIFY2(v.isNull(), qPrintable(j.viewCol + QLatin1String(" of ") +
                                                q.value(QStringLiteral("Vertragstitel")).toString()));
            }
        }
    }
    QVERIFY(!q.next());
}

// ---------------------------------------------------------------------------

void TstSchema::reservedRows()
{
    OPEN_DB(d);
    for (const QString &t : kReservedTables) {
        const Table &e = table(t);
        // The two tables of persons are named by their last name, the others by Bezeichnung.
        const QString nameCol = (t == QLatin1String("Bearbeiter") || t == QLatin1String("Ansprechpartner"))
                                    ? QStringLiteral("Nachname")
                                    : QStringLiteral("Bezeichnung");
        QSqlQuery q =
            d.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1").arg(d.q(nameCol), d.q(t), d.q(e.cols[0].name)));
        QVERIFY2(q.next(), qPrintable(t));
        // Empty but not NULL: toString() gives an empty text for both, so the two conditions are
        // needed together.
        QVERIFY2(!q.value(0).isNull() && q.value(0).toString().isEmpty(), qPrintable(t));
        // No other row has an empty name: the lists leave out only row 1.
        QCOMPARE(d.count(t, QStringLiteral("%1 = '' OR %1 IS NULL").arg(d.q(nameCol))), 1);
    }
}

void TstSchema::administratorAndOptions()
{
    OPEN_DB(d);
    // The administrator: no password until one is set, not locked, not deleted.
    QSqlQuery u = d.exec(QStringLiteral("SELECT * FROM Users"));
    QVERIFY(u.next());
    QCOMPARE(u.value(QStringLiteral("ID")).toInt(), 1);
    QCOMPARE(u.value(QStringLiteral("UserID")).toString(), QStringLiteral("Admin"));
    QVERIFY(u.value(QStringLiteral("PW")).toString().isEmpty());
    QVERIFY(u.value(QStringLiteral("Locked")).isNull());
    QVERIFY(u.value(QStringLiteral("deleted")).isNull());
    QCOMPARE(u.value(QStringLiteral("logoncount")).toInt(), 0);
    // In this schema the user's column Rights holds the ID of a row in the table rights, not a set
    // of flags.
    const int group = u.value(QStringLiteral("Rights")).toInt();
    // Exactly one user is delivered with the database.
    QVERIFY(!u.next());

    // ... in a group with every right.
    QSqlQuery r = d.exec(QStringLiteral("SELECT * FROM rights WHERE ID = ?"), {group});
    QVERIFY(r.next());
    QVERIFY(!r.value(QStringLiteral("Title")).toString().trimmed().isEmpty());
    // Goes through the names in kRightsColumns, so a failure names the right that is not set.
    for (const QString &right : kRightsColumns)
        QVERIFY2(r.value(right).toInt() == 1, qPrintable(right));

    QCOMPARE(d.count(QStringLiteral("optionen")), 1);
    QSqlQuery o = d.exec(QStringLiteral("SELECT * FROM optionen"));
    QVERIFY(o.next());
    QCOMPARE(o.value(QStringLiteral("Login")).toInt(), 0);
    QCOMPARE(o.value(QStringLiteral("unlockcontract")).toInt(), 15);
    QCOMPARE(o.value(QStringLiteral("Mandanten")).toInt(), 1);
    QCOMPARE(o.value(QStringLiteral("RefreshTime")).toInt(), 0);
    // The option holds a currency's key. Looking up its name checks that the key leads to a row,
    // and does not depend on which number EUR has.
    const QVariant defaultCur = o.value(QStringLiteral("DefaultCur"));
    QCOMPARE(d.scalar(QStringLiteral("SELECT Bezeichnung FROM Waehrung WHERE CID = ?"), {defaultCur}).toString(),
             QStringLiteral("EUR"));

    QCOMPARE(d.count(QStringLiteral("DBVersion")), 1);
    QCOMPARE(d.scalar(QStringLiteral("SELECT MAX(dbversion) FROM DBVersion")).toInt(), schema::Version);
    // Pins the number itself. The line before would still pass if program and scripts were raised
    // together; this one then has to be changed on purpose.
    QCOMPARE(schema::Version, 301);
}

void TstSchema::gridColumns()
{
    OPEN_DB(d);
    QCOMPARE(d.count(QStringLiteral("Columns")), 37);

    // In grid order the positions run 0..36; every row names a field of the
    // contract list (KostenFormatiert is computed by the program).
    QSqlQuery q = d.exec(QStringLiteral("SELECT Fieldname, NewFieldName, Position, FieldTitle, Width, Visible "
                                        "FROM %1 ORDER BY Position")
                             .arg(d.q(QStringLiteral("Columns"))));
    const QStringList view = expectedViewColumns();
    QStringList fields;
    // pos counts the rows while Position is read from them. Since they are sorted, equality in
    // every row means no gap and no number used twice.
    for (int pos = 0; q.next(); ++pos) {
        QCOMPARE(q.value(2).toInt(), pos);
        // NewFieldName takes precedence where it is filled; NULL and empty text both lead back to
        // Fieldname.
        const QString shown = q.value(1).toString().isEmpty() ? q.value(0).toString() : q.value(1).toString();
        QVERIFY2(view.contains(shown) || shown == QLatin1String("KostenFormatiert"), qPrintable(shown));
        QVERIFY2(!q.value(3).toString().isEmpty() && q.value(4).toInt() > 0, qPrintable(shown));
        if (shown == QLatin1String("KostenFormatiert"))
            QCOMPARE(q.value(5).toInt(), 1);
        fields << shown;
    }
    // removeDuplicates() returns how many entries it took out, so 0 says that no field is listed
    // twice.
    QCOMPARE(fields.removeDuplicates(), 0);
    QVERIFY(fields.contains(QLatin1String("KostenFormatiert")));

    // The titles of the user-defined fields are read in the table's own
    // order, without a sort: it must deliver BenDef1..BenDef10.
    QSqlQuery b = d.exec(QStringLiteral("SELECT Fieldname, FieldTitle FROM %1").arg(d.q(QStringLiteral("Columns"))));
    QStringList benDef;
    while (b.next())
        if (b.value(0).toString().startsWith(QLatin1String("BenDef"))) {
            benDef << b.value(0).toString();
            // The name has just been added, so the size is its number: 1 for the first, which must
            // be titled "Benutzerfeld 1".
            QCOMPARE(b.value(1).toString(), QStringLiteral("Benutzerfeld %1").arg(benDef.size()));
        }
    QStringList expected;
    for (int i = 1; i <= 10; ++i)
        expected << QStringLiteral("BenDef%1").arg(i);
    // Compares the order too. Sorted as text, BenDef10 would come directly after BenDef1; here it
    // must be last.
    QCOMPARE(benDef, expected);
}

void TstSchema::lookupSeedRows()
{
    OPEN_DB(d);
    // Notice periods the date rule can compute with: a count and the unit M
    // or W. Only the reserved row has neither.
    QSqlQuery k = d.exec(QStringLiteral("SELECT KFID, Bezeichnung, Anzahl, KalEinheiten FROM KFrist WHERE KFID > 1"));
    int periods = 0;
    while (k.next()) {
        ++periods;
        QVERIFY2(k.value(2).toInt() > 0, qPrintable(k.value(1).toString()));
        QVERIFY2(QStringList({"M", "W"}).contains(k.value(3).toString()), qPrintable(k.value(1).toString()));
    }
    // The loop would also pass without a single row, so a minimum is demanded.
    QVERIFY(periods >= 3);

    const auto names = [&](const QString &t) {
        QStringList n;
        QSqlQuery q = d.exec(QStringLiteral("SELECT Bezeichnung FROM %1").arg(d.q(t)));
        while (q.next())
            n << q.value(0).toString();
        return n;
    };
    const QStringList currencies = names(QStringLiteral("Waehrung"));
    // These three must be present, others may be. The salutations below are compared as a whole
    // list, order included.
    for (const char *c : {"EUR", "USD", "CHF"})
        QVERIFY2(currencies.contains(QLatin1String(c)), c);
    QCOMPARE(names(QStringLiteral("Anreden")), QStringList({"Herr", "Frau"}));
    QVERIFY(names(QStringLiteral("Zahlungsweise")).contains(QStringLiteral("vierteljährlich")));
}

// ---------------------------------------------------------------------------

void TstSchema::keysAreNeverReused()
{
    OPEN_DB(d);
    // The contract with the highest key is the telling case. With keys 1 and 2, deleting 2 and
    // then taking the largest key plus one would give 2 again, and rows left over from the old
    // contract would belong to the new one.
    const int first = d.insert(QStringLiteral("Vertraege"), {{"Vertragstitel", "A"}});
    const int highest = d.insert(QStringLiteral("Vertraege"), {{"Vertragstitel", "B"}});
    QVERIFY(highest > first);
    // A memo and a category are attached so that the deletion of the contract empties their tables
    // as well, and their keys can be tested in the same way.
    const int memo = d.insert(QStringLiteral("Memos"), {{"VertragsID", highest}, {"MemoTitel", "Notiz"}});
    const int category = d.insert(QStringLiteral("KatZuordnung"), {{"VID", highest}, {"KIH", 1}});
    d.exec(QStringLiteral("DELETE FROM Vertraege WHERE VertragsID = ?"), {highest});
    QCOMPARE(d.count(QStringLiteral("Memos")), 0);

    // A counter kept only in the session or in memory would be forgotten here; the next key must
    // still be higher than the deleted one.
    d.reopen();
    const int next = d.insert(QStringLiteral("Vertraege"), {{"Vertragstitel", "C"}});
    QVERIFY2(next > highest, qPrintable(QStringLiteral("%1 after %2").arg(next).arg(highest)));
    QVERIFY(d.insert(QStringLiteral("Memos"), {{"VertragsID", next}}) > memo);
    QVERIFY(d.insert(QStringLiteral("KatZuordnung"), {{"VID", next}, {"KIH", 1}}) > category);

    // Seeded keys are taken too: a new currency or user gets a fresh key.
    QVERIFY(d.insert(QStringLiteral("Waehrung"), {{"Bezeichnung", "JPY"}}) > 4);
    // The administrator has ID 1, so the first user added must get exactly 2.
    QCOMPARE(d.insert(QStringLiteral("Users"), {{"UserID", "neu"}}), 2);
}

void TstSchema::deletingAContractDeletesItsRows()
{
    OPEN_DB(d);
    const int gone = d.insert(QStringLiteral("Vertraege"), {{"Vertragstitel", "weg"}});
    const int kept = d.insert(QStringLiteral("Vertraege"), {{"Vertragstitel", "bleibt"}});
    // Both contracts get the same rows, so the test sees that those of the deleted one go and also
    // that those of the other stay. Two category rows show that more than one row is deleted from
    // a table.
    for (int contract : {gone, kept}) {
        d.insert(QStringLiteral("KatZuordnung"), {{"VID", contract}, {"KIH", 1}});
        d.insert(QStringLiteral("KatZuordnung"), {{"VID", contract}, {"KIH", 2}});
        d.insert(QStringLiteral("Memos"), {{"VertragsID", contract}, {"Memo", "Text"}});
        d.insert(QStringLiteral("Dateien"), {{"VID", contract}, {"Dateiname", "a.pdf"}});
        d.insert(QStringLiteral("NOpendItems"), {{"VID", contract}, {"OpenFromID", 1}});
    }
    // Rows of no existing contract are accepted (nothing enforces the
    // reference on insert) and stay.
    d.insert(QStringLiteral("NOpendItems"), {{"VID", 424242}, {"OpenFromID", 1}});

    d.exec(QStringLiteral("DELETE FROM Vertraege WHERE VertragsID = ?"), {gone});
    for (const auto &[t, c] : kDependants) {
        QCOMPARE(d.count(t, d.q(c) + QStringLiteral(" = ?"), {gone}), 0);
        // What is left of the kept contract: two category rows and one row in each of the other
        // tables.
        QCOMPARE(d.count(t, d.q(c) + QStringLiteral(" = ?"), {kept}), t == QLatin1String("KatZuordnung") ? 2 : 1);
    }
    // The row with the unknown contract must not be swept away by the deletion of another one.
    QCOMPARE(d.count(QStringLiteral("NOpendItems"), QStringLiteral("VID = 424242")), 1);
    QCOMPARE(d.count(QStringLiteral("Vertraege")), 1);
}

// A contract and a template with every column filled to its size (text with
// umlauts and a 4-byte character; memos beyond 64 KB) are stored and read
// back unchanged. On MariaDB such a row exceeds an InnoDB page.
void TstSchema::fullLengthRowsRoundTrip()
{
    OPEN_DB(d);
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 10));
    for (const QString &name : {QStringLiteral("Vertraege"), QStringLiteral("ContractTemplates")}) {
        const Table &t = table(name);
        QVariantMap values;
        // Counts the columns and goes into each value, so that neighbouring columns hold different
        // values and a mix-up would show.
        int n = 0;
        for (const Col &c : t.cols) {
            ++n;
            switch (c.type) {
            case Ty::Key: break;
            case Ty::Int: values.insert(c.name, 1000 + n); break;
            case Ty::Float: values.insert(c.name, 1234.5 + n); break;
            // Has four decimals, as many as decimal(19,4) can keep, so nothing is rounded.
            case Ty::Money: values.insert(c.name, 98765.4321 + n); break;
            case Ty::DateTime:
                // Passed as text without fractions of a second. asDateTime() turns both this text
                // and what is read back into a date-time before they are compared.
                values.insert(c.name, when.addDays(n).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                break;
            case Ty::Bool: values.insert(c.name, n % 2); break;
            // Fills the column to the last character: for size 255 that is 254 times Ä or ß and
            // one 4-byte character, 512 bytes in UTF-8. A limit counted in bytes would cut it off.
            case Ty::Text: values.insert(c.name, fullText(c.size, n % 2 ? QChar(0x00C4) : QChar(0x00DF))); break;
            // 69999 times two bytes plus four make 140002 bytes, well beyond the 65535 that
            // MariaDB's TEXT can hold.
            case Ty::Memo: values.insert(c.name, fullText(70000, QChar(0x00FC))); break;
            }
        }
        const int key = d.insert(name, values);
        QSqlQuery q =
            d.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(d.q(name), d.q(t.cols[0].name)), {key});
        QVERIFY(q.next());
        for (const Col &c : t.cols) {
            const QVariant got = q.value(c.name);
            // Invalid for the key, which was not part of the insert; the key is compared with the
            // number the database returned instead.
            const QVariant want = values.value(c.name);
            const QByteArray what = (name + QLatin1Char('.') + c.name).toUtf8();
            switch (c.type) {
            case Ty::Key: QCOMPARE(got.toInt(), key); break;
            case Ty::Int:
            // Compared as numbers, because the back ends may deliver the same value in different
            // types.
            case Ty::Bool: QVERIFY2(got.toInt() == want.toInt(), what.constData()); break;
            case Ty::Float:
            // An amount may pass through a decimal column or a text on its way, so a tiny
            // difference in the last binary digits is allowed.
            case Ty::Money: QVERIFY2(qFuzzyCompare(got.toDouble(), want.toDouble()), what.constData()); break;
            case Ty::DateTime: QVERIFY2(asDateTime(got) == asDateTime(want), what.constData()); break;
            case Ty::Text:
            // Nothing may be cut off or changed. The message names only the column, as printing
            // 70000 characters would help nobody.
            case Ty::Memo: QVERIFY2(got.toString() == want.toString(), what.constData()); break;
            }
        }
    }
}

QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
