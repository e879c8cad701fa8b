// Editing a dataset: the statements it runs, edit, append, post, cancel and
// delete by key with bound values.
#include "data/dataset.h"

#include "data/connection.h"
#include "data/dberror.h"
#include "data/fieldvalues.h"
#include "data/rowstore.h"
#include "data/sqldialect.h"
#include "data/writeproof.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

using namespace fieldvalues;

// --- editing --------------------------------------------------------------------------------

QString Dataset::insertSql(Provider p, const QString &table, const QStringList &columns, const QString &keyField)
{
    // Builds from the provider alone, so no connection is needed here; post() uses the
    // connection's dialect instead.
    return SqlDialect::of(p).insertSql(table, columns, keyField);
}

QString Dataset::updateSql(Provider p, const QString &table, const QStringList &columns, const QString &keyField)
{
    return SqlDialect::of(p).updateSql(table, columns, keyField);
}

QString Dataset::deleteSql(Provider p, const QString &table, const QString &keyField)
{
    return SqlDialect::of(p).deleteSql(table, keyField);
}

// Finds the table and the one key column that post() and deleteRecord() write by. A table dataset
// uses its own table and asks the database for the key. Other kinds take the update table and key
// set for them, then fall back to the table found in the SQL text and the database's primary key.
// It throws unless both are known and the key is a field of the dataset, so callers can use
// fieldIndex(key) unchecked.
void Dataset::resolveUpdateTarget(QString &table, QString &key) const
{
    table = m_kind == Kind::Table ? m_table : m_updateTable;
    if (table.isEmpty())
        table = singleTableOf(sqlText());
    if (table.isEmpty())
        throw DbError(QStringLiteral("Datenmenge %1 kann nicht geändert werden (keine Tabelle)").arg(name()));
    key = m_kind == Kind::Table ? QString() : m_updateKey;
    if (key.isEmpty()) {
        m_conn->run([&] {
            if (m_conn->provider() == Provider::SQLite) {
                // The driver's own look at the table drops its failure: a
                // file locked by another program would read as a table
                // without a key.
                QSqlQuery info(m_conn->db());
                const QString sql = QStringLiteral("PRAGMA table_info(%1)").arg(m_conn->quoteIdentifier(table));
                if (!info.exec(sql))
                    throw m_conn->sqlError(info.lastError(), sql);
                // Column 5 of table_info is 0 outside the primary key, otherwise the column's
                // position in it. A key over two columns gives two names, leaves key empty and is
                // refused below.
                QStringList keys;
                while (info.next())
                    if (info.value(5).toInt() > 0)
                        keys << info.value(1).toString();
                if (keys.size() == 1)
                    key = keys.first();
                return;
            }
            const QSqlIndex pk = m_conn->db().primaryIndex(table);
            if (pk.count() == 1) {
                key = pk.fieldName(0);
            } else if (pk.isEmpty()) {
                // The driver keeps the reason to itself: a lost connection
                // shows in a statement of our own.
                QSqlQuery probe(m_conn->db());
                if (!probe.exec(QStringLiteral("SELECT 1")))
                    throw m_conn->sqlError(probe.lastError(), QStringLiteral("SELECT 1"));
            }
        });
    }
    if (key.isEmpty() || fieldIndex(key) < 0)
        throw DbError(QStringLiteral("Datenmenge %1 kann nicht geändert werden (kein Schlüssel)").arg(name()));
    // From here on the key carries the name the dataset itself keeps for the field.
    key = m_fields[size_t(fieldIndex(key))].name;
}

void Dataset::edit()
{
    // A repeated call keeps the values entered so far, also while a new record is open.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    checkBrowse("edit");
    if (m_view.empty() || m_cur < 0)
        throw DbError(QStringLiteral("Datenmenge %1: kein Datensatz zum Bearbeiten").arg(name()));
    // The buffer starts with nulls, not with the row's values. post() reads an entry only where
    // m_changed is set, so both lists need one entry per field.
    m_editValues.assign(size_t(m_fields.size()), QVariant());
    m_changed.assign(size_t(m_fields.size()), 0);
    m_state = State::Edit;
}

// Opens a new record in the buffer only: m_rows and m_view get their row in post(), after the
// database has stored it. m_cur stays where it was, so cancel() has no row to remove.
void Dataset::append()
{
    checkBrowse("append");
    m_editValues.assign(size_t(m_fields.size()), QVariant());
    m_changed.assign(size_t(m_fields.size()), 0);
    m_state = State::Insert;
    // The open record counts as a position of its own, even when the view is empty.
    m_eof = m_bof = false;
}

