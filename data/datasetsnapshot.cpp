// Putting a dataset's edit back as it was before a post whose transaction
// was rolled back, from memory only.
#include "data/dataset.h"

#include "data/dberror.h"

// Keeps the buffer, the position and the bytes of the current row only, plus the row and field
// counts that restoreEditSnapshot() checks.
Dataset::EditSnapshot Dataset::editSnapshot() const
{
    EditSnapshot s;
    s.state = m_state;
    s.cur = m_cur;
    s.rowCount = m_rows.size();
    s.fieldCount = fieldCount();
    s.lastInsertId = m_lastInsertId;
    if (m_state == State::Edit || m_state == State::Insert) {
        s.editValues = m_editValues;
        s.changed = m_changed;
    }
    const int rowIdx = currentRowIndex();
    if (rowIdx >= 0) {
        s.rowIdx = rowIdx;
        s.row = m_rows.rowBytes(rowIdx);
    }
    return s;
}

void Dataset::restoreEditSnapshot(const EditSnapshot &s)
{
    // Fewer rows or another field count means the snapshot belongs to other data. This throws
    // before anything is changed.
    if (m_state == State::Inactive || s.state == State::Inactive || fieldCount() != s.fieldCount ||
        m_rows.size() < s.rowCount || int(m_deleted.size()) != m_rows.size())
        throw DbError(QStringLiteral("Datenmenge %1: der Datensatz kann nicht zurückgesetzt werden").arg(name()));
    // Rows posted since (a new record) are gone again.
    for (int r = s.rowCount; r < m_rows.size(); ++r)
        m_deleted[size_t(r)] = 1;
    // With s.rowCount 10, a record posted since as row 10 leaves the view; its place in m_rows
    // stays, marked deleted.
    std::erase_if(m_view, [&](int r) { return r >= s.rowCount; });
    if (s.rowIdx >= 0 && s.rowIdx < m_rows.size())
        m_rows.replace(s.rowIdx, s.row);
    m_state = s.state;
    // The view may have become shorter; an empty one gives -1.
    m_cur = std::min(s.cur, recordCount() - 1);
    m_editValues = s.editValues;
    m_changed = s.changed;
    if (m_state == State::Edit || m_state == State::Insert) {
        // post() indexes both lists by column, so they need an entry per field.
        m_editValues.resize(size_t(m_fields.size()));
        m_changed.resize(size_t(m_fields.size()), 0);
    }
    m_lastInsertId = s.lastInsertId;
    m_eof = m_bof = m_view.empty() && m_state != State::Insert;
    invalidate();
    emit rowsReset();
    scrolled();
}
