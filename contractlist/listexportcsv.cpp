// The export's file: the CSV text of the copied cells, made in row ranges on
// the thread pool and written range by range in their order.
#include "contractlist/listexport.h"

#include "data/celltext.h"

#include <QFuture>
#include <QSaveFile>
#include <QThreadPool>
#include <QtConcurrent>
#include <algorithm>
#include <functional>

namespace {

constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";
// A range has at least this many rows, so that each pays for its start.
constexpr int MinRangeRows = 2048;

// One field, quoted: a double quote doubled, every CR LF as LF.
void appendField(QByteArray &out, QByteArrayView text)
{
    out += '"';
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p < end) {
        const char *q = p;
        while (q < end && *q != '"' && *q != '\r')
            ++q;
        out.append(p, q - p);
        if (q == end)
            break;
        if (*q == '"')
            out.append("\"\"", 2);
        else if (q + 1 < end && q[1] == '\n')
            out += '\n', ++q;
        else
            out += '\r';
        p = q + 1;
    }
    out += '"';
}

void appendRow(QByteArray &out, const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ';';
        appendField(out, fields[i].toUtf8());
    }
    out += "\r\n";
}

// The rows from `from` to before `to`, each cell as the grid shows it.
QByteArray rowsCsv(const ExportSnapshot &s, int from, int to, const std::shared_ptr<CellText::Weeks> &weeks)
{
    QByteArray out;
    out.reserve(qsizetype(to - from) * qMax(1, s.columns) * 16);
    CellText text(weeks);
    std::vector<rowstore::RowRef> spans(size_t(qMax(1, s.columns)));
    for (int r = from; r < to; ++r) {
        rowstore::cellSpans(s.cells.row(r), s.columns, spans.data());
        for (int c = 0; c < s.columns; ++c) {
            if (c > 0)
                out += ';';
            appendField(out, text.of(spans[size_t(c)]));
        }
        out += "\r\n";
    }
    return out;
}

// Hands the file's bytes to put() in their order: the byte-order mark and
// the header, then the rows in ranges made at the same time on the pool.
// Stops when put() returns false; returns whether all were taken.
bool produceCsv(const ExportSnapshot &s, const std::function<bool(const QByteArray &)> &put)
{
    QByteArray head(ByteOrderMark);
    appendRow(head, s.header);
    if (!put(head))
        return false;
    const int rows = s.cells.size();
    const int threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    const int ranges = std::clamp(rows / MinRangeRows, 1, 2 * threads);
    const int step = (rows + ranges - 1) / ranges;
    const auto weeks = std::make_shared<CellText::Weeks>();
    std::vector<QFuture<QByteArray>> parts;
    for (int from = 0; from < rows; from += step)
        parts.push_back(QtConcurrent::run(
            [&s, &weeks, from, to = std::min(rows, from + step)] { return rowsCsv(s, from, to, weeks); }));
    bool all = true;
    for (QFuture<QByteArray> &part : parts) {
        if (all)
            all = put(part.result());
        part.waitForFinished(); // the ranges read s: none may outlive the call
        part = QFuture<QByteArray>();
    }
    return all;
}

} // namespace

QByteArray ListExport::csv(const ExportTable &table)
{
    QByteArray out;
    out.reserve(qsizetype(table.rows.size() + 1) * 24 * qMax<qsizetype>(1, table.header.size()));
    out += ByteOrderMark;
    appendRow(out, table.header);
    for (const QStringList &row : table.rows)
        appendRow(out, row);
    return out;
}

QByteArray ListExport::csv(const ExportSnapshot &cells)
{
    QByteArray out;
    produceCsv(cells, [&out](const QByteArray &bytes) {
        out += bytes;
        return true;
    });
    return out;
}

namespace {
// Writes what produce() hands over to a temporary file beside path and
// renames it to path once all is written.
QString writeFile(const QString &path,
                  const std::function<bool(const std::function<bool(const QByteArray &)> &)> &produce)
{
    QSaveFile f(path);
    // Unbuffered, so that a short write (a full disk) shows at once and is
    // never committed as a complete file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return f.errorString();
    QString error;
    const bool all = produce([&f, &error](const QByteArray &bytes) {
        qint64 done = 0;
        while (done < bytes.size()) {
            const qint64 n = f.write(bytes.constData() + done, bytes.size() - done);
            if (n <= 0) {
                error = f.errorString();
                return false;
            }
            done += n;
        }
        return true;
    });
    if (!all) {
        f.cancelWriting();
        return error;
    }
    if (!f.commit())
        return f.errorString();
    return QString();
}
} // namespace

QString ListExport::writeCsv(const QString &path, const ExportTable &table)
{
    return writeFile(path, [&table](const std::function<bool(const QByteArray &)> &put) { return put(csv(table)); });
}

QString ListExport::writeCsv(const QString &path, const ExportSnapshot &cells)
{
    return writeFile(path,
                     [&cells](const std::function<bool(const QByteArray &)> &put) { return produceCsv(cells, put); });
}
