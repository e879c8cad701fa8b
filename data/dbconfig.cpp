/*
 * Reads and writes the program's configuration file and keeps the server passwords in a keychain
 * store beside it. readStartConfig() picks one file, writes a per-user one when there is none, and
 * joins the file's server settings with the keychain's answer. The dialog's writers go the other
 * way, and passwordKnown decides there whether a keychain item and the file's old key are touched.
 * Edits are made on a ConfigFile in memory and reach the disk with save(), so the order of
 * keychain writes, save() and file deletion decides what survives an error.
 */
#include "data/dbconfig.h"

#include "data/configfile.h"
#include "data/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace k = configkeys;

namespace {

const QString kErrorPath = QStringLiteral("error");
constexpr int kDefaultMSSQLPort = 1433;
constexpr int kDefaultMySQLPort = 3306;

QString s(const char *latin1) { return QString::fromLatin1(latin1); }

// A folder of that name counts as no file, so an all-users path that is a folder is not chosen at
// start.
bool isFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

void makeFolder(const QString &dir)
{
    // mkpath() also succeeds when the folder is already there, so callers need not check first.
    if (!QDir().mkpath(dir))
        throw ConfigFileError(QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.").arg(dir), dir);
}

void readServer(const ConfigFile &ini, const char *section, int defaultPort, ServerSettings &out)
{
    out.server = ini.readString(s(section), s(k::Server), QString());
    out.user = ini.readString(s(section), s(k::User), QString());
    out.dbName = ini.readString(s(section), s(k::DBName), QString());
    out.port = ini.readInteger(s(section), s(k::Port), defaultPort);
}

void writeServer(ConfigFile &ini, const char *section, const ServerSettings &in)
{
    ini.writeString(s(section), s(k::Server), in.server);
    ini.writeString(s(section), s(k::User), in.user);
    ini.writeString(s(section), s(k::DBName), in.dbName);
    ini.writeInteger(s(section), s(k::Port), in.port);
}

void removeAllUsersFile(const ConfigPaths &paths)
{
    // A file that is already missing is no error; only one that exists and cannot be removed
    // throws.
    if (QFileInfo::exists(paths.allUsersConfigFile) && !QFile::remove(paths.allUsersConfigFile))
        throw ConfigFileError(
            QStringLiteral("Die Konfigurationsdatei „%1“ kann nicht gelöscht werden.").arg(paths.allUsersConfigFile),
            paths.allUsersConfigFile);
}

void storePassword(keychain::PasswordStore &store, const QString &account, const QString &password)
{
    // An empty password deletes the item instead of storing an empty one, so the keychain holds no
    // entry for a server without a password.
    if (password.isEmpty())
        store.deletePassword(account);
    else
        store.writePassword(account, password);
}

// The two server sections with their keychain accounts.
struct Section {
    const char *name;
    QString account;
    bool mssql;
};
const Section kSections[] = {{k::MSSQL, keychain::mssqlAccount(), true}, {k::MySQL, keychain::mysqlAccount(), false}};

// The section's values of a StartConfig or a DialogConfig.
template <typename Config> auto &settingsOf(Config &c, const Section &section)
{
    // The deduced reference keeps the constness of Config: a const DialogConfig gives read-only
    // settings, a StartConfig gives settings that readStartConfig() can fill.
    return section.mssql ? c.mssql : c.mysql;
}

// The "Password" keys of the sections whose password the dialog stores.
void removeStoredPasswordKeys(ConfigFile &ini, const DialogConfig &config)
{
    // Only ini changes here; the caller must still call save() for the keys to leave the file.
    for (const Section &section : kSections)
        if (settingsOf(config, section).passwordKnown)
            ini.deleteKey(s(section.name), s(k::Password));
}

} // namespace

ConfigPaths ConfigPaths::current()
{
    ConfigPaths p;
    p.userConfigDir = paths::userConfigDir();
    p.userConfigFile = paths::userConfigFile();
    p.dialogUserConfigFile = paths::dialogUserConfigFile();
    p.allUsersConfigDir = paths::allUsersConfigDir();
    p.allUsersConfigFile = paths::allUsersConfigFile();
    p.defaultDatabaseDir = paths::defaultDatabaseDir();
    return p;
}

void ensureUserConfigDir(const ConfigPaths &paths) { makeFolder(paths.userConfigDir); }

void writeFirstStartConfig(const ConfigPaths &paths)
{
    makeFolder(paths.userConfigDir);
    ConfigFile ini(paths.userConfigFile);
    ini.writeInteger(s(k::Database), s(k::DBSource), DbSourceSQLite);
    ini.writeString(s(k::Database), s(k::DatabasePath), paths.defaultDatabaseDir);
    ini.save();
}

StartConfig readStartConfig(const ConfigPaths &paths, keychain::PasswordStore &store)
{
    StartConfig c;
    c.fromAllUsersFile = isFile(paths.allUsersConfigFile);
    // The two files are not merged: once the all-users file is chosen, the database settings in
    // the per-user file are ignored.
    c.fileRead = c.fromAllUsersFile ? paths.allUsersConfigFile : paths.userConfigFile;
    c.fileExisted = c.fromAllUsersFile || isFile(paths.userConfigFile);

    ConfigFile ini;
    if (c.fileExisted) {
        ini.load(c.fileRead);
        c.dbSource = ini.readInteger(s(k::Database), s(k::DBSource), DbSourceSQLite);
        if (c.dbSource == DbSourceSQLite) {
            // With kErrorPath as the default, a missing key looks like the stored word "error",
            // and both end in the default folder. An empty value does not match and is kept.
            c.databasePath = ini.readString(s(k::Database), s(k::DatabasePath), kErrorPath);
            if (c.databasePath == kErrorPath)
                c.databasePath = paths.defaultDatabaseDir;
        }
        readServer(ini, k::MSSQL, kDefaultMSSQLPort, c.mssql);
        readServer(ini, k::MySQL, kDefaultMySQLPort, c.mysql);
    } else {
        writeFirstStartConfig(paths);
        c.dbSource = DbSourceSQLite;
        c.databasePath = paths.defaultDatabaseDir;
    }

    // Only the configured server's item is read: the connection needs no
    // other, and a secret store that does not answer holds the start up for
    // each item it is asked for. Without a file the fallback reads an empty
    // configuration: "".
    const QString wanted = c.configuredAccount();
    for (const Section &section : kSections) {
        ServerSettings &out = settingsOf(c, section);
        const QString fileKey = ini.readString(s(section.name), s(k::Password), QString());
        // With DBSource 2 only the MySQL item is asked for; MSSQL gets notRead() and so
        // passwordKnown false. For SQLite wanted is empty and matches neither account.
        const keychain::ItemRead item =
            section.account == wanted ? store.readPassword(section.account) : keychain::ItemRead::notRead(QString());
        // An item known to be missing counts as read but not found: the password then comes from
        // the file's key while passwordKnown is true, so the next dialog save with these values
        // moves it into the keychain.
        out.password = item.found() ? item.password : fileKey;
        out.passwordKnown = item.read();
        // The other section is unread by choice, so it must not report a problem. The substitute
        // text keeps passwordProblem from being empty, which would mean that the item was read.
        if (section.account == wanted && !item.read())
            c.passwordProblem =
                item.problem.isEmpty() ? QStringLiteral("Der Schlüsselbund hat keinen Grund genannt.") : item.problem;
    }
    return c;
}

QString StartConfig::configuredAccount() const
{
    switch (dbSource) {
    case DbSourceMSSQL: return keychain::mssqlAccount();
    case DbSourceMySQL: return keychain::mysqlAccount();
    default: return QString();
    }
}

std::optional<WindowGeometry> readWindowGeometry(const ConfigPaths &paths)
{
    if (!isFile(paths.userConfigFile))
        return std::nullopt;
    const ConfigFile ini(paths.userConfigFile);
    // A default WindowGeometry supplies the fallbacks, so the numbers stand only in the struct.
    const WindowGeometry def;
    WindowGeometry g;
    g.left = ini.readInteger(s(k::WPosition), s(k::Left), def.left);
    g.top = ini.readInteger(s(k::WPosition), s(k::Top), def.top);
    g.width = ini.readInteger(s(k::WPosition), s(k::Width), def.width);
    g.height = ini.readInteger(s(k::WPosition), s(k::Height), def.height);
    g.fullScreen = ini.readInteger(s(k::WPosition), s(k::Max), 0) == 1;
    g.maximized = ini.readInteger(s(k::WPosition), s(k::Maximized), 0) == 1;
    return g;
}

void writeWindowGeometry(const ConfigPaths &paths, const WindowGeometry &geometry)
{
    // The existing file is loaded first, so its other sections are still there after save().
    ConfigFile ini(paths.userConfigFile);
    if (geometry.fullScreen) {
        // Maximized is not touched either, so after a maximised window went to full screen a later
        // read can give both flags as true.
        ini.writeInteger(s(k::WPosition), s(k::Max), 1);
    } else {
        ini.writeInteger(s(k::WPosition), s(k::Max), 0);
        ini.writeInteger(s(k::WPosition), s(k::Left), geometry.left);
        ini.writeInteger(s(k::WPosition), s(k::Top), geometry.top);
        ini.writeInteger(s(k::WPosition), s(k::Width), geometry.width);
        ini.writeInteger(s(k::WPosition), s(k::Height), geometry.height);
        // No key is needed for a window that is not maximised, because a missing one reads as 0;
        // the old key must go, or the window would count as maximised at the next start.
        if (geometry.maximized)
            ini.writeInteger(s(k::WPosition), s(k::Maximized), 1);
        else
            ini.deleteKey(s(k::WPosition), s(k::Maximized));
    }
    ini.save();
}

QString prepareDialogConfigFile(const ConfigPaths &paths, bool allUsers)
{
    if (allUsers) {
        makeFolder(paths.allUsersConfigDir);
        return paths.allUsersConfigFile;
    }
    // The deletion comes before anything new is written. writeDialogConfig() therefore uses this
    // function only for all users and deletes the file itself at the end of a per-user save.
    removeAllUsersFile(paths);
    makeFolder(QFileInfo(paths.dialogUserConfigFile).absolutePath());
    return paths.dialogUserConfigFile;
}

void writeDialogConfigTo(const QString &file, const DialogConfig &config, keychain::PasswordStore &store)
{
    ConfigFile ini(file);
    ini.writeString(s(k::Database), s(k::DatabasePath), config.databasePath);
    writeServer(ini, k::MSSQL, config.mssql);
    writeServer(ini, k::MySQL, config.mysql);
    // Without a chosen kind the DBSource already in the file stays.
    if (config.dbSource)
        ini.writeInteger(s(k::Database), s(k::DBSource), *config.dbSource);
    removeStoredPasswordKeys(ini, config);

    // An item whose password is not known (not read at start) stays as it is.
    for (const Section &section : kSections) {
        const ServerSettings &server = settingsOf(config, section);
        if (server.passwordKnown)
            storePassword(store, section.account, server.password);
    }

    // This must stay the last step: storePassword() may throw, and until here the file on disk
    // still holds the old settings and any old "Password" key.
    ini.save();
}

void writeDialogConfig(const ConfigPaths &paths, const DialogConfig &config, keychain::PasswordStore &store)
{
    if (config.allUsers) {
        writeDialogConfigTo(prepareDialogConfigFile(paths, true), config, store);
        // A per-user file keeps its own sections, but no password in the clear.
        for (const QString &file : {paths.userConfigFile, paths.dialogUserConfigFile}) {
            // A missing per-user file is skipped so that save() does not create one. The keys go
            // only now, after the passwords have been stored, so a refused keychain write leaves
            // them in place.
            if (!isFile(file))
                continue;
            ConfigFile ini(file);
            removeStoredPasswordKeys(ini, config);
            ini.save();
        }
        return;
    }
    // The all-users file goes only once the per-user file holds the
    // settings, so a refused save leaves the configuration as it was.
    makeFolder(QFileInfo(paths.dialogUserConfigFile).absolutePath());
    writeDialogConfigTo(paths.dialogUserConfigFile, config, store);
    // As long as this file exists readStartConfig() prefers it, so the per-user settings take
    // effect only once it is gone.
    removeAllUsersFile(paths);
}
