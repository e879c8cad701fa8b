#include "data/rowstore.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace rowstore {
namespace {

// Writes n as a varint to buf (at most 5 bytes); returns its length.
int varint(char *buf, quint32 n)
{
    int len = 0;
    // Seven bits per byte, lowest first; a set high bit means more follow. 300 becomes 0xAC 0x02.
    while (n >= 0x80) {
        buf[len++] = char((n & 0x7f) | 0x80);
        n >>= 7;
    }
    buf[len++] = char(n);
    return len;
}

// Reverses varint() and leaves p behind the number: 0xAC 0x02 gives 0x2C + (2 << 7) = 300. p must
// point at a complete varint, as only a byte without the high bit ends the loop.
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

template <typename T> T getRaw(const char *p)
{
    T v;
    // The payload follows a one-byte tag and may be unaligned, so it is copied rather than read
    // through a cast pointer.
    std::memcpy(&v, p, sizeof(T));
    return v;
}

// Moves p past the cell it points at; returns the cell's start.
const char *skipCell(const char *&p)
{
    const char *start = p;
    const Tag t = Tag(quint8(*p++));
    // These steps must match the sizes the writers produce; a tag without its case here would
    // shift the columns behind it.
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

// Returns nullptr for a row without data or with too few cells; cell() and cellTag() turn that
// into null, so a short row reads as if padded.
const char *cellStart(RowRef row, int col)
{
    if (!row.data)
        return nullptr;
    const char *p = row.data;
    const char *end = p + row.size;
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

// Writes the cell of a value to a sink with put(char) and put(data, size).
template <typename Sink> void encodeVariant(Sink &out, const QVariant &v)
{
    auto raw = [&out](auto x) {
        char buf[sizeof(x)];
        std::memcpy(buf, &x, sizeof(x));
        out.put(buf, sizeof(x));
    };
    auto lengthPrefixed = [&out](Tag tag, const char *data, qsizetype size) {
        out.put(char(tag));
        char buf[5];
        out.put(buf, qsizetype(varint(buf, quint32(size))));
        out.put(data, size);
    };
    if (!v.isValid() || v.isNull()) {
        out.put(char(Tag::Null));
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: out.put(char(v.toBool() ? Tag::True : Tag::False)); return;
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
        // an unsigned value beyond the signed range keeps its digits as text
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()) &&
            (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong)) {
            const QByteArray u = QByteArray::number(v.toULongLong());
            lengthPrefixed(Tag::Text, u.constData(), u.size());
            return;
        }
        const qint64 n = v.toLongLong();
        if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max()) {
            out.put(char(Tag::Int32));
            raw(qint32(n));
        } else {
            out.put(char(Tag::Int64));
            raw(n);
        }
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        out.put(char(Tag::Double));
        raw(v.toDouble());
        return;
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        if (!dt.isValid()) {
            out.put(char(Tag::Null));
            return;
        }
        out.put(char(Tag::DateTime));
        raw(qint32(dt.date().toJulianDay()));
        raw(qint32(dt.time().msecsSinceStartOfDay()));
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        lengthPrefixed(Tag::Bytes, b.constData(), b.size());
        return;
    }
    default: {
        const QByteArray u = v.toString().toUtf8();
        lengthPrefixed(Tag::Text, u.constData(), u.size());
        return;
    }
    }
}

struct ByteArraySink {
    QByteArray &out;
    void put(char c) { out.append(c); }
    void put(const char *p, qsizetype n) { out.append(p, n); }
};

} // namespace

void appendCell(QByteArray &row, const QVariant &v)
{
    ByteArraySink sink{row};
    encodeVariant(sink, v);
}

QVariant cell(RowRef row, int col)
{
    const char *p = cellStart(row, col);
    return p ? decodeAt(p) : QVariant();
}

RowRef cellSpan(RowRef row, int col)
{
    const char *p = cellStart(row, col);
    if (!p)
        return RowRef();
    const char *start = p;
    skipCell(p);
    return {start, p - start};
}

void cellSpans(RowRef row, int count, RowRef *spans)
{
    const char *p = row.data;
    const char *end = p ? p + row.size : nullptr;
    for (int i = 0; i < count; ++i) {
        if (!p || p >= end) {
            spans[i] = RowRef();
            continue;
        }
        const char *start = p;
        skipCell(p);
        spans[i] = {start, p - start};
    }
}

QVariant decodeCell(RowRef cell) { return cell.data && cell.size > 0 ? decodeAt(cell.data) : QVariant(); }

RowRef payload(RowRef cell)
{
    const char *p = cell.data + 1;
    const quint32 n = getVarint(p);
    return {p, qsizetype(n)};
}

Tag cellTag(RowRef row, int col)
{
    const char *p = cellStart(row, col);
    return p ? Tag(quint8(*p)) : Tag::Null;
}

