// A COMMIT whose answer was lost with the connection: whether the
// transaction was stored is asked on a new connection.
#include "data/connection.h"

#include "data/dberror.h"
#include "data/sqldialect.h"

void Connection::settleLostCommit(const DbError &lost, const std::vector<WriteCheck> &checks)
{
    qCWarning(lcSqlFailure).noquote() << "answer to COMMIT lost; asking a new connection whether it was stored";
    try {
        open();
    } catch (const DbError &) {
        m_lost = true;
        throw DbError::lostWhileRunning(lost);
    }
    // The transaction is stored as a whole or not at all: one write found
    // as written says it was, one found as before says it was not. Checks
    // that contradict each other leave it open.
    int stored = 0, notStored = 0;
    for (const WriteCheck &check : checks) {
        try {
            switch (check()) {
            case Stored::Yes: ++stored; break;
            case Stored::No: ++notStored; break;
            case Stored::Unknown: break;
            }
        } catch (const DbError &) {
        }
    }
    if (stored > 0 && notStored == 0)
        return;
    if (notStored > 0 && stored == 0)
        throw DbError::lostInTransaction(lost);
    throw DbError::lostWhileRunning(lost);
}
