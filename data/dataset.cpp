#include "data/dataset.h"

#include "data/connection.h"
#include "data/dberror.h"
#include "data/fieldvalues.h"
#include "data/rowstore.h"
#include "data/sqldialect.h"
#include "data/sqlitereader.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <sqlite3.h>

using namespace fieldvalues;

namespace {
bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

} // namespace

Dataset::Dataset(const QString &name, Kind kind, Connection *connection, QObject *parent)
    : QObject(parent), m_kind(kind), m_conn(connection)
{
    setObjectName(name);
}

Dataset::~Dataset() = default;

// --- SQL text and parameters ---------------------------------------------------------

void Dataset::setTableName(const QString &table)
{
    // The loaded rows belong to the old table, so they go first; the setters of the SQL text do
    // the same.
    close();
    m_table = table;
}

void Dataset::setSql(const QStringList &lines)
{
    close();
    m_sql = lines;
}

void Dataset::setSql(const QString &text) { setSql(text.split(QLatin1Char('\n'))); }

void Dataset::clearSql() { setSql(QStringList()); }

void Dataset::addSql(const QString &line)
{
    close();
    m_sql << line;
}

// Names are kept in lower case without the colon, so ":VID" and "vid" are the same parameter.
// Values are bound when the statement runs: an open dataset shows a new value after a reopen.
// Changing the SQL does not clear them.
void Dataset::setParam(const QString &name, const QVariant &value)
{
    QString n = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    m_params.insert(n.toLower(), value);
}

QVariant Dataset::param(const QString &name) const
{
    QString n = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    return m_params.value(n.toLower());
}

// Lists a name once, at its first place and ignoring case, although toPositional() returns it for
// each occurrence.
QStringList Dataset::paramNames() const
{
    QStringList out;
    for (const QString &n : toPositional(sqlText()).names)
        if (!out.contains(n, Qt::CaseInsensitive))
            out << n;
    return out;
}

void Dataset::setUpdateTable(const QString &table, const QString &keyField)
{
    m_updateTable = table;
    m_updateKey = keyField;
}

