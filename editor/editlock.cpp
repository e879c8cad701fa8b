#include "editor/editlock.h"

#include "data/dataset.h"

namespace editlock {
namespace {

// The lock row of the contract: its first row by key.
bool readFirst(Dataset &q, qint64 vid, qint64 &id, QDateTime &openedAt, int &owner)
{
    q.close();
    q.setSql(QStringLiteral("Select * From NOpendItems where VID=:VID order by ID"));
    q.setParam(QStringLiteral("VID"), vid);
    q.open();
    q.first();
    const bool found = !q.isEmpty();
    if (found) {
        id = q.value(QStringLiteral("ID")).toLongLong();
        openedAt = q.asDateTime(QStringLiteral("openDT"));
        owner = q.asInteger(QStringLiteral("OpenFromID"));
    }
    q.close();
    return found;
}

int exec(Dataset &q, const QString &sql, const QVariantMap &params)
{
    q.close();
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    return q.execSql();
}

} // namespace

bool expired(const QDateTime &openedAt, const QDateTime &now, int unlockMinutes)
{
    if (unlockMinutes <= 0 || !openedAt.isValid())
        return false;
    // locks are stored to the second: compare whole seconds
    const QDateTime nowSeconds = now.addMSecs(-now.time().msec());
    return openedAt.addSecs(qint64(unlockMinutes) * 60) < nowSeconds;
}

Result acquire(Dataset &q, qint64 vid, int userId, const QDateTime &now, int unlockMinutes,
               const std::function<void()> &afterFirstStep)
{
    // the database keeps whole seconds: stamp what it will hold
    const QDateTime stamp = now.addMSecs(-now.time().msec());
    qint64 id = 0;
    QDateTime openedAt;
    int owner = 0;
    Result r;

    if (!readFirst(q, vid, id, openedAt, owner)) {
        if (afterFirstStep)
            afterFirstStep();
        q.close();
        q.setSql(QStringLiteral("Select * From NOpendItems where VID=:VID"));
        q.setParam(QStringLiteral("VID"), vid);
        q.open();
        q.append();
        q.setValue(QStringLiteral("VID"), vid);
        q.setValue(QStringLiteral("OpenFromID"), userId);
        q.setValue(QStringLiteral("openDT"), stamp);
        q.post();
        const qint64 ours = q.lastInsertId().toLongLong();
        q.close();
        // Our row keeps the lock only if no other user's row came first.
        qint64 first = 0;
        readFirst(q, vid, first, openedAt, owner);
        if (first == ours) {
            r.outcome = Outcome::Taken;
            r.lock = {ours, stamp};
            return r;
        }
        exec(q, QStringLiteral("Delete From NOpendItems where ID=:ID"), {{QStringLiteral("ID"), ours}});
        return r; // another user was first, and his lock is new
    }

    if (!expired(openedAt, now, unlockMinutes))
        return r;
    if (afterFirstStep)
        afterFirstStep();
    // Take the expired lock over, but only as we read it.
    const int changed = exec(q,
                             QStringLiteral("Update NOpendItems Set openDT=:Stamp, OpenFromID=:User "
                                            "where ID=:ID and openDT=:Old and OpenFromID=:OldUser"),
                             {{QStringLiteral("Stamp"), stamp},
                              {QStringLiteral("User"), userId},
                              {QStringLiteral("ID"), id},
                              {QStringLiteral("Old"), openedAt},
                              {QStringLiteral("OldUser"), owner}});
    if (changed == 1) {
        r.outcome = Outcome::TakenOver;
        r.lock = {id, stamp};
    }
    return r;
}

bool stillHeld(Dataset &q, qint64 vid, const Lock &lock)
{
    qint64 id = 0;
    QDateTime openedAt;
    int owner = 0;
    if (!readFirst(q, vid, id, openedAt, owner))
        return false;
    return id == lock.id && openedAt == lock.openedAt;
}

void release(Dataset &q, qint64 vid)
{
    exec(q, QStringLiteral("Delete From NOpendItems where VID=:VID"), {{QStringLiteral("VID"), vid}});
}

} // namespace editlock
