// How fast the contract list opens, sorts and refreshes on a large database,
// and how much memory the program needs for it.
//
//     bench_contractlist [N] [--runs R] [--write FILE]
//
// With --write it only writes the generated database to FILE (to try the
// program on by hand, see bench/drive-window) and ends.
//
// Builds a SQLite database of N generated contracts (default 100000) from a
// copy of the template database, starts the whole program headless on it
// (HOME in a temporary folder, passwords in memory, every message box
// scripted, no start-up pauses) and times the real code paths:
//
//   a) opening the list until its first rows are painted,
//   b) a click on the header of the title column (the database orders the
//      list again), until painted,
//   c) the auto-refresh after another program's commit, which keeps the
//      record number (set to the middle of the list), until painted,
//   d) the peak memory (VmHWM) against the size of the database file,
//   e) the CSV export of the list as shown, from the command until the file
//      is complete, against the sqlite3 shell writing the same shown columns
//      of Vertragstabelle as CSV ("-csv -header") to a file; the longest
//      time the event loop is held meanwhile (target 0.3 s) and the peak
//      memory above the open list,
//   f) the layout of the contract-list report, per 1,000 contracts, with the
//      longest hold of the event loop (target 1.5 s) and its peak memory,
//   g) the auto-refresh when nothing changed (no read, one repaint),
//   i) the previews of the contract-list report ("Drucken -> Liste drucken")
//      and of the grid print ("Bearbeiten -> Liste drucken", "Drucken" in
//      its dialog): from the command until the first page is painted
//      (target 3 s), the longest hold of the event loop meanwhile, scrolling
//      to the last page included (target 1.5 s), the peak memory above the
//      open list (target 300 MB) and what is left of it once the preview
//      is closed,
//   h) the extension at start with every contract due (target: within 2 s).
//
// The reference of a) to c) is the sqlite3 shell reading
// "select * from Vertragstabelle" of the same file into /dev/null. Every figure is the best of several runs.
// The targets are printed as PASS or MISS; the program exits with 0 anyway.
#include "bench/holdprobe.h"
#include "tests/support/memorypasswordstore.h"
#include "tests/support/scripteddialogs.h"
#include "app/application.h"
#include "data/programstate.h"
#include "data/programstate.h"
#include "app/mainprogram.h"
#include "app/startup.h"
#include "app/tform1.h"
#include "contractlist/contractlistmodel.h"
#include "contractlist/contractreports.h"
#include "contractlist/listexport.h"
#include "contractlist/tform25.h"
#include "data/datamodule.h"
#include "widgets/dialogs.h"
#include "widgets/printpreview.h"
#include "data/keychain.h"
#include "data/paths.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstring>
#include <limits>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

#include <atomic>
#include <chrono>
#include <thread>
namespace {

// --- the generated database ---------------------------------------------------------

class Random {
public:
    // The seed fixes the sequence of m_gen, which the C++ standard defines bit by bit. How the
    // distributions turn it into numbers is left to the library, so the same seed gives the same
    // data only with the same standard library.
    explicit Random(quint32 seed) : m_gen(seed) {}
    // Both ends are included: between(1, 3) gives 1, 2 or 3. lo must not be greater than hi,
    // because the distribution is undefined for an empty range.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_gen); }
    // Draws from [0, 1), so chance(0) never holds and chance(1) holds as good as always. Each call
    // uses up random numbers even when the answer is certain, which shifts every later draw.
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_gen) < p; }
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_gen); }
    // The upper bound is N - 1 because between() includes it. Entries are equally likely, so an
    // entry listed twice in an array comes up twice as often.
    template <typename T, size_t N> const T &pick(const T (&a)[N]) { return a[size_t(between(0, int(N) - 1))]; }
    // The vector must not be empty: with size 0 this would ask for between(0, -1). The result
    // refers into the vector and stays valid only until the vector changes.
    template <typename T> const T &pick(const std::vector<T> &v) { return v[size_t(between(0, int(v.size()) - 1))]; }

private:
    std::mt19937 m_gen;
};

// std::exit does not unwind the stack, so destructors of the callers' local objects do not run.
// The noreturn mark lets functions with a result end in fail() without a return after it.
[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "bench_contractlist: %s\n", what.c_str());
    std::exit(1);
}

class Db {
public:
    explicit Db(const QString &file)
    {
        // Without SQLITE_OPEN_CREATE a missing file is an error; with it, SQLite would start an
        // empty database and the failure would only show later as a missing table. SQLite expects
        // the path in UTF-8, whatever the locale.
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail("cannot open " + file.toStdString());
    }
    // sqlite3_close refuses to close while prepared statements exist, so an Insert on this
    // connection has to be destroyed first. Declaring the Insert after the Db in the same or an
    // inner scope gives that order.
    ~Db() { sqlite3_close(m_db); }
    sqlite3 *handle() const { return m_db; }
    void exec(const char *sql)
    {
        // SQLite allocates the message itself, so it has to go back through sqlite3_free. It is
        // copied into a string first, because fail() needs the text after the buffer is gone.
        char *err = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string e = err ? err : "?";
            sqlite3_free(err);
            fail(std::string(sql) + ": " + e);
        }
    }

private:
    sqlite3 *m_db = nullptr;
};

// A prepared INSERT: bind the values of one row, then insert() it.
class Insert {
public:
    // The statement is compiled once and then used again for each row, which saves parsing the SQL
    // for every insert. The Db is kept by reference and must outlive this object.
    Insert(Db &db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db.handle(), sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            fail(std::string(sql) + ": " + sqlite3_errmsg(db.handle()));
    }
    ~Insert() { sqlite3_finalize(m_stmt); }
    Insert &text(const std::string &s)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. The callers mostly pass
        // temporaries that are gone before insert() steps the statement. The index is raised
        // before use because SQLite counts parameters from 1.
        sqlite3_bind_text(m_stmt, ++m_col, s.data(), int(s.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Lets a caller write a random "value or nothing" in one expression by passing "" for nothing.
    // Where an empty text is wanted in the column, text() has to be used instead.
    Insert &textOrNull(const std::string &s) { return s.empty() ? null() : text(s); }
    Insert &integer(qint64 n)
    {
        sqlite3_bind_int64(m_stmt, ++m_col, n);
        return *this;
    }
    Insert &real(double d)
    {
        sqlite3_bind_double(m_stmt, ++m_col, d);
        return *this;
    }
    Insert &null()
    {
        sqlite3_bind_null(m_stmt, ++m_col);
        return *this;
    }
    qint64 insert()
    {
        // The values are matched to the columns by position alone. Too few would leave the rest
        // NULL without an error from SQLite, so a count that differs from the number of question
        // marks ends the program. Values in the wrong order are not noticed here.
        if (m_col != sqlite3_bind_parameter_count(m_stmt))
            fail("insert: " + std::to_string(m_col) + " values for " +
                 std::to_string(sqlite3_bind_parameter_count(m_stmt)) + " parameters");
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            fail(std::string("insert: ") + sqlite3_errmsg(m_db.handle()));
        // A stepped statement must be reset before new values can be bound. The reset keeps the
        // old bindings, so these are cleared separately, and m_col goes back to 0 so that the next
        // row starts at parameter 1 again.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        m_col = 0;
        // The row id of the row just written. The callers store it as the key that later rows
        // refer to, for example the partner id in the rows of its contacts.
        return sqlite3_last_insert_rowid(m_db.handle());
    }

private:
    Db &m_db;
    sqlite3_stmt *m_stmt = nullptr;
    // Number of values bound so far for the current row, which is also the 1-based index of the
    // parameter bound last.
    int m_col = 0;
};

// Builds the text form in which the date columns are filled. Year first and with leading zeros,
// such texts sort and compare in SQL like the dates themselves, for years of four digits.
std::string dateText(qint64 julianDay, int secondsOfDay = 0)
{
    const QDate d = QDate::fromJulianDay(julianDay);
    char buf[32];
    // The seconds are split by integer division: 23400 gives 23400 / 3600 = 6 hours, 23400 / 60 %
    // 60 = 390 % 60 = 30 minutes and 0 seconds, so "06:30:00". Without the second argument the
    // time is midnight.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), secondsOfDay / 3600,
                  secondsOfDay / 60 % 60, secondsOfDay % 60);
    return buf;
}

// Day first, as in "31.01.2025". Unlike the result of dateText() this text does not sort by date;
// it goes only into the column kmoeglichfzum.
std::string germanDate(qint64 julianDay)
{
    const QDate d = QDate::fromJulianDay(julianDay);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day(), d.month(), d.year());
    return buf;
}

std::string money(double d)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", d);
    std::string s = buf;
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

const char *const Cities[] = {"Berlin",
                              "Hamburg",
                              "München",
                              "Köln",
                              "Frankfurt am Main",
                              "Stuttgart",
                              "Düsseldorf",
                              "Leipzig",
                              "Dortmund",
                              "Essen",
                              "Bremen",
                              "Dresden",
                              "Hannover",
                              "Nürnberg",
                              "Duisburg",
                              "Bochum",
                              "Wuppertal",
                              "Bielefeld",
                              "Bonn",
                              "Münster",
                              "Mannheim",
                              "Karlsruhe",
                              "Augsburg",
                              "Wiesbaden",
                              "Mönchengladbach",
                              "Gelsenkirchen",
                              "Aachen",
                              "Braunschweig",
                              "Kiel",
                              "Chemnitz",
                              "Halle (Saale)",
                              "Magdeburg",
                              "Freiburg im Breisgau",
                              "Krefeld",
                              "Mainz",
                              "Lübeck",
                              "Erfurt",
                              "Oberhausen",
                              "Rostock",
                              "Kassel",
                              "Hagen",
                              "Potsdam",
                              "Saarbrücken",
                              "Osnabrück",
                              "Würzburg",
                              "Regensburg",
                              "Göttingen",
                              "Ulm",
                              "Heilbronn"};
