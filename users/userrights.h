#pragma once
// What the logged-in user may do with the user accounts: each user command
// asks here when it runs, whatever state its menu item is in.
#include <QString>

class TDM;

namespace userrights {

// A user is logged in (user login mode, a current user).
bool userLoggedIn();

// True when a user is logged in and the column (for example "UserNew") is
// True in the row of table rights of that user's group, as the database
// holds it now. No row, or an empty column, is False.
bool currentUserMay(TDM &dm, const QString &column);

// The message of a refused command.
QString refusedMessage();

} // namespace userrights
