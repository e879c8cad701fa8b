// The password store: the in-memory stand-in and the real secret store.
//
// The real cases need a secret service: the test command sets
// QUORVANTA_TEST_SECRET_SERVICE=1 when it has started a private, unlocked
// gnome-keyring. Without it they are skipped, unless
// QUORVANTA_REQUIRE_SECRETS is set, in which case they fail. They use the
// program's own service "Quorvanta" and put back whatever items were there.
#include "tests/support/memorypasswordstore.h"
#include "data/dbconfig.h"
#include "data/keychain.h"
#include "data/paths.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <atomic>
#include <qt6keychain/keychain.h>

#define QV_REQUIRE_SECRET_SERVICE()                                                                                    \
    do {                                                                                                               \
        if (qEnvironmentVariable("QUORVANTA_TEST_SECRET_SERVICE").isEmpty()) {                                         \
            if (qEnvironmentVariableIsSet("QUORVANTA_REQUIRE_SECRETS"))                                                \
                QFAIL("no private secret service (QUORVANTA_TEST_SECRET_SERVICE unset)");                              \
            QSKIP("no private secret service (QUORVANTA_TEST_SECRET_SERVICE)");                                        \
        }                                                                                                              \
    } while (0)

namespace {

// A read as the tests compare it: the password when found, nullopt when the
// item is missing, "<not read>" when the store did not give it.
std::optional<QString> got(const keychain::ItemRead &r)
{
    if (!r.read())
        return QStringLiteral("<not read>");
    return r.found() ? std::optional<QString>(r.password) : std::nullopt;
}

const char *kChildMarker = "QUORVANTA_KEYCHAIN_TEST_CHILD";

// Reads an item with QtKeychain directly, bypassing the program's store.
std::optional<QString> rawRead(const QString &service, const QString &key)
{
    QKeychain::ReadPasswordJob job(service);
    job.setAutoDelete(false);
    job.setKey(key);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    if (job.error() != QKeychain::NoError)
        return std::nullopt;
    return job.textData();
}

// Runs this test program's function in a child process with env added;
// returns whether it finished in time with success, and its output.
bool runChild(const QString &function, const QProcessEnvironment &env, int timeoutMs, QByteArray *out)
{
    QProcessEnvironment childEnv = env;
    childEnv.insert(kChildMarker, "1");
    QProcess child;
    child.setProcessEnvironment(childEnv);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {function});
    if (!child.waitForStarted())
        return false;
    const bool finished = child.waitForFinished(timeoutMs);
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    *out = child.readAll();
    if (!finished)
        *out = "did not finish in time\n" + *out;
    return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

// A private session bus on which org.freedesktop.secrets belongs to an
// object that takes every call and never replies, as a hung keyring daemon
// does. Stops the bus when destroyed.
class SilentSecretService : public QDBusVirtualObject {
public:
    ~SilentSecretService() override
    {
        if (m_connected) {
            QDBusConnection bus(m_connectionName);
            bus.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
            bus.unregisterService(QStringLiteral("org.freedesktop.secrets"));
            QDBusConnection::disconnectFromBus(m_connectionName);
        }
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(5000)) {
                m_daemon.kill();
                m_daemon.waitForFinished();
            }
        }
    }

    bool start(const QString &dir)
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return fail(QStringLiteral("dbus-daemon not found"));
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                QStringLiteral("--address=unix:path=") + dir + QStringLiteral("/bus"),
                                QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted())
            return fail(QStringLiteral("dbus-daemon did not start"));
        while (!m_daemon.canReadLine())
            if (!m_daemon.waitForReadyRead(10000))
                return fail(QStringLiteral("dbus-daemon printed no address: ") + m_daemon.readAllStandardError());
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, m_connectionName);
        m_connected = true;
        if (!bus.isConnected())
            return fail(QStringLiteral("cannot connect to ") + m_address + QStringLiteral(": ") +
                        bus.lastError().message());
        if (!bus.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath))
            return fail(QStringLiteral("cannot register the silent object"));
        if (!bus.registerService(QStringLiteral("org.freedesktop.secrets")))
            return fail(QStringLiteral("cannot own org.freedesktop.secrets: ") + bus.lastError().message());
        return true;
    }

    QString address() const { return m_address; }
    QString error() const { return m_error; }
    // The calls that reached the service so far.
    int calls() const { return m_calls; }

    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override
    {
        ++m_calls;
        return true; // taken, and never answered
    }

