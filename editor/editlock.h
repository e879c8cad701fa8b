#pragma once
// The edit lock of a contract: a row of NOpendItems. The first row the
// table holds for a contract is its lock; a lock younger than the age limit
// lets everybody else (its holder on another computer too) only view the
// contract.
//
// Taking the lock is safe between users: a new row is inserted and then
// read back as the contract's first row, so that of two users who insert at
// the same moment only the earlier one keeps the lock; an expired lock is
// taken over by an update that only succeeds while the row is unchanged.
#include <QDateTime>
#include <functional>

class Dataset;

namespace editlock {

enum class Outcome { Taken, TakenOver, Locked };

struct Lock {
    qint64 id = 0;      // NOpendItems.ID
    QDateTime openedAt; // openDT as written
    bool valid() const { return id > 0; }
};

struct Result {
    Outcome outcome = Outcome::Locked;
    Lock lock; // ours when Taken or TakenOver
};

// Whether a lock taken at `openedAt` has expired at `now`. A limit of 0
// minutes means a lock never expires. A lock whose time is empty or
// unreadable (an invalid openedAt) has expired when there is a limit: it
// would otherwise keep the contract view-only for everyone for good.
bool expired(const QDateTime &openedAt, const QDateTime &now, int unlockMinutes);

// Takes the lock of contract `vid` for user `userId` through query `q`
// (the data module's qry_open). `afterFirstStep` runs between reading and
// writing, so that tests can let another user act in that moment.
Result acquire(Dataset &q, qint64 vid, int userId, const QDateTime &now, int unlockMinutes,
               const std::function<void()> &afterFirstStep = {});

// Whether `lock` is still the contract's lock (not expired and taken over
// by someone else meanwhile, not deleted at another login).
bool stillHeld(Dataset &q, qint64 vid, const Lock &lock);

// Before a save: whether the contract may be written under `lock`. True
// when it is still ours, or when nobody holds the contract any more (our
// row was deleted, at a login elsewhere for instance) or only an expired
// lock of someone else is left: then the lock is taken again as acquire()
// takes it, and `lock` becomes the new one. False only when another lock
// that has not expired stands on the contract.
bool holdOrRetake(Dataset &q, qint64 vid, Lock &lock, int userId, const QDateTime &now, int unlockMinutes);

// Deletes every lock row of the contract.
void release(Dataset &q, qint64 vid);

} // namespace editlock