Dataset::Positional Dataset::toPositional(const QString &sql)
{
    Positional out;
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto copyUntil = [&](QChar close) {
        out.sql += sql.at(i++);
        while (i < n) {
            const QChar c = sql.at(i);
            out.sql += c;
            ++i;
            if (c == close) {
                // a doubled quote stays inside the literal
                if (i < n && sql.at(i) == close && close != QLatin1Char(']')) {
                    out.sql += sql.at(i++);
                    continue;
                }
                return;
            }
        }
    };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            copyUntil(c);
        } else if (c == QLatin1Char('[')) {
            copyUntil(QLatin1Char(']'));
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                out.sql += sql.at(i++);
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out.sql += sql.mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char(':') && i + 1 < n && identChar(sql.at(i + 1)) &&
                   (i == 0 || (sql.at(i - 1) != QLatin1Char(':') && !identChar(sql.at(i - 1))))) {
            qsizetype j = i + 1;
            while (j < n && identChar(sql.at(j)))
                ++j;
            out.names << sql.mid(i + 1, j - i - 1);
            out.sql += QLatin1Char('?');
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

// Finds the table a plain select reads: "Select * From Memos order by VertragsID" gives Memos. The
// result is empty when the text is no such select or when a join follows the table name.
QString Dataset::singleTableOf(const QString &sql)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*select\\b.*?\\bfrom\\s+[\\[`\"]?([A-Za-z_][A-Za-z0-9_]*)[\\]`\"]?(\\s|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch())
        return QString();
    static const QRegularExpression join(QStringLiteral("\\bjoin\\b|,\\s*[A-Za-z_]+\\s+(where|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString rest = sql.mid(m.capturedEnd(1));
    if (join.match(rest).hasMatch())
        return QString();
    return m.captured(1);
}

// A table's name is quoted for the back end in use, while a query's text goes out as written,
// apart from trimmed ends. An empty name or text throws here, before the database is asked.
QString Dataset::effectiveSelect() const
{
    if (m_kind == Kind::Table) {
        if (m_table.isEmpty())
            throw DbError(QStringLiteral("Datenmenge %1: keine Tabelle angegeben").arg(name()));
        return QStringLiteral("SELECT * FROM ") + m_conn->quoteIdentifier(m_table);
    }
    const QString text = sqlText().trimmed();
    if (text.isEmpty())
        throw DbError(QStringLiteral("Datenmenge %1: keine SQL-Anweisung").arg(name()));
    return text;
}

// --- open and close -------------------------------------------------------------------

namespace {
// The statement with positional placeholders and the values for them, as
// they are bound.
struct Bound {
    QString sql;
    QVariantList values;
};
Bound bindParams(const Connection &conn, const QString &sql, const QHash<QString, QVariant> &params,
                 const QString &dsName)
{
    const Dataset::Positional pos = Dataset::toPositional(sql);
    if (pos.names.isEmpty())
        return {sql, {}};
    Bound b{pos.sql, {}};
    for (const QString &n : pos.names) {
        const auto it = params.constFind(n.toLower());
        if (it == params.constEnd())
            throw DbError(QStringLiteral("Datenmenge %1: Parameter \"%2\" hat keinen Wert").arg(dsName, n));
        b.values << conn.toDb(it.value());
    }
    return b;
}
} // namespace

void Dataset::open()
{
    if (isActive())
        return;
    install(load());
}

Dataset::Loaded Dataset::load()
{
    if (!m_conn)
        throw DbError(QStringLiteral("Keine Datenbankverbindung."));
    const QString sql = effectiveSelect();
    emit aboutToRead(this);

    Loaded out;
    m_conn->run([&] {
        out = Loaded();
        const QSqlDatabase db = m_conn->db();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        const Bound b = bindParams(*m_conn, sql, m_params, name());
        m_conn->dialect().execSelect(db, q, b.sql, b.values);
        if (!q.isSelect())
            throw DbError(QStringLiteral("Datenmenge %1: die Anweisung liefert keine Zeilen").arg(name()));
        const QSqlRecord rec = q.record();
        const int n = rec.count();
        std::vector<FieldDef> &fields = out.fields;
        fields.reserve(size_t(n));
        const bool lite = m_conn->provider() == Provider::SQLite;
        sqlite3_stmt *stmt = lite ? sqlitereader::statementOf(q) : nullptr;
        // Without the statement the declared types come from the table the
        // column belongs to (QtSql reports a DATETIME column as text).
        const QString ownTable = lite && !stmt ? (m_kind == Kind::Table ? m_table : singleTableOf(sql)) : QString();
        QHash<QString, QHash<QString, QByteArray>> declared; // by table
        for (int i = 0; i < n; ++i) {
            FieldDef f;
            f.name = rec.fieldName(i);
            f.kind = FieldKind::Data;
            f.type = typeFromField(rec.field(i));
            if (stmt) {
                const char *decl = sqlite3_column_decltype(stmt, i);
                if (decl)
                    f.type = typeFromDeclared(QByteArray(decl));
            } else if (lite) {
                const QString t = rec.field(i).tableName().isEmpty() ? ownTable : rec.field(i).tableName();
                if (!declared.contains(t))
                    declared.insert(t, sqlitereader::declaredTypes(db, t));
                const QByteArray decl = declared.value(t).value(f.name.toLower());
                if (!decl.isEmpty())
                    f.type = typeFromDeclared(decl);
            }
            f.size = rec.field(i).length();
            fields.push_back(f);
        }
        if (stmt) {
            sqlitereader::readRows(q, stmt, fields, out.rows);
        } else {
            while (q.next()) {
                out.rows.beginRow();
                for (int i = 0; i < n; ++i)
                    out.rows.addVariant(normalise(q.value(i), fields[size_t(i)].type));
                out.rows.endRow();
            }
            if (q.lastError().isValid())
                throw m_conn->sqlError(q.lastError(), sql);
        }
        q.finish();
    });

    for (const QString &req : m_required) {
        const bool found = std::any_of(out.fields.begin(), out.fields.end(), [&](const FieldDef &f) {
            return f.name.compare(req, Qt::CaseInsensitive) == 0;
        });
        if (!found)
            throw DbError(QStringLiteral("Datenmenge %1: Feld \"%2\" nicht gefunden").arg(name(), req));
    }
    for (const FieldDef &f : m_extraFields) {
        if (f.kind != FieldKind::Lookup)
            continue;
        const bool found = std::any_of(out.fields.begin(), out.fields.end(), [&](const FieldDef &d) {
            return d.name.compare(f.keyField, Qt::CaseInsensitive) == 0;
        });
        if (!found)
            throw DbError(QStringLiteral("Datenmenge %1: Schlüsselfeld \"%2\" nicht gefunden").arg(name(), f.keyField));
    }
    return out;
}

void Dataset::install(Loaded &&loaded)
{
    {
        const ResetScope reset(*this);
        m_fields = std::move(loaded.fields);
        m_dataFieldCount = int(m_fields.size());
        m_fieldIndex.clear();
        for (int i = 0; i < m_dataFieldCount; ++i)
            m_fieldIndex.insert(m_fields[size_t(i)].name.toLower(), i);
        for (FieldDef f : m_extraFields) {
            if (f.kind == FieldKind::Lookup)
                f.keyCol = m_fieldIndex.value(f.keyField.toLower(), -1);
            m_fieldIndex.insert(f.name.toLower(), int(m_fields.size()));
            m_fields.push_back(f);
        }
        m_rows = std::move(loaded.rows);
        m_deleted.assign(size_t(m_rows.size()), 0);
        m_state = State::Browse;
        invalidate();
        m_calcValues.assign(m_fields.size(), QVariant());

        // Filter and sort refer to fields by name: resolve them now.
        try {
            setFilter(m_filterText);
            setSortOrder(m_sortText);
        } catch (...) {
            close();
            throw;
        }
        rebuildView(-1);
        m_cur = m_view.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_view.empty();
    }
    emit afterOpen(this);
    emit afterScroll(this);
}

void Dataset::close()
{
    if (m_state == State::Inactive)
        return;
    {
        const ResetScope reset(*this);
        m_state = State::Inactive;
        m_viewPending = false;
        m_rows.clear();
        m_deleted.clear();
        m_view.clear();
        m_view.shrink_to_fit();
        m_fields.clear();
        m_fieldIndex.clear();
        m_dataFieldCount = 0;
        m_filter = LocalFilter();
        m_sort.clear();
        m_cur = -1;
        m_eof = m_bof = true;
        m_editValues.clear();
        m_changed.clear();
        m_lookupIndex.clear();
        invalidate();
    }
    emit afterClose(this);
}

void Dataset::reopen(bool keepPosition)
{
    if (!isActive()) {
        open();
        return;
    }
    const int rec = recNo();
    // The new rows are read first: when that fails, the rows shown stay.
    Loaded loaded = load();
    close();
    install(std::move(loaded));
    if (keepPosition && rec > 1 && !m_view.empty())
        setRecNo(std::min(rec, recordCount()));
}

int Dataset::execSql()
{
    if (!m_conn)
        throw DbError(QStringLiteral("Keine Datenbankverbindung."));
    const QString sql = sqlText();
    const Bound b = bindParams(*m_conn, sql, m_params, name());
    int n = 0;
    m_conn->run(
        [&] {
            QSqlQuery q(m_conn->db());
            m_conn->execBound(q, b.sql, b.values, sql);
            n = q.numRowsAffected();
            q.finish();
        },
        Connection::Repeat::NotTwice);
    return n;
}

// --- moving -----------------------------------------------------------------------------

void Dataset::scrolled() { emit afterScroll(this); }

// Moving during an edit is refused rather than posting or dropping the edit silently; the caller
// has to end the edit first.
void Dataset::checkBrowse(const char *what) const
{
    if (m_state == State::Inactive)
        throw DbError(QStringLiteral("Datenmenge %1 ist nicht geöffnet (%2)").arg(name(), QLatin1String(what)));
    if (m_state == State::Edit || m_state == State::Insert)
        throw DbError(QStringLiteral("Datenmenge %1 wird gerade bearbeitet (%2)").arg(name(), QLatin1String(what)));
}

void Dataset::setRecNo(int recNo)
{
    checkBrowse("Positionieren");
    if (m_view.empty())
        return;
    // Record numbers count from 1, positions in the view from 0. Numbers out of range are clamped:
    // with 5 rows, 9 goes to position 4 and 0 to position 0.
    const int target = std::clamp(recNo, 1, recordCount()) - 1;
    m_bof = target == 0 && recNo <= 1;
    m_eof = false;
    if (target != m_cur) {
        m_cur = target;
        scrolled();
    }
}

void Dataset::first()
{
    checkBrowse("first");
    m_bof = true;
    m_eof = m_view.empty();
    // Already on the first row, the flags change but no afterScroll is emitted, so the handlers do
    // not run again for the same row; last() works the same way.
    if (!m_view.empty() && m_cur != 0) {
        m_cur = 0;
        scrolled();
    }
}

void Dataset::last()
{
    checkBrowse("last");
    m_eof = true;
    m_bof = m_view.empty();
    if (!m_view.empty() && m_cur != recordCount() - 1) {
        m_cur = recordCount() - 1;
        scrolled();
    }
}

void Dataset::next()
{
    checkBrowse("next");
    m_bof = false;
    // On the last row the position stays and just m_eof is set. A loop that reads a row, calls
    // next() and stops at the end flag therefore handles the last row once.
    if (m_cur + 1 >= recordCount()) {
        m_eof = true;
        return;
    }
    ++m_cur;
    m_eof = false;
    scrolled();
}

void Dataset::prior()
{
    checkBrowse("prior");
    m_eof = false;
    if (m_cur <= 0) {
        m_bof = true;
        return;
    }
    --m_cur;
    m_bof = false;
    scrolled();
}

// --- fields ------------------------------------------------------------------------------

QStringList Dataset::fieldNames() const
{
    QStringList out;
    for (const FieldDef &f : m_fields)
        out << f.name;
    return out;
}

int Dataset::fieldIndex(const QString &name) const { return m_fieldIndex.value(name.toLower(), -1); }

int Dataset::requireField(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0) {
        if (m_state == State::Inactive)
            throw DbError(QStringLiteral("Datenmenge %1 ist nicht geöffnet").arg(objectName()));
        throw DbError(QStringLiteral("Datenmenge %1: Feld \"%2\" nicht gefunden").arg(objectName(), name));
    }
    return i;
}

// Translates the position in the view into the index in the row store, the number that cellValue()
// and dataValue() expect. A row being inserted has no stored index and gets a mark of its own.
int Dataset::currentRowIndex() const
{
    if (m_state == State::Insert)
        return kInsertRow;
    if (m_cur < 0 || m_cur >= recordCount())
        return kNoRow;
    return m_view[size_t(m_cur)];
}

QVariant Dataset::cellValue(int rowIdx, int col) const
{
    const FieldDef &f = m_fields[size_t(col)];
    switch (f.kind) {
    case FieldKind::Data: return dataValue(rowIdx, col);
    case FieldKind::Lookup: {
        // The key is read through dataValue(), so a key changed in an edit shows its new name
        // before the edit is posted.
        const QVariant key = dataValue(rowIdx, f.keyCol);
        if (!f.lookupDataset || key.isNull())
            return QVariant();
        QVariant v = f.lookupDataset->lookup(f.lookupKey, key, f.lookupResult);
        if (f.size > 0 && v.typeId() == QMetaType::QString && v.toString().size() > f.size)
            v = v.toString().left(f.size);
        return v;
    }
    case FieldKind::Calculated: return calcValue(rowIdx, col);
    }
    return QVariant();
}

// During an edit a changed cell comes from the edit buffer, but just for the row being edited. An
// unchanged cell comes from the row store, or is null in a new row.
QVariant Dataset::dataValue(int rowIdx, int col) const
{
    if (rowIdx == kNoRow)
        return QVariant();
    const bool editing = (m_state == State::Edit || m_state == State::Insert) && rowIdx == currentRowIndex();
    if (editing && m_changed[size_t(col)])
        return m_editValues[size_t(col)];
    if (rowIdx == kInsertRow)
        return QVariant();
    return rowstore::cell(m_rows.row(rowIdx), col);
}

// Runs the handler for a whole row and keeps the results of that one row, so reading several
// calculated fields of a row runs it once. During an edit nothing is reused, since the values it
// reads may change between two calls.
QVariant Dataset::calcValue(int rowIdx, int col) const
{
    if (!m_onCalc || rowIdx == kNoRow)
        return QVariant();
    if (m_inCalc) // the handler reads a calculated field: what it has set so far
        return m_calcValues[size_t(col)];
    const bool editing = m_state == State::Edit || m_state == State::Insert;
    if (editing || m_calcCacheRow != rowIdx || m_calcCacheGen != m_generation) {
        std::fill(m_calcValues.begin(), m_calcValues.end(), QVariant());
        const int savedCtx = m_calcCtx;
        // Directs value() to the row being computed: when a list paints record 7 while record 2 is
        // current, the handler reads record 7. The earlier row is restored on both ways out; after
        // an exception, reads would otherwise stay on the wrong row.
        m_calcCtx = rowIdx;
        m_inCalc = true;
        try {
            m_onCalc(const_cast<Dataset &>(*this));
        } catch (...) {
            m_inCalc = false;
            m_calcCtx = savedCtx;
            throw;
        }
        m_inCalc = false;
        m_calcCtx = savedCtx;
        m_calcCacheRow = editing ? kNoRow : rowIdx;
        m_calcCacheGen = m_generation;
    }
    return m_calcValues[size_t(col)];
}

QVariant Dataset::value(const QString &field) const
{
    const int col = requireField(field);
    const int row = m_calcCtx != kNoRow ? m_calcCtx : currentRowIndex();
    return cellValue(row, col);
}

bool Dataset::isNull(const QString &field) const
{
    const QVariant v = value(field);
    return !v.isValid() || v.isNull();
}

QString Dataset::asString(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull() || !v.isValid())
        return QString();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    return v.toString();
}

// Null gives 0, but text has to be a whole number: " 12 " gives 12, while "12a" and an empty text
// throw.
int Dataset::asInteger(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull() || !v.isValid())
        return 0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        if (!ok)
            throw DbError(QStringLiteral("\"%1\" ist keine gültige ganze Zahl (Feld %2)").arg(v.toString(), field));
        return n;
    }
    return v.toInt();
}