void Dataset::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const bool wasInsert = m_state == State::Insert;
    m_state = State::Browse;
    m_editValues.clear();
    m_changed.clear();
    invalidate();
    // append() cleared m_eof, so it is worked out again here. Cancelling an edit never moved the
    // position and reports no scroll.
    if (wasInsert) {
        m_eof = m_view.empty();
        scrolled();
    }
    applyPendingView();
}

// Returns the key when the row was read, otherwise an invalid value. post() ignores the result:
// the write has already gone through, and a failed read must not make it look failed.
QVariant Dataset::readBack(const QString &table, const QString &key, const QVariant &keyValue, int rowIdx)
{
    // Reads the written row again, so that values the database set itself
    // (defaults, triggers, conversions) show as stored.
    const QSqlDatabase db = m_conn->db();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    try {
        m_conn->dialect().execSelect(db, q, m_conn->dialect().selectByKeySql(table, key), {keyValue});
    } catch (const DbError &) {
        return QVariant(); // the written values stay as they were sent
    }
    if (!q.next())
        return QVariant();
    const QSqlRecord rec = q.record();
    QByteArray row = m_rows.rowBytes(rowIdx);
    // Columns are matched by name, as the table may have another order or more columns than the
    // dataset; those without a stored field are skipped.
    for (int i = 0; i < rec.count(); ++i) {
        const int col = fieldIndex(rec.fieldName(i));
        if (col >= 0 && col < m_dataFieldCount)
            row = rowstore::replaced(row, col, normalise(q.value(i), m_fields[size_t(col)].type));
    }
    m_rows.replace(rowIdx, row);
    return keyValue;
}

// Writes the open edit or new record, first to the database and then to memory. When the statement
// or the commit throws, the state, the entered values and m_rows are still as before, so the user
// can correct the record and post again.
void Dataset::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    QString table, key;
    resolveUpdateTarget(table, key);
    const int keyCol = fieldIndex(key);

    QStringList cols;
    QVariantList vals;
    for (int c = 0; c < m_dataFieldCount; ++c) {
        // The key is not sent: an update finds its row by the stored key, and for an insert the
        // key comes back from the database.
        if (!m_changed[size_t(c)] || c == keyCol)
            continue;
        // An edit sends only real differences. Old 5 and new 5 is skipped, as are two nulls; old
        // null and new 0 is sent. When no column remains, no statement runs and the edit simply
        // ends.
        if (m_state == State::Edit) {
            const QVariant old = rowstore::cell(m_rows.row(currentRowIndex()), c);
            const QVariant &now = m_editValues[size_t(c)];
            if (old.isNull() == now.isNull() && (old.isNull() || old == now))
                continue;
        }
        cols << m_fields[size_t(c)].name;
        vals << m_conn->toDb(m_editValues[size_t(c)]);
    }

    if (m_state == State::Edit) {
        const int rowIdx = currentRowIndex();
        const QVariant keyValue = rowstore::cell(m_rows.row(rowIdx), keyCol);
        if (!cols.isEmpty()) {
            const QString sql = m_conn->dialect().updateSql(table, cols, key);
            std::optional<Transaction> own;
            // The check for changes by others and the UPDATE belong in one transaction, so one is
            // opened here when the caller has none.
            if (m_refuseChanged) {
                if (!m_conn->inTransaction())
                    own.emplace(*m_conn);
                refuseIfChangedMeanwhile(table, key, keyValue, rowIdx);
            }
            // Only a count of 0 is refused; a driver that cannot tell the count gives -1, which
            // passes.
            m_conn->run([&] {
                QSqlQuery q(m_conn->db());
                m_conn->execBound(q, sql, vals + QVariantList{keyValue});
                // no row with the key: someone else deleted it meanwhile
                if (q.numRowsAffected() == 0)
                    throw DbError(
                        QStringLiteral("Der Datensatz ist nicht mehr vorhanden; er wurde inzwischen gelöscht."));
                q.finish();
            });
            // This has to come before m_rows is updated below, because the old values are read
            // from the row still held in memory.
            if (m_conn->inTransaction()) {
                QList<FieldType> types;
                QVariantList written, before;
                for (const QString &col : cols) {
                    const int c = fieldIndex(col);
                    types << m_fields[size_t(c)].type;
                    written << m_editValues[size_t(c)];
                    before << rowstore::cell(m_rows.row(rowIdx), c);
                }
                m_conn->noteWrite(writeproof::updated(*m_conn, table, key, keyValue, cols, types, written, before));
            }
            if (own)
                own->commit();
            // The entered values go into the row first, so it is up to date even when readBack()
            // gets no answer.
            QByteArray row = m_rows.rowBytes(rowIdx);
            for (int c = 0; c < m_dataFieldCount; ++c)
                if (m_changed[size_t(c)] && c != keyCol)
                    row = rowstore::replaced(row, c, m_editValues[size_t(c)]);
            m_rows.replace(rowIdx, row);
            readBack(table, key, keyValue, rowIdx);
        }
        // The edit is closed before the signals go out, so listeners no longer find the dataset in
        // edit state.
        m_state = State::Browse;
        m_editValues.clear();
        m_changed.clear();
        invalidate();
        emit rowChanged(m_cur);
        emit afterPost(this);
        applyPendingView();
        return;
    }

    // Insert. In a transaction (one of its own when none is open), so that
    // the new key is known before the COMMIT: when the answer to that is
    // lost, the key tells whether the row was stored.
    const QString sql = m_conn->dialect().insertSql(table, cols, key);
    QVariant newId;
    {
        std::optional<Transaction> own;
        if (!m_conn->inTransaction())
            own.emplace(*m_conn);
        // An INSERT repeated after a lost answer could store the record twice, hence NotTwice here
        // but not for the UPDATE.
        m_conn->run(
            [&] {
                QSqlQuery q(m_conn->db());
                m_conn->execBound(q, sql, vals);
                newId = m_conn->dialect().newKey(q);
                q.finish();
            },
            Connection::Repeat::NotTwice);
        // Without its key the new row could not be read back or edited later, so this throws
        // before the commit.
        if (!newId.isValid() || newId.isNull())
            throw DbError(
                QStringLiteral("Datenmenge %1: der neue Schlüssel konnte nicht ermittelt werden").arg(name()));
        // The key is kept as a 64-bit integer whatever type the driver gives: the text "42"
        // becomes 42.
        newId = QVariant(newId.toLongLong());
        m_conn->noteWrite(writeproof::inserted(*m_conn, table, key, newId));
        if (own)
            own->commit();
    }
    m_lastInsertId = newId;

    QVariantList values;
    // One value per stored field: with fields id, name and note, only name entered as "A" and new
    // key 42, the row is (42, "A", null). readBack() then fills in defaults set by the database.
    for (int c = 0; c < m_dataFieldCount; ++c)
        values << (c == keyCol ? newId : (m_changed[size_t(c)] ? m_editValues[size_t(c)] : QVariant()));
    {
        const ResetScope reset(*this);
        const int rowIdx = m_rows.append(rowstore::encode(values));
        // m_deleted holds one flag per row of m_rows, so both must grow together.
        m_deleted.push_back(0);
        readBack(table, key, newId, rowIdx);

        m_state = State::Browse;
        m_editValues.clear();
        m_changed.clear();
        invalidate();
        // A record that fails the active filter is stored but not shown, and m_cur stays where it
        // was. Otherwise it goes to the end of the view and becomes current.
        const bool visible =
            !(m_filtered && !m_filter.isEmpty()) || m_filter.accepts([&](int col) { return cellValue(rowIdx, col); });
        if (visible) {
            m_view.push_back(rowIdx);
            m_cur = int(m_view.size()) - 1;
        }
        m_eof = m_bof = false;
    }
    emit afterPost(this);
    scrolled();
    applyPendingView();
}

