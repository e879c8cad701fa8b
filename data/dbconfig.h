#pragma once
// What the program keeps in its configuration file, and when it reads and
// writes it: the database settings read at start (from the all-users file
// when there is one, else from the per-user file), the file written at the
// first start, the main window's position and size (per-user file only) and
// the database dialog's writer. The server passwords live in the keychain;
// a "Password" key that an older file still holds is read when the keychain
// has no item (or did not give it) and removed when the dialog next stores
// that password. At start only the configured server's item is read.
//
// Every function throws ConfigFileError (file or folder) or
// keychain::KeychainError (storing a password); reading the keychain never
// throws.
#include "data/keychain.h"

#include <QString>
#include <optional>

// Section and key names of the file.
namespace configkeys {
inline constexpr const char *Database = "Database";
inline constexpr const char *DBSource = "DBSource";
inline constexpr const char *DatabasePath = "DatabasePath";
inline constexpr const char *MSSQL = "MSSQL";
inline constexpr const char *MySQL = "MySQL";
inline constexpr const char *Server = "Server";
inline constexpr const char *User = "User";
inline constexpr const char *DBName = "DBName";
inline constexpr const char *Port = "Port";
inline constexpr const char *Password = "Password";
inline constexpr const char *WPosition = "WPosition";
inline constexpr const char *Left = "Left";
inline constexpr const char *Top = "Top";
inline constexpr const char *Width = "Width";
inline constexpr const char *Height = "Height";
inline constexpr const char *Max = "Max";
inline constexpr const char *Maximized = "Maximized";
} // namespace configkeys

// Database kinds as the file stores them.
enum DbSourceKind : int { DbSourceMSSQL = 1, DbSourceMySQL = 2, DbSourceSQLite = 4 };

// The files and folders involved; current() takes them from paths::.
struct ConfigPaths {
    QString userConfigDir;        // no trailing "/"
    QString userConfigFile;       // read at start, window geometry
    QString dialogUserConfigFile; // what the database dialog writes when not for all users
    QString allUsersConfigDir;    // no trailing "/"
    QString allUsersConfigFile;
    QString defaultDatabaseDir; // trailing "/"

    static ConfigPaths current();
};

struct ServerSettings {
    QString server;
    QString user;
    QString dbName;
    int port = 0;
    QString password; // in memory only
    // Whether password says what the keychain holds. Read at start: the item
    // was read (found, or known to be missing); false for the server kind
    // that is not configured and for an item the store did not give, and
    // password is then only what the file's "Password" key held. In the
    // dialog's values: false leaves the item and the section's "Password"
    // key as they are.
    bool passwordKnown = true;
};

struct StartConfig {
    QString fileRead;              // the file chosen at start
    bool fromAllUsersFile = false; // the all-users file existed and was chosen
    bool fileExisted = false;      // false: first start, the per-user file was written
    int dbSource = 0;
    QString databasePath; // only set when dbSource is 4
    ServerSettings mssql;
    ServerSettings mysql;
    // The configured server's item could not be read: the store's reason
    // (empty when it was read, or for SQLite, where none is read).
    QString passwordProblem;

    // The keychain account of the configured server kind ("MSSQL",
    // "MySQL"); empty for SQLite and for a kind the program does not know.
    QString configuredAccount() const;
};

// Creates the per-user configuration folder (with missing parents) when it
// is missing.
void ensureUserConfigDir(const ConfigPaths &paths);

// The configuration as the program reads it at start:
// - the all-users file when it exists, else the per-user file;
// - an existing file: DBSource (4); only for 4 DatabasePath ("error", and
//   exactly "error" means the default folder; any other value, the empty one
//   included, is used as it is); [MSSQL] and [MySQL] Server, User, DBName
//   (empty) and Port (1433, 3306), whatever DBSource is;
// - no file: writeFirstStartConfig(), DBSource 4, the default folder, server
//   values empty and both ports 0;
// - passwords: the keychain item of the configured server's section only
//   (none for SQLite); without an item, or when the store did not give it,
//   the section's "Password" key of the file (empty when missing or no
//   file). The other section gets its key and passwordKnown false.
// Nothing is written when the chosen file exists.
StartConfig readStartConfig(const ConfigPaths &paths, keychain::PasswordStore &store);

// The first start's per-user file: [Database] DBSource=4 and DatabasePath =
// the default folder. Creates the per-user folder when needed.
void writeFirstStartConfig(const ConfigPaths &paths);

// The main window's position and size, in [WPosition] of the per-user file.
struct WindowGeometry {
    int left = 20;
    int top = 20;
    int width = 850;
    int height = 630;
    bool fullScreen = false; // Max=1; any other value is the normal mode
    bool maximized = false;  // Maximized=1: maximised, the four values its normal geometry
};

// nullopt when the per-user file does not exist (the window then keeps its
// designed geometry); missing or broken keys give the defaults above.
std::optional<WindowGeometry> readWindowGeometry(const ConfigPaths &paths);

// At close: full screen writes Max=1 only, so the last normal position and
// size stay; otherwise Max=0 and the four values, and for a maximised
// window Maximized=1 (its four values are then its normal geometry).
void writeWindowGeometry(const ConfigPaths &paths, const WindowGeometry &geometry);

// What the database dialog saves.
struct DialogConfig {
    bool allUsers = false;       // "Einstellungen für alle Benutzer dieses Computers"
    std::optional<int> dbSource; // 4, 2 or 1; nullopt (no kind chosen): not written
    QString databasePath;        // the SQLite folder as the dialog shows it
    ServerSettings mssql;        // password: what to store; empty deletes the item;
    ServerSettings mysql;        // passwordKnown false: item and "Password" key left alone
};

// The file the dialog writes: for all users, create the all-users folder
// when missing and return the all-users file; otherwise delete the
// all-users file if it exists and return the dialog's per-user file.
QString prepareDialogConfigFile(const ConfigPaths &paths, bool allUsers);

// The remaining steps on that file: write DatabasePath, the server sections'
// Server, User, DBName and Port, and DBSource (when chosen); for each
// section whose password is known, remove its "Password" key and store the
// password in the keychain (an empty one deletes the item); then write the
// file back. When the keychain refuses, the file is left unchanged.
void writeDialogConfigTo(const QString &file, const DialogConfig &config, keychain::PasswordStore &store);

// Both of the above, in the order that loses nothing: for all users the
// all-users file is written, and a per-user file loses the "Password" keys
// of the stored passwords (its other sections stay); otherwise the per-user
// file is written first and the all-users file deleted only when that
// worked. When the keychain refuses, both files stay as they were.
void writeDialogConfig(const ConfigPaths &paths, const DialogConfig &config, keychain::PasswordStore &store);