const char *const Streets[] = {"Hauptstraße",
                               "Schulstraße",
                               "Gartenstraße",
                               "Bahnhofstraße",
                               "Dorfstraße",
                               "Bergstraße",
                               "Birkenweg",
                               "Lindenstraße",
                               "Kirchstraße",
                               "Waldstraße",
                               "Ringstraße",
                               "Schillerstraße",
                               "Goethestraße",
                               "Industriestraße",
                               "Am Sportplatz",
                               "Mühlenweg",
                               "Friedrich-Ebert-Straße",
                               "Königsallee",
                               "Hafenstraße",
                               "Rheinstraße",
                               "Marktplatz",
                               "Feldstraße",
                               "Wiesenweg",
                               "Gewerbepark Süd",
                               "Rosenstraße",
                               "Mozartstraße"};
const char *const Surnames[] = {
    "Müller",   "Schmidt",    "Schneider", "Fischer",  "Weber",    "Meyer",    "Wagner",    "Becker",     "Schulz",
    "Hoffmann", "Schäfer",    "Koch",      "Bauer",    "Richter",  "Klein",    "Wolf",      "Schröder",   "Neumann",
    "Schwarz",  "Zimmermann", "Braun",     "Krüger",   "Hofmann",  "Hartmann", "Lange",     "Schmitt",    "Werner",
    "Schmitz",  "Krause",     "Meier",     "Lehmann",  "Schmid",   "Schulze",  "Maier",     "Köhler",     "Herrmann",
    "König",    "Walter",     "Mayer",     "Huber",    "Kaiser",   "Fuchs",    "Peters",    "Lang",       "Scholz",
    "Möller",   "Weiß",       "Jung",      "Hahn",     "Schubert", "Vogel",    "Friedrich", "Keller",     "Günther",
    "Frank",    "Berger",     "Winkler",   "Roth",     "Beck",     "Lorenz",   "Baumann",   "Franke",     "Albrecht",
    "Schuster", "Simon",      "Ludwig",    "Böhm",     "Winter",   "Kraus",    "Martin",    "Schumacher", "Krämer",
    "Vogt",     "Stein",      "Jäger",     "Otto",     "Sommer",   "Groß",     "Seidel",    "Heinrich",   "Brandt",
    "Haas",     "Schreiber",  "Graf",      "Schulte",  "Dietrich", "Ziegler",  "Kuhn",      "Kühn",       "Pohl",
    "Engel",    "Horn",       "Busch",     "Bergmann", "Thomas",   "Voigt",    "Sauer",     "Arnold"};
// The e-mail addresses below use first.substr(0, 1), which takes one byte. A first name that
// starts with an umlaut would be cut in the middle of its UTF-8 sequence, so new entries here and
// in FemaleNames need an ASCII first letter.
const char *const MaleNames[] = {"Thomas",    "Michael", "Andreas", "Stefan",   "Frank",     "Markus",   "Jürgen",
                                 "Christian", "Uwe",     "Martin",  "Peter",    "Klaus",     "Wolfgang", "Jörg",
                                 "Sven",      "Tobias",  "Jan",     "Matthias", "Alexander", "Florian",  "Sebastian",
                                 "Dirk",      "Ralf",    "Holger",  "Lukas"};
const char *const FemaleNames[] = {"Sabine",  "Susanne", "Petra",  "Claudia", "Andrea",  "Nicole",    "Stefanie",
                                   "Anja",    "Birgit",  "Katrin", "Julia",   "Sandra",  "Monika",    "Gabriele",
                                   "Martina", "Heike",   "Anna",   "Laura",   "Jessica", "Christina", "Melanie",
                                   "Simone",  "Jana",    "Lena",   "Jutta"};
const char *const Trades[] = {
    "Gebäudeservice",     "IT-Systeme",        "Haustechnik",         "Energie",         "Logistik",
    "Bürotechnik",        "Facility Services", "Versicherungsdienst", "Software",        "Telekommunikation",
    "Sicherheitstechnik", "Aufzugstechnik",    "Klimatechnik",        "Reinigung",       "Fuhrparkmanagement",
    "Beratung",           "Steuerberatung",    "Druck und Medien",    "Elektrotechnik",  "Catering",
    "Entsorgung",         "Datenschutz",       "Bürobedarf",          "Netzwerktechnik", "Immobilien"};
// "GmbH" is listed three times among the ten entries, so pick() returns it in about 30 % of the
// draws.
const char *const LegalForms[] = {"GmbH", "GmbH", "GmbH", "AG", "GmbH & Co. KG", "KG", "e.K.", "OHG", "SE", "mbB"};
const char *const Insurers[] = {"Allgemeine Versicherung AG", "Rheinland Versicherungen", "Nordstern Assekuranz AG",
                                "Hanseatische Versicherung a.G.", "Süddeutsche Versicherungsbank AG"};
// A company gets up to six different departments, drawn until an unused one turns up. With fewer
// than six entries here that search could run forever.
const char *const Departments[] = {
    "Einkauf",     "Verwaltung",       "IT",       "Personal",        "Produktion", "Vertrieb", "Facility Management",
    "Buchhaltung", "Geschäftsführung", "Logistik", "Rechtsabteilung", "Marketing"};
// Each entry becomes one row of Lagerstellen, and the contracts then pick among the ids of these
// rows.
const char *const Storage[] = {"Archiv Keller",          "Aktenschrank Einkauf",    "Tresor Geschäftsführung",
                               "Digitales Archiv (DMS)", "Archiv Außenlager",       "Rechtsabteilung, Raum 3.12",
                               "Personalbüro",           "Hängeregister Verwaltung"};
// Added to the types that the template already has. More types also spread the contracts over more
// of the title patterns, which generate() chooses by the id of the type.
const char *const ExtraTypes[] = {"Telekommunikation", "Beratung", "Software-Abonnement", "Energie", "Entsorgung"};
const char *const ExtraStates[] = {"ruhend", "in Verhandlung"};
const char *const Buildings[] = {"Gebäude A", "Gebäude B",    "Halle 3",         "Verwaltungsgebäude",
                                 "Werk Nord", "Lager Süd",    "Hauptverwaltung", "Technikum",
                                 "Werk 2",    "Rechenzentrum"};
const char *const Cars[] = {"VW Passat Variant",     "BMW 320d Touring",    "Audi A4 Avant",
                            "Mercedes-Benz C 220 d", "Škoda Octavia Combi", "VW ID.4",
                            "Opel Vivaro",           "Ford Transit Custom", "Tesla Model 3"};
const char *const Products[] = {"Microsoft 365 E3",       "SAP S/4HANA",      "DATEV Unternehmen online",
                                "Adobe Creative Cloud",   "Autodesk AutoCAD", "Veeam Backup",
                                "Sophos Endpoint",        "Atlassian Jira",   "Citrix Virtual Apps",
                                "ESET Endpoint Security", "Lexware Lohn",     "TeamViewer Business"};
const char *const Devices[] = {"Kopierer Canon imageRUNNER",
                               "Multifunktionsdrucker Ricoh IM C3000",
                               "Frankiermaschine",
                               "Kaffeevollautomat",
                               "Wasserspender",
                               "Telefonanlage",
                               "Zeiterfassungsterminal",
                               "Beamer Konferenzraum"};