double Dataset::asFloat(const QString &field) const
{
    const QVariant v = value(field);
    return v.isNull() ? 0.0 : v.toDouble();
}

QDateTime Dataset::asDateTime(const QString &field) const { return fieldvalues::toDateTime(value(field)); }

bool Dataset::asBoolean(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull() || !v.isValid())
        return false;
    return normalise(v, FieldType::Boolean).toBool();
}

// Has two modes. Inside the calculation handler it takes calculated fields alone and fills the
// row's results; otherwise it needs an edit or insert and a data field. The value then goes to the
// edit buffer, converted to the column's type; nothing is written to the database here.
void Dataset::setValue(const QString &field, const QVariant &value)
{
    const int col = requireField(field);
    FieldDef &f = m_fields[size_t(col)];
    if (m_inCalc) {
        if (f.kind != FieldKind::Calculated)
            throw DbError(QStringLiteral("Feld \"%1\" ist kein berechnetes Feld").arg(field));
        m_calcValues[size_t(col)] = value;
        return;
    }
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(QStringLiteral("Datenmenge %1 ist nicht im Bearbeitungsmodus").arg(name()));
    if (f.kind != FieldKind::Data)
        throw DbError(QStringLiteral("Feld \"%1\" kann nicht geändert werden").arg(field));
    m_editValues[size_t(col)] = normalise(value, f.type);
    m_changed[size_t(col)] = 1;
    emit fieldChanged(this, f.name);
}

