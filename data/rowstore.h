#pragma once
// Compact storage of a dataset's rows: each row is one byte buffer of tagged
// cells (null, Boolean, integer, float, date-time, text as UTF-8, bytes), so
// a list of many thousand contracts costs little more than its data.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <vector>

namespace rowstore {

enum class Tag : quint8 { Null = 0, False, True, Int32, Int64, Double, DateTime, Text, Bytes };

// Appends one cell to a row buffer.
void appendCell(QByteArray &row, const QVariant &v);
// The cell at column col (scans the row; rows are short).
QVariant cell(const QByteArray &row, int col);
// The cell's tag, without decoding it.
Tag cellTag(const QByteArray &row, int col);
// A row with cell col replaced by v.
QByteArray replaced(const QByteArray &row, int col, const QVariant &v);
// Builds a row from values.
QByteArray encode(const QVariantList &values);

} // namespace rowstore