private:
    bool fail(const QString &text)
    {
        m_error = text;
        return false;
    }

    QProcess m_daemon;
    const QString m_connectionName = QStringLiteral("silent-secret-service");
    QString m_address;
    QString m_error;
    bool m_connected = false;
    std::atomic<int> m_calls{0};
};

} // namespace

class TstKeychain : public QObject {
    Q_OBJECT

private:
    bool m_real = false;
    std::optional<QString> m_saved[2];
    const QStringList m_accounts{"MSSQL", "MySQL"};

private slots:
    void initTestCase()
    {
        QCOMPARE(keychain::serviceName(), QStringLiteral("Quorvanta"));
        QCOMPARE(keychain::mssqlAccount(), QStringLiteral("MSSQL"));
        QCOMPARE(keychain::mysqlAccount(), QStringLiteral("MySQL"));
        m_real = !qEnvironmentVariable("QUORVANTA_TEST_SECRET_SERVICE").isEmpty() &&
                 !qEnvironmentVariableIsSet(kChildMarker);
        if (m_real) {
            keychain::QtKeychainStore real;
            for (int i = 0; i < 2; ++i)
                m_saved[i] = got(real.readPassword(m_accounts[i]));
        }
    }

    void cleanupTestCase()
    {
        if (!m_real)
            return;
        keychain::QtKeychainStore real;
        for (int i = 0; i < 2; ++i) {
            if (m_saved[i] == QStringLiteral("<not read>"))
                continue;
            if (m_saved[i])
                real.writePassword(m_accounts[i], *m_saved[i]);
            else
                real.deletePassword(m_accounts[i]);
        }
    }

    // ---- the stand-in ------------------------------------------------------

    void memory_store()
    {
        keychain::MemoryPasswordStore m;
        QCOMPARE(got(m.readPassword("MSSQL")), std::nullopt);
        m.writePassword("MSSQL", "eins");
        m.writePassword("MSSQL", "zwei");
        m.writePassword("MySQL", "");
        QCOMPARE(got(m.readPassword("MSSQL")), std::optional<QString>("zwei"));
        QCOMPARE(got(m.readPassword("MySQL")), std::optional<QString>(""));
        m.deletePassword("MSSQL");
        m.deletePassword("MSSQL");
        QCOMPARE(got(m.readPassword("MSSQL")), std::nullopt);

        m.setFailing(true);
        QCOMPARE(got(m.readPassword("MySQL")), std::optional<QString>("<not read>"));
        QVERIFY_THROWS_EXCEPTION(keychain::KeychainError, m.writePassword("MSSQL", "x"));
        QVERIFY_THROWS_EXCEPTION(keychain::KeychainError, m.deletePassword("MySQL"));
        m.setFailing(false);
        QCOMPARE(m.items(), (QMap<QString, QString>{{"MySQL", ""}}));
        QCOMPARE(m.reads(), (QStringList{"MSSQL", "MSSQL", "MySQL", "MSSQL", "MySQL"}));
    }

    void store_replacement()
    {
        QVERIFY(dynamic_cast<keychain::QtKeychainStore *>(&keychain::store()));
        keychain::MemoryPasswordStore m;
        QCOMPARE(keychain::setStore(&m), nullptr);
        QCOMPARE(&keychain::store(), static_cast<keychain::PasswordStore *>(&m));
        keychain::store().writePassword("MSSQL", "x");
        QCOMPARE(got(m.readPassword("MSSQL")), std::optional<QString>("x"));
        QCOMPARE(keychain::setStore(nullptr), static_cast<keychain::PasswordStore *>(&m));
        QVERIFY(dynamic_cast<keychain::QtKeychainStore *>(&keychain::store()));
    }

