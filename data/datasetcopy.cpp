/*
 * Copies the view's records from recIndex on into a row store and returns the index of the first
 * record not copied, so that a call stopped by maxMs can be continued from there. Stored cells go
 * over as raw bytes; other fields and the row being edited go through cellValue().
 */
#include "data/dataset.h"

#include <QElapsedTimer>
#include <algorithm>

int Dataset::copyVisibleRows(const std::vector<int> &cols, rowstore::RowStore &out, int recIndex, int maxMs) const
{
    QElapsedTimer clock;
    clock.start();
    const bool editing = m_state == State::Edit || m_state == State::Insert;
    const int editedRow = editing ? currentRowIndex() : kNoRow;
    // each row is walked once for the stored cells it gives
    int stored = 0;
    // Columns {4, 1} give stored = 5: spans for cells 0 to 4.
    for (const int col : cols)
        if (col >= 0 && col < m_dataFieldCount)
            stored = std::max(stored, col + 1);
    std::vector<rowstore::RowRef> spans(size_t(stored) + 1);
    const int n = recordCount();
    int rec = std::max(0, recIndex);
    // Because of rec > recIndex, a call that starts at record 256 copies rows up to 512 before it
    // looks at the clock.
    for (; rec < n; ++rec) {
        // the clock is asked every 256 rows
        if (maxMs >= 0 && (rec & 0xFF) == 0 && rec > recIndex && clock.elapsed() >= maxMs)
            break;
        const int rowIdx = m_view[size_t(rec)];
        out.beginRow();
        const rowstore::RowRef row = m_rows.row(rowIdx);
        rowstore::cellSpans(row, stored, spans.data());
        for (const int col : cols) {
            if (col < 0 || col >= fieldCount()) {
                out.addNull();
                continue;
            }
            if (m_fields[size_t(col)].kind != FieldKind::Data || rowIdx == editedRow) {
                out.addVariant(cellValue(rowIdx, col));
                continue;
            }
            const rowstore::RowRef cell = spans[size_t(col)];
            if (cell.data)
                out.addRawBytes(cell.data, cell.size);
            else
                out.addNull();
        }
        out.endRow();
    }
    return rec;
}
