// The local filter on its own, over one row of known values: the forms the
// program's filters use, NULL as the empty text, whole numbers beyond what
// a double tells apart, and malformed expressions, which must give a clear
// German error and never crash.
#include "data/dberror.h"
#include "data/localfilter.h"

#include <QDateTime>
#include <QtTest>
#include <limits>

namespace {
// A name's position in this list is its column number: resolve returns it and fieldValue switches
// on it. The list and the case labels must therefore change together; "Big", for instance, is
// found at index 4 and read by case 4.
const QStringList Fields{QStringLiteral("UID"),   QStringLiteral("Bezeichnung"), QStringLiteral("Leer"),
                         QStringLiteral("Datum"), QStringLiteral("Big"),         QStringLiteral("Nummer"),
                         QStringLiteral("Betrag")};

// The callback through which accepts reads the row. It is given a column number from resolve, and
// a number without a case yields NULL.
QVariant fieldValue(int col)
{
    switch (col) {
    case 0: return qint64(5);
    case 1: return QStringLiteral("BenDef O'Neil");
    case 2: return QVariant(); // NULL
    case 3: return QDateTime(QDate(2026, 3, 31), QTime(12, 0));
    // A double cannot hold this number and rounds it to 9007199254740992, so the "Big" rows tell
    // an exact 64-bit comparison from one that goes through double.
    case 4: return qint64(9007199254740993); // 2^53 + 1
    // As text "0042" differs from "42", so the row "Nummer = 42" passes only when both sides are
    // compared as numbers.
    case 5: return QStringLiteral("0042");
    case 6: return 10.5;
    }
    return QVariant();
}

// The callback through which parse turns a field name into a column, whatever its case. The -1 for
// an unknown name is what leads to the "nicht gefunden" error in malformed.
int resolve(const QString &name)
{
    for (int i = 0; i < Fields.size(); ++i)
        if (Fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
} // namespace

class TstLocalFilter : public QObject {
    Q_OBJECT
private slots:
    void accepts_data();
    void accepts();
    void malformed_data();
    void malformed();
    void deepNestingWithinTheLimitWorks();
};

void TstLocalFilter::accepts_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks only") << "   " << true;
    QTest::newRow("key equals") << "UID=5" << true;
    QTest::newRow("key differs") << "UID=6" << false;
    QTest::newRow("case of field name") << "uid = 5" << true;
    QTest::newRow("bracketed name") << "[UID] >= 5" << true;
    QTest::newRow("not equal text") << "Bezeichnung<>''" << true;
    // A doubled quote inside a literal stands for one quote: the literal reads BenDef O'Neil,
    // exactly the value of column 1.
    QTest::newRow("doubled quote") << "Bezeichnung = 'BenDef O''Neil'" << true;
    QTest::newRow("like prefix") << "Bezeichnung like 'bendef%'" << true;
    // The underscore takes exactly one character, here the apostrophe. The row above shows that
    // like ignores case, since 'bendef%' finds "BenDef".
    QTest::newRow("like one char") << "Bezeichnung like 'BenDef O_Neil'" << true;
    QTest::newRow("not like") << "Bezeichnung not like 'X%'" << true;
    QTest::newRow("like is whole text") << "Bezeichnung like 'BenDef'" << false;
    QTest::newRow("null is empty text") << "Leer = ''" << true;
    QTest::newRow("null is null") << "Leer is null" << true;
    QTest::newRow("null is not not null") << "Leer is not null" << false;
    // NULL counts as the empty text but not as zero. Against a number "=" is false and "<>" is
    // true, unlike in SQL, where neither comparison would be true.
    QTest::newRow("null against number") << "Leer = 0" << false;
    QTest::newRow("null unequal to number") << "Leer <> 0" << true;
    QTest::newRow("and or brackets") << "(UID=1 or UID=5) and not (Bezeichnung='')" << true;
    // Grouped as (UID=1 and UID=2) or UID=5 this is true for UID 5. Grouped the other way, UID=1
    // and (UID=2 or UID=5), it would be false.
    QTest::newRow("and binds before or") << "UID=1 and UID=2 or UID=5" << true;
    QTest::newRow("negative number") << "UID > -1" << true;
    QTest::newRow("float") << "Betrag < 10.75" << true;
    QTest::newRow("date against text") << "Datum >= '2026-03-31 00:00:00'" << true;
    // The field holds exactly 12:00:00 on that day, so this is the boundary case: equal is not
    // before.
    QTest::newRow("date before") << "Datum < '2026-03-31 12:00:00'" << false;
    QTest::newRow("field against field") << "UID < Betrag" << true;
    QTest::newRow("digits as text compare as number") << "Nummer = 42" << true;
    QTest::newRow("2^53+1 is not 2^53") << "Big = 9007199254740992" << false;
    QTest::newRow("2^53+1 equals itself") << "Big = 9007199254740993" << true;
    QTest::newRow("2^53+1 above 2^53") << "Big > 9007199254740992" << true;
    QTest::newRow("int64 max") << "Big < 9223372036854775807" << true;
    // The digits without their sign are one more than the largest int64, so this number can be
    // read only if the minus sign is taken into account in the conversion.
    QTest::newRow("int64 min") << "Big > -9223372036854775808" << true;
}

void TstLocalFilter::accepts()
{
    QFETCH(QString, expression);
    QFETCH(bool, accepted);
    // Names are resolved while parsing and values are fetched while accepting, so a wrong name is
    // reported before any row is read.
    const LocalFilter f = LocalFilter::parse(expression, resolve);
    QCOMPARE(f.accepts(fieldValue), accepted);
}

void TstLocalFilter::malformed_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("message");
    const QString bad = QStringLiteral("Ungültiger Filterausdruck");
    QTest::newRow("unknown field") << "Gibts = 1"
                                   << "Feld \"Gibts\" im Filterausdruck nicht gefunden";
    QTest::newRow("open quote") << "Bezeichnung = 'abc" << bad;
    QTest::newRow("open bracket") << "(UID = 5" << bad;
    QTest::newRow("close bracket") << "UID = 5)" << bad;
    QTest::newRow("open name bracket") << "[UID = 5" << bad;
    QTest::newRow("no operator") << "UID 5" << bad;
    QTest::newRow("no right side") << "UID =" << bad;
    QTest::newRow("lone exclamation") << "UID ! 5" << bad;
    QTest::newRow("two dots") << "Betrag = 1.2.3" << bad;
    // Twenty digits, while the largest int64, 9223372036854775807, has nineteen. The number must
    // be refused, not wrapped or rounded.
    QTest::newRow("beyond int64") << "UID = 99999999999999999999" << bad;
    QTest::newRow("is without null") << "UID is 5" << bad;
    QTest::newRow("not without like") << "Bezeichnung not 'x'" << bad;
    QTest::newRow("dangling and") << "UID = 5 and" << bad;
    QTest::newRow("stray character") << "UID = 5 ; drop" << bad;
    // A parser that descends once per bracket would run out of stack at this depth, so the depth
    // limit has to stop it first. The "not" row below does the same for a chain of prefixes.
    QTest::newRow("brackets beyond the limit")
        << QString(100000, u'(') + QStringLiteral("UID=5") + QString(100000, u')')
        << "Filterausdruck zu tief verschachtelt";
    QTest::newRow("nots beyond the limit")
        << QStringLiteral("not ").repeated(50000) + QStringLiteral("UID=5") << "Filterausdruck zu tief verschachtelt";
}

void TstLocalFilter::malformed()
{
    QFETCH(QString, expression);
    QFETCH(QString, message);
    try {
        LocalFilter::parse(expression, resolve);
        QFAIL("the expression must be refused");
    } catch (const DbError &e) {
        // The table holds the fixed beginning of the message, because a quotation of the
        // expression may follow it.
        QVERIFY2(e.text().startsWith(message), qPrintable(e.text()));
        QVERIFY2(e.text().size() < 300, "the message quotes a long expression only in part");
    }
}

void TstLocalFilter::deepNestingWithinTheLimitWorks()
{
    const QString e = QString(150, u'(') + QStringLiteral("UID=5") + QString(150, u')');
    QVERIFY(LocalFilter::parse(e, resolve).accepts(fieldValue));
    // An odd number of negations turns the true UID=5 into false. An even number would give true
    // again, the same result as if the "not"s had been ignored.
    const QString n = QStringLiteral("not ").repeated(101) + QStringLiteral("UID=5");
    QVERIFY(!LocalFilter::parse(n, resolve).accepts(fieldValue));
}

QTEST_GUILESS_MAIN(TstLocalFilter)
#include "tst_localfilter.moc"
