/*
 * Owns the one Program object and maps its stored numbers to enums; an unlisted database source
 * counts as None.
 */
#include "data/programstate.h"

ProgramState Program;

LoginKind ProgramOptions::loginKind() const
{
    switch (LoginMode) {
    case 0: return LoginKind::None;
    case 1: return LoginKind::ProgramPassword;
    case 2: return LoginKind::UserLogin;
    case 99: return LoginKind::Unset;
    default: return LoginKind::UserLogin; // a value the settings never write asks for a login
    }
}

DbKind ProgramState::dbKind() const
{
    switch (config.dbSource) {
    case DbSourceMSSQL: return DbKind::SQLServer;
    case DbSourceMySQL: return DbKind::MySQL;
    case DbSourceSQLite: return DbKind::SQLite;
    default: return DbKind::None;
    }
}

// Assigns into the existing object, so references to its direct members stay bound and show the
// initial values.
void resetProgramState() { Program = ProgramState{}; }
