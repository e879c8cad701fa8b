/*
 * Prepares databases and files for tests, runs SQL on them and reads results back, and also reads
 * the contract list and sets user rights in the global program state. execOn runs the statements
 * both for execAll, which borrows the connection of a data module, and for execOnOwnConnection,
 * through which sqliteExec and mariaDbExec open a named connection and remove it again. dbValue,
 * count, listValues and grantRightsOfGroup go through the global DM, which has to exist first.
 */
#include "tests/support/dbfixtures.h"

#include "data/datamodule.h"
#include "data/loginrights.h"
#include "data/programstate.h"
#include "data/programstate.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <stdexcept>

namespace fixtures {

// Stops at the first failure: of three statements with a bad second one, the first has run and the
// third never does.
void execOn(QSqlDatabase &db, const QStringList &statements)
{
    for (const QString &s : statements) {
        QSqlQuery q(db);
        if (!q.exec(s))
            throw std::runtime_error((q.lastError().text() + QStringLiteral(": ") + s).toStdString());
    }
}

QString copyTemplate(const QTemporaryDir &dir) { return testsupport::copyTemplateDatabase(dir.path()); }

void connectSqlite(TDM &dm, const QString &file)
{
    ConnectionParams p;
    p.provider = Provider::SQLite;
    p.database = file;
    dm.ADOConnection1->setParams(p);
    dm.ADOConnection1->open();
}

void execAll(TDM &dm, const QStringList &statements)
{
    // A QSqlDatabase is a handle, so the statements run on dm's own connection; execOn needs a
    // named object for its reference.
    QSqlDatabase db = dm.ADOConnection1->db();
    execOn(db, statements);
}

void execOnOwnConnection(const QString &connName, const std::function<QSqlDatabase()> &open,
                         const QStringList &statements)
{
    // The error is kept as text and thrown only after the block, because removeDatabase() must not
    // run while a QSqlDatabase or a query for that name still exists.
    std::string failure;
    {
        QSqlDatabase db = open();
        if (!db.isOpen()) {
            failure = db.lastError().text().toStdString();
        } else {
            try {
                execOn(db, statements);
            } catch (const std::runtime_error &e) {
                failure = e.what();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connName);
    if (!failure.empty())
        throw std::runtime_error(failure);
}

void sqliteExec(const QString &file, const QStringList &statements)
{
    const QString conn = QStringLiteral("fixtures_sqliteExec");
    execOnOwnConnection(
        conn,
        [&] {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            db.setDatabaseName(file);
            // The result needs no check here: execOnOwnConnection tests isOpen() and reports the
            // error.
            db.open();
            return db;
        },
        statements);
}

void mariaDbExec(const QString &database, const QStringList &statements)
{
    const QString conn = QStringLiteral("fixtures_mariaDbExec");
    execOnOwnConnection(
        conn, [&] { return testsupport::openMariaDb(conn, database); }, statements);
}

QVariant mariaDbValue(const QString &database, const QString &sql)
{
    // Declared outside the block so that the value outlives db and q, which must be gone before
    // removeDatabase().
    QVariant v;
    const QString name = QStringLiteral("fixtures_mariaDbValue");
    {
        QSqlDatabase db = testsupport::openMariaDb(name, database);
        QSqlQuery q(db);
        if (q.exec(sql) && q.next())
            v = q.value(0);
    }
    QSqlDatabase::removeDatabase(name);
    return v;
}

QVariant dbValue(const QString &sql)
{
    QSqlQuery q(DM->ADOConnection1->db());
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none>");
    return q.value(0);
}

int count(const QString &sql) { return dbValue(sql).toInt(); }

QStringList listValues(const QString &field)
{
    QStringList out;
    Dataset *ds = DM->VTabelle;
    const int col = ds->fieldIndex(field);
    for (int i = 0; i < ds->recordCount(); ++i)
        out << ds->valueAt(i, col).toString();
    return out;
}

int listColumn(const QString &field)
{
    for (int i = 0; i < Program.grid.ColumnList.size(); ++i)
        if (Program.grid.ColumnList[i].Fieldname == field)
            return i;
    return -1;
}

void grantRightsOfGroup(int id)
{
    loginrights::applyToState(loginrights::forUserLogin(loginrights::readRightsRow(*DM->tbl_rights, id)), Program.user);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(("cannot write " + path).toStdString());
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives the same empty result as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace fixtures