// Reads a cell of any record by its position in the view, counted from 0, without moving or
// emitting signals. Positions out of range give null instead of an error.
QVariant Dataset::valueAt(int recIndex, int col) const
{
    if (recIndex < 0 || recIndex >= recordCount() || col < 0 || col >= fieldCount())
        return QVariant();
    return cellValue(m_view[size_t(recIndex)], col);
}

// --- lookup and calculated fields -------------------------------------------------------

void Dataset::addLookupField(const QString &name, const QString &keyField, Dataset *lookupDataset,
                             const QString &lookupKey, const QString &lookupResult, int size)
{
    close();
    FieldDef f;
    f.name = name;
    f.kind = FieldKind::Lookup;
    f.type = FieldType::Text;
    f.size = size;
    f.keyField = keyField;
    f.lookupDataset = lookupDataset;
    f.lookupKey = lookupKey;
    f.lookupResult = lookupResult;
    m_extraFields.push_back(f);
}

void Dataset::addCalculatedField(const QString &name, FieldType type, int size)
{
    close();
    FieldDef f;
    f.name = name;
    f.kind = FieldKind::Calculated;
    f.type = type;
    f.size = size;
    m_extraFields.push_back(f);
}

// --- filter, sort, locate ----------------------------------------------------------------

void Dataset::setFilter(const QString &expression)
{
    if (isActive()) {
        // Parsed before the text is stored, so if parsing throws, the old filter and its text
        // stay. While closed, just the text is kept, and open() resolves it.
        LocalFilter f = LocalFilter::parse(expression, [this](const QString &n) { return fieldIndex(n); });
        m_filter = std::move(f);
    }
    const bool changed = m_filterText != expression;
    m_filterText = expression;
    if (isActive() && m_filtered && changed) {
        if (m_state == State::Browse)
            refilter();
        else
            m_viewPending = true; // applied when the edit ends
    }
}

