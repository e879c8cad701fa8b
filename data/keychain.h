#pragma once
// The store of the two database-server passwords: one item per server
// section of the configuration file, service "Quorvanta", account "MSSQL" or
// "MySQL", the password as the item's data.
//
// PasswordStore is the seam: the program reaches the system's secret store
// through QtKeychainStore (QtKeychain, synchronous, never the plain-text
// fallback); tests put a MemoryPasswordStore in its place. Passwords are
// never written to a log.
#include <QMap>
#include <QString>
#include <chrono>
#include <optional>
#include <stdexcept>

#include "data/error.h"

namespace keychain {

// The service name of every item of the program.
QString serviceName(); // "Quorvanta"
// The two accounts: the names of the configuration sections.
QString mssqlAccount(); // "MSSQL"
QString mysqlAccount(); // "MySQL"

// A write or delete that the store refused or could not carry out. The text
// is German and names the account, never the password.
class KeychainError : public ProgramError {
public:
    explicit KeychainError(const QString &text) : ProgramError(text) {}
};

class PasswordStore {
public:
    virtual ~PasswordStore() = default;
    // The item's password; nullopt when there is no item and also when the
    // store could not be read (no service, locked, access refused).
    virtual std::optional<QString> readPassword(const QString &account) = 0;
    // Adds the item or replaces its password. Throws KeychainError.
    virtual void writePassword(const QString &account, const QString &password) = 0;
    // Removes the item; a missing item is no error. Throws KeychainError.
    virtual void deletePassword(const QString &account) = 0;
};

// The system's secret store through QtKeychain (macOS Keychain, Secret
// Service on Linux, ...). Each call waits for its job in a local event loop
// that leaves user input alone, so it needs a QCoreApplication. A store that
// has not answered within the time limit (long enough for the user to answer
// a system prompt) counts as failed: a read gives nullopt, a write throws.
class QtKeychainStore : public PasswordStore {
public:
    explicit QtKeychainStore(std::chrono::milliseconds timeout = std::chrono::minutes(2));
    std::optional<QString> readPassword(const QString &account) override;
    void writePassword(const QString &account, const QString &password) override;
    void deletePassword(const QString &account) override;

private:
    std::chrono::milliseconds m_timeout;
};

// The store the program uses: a QtKeychainStore unless a test has put
// another in place. setStore(nullptr) goes back to the system's store;
// it returns the store that was in place before (nullptr for the system's).
PasswordStore &store();
PasswordStore *setStore(PasswordStore *replacement);

} // namespace keychain
