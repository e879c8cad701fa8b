// The password store: the in-memory stand-in and the real secret store.
//
// The real cases need a secret service: the test command sets
// QUORVANTA_TEST_SECRET_SERVICE=1 when it has started a private, unlocked
// gnome-keyring. Without it they are skipped, unless
// QUORVANTA_REQUIRE_SECRETS is set, in which case they fail. They use the
// program's own service "Quorvanta" and put back whatever items were there.
#include "tests/support/memorypasswordstore.h"
#include "data/keychain.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <qt6keychain/keychain.h>

#define QV_REQUIRE_SECRET_SERVICE()                                                        \
    do {                                                                                   \
        if (qEnvironmentVariable("QUORVANTA_TEST_SECRET_SERVICE").isEmpty()) {             \
            if (qEnvironmentVariableIsSet("QUORVANTA_REQUIRE_SECRETS"))                    \
                QFAIL("no private secret service (QUORVANTA_TEST_SECRET_SERVICE unset)");  \
            QSKIP("no private secret service (QUORVANTA_TEST_SECRET_SERVICE)");            \
        }                                                                                  \
    } while (0)

namespace {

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
        m_real = !qEnvironmentVariable("QUORVANTA_TEST_SECRET_SERVICE").isEmpty()
                 && !qEnvironmentVariableIsSet(kChildMarker);
        if (m_real) {
            keychain::QtKeychainStore real;
            for (int i = 0; i < 2; ++i)
                m_saved[i] = real.readPassword(m_accounts[i]);
        }
    }

    void cleanupTestCase()
    {
        if (!m_real)
            return;
        keychain::QtKeychainStore real;
        for (int i = 0; i < 2; ++i) {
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
        QCOMPARE(m.readPassword("MSSQL"), std::nullopt);
        m.writePassword("MSSQL", "eins");
        m.writePassword("MSSQL", "zwei");
        m.writePassword("MySQL", "");
        QCOMPARE(m.readPassword("MSSQL"), std::optional<QString>("zwei"));
        QCOMPARE(m.readPassword("MySQL"), std::optional<QString>(""));
        m.deletePassword("MSSQL");
        m.deletePassword("MSSQL");
        QCOMPARE(m.readPassword("MSSQL"), std::nullopt);

        m.setFailing(true);
        QCOMPARE(m.readPassword("MySQL"), std::nullopt);
        QVERIFY_THROWS_EXCEPTION(keychain::KeychainError, m.writePassword("MSSQL", "x"));
        QVERIFY_THROWS_EXCEPTION(keychain::KeychainError, m.deletePassword("MySQL"));
        m.setFailing(false);
        QCOMPARE(m.items(), (QMap<QString, QString>{{"MySQL", ""}}));
    }

    void store_replacement()
    {
        QVERIFY(dynamic_cast<keychain::QtKeychainStore *>(&keychain::store()));
        keychain::MemoryPasswordStore m;
        QCOMPARE(keychain::setStore(&m), nullptr);
        QCOMPARE(&keychain::store(), static_cast<keychain::PasswordStore *>(&m));
        keychain::store().writePassword("MSSQL", "x");
        QCOMPARE(m.readPassword("MSSQL"), std::optional<QString>("x"));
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
        QCOMPARE(s.readPassword("MSSQL"), std::nullopt);

        s.writePassword("MSSQL", "vorher");
        s.writePassword("MSSQL", password); // update
        s.writePassword("MySQL", "anderes Konto");
        QCOMPARE(s.readPassword("MSSQL"), std::optional<QString>(password));
        QCOMPARE(s.readPassword("MySQL"), std::optional<QString>("anderes Konto"));

        s.deletePassword("MSSQL");
        QCOMPARE(s.readPassword("MSSQL"), std::nullopt);
        QCOMPARE(s.readPassword("MySQL"), std::optional<QString>("anderes Konto"));
        s.deletePassword("MSSQL"); // a missing item is no error
        s.deletePassword("MySQL");
        QCOMPARE(s.readPassword("MySQL"), std::nullopt);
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

    // Without a reachable secret service a read counts as a missing item and
    // a write fails with a German text, neither hangs nor falls back to a
    // plain-text file. Run in a child process whose session bus is gone.
    void real_unreachableService()
    {
        if (qEnvironmentVariableIsSet(kChildMarker)) {
            keychain::QtKeychainStore s;
            QCOMPARE(s.readPassword("MSSQL"), std::nullopt);
            try {
                s.writePassword("MSSQL", "nirgends");
                QFAIL("no exception");
            } catch (const keychain::KeychainError &e) {
                QVERIFY2(e.text().contains("MSSQL"), qPrintable(e.text()));
                QVERIFY(!e.text().contains("nirgends"));
            }
            QCOMPARE(s.readPassword("MSSQL"), std::nullopt);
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
            keychain::QtKeychainStore s(std::chrono::seconds(1));
            const auto read = s.readPassword("MSSQL");
            QVERIFY(!read || *read == "vorhanden");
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
};

QTEST_GUILESS_MAIN(TstKeychain)
#include "tst_keychain.moc"
