#pragma once
// Program-wide values: set at start and at login, read by every window.
// They all live on the user-interface thread.
#include <QString>
#include <QList>
#include <array>

class ConfigFile;

// One column of the contract grid as read at start.
struct mColumn {
    QString Fieldname;
    QString Header;
    bool visible = false;
    int width = 0;
    int position = 0;
    int Columnindex = 0;
};

// Paths and configuration
extern QString AppDir;
extern QString ProgName;
extern QString UserConfigDir;
extern QString UserConfigFile;

// Database connection
extern int DBSource; // 1 SQL Server, 2 MySQL, 4 SQLite
extern QString DatabasePath;
extern QString MSSQLServer, MSSQLUser, MSSQLDBName, MSSQLPassword;
extern int MSSQLPort;
extern QString MySQLServer, MySQLUser, MySQLDBName, MySQLPassword;
extern int MySQLPort;

// Start-up and refresh
extern bool StartupPending;
extern bool DBConnectFailed;
extern bool RefreshRunning;
extern int RefreshSeconds;

// Options cached from the options row
extern quint8 LoginMode;
extern bool ComplexPasswords;
extern qint8 MinPasswordLength;
extern int MaxPasswordAge;
extern quint8 MaxLogonAttempts;
extern int UnlockContractMinutes;
extern int WVZeitraum;
extern bool AutoWV;
extern bool AutoKTermin;
extern int DefaultCur;
extern int StdUnternehmen;
extern bool Mandanten;
extern bool FilesEnabled;

// Login state of the current user
extern int CurrentUserId;
extern QString CurrentUserLogin;
extern QString CurrentUserLastname;
extern QString CurrentUserFirstname;
extern int CurrentRightsId;
extern bool MayEditContracts;
extern quint8 LoginAttempts;
extern int PropertiesStartTab;

// Dialog modes
extern int CategoryCallerMode;
extern int NewEntryMode;
extern quint8 UserDialogMode;

// Contract grid layout and user-defined fields
extern QList<mColumn> ColumnList;
extern std::array<QString, 10> BenDefTitles;

// Report values of the expiry list
extern QString ReportTitle;
extern QString ReportPeriod;

// Every value above back to its initial state (a new program run).
void resetProgramState();
