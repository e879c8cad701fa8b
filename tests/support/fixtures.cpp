#include "tests/support/fixtures.h"

#include "data/datamodule.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <stdexcept>

namespace fixtures {

QString copyTemplate(const QTemporaryDir &dir, const QString &fileName)
{
    const QString target = dir.filePath(fileName);
    QFile::remove(target);
    if (!QFile::copy(testsupport::resourcesDir() + QStringLiteral("/Quorvanta.sqlite"), target))
        throw std::runtime_error("the template database could not be copied");
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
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

} // namespace fixtures
