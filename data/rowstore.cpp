#include "data/rowstore.h"

#include <cstring>
#include <limits>

namespace rowstore {
namespace {

void putVarint(QByteArray &out, quint32 n)
{
    while (n >= 0x80) {
        out.append(char((n & 0x7f) | 0x80));
        n >>= 7;
    }
    out.append(char(n));
}

quint32 getVarint(const char *&p)
{
    quint32 n = 0;
    int shift = 0;
    while (true) {
        const quint8 b = quint8(*p++);
        n |= quint32(b & 0x7f) << shift;
        if (!(b & 0x80))
            return n;
        shift += 7;
    }
}

template <typename T> void putRaw(QByteArray &out, T v)
{
    char buf[sizeof(T)];
    std::memcpy(buf, &v, sizeof(T));
    out.append(buf, sizeof(T));
}

template <typename T> T getRaw(const char *p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

// Moves p past the cell it points at; returns the cell's start.
const char *skipCell(const char *&p)
{
    const char *start = p;
    const Tag t = Tag(quint8(*p++));
    switch (t) {
    case Tag::Null:
    case Tag::False:
    case Tag::True: break;
    case Tag::Int32: p += 4; break;
    case Tag::Int64:
    case Tag::Double: p += 8; break;
    case Tag::DateTime: p += 8; break;
    case Tag::Text:
    case Tag::Bytes: {
        const quint32 n = getVarint(p);
        p += n;
        break;
    }
    }
    return start;
}

const char *cellStart(const QByteArray &row, int col)
{
    const char *p = row.constData();
    const char *end = p + row.size();
    for (int i = 0; i < col; ++i) {
        if (p >= end)
            return nullptr;
        skipCell(p);
    }
    return p < end ? p : nullptr;
}

QVariant decodeAt(const char *p)
{
    const Tag t = Tag(quint8(*p++));
    switch (t) {
    case Tag::Null: return QVariant();
    case Tag::False: return QVariant(false);
    case Tag::True: return QVariant(true);
    case Tag::Int32: return QVariant(getRaw<qint32>(p));
    case Tag::Int64: return QVariant(getRaw<qint64>(p));
    case Tag::Double: return QVariant(getRaw<double>(p));
    case Tag::DateTime: {
        const qint32 jd = getRaw<qint32>(p);
        const qint32 ms = getRaw<qint32>(p + 4);
        return QVariant(QDateTime(QDate::fromJulianDay(jd), QTime::fromMSecsSinceStartOfDay(ms)));
    }
    case Tag::Text: {
        const quint32 n = getVarint(p);
        return QVariant(QString::fromUtf8(p, qsizetype(n)));
    }
    case Tag::Bytes: {
        const quint32 n = getVarint(p);
        return QVariant(QByteArray(p, qsizetype(n)));
    }
    }
    return QVariant();
}

} // namespace

void appendCell(QByteArray &row, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        row.append(char(Tag::Null));
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: row.append(char(v.toBool() ? Tag::True : Tag::False)); return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qint64 n = v.toLongLong();
        if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max()) {
            row.append(char(Tag::Int32));
            putRaw<qint32>(row, qint32(n));
        } else {
            row.append(char(Tag::Int64));
            putRaw<qint64>(row, n);
        }
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        row.append(char(Tag::Double));
        putRaw<double>(row, v.toDouble());
        return;
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        if (!dt.isValid()) {
            row.append(char(Tag::Null));
            return;
        }
        row.append(char(Tag::DateTime));
        putRaw<qint32>(row, qint32(dt.date().toJulianDay()));
        putRaw<qint32>(row, dt.time().msecsSinceStartOfDay());
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        row.append(char(Tag::Bytes));
        putVarint(row, quint32(b.size()));
        row.append(b);
        return;
    }
    default: {
        const QByteArray u = v.toString().toUtf8();
        row.append(char(Tag::Text));
        putVarint(row, quint32(u.size()));
        row.append(u);
        return;
    }
    }
}

QVariant cell(const QByteArray &row, int col)
{
    const char *p = cellStart(row, col);
    return p ? decodeAt(p) : QVariant();
}

Tag cellTag(const QByteArray &row, int col)
{
    const char *p = cellStart(row, col);
    return p ? Tag(quint8(*p)) : Tag::Null;
}

QByteArray replaced(const QByteArray &row, int col, const QVariant &v)
{
    const char *begin = row.constData();
    const char *end = begin + row.size();
    const char *p = begin;
    QByteArray out;
    out.reserve(row.size() + 16);
    int i = 0;
    for (; i < col && p < end; ++i)
        skipCell(p);
    out.append(begin, p - begin);
    for (; i < col; ++i) // row shorter than col: pad with nulls
        out.append(char(Tag::Null));
    appendCell(out, v);
    if (p < end) {
        skipCell(p);
        out.append(p, end - p);
    }
    return out;
}

QByteArray encode(const QVariantList &values)
{
    QByteArray row;
    for (const QVariant &v : values)
        appendCell(row, v);
    return row;
}

} // namespace rowstore
