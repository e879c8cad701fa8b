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
    qint64 id = 0;       // NOpendItems.ID
    QDateTime openedAt;  // openDT as written
    bool valid() const { return id > 0; }
};

struct Result {
    Outcome outcome = Outcome::Locked;
    Lock lock; // ours when Taken or TakenOver
};

// Whether a lock taken at `openedAt` has expired at `now`. A limit of 0
// minutes means a lock never expires.
bool expired(const QDateTime &openedAt, const QDateTime &now, int unlockMinutes);

// Takes the lock of contract `vid` for user `userId` through query `q`
// (the data module's qry_open). `afterFirstStep` runs between reading and
// writing, so that tests can let another user act in that moment.
Result acquire(Dataset &q, qint64 vid, int userId, const QDateTime &now, int unlockMinutes,
               const std::function<void()> &afterFirstStep = {});

// Whether `lock` is still the contract's lock (not expired and taken over
// by someone else meanwhile, not deleted at another login).
bool stillHeld(Dataset &q, qint64 vid, const Lock &lock);

// Deletes every lock row of the contract.
void release(Dataset &q, qint64 vid);

} // namespace editlock
