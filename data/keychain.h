#pragma once
// The store of the two database-server passwords: one item per server
// section of the configuration file, service "Quorvanta", account "MSSQL" or
// "MySQL", the password as the item's data.
//
// PasswordStore is the seam: the program reaches the system's secret store
// through QtKeychainStore (QtKeychain, synchronous, never the plain-text
// fallback); tests put a MemoryPasswordStore in its place. Passwords are
// never written to a log.
//
// A read tells three outcomes apart: the item's password, no such item, and
// "not read" (the store did not answer in time, refused, or is not there).
// Only the first two say what is stored; an item that was not read must be
// left alone by whoever writes the items later.
#include <QMap>
#include <QString>
#include <chrono>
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

// What reading one item found.
struct ItemRead {
    enum class Outcome { Found, Missing, NotRead };
    Outcome outcome = Outcome::NotRead;
    QString password; // Found only
    QString problem;  // NotRead only: why (the store's own text, or German for no answer); never the password

    bool found() const { return outcome == Outcome::Found; }
    bool read() const { return outcome != Outcome::NotRead; }
    static ItemRead foundPassword(const QString &password) { return {Outcome::Found, password, {}}; }
    static ItemRead missing() { return {Outcome::Missing, {}, {}}; }
    static ItemRead notRead(const QString &problem) { return {Outcome::NotRead, {}, problem}; }
};

class PasswordStore {
public:
    virtual ~PasswordStore() = default;
    // The item: found with its password, missing, or not read.
    virtual ItemRead readPassword(const QString &account) = 0;
    // Adds the item or replaces its password. Throws KeychainError.
    virtual void writePassword(const QString &account, const QString &password) = 0;
    // Removes the item; a missing item is no error. Throws KeychainError.
    virtual void deletePassword(const QString &account) = 0;
};

// The system's secret store through QtKeychain (macOS Keychain, Secret
// Service on Linux, ...). Each call waits for its job in a local event loop
// that leaves user input alone, so it needs a QCoreApplication. A store that
// has not answered within the time limit counts as failed: a read is not
// read, a write throws. Reads run at start and wait a few seconds at most;
// writes and deletes come from the database dialog and wait long enough for
// the user to answer a system prompt.
class QtKeychainStore : public PasswordStore {
public:
    static constexpr std::chrono::milliseconds DefaultReadTimeout = std::chrono::seconds(5);
    static constexpr std::chrono::milliseconds DefaultWriteTimeout = std::chrono::minutes(2);

    explicit QtKeychainStore(std::chrono::milliseconds readTimeout = DefaultReadTimeout,
                             std::chrono::milliseconds writeTimeout = DefaultWriteTimeout);
    ItemRead readPassword(const QString &account) override;
    void writePassword(const QString &account, const QString &password) override;
    void deletePassword(const QString &account) override;

private:
    std::chrono::milliseconds m_readTimeout;
    std::chrono::milliseconds m_writeTimeout;
};

// The store the program uses: a QtKeychainStore unless a test has put
// another in place. setStore(nullptr) goes back to the system's store;
// it returns the store that was in place before (nullptr for the system's).
PasswordStore &store();
PasswordStore *setStore(PasswordStore *replacement);

} // namespace keychain
