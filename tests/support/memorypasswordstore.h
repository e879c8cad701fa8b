#pragma once
// A password store in memory, for tests.
#include "data/keychain.h"

#include <QMap>

namespace keychain {

// Items in memory, for tests. setFailing(true) makes every read report a
// missing item and every write and delete throw, as a locked or absent
// secret store would.
class MemoryPasswordStore : public PasswordStore {
public:
    std::optional<QString> readPassword(const QString &account) override;
    void writePassword(const QString &account, const QString &password) override;
    void deletePassword(const QString &account) override;

    void setFailing(bool failing) { m_failing = failing; }
    // The stored items, account -> password.
    const QMap<QString, QString> &items() const { return m_items; }

private:
    QMap<QString, QString> m_items;
    bool m_failing = false;
};

} // namespace keychain
