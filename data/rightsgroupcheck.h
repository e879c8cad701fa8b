#pragma once
// Whether a rights group may go: administration must never be lost. A group
// that users still belong to stays (deleted accounts do not count, locked
// ones do: they can be unlocked), and so does the last group that may
// manage both the rights groups (column Rights) and the security settings
// (column Security). Read from the database when asked.
#include <QString>

class TDM;

namespace rightsgroupcheck {

// The German reason why group groupId (a rights.ID) may not be deleted;
// empty when it may. Database errors raise DbError.
QString deleteRefusal(TDM &dm, qint64 groupId);

QString stillInUseMessage();
QString lastAdministrationMessage();

} // namespace rightsgroupcheck
