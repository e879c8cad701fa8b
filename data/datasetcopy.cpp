#include "data/dataset.h"

void Dataset::copyVisibleRows(const std::vector<int> &cols, rowstore::RowStore &out) const
{
    const bool editing = m_state == State::Edit || m_state == State::Insert;
    const int editedRow = editing ? currentRowIndex() : kNoRow;
    for (const int rowIdx : m_view) {
        out.beginRow();
        const rowstore::RowRef row = m_rows.row(rowIdx);
        for (const int col : cols) {
            if (col < 0 || col >= fieldCount()) {
                out.addNull();
                continue;
            }
            if (m_fields[size_t(col)].kind != FieldKind::Data || rowIdx == editedRow) {
                out.addVariant(cellValue(rowIdx, col));
                continue;
            }
            const rowstore::RowRef cell = rowstore::cellSpan(row, col);
            if (cell.data)
                out.addRawBytes(cell.data, cell.size);
            else
                out.addNull();
        }
        out.endRow();
    }
}
