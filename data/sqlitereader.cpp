#include "data/sqlitereader.h"

#include "data/dberror.h"
#include "data/fieldvalues.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <atomic>
#include <dlfcn.h>
#include <sqlite3.h>

namespace sqlitereader {
namespace {

using namespace fieldvalues;

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing beyond U+10FFFF): then they are exactly what QString would make of
// them and give back.
bool isValidUtf8(const unsigned char *p, qsizetype n)
{
    const unsigned char *end = p + n;
    while (p < end) {
        // eight ASCII bytes at a time
        while (end - p >= 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            if (w & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        qsizetype len;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        if (end - p < len || p[1] < lo || p[1] > hi)
            return false;
        for (qsizetype k = 2; k < len; ++k)
            if ((p[k] & 0xC0) != 0x80)
                return false;
        p += len;
    }
    return true;
}

// Reads the rows of a statement that QtSql prepared, bound and executed on
// SQLite straight through the C interface: each cell goes from SQLite's
// buffer into the row store, with no QVariant or QString in between. The
// result is the same as reading q.value(i) and normalising it; a cell the
// direct way does not cover (a date-time in another form, a Boolean stored
// as text, a blob, ...) takes that way.
class SqliteReader {
public:
    SqliteReader(QSqlQuery &q, sqlite3_stmt *stmt, const std::vector<FieldDef> &fields)
        : m_stmt(stmt), m_fields(fields), m_policy(q.numericalPrecisionPolicy())
    {
        m_plainWeeks.fill(PlainWeek{});
    }

    void read(QSqlQuery &q, rowstore::RowStore &rows)
    {
        const int n = int(m_fields.size());
        // QtSql has stepped to the first row and converted it already: that
        // row comes from QtSql, the statement is stepped on from there.
        if (!q.next()) {
            if (q.lastError().isValid())
                throw DbError::fromSql(q.lastError(), Provider::SQLite, q.lastQuery());
            return;
        }
        rows.beginRow();
        for (int i = 0; i < n; ++i)
            rows.addVariant(normalise(q.value(i), m_fields[size_t(i)].type));
        rows.endRow();
        while (true) {
            const int rc = sqlite3_step(m_stmt);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                fail(rc);
            rows.beginRow();
            for (int i = 0; i < n; ++i)
                readCell(rows, i);
            rows.endRow();
        }
    }

private:
    [[noreturn]] void fail(int rc)
    {
        // As QtSql reports it: for a generic error the statement is reset
        // first, which gives the specific message.
        sqlite3 *db = sqlite3_db_handle(m_stmt);
        QString text;
        const int primary = rc & 0xff; // extended codes carry the primary one in the low byte
        if (primary == SQLITE_ERROR || primary == SQLITE_CONSTRAINT) {
            sqlite3_reset(m_stmt);
            text = QString(reinterpret_cast<const QChar *>(sqlite3_errmsg16(db)));
        } else {
            text = QString(reinterpret_cast<const QChar *>(sqlite3_errmsg16(db)));
            sqlite3_reset(m_stmt);
        }
        text = text.trimmed();
        if (text.isEmpty())
            text = QCoreApplication::translate("QSQLiteResult", "Unable to fetch row");
        const QString statement = QString::fromUtf8(sqlite3_sql(m_stmt));
        const QString code = QString::number(sqlite3_extended_errcode(db));
        qCWarning(lcSqlFailure).noquote().nospace() << "statement failed (code " << code << "): " << statement;
        throw DbError(text, Provider::SQLite, code, statement);
    }

    void readCell(rowstore::RowStore &rows, int i)
    {
        const FieldType type = m_fields[size_t(i)].type;
        // One call into the statement per cell; the value is read on this
        // thread only, as the connection is (QtSql binds a connection to
        // the thread that opened it).
        sqlite3_value *v = sqlite3_column_value(m_stmt, i);
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: rows.addNull(); return;
        case SQLITE_INTEGER: {
            const sqlite3_int64 n = sqlite3_value_int64(v);
            if (type == FieldType::Boolean)
                rows.addBool(n != 0);
            else
                rows.addInt(n);
            return;
        }
        case SQLITE_FLOAT:
            if (type != FieldType::Boolean &&
                (m_policy == QSql::LowPrecisionDouble || m_policy == QSql::HighPrecision)) {
                rows.addDouble(sqlite3_value_double(v));
                return;
            }
            break;
        case SQLITE_TEXT: {
            const auto *p = sqlite3_value_text(v);
            const int size = sqlite3_value_bytes(v);
            if (!p)
                break;
            if (type == FieldType::DateTime) {
                if (size == 0) {
                    rows.addNull();
                    return;
                }
                qint32 jd, ms;
                if (parseDateTime(reinterpret_cast<const char *>(p), size, jd, ms)) {
                    rows.addDateTime(jd, ms);
                    return;
                }
                break;
            }
            if (type == FieldType::Boolean)
                break;
            if (isValidUtf8(p, size)) {
                rows.addText(reinterpret_cast<const char *>(p), size);
                return;
            }
            break;
        }
        default: break;
        }
        rows.addVariant(normalise(qtValue(i), type));
    }

    // The value as QtSql's SQLite driver delivers it.
    QVariant qtValue(int i) const
    {
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, i)),
                              sqlite3_column_bytes(m_stmt, i));
        case SQLITE_INTEGER: return qint64(sqlite3_column_int64(m_stmt, i));
        case SQLITE_FLOAT:
            switch (m_policy) {
            case QSql::LowPrecisionInt32: return sqlite3_column_int(m_stmt, i);
            case QSql::LowPrecisionInt64: return qint64(sqlite3_column_int64(m_stmt, i));
            default: return sqlite3_column_double(m_stmt, i);
            }
        case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
        default:
            return QString(reinterpret_cast<const QChar *>(sqlite3_column_text16(m_stmt, i)),
                           sqlite3_column_bytes16(m_stmt, i) / qsizetype(sizeof(QChar)));
        }
    }

    // "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd" of a day on which every local
    // time exists once: what the general parsing gives for it, without the
    // time-zone look-ups a QDateTime makes. Anything else returns false and
    // takes the general way.
    bool parseDateTime(const char *s, int size, qint32 &jd, qint32 &ms)
    {
        if (size != 19 && size != 10)
            return false;
        auto digits = [s](int at, int count, int &out) {
            int v = 0;
            for (int k = 0; k < count; ++k) {
                const unsigned d = unsigned(s[at + k]) - unsigned('0');
                if (d > 9)
                    return false;
                v = v * 10 + int(d);
            }
            out = v;
            return true;
        };
        int y, mo, d, h = 0, mi = 0, sec = 0;
        if (!digits(0, 4, y) || s[4] != '-' || !digits(5, 2, mo) || s[7] != '-' || !digits(8, 2, d))
            return false;
        if (size == 19 && (s[10] != ' ' || !digits(11, 2, h) || s[13] != ':' || !digits(14, 2, mi) || s[16] != ':' ||
                           !digits(17, 2, sec)))
            return false;
        if (h > 23 || mi > 59 || sec > 59 || !QDate::isValid(y, mo, d))
            return false;
        const qint64 day = QDate(y, mo, d).toJulianDay();
        if (!isPlainDay(day))
            return false;
        jd = qint32(day);
        ms = ((h * 60 + mi) * 60 + sec) * 1000;
        return true;
    }

    // Whether every local time of the day exists exactly once (the clock
    // does not change on it). Asking the time zone costs microseconds, so it
    // is asked per week: a week whose two ends are exactly seven days apart
    // and exist as such holds no change of the clock; only the days of the
    // other weeks (two a year where summer time is kept) are asked one by
    // one.
    bool isPlainDay(qint64 day)
    {
        const qint64 week = day >= 0 ? day / 7 : (day - 6) / 7;
        PlainWeek &slot = m_plainWeeks[size_t(quint64(week) % m_plainWeeks.size())];
        if (slot.week != week) {
            const DayStart a = dayStart(week * 7), b = dayStart(week * 7 + 7);
            slot.week = week;
            slot.plain = a.exact && b.exact && b.utcMsecs - a.utcMsecs == qint64(7) * 86400000;
        }
        if (slot.plain)
            return true;
        const DayStart a = dayStart(day), b = dayStart(day + 1);
        return a.exact && b.exact && b.utcMsecs - a.utcMsecs == qint64(86400000);
    }

    struct DayStart {
        bool exact = false; // local midnight of the day exists as such
        qint64 utcMsecs = 0;
    };
    DayStart dayStart(qint64 day)
    {
        const auto it = m_dayStarts.constFind(day);
        if (it != m_dayStarts.constEnd())
            return it.value();
        const QDate date = QDate::fromJulianDay(day);
        const QDateTime start(date, QTime(0, 0));
        DayStart d;
        d.exact = start.isValid() && start.date() == date && start.time() == QTime(0, 0);
        d.utcMsecs = d.exact ? start.toMSecsSinceEpoch() : 0;
        m_dayStarts.insert(day, d);
        return d;
    }

    struct PlainWeek {
        qint64 week = std::numeric_limits<qint64>::min();
        bool plain = false;
    };

    sqlite3_stmt *m_stmt;
    const std::vector<FieldDef> &m_fields;
    QSql::NumericalPrecisionPolicy m_policy;
    std::array<PlainWeek, 2048> m_plainWeeks;
    QHash<qint64, DayStart> m_dayStarts;
};

} // namespace

