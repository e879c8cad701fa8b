#include "data/changecounter.h"

#include "data/connection.h"
#include "data/sqlitereader.h"

#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace changecounter {

Stamp read(const Connection &c)
{
    if (c.provider() != Provider::SQLite || !c.isOpen())
        return {};
    const QSqlDatabase db = c.db();
    if (!sqlitereader::sameLibrary(db.driver()))
        return {}; // the handle belongs to another SQLite: no stamp, the list reloads
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return {};
    sqlite3 *s = *static_cast<sqlite3 *const *>(h.constData());
    if (!s)
        return {};

    Stamp st;
    bool read = false;
    // A file another program holds locked gives no stamp; waiting for it
    // here would hold the window (the timer asks on every tick).
    c.lookWithoutWaiting([&] {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(s, "PRAGMA data_version", -1, &stmt, nullptr) != SQLITE_OK)
            return;
        read = sqlite3_step(stmt) == SQLITE_ROW;
        if (read)
            st.others = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    });
    if (!read)
        return {};
    unsigned int version = 0;
    if (sqlite3_file_control(s, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return {};
    st.ownCommits = version;
    st.ownRows = sqlite3_total_changes64(s);
    st.db = s;
    return st;
}

} // namespace changecounter