// Copies the cells before col, the new cell, then the rest, so the lengths may differ. Replacing
// column 3 of a two-cell row gives both cells, one null and v.
QByteArray replaced(RowRef row, int col, const QVariant &v)
{
    const char *begin = row.data;
    const char *end = begin + row.size;
    const char *p = begin;
    QByteArray out;
    out.reserve(row.size + 16);
    int i = 0;
    for (; i < col && p < end; ++i)
        skipCell(p);
    if (p > begin)
        out.append(begin, p - begin);
    for (; i < col; ++i) // row shorter than col: pad with nulls
        out.append(char(Tag::Null));
    appendCell(out, v);
    // p still stands on the old cell here; after padding it equals end and no tail remains.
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

// --- RowStore ------------------------------------------------------------------------

namespace {
// Blocks are large enough that their number stays small and the space lost
// at the end of each (less than one row) does not count.
constexpr qsizetype kBlockSize = qsizetype(1) << 20;
} // namespace

// Adds a block and moves the unfinished row into it, because a RowRef needs its row in one run.
// Finished rows stay where they are, so their RowRefs remain valid. With 300 bytes written and
// 2,000,000 requested, the block gets 2,000,300.
void RowStore::grow(qsizetype n)
{
    const qsizetype partial = m_rowStart ? m_pos - m_rowStart : 0;
    const qsizetype size = std::max(kBlockSize, partial + n);
    std::unique_ptr<char[]> block(new char[size_t(size)]);
    char *start = block.get();
    if (partial > 0)
        std::memcpy(start, m_rowStart, size_t(partial));
    m_blocks.push_back(std::move(block));
    m_capacity += size;
    // A null m_rowStart means that no row is open; beginRow() sets it only after room() has
    // returned.
    if (m_rowStart)
        m_rowStart = start;
    m_pos = start + partial;
    m_end = start + size;
}

// The blocks change owner but not address, so RowRefs taken from other still hold. Resetting other
// leaves it an empty store that can be filled again.
RowStore &RowStore::operator=(RowStore &&other) noexcept
{
    if (this != &other) {
        m_blocks = std::move(other.m_blocks);
        m_rows = std::move(other.m_rows);
        m_pos = other.m_pos;
        m_end = other.m_end;
        m_rowStart = other.m_rowStart;
        m_capacity = other.m_capacity;
        other.m_blocks.clear();
        other.m_rows.clear();
        other.m_pos = other.m_end = other.m_rowStart = nullptr;
        other.m_capacity = 0;
    }
    return *this;
}

// RowRefs into the blocks must not be used after this.
void RowStore::clear()
{
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_pos = m_end = m_rowStart = nullptr;
    m_capacity = 0;
}

void RowStore::beginRow()
{
    room(1);
    m_rowStart = m_pos;
}

int RowStore::endRow()
{
    // A row without cells gets size 0, and its columns read as null.
    m_rows.push_back({m_rowStart, m_pos - m_rowStart});
    m_rowStart = nullptr;
    return int(m_rows.size()) - 1;
}

template <typename T> void RowStore::addRaw(Tag tag, T v)
{
    // Tag and payload are requested together: a second room() call could move the row and leave p
    // in the old block.
    char *p = room(1 + qsizetype(sizeof(T)));
    *p = char(tag);
    std::memcpy(p + 1, &v, sizeof(T));
    m_pos += 1 + sizeof(T);
}

void RowStore::addInt(qint64 n)
{
    // Same limits as in encodeVariant(), so a number gets the same bytes on either path.
    if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max())
        addRaw(Tag::Int32, qint32(n));
    else
        addRaw(Tag::Int64, n);
}

void RowStore::addDouble(double d) { addRaw(Tag::Double, d); }

void RowStore::addDateTime(qint32 julianDay, qint32 msecsOfDay)
{
    char *p = room(9);
    *p = char(Tag::DateTime);
    std::memcpy(p + 1, &julianDay, 4);
    std::memcpy(p + 5, &msecsOfDay, 4);
    m_pos += 9;
}

void RowStore::addLengthPrefixed(Tag tag, const char *data, qsizetype size)
{
    // Six is the tag plus the longest varint. m_pos advances by what was used: 200 bytes of text
    // request 206 but take 1 + 2 + 200 = 203.
    char *p = room(6 + size);
    *p = char(tag);
    const int len = varint(p + 1, quint32(size));
    if (size > 0)
        std::memcpy(p + 1 + len, data, size_t(size));
    m_pos += 1 + len + size;
}

namespace {
struct StoreSink {
    RowStore &store;
    void put(char c) { store.addRawBytes(&c, 1); }
    void put(const char *p, qsizetype n) { store.addRawBytes(p, n); }
};
} // namespace

// The bytes must add up to whole cells by endRow(); StoreSink writes one cell in several calls.
void RowStore::addRawBytes(const char *data, qsizetype size)
{
    char *p = room(size);
    if (size > 0)
        std::memcpy(p, data, size_t(size));
    m_pos += size;
}

void RowStore::addVariant(const QVariant &v)
{
    StoreSink sink{*this};
    encodeVariant(sink, v);
}

int RowStore::append(const QByteArray &row)
{
    beginRow();
    addRawBytes(row.constData(), row.size());
    return endRow();
}

// Writes the new bytes at m_pos and points entry i at them. It skips endRow(), which would add an
// index, so i must already exist and no other row may be open.
void RowStore::replace(int i, const QByteArray &row)
{
    beginRow();
    addRawBytes(row.constData(), row.size());
    m_rows[size_t(i)] = {m_rowStart, m_pos - m_rowStart};
    m_rowStart = nullptr;
}

} // namespace rowstore
