/*
 * Turns QtKeychain's asynchronous jobs into blocking calls. Each store operation creates one job
 * and hands it to runJob(), which waits in a nested event loop until the job reports or the time
 * limit passes. The outcome then becomes an ItemRead for a read, or a KeychainError if a write or
 * delete failed. store() decides which PasswordStore callers get, with setStore() switching it.
 */
#include "data/keychain.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <qt6keychain/keychain.h>

Q_LOGGING_CATEGORY(lcKeychain, "quorvanta.keychain")

namespace keychain {

QString serviceName() { return QStringLiteral("Quorvanta"); }
QString mssqlAccount() { return QStringLiteral("MSSQL"); }
QString mysqlAccount() { return QStringLiteral("MySQL"); }

namespace {

// The defaults describe a job that never reported, not done and OtherError, so a timeout cannot
// pass for success.
struct JobOutcome {
    bool done = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString errorString;
    QString text; // read jobs: the item's data
};

// Runs a job that lives on the heap and deletes itself once finished. The
// job may finish inside start() or later from the local event loop. When it
// has not finished within the time limit (a secret service that never
// answers) the caller goes on with a timeout outcome; the job is left to
// finish and delete itself, and its outcome is then dropped.
JobOutcome runJob(QKeychain::Job *job, const QString &account, std::chrono::milliseconds timeout)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(account);
    // Shared with the handler below, which can still run after a timeout has ended this function;
    // a plain local would be gone by then.
    auto outcome = std::make_shared<JobOutcome>();
    QEventLoop loop;
    // Becomes null when the loop is destroyed on return, so a late finish does not call quit() on
    // it.
    QPointer<QEventLoop> waiting(&loop);
    QObject::connect(job, &QKeychain::Job::finished, job, [outcome, waiting](QKeychain::Job *j) {
        outcome->done = true;
        outcome->error = j->error();
        outcome->errorString = j->errorString();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(j))
            outcome->text = read->textData();
        if (waiting)
            waiting->quit();
    });
    // With the loop as context object, the timer's call is dropped once the loop is gone.
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    job->start();
    // quit() before exec() has no effect, so a job that finished inside start() must skip the
    // loop, or the caller would sit out the whole limit. Timers and queued calls still run in
    // here.
    if (!outcome->done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!outcome->done) {
        JobOutcome timedOut;
        // Cut to whole seconds: 1500 ms gives 1 and takes the singular text.
        const auto secondsWaited = std::chrono::duration_cast<std::chrono::seconds>(timeout).count();
        timedOut.errorString =
            secondsWaited == 1 ? QStringLiteral("Der Schlüsselbund hat nicht innerhalb einer Sekunde geantwortet.")
                               : QStringLiteral("Der Schlüsselbund hat nicht innerhalb von %1 Sekunden geantwortet.")
                                     .arg(secondsWaited);
        return timedOut;
    }
    return *outcome;
}

bool haveApplication()
{
    if (QCoreApplication::instance())
        return true;
    qCWarning(lcKeychain) << "no QCoreApplication: the keychain cannot be used";
    return false;
}

} // namespace

QtKeychainStore::QtKeychainStore(std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout)
    : m_readTimeout(readTimeout), m_writeTimeout(writeTimeout)
{
}

ItemRead QtKeychainStore::readPassword(const QString &account)
{
    if (!haveApplication())
        return ItemRead::notRead(QStringLiteral("keine Anwendung"));
    const JobOutcome r = runJob(new QKeychain::ReadPasswordJob(serviceName()), account, m_readTimeout);
    if (r.done && r.error == QKeychain::NoError)
        return ItemRead::foundPassword(r.text);
    // Kept apart from the other errors, since a refusal or timeout says nothing about whether the
    // item exists.
    if (r.done && r.error == QKeychain::EntryNotFound)
        return ItemRead::missing();
    qCWarning(lcKeychain).noquote() << "reading item" << account << "failed:" << r.errorString;
    return ItemRead::notRead(r.errorString);
}

void QtKeychainStore::writePassword(const QString &account, const QString &password)
{
    const auto failed = [&](const QString &reason) {
        return KeychainError(QStringLiteral("Das Passwort für „%1“ konnte nicht im Schlüsselbund "
                                            "gespeichert werden: %2")
                                 .arg(account, reason));
    };
    if (!haveApplication())
        throw failed(QStringLiteral("keine Anwendung"));
    auto *job = new QKeychain::WritePasswordJob(serviceName());
    // Has to be set before runJob(), which starts the job.
    job->setTextData(password);
    const JobOutcome r = runJob(job, account, m_writeTimeout);
    if (!r.done || r.error != QKeychain::NoError)
        throw failed(r.errorString);
}

void QtKeychainStore::deletePassword(const QString &account)
{
    const auto failed = [&](const QString &reason) {
        return KeychainError(QStringLiteral("Das Passwort für „%1“ konnte nicht aus dem Schlüsselbund "
                                            "gelöscht werden: %2")
                                 .arg(account, reason));
    };
    if (!haveApplication())
        throw failed(QStringLiteral("keine Anwendung"));
    const JobOutcome r = runJob(new QKeychain::DeletePasswordJob(serviceName()), account, m_writeTimeout);
    // EntryNotFound counts as success: the item is gone either way.
    if (!r.done || (r.error != QKeychain::NoError && r.error != QKeychain::EntryNotFound))
        throw failed(r.errorString);
}

namespace {
// Not owned: whoever passes a store to setStore() keeps it alive until another call takes it out
// again.
PasswordStore *g_replacement = nullptr;
} // namespace

PasswordStore &store()
{
    // Built on the first call even while a replacement is in place; constructing it only stores
    // the two time limits.
    static QtKeychainStore system;
    return g_replacement ? *g_replacement : system;
}

PasswordStore *setStore(PasswordStore *replacement)
{
    PasswordStore *previous = g_replacement;
    g_replacement = replacement;
    return previous;
}

} // namespace keychain
