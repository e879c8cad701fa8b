#pragma once
// Compact storage of a dataset's rows: each row is one run of tagged cells
// (null, Boolean, integer, float, date-time, text as UTF-8, bytes), so a list
// of many thousand contracts costs little more than its data.
//
// RowStore keeps the rows of one dataset in a few large blocks: a row is
// written cell by cell straight into the block (no buffer of its own, no
// allocation per row), and read back through a RowRef.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace rowstore {

enum class Tag : quint8 { Null = 0, False, True, Int32, Int64, Double, DateTime, Text, Bytes };

// The bytes of one stored row.
struct RowRef {
    const char *data = nullptr;
    qsizetype size = 0;
};
inline RowRef ref(const QByteArray &row) { return {row.constData(), row.size()}; }

// Appends one cell to a row buffer.
void appendCell(QByteArray &row, const QVariant &v);
// The cell at column col (scans the row; rows are short).
QVariant cell(RowRef row, int col);
inline QVariant cell(const QByteArray &row, int col) { return cell(ref(row), col); }
// The encoded bytes of the cell at column col (data nullptr when the row
// is shorter), for copying cells without decoding them.
RowRef cellSpan(RowRef row, int col);
// The cell's tag, without decoding it.
Tag cellTag(RowRef row, int col);
inline Tag cellTag(const QByteArray &row, int col) { return cellTag(ref(row), col); }
// A row with cell col replaced by v.
QByteArray replaced(RowRef row, int col, const QVariant &v);
inline QByteArray replaced(const QByteArray &row, int col, const QVariant &v) { return replaced(ref(row), col, v); }
// The spans of the first count cells of the row, in one pass (empty spans
// past the row's end).
void cellSpans(RowRef row, int count, RowRef *spans);
// Decodes one cell as cellSpan() gives it (NULL for an empty span).
QVariant decodeCell(RowRef cell);
// The stored bytes of a text or bytes cell as cellSpan() gives it, without
// copying them.
RowRef payload(RowRef cell);
// Builds a row from values.
QByteArray encode(const QVariantList &values);

class RowStore {
public:
    RowStore() = default;
    RowStore(RowStore &&other) noexcept { *this = std::move(other); }
    RowStore &operator=(RowStore &&other) noexcept;
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    int size() const { return int(m_rows.size()); }
    bool empty() const { return m_rows.empty(); }
    RowRef row(int i) const { return m_rows[size_t(i)]; }
    QByteArray rowBytes(int i) const { return QByteArray(m_rows[size_t(i)].data, m_rows[size_t(i)].size); }

    // Whole rows, copied in. A replaced row's old bytes stay unused until
    // clear().
    int append(const QByteArray &row);
    void replace(int i, const QByteArray &row);
    // The row becomes empty (deleted rows keep their index).
    void clearRow(int i) { m_rows[size_t(i)] = RowRef(); }
    void clear();
    // Bytes held in blocks.
    qsizetype capacityBytes() const { return m_capacity; }

    // A new row written cell by cell: beginRow(), the cells in column order,
    // endRow() (returns the row's index). The cells are encoded exactly as
    // appendCell() encodes the corresponding QVariant.
    void beginRow();
    void addNull() { addTag(Tag::Null); }
    void addBool(bool b) { addTag(b ? Tag::True : Tag::False); }
    void addInt(qint64 n);
    void addDouble(double d);
    // A local date-time as its Julian day and the milliseconds of the day.
    void addDateTime(qint32 julianDay, qint32 msecsOfDay);
    void addText(const char *utf8, qsizetype size) { addLengthPrefixed(Tag::Text, utf8, size); }
    void addBytes(const char *data, qsizetype size) { addLengthPrefixed(Tag::Bytes, data, size); }
    void addVariant(const QVariant &v);
    // Cells already encoded.
    void addRawBytes(const char *data, qsizetype size);
    int endRow();

private:
    // Room for n more bytes of the row being written; moves the row to a new
    // block when the current one is full.
    char *room(qsizetype n)
    {
        if (Q_UNLIKELY(m_end - m_pos < n))
            grow(n);
        return m_pos;
    }
    void grow(qsizetype n);
    void addTag(Tag tag)
    {
        *room(1) = char(tag);
        ++m_pos;
    }
    void addLengthPrefixed(Tag tag, const char *data, qsizetype size);
    template <typename T> void addRaw(Tag tag, T v);

    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::vector<RowRef> m_rows;
    char *m_pos = nullptr;
    char *m_end = nullptr;
    char *m_rowStart = nullptr;
    qsizetype m_capacity = 0;
};

} // namespace rowstore
