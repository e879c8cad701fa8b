// SQLite's SQL.
#include "data/sqldialect.h"

namespace {

class SqliteDialect final : public SqlDialect {
public:
    Provider provider() const override { return Provider::SQLite; }
    QString caseInsensitiveCollation() const override { return QStringLiteral(" COLLATE NOCASE"); }
    // A file locked by another program is waited for a few seconds.
    QString connectOptions(int, int) const override { return QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"); }
    // SQLITE_CONSTRAINT_PRIMARYKEY, SQLITE_CONSTRAINT_UNIQUE (extended
    // result codes)
    bool isDuplicateKey(const QString &nativeCode) const override
    {
        return nativeCode == QLatin1String("1555") || nativeCode == QLatin1String("2067");
    }
};

} // namespace

const SqlDialect &sqliteDialect()
{
    static const SqliteDialect d;
    return d;
}
