/*
 * Gives the program-wide variables their storage and their first values: numbers 0, flags false,
 * strings and lists empty. resetProgramState() assigns those same values again by hand. A variable
 * added here therefore needs its own line there, or its old value survives the reset.
 */
#include "app/globals.h"

QString AppDir;
QString ProgName;
QString UserConfigDir;
QString UserConfigFile;

// 0 is none of the kinds 1, 2 and 4, so it stands for no database chosen.
int DBSource = 0;
QString DatabasePath;
QString MSSQLServer, MSSQLUser, MSSQLDBName, MSSQLPassword;
int MSSQLPort = 0;
QString MySQLServer, MySQLUser, MySQLDBName, MySQLPassword;
int MySQLPort = 0;

bool StartupPending = false;
bool DBConnectFailed = false;
bool RefreshRunning = false;
int RefreshSeconds = 0;

quint8 LoginMode = 0;
bool ComplexPasswords = false;
// Signed 8 bits: 127 is the largest length it can hold.
qint8 MinPasswordLength = 0;
int MaxPasswordAge = 0;
quint8 MaxLogonAttempts = 0;
int UnlockContractMinutes = 0;
int WVZeitraum = 0;
bool AutoWV = false;
bool AutoKTermin = false;
int DefaultCur = 0;
int StdUnternehmen = 0;
bool Mandanten = false;
bool FilesEnabled = false;

int CurrentUserId = 0;
QString CurrentUserLogin;
QString CurrentUserLastname;
QString CurrentUserFirstname;
int CurrentRightsId = 0;
bool MayEditContracts = false;
// Has the same 8 bits as MaxLogonAttempts; counting on from 255 wraps to 0.
quint8 LoginAttempts = 0;
int PropertiesStartTab = 0;

int CategoryCallerMode = 0;
int NewEntryMode = 0;
quint8 UserDialogMode = 0;

QList<mColumn> ColumnList;
std::array<QString, 10> BenDefTitles;

QString ReportTitle;
QString ReportPeriod;

// Changes the variables alone: it closes no connection and stops no timer.
void resetProgramState()
{
    AppDir.clear();
    ProgName.clear();
    UserConfigDir.clear();
    UserConfigFile.clear();
    DBSource = 0;
    DatabasePath.clear();
    MSSQLServer.clear();
    MSSQLUser.clear();
    MSSQLDBName.clear();
    MSSQLPassword.clear();
    MSSQLPort = 0;
    MySQLServer.clear();
    MySQLUser.clear();
    MySQLDBName.clear();
    MySQLPassword.clear();
    MySQLPort = 0;
    StartupPending = DBConnectFailed = RefreshRunning = false;
    RefreshSeconds = 0;
    LoginMode = 0;
    ComplexPasswords = false;
    MinPasswordLength = 0;
    MaxPasswordAge = 0;
    MaxLogonAttempts = 0;
    UnlockContractMinutes = 0;
    WVZeitraum = 0;
    AutoWV = AutoKTermin = false;
    DefaultCur = StdUnternehmen = 0;
    Mandanten = FilesEnabled = false;
    CurrentUserId = 0;
    CurrentUserLogin.clear();
    CurrentUserLastname.clear();
    CurrentUserFirstname.clear();
    CurrentRightsId = 0;
    MayEditContracts = false;
    LoginAttempts = 0;
    PropertiesStartTab = 0;
    CategoryCallerMode = NewEntryMode = 0;
    UserDialogMode = 0;
    ColumnList.clear();
    // A std::array cannot be emptied, so its ten entries are blanked and indexes 0 to 9 stay
    // valid.
    BenDefTitles.fill(QString());
    ReportTitle.clear();
    ReportPeriod.clear();
}