namespace {
std::atomic<bool> plainPathForced{false};

// Whether the shared object that holds the driver's code finds, among its
// own dependencies, the very sqlite3_step this program calls. A driver
// with a private copy of SQLite (linked in, its symbols hidden) finds none
// or another one.
bool driverUsesOurSqlite(const QSqlDriver *driver)
{
    Dl_info info{};
    if (!dladdr(static_cast<const void *>(driver->metaObject()), &info) || !info.dli_fname)
        return false;
    void *plugin = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!plugin)
        return false;
    void *step = dlsym(plugin, "sqlite3_step");
    dlclose(plugin);
    return step == reinterpret_cast<void *>(&sqlite3_step);
}
} // namespace

bool sameLibrary(const QSqlDriver *driver)
{
    if (plainPathForced.load() || !driver)
        return false;
    static QMutex mutex;
    static QHash<const QMetaObject *, bool> known;
    const QMutexLocker lock(&mutex);
    const QMetaObject *mo = driver->metaObject();
    auto it = known.constFind(mo);
    if (it == known.constEnd())
        it = known.insert(mo, driverUsesOurSqlite(driver));
    return it.value();
}

void forcePlainPath(bool on) { plainPathForced.store(on); }

sqlite3_stmt *statementOf(const QSqlQuery &q)
{
    if (!sameLibrary(q.driver()))
        return nullptr;
    const QVariant h = q.result()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(h.constData());
}

void useExtendedResultCodes(const QSqlDatabase &db)
{
    if (!sameLibrary(db.driver()))
        return;
    const QVariant h = db.driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        if (sqlite3 *handle = *static_cast<sqlite3 *const *>(h.constData()))
            sqlite3_extended_result_codes(handle, 1);
}

QHash<QString, QByteArray> declaredTypes(const QSqlDatabase &db, const QString &table)
{
    QHash<QString, QByteArray> out;
    if (table.isEmpty())
        return out;
    QSqlQuery q(db);
    QString t = table;
    t.replace(QLatin1Char('"'), QLatin1String("\"\""));
    if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(t)))
        return out;
    while (q.next())
        out.insert(q.value(1).toString().toLower(), q.value(2).toString().toUtf8());
    return out;
}

void readRows(QSqlQuery &q, sqlite3_stmt *stmt, const std::vector<FieldDef> &fields, rowstore::RowStore &rows)
{
    auto reader = std::make_unique<SqliteReader>(q, stmt, fields);
    reader->read(q, rows);
}

} // namespace sqlitereader
