/*
 * Keeps passwords in a map and notes each account asked for, with a switch that makes reading,
 * writing and deleting fail.
 */
#include "tests/support/memorypasswordstore.h"

namespace keychain {

QString MemoryPasswordStore::failingReason()
{
    return QStringLiteral("Der Schlüsselbund hat nicht innerhalb von 5 Sekunden geantwortet.");
}

ItemRead MemoryPasswordStore::readPassword(const QString &account)
{
    // Noted before the failure check, so that failing reads are recorded too.
    m_reads << account;
    if (m_failing)
        return ItemRead::notRead(failingReason());
    // Testing the iterator keeps an absent account apart from one stored with an empty password.
    const auto it = m_items.constFind(account);
    if (it == m_items.constEnd())
        return ItemRead::missing();
    return ItemRead::foundPassword(*it);
}

void MemoryPasswordStore::writePassword(const QString &account, const QString &password)
{
    // Throws before the map is touched, so a failed write leaves the old password.
    if (m_failing)
        throw KeychainError(QStringLiteral("Das Passwort für „%1“ konnte nicht im Schlüsselbund "
                                           "gespeichert werden.")
                                .arg(account));
    m_items.insert(account, password);
}

void MemoryPasswordStore::deletePassword(const QString &account)
{
    if (m_failing)
        throw KeychainError(QStringLiteral("Das Passwort für „%1“ konnte nicht aus dem Schlüsselbund "
                                           "gelöscht werden.")
                                .arg(account));
    m_items.remove(account);
}

} // namespace keychain