void Dataset::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (isActive()) {
        if (m_state == State::Browse)
            refilter();
        else
            m_viewPending = true;
    }
}

void Dataset::applyPendingView()
{
    if (!m_viewPending || m_state != State::Browse)
        return;
    m_viewPending = false;
    {
        const ResetScope reset(*this);
        rebuildView(currentRowIndex());
        m_eof = m_view.empty();
        m_bof = m_view.empty();
    }
    scrolled();
}

void Dataset::refilter()
{
    // a new filter starts on the first row it lets through
    {
        const ResetScope reset(*this);
        rebuildView(-1);
        m_bof = true;
        m_eof = m_view.empty();
    }
    scrolled();
}

void Dataset::setSortOrder(const QString &fields)
{
    std::vector<SortKey> keys;
    if (isActive()) {
        for (QString part : fields.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
            part = part.trimmed();
            bool desc = false;
            const QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.size() == 2 && words[1].compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0)
                desc = true;
            else if (words.size() == 2 && words[1].compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0)
                desc = false;
            else if (words.size() != 1)
                throw DbError(QStringLiteral("Ungültige Sortierung: %1").arg(fields));
            const int col = fieldIndex(words[0]);
            if (col < 0)
                throw DbError(QStringLiteral("Datenmenge %1: Feld \"%2\" nicht gefunden").arg(name(), words[0]));
            keys.push_back({col, desc});
        }
    }
    const bool changed = m_sortText != fields;
    m_sortText = fields;
    if (isActive()) {
        m_sort = std::move(keys);
        if (changed && m_state != State::Browse)
            m_viewPending = true;
        if (changed && m_state == State::Browse) {
            {
                const ResetScope reset(*this);
                rebuildView(currentRowIndex());
            }
            scrolled();
        }
    }
}

