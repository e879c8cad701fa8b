// Texts compared and matched on a SQLite connection of the program as
// MariaDB's utf8mb4_unicode_ci does it: every letter without regard to
// case, umlauts and accents with their base letter, "%" and "_" as
// wildcards; and the datasets' own sort in the same order.
#include "data/connection.h"
#include "data/dataset.h"
#include "data/textcollation.h"
#include "tests/support/dbfixtures.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// All tests share one connection and the table t, filled once in initTestCase. The tests only read
// from it, so they do not depend on each other's order.
class TstTextCollation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void like_data();
    void like();
    void orderOfTitles();
    void equalIgnoringCaseAndAccents_data();
    void equalIgnoringCaseAndAccents();
    void localSortAgreesWithTheDatabase();

private:
    QVariant scalar(const QString &sql, const QVariantList &values);
    // Declared before m_conn and so destroyed after it: the directory with the database file
    // outlives the connection.
    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_conn;
};

// Deliberately unsorted, so a sort that does nothing is noticed. No two titles are equal under the
// collation, which leaves exactly one right order. "_x" is there for the ESCAPE check.
const QStringList Titles = {QStringLiteral("Zeitung"),   QStringLiteral("Übersetzung"), QStringLiteral("apfel"),
                            QStringLiteral("Öl"),        QStringLiteral("Ärzte"),       QStringLiteral("Ofen"),
                            QStringLiteral("Bäcker"),    QStringLiteral("Uhr"),         QStringLiteral("Straße"),
                            QStringLiteral("Strasse 2"), QStringLiteral("Backofen"),    QStringLiteral("_x")};

// QtTest calls this once before the other slots and skips them if a check in here fails.
void TstTextCollation::initTestCase()
{
    const QString file = m_dir.filePath(QStringLiteral("t.sqlite"));
    // A file of zero bytes is a valid, empty SQLite database.
    fixtures::writeFile(file, QByteArray());
    m_conn = std::make_unique<Connection>(QStringLiteral("collation"));
    ConnectionParams p;
    p.provider = Provider::SQLite;
    p.database = file;
    m_conn->setParams(p);
    m_conn->open();
    QSqlQuery q(m_conn->db());
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, title TEXT)")));
    // The ids follow the order of the list, from 1 for "Zeitung" to 12 for "_x".
    for (const QString &t : Titles) {
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO t (title) VALUES (?)")));
        q.addBindValue(t);
        QVERIFY(q.exec());
    }
}

// Destroys the connection before the temporary directory goes away along with the test object.
void TstTextCollation::cleanupTestCase() { m_conn.reset(); }

// Runs a statement and returns the first column of its first row. QVERIFY cannot be used here
// because it returns without a value, so a failure comes back as a text starting with "prepare: "
// or "error: ". A statement that yields no row also ends up as "error: ".
QVariant TstTextCollation::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(m_conn->db());
    if (!q.prepare(sql))
        return QStringLiteral("prepare: ") + q.lastError().text();
    // Values are bound by position, so the list must follow the order of the question marks.
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return QStringLiteral("error: ") + q.lastError().text();
    return q.value(0);
}

void TstTextCollation::like_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    // SQLite's built-in LIKE ignores case for ASCII letters only; this row and the next need more
    // than that.
    QTest::newRow("umlaut, lower case") << "Übersetzung"
                                        << "übers%" << true;
    QTest::newRow("umlaut, upper case") << "äpfel"
                                        << "ÄPFEL" << true;
    QTest::newRow("umlaut with its base letter") << "Äpfel"
                                                 << "apf%" << true;
    QTest::newRow("ascii case") << "Wartung"
                                << "wART%" << true;
    QTest::newRow("accent") << "Café"
                            << "cafe" << true;
    QTest::newRow("percent in the middle") << "Wartung Drucker"
                                           << "w%druck%" << true;
    QTest::newRow("underscore is one letter") << "Öl"
                                              << "_l" << true;
    // The underscore stands for one whole letter and the pattern must cover the whole text, so "_"
    // leaves the "l" of "Öl" unmatched.
    QTest::newRow("underscore is not two") << "Öl"
                                           << "_" << false;
    QTest::newRow("prefix only") << "Übersetzung"
                                 << "setz%" << false;
    QTest::newRow("other letter") << "Ofen"
                                  << "ä%" << false;
    // LIKE compares letter by letter, so one "ß" cannot match two "s". Comparing and sorting do
    // treat the two spellings as equal, as the later table shows.
    QTest::newRow("sharp s is its own letter") << "Straße"
                                               << "strasse" << false;
    // An empty pattern matches nothing but an empty text.
    QTest::newRow("empty pattern") << "x"
                                   << "" << false;
    QTest::newRow("empty text") << ""
                                << "%" << true;
    // The first two "%" take nothing, then "a" and "b" match at the start, and the last "%" takes
    // "cabcab" up to the final "d".
    QTest::newRow("many percents") << "abcabcabd"
                                   << "%a%b%d" << true;
    // The same pattern on a text without a "d": the search has to give up and say no after trying
    // the positions.
    QTest::newRow("percents that cannot match") << "abcabcabc"
                                                << "%a%b%d" << false;
}

