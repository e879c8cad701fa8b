/*
 * Decides from the database whether the current user may run a command, by looking up the
 * command's column in the row of the user's rights group.
 */
#include "users/userrights.h"

#include "data/datamodule.h"
#include "data/fieldvalues.h"
#include "data/programstate.h"

namespace userrights {

bool userLoggedIn()
{
    // A user id of 0 stands for nobody logged in.
    return Program.options.loginKind() == LoginKind::UserLogin && Program.user.CurrentUserId != 0;
}

bool currentUserMay(TDM &dm, const QString &column)
{
    if (!userLoggedIn())
        return false;
    Dataset *rights = dm.tbl_rights;
    // Read afresh, unless someone is in the middle of editing a group.
    if (!rights->isActive())
        rights->open();
    else if (rights->state() == Dataset::State::Browse)
        rights->reopen(true);
    // A column the table does not have counts as a missing right.
    if (!rights->hasField(column))
        return false;
    const QVariant v = rights->lookup(QStringLiteral("ID"), Program.user.CurrentRightsId, column);
    return !v.isNull() && fieldvalues::normalise(v, FieldType::Boolean).toBool();
}

QString refusedMessage() { return QStringLiteral("Sie haben keine Berechtigung für diesen Befehl."); }

} // namespace userrights
