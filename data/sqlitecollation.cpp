/*
 * Replaces SQLite's built-in NOCASE collation and like() function on one connection with callbacks
 * that hand the raw UTF-8 bytes to textcollation. The registration belongs to the connection, so
 * install() has to run for each one that is opened.
 */
#include "data/sqlitecollation.h"

#include "data/textcollation.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace {

// The lengths are in bytes and the buffers need not end in a zero, so both sides are passed as
// sized views.
int collate(void *, int na, const void *a, int nb, const void *b)
{
    return textcollation::compareUtf8(QByteArrayView(static_cast<const char *>(a), na),
                                      QByteArrayView(static_cast<const char *>(b), nb));
}

QByteArrayView textOf(sqlite3_value *v)
{
    // The text must be fetched before the byte count, because fetching may convert the value and
    // change its size. The view borrows SQLite's buffer.
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? QByteArrayView(p, sqlite3_value_bytes(v)) : QByteArrayView();
}

// like(pattern, text[, escape]), as SQLite calls it for "text LIKE pattern".
void like(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return; // NULL
    const QByteArrayView pattern = textOf(argv[0]);
    // A new limit of -1 only reads the current one, which counts bytes.
    const int limit = sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
    if (pattern.size() > limit) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    char32_t escape = 0;
    if (argc == 3) {
        const QString e = QString::fromUtf8(textOf(argv[2]));
        // Counted in code points, since a character beyond U+FFFF takes two QChars but is still
        // one escape character.
        const auto cps = e.toUcs4();
        if (cps.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = cps.front();
    }
    sqlite3_result_int(ctx, textcollation::likeUtf8(pattern, textOf(argv[1]), escape) ? 1 : 0);
}

} // namespace

namespace sqlitecollation {

bool install(const QSqlDatabase &db)
{
    // The type name is checked before the cast, as another driver's handle would be read as a
    // wrong pointer.
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    sqlite3 *s =
        h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(h.constData()) : nullptr;
    if (!s) {
        qWarning("sqlitecollation: no SQLite handle, texts compare as SQLite does");
        return false;
    }
    bool ok = sqlite3_create_collation_v2(s, "NOCASE", SQLITE_UTF8, nullptr, collate, nullptr) == SQLITE_OK;
    // SQLite keeps a function per argument count: two for plain LIKE, three with ESCAPE. After a
    // failure nothing more is registered, so sqlite3_errmsg still describes that failure.
    for (int args : {2, 3})
        ok = ok && sqlite3_create_function_v2(s, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, like,
                                              nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        qWarning() << "sqlitecollation:" << sqlite3_errmsg(s);
    return ok;
}

} // namespace sqlitecollation