// Results are compared as text, so that an error message from scalar shows up in the failure
// output instead of turning into a number.
void TstTextCollation::like()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(scalar(QStringLiteral("SELECT ? LIKE ?"), {text, pattern}).toString(),
             matches ? QStringLiteral("1") : QStringLiteral("0"));
    // NOT LIKE is the opposite, NULL stays NULL
    QCOMPARE(scalar(QStringLiteral("SELECT ? NOT LIKE ?"), {text, pattern}).toString(),
             matches ? QStringLiteral("0") : QStringLiteral("1"));
    // A null QVariant of type QString is bound as NULL. An error cannot pass for the expected
    // NULL, since scalar reports it as a text that is not null.
    QVERIFY(scalar(QStringLiteral("SELECT ? LIKE ?"), {QVariant(QMetaType::fromType<QString>()), pattern}).isNull());
}

// With accents dropped, "Bäcker" precedes "Backofen" because e comes before o, and "Ofen" precedes
// "Öl" because f comes before l. "Straße" reads as "strasse" and is the shorter of the two. In the
// count, "!_%" asks for a real underscore at the start, which only "_x" has; a bare "_%" would
// match all twelve titles.
void TstTextCollation::orderOfTitles()
{
    QSqlQuery q(m_conn->db());
    QVERIFY(q.exec(QStringLiteral("SELECT title FROM t ORDER BY title COLLATE NOCASE, id")));
    QStringList got;
    while (q.next())
        got << q.value(0).toString();
    // umlauts with their base letters, before the next letter; "ß" as "ss"
    QCOMPARE(got, (QStringList{"_x", "apfel", "Ärzte", "Bäcker", "Backofen", "Ofen", "Öl", "Straße", "Strasse 2",
                               "Übersetzung", "Uhr", "Zeitung"}));
    // with ESCAPE the wildcard is a letter
    QCOMPARE(
        scalar(QStringLiteral("SELECT count(*) FROM t WHERE title LIKE ? ESCAPE '!'"), {QStringLiteral("!_%")}).toInt(),
        1);
    // The escape must be a single character. The expected prefix "error" rather than "prepare"
    // shows that the statement is accepted first and fails when it runs.
    QVERIFY(
        scalar(QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE 'xy'"), {}).toString().startsWith(QStringLiteral("error")));
}

// The third column is the sign expected from comparing a with b: -1 when a sorts first, 0 when
// they are equal, 1 when b sorts first.
void TstTextCollation::equalIgnoringCaseAndAccents_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("case") << "ÄPFEL"
                          << "äpfel" << 0;
    QTest::newRow("umlaut and base") << "Äpfel"
                                     << "Apfel" << 0;
    QTest::newRow("sharp s and ss") << "Straße"
                                    << "STRASSE" << 0;
    // The bytes cc 88 are the combining diaeresis, so "U" plus this mark must equal the single
    // letter "ü".
    QTest::newRow("decomposed umlaut") << QString::fromUtf8("U\xcc\x88") << "ü" << 0;
    // By code point "Ü" would come after "V"; as a "u" it comes before.
    QTest::newRow("umlaut before the next letter") << "Über"
                                                   << "Vase" << -1;
    QTest::newRow("after its base letter's word") << "Öl"
                                                  << "Ofen" << 1;
    // "Bau" is the beginning of "baume", and the shorter text sorts first.
    QTest::newRow("shorter first") << "Bau"
                                   << "Bäume" << -1;
}

void TstTextCollation::equalIgnoringCaseAndAccents()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    // Only the sign of a comparison is tested, not its size, so each result is reduced to -1, 0 or
    // 1.
    auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    QCOMPARE(sign(textcollation::compare(a, b)), order);
    // Swapping the arguments must flip the sign; a sort relies on that.
    QCOMPARE(sign(textcollation::compare(b, a)), -order);
    QCOMPARE(sign(textcollation::compareUtf8(a.toUtf8(), b.toUtf8())), order);
    // the database agrees
    const int db =
        scalar(
            QStringLiteral("SELECT CASE WHEN ? = ? COLLATE NOCASE THEN 0 WHEN ? < ? COLLATE NOCASE THEN -1 ELSE 1 END"),
            {a, b, a, b})
            .toInt();
    // The CASE expression turns SQLite's own comparison into the same three values. For "Öl" and
    // "Ofen" neither equal nor less holds, so it gives 1. Bound values carry no collation, which
    // is why the statement names NOCASE in both comparisons.
    QCOMPARE(db, order);
}

// The rows are loaded by id, so the order by title can come only from the dataset's own sort,
// which is then held against the database's.
void TstTextCollation::localSortAgreesWithTheDatabase()
{
    // The dataset gets a plain pointer to the shared connection and, being local, is gone before
    // cleanupTestCase releases it.
    Dataset ds(QStringLiteral("t"), Dataset::Kind::Query, m_conn.get());
    ds.setSql(QStringLiteral("SELECT * FROM t ORDER BY id"));
    ds.open();
    ds.setSortOrder(QStringLiteral("title"));
    QStringList local;
    for (ds.first(); !ds.eof(); ds.next())
        local << ds.asString(QStringLiteral("title"));
    QSqlQuery q(m_conn->db());
    QVERIFY(q.exec(QStringLiteral("SELECT title FROM t ORDER BY title COLLATE NOCASE, id")));
    QStringList db;
    while (q.next())
        db << q.value(0).toString();
    QCOMPARE(local, db);
}

QTEST_GUILESS_MAIN(TstTextCollation)
#include "tst_textcollation.moc"