const char *const Sentences[] = {
    "Der Vertrag verlängert sich automatisch um jeweils zwölf Monate, sofern er nicht fristgerecht gekündigt wird.",
    "Die Kündigung bedarf der Schriftform und muss dem Vertragspartner vor Ablauf der Kündigungsfrist zugehen.",
    "Die Vergütung wird jeweils zum Monatsanfang im Voraus fällig und per Lastschrift eingezogen.",
    "Preisanpassungen sind einmal jährlich zum 1. Januar möglich und werden mindestens sechs Wochen vorher angekündigt.",
    "Im Leistungsumfang enthalten sind zwei Wartungen pro Jahr sowie die Beseitigung von Störungen innerhalb von 24 Stunden.",
    "Ersatzteile und Verbrauchsmaterial werden gesondert nach der jeweils gültigen Preisliste abgerechnet.",
    "Die Reaktionszeit bei Störungen beträgt werktags vier Stunden, am Wochenende acht Stunden.",
    "Der Auftragnehmer verpflichtet sich zur Einhaltung der Datenschutzvorschriften; ein Vertrag zur Auftragsverarbeitung liegt bei.",
    "Gerichtsstand ist der Sitz des Auftraggebers; es gilt deutsches Recht.",
    "Nebenabreden wurden nicht getroffen; Änderungen und Ergänzungen bedürfen der Schriftform.",
    "Die Laufzeit beginnt mit der Übergabe des Objekts und endet nach Ablauf der vereinbarten Mindestlaufzeit.",
    "Eine Sonderkündigung ist bei Betriebsaufgabe oder Verlegung des Standorts mit einer Frist von drei Monaten möglich.",
    "Die Abrechnung erfolgt quartalsweise nach tatsächlichem Verbrauch auf Grundlage der Zählerstände.",
    "Der Versicherungsschutz umfasst Schäden durch Feuer, Leitungswasser, Sturm und Hagel sowie Einbruchdiebstahl.",
    "Die Selbstbeteiligung beträgt je Schadensfall 500 Euro.",
    "Die Lizenzen dürfen nur von Mitarbeitern des Auftraggebers genutzt werden; eine Weitergabe an Dritte ist ausgeschlossen.",
    "Updates und neue Versionen sind während der Laufzeit ohne zusätzliche Kosten enthalten.",
    "Der Support ist montags bis freitags von 8 bis 18 Uhr telefonisch und per E-Mail erreichbar.",
    "Bei Überschreitung der vereinbarten Freikilometer werden je Kilometer 8 Cent nachberechnet.",
    "Die Rückgabe des Fahrzeugs erfolgt in ordnungsgemäßem Zustand mit allen Schlüsseln und Unterlagen.",
    "Die Reinigung erfolgt werktags nach 17 Uhr; Sonderreinigungen werden nach Aufwand berechnet.",
    "Für Arbeiten außerhalb der regulären Servicezeiten wird ein Zuschlag von 50 Prozent berechnet.",
    "Der Vertragspartner stellt einen festen Ansprechpartner und eine Vertretung für Urlaubszeiten.",
    "Mit Unterzeichnung verlieren alle früheren Vereinbarungen zu diesem Gegenstand ihre Gültigkeit.",
    "Die Haftung für leichte Fahrlässigkeit ist auf den vorhersehbaren, vertragstypischen Schaden begrenzt.",
    "Eine Übertragung des Vertrags auf Dritte ist nur mit vorheriger schriftlicher Zustimmung zulässig.",
    "Die Zahlung erfolgt innerhalb von 30 Tagen nach Rechnungseingang ohne Abzug; bei Zahlung binnen 10 Tagen gewährt der Lieferant 2 % Skonto.",
    "Die Mengen werden monatlich per Abruf bestellt; Mindermengenzuschläge entfallen ab einem Bestellwert von 250 Euro.",
    "Das Objekt wird einschließlich der Stellplätze im Hof vermietet; die Nebenkosten werden jährlich abgerechnet.",
    "Die Mietkaution in Höhe von drei Monatsmieten wurde auf einem Mietkautionskonto hinterlegt.",
    "Vor einer Verlängerung ist ein Vergleichsangebot einzuholen und der Fachabteilung vorzulegen.",
    "Die Leistungen werden jährlich in einem Servicegespräch überprüft und bei Bedarf angepasst.",
    "Prüfprotokolle und Wartungsnachweise werden nach jedem Einsatz digital zur Verfügung gestellt.",
    "Die Anlage entspricht den aktuellen gesetzlichen Vorschriften; die Prüfung nach DGUV V3 ist eingeschlossen.",
    "Der Vertrag wurde im Rahmen der Ausschreibung 2019/07 vergeben und gilt für alle Standorte."};
const char *const Remarks[] = {"Kündigung nur schriftlich per Einschreiben.",
                               "Rechnung geht an die Buchhaltung, Kostenstelle beachten.",
                               "Vertragsunterlagen im Original im Tresor.",
                               "Preiserhöhung zum Jahreswechsel angekündigt – prüfen!",
                               "Rahmenvertrag, Einzelabrufe über den Einkauf.",
                               "Vor Verlängerung Angebot der Konkurrenz einholen.",
                               "Ansprechpartner hat gewechselt, neue Durchwahl im Adressbuch.",
                               "Kopie an die Geschäftsführung.",
                               "Lastschriftmandat erteilt am Vertragsbeginn.",
                               "Zusatzvereinbarung vom Vorjahr liegt bei den Unterlagen.",
                               "Sonderkündigungsrecht bei Standortschließung.",
                               "Bitte Wiedervorlage drei Monate vor Ablauf."};
const char *const Projects[] = {"Umbau Halle 3", "Digitalisierung", "ERP-Einführung", "Energieeffizienz",
                                "Standort Nord", "Fuhrpark 2025",   "Arbeitsschutz",  "Modernisierung IT"};
// generate() reads the number of months from the start of the text with atoi and compares
// "unbefristet" literally. A new entry must therefore begin with its number of months, or it would
// count as a term of 0 months.
const char *const Terms[] = {"12 Monate", "24 Monate", "36 Monate", "48 Monate", "60 Monate", "unbefristet"};

// What a contract needs of a generated partner: its id, the ids of its own contacts, and the name
// for the description. The contact list is never empty, since generate() gives each partner one to
// three.
struct Partner {
    qint64 id;
    std::vector<qint64> contacts;
    std::string name;
};
// The ids of one clerk together with the department and company the clerk belongs to. Picking the
// three as one unit keeps a contract from naming a department of another company.
struct Clerk {
    qint64 company, department, clerk;
};

struct Generated {
    qint64 contracts = 0;
    double seconds = 0;
};

