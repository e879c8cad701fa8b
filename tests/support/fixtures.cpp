#include "tests/support/memorypasswordstore.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/fixtures.h"

#include "app/globals.h"
#include "data/programstate.h"
#include "app/mainprogram.h"
#include "app/tform1.h"
#include "data/datamodule.h"
#include "widgets/dialogs.h"
#include "data/keychain.h"
#include "data/paths.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <stdexcept>

namespace fixtures {

QString copyTemplate(const QTemporaryDir &dir)
{
    return testsupport::copyTemplateDatabase(dir.path());
}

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
    for (const QString &s : statements) {
        QSqlQuery q(dm.ADOConnection1->db());
        if (!q.exec(s))
            throw std::runtime_error((q.lastError().text() + QStringLiteral(": ") + s).toStdString());
    }
}


namespace {
// Runs the statements; the first failure's text, empty when all ran.
QString runStatements(QSqlDatabase &db, const QStringList &statements)
{
    for (const QString &s : statements) {
        QSqlQuery q(db);
        if (!q.exec(s))
            return q.lastError().text() + QStringLiteral(": ") + s;
    }
    return QString();
}
} // namespace

ProgramRun::ProgramRun()
    : m_home(std::make_unique<QTemporaryDir>()), m_store(std::make_unique<keychain::MemoryPasswordStore>())
{
    qputenv("HOME", m_home->path().toUtf8());
    qputenv(paths::kAllUsersConfigDirEnv, (m_home->path() + QStringLiteral("/shared")).toUtf8());
    m_previousStore = keychain::setStore(m_store.get());
    m_dialogs = std::make_unique<dialogs::ScriptedDialogs>();
    resetGlobals();
    resetProgramState();
    TForm1::StartupPauseMs = 0;
}

ProgramRun::~ProgramRun()
{
    stop();
    if (!m_mariaDb.isEmpty())
        testsupport::dropMariaDbDatabase(m_mariaDb);
    m_dialogs.reset();
    keychain::setStore(m_previousStore);
}

QString ProgramRun::home() const { return m_home->path(); }

QString ProgramRun::prepareDatabase(const QStringList &statements)
{
    QDir().mkpath(paths::defaultDatabaseDir());
    const QString file = testsupport::copyTemplateDatabase(paths::defaultDatabaseDir());
    sqliteExec(file, statements);
    return file;
}

QString ProgramRun::prepareMariaDb(const QStringList &statements)
{
    const testsupport::MariaDb m = testsupport::mariaDb();
    m_mariaDb = testsupport::createMariaDbFromScript(QStringLiteral("qv_run"));
    const QString conn = QStringLiteral("fixtures_prepareMariaDb");
    QString failure;
    {
        QSqlDatabase db = testsupport::openMariaDb(conn, m_mariaDb);
        failure = runStatements(db, statements);
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    m_store->writePassword(QStringLiteral("MySQL"), m.password);
    writeFile(paths::userConfigFile(), QStringLiteral("[Database]\nDBSource=2\n[MySQL]\nServer=%1\nPort=%2\nUser=%3\nDBName=%4\n")
                                           .arg(m.host).arg(m.port).arg(m.user, m_mariaDb).toUtf8());
    return m_mariaDb;
}

void ProgramRun::start()
{
    createWindows();
    m_started = true;
    Form1->show();
}

void ProgramRun::stop()
{
    if (!m_started)
        return;
    destroyWindows();
    m_started = false;
}

QStringList listValues(const QString &field)
{
    QStringList out;
    Dataset *ds = DM->VTabelle;
    const int col = ds->fieldIndex(field);
    for (int i = 0; i < ds->recordCount(); ++i)
        out << ds->valueAt(i, col).toString();
    return out;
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
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void sqliteExec(const QString &file, const QStringList &statements)
{
    const QString conn = QStringLiteral("fixtures_sqliteExec");
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(file);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            failure = runStatements(db, statements);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}

} // namespace fixtures