    // ---- the real secret store ---------------------------------------------

    void real_lifecycle_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << "geheim";
        QTest::newRow("umlauts and euro") << "Pässwörter kosten 5 €";
        QTest::newRow("ini characters") << "a=b;[c]#d\\e\"f'";
        QTest::newRow("blanks kept") << "  zwischen  ";
        QTest::newRow("long") << QString(2000, QChar(0x263A));
    }

    void real_lifecycle()
    {
        QV_REQUIRE_SECRET_SERVICE();
        QFETCH(QString, password);
        keychain::QtKeychainStore s;
        s.deletePassword("MSSQL");
        s.deletePassword("MySQL");
        QCOMPARE(got(s.readPassword("MSSQL")), std::nullopt);

        s.writePassword("MSSQL", "vorher");
        s.writePassword("MSSQL", password); // update
        s.writePassword("MySQL", "anderes Konto");
        QCOMPARE(got(s.readPassword("MSSQL")), std::optional<QString>(password));
        QCOMPARE(got(s.readPassword("MySQL")), std::optional<QString>("anderes Konto"));

        s.deletePassword("MSSQL");
        QCOMPARE(got(s.readPassword("MSSQL")), std::nullopt);
        QCOMPARE(got(s.readPassword("MySQL")), std::optional<QString>("anderes Konto"));
        s.deletePassword("MSSQL"); // a missing item is no error
        s.deletePassword("MySQL");
        QCOMPARE(got(s.readPassword("MySQL")), std::nullopt);
    }

    // The items live under the service "Quorvanta" with the section name as
    // account, where other tools find them too.
    void real_itemNames()
    {
        QV_REQUIRE_SECRET_SERVICE();
        keychain::QtKeychainStore s;
        s.writePassword("MySQL", "sichtbar");
        QCOMPARE(rawRead("Quorvanta", "MySQL"), std::optional<QString>("sichtbar"));
        QCOMPARE(rawRead("Quorvanta", "MSSQL"), std::nullopt);
        QCOMPARE(rawRead("Quorvanta-anders", "MySQL"), std::nullopt);

        const QString tool = QStandardPaths::findExecutable("secret-tool");
        if (!tool.isEmpty()) {
            QProcess p;
            p.start(tool, {"lookup", "server", "Quorvanta", "user", "MySQL"});
            QVERIFY(p.waitForFinished(30000));
            QCOMPARE(p.readAllStandardOutput(), QByteArray("sichtbar"));
        }
        s.deletePassword("MySQL");
    }

    // Without a reachable secret service a read is "not read" (so nobody
    // takes the item for missing) and a write fails with a German text,
    // neither hangs nor falls back to a plain-text file. Run in a child
    // process whose session bus is gone.
    void real_unreachableService()
    {
        if (qEnvironmentVariableIsSet(kChildMarker)) {
            keychain::QtKeychainStore s;
            QCOMPARE(got(s.readPassword("MSSQL")), std::optional<QString>("<not read>"));
            try {
                s.writePassword("MSSQL", "nirgends");
                QFAIL("no exception");
            } catch (const keychain::KeychainError &e) {
                QVERIFY2(e.text().contains("MSSQL"), qPrintable(e.text()));
                QVERIFY(!e.text().contains("nirgends"));
            }
            QCOMPARE(got(s.readPassword("MSSQL")), std::optional<QString>("<not read>"));
            return;
        }
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("no-bus"));
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
        env.remove("DISPLAY");
        QByteArray out;
        QVERIFY2(runChild("real_unreachableService", env, 60000, &out), out.constData());
        // Nothing was written in plain text instead.
        QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));
    }

    // A secret service that never answers (here: its replies are never
    // dispatched, because the child's event loop does not run GLib's)
    // holds the program up no longer than the store's time limit.
    void real_serviceThatNeverAnswers()
    {
        if (qEnvironmentVariableIsSet(kChildMarker)) {
            keychain::QtKeychainStore s(std::chrono::seconds(1), std::chrono::seconds(1));
            const keychain::ItemRead read = s.readPassword("MSSQL");
            QVERIFY(!read.read() || read.password == "vorhanden");
            if (!read.read())
                QCOMPARE(read.problem,
                         QStringLiteral("Der Schlüsselbund hat nicht innerhalb einer Sekunde geantwortet."));
            try {
                s.writePassword("MySQL", "spät");
            } catch (const keychain::KeychainError &e) {
                QVERIFY(!e.text().contains("spät"));
            }
            return;
        }
        QV_REQUIRE_SECRET_SERVICE();
        keychain::QtKeychainStore real;
        real.writePassword("MSSQL", "vorhanden");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_NO_GLIB", "1");
        QByteArray out;
        const bool ok = runChild("real_serviceThatNeverAnswers", env, 30000, &out);
        real.deletePassword("MSSQL");
        real.deletePassword("MySQL");
        QVERIFY2(ok, out.constData());
    }

    // A secret service that takes every call and never replies, on a bus of
    // its own, as a hung keyring daemon does: the start's reading of the
    // configuration gives up on the configured server's item after the
    // store's few seconds (and asks for no other), instead of waiting out
    // the bus's time limit on every call. The child would take minutes
    // without the limit; it is given one.
    void real_silentService_data()
    {
        QTest::addColumn<int>("dbSource");
        QTest::addColumn<QString>("account"); // the item wanted; empty: none
        QTest::newRow("MySQL") << 2 << "MySQL";
        QTest::newRow("SQL Server") << 1 << "MSSQL";
        QTest::newRow("SQLite") << 4 << "";
    }

    void real_silentService()
    {
        if (qEnvironmentVariableIsSet(kChildMarker)) {
            const int dbSource = qEnvironmentVariableIntValue("QV_CHILD_DBSOURCE");
            const ConfigPaths paths = ConfigPaths::current();
            QDir().mkpath(paths.userConfigDir);
            QFile f(paths.userConfigFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("[Database]\nDBSource=") + QByteArray::number(dbSource) +
                    "\n[MySQL]\nServer=s\n[MSSQL]\nServer=s\n");
            f.close();
            const StartConfig c = readStartConfig(paths, keychain::store());
            QVERIFY(!c.mssql.passwordKnown);
            QVERIFY(!c.mysql.passwordKnown);
            QCOMPARE(c.mssql.password, QString());
            QCOMPARE(c.mysql.password, QString());
            if (dbSource == 4)
                QCOMPARE(c.passwordProblem, QString());
            else
                QCOMPARE(c.passwordProblem,
                         QStringLiteral("Der Schlüsselbund hat nicht innerhalb von 5 Sekunden geantwortet."));
            return;
        }
        QFETCH(int, dbSource);
        QFETCH(QString, account);
        QTemporaryDir dir;
        SilentSecretService silent;
        QVERIFY2(silent.start(dir.path()), qPrintable(silent.error()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", silent.address());
        env.insert("HOME", dir.filePath("home"));
        env.insert(paths::kAllUsersConfigDirEnv, dir.filePath("shared"));
        env.insert("QV_CHILD_DBSOURCE", QString::number(dbSource));
        env.remove("DISPLAY");
        QByteArray out;
        const bool ok = runChild("real_silentService", env, 60000, &out);
        QVERIFY2(ok, out.constData());
        // SQLite asks the service nothing; a server kind does ask.
        QCoreApplication::processEvents();
        QCOMPARE(silent.calls() > 0, !account.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstKeychain)
#include "tst_keychain.moc"
