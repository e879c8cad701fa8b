/*
 * Turns the two exception types handled here into one message and a false result; any other
 * exception passes through to the caller.
 */
#include "users/rowwriting.h"

#include "data/dataset.h"
#include "data/dberror.h"
#include "data/passwordhash.h"
#include "widgets/dialogs.h"

namespace rowwriting {

bool write(Dataset &ds, const std::function<void()> &write)
{
    QString failure;
    try {
        write();
        return true;
    } catch (const DbError &e) {
        failure = QStringLiteral("Die Änderung konnte nicht gespeichert werden:\n") + e.text();
    } catch (const PasswordHashError &e) {
        failure = QString::fromUtf8(e.what());
    }
    // A hashing error can come before edit(), when there is no pending change to cancel.
    if (ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert)
        ds.cancel();
    dialogs::messageDlg(failure, dialogs::MsgKind::Error, dialogs::Ok);
    return false;
}

} // namespace rowwriting
