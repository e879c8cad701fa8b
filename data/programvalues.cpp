/*
 * Binds short names to members of Program, so a write through either name is seen through the
 * other. A reference cannot be bound anew, and none needs to be: resetProgramState() assigns into
 * the same object, after which RefreshSeconds, for example, reads 0.
 */
#include "data/programvalues.h"

QString &AppDir = Program.paths.AppDir;
QString &ProgName = Program.paths.ProgName;
QString &UserConfigDir = Program.paths.UserConfigDir;
QString &UserConfigFile = Program.paths.UserConfigFile;

// ProgramState has a const method of the same name; this reference can also be written, and
// Program.dbKind() goes by the new number on its next call.
int &DBSource = Program.config.dbSource;
QString &DatabasePath = Program.config.databasePath;
// The & belongs to a single name, not to the list: a name without it would be a separate QString
// that misses later changes.
QString &MSSQLServer = Program.config.mssql.server, &MSSQLUser = Program.config.mssql.user,
        &MSSQLDBName = Program.config.mssql.dbName, &MSSQLPassword = Program.config.mssql.password;
int &MSSQLPort = Program.config.mssql.port;
QString &MySQLServer = Program.config.mysql.server, &MySQLUser = Program.config.mysql.user,
        &MySQLDBName = Program.config.mysql.dbName, &MySQLPassword = Program.config.mysql.password;
int &MySQLPort = Program.config.mysql.port;

bool &StartupPending = Program.run.StartupPending;
bool &DBConnectFailed = Program.run.DBConnectFailed;
bool &RefreshRunning = Program.run.RefreshRunning;
int &RefreshSeconds = Program.options.RefreshSeconds;

// The type must be exactly the member's, since an int & does not bind to a quint8.
quint8 &LoginMode = Program.options.LoginMode;
bool &ComplexPasswords = Program.options.ComplexPasswords;
qint8 &MinPasswordLength = Program.options.MinPasswordLength;
int &MaxPasswordAge = Program.options.MaxPasswordAge;
quint8 &MaxLogonAttempts = Program.options.MaxLogonAttempts;
int &UnlockContractMinutes = Program.options.UnlockContractMinutes;
int &WVZeitraum = Program.options.WVZeitraum;
bool &AutoWV = Program.options.AutoWV;
bool &AutoKTermin = Program.options.AutoKTermin;
int &DefaultCur = Program.options.DefaultCur;
int &StdUnternehmen = Program.options.StdUnternehmen;
bool &Mandanten = Program.options.Mandanten;
bool &FilesEnabled = Program.options.FilesEnabled;

int &CurrentUserId = Program.user.CurrentUserId;
QString &CurrentUserLogin = Program.user.CurrentUserLogin;
QString &CurrentUserLastname = Program.user.CurrentUserLastname;
QString &CurrentUserFirstname = Program.user.CurrentUserFirstname;
int &CurrentRightsId = Program.user.CurrentRightsId;
bool &MayEditContracts = Program.user.MayEditContracts;
quint8 &LoginAttempts = Program.user.LoginAttempts;
int &PropertiesStartTab = Program.user.PropertiesStartTab;

int &CategoryCallerMode = Program.modes.CategoryCallerMode;
int &NewEntryMode = Program.modes.NewEntryMode;
// RightsEditorMode has no short name here and is reached through Program.modes.
quint8 &UserDialogMode = Program.modes.UserDialogMode;

// Edits change the list inside Program; code that wants to try out a layout first needs its own
// QList copy.
QList<mColumn> &ColumnList = Program.grid.ColumnList;
std::array<QString, 10> &BenDefTitles = Program.grid.BenDefTitles;

QString &ReportTitle = Program.report.ReportTitle;
QString &ReportPeriod = Program.report.ReportPeriod;
