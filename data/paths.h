#pragma once
// Every file and folder the program uses, each defined here once.
//
// Folders that are used as a prefix ("home", the resources folder, the
// database folder) end in "/"; the configuration folders do not. All of them
// are computed on each call, so a test may point $HOME or the all-users
// folder elsewhere before it calls them. Functions that look at the
// executable need a QCoreApplication.
#include <QString>

namespace paths {

// The user's home folder with a trailing "/" (QDir::homePath(), i.e. $HOME).
QString homeDir();

// Folder of the running executable, without a trailing "/".
QString appDir();

// The bundle's resources folder: appDir() + "/../Resources/" (not cleaned).
QString resourcesDir();

// The executable's file name without its extension ("Quorvanta").
QString progName();

// Per-user configuration folder: home + ".config/" + progName(), no
// trailing "/".
QString userConfigDir();

// The per-user configuration file as read at start and written at close:
// userConfigDir() + "/" + progName() + ".cfg".
QString userConfigFile();

// The per-user file that the database dialog writes: always "Quorvanta.cfg"
// in userConfigDir(). For the executable "Quorvanta" it is userConfigFile().
QString dialogUserConfigFile();

// Folder of the configuration file shared by all users of the computer,
// "/Users/Shared/.config/Quorvanta", without a trailing "/".
// The environment variable QUORVANTA_ALL_USERS_CONFIG_DIR, when set and not
// empty, replaces this folder (tests, and installations that keep the shared
// file elsewhere).
QString allUsersConfigDir();
inline constexpr const char *kAllUsersConfigDirEnv = "QUORVANTA_ALL_USERS_CONFIG_DIR";

// allUsersConfigDir() + "/Quorvanta.cfg".
QString allUsersConfigFile();

// Name of a configuration file written under the program's own name.
QString configFileName(); // "Quorvanta.cfg"

// The default folder of the SQLite database, home + "Documents/" +
// progName() + "/", and the database file's name in any folder.
QString defaultDatabaseDir();
QString databaseFileName();    // "Quorvanta.sqlite"
QString defaultDatabaseFile(); // defaultDatabaseDir() + databaseFileName()

// What ships in the resources folder.
QString templateDatabaseFile(); // resourcesDir() + "Quorvanta.sqlite"
QString mysqlCreationScript();  // resourcesDir() + "CreateMySQL.sql"
QString mssqlCreationScript();  // resourcesDir() + "CreateMSSQL.sql"
QString manualFile();           // resourcesDir() + "Quorvanta.pdf"

// Log of a failed server database creation: userConfigDir() + "/error.log".
QString creationLogFile();

} // namespace paths
