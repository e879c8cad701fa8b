#pragma once
// A password store in memory, for tests.
#include "data/keychain.h"

#include <QMap>
#include <QStringList>

namespace keychain {

// Items in memory, for tests. setFailing(true) makes every read "not read"
// and every write and delete throw, as a locked, absent or silent secret
// store would. Every read is recorded, so a test sees which items were asked
// for.
class MemoryPasswordStore : public PasswordStore {
public:
    ItemRead readPassword(const QString &account) override;
    void writePassword(const QString &account, const QString &password) override;
    void deletePassword(const QString &account) override;

    void setFailing(bool failing) { m_failing = failing; }
    // What a failing read gives as its reason.
    static QString failingReason();
    // The stored items, account -> password.
    const QMap<QString, QString> &items() const { return m_items; }
    // The accounts read so far, in order, one entry per read.
    const QStringList &reads() const { return m_reads; }

private:
    QMap<QString, QString> m_items;
    QStringList m_reads;
    bool m_failing = false;
};

} // namespace keychain
