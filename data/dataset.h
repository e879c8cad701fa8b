#pragma once
// A dataset of the program: the rows of one table or of one query, read
// completely into memory (the statement is released at once, so an open list
// never blocks other programs' writes), with a current row, a local filter,
// a local sort order, lookup and calculated fields, and editing that writes
// by key, with bound values, only the columns that changed.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "data/localfilter.h"
#include "data/rowstore.h"

class Connection;
enum class Provider;

enum class FieldType { Unknown, Integer, Float, Text, DateTime, Boolean, Bytes };
enum class FieldKind { Data, Lookup, Calculated };

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Data;
    FieldType type = FieldType::Unknown;
    int size = 0;
    // Lookup fields: the value of lookupResult in the row of lookupDataset
    // whose lookupKey equals this row's keyField.
    QString keyField;
    class Dataset *lookupDataset = nullptr;
    QString lookupKey;
    QString lookupResult;
    int keyCol = -1;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class Kind { Query, Table };
    enum class State { Inactive, Browse, Edit, Insert };
    enum LocateOption { NoOptions = 0, CaseInsensitive = 1, PartialKey = 2 };

    Dataset(const QString &name, Kind kind, Connection *connection, QObject *parent = nullptr);
    ~Dataset() override;

    QString name() const { return objectName(); }
    Kind kind() const { return m_kind; }
    Connection *connection() const { return m_conn; }

    // --- what the dataset reads -------------------------------------------
    void setTableName(const QString &table);
    QString tableName() const { return m_table; }
    // SQL text as lines; changing it closes the dataset. Parameter values
    // are kept for the names the new text still uses.
    QStringList sql() const { return m_sql; }
    void setSql(const QStringList &lines);
    void setSql(const QString &text);
    void clearSql();
    void addSql(const QString &line);
    QString sqlText() const { return m_sql.join(QLatin1Char('\n')); }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    QStringList paramNames() const; // in the order of the SQL text, unique
    // The table and key that edits of a query dataset write to. Without it
    // a query over a single table ("select ... from T ...") writes to T.
    void setUpdateTable(const QString &table, const QString &keyField = QString());
    // Fields the dataset must have; opening fails when one is missing.
    void setRequiredFields(const QStringList &fields) { m_required = fields; }

    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    // Reads the rows again; with keepPosition the record number is kept
    // (or the last row when the list got shorter). The old rows are
    // replaced only once the new ones are read: when reading fails, the
    // dataset stays open with the rows it had.
    void reopen(bool keepPosition);
    // Runs the SQL text as a statement without a result; returns the number
    // of rows it changed.
    int execSql();

    // --- current row ----------------------------------------------------------
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    int recNo() const { return m_cur >= 0 ? m_cur + 1 : 0; } // 1-based, 0 = none
    void setRecNo(int recNo);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // --- fields -----------------------------------------------------------------
    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef &fieldDef(int col) const { return m_fields[size_t(col)]; }
    QStringList fieldNames() const;
    int fieldIndex(const QString &name) const; // case-insensitive, -1 if none
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    // Values of the current row (in edit or insert state: the edited values).
    // A missing field raises DbError.
    QVariant value(const QString &field) const;
    bool isNull(const QString &field) const;
    QString asString(const QString &field) const; // NULL gives ""
    int asInteger(const QString &field) const;
    double asFloat(const QString &field) const;
    QDateTime asDateTime(const QString &field) const;
    bool asBoolean(const QString &field) const;
    void setValue(const QString &field, const QVariant &value);

    // A value of any visible row, without moving the current row.
    QVariant valueAt(int recIndex, int col) const;
    // The values of the columns cols of the visible rows from recIndex on,
    // in the visible order, appended to out as one row each, until all are
    // copied or maxMs milliseconds have passed (negative: no limit); returns
    // the index of the next row to copy (data/datasetcopy.cpp). Stored cells
    // are copied as they are, without decoding them; calculated and lookup
    // fields are worked out here.
    int copyVisibleRows(const std::vector<int> &cols, rowstore::RowStore &out, int recIndex = 0, int maxMs = -1) const;

    // --- lookup and calculated fields -------------------------------------------
    void addLookupField(const QString &name, const QString &keyField, Dataset *lookupDataset, const QString &lookupKey,
                        const QString &lookupResult, int size = 255);
    void addCalculatedField(const QString &name, FieldType type, int size = 0);
    // Computes the calculated fields of one row: the handler reads fields with
    // value() and friends and sets calculated ones with setValue().
    void setOnCalcFields(std::function<void(Dataset &)> handler) { m_onCalc = std::move(handler); }

    // The value of resultField in the first loaded row (filter ignored) whose
    // keyField equals key; NULL when there is none.
    QVariant lookup(const QString &keyField, const QVariant &key, const QString &resultField) const;
    // Like lookup, neither filtering nor moving the dataset: the values of
    // resultField in every loaded row whose keyField equals key (an invalid
    // or NULL key: whose keyField is NULL), in the sort order. A missing
    // field raises DbError; a closed dataset gives an empty list.
    QVariantList valuesWhere(const QString &keyField, const QVariant &key, const QString &resultField) const;
    // The values of field in every loaded row, in the sort order.
    QVariantList allValues(const QString &field) const;
    // Every field of the first loaded row whose keyField equals key, by
    // name; empty when there is none.
    QVariantHash rowWhere(const QString &keyField, const QVariant &key) const;

    // --- filter, sort, locate ----------------------------------------------------
    void setFilter(const QString &expression);
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    // Field names separated by ';' or ',', each optionally followed by
    // " DESC"; empty = the order the database delivered.
    void setSortOrder(const QString &fields);
    QString sortOrder() const { return m_sortText; }
    // Moves to the first visible row whose fields (separated by ';') hold the
    // values; returns whether one was found.
    bool locate(const QString &fields, const QVariantList &values, int options = NoOptions);
    bool locate(const QString &field, const QVariant &value, int options = NoOptions)
    {
        return locate(field, QVariantList{value}, options);
    }

    // --- editing --------------------------------------------------------------------
    State state() const { return m_state; }
    void edit();   // the current row; fails on an empty dataset
    void append(); // a new row, written by post()
    void post();
    void cancel();
    void deleteRecord();
    QVariant lastInsertId() const { return m_lastInsertId; }
    // A post of an edited row is refused (DbError, changedMeanwhileText())
    // when the stored row no longer holds what this dataset read: another
    // user changed it since. The row is compared in the transaction of the
    // write (one of its own when none is open).
    void setRefuseChangedMeanwhile(bool on) { m_refuseChanged = on; }
    static QString changedMeanwhileText();

    // The current row and its pending edit, kept in memory. A post whose
    // transaction is rolled back afterwards is undone with it: the row, the
    // state and the edited values are as before the post, without reading
    // the database (which may be the reason the transaction failed).
    struct EditSnapshot {
        State state = State::Inactive;
        int cur = -1;
        int rowIdx = -1; // the edited row; none for an insert
        QByteArray row;
        int rowCount = 0; // rows loaded; an insert posted afterwards adds one
        std::vector<QVariant> editValues;
        std::vector<char> changed;
        QVariant lastInsertId;
        int fieldCount = 0;
    };
    EditSnapshot editSnapshot() const;
    // Throws DbError when the dataset was closed or reopened since.
    void restoreEditSnapshot(const EditSnapshot &snapshot);

    // SQL of the statements that edits run, for the back end in use.
    static QString insertSql(Provider p, const QString &table, const QStringList &columns, const QString &keyField);
    static QString updateSql(Provider p, const QString &table, const QStringList &columns, const QString &keyField);
    static QString deleteSql(Provider p, const QString &table, const QString &keyField);

    // Named parameters (":name") turned into positional ones; quotes,
    // brackets, backticks and comments are skipped.
    struct Positional {
        QString sql;
        QStringList names;
    };
    static Positional toPositional(const QString &sql);
    // Guesses the table of "select ... from T" when no join follows.
    static QString singleTableOf(const QString &sql);

