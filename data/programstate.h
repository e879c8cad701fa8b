#pragma once
// The program-wide values: paths and the configuration read at start, the
// options row, the logged-in user, the modes handed to dialogs, the grid's
// column list and the expiry list's report values. Each group is one struct
// whose members carry their initial values, so a new program run is one
// assignment (resetProgramState). Everything lives on the user-interface
// thread.
#include "data/dbconfig.h"

#include <QList>
#include <QSet>
#include <QString>
#include <array>

// The database kinds as the configuration file numbers them.
enum class DbKind : int { None = 0, SQLServer = DbSourceMSSQL, MySQL = DbSourceMySQL, SQLite = DbSourceSQLite };

// The login modes of the options row; Unset is a NULL column and acts as None.
enum class LoginKind : int { None = 0, ProgramPassword = 1, UserLogin = 2, Unset = 99 };

// Paths derived at start.
struct ProgramPaths {
    QString AppDir;        // folder of the executable, no trailing "/"
    QString ProgName;      // "Quorvanta"
    QString UserConfigDir; // no trailing "/"
    QString UserConfigFile;
};

// Phases of the run.
struct RunFlags {
    bool StartupPending = false; // from the main window's creation until the user interface is active
    bool DBConnectFailed = false;
    bool RefreshRunning = false; // while the auto-refresh reopens the contract list
};

// The options row (table optionen), as readOptionsRow() reads it.
struct ProgramOptions {
    quint8 LoginMode = 0; // see LoginKind
    bool ComplexPasswords = false;
    qint8 MinPasswordLength = 0;
    int MaxPasswordAge = 0;
    quint8 MaxLogonAttempts = 0; // 0 to 127
    int RefreshSeconds = 0;
    int UnlockContractMinutes = 0;
    int WVZeitraum = 0;
    bool AutoWV = false;
    bool AutoKTermin = false;
    int DefaultCur = 0;
    int StdUnternehmen = 0;
    bool Mandanten = false;
    bool FilesEnabled = false;

    LoginKind loginKind() const;
};

// The logged-in user; empty and 0 without user login.
struct CurrentUser {
    int CurrentUserId = 0; // Users.ID
    QString CurrentUserLogin;
    QString CurrentUserLastname;
    QString CurrentUserFirstname;
    int CurrentRightsId = 0;
    bool MayEditContracts = false;
    quint8 LoginAttempts = 0;
    int PropertiesStartTab = 0; // the settings page shown first, -1 none
    // The settings pages the login opened, by page index: 0 Allgemein,
    // 1 Ben. Felder, 2 Stammtabellen, 3 Sicherheit, 4 Rechte.
    std::array<bool, 5> SettingsPages{true, true, true, true, true};
    // The columns of table rights (lower case) that were True in the user's
    // group at the login; they hold until log-off.
    QSet<QString> GrantedRights;
};

// What a caller tells a dialog right before it shows it.
struct DialogModes {
    int CategoryCallerMode = 0; // 1 from the contract editor, 2 from the main window
    int NewEntryMode = 0;
    quint8 UserDialogMode = 0; // 1 new, 2 edit, 3 delete, 4 unlock, 5 lock, 6 set password
    int RightsEditorMode = 0;  // 1 new rights group, 2 edit
};

// One column of the contract grid: the field it shows, its caption, whether
// and how wide it is shown, where it was stored and which column of the
// table Columns it came from.
struct mColumn {
    QString Fieldname;
    QString Header;
    bool visible = false;
    int width = 0;
    int position = 0;
    int Columnindex = 0;
};

struct GridLayout {
    QList<mColumn> ColumnList; // in display order
    std::array<QString, 10> BenDefTitles;
};

// Title and period line of the expiry list.
struct ReportValues {
    QString ReportTitle;
    QString ReportPeriod;
};

struct ProgramState {
    ProgramPaths paths;
    StartConfig config; // the configuration file as read at start
    RunFlags run;
    ProgramOptions options;
    CurrentUser user;
    DialogModes modes;
    GridLayout grid;
    ReportValues report;

    // The connection settings under the names the program has always used.
    DbKind dbKind() const;
    int DBSource() const { return config.dbSource; }
    const QString &DatabasePath() const { return config.databasePath; }
    const ServerSettings &MSSQL() const { return config.mssql; }
    const ServerSettings &MySQL() const { return config.mysql; }
};

extern ProgramState Program;

// Every value back to its initial state (a new program run).
void resetProgramState();
