/*
 * Locates the test resources and manages throwaway databases for the test programs. Server
 * settings are read from the environment at each use, and databases are created and dropped over
 * short-lived admin connections. Failures to connect, create or copy are thrown as
 * std::runtime_error, so a caller that gets a name or path back can use it.
 */
#include "tests/support/testsupport.h"

#include "data/sqlscript.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <stdexcept>

namespace testsupport {

// Both macros must expand to string literals, because QStringLiteral accepts nothing else.
QString resourcesDir() { return QStringLiteral(QV_TEST_RESOURCES_DIR); }
QString sourceDir() { return QStringLiteral(QV_TEST_SOURCE_DIR); }

// A host variable that is set but empty counts as no server.
bool mariaDbAvailable() { return !qEnvironmentVariable("QUORVANTA_TEST_MYSQL_HOST").isEmpty(); }

MariaDb mariaDb()
{
    MariaDb m;
    m.host = qEnvironmentVariable("QUORVANTA_TEST_MYSQL_HOST");
    // Gives 0 when the variable is unset or not a number.
    m.port = qEnvironmentVariableIntValue("QUORVANTA_TEST_MYSQL_PORT");
    m.user = qEnvironmentVariable("QUORVANTA_TEST_MYSQL_USER");
    m.password = qEnvironmentVariable("QUORVANTA_TEST_MYSQL_PASSWORD");
    return m;
}

namespace {
// Runs f on an open admin connection that selects no database. The random connection name keeps
// calls apart, as addDatabase() replaces an existing connection of the same name.
template <typename F> void withAdmin(F &&f)
{
    const QString conn = QStringLiteral("testsupport_admin_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), conn);
        const MariaDb m = mariaDb();
        db.setHostName(m.host);
        db.setPort(m.port);
        db.setUserName(m.user);
        db.setPassword(m.password);
        if (!db.open())
            throw std::runtime_error(("MariaDB: " + db.lastError().text()).toStdString());
        f(db);
        db.close();
    }
    // Comes after the inner block because db must be gone first; Qt warns about a connection still
    // in use when a QSqlDatabase copy is alive.
    QSqlDatabase::removeDatabase(conn);
}
} // namespace

QString createMariaDbDatabase(const QString &prefix)
{
    // The suffix is the first 12 of the UUID's 32 hex digits, so prefix "qv" gives a name such as
    // "qv_0123456789ab".
    const QString name = prefix + QStringLiteral("_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    withAdmin([&](QSqlDatabase &db) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(name)))
            throw std::runtime_error(q.lastError().text().toStdString());
    });
    return name;
}

void dropMariaDbDatabase(const QString &name)
{
    withAdmin([&](QSqlDatabase &db) {
        QSqlQuery q(db);
        // IF EXISTS makes dropping a name that is already gone harmless.
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
    });
}

QSqlDatabase openMariaDb(const QString &connName, const QString &name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connName);
    const MariaDb m = mariaDb();
    db.setHostName(m.host);
    db.setPort(m.port);
    db.setUserName(m.user);
    db.setPassword(m.password);
    db.setDatabaseName(name);
    // Without automatic reconnect a lost connection shows up as an error instead of a new session
    // with its settings lost.
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_RECONNECT=0"));
    if (!db.open())
        throw std::runtime_error(("MariaDB: " + db.lastError().text()).toStdString());
    return db;
}

QString createMariaDbFromScript(const QString &prefix)
{
    QFile f(resourcesDir() + QStringLiteral("/CreateMySQL.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + f.fileName()).toStdString());
    const QString script = QString::fromUtf8(f.readAll());

    // Created outside the try block: if this step fails there is no database to drop, while a
    // failure in the script below must remove the half-filled one.
    const QString name = prefix + QStringLiteral("_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    withAdmin([&](QSqlDatabase &db) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET latin1").arg(name)))
            throw std::runtime_error(q.lastError().text().toStdString());
    });
    try {
        withAdmin([&](QSqlDatabase &db) {
            QString s = script;
            s.replace(QStringLiteral("%DBNAME%"), name);
            // Statement indexes count from 0, so index 4 is reported as statement 5.
            if (const auto fail = sqlscript::tryExecute(db, sqlscript::splitStatements(s, sqlscript::Dialect::MySQL)))
                throw std::runtime_error(QStringLiteral("CreateMySQL.sql, statement %1: %2\n%3")
                                             .arg(fail->index + 1)
                                             .arg(fail->error, fail->statement.left(300))
                                             .toStdString());
        });
    } catch (...) {
        dropMariaDbDatabase(name);
        throw;
    }
    return name;
}

QString copyTemplateDatabase(const QString &dir)
{
    const QString target = QDir(dir).filePath(QStringLiteral("Quorvanta.sqlite"));
    // QFile::copy() refuses to overwrite, so an earlier copy has to go first; a missing one does
    // not matter.
    QFile::remove(target);
    if (!QFile::copy(resourcesDir() + QStringLiteral("/Quorvanta.sqlite"), target))
        throw std::runtime_error(("cannot copy the template database to " + target).toStdString());
    // QFile::copy keeps the source's permission bits; the tests write to the copy.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    return target;
}

} // namespace testsupport
