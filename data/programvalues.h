/*
 * Declares the references that programvalues.cpp binds, and brings in Program and its structs as
 * well. A further short name needs a member in programstate.h, a binding there and a declaration
 * here, all of the same type.
 */
#pragma once
// Each program-wide value under its own name, for code that reads better
// with the short name: a reference to its member of Program
// (data/programstate.h), never a copy.
#include "data/programstate.h"

extern QString &AppDir;
extern QString &ProgName;
extern QString &UserConfigDir;
extern QString &UserConfigFile;

extern int &DBSource;
extern QString &DatabasePath;
extern QString &MSSQLServer, &MSSQLUser, &MSSQLDBName, &MSSQLPassword;
extern int &MSSQLPort;
extern QString &MySQLServer, &MySQLUser, &MySQLDBName, &MySQLPassword;
extern int &MySQLPort;

extern bool &StartupPending;
extern bool &DBConnectFailed;
extern bool &RefreshRunning;
extern int &RefreshSeconds;

// An unsigned byte: assigning 256 stores 0, which loginKind() reads as None.
extern quint8 &LoginMode;
extern bool &ComplexPasswords;
extern qint8 &MinPasswordLength;
extern int &MaxPasswordAge;
extern quint8 &MaxLogonAttempts;
extern int &UnlockContractMinutes;
extern int &WVZeitraum;
extern bool &AutoWV;
extern bool &AutoKTermin;
extern int &DefaultCur;
extern int &StdUnternehmen;
extern bool &Mandanten;
extern bool &FilesEnabled;

extern int &CurrentUserId;
extern QString &CurrentUserLogin;
extern QString &CurrentUserLastname;
extern QString &CurrentUserFirstname;
extern int &CurrentRightsId;
extern bool &MayEditContracts;
// Counts up to 255; one more increment wraps to 0.
extern quint8 &LoginAttempts;
extern int &PropertiesStartTab;

extern int &CategoryCallerMode;
extern int &NewEntryMode;
extern quint8 &UserDialogMode;

extern QList<mColumn> &ColumnList;
// Valid indexes are 0 to 9; operator[] does not check them.
extern std::array<QString, 10> &BenDefTitles;

extern QString &ReportTitle;
extern QString &ReportPeriod;