// Deletes the current record by its key, in the database first, so an exception there leaves rows
// and view unchanged. There is no check of the affected rows as in post(): a record already
// deleted by someone else just disappears here too.
void Dataset::deleteRecord()
{
    checkBrowse("delete");
    if (m_view.empty() || m_cur < 0)
        throw DbError(QStringLiteral("Datenmenge %1: kein Datensatz zum Löschen").arg(name()));
    QString table, key;
    resolveUpdateTarget(table, key);
    const int keyCol = fieldIndex(key);
    const int rowIdx = currentRowIndex();
    const QString sql = m_conn->dialect().deleteSql(table, key);
    const QVariant keyValue = rowstore::cell(m_rows.row(rowIdx), keyCol);
    m_conn->run([&] {
        QSqlQuery q(m_conn->db());
        m_conn->execBound(q, sql, {keyValue});
        q.finish();
    });
    m_conn->noteWrite(writeproof::deleted(*m_conn, table, key, keyValue));
    {
        const ResetScope reset(*this);
        // The row keeps its place in m_rows and is only marked, since m_view refers to rows by
        // index and the later ones must not shift.
        m_deleted[size_t(rowIdx)] = 1;
        m_rows.clearRow(rowIdx);
        m_view.erase(m_view.begin() + m_cur);
        // m_cur now stands on the following record. After deleting the last of three, it goes from
        // 2 to 1; an empty view gives -1.
        if (m_cur >= recordCount())
            m_cur = recordCount() - 1;
        m_eof = m_view.empty();
        m_bof = m_view.empty();
        invalidate();
    }
    emit afterDelete(this);
    scrolled();
}