// Fills the copy of the template database with master data and n contracts.
Generated generate(const QString &file, int n)
{
    QElapsedTimer timer;
    timer.start();
    // A fixed seed makes two runs comparable, since they work on the same rows. The dates still
    // depend on the current day, so databases built on different days differ. An added or removed
    // draw anywhere below changes all values drawn after it.
    Random rnd(20240611);
    Db db(file);
    // Gives up waiting for the disk to finish its writes. A power failure could then leave a
    // damaged file, which is acceptable only because this is a generated copy. SQLite does not
    // allow this setting to change inside a transaction, so it comes before BEGIN.
    db.exec("PRAGMA synchronous = OFF");
    db.exec("PRAGMA journal_mode = MEMORY");
    // One transaction holds all the inserts. Otherwise SQLite would commit after each single row,
    // which costs far more time than the inserts themselves.
    db.exec("BEGIN");

    // Master data
    std::vector<qint64> types, states;
    {
        Insert ins(db, "INSERT INTO Vertragsarten (Bezeichnung) VALUES (?)");
        for (const char *t : ExtraTypes)
            ins.text(t).insert();
        sqlite3_stmt *s = nullptr;
        // Read after the inserts and on the same connection, so the list holds the template's
        // types and the extra ones, although nothing is committed yet. The row with VAID 1 is left
        // out and is never given to a contract.
        sqlite3_prepare_v2(db.handle(), "SELECT VAID FROM Vertragsarten WHERE VAID > 1", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            types.push_back(sqlite3_column_int64(s, 0));
        // Finalized before the variable is used for the next query; otherwise the first statement
        // would be lost and would keep the connection from closing.
        sqlite3_finalize(s);
        Insert st(db, "INSERT INTO VertragsStatus (Bezeichnung) VALUES (?)");
        for (const char *t : ExtraStates)
            st.text(t).insert();
        // Same rule as for the types: the row with STID 1 is not drawn for contracts.
        sqlite3_prepare_v2(db.handle(), "SELECT STID FROM VertragsStatus WHERE STID > 1", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            states.push_back(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
    }

    std::vector<Partner> partners;
    {
        Insert vp(db,
                  "INSERT INTO Vertragspartner (Bezeichnung, Strasse, PLZ, Ort, Land, Homepage, Telefon, Fax, Email) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Insert ap(db, "INSERT INTO Ansprechpartner (VPID, Nachname, Vorname, Anrede, Telefon, Fax, Email, Mobil) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < 400; ++i) {
            std::string name;
            // Splits the names by tenths: 0 to 5 (60 %) a surname with a trade, 6 and 7 (20 %) two
            // surnames, 8 a municipal utility and 9 an insurer. There are only five insurers, so
            // several partners share a name and only the id tells them apart.
            const int kind = rnd.between(0, 9);
            if (kind < 6)
                name = std::string(rnd.pick(Surnames)) + " " + rnd.pick(Trades) + " " + rnd.pick(LegalForms);
            else if (kind < 8)
                name = std::string(rnd.pick(Surnames)) + " & " + rnd.pick(Surnames) + " " + rnd.pick(LegalForms);
            else if (kind == 8)
                name = std::string("Stadtwerke ") + rnd.pick(Cities);
            else
                name = rnd.pick(Insurers);
            // The running number makes domain and e-mail address unique, even for partners with
            // the same name.
            const std::string domain = "www.partner" + std::to_string(i + 1) + ".de";
            const std::string phone =
                "0" + std::to_string(rnd.between(30, 9999)) + " " + std::to_string(rnd.between(100000, 9999999));
            Partner p;
            p.name = name;
            // Values in the order of the columns in the INSERT. The fax number is the phone number
            // with its last two digits replaced: "040 1234567" becomes "040 1234599".
            p.id = vp.text(name)
                       .text(std::string(rnd.pick(Streets)) + " " + std::to_string(rnd.between(1, 180)))
                       .text(std::to_string(rnd.between(10115, 99998)))
                       .text(rnd.pick(Cities))
                       .text("Deutschland")
                       .text(domain)
                       .text(phone)
                       .text(phone.substr(0, phone.size() - 2) + "99")
                       .text("info@partner" + std::to_string(i + 1) + ".de")
                       .insert();
            // At least one contact, because each contract later picks one from this list and
            // pick() must not meet an empty vector.
            const int contacts = rnd.between(1, 3);
            for (int c = 0; c < contacts; ++c) {
                const bool female = rnd.chance(0.5);
                const std::string last = rnd.pick(Surnames),
                                  first = female ? rnd.pick(FemaleNames) : rnd.pick(MaleNames);
                // Contacts share the partner's number except for the last two digits, drawn from
                // 10 to 89, so a contact's phone number never equals the fax number ending in 99.
                // About 30 % get that fax number and 60 % a mobile number; the others are stored
                // as NULL.
                p.contacts.push_back(
                    ap.integer(p.id)
                        .text(last)
                        .text(first)
                        .integer(female ? 2 : 1)
                        .text(phone.substr(0, phone.size() - 2) + std::to_string(rnd.between(10, 89)))
                        .textOrNull(rnd.chance(0.3) ? phone.substr(0, phone.size() - 2) + "99" : "")
                        .text(first.substr(0, 1) + "." + last + "@partner" + std::to_string(i + 1) + ".de")
                        .textOrNull(rnd.chance(0.6) ? "0171 " + std::to_string(rnd.between(1000000, 9999999)) : "")
                        .insert());
            }
            partners.push_back(std::move(p));
        }
    }

    std::vector<Clerk> clerks;
    {
        Insert un(
            db,
            "INSERT INTO Unternehmen (Bezeichnung, Strasse, PLZ, Ort, Land, Telefon, Email) VALUES (?, ?, ?, ?, ?, ?, ?)");
        Insert ab(db, "INSERT INTO Abteilungen (UID, Bezeichnung) VALUES (?, ?)");
        Insert be(db,
                  "INSERT INTO Bearbeiter (AID, Nachname, Vorname, Telefon, Email, Anrede) VALUES (?, ?, ?, ?, ?, ?)");
        const char *const companies[] = {"Hansen Maschinenbau GmbH", "Hansen Logistik GmbH", "Hansen Holding AG",
                                         "Hansen Service GmbH"};
        for (const char *c : companies) {
            const qint64 uid = un.text(c)
                                   .text(std::string(rnd.pick(Streets)) + " " + std::to_string(rnd.between(1, 99)))
                                   .text(std::to_string(rnd.between(10115, 99998)))
                                   .text(rnd.pick(Cities))
                                   .text("Deutschland")
                                   .text("040 " + std::to_string(rnd.between(1000000, 9999999)))
                                   .text("zentrale@hansen-gruppe.de")
                                   .insert();
            const int departments = rnd.between(3, 6);
            // Indexes of the departments this company already has. It starts empty for each
            // company, so two companies may both have the same department, but none has it twice.
            std::vector<int> used;
            for (int d = 0; d < departments; ++d) {
                int k;
                // Draws again until the index is new. At most five are taken when a department is
                // drawn, and Departments has twelve, so a free one is always left.
                do
                    k = rnd.between(0, int(std::size(Departments)) - 1);
                while (std::find(used.begin(), used.end(), k) != used.end());
                used.push_back(k);
                const qint64 aid = ab.integer(uid).text(Departments[k]).insert();
                const int people = rnd.between(2, 4);
                for (int p = 0; p < people; ++p) {
                    const bool female = rnd.chance(0.5);
                    const std::string last = rnd.pick(Surnames),
                                      first = female ? rnd.pick(FemaleNames) : rnd.pick(MaleNames);
                    const qint64 bid = be.integer(aid)
                                           .text(last)
                                           .text(first)
                                           .text("040 1234-" + std::to_string(rnd.between(100, 999)))
                                           .text(first.substr(0, 1) + "." + last + "@hansen-gruppe.de")
                                           .integer(female ? 2 : 1)
                                           .insert();
                    // One entry per clerk, so a contract is equally likely to go to any clerk, and
                    // companies with more staff get more contracts.
                    clerks.push_back({uid, aid, bid});
                }
            }
        }
    }

    std::vector<qint64> storage;
    {
        Insert la(db, "INSERT INTO Lagerstellen (Bezeichnung, Strasse, PLZ, Ort, Land) VALUES (?, ?, ?, ?, ?)");
        for (const char *s : Storage)
            storage.push_back(
                la.text(s).text("Hauptstraße 1").text("20095").text("Hamburg").text("Deutschland").insert());
    }

    // The contracts
    Insert vt(db,
              "INSERT INTO Vertraege (VertragsNr, RVertragsNr, Vertragsart, Vertragstyp, Vertragstitel, Beschreibung, "
              "Status, Abschlussdatum, VBegin, VEnde, Laufzeit, MLaufzeit, kmoeglichfzum, KFrist, kmoeglichzum, kam, "
              "kzum, kbestaetigt, KTermin, Wiedervorlage, AktenNr, Lagerstelle, Stockwerk, RaumNr, Bemerkungen, "
              "Unternehmen, Abteilung, Bearbeiter, VPartner, Ansprechpartner, Kosten, KEText, Ertraege, "
              "Zahlungsweise, CurID, Autoverlaengerung, autoverl, Filespath, BenDef1, BenDef2, BenDef3, BenDef4, "
              "BenDef5, BenDef6, BenDef7, BenDef8, BenDef9, BenDef10, WVMail, EskMail) VALUES "
              "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
              "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The two statements stay prepared through the whole loop below. They are declared after db
    // and so are finalized before the connection closes.
    Insert memo(db, "INSERT INTO Memos (VertragsID, MemoTitel, Memo) VALUES (?, ?, ?)");
    // Read once, so that a run across midnight still measures all contracts against the same day.
    // All dates are handled as Julian day numbers, which makes adding and comparing days plain
    // integer arithmetic.
    const qint64 today = QDate::currentDate().toJulianDay();
    const qint64 firstDay = QDate(2008, 1, 1).toJulianDay();
    // notice periods of KFrist 2..7 in days
    const int noticeDays[] = {14, 28, 30, 91, 182, 365};
    for (int i = 0; i < n; ++i) {
        const qint64 typeId = rnd.pick(types);
        // Distance of the type from the first id read, used to choose a title pattern that stays
        // the same for a type. If the first id is 2, type 5 gives index 3 and so an insurance
        // title.
        const int typeIndex = int(typeId - types.front());
        std::string title;
        // Ten patterns have a case of their own; remainders 10 and 11 both end in the default.
        // With more than twelve types the patterns repeat.
        switch (typeIndex % 12) {
        case 0: title = std::string("Reinigung ") + rnd.pick(Buildings) + " " + rnd.pick(Cities); break;
        case 1:
            title = rnd.chance(0.6) ? std::string("Leasing Dienstwagen ") + rnd.pick(Cars) + " (HH-" +
                                          std::string(1, char('A' + rnd.between(0, 25))) +
                                          std::string(1, char('A' + rnd.between(0, 25))) + " " +
                                          std::to_string(rnd.between(100, 9999)) + ")"
                                    : std::string("Miete ") + rnd.pick(Devices);
            break;
        case 2:
            // The second chance() is only drawn when the first one fails, so the three kinds come
            // up in 50, 25 and 25 % of these titles. The insurance titles below are split in the
            // same way.
            title = std::string("Wartung ") +
                    (rnd.chance(0.5)   ? "Klimaanlage "
                     : rnd.chance(0.5) ? "Aufzugsanlage "
                                       : "Brandmeldeanlage ") +
                    rnd.pick(Buildings);
            break;
        case 3:
            title = rnd.chance(0.5)   ? std::string("Gebäudeversicherung ") + rnd.pick(Buildings)
                    : rnd.chance(0.5) ? "Betriebshaftpflichtversicherung"
                                      : "Kfz-Flottenversicherung";
            break;
        case 4:
            title = std::string("Lizenzvertrag ") + rnd.pick(Products) + " (" + std::to_string(rnd.between(5, 500)) +
                    " Arbeitsplätze)";
            break;
        case 5:
            title =
                std::string(rnd.chance(0.5) ? "Rahmenvertrag Büromaterial " : "Lieferung Getränke ") + rnd.pick(Cities);
            break;
        case 6: title = std::string("Mobilfunkvertrag ") + std::to_string(rnd.between(5, 250)) + " SIM-Karten"; break;
        case 7:
            title = std::string(rnd.chance(0.5) ? "Steuerberatung " : "Externer Datenschutzbeauftragter ") +
                    rnd.pick(Departments);
            break;
        case 8: title = std::string("Abonnement ") + rnd.pick(Products); break;
        case 9:
            title = std::string(rnd.chance(0.5) ? "Stromliefervertrag " : "Gasliefervertrag ") + rnd.pick(Buildings);
            break;
        default: title = std::string("Entsorgung Wertstoffe ") + rnd.pick(Buildings); break;
        }
        const Partner &partner = rnd.pick(partners);
        const Clerk &clerk = rnd.pick(clerks);

        std::string description;
        // Two to five whole sentences, possibly the same one twice. The long text makes the rows
        // wide, so reading the list moves a realistic amount of data and not just short keys.
        const int sentences = rnd.between(2, 5);
        for (int s = 0; s < sentences; ++s) {
            if (!description.empty())
                description += ' ';
            description += rnd.pick(Sentences);
        }
        if (rnd.chance(0.3))
            description += " Vertragspartner: " + partner.name + ".";

        // Between 1 January 2008 and 200 days from now, so that some contracts are concluded in
        // the future. The start follows up to 60 days later.
        const qint64 concluded = firstDay + rnd.between(0, int(today - firstDay) + 200);
        const qint64 begin = concluded + rnd.between(0, 60);
        const char *term = rnd.pick(Terms);
        // strcmp compares the characters; == on two const char pointers would compare addresses.
        const bool open = std::strcmp(term, "unbefristet") == 0;
        const int months = open ? 0 : std::atoi(term);
        // Months are turned into days at 365 / 12 each, multiplied first so that the division
        // loses as little as possible: 12 months end 364 days after the start, 36 months 1094
        // days. Leap days are ignored, so the end can miss the calendar date slightly. For an open
        // contract the result is the day before the start and means nothing, which is why each use
        // of it checks open.
        const qint64 end = begin + qint64(months) * 365 / 12 - 1;
        // Limited to 2 to 7, the range that noticeDays covers; the index is kfrist - 2. A value of
        // 5 takes entry 3, so the notice date lies 91 days before the end. For an open contract
        // the 0 is only a filler that is never written.
        const int kfrist = rnd.between(2, 7);
        const qint64 noticeDate = open ? 0 : end - noticeDays[kfrist - 2];
        // A contract whose end has passed gets state 5 in 70 % of the cases and state 4 otherwise.
        // Running and open contracts get a random state from the list, which can also be 4 or 5.
        const qint64 stateId = end < today && !open ? (rnd.chance(0.7) ? 5 : 4) : rnd.pick(states);
        // Depends on the state alone, not on the end date, so a contract that is still running
        // gets cancellation dates too when its random state is 4.
        const bool cancelled = stateId == 4;
        // Follow-ups ahead of the notice date of running contracts, a few on
        // finished ones and on contracts without end; those in the past are due.
        const bool running = open || end >= today;
        // Follow-ups exist for about 80 % of the running contracts with an end, 20 % of the open
        // ones and 3 % of the finished ones.
        const bool hasFollowUp = running ? rnd.chance(open ? 0.2 : 0.8) : rnd.chance(0.03);
        // Open contracts have no notice date to count back from, so their follow-up is placed
        // around today, from 60 days ago to 720 days ahead. The value is drawn even if hasFollowUp
        // is false; whatever uses it checks the flag first.
        const qint64 followUp = open ? today + rnd.between(-60, 720) : noticeDate - rnd.between(14, 90);
        // Rounds to whole cents: 123.456 becomes 12345.6, then 12346, then 123.46. The -1 stands
        // for "no costs" and is turned into NULL when the row is bound; real amounts start at 15,
        // so the two cannot be confused.
        const double costs = rnd.chance(0.92) ? qRound64(rnd.real(15, 25000) * 100) / 100.0 : -1;

        // From here to insert() the calls follow the column list of the INSERT one by one, 50 in
        // total. A new column needs its name, its question mark and its bind call at the same
        // position. The running number makes the contract number unique: contract 42 concluded in
        // 2019 becomes "V-2019-100042".
        vt.text("V-" + std::to_string(QDate::fromJulianDay(concluded).year()) + "-" + std::to_string(100000 + i));
        vt.textOrNull(rnd.chance(0.4) ? "KD-" + std::to_string(rnd.between(100000, 999999)) : "");
        vt.integer(typeId).integer(rnd.between(0, 1)).text(title).text(description).integer(stateId);
        vt.text(dateText(concluded)).text(dateText(begin));
        // A conditional used as a statement: both branches bind exactly one value, so the
        // parameter count stays right whichever is taken.
        open ? vt.null() : vt.text(dateText(end));
        // An open contract gets an empty text in MLaufzeit but NULL in kmoeglichfzum, because the
        // first goes through text() and the second through textOrNull().
        vt.text(term).text(open ? "" : "12 Monate").textOrNull(open ? "" : germanDate(end));
        vt.integer(kfrist).integer(rnd.between(2, 6));
        // Either branch binds three values, for kam, kzum and kbestaetigt.
        if (cancelled) {
            // a contract without end is cancelled some time after it began
            const qint64 to = open ? std::min(today + 90, begin + rnd.between(200, 3000)) : end;
            // The day by which notice had to be given. The cancellation is dated 1 to 20 days
            // before it and the confirmation 1 to 10 days after it, so the order cancelled,
            // confirmed always holds.
            const qint64 on = open ? to - noticeDays[kfrist - 2] : noticeDate;
            vt.text(dateText(on - rnd.between(1, 20))).text(dateText(to)).text(dateText(on + rnd.between(1, 10)));
        } else {
            vt.null().null().null();
        }
        open ? vt.null() : vt.text(dateText(noticeDate));
        hasFollowUp ? vt.text(dateText(followUp)) : vt.null();
        vt.text("A-" + std::to_string(rnd.between(10, 99)) + "-" + std::to_string(rnd.between(100, 999)));
        vt.integer(rnd.pick(storage));
        vt.textOrNull(rnd.chance(0.5) ? std::to_string(rnd.between(0, 4)) + ". OG" : "");
        vt.textOrNull(
            rnd.chance(0.5) ? "R " + std::to_string(rnd.between(0, 4)) + "." + std::to_string(rnd.between(1, 40)) : "");
        vt.textOrNull(rnd.chance(0.35) ? std::string(rnd.pick(Remarks)) : "");
        vt.integer(clerk.company).integer(clerk.department).integer(clerk.clerk);
        // The contact is drawn from the contacts of this very partner, so the two ids always
        // belong together.
        vt.integer(partner.id).integer(rnd.pick(partner.contacts));
        costs < 0 ? vt.null() : vt.real(costs);
        vt.text(rnd.chance(0.9) ? "Kosten" : "Erträge");
        rnd.chance(0.08) ? vt.real(qRound64(rnd.real(100, 50000) * 100) / 100.0) : vt.null();
        vt.integer(rnd.between(2, 6)).integer(rnd.chance(0.93) ? 1 : rnd.between(2, 4));
        // Drawn once and written to two columns, as a number and as a word, so that the two agree.
        // The underscore is there because auto is a keyword.
        const bool auto_ = rnd.chance(0.6);
        vt.integer(auto_ ? 1 : 0).text(auto_ ? "Ja" : "Nein");
        vt.textOrNull(rnd.chance(0.2) ? "/Volumes/Vertraege/" + std::to_string(100000 + i) : "");
        vt.textOrNull(rnd.chance(0.7) ? "KST " + std::to_string(rnd.between(1000, 9999)) : "");
        vt.textOrNull(rnd.chance(0.3) ? std::string(rnd.pick(Projects)) : "");
        vt.textOrNull(rnd.chance(0.2) ? "Budget " + std::to_string(rnd.between(2018, 2027)) : "");
        vt.textOrNull(rnd.chance(0.1) ? std::string("Genehmigt: ") + rnd.pick(Surnames) : "");
        vt.textOrNull(rnd.chance(0.05) ? "Bestellnr. " + std::to_string(rnd.between(4500000, 4599999)) : "");
        vt.null().null().null().null().null();
        // Only a follow-up that lies before today gets a time here, on its own day between 06:00
        // and 09:00. Follow-ups of today or later, and contracts without one, get NULL.
        hasFollowUp &&followUp < today ? vt.text(dateText(followUp, rnd.between(6 * 3600, 9 * 3600))) : vt.null();
        // Needs a follow-up more than 14 days old, and then comes up in 30 % of the cases, dated
        // 14 days after it. A follow-up of 20 days ago qualifies and gives a time 6 days ago; one
        // of 10 days ago gives NULL.
        hasFollowUp &&followUp + 14 < today &&rnd.chance(0.3)
            ? vt.text(dateText(followUp + 14, rnd.between(6 * 3600, 9 * 3600)))
            : vt.null();
        // The new id is needed by the memo, which about one contract in twenty gets.
        const qint64 id = vt.insert();
        if (rnd.chance(0.05))
            memo.integer(id)
                .text("Gesprächsnotiz")
                .text(std::string(rnd.pick(Sentences)) + " " + rnd.pick(Remarks))
                .insert();
    }
    // Closing the connection without this would roll back everything written above. The time taken
    // includes the commit, but not the copying of the template.
    db.exec("COMMIT");
    Generated g;
    g.contracts = n;
    g.seconds = double(timer.nsecsElapsed()) / 1e9;
    return g;
}

// --- measuring -----------------------------------------------------------------------------

qint64 procStatusKb(const char *key)
{
    // The kernel's own account of this process, available on Linux. The result is -1 if the file
    // cannot be read or has no such line.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The colon is part of the search text, so that a key does not match a longer name that merely
    // starts with it.
    const QByteArray want = QByteArray(key) + ':';
    // A line reads like "VmHWM:   123456 kB". The key is cut off, the blanks around the rest are
    // trimmed and the first word is taken, here 123456.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(want))
            return line.mid(want.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Resets the peak resident set size (VmHWM) to the current one.
void resetPeakMemory()
{
    // The byte is buffered by QFile and reaches the kernel when f is closed at the end of the
    // function, so the reset has taken effect on return. If the file cannot be opened nothing
    // happens, and VmHWM goes on showing the maximum since the last reset or the start.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Lets every pending event run, then paints the grid as the screen would.
void paintGrid()
{
    // The events come first because a change in the data can leave layout and scrolling work in
    // the queue; grabbing earlier would paint the old state and leave that work out of the
    // measured time.
    QApplication::processEvents();
    QTableView *grid = Form1->findChild<QTableView *>(QStringLiteral("DBAdvGrid1"));
    // grab() renders the visible part at once, in this call, so the time of the painting falls
    // between the caller's start and stop even though no screen is attached.
    const QPixmap shot = grid->viewport()->grab();
    if (shot.isNull())
        fail("the grid could not be painted");
}

double seconds(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e9; }

struct Figure {
    // Starts at the largest double so that the first run replaces it. The smallest run is used
    // because other load on the machine can only add time. For the event-loop figures it is thus
    // the smallest of the longest holds, one per run.
    double best = std::numeric_limits<double>::max();
    std::vector<double> all;
    void add(double s)
    {
        all.push_back(s);
        best = std::min(best, s);
    }
};

double csvReferenceRun(const QString &sqlite3, const QString &file, const QString &out, const QString &select)
{
    QProcess p;
    // The shell writes directly into the file. Through a pipe, this process would have to read the
    // rows as well and its own work would count as part of the reference.
    p.setStandardOutputFile(out);
    QElapsedTimer t;
    t.start();
    // The arguments go to the program without a command shell in between, so the quotation marks
    // around the column names in select arrive unchanged. The time includes starting the process
    // and opening the database.
    p.start(sqlite3, {QStringLiteral("-csv"), QStringLiteral("-header"), file, select});
    // -1 waits without a limit; the default of 30 seconds could cut off a large database. The
    // error text is read from standard error, which is not redirected.
    if (!p.waitForStarted(-1) || !p.waitForFinished(-1) || p.exitCode() != 0)
        fail("sqlite3 -csv failed: " + p.readAllStandardError().toStdString());
    return seconds(t);
}

double referenceRun(const QString &sqlite3, const QString &file)
{
    QProcess p;
    // The rows are thrown away, so the figure is the cost of reading and formatting them without
    // the cost of a disk write.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(sqlite3, {file, QStringLiteral("select * from Vertragstabelle")});
    if (!p.waitForStarted(-1) || !p.waitForFinished(-1) || p.exitCode() != 0)
        fail("sqlite3 failed: " + p.readAllStandardError().toStdString());
    return seconds(t);
}

// Gives the position of the field in ColumnList, which the sort handler of the grid is called
// with, or -1 if the grid has no such field. The name must match exactly, including upper and
// lower case.
int columnOf(const QString &field)
{
    const auto &link = Program.grid.ColumnList;
    for (int i = 0; i < link.size(); ++i)
        if (link[i].Fieldname == field)
            return i;
    return -1;
}

QString runsText(const Figure &f)
{
    QStringList parts;
    for (double s : f.all)
        parts << QString::number(s, 'f', 3);
    return parts.join(QStringLiteral(" "));
}

// Counterpart of runsText() for very short times: 0.00123 s is shown as 1.23 here, where three
// decimals of a second would leave only 0.001.
QString msText(const Figure &f)
{
    QStringList parts;
    for (double s : f.all)
        parts << QString::number(s * 1000.0, 'f', 2);
    return parts.join(QStringLiteral(" "));
}

// A target of 0 means that there is none, and then neither PASS nor MISS is printed. The target is
// a multiple of the reference, not a time: 1.2 s against a reference of 1.0 s is 1.20 x and passes
// a target of 1.5.
void printFigure(const char *what, const Figure &f, double reference, double target)
{
    const double ratio = f.best / reference;
    if (target > 0)
        std::printf("%-34s %8.3f s  %5.2f x ref  (target <= %.1f x)  %s   [runs: %s]\n", what, f.best, ratio, target,
                    ratio <= target ? "PASS" : "MISS", qPrintable(runsText(f)));
    else
        std::printf("%-34s %8.3f s  %5.2f x ref  (no target)          [runs: %s]\n", what, f.best, ratio,
                    qPrintable(runsText(f)));
}

} // namespace

// The measurements run in the order a, c, g, b, d, the reference, e, f, i, h, and the results are
// printed together at the end. The order matters: g needs a list that has just been refreshed, the
// peak for d must be read before e resets it, and h overwrites the end date of every contract and
// so comes last.
int main(int argc, char **argv)
{
    int n = 100000;
    int runs = 5;
    QString writeTo;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        // toInt() gives 0 for text that is not a number, and max turns that and negative values
        // into one run. An option without its value does not match here, falls through to the
        // number check and ends with the usage text and exit code 2.
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, QByteArray(argv[++i]).toInt());
        else if (a == "--write" && i + 1 < argc)
            writeTo = QFileInfo(QString::fromLocal8Bit(argv[++i])).absoluteFilePath();
        else if (a.toInt() > 0)
            n = a.toInt();
        else {
            std::fprintf(stderr, "usage: %s [contracts] [--runs R] [--write FILE]\n", argv[0]);
            return 2;
        }
    }

    // The program's environment as in the tests: a home of its own, no
    // screen, passwords in memory, every message box answered.
    QTemporaryDir home;
    if (!home.isValid())
        fail("no temporary folder");
    // Set before the application object exists and before any path is asked for, so that the
    // program finds its folders under the temporary home and leaves the user's own settings and
    // database alone.
    qputenv("HOME", home.path().toUtf8());
    qputenv(paths::kAllUsersConfigDirEnv, (home.path() + QStringLiteral("/shared")).toUtf8());
    // Qt chooses its platform plugin in the constructor of the application, so setting this any
    // later has no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");

    QuorvantaApplication app(argc, argv);
    setUpApplication(app);
    // Fixes the locale behind number and date texts, so that the lists, reports and the exported
    // file look the same whatever language the machine is set to.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    keychain::MemoryPasswordStore passwords;
    // The store is a local object of main, so the previous one is put back on both ways that
    // return after this point. Otherwise the keychain would be left with a pointer to a destroyed
    // object.
    keychain::PasswordStore *previousStore = keychain::setStore(&passwords);
    int result = 0;
    {
        // Lives in an inner block so that it is gone before the password store is put back, and it
        // has to exist before the windows do, since a message box without an answer would stop a
        // run that nobody watches.
        dialogs::ScriptedDialogs dialogs;
        resetProgramState();
        StartupSequence::PauseMs = 0;

        // The database: the template with n contracts.
        const QString file = paths::defaultDatabaseFile();
        QDir().mkpath(paths::defaultDatabaseDir());
        // QFile::copy does not overwrite an existing file, it fails.
        QFile::remove(file);
        if (!QFile::copy(paths::templateDatabaseFile(), file))
            fail("cannot copy the template database " + paths::templateDatabaseFile().toStdString());
        // QFile::copy takes over the permissions of the source. A template installed read-only
        // would give a read-only copy, and generate() opens the database for writing.
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
        const Generated g = generate(file, n);
        // Taken after generate() has closed its connection, so the committed data is in the file.
        // It is the base for the ratio printed under d).
        const qint64 fileBytes = QFileInfo(file).size();
        std::printf("database: %s\n  %lld contracts generated in %.2f s, file %.1f MB\n", qPrintable(file),
                    qint64(g.contracts), g.seconds, double(fileBytes) / 1048576.0);
        // Shows the line right away. The measurements below can take long, and output to a pipe or
        // file would otherwise stay in the buffer until the end.
        std::fflush(stdout);
        if (!writeTo.isEmpty()) {
            QFile::remove(writeTo);
            if (!QFile::copy(file, writeTo))
                fail("cannot write " + writeTo.toStdString());
            std::printf("written to %s\n", qPrintable(writeTo));
            keychain::setStore(previousStore);
            return 0;
        }

        // Looked up before the first measurement, so that a missing shell is reported at once and
        // not after minutes of work.
        const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (sqlite3.isEmpty())
            fail("the sqlite3 shell is not installed");

        // The generator runs in this same process. Without the reset, its own peak could show up
        // in the figure for the program.
        resetPeakMemory();
        const qint64 rssBefore = procStatusKb("VmRSS");

        // The program, started as a user starts it.
        createWindows();
        // A fixed size keeps the number of painted rows and columns the same from run to run,
        // which the painting times depend on.
        Form1->resize(1400, 900);
        Form1->show();
        // Each pass handles events for up to 10 ms and then looks again, since the start-up is
        // itself triggered by the event loop that this loop keeps going.
        while (Form1->startup().scheduled()) // the start-up runs once the window is on screen
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
        // Still pending means that the start-up was not completed. The scripted message boxes are
        // never seen on a screen, so their texts are added here as the only hint at the cause.
        if (Program.run.StartupPending)
            fail("the program did not start: " + dialogs.messageTexts().join(QStringLiteral(" | ")).toStdString());
        paintGrid();
        const qint64 rssStarted = procStatusKb("VmRSS");

        Dataset *list = DM->VTabelle;
        QTableView *grid = Form1->findChild<QTableView *>(QStringLiteral("DBAdvGrid1"));
        int opens = 0;
        // Counts how often the list is read. Connected after the start, so the first opening is
        // not included. Measurements c) and g) compare the count before and after to prove that a
        // read did or did not happen.
        QObject::connect(list, &Dataset::afterOpen, list, [&opens] { ++opens; });

        // a) Opening the list until it is painted.
        Figure openFig, openOnly, paintOnly;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            // The time includes closing the list, as the opening can only be repeated after that.
            t.start();
            list->close();
            list->open();
            const qint64 opened = t.nsecsElapsed();
            paintGrid();
            openFig.add(seconds(t));
            openOnly.add(double(opened) / 1e9);
            // Total minus opening, for the same run. The best values of the two parts may come
            // from different runs, so the printed parts need not add up to the best total.
            paintOnly.add(openFig.all.back() - openOnly.all.back());
        }
        const int rows = list->recordCount();
        const qint64 rssOpen = procStatusKb("VmRSS");
        // Only a warning, because the times are still valid for the number of rows shown; the
        // figures per contract below use rows, not n.
        if (rows != n)
            std::printf("  warning: the list has %d rows, not %d\n", rows, n);

        // c) The auto-refresh, from the middle of the list.
        Figure refreshFig;
        // Record numbers start at 1, so an empty list or one with a single row still gives a valid
        // number to ask for.
        const int middle = std::max(1, rows / 2);
        bool keptPosition = true;
        for (int r = 0; r < runs; ++r) {
            // Repeated for each run, so that every refresh starts from the same place. Scrolling
            // there is painted before the clock starts.
            list->setRecNo(middle);
            paintGrid();
            {
                // another program commits: the refresh has something to read
                Db other(file);
                // The value alternates between 1 and 0, so each run writes something different
                // from the run before. Outside a transaction SQLite commits at once, and the
                // connection is closed at the end of the block, before the refresh begins.
                other.exec(r % 2 ? "UPDATE optionen SET RefreshTime = 0" : "UPDATE optionen SET RefreshTime = 1");
            }
            const int before = opens;
            QElapsedTimer t;
            t.start();
            // Calls the handler of the timer directly, so the waiting time of the timer is not
            // measured.
            Form1->tmr_refreshTimer();
            paintGrid();
            refreshFig.add(seconds(t));
            // Exactly one read is expected. Without this check, a refresh that overlooked the
            // commit would look like a very fast one.
            if (opens != before + 1)
                fail("the refresh did not reload the list");
            // The record number counts from 1 and the row of the grid from 0, hence middle - 1:
            // record 50000 is row 49999. One run that loses the position makes the result false
            // for good.
            keptPosition = keptPosition && list->recNo() == middle && grid->currentIndex().row() == middle - 1;
        }

        // g) The auto-refresh when nothing changed: no read, one repaint.
        Figure idleCall, idleFig;
        bool idleRead = false;
        for (int r = 0; r < runs; ++r) {
            // Clears anything left over from the previous step, so that the short time measured
            // next holds only the call.
            paintGrid();
            const int before = opens;
            QElapsedTimer t;
            t.start();
            Form1->tmr_refreshTimer();
            // The clock runs on after this reading, so idleFig contains the call and the repaint,
            // while idleCall is the call alone. The 5 ms target applies to idleCall.
            idleCall.add(seconds(t));
            paintGrid();
            idleFig.add(seconds(t));
            idleRead = idleRead || opens != before;
        }

        // b) Header clicks on the title column: descending, ascending, ...
        const int titleColumn = columnOf(QStringLiteral("Vertragstitel"));
        if (titleColumn < 0)
            fail("the grid has no column Vertragstitel");
        Figure sortFig;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            // The order changes with each call, so with two or more runs the best time belongs to
            // the faster of the two directions.
            Form1->DBAdvGrid1CanSortColumn(titleColumn);
            paintGrid();
            sortFig.add(seconds(t));
        }
        // Covers the start, the opening, the refreshes and the sorting, since the last reset was
        // before the windows were created. The shells started next are processes of their own and
        // do not count.
        const qint64 peakKb = procStatusKb("VmHWM");

        // The reference: the sqlite3 shell reading the same view.
        Figure ref;
        // Always three runs, whatever --runs says. The program has already read the file by now,
        // so the shell is likely to find it in the system's cache as the program did.
        for (int r = 0; r < 3; ++r)
            ref.add(referenceRun(sqlite3, file));

        // e) The export, from the command until the completion step ran.
        QTemporaryDir out;
        const QString csvFile = out.filePath(QStringLiteral("export.csv"));
        Figure exportFig, copyFig, csvRef, exportHold;
        qint64 exportBytes = 0, exportPeakKb = 0;
        for (int r = 0; r < runs; ++r) {
            bool done = false;
            QString error;
            // The lambda holds references to done and error, which exist only for this run. That
            // is why the connection is cut again below before the run ends.
            const auto c = QObject::connect(Form1->listExport(), &ListExport::exportFinished, Form1,
                                            [&](const QString &, const QString &e) {
                                                done = true;
                                                error = e;
                                            });
            // The answer is queued before the command, because the file dialog asks for it in the
            // middle of btn_exportClick().
            dialogs.answerNextFile(csvFile);
            // Base for the memory figure. Right after it the peak is reset to the current size, so
            // VmHWM minus this value is what the export needed on top of the open list.
            const qint64 rssList = procStatusKb("VmRSS");
            resetPeakMemory();
            HoldProbe probe;
            QElapsedTimer t;
            t.start();
            Form1->btn_exportClick();
            // The command returns before the file is complete, so events have to be handled until
            // the signal arrives. The loop sleeps while there is nothing to do and so does not
            // take processor time from the export.
            while (!done)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            exportFig.add(seconds(t));
            exportHold.add(probe.stop());
            exportPeakKb = std::max(exportPeakKb, procStatusKb("VmHWM") - rssList);
            QObject::disconnect(c);
            if (!error.isEmpty())
                fail("the export failed: " + error.toStdString());
            // Confirms the finished export as the user would, so that the next run starts from the
            // normal state. It lies outside the measured time.
            Form1->btn_ExportOKClick();
            exportBytes = QFileInfo(csvFile).size();
            // Takes the copy of the cells once more, by itself, to show how much of the export
            // time that step accounts for.
            QElapsedTimer copy;
            copy.start();
            (void)ListExport::snapshot(grid);
            copyFig.add(seconds(copy));
        }
        // the reference writes the same columns
        QStringList shownFields;
        {
            const QHeaderView *h = grid->horizontalHeader();
            // Goes through the visual positions, so the fields come in the order seen on screen
            // even if columns were moved; logicalIndex() leads back to the column of the model.
            // Columns that are hidden or have width 0 are left out, so the reference writes the
            // same ones.
            for (int v = 0; v < h->count(); ++v) {
                const int logical = h->logicalIndex(v);
                if (!h->isSectionHidden(logical) && h->sectionSize(logical) > 0)
                    shownFields << QLatin1Char('"') + Form1->contractModel()->columns().value(logical).field +
                                       QLatin1Char('"');
            }
        }
        const QString shownSelect =
            QStringLiteral("select %1 from Vertragstabelle").arg(shownFields.join(QStringLiteral(", ")));
        for (int r = 0; r < 3; ++r)
            csvRef.add(csvReferenceRun(sqlite3, file, out.filePath(QStringLiteral("reference.csv")), shownSelect));
        const qint64 referenceBytes = QFileInfo(out.filePath(QStringLiteral("reference.csv"))).size();
        // the file as the grid's texts give it
        const bool sameAsTexts = [&] {
            // Compares byte by byte with a text built afresh from the grid. Nothing has changed
            // the list since the last export, so a difference would mean that the export writes
            // something other than what is shown. A file that cannot be opened counts as
            // different.
            QFile f(csvFile);
            return f.open(QIODevice::ReadOnly) && f.readAll() == ListExport::csv(ListExport::snapshot(grid)->texts());
        }();

        // f) The contract-list report's layout.
        Figure layoutFig, layoutHold;
        int pages = 0;
        qint64 layoutPeakKb = 0;
        for (int r = 0; r < runs; ++r) {
            const qint64 rssList = procStatusKb("VmRSS");
            resetPeakMemory();
            HoldProbe probe;
            QElapsedTimer t;
            t.start();
            {
                // The report is destroyed at the end of this block, before the next run reads its
                // base memory; pages kept alive would otherwise count as part of the open list.
                const printout::Printout report = Form1->contractReports()->contractList();
                layoutFig.add(seconds(t));
                pages = int(report.pages.size());
                layoutHold.add(probe.stop());
                layoutPeakKb = std::max(layoutPeakKb, procStatusKb("VmHWM") - rssList);
            }
        }

        // i) The previews, from the command until the first page is painted;
        // the user then goes to the last page and closes the preview.
        struct PreviewFigures {
            Figure open, hold;
            qint64 peakKb = 0, leftKb = 0;
            int pages = 0;
        };
        // Runs the command with a print handler that shows the preview, scrolls it and closes it
        // without a user. The command has to reach the handler before it returns, since the
        // handler refers to local variables and is removed right after.
        const auto measurePreview = [&](const std::function<void()> &command) {
            PreviewFigures f;
            for (int r = 0; r < runs; ++r) {
                // Declared before the handler because the handler reads it, but started only just
                // before the command.
                QElapsedTimer t;
                const qint64 rssList = procStatusKb("VmRSS");
                const printout::Handler previous =
                    printout::setHandler([&](const printout::Printout &p, printout::Request request) {
                        // Deals with previews only; false tells the caller that the request was
                        // not handled here.
                        if (request != printout::Request::Preview)
                            return false;
                        printout::PreviewDialog dlg(p, Form1);
                        dlg.show();
                        // Waits for the first page to be really painted, not just for the window
                        // to be shown. Without this the time would leave out the drawing of the
                        // page.
                        while (dlg.view()->pagesPainted() == 0)
                            QApplication::processEvents(QEventLoop::AllEvents, 5);
                        f.open.add(seconds(t));
                        f.pages = int(p.pages.size());
                        // Pages count from 0, so the last of 12 pages is 11. This comes after the
                        // opening time is taken, but still counts for the longest hold and for the
                        // peak memory.
                        dlg.view()->showPage(int(p.pages.size()) - 1);
                        QApplication::processEvents();
                        f.peakKb = std::max(f.peakKb, procStatusKb("VmHWM") - rssList);
                        dlg.close();
                        return true;
                    });
                resetPeakMemory();
                HoldProbe probe;
                t.start();
                command();
                f.hold.add(probe.stop());
                printout::setHandler(previous);
                // Lets the work left over from closing run before the memory is read. The highest
                // value over the runs is kept; as it starts at 0, a run that ends with less memory
                // than before shows as 0.
                QApplication::processEvents();
                f.leftKb = std::max(f.leftKb, procStatusKb("VmRSS") - rssList);
            }
            return f;
        };
        const PreviewFigures reportPreview = measurePreview([] { Form1->contractReports()->printContractList(); });
        const PreviewFigures gridPreview = measurePreview([] {
            // "Drucken" in the list-print dialog once it is up
            QTimer::singleShot(0, [] {
                auto *ok =
                    Form1->contractReports()->form25()->findChild<QPushButton *>(QStringLiteral("AdvGlowButton1"));
                if (!ok)
                    fail("the list-print dialog has no button AdvGlowButton1");
                ok->click();
            });
            // Called after the timer is set, because the dialog may block until a button is
            // pressed. The timer with 0 ms fires as soon as events are handled, which is then
            // inside the dialog.
            Form1->contractReports()->chooseListPrint();
        });

        // h) The extension at start, every contract due by one month.
        Figure extendFig;
        bool allMoved = true;
        for (int r = 0; r < runs; ++r) {
            {
                Db other(file);
                // Puts all contracts back to the same old end date, as the run before has moved
                // them. This change is final for the database, so nothing that needs the generated
                // dates may follow.
                other.exec("UPDATE Vertraege SET VEnde = '2000-01-31 00:00:00', autoverl = 'M1'");
            }
            QElapsedTimer t;
            t.start();
            Form1->Vertragsverlaengerung();
            extendFig.add(seconds(t));
            DM->SuchQuery->close();
            // One month after 31 January 2000 is 29 February 2000, the last day of that month in a
            // leap year. A contract that was skipped, or moved more than one period, has another
            // date and makes the count smaller than n.
            DM->SuchQuery->setSql(
                QStringLiteral("SELECT count(*) AS n FROM Vertraege WHERE VEnde = '2000-02-29 00:00:00'"));
            DM->SuchQuery->open();
            allMoved = allMoved && DM->SuchQuery->asInteger(QStringLiteral("n")) == n;
            // Closed before the next run changes the table through a second connection; in SQLite
            // a query that is still being read holds a lock that can keep others from committing.
            DM->SuchQuery->close();
        }

        std::printf("  grid: %d rows, %d columns, vertical header mode %d, %d rows painted\n", rows,
                    Form1->contractModel()->columnCount(), int(grid->verticalHeader()->sectionResizeMode(0)),
                    grid->viewport()->height() / std::max(1, grid->verticalHeader()->defaultSectionSize()));
        std::printf("  memory: %.1f MB before start, %.1f MB started, %.1f MB with the list open\n",
                    double(rssBefore) / 1024.0, double(rssStarted) / 1024.0, double(rssOpen) / 1024.0);
        std::printf("\nreference: sqlite3 \"select * from Vertragstabelle\" > /dev/null   %.3f s   [runs: %s]\n\n",
                    ref.best, qPrintable(runsText(ref)));
        printFigure("a) open list until painted", openFig, ref.best, 1.5);
        std::printf("   of which Dataset::open %.3f s, events and painting %.3f s\n", openOnly.best, paintOnly.best);
        printFigure("b) header-click sort (title)", sortFig, ref.best, 0);
        printFigure("c) auto-refresh keeping position", refreshFig, ref.best, 1.5);
        std::printf("   record number %d kept by the refresh (list and grid): %s\n", middle,
                    keptPosition ? "yes" : "NO");
        std::printf("%-34s %8.3f ms (target <= 5 ms)  %s   [runs: %s]\n", "g) refresh, nothing changed",
                    idleCall.best * 1000.0, idleCall.best <= 0.005 && !idleRead ? "PASS" : "MISS",
                    qPrintable(msText(idleCall)));
        std::printf("   the list was %s; with the repaint of the grid %.3f ms   [runs: %s]\n",
                    idleRead ? "READ AGAIN" : "not read again", idleFig.best * 1000.0, qPrintable(msText(idleFig)));
        // VmHWM is in kB and the file size in bytes, hence the factor 1024. A peak of 256000 kB
        // for a file of 104857600 bytes gives 2.50, which passes.
        const double memRatio = double(peakKb) * 1024.0 / double(fileBytes);
        std::printf("%-34s %8.1f MB %5.2f x file (target <  3.0 x)  %s\n", "d) peak memory (VmHWM)",
                    double(peakKb) / 1024.0, memRatio, memRatio < 3.0 ? "PASS" : "MISS");
        std::printf(
            "\nreference: sqlite3 -csv -header \"select <the %d shown columns> from Vertragstabelle\" > file   %.3f s, "
            "%.1f MB   [runs: %s]\n",
            int(shownFields.size()), csvRef.best, double(referenceBytes) / 1048576.0, qPrintable(runsText(csvRef)));
        printFigure("e) export until the file is complete", exportFig, csvRef.best, 1.5);
        std::printf("   of which copying the shown cells %.3f s; %d columns shown, file %.1f MB, the same as the "
                    "grid's texts give: %s\n",
                    copyFig.best, int(shownFields.size()), double(exportBytes) / 1048576.0, sameAsTexts ? "yes" : "NO");
        std::printf("%-34s %8.3f s  (target <= 0.3 s)  %s   [runs: %s]\n", "   event loop held at most",
                    exportHold.best, exportHold.best <= 0.3 ? "PASS" : "MISS", qPrintable(runsText(exportHold)));
        std::printf("   peak memory above the open list %.1f MB\n", double(exportPeakKb) / 1024.0);
        // Seconds times 1000 are milliseconds, and times 1000 again for a thousand contracts,
        // hence 1e6: 2.5 s for 100000 contracts are 25.0 ms per 1,000.
        std::printf("%-34s %8.3f s  for %d contracts on %d pages: %.1f ms per 1,000 contracts   [runs: %s]\n",
                    "f) contract-list report layout", layoutFig.best, rows, pages,
                    layoutFig.best * 1e6 / std::max(1, rows), qPrintable(runsText(layoutFig)));
        std::printf("%-34s %8.3f s  (target <= 1.5 s)  %s   [runs: %s]\n", "   event loop held at most",
                    layoutHold.best, layoutHold.best <= 1.5 ? "PASS" : "MISS", qPrintable(runsText(layoutHold)));
        std::printf("   peak memory above the open list %.1f MB (target <= 300 MB)  %s\n",
                    double(layoutPeakKb) / 1024.0, layoutPeakKb <= 300 * 1024 ? "PASS" : "MISS");
        const auto printPreview = [](const char *what, const PreviewFigures &f) {
            std::printf("%-34s %8.3f s  (target <= 3.0 s)  %s   %d pages   [runs: %s]\n", what, f.open.best,
                        f.open.best <= 3.0 ? "PASS" : "MISS", f.pages, qPrintable(runsText(f.open)));
            std::printf("%-34s %8.3f s  (target <= 1.5 s)  %s   [runs: %s]\n", "   event loop held at most",
                        f.hold.best, f.hold.best <= 1.5 ? "PASS" : "MISS", qPrintable(runsText(f.hold)));
            std::printf("   peak memory above the open list %.1f MB (target <= 300 MB)  %s; after closing %.1f MB\n",
                        double(f.peakKb) / 1024.0, f.peakKb <= 300 * 1024 ? "PASS" : "MISS", double(f.leftKb) / 1024.0);
        };
        printPreview("i) report preview until painted", reportPreview);
        printPreview("   grid-print preview until painted", gridPreview);
        // Passes only if the contracts were also moved correctly, so a fast run that did nothing
        // is a MISS.
        std::printf("%-34s %8.3f s  (target <= 2.0 s)  %s   [runs: %s]\n", "h) extension, all contracts due",
                    extendFig.best, extendFig.best <= 2.0 && allMoved ? "PASS" : "MISS",
                    qPrintable(runsText(extendFig)));
        std::printf("   every contract moved by one period: %s\n", allMoved ? "yes" : "NO");
        if (dialogs.messages().size() > 0)
            std::printf("\nmessages during the run: %s\n",
                        qPrintable(dialogs.messageTexts().join(QStringLiteral(" | "))));
        // Puts the figures out before the windows are taken down, so they are not lost if
        // something goes wrong there.
        std::fflush(stdout);

        // The windows have to go while the application object and the scripted dialogs still
        // exist, because widgets must not outlive the application and closing may still ask
        // something.
        destroyWindows();
    }
    keychain::setStore(previousStore);
    return result;
}