// Builds m_view from the rows not deleted that pass the filter, sorts it and sets m_cur to
// keepRowIdx, or to the first row if that one is not in the view. It emits nothing and leaves
// m_bof and m_eof alone; that is up to the callers.
void Dataset::rebuildView(int keepRowIdx)
{
    m_view.clear();
    m_view.reserve(size_t(m_rows.size()));
    const bool useFilter = m_filtered && !m_filter.isEmpty();
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_deleted[size_t(r)])
            continue;
        // Reads through cellValue(), so the filter can also use lookup and calculated fields.
        if (useFilter && !m_filter.accepts([&](int col) { return cellValue(r, col); }))
            continue;
        m_view.push_back(r);
    }
    if (!m_sort.empty() && m_view.size() > 1) {
        // Decorate with the first key's values, so each row is decoded once.
        const SortKey first = m_sort.front();
        std::vector<std::pair<QVariant, int>> dec;
        dec.reserve(m_view.size());
        for (int r : m_view)
            dec.emplace_back(cellValue(r, first.col), r);
        // Rows equal in all keys keep their order from the database, as the sort is stable.
        // Further keys are read just when the ones before are equal.
        std::stable_sort(dec.begin(), dec.end(), [&](const auto &a, const auto &b) {
            int c = compareForSort(a.first, b.first);
            if (first.desc)
                c = -c;
            for (size_t k = 1; c == 0 && k < m_sort.size(); ++k) {
                c = compareForSort(cellValue(a.second, m_sort[k].col), cellValue(b.second, m_sort[k].col));
                if (m_sort[k].desc)
                    c = -c;
            }
            return c < 0;
        });
        for (size_t i = 0; i < dec.size(); ++i)
            m_view[i] = dec[i].second;
    }
    m_cur = -1;
    if (keepRowIdx >= 0) {
        const auto it = std::find(m_view.begin(), m_view.end(), keepRowIdx);
        if (it != m_view.end())
            m_cur = int(it - m_view.begin());
    }
    if (m_cur < 0 && !m_view.empty())
        m_cur = 0;
}

bool Dataset::locate(const QString &fields, const QVariantList &values, int options)
{
    checkBrowse("locate");
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw DbError(QStringLiteral("Suche: %1 Felder, aber %2 Werte").arg(names.size()).arg(values.size()));
    std::vector<int> cols;
    for (const QString &n : names)
        cols.push_back(requireField(n.trimmed()));
    const Qt::CaseSensitivity cs = (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int i = 0; i < recordCount(); ++i) {
        bool all = true;
        for (size_t k = 0; all && k < cols.size(); ++k) {
            const QVariant v = valueAt(i, cols[k]);
            const QVariant &want = values[int(k)];
            if (want.isNull() || !want.isValid()) {
                all = v.isNull() || !v.isValid();
            } else if (want.typeId() == QMetaType::QString || v.typeId() == QMetaType::QString) {
                const QString s = v.isNull() ? QString() : v.toString();
                all = (options & PartialKey) ? s.startsWith(want.toString(), cs) : s.compare(want.toString(), cs) == 0;
            } else {
                all = !v.isNull() && keyText(v) == keyText(want);
            }
        }
        if (all) {
            m_eof = m_bof = false;
            if (m_cur != i) {
                m_cur = i;
                scrolled();
            }
            return true;
        }
    }
    return false;
}
