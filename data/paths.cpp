/*
 * Builds the program's file paths from the home folder, the executable's folder and an environment
 * variable. Nothing is created or checked for existence. Per-user folders follow the executable's
 * name through progName, while shared and bundled files use the fixed kProgramName.
 */
#include "data/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace paths {

namespace {
const QString kProgramName = QStringLiteral("Quorvanta");
const QString kAllUsersDir = QStringLiteral("/Users/Shared/.config/Quorvanta");
} // namespace

// Ends in exactly one added slash at most, so callers append names directly.
QString homeDir()
{
    QString home = QDir::homePath();
    if (!home.endsWith(QLatin1Char('/')))
        home += QLatin1Char('/');
    return home;
}

QString appDir() { return QCoreApplication::applicationDirPath(); }

// Relative to the executable's folder, as in a macOS bundle where Resources lies beside it.
QString resourcesDir() { return appDir() + QStringLiteral("/../Resources/"); }

QString progName()
{
    // Only the last extension goes, as with "Quorvanta.app"-style names.
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString userConfigDir() { return homeDir() + QStringLiteral(".config/") + progName(); }

QString userConfigFile() { return userConfigDir() + QLatin1Char('/') + progName() + QStringLiteral(".cfg"); }

// Differs from userConfigFile once the executable is renamed: the folder follows the new name, the
// file name does not.
QString dialogUserConfigFile() { return userConfigDir() + QLatin1Char('/') + configFileName(); }

// The variable is read on each call; unset or empty means the built-in folder.
QString allUsersConfigDir()
{
    QString dir = qEnvironmentVariable(kAllUsersConfigDirEnv);
    if (dir.isEmpty())
        return kAllUsersDir;
    // "/data//" becomes "/data", while a lone "/" is kept as the root.
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

QString allUsersConfigFile() { return allUsersConfigDir() + QLatin1Char('/') + configFileName(); }

QString configFileName() { return kProgramName + QStringLiteral(".cfg"); }

QString defaultDatabaseDir() { return homeDir() + QStringLiteral("Documents/") + progName() + QLatin1Char('/'); }

QString databaseFileName() { return kProgramName + QStringLiteral(".sqlite"); }

QString defaultDatabaseFile() { return defaultDatabaseDir() + databaseFileName(); }

QString templateDatabaseFile() { return resourcesDir() + databaseFileName(); }

QString mysqlCreationScript() { return resourcesDir() + QStringLiteral("CreateMySQL.sql"); }

QString mssqlCreationScript() { return resourcesDir() + QStringLiteral("CreateMSSQL.sql"); }

QString manualFile() { return resourcesDir() + kProgramName + QStringLiteral(".pdf"); }

QString creationLogFile() { return userConfigDir() + QStringLiteral("/error.log"); }

} // namespace paths
