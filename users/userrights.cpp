#include "users/userrights.h"

#include "data/programstate.h"

namespace userrights {

bool userLoggedIn() { return Program.options.loginKind() == LoginKind::UserLogin && Program.user.CurrentUserId != 0; }

bool currentUserMay(const QString &column)
{
    return userLoggedIn() && Program.user.GrantedRights.contains(column.toLower());
}

QString refusedMessage() { return QStringLiteral("Sie haben keine Berechtigung für diesen Befehl."); }

} // namespace userrights
