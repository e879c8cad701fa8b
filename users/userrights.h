#pragma once
// What the logged-in user may do with the user accounts: each user command
// asks here when it runs, whatever state its menu item is in.
#include <QString>

namespace userrights {

// A user is logged in (user login mode, a current user).
bool userLoggedIn();

// True when a user is logged in and the column (for example "UserNew") was
// True in the user's rights group when the user logged in: the rights of a
// login hold until log-off, and a changed group counts from the next login.
bool currentUserMay(const QString &column);

// The message of a refused command.
QString refusedMessage();

} // namespace userrights