signals:
    // The statement that reads the rows is about to run (open, reopen).
    void aboutToRead(Dataset *ds);
    void afterOpen(Dataset *ds);
    void afterClose(Dataset *ds);
    void afterScroll(Dataset *ds);
    void afterPost(Dataset *ds);
    void afterDelete(Dataset *ds);
    void fieldChanged(Dataset *ds, const QString &field);
    // The set or order of visible rows is about to change (open, close,
    // filter, sort, append, delete) and has changed: views reset themselves
    // between the two. Every rowsAboutToBeReset is followed by one rowsReset,
    // also when the change fails half-way.
    void rowsAboutToBeReset();
    void rowsReset();
    // One visible row's values changed (post).
    void rowChanged(int recIndex);

private:
    // Announces a change of the visible rows before it and reports it after;
    // nested scopes announce once.
    class ResetScope {
    public:
        explicit ResetScope(Dataset &ds) : m_ds(ds)
        {
            if (m_ds.m_resetDepth++ == 0)
                emit m_ds.rowsAboutToBeReset();
        }
        ~ResetScope()
        {
            if (--m_ds.m_resetDepth == 0)
                emit m_ds.rowsReset();
        }
        ResetScope(const ResetScope &) = delete;
        ResetScope &operator=(const ResetScope &) = delete;

    private:
        Dataset &m_ds;
    };
    int m_resetDepth = 0;

    static constexpr int kNoRow = -2147483647;
    static constexpr int kInsertRow = -1;

    // The fields and rows of the statement, read without touching what the
    // dataset holds; throws DbError.
    struct Loaded {
        std::vector<FieldDef> fields;
        rowstore::RowStore rows;
    };
    Loaded load();
    // Takes over read rows: the dataset is open on them.
    void install(Loaded &&loaded);

    int requireField(const QString &name) const;
    int currentRowIndex() const;
    QVariant cellValue(int rowIdx, int col) const;
    QVariant dataValue(int rowIdx, int col) const;
    // Throws changedMeanwhileText() when the stored row of keyValue is not
    // what row rowIdx holds.
    void refuseIfChangedMeanwhile(const QString &table, const QString &key, const QVariant &keyValue, int rowIdx);
    QVariant calcValue(int rowIdx, int col) const;
    void rebuildView(int keepRowIdx);
    void refilter();
    // A filter or sort set while a row was edited, applied afterwards.
    void applyPendingView();
    void scrolled();
    void checkBrowse(const char *what) const;
    QString effectiveSelect() const;
    void resolveUpdateTarget(QString &table, QString &key) const;
    QVariant readBack(const QString &table, const QString &key, const QVariant &keyValue, int rowIdx);
    void invalidate() { ++m_generation; }
    QVariant lookupIn(int keyCol, const QVariant &key, int resultCol) const;
    // Loaded rows (filter ignored) whose column keyCol matches key, every
    // one for keyCol < 0; in the sort order.
    std::vector<int> rowsWhere(int keyCol, const QVariant &key) const;

    Kind m_kind;
    Connection *m_conn;
    QString m_table;
    QStringList m_sql;
    QHash<QString, QVariant> m_params; // lower-case names
    QString m_updateTable, m_updateKey;
    QStringList m_required;

    std::vector<FieldDef> m_fields; // data fields first, then lookup/calc
    int m_dataFieldCount = 0;
    std::vector<FieldDef> m_extraFields; // lookup/calc fields declared before open
    QHash<QString, int> m_fieldIndex;    // lower-case name -> col

    rowstore::RowStore m_rows;
    std::vector<char> m_deleted;
    std::vector<int> m_view; // visible rows, in order
    int m_cur = -1;          // index into m_view
    bool m_eof = true, m_bof = true;

    State m_state = State::Inactive;
    std::vector<QVariant> m_editValues;
    std::vector<char> m_changed;

    QString m_filterText;
    bool m_filtered = false;
    bool m_viewPending = false;
    LocalFilter m_filter;
    QString m_sortText;
    struct SortKey {
        int col;
        bool desc;
    };
    std::vector<SortKey> m_sort;

    std::function<void(Dataset &)> m_onCalc;
    mutable int m_calcCtx = kNoRow;
    mutable int m_calcCacheRow = kNoRow;
    mutable quint64 m_calcCacheGen = 0;
    mutable std::vector<QVariant> m_calcValues;
    mutable bool m_inCalc = false;

    quint64 m_generation = 1;
    mutable QHash<int, QHash<QString, int>> m_lookupIndex; // key col -> key text -> row
    mutable quint64 m_lookupIndexGen = 0;

    QVariant m_lastInsertId;
    bool m_refuseChanged = false;
};
