/*
 * Stateless conversions between what a database driver delivers and what a dataset cell holds. A
 * column's FieldType comes from its declared type text or from the driver's field description, and
 * normalise() uses it to bring a value into the form kept for that type. keyText() and
 * compareForSort() get no column type and go by the type the variant itself carries. Wherever a
 * variant comes in, null and invalid are treated alike.
 */
#include "data/fieldvalues.h"

#include "data/textcollation.h"

#include <QSqlField>
#include <QDateTime>

namespace fieldvalues {

// The first test that hits wins, and only prefixes or parts are compared, so lengths need no
// parsing: "decimal(10,2)" becomes Float, "bigint" Integer, and "varchar(40)" matches nothing and
// ends as Text.
FieldType typeFromDeclared(const QByteArray &declared)
{
    const QByteArray d = declared.toUpper();
    if (d.isEmpty())
        return FieldType::Unknown;
    if (d.startsWith("DATETIME") || d.startsWith("DATE") || d.startsWith("TIMESTAMP"))
        return FieldType::DateTime;
    if (d.startsWith("BOOL") || d == "BIT")
        return FieldType::Boolean;
    if (d.contains("INT"))
        return FieldType::Integer;
    if (d.startsWith("DOUBLE") || d.startsWith("REAL") || d.startsWith("FLOAT") || d.startsWith("NUMERIC") ||
        d.startsWith("DECIMAL") || d.startsWith("MONEY"))
        return FieldType::Float;
    if (d.contains("BLOB"))
        return FieldType::Bytes;
    return FieldType::Text;
}

FieldType typeFromField(const QSqlField &f)
{
    switch (f.metaType().id()) {
    case QMetaType::Bool: return FieldType::Boolean;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // MySQL's TINYINT(1) is the Boolean type there.
        return f.length() == 1 ? FieldType::Boolean : FieldType::Integer;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return FieldType::Float;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::QByteArray: return FieldType::Bytes;
    case QMetaType::QString: return FieldType::Text;
    default: return FieldType::Unknown;
    }
}

QDateTime parseDateTime(const QString &s)
{
    static const QString formats[] = {
        QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"),
        QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"),
        QStringLiteral("yyyy-MM-dd HH:mm"),    QStringLiteral("yyyy-MM-dd"),
    };
    // The first form that fits the whole text wins. "2024-03-05" fails the five forms with a time
    // and is read by the last one as midnight of that day.
    for (const QString &f : formats) {
        const QDateTime dt = QDateTime::fromString(s, f);
        if (dt.isValid())
            return dt;
    }
    return QDateTime();
}

QDateTime toDateTime(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QDateTime();
    if (v.typeId() == QMetaType::QString)
        return parseDateTime(v.toString());
    return v.toDateTime();
}

// The value as it is kept for a field of the given type.
QVariant normalise(const QVariant &v, FieldType t)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (t) {
    case FieldType::DateTime:
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString();
            if (s.isEmpty())
                return QVariant();
            const QDateTime dt = parseDateTime(s);
            // A text in none of the read forms is kept as it came instead of being lost as NULL;
            // compareForSort() then treats the cell as text.
            return dt.isValid() ? QVariant(dt) : v;
        }
        if (v.typeId() == QMetaType::QDate)
            return QVariant(QDateTime(v.toDate(), QTime(0, 0)));
        return v;
    case FieldType::Boolean:
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return QVariant(true);
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return QVariant(false);
            // Other texts count by their whole number: "2" gives true, "0" false, and a text that
            // is no number converts to 0 and so gives false.
            return QVariant(s.toLongLong() != 0);
        }
        return QVariant(v.toLongLong() != 0 || v.toBool());
    case FieldType::Integer:
        switch (v.typeId()) {
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::UShort:
        // Widened to int, because a char-sized variant read as text yields the character with that
        // code and not its digits.
        case QMetaType::Bool: return QVariant(v.toInt());
        default: return v;
        }
    default: return v;
    }
}

QString keyText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Texts are left to the branch below. A number with a fraction, such as 5.5, does not survive
    // the round trip through qint64 and ends in toString().
    if (ok && v.typeId() != QMetaType::QString) {
        const qint64 n = qint64(d);
        if (double(n) == d)
            return QString::number(n);
    }
    if (v.typeId() == QMetaType::QString) {
        // " 007 " becomes "7" and so matches the number 7, while the text "5.0" is no whole number
        // and stays "5.0".
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return QString::number(n);
    }
    return v.toString();
}

int compareForSort(const QVariant &a, const QVariant &b)
{
    const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
    // Two NULLs must compare equal, or a sort would get contradictory answers for the same pair.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const int ta = a.typeId(), tb = b.typeId();
    if (ta == QMetaType::QString || tb == QMetaType::QString)
        return textcollation::compare(a.toString(), b.toString());
    if (ta == QMetaType::QDateTime && tb == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (y < x ? 1 : 0);
}

} // namespace fieldvalues
