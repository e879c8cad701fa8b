/*
 * Creates the default database from the template when it is absent and leaves an existing file
 * untouched. The folder must exist before the copy can be written, and the permissions come last
 * because they belong to the finished file.
 */
#include "data/templatedatabase.h"

#include "data/paths.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

void provideTemplateDatabase()
{
    const QString target = paths::defaultDatabaseFile();
    if (QFile::exists(target))
        return;
    if (!QDir().mkpath(paths::defaultDatabaseDir()))
        throw std::runtime_error(QStringLiteral("Der Ordner \"%1\" konnte nicht angelegt werden.")
                                     .arg(paths::defaultDatabaseDir())
                                     .toUtf8()
                                     .toStdString());
    const QString source = paths::templateDatabaseFile();
    if (!QFile::exists(source))
        throw std::runtime_error(QStringLiteral("Die Vorlagedatenbank \"%1\" wurde nicht gefunden.")
                                     .arg(QDir::cleanPath(source))
                                     .toUtf8()
                                     .toStdString());
    // Copy under a temporary name first, so that a failed copy never leaves
    // a half-written database that would be taken for a real one.
    const QString temp = target + QStringLiteral(".part");
    // QFile::copy() does not overwrite, so a leftover from an interrupted run would make this copy
    // fail.
    QFile::remove(temp);
    if (!QFile::copy(source, temp) || !QFile::rename(temp, target)) {
        QFile::remove(temp);
        throw std::runtime_error(QStringLiteral("Die Vorlagedatenbank konnte nicht nach \"%1\" kopiert werden.")
                                     .arg(target)
                                     .toUtf8()
                                     .toStdString());
    }
    // A copy takes over the permissions of its source. A read-only template would therefore give a
    // read-only database, so the owner's bits are added to those already there.
    QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
}
