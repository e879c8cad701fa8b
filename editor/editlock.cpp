#include "editor/editlock.h"

#include "data/dataset.h"

namespace editlock {
namespace {

// The lock row of the contract: its first row by key.
bool readFirst(Dataset &q, qint64 vid, qint64 &id, QDateTime &openedAt, QVariant &owner)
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
        owner = q.value(QStringLiteral("OpenFromID"));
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

// The condition that `column` still holds `value` as read (NULL too).
QString holds(const QString &column, const QString &param, const QVariant &value)
{
    return value.isNull() ? column + QStringLiteral(" IS NULL") : column + QStringLiteral("=:") + param;
}

QVariantMap withOwner(QVariantMap params, const QVariant &owner)
{
    if (!owner.isNull())
        params.insert(QStringLiteral("OldUser"), owner);
    return params;
}

} // namespace

bool expired(const QDateTime &openedAt, const QDateTime &now, int unlockMinutes)
{
    if (unlockMinutes <= 0)
        return false;
    if (!openedAt.isValid())
        return true;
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
    QVariant owner;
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
    if (!openedAt.isValid()) {
        // A time that cannot be read cannot be compared either: the row is
        // deleted (only while it is the one read) and the lock taken anew,
        // which settles a race like two fresh inserts.
        const int gone = exec(q,
                              QStringLiteral("Delete From NOpendItems where ID=:ID and ") +
                                  holds(QStringLiteral("OpenFromID"), QStringLiteral("OldUser"), owner),
                              withOwner({{QStringLiteral("ID"), id}}, owner));
        if (gone != 1)
            return r; // someone else took it over meanwhile
        return acquire(q, vid, userId, now, unlockMinutes);
    }
    // Take the expired lock over, but only as we read it.
    const int changed = exec(q,
                             QStringLiteral("Update NOpendItems Set openDT=:Stamp, OpenFromID=:User "
                                            "where ID=:ID and openDT=:Old and ") +
                                 holds(QStringLiteral("OpenFromID"), QStringLiteral("OldUser"), owner),
                             withOwner({{QStringLiteral("Stamp"), stamp},
                                        {QStringLiteral("User"), userId},
                                        {QStringLiteral("ID"), id},
                                        {QStringLiteral("Old"), openedAt}},
                                       owner));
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
    QVariant owner;
    if (!readFirst(q, vid, id, openedAt, owner))
        return false;
    return id == lock.id && openedAt == lock.openedAt;
}

bool holdOrRetake(Dataset &q, qint64 vid, Lock &lock, int userId, const QDateTime &now, int unlockMinutes)
{
    if (stillHeld(q, vid, lock))
        return true;
    const Result r = acquire(q, vid, userId, now, unlockMinutes);
    if (r.outcome == Outcome::Locked)
        return false;
    lock = r.lock;
    return true;
}

void release(Dataset &q, qint64 vid)
{
    exec(q, QStringLiteral("Delete From NOpendItems where VID=:VID"), {{QStringLiteral("VID"), vid}});
}

} // namespace editlock
