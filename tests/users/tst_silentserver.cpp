// The start and both logins against a MariaDB server that does not answer:
// stopped (SIGSTOP) before the program connects or before "Anmelden", one
// that takes the connection but never greets, and one that falls silent in
// the middle of a login, at each statement the login runs. The window
// paints on, after a second the notice says what it waits for, "Abbrechen"
// gives up at once, and without it the step ends within 15 s in a German
// message; nothing is stored twice and the next attempt works once the
// server answers again.
#include "tests/support/byname.h"
#include "app/tform1.h"
#include "data/connection.h"
#include "data/datamodule.h"
#include "data/paths.h"
#include "data/programstate.h"
#include "settings/tfrm_db.h"
#include "tests/support/fixtures.h"
#include "tests/support/modal.h"
#include "tests/support/mysqlrelay.h"
#include "tests/support/privatemariadb.h"
#include "tests/support/testsupport.h"
#include "data/busynotice.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSqlQuery>
#include <QtTest>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString Failed = QStringLiteral("Datenbankverbindung stimmt nicht!\r\nBitte Datenbankverbindung prüfen.");
const QString Cancelled = QStringLiteral("Die Verbindung zur Datenbank wurde nicht hergestellt, weil der "
                                         "Verbindungsaufbau abgebrochen wurde.\r\nBitte Datenbankverbindung prüfen.");
const QString LoginFailed = QStringLiteral("Die Anmeldung konnte nicht durchgeführt werden");
const QString StepCancelled = QStringLiteral("Der Schritt wurde abgebrochen");
const QString Wrong = QStringLiteral("Es wurde ein falsches Passwort eingegeben!");
const QString LockOut = QStringLiteral("Aufgrund zuviel durchgeführter Anmeldeversuche wurde der Benutzer gesperrt!");
const QString NotLocked = QStringLiteral("Der Benutzer konnte nicht gesperrt werden");
const QString LayoutNotStored =
    QStringLiteral("Die Spaltenanordnung der Vertragsliste konnte nicht gespeichert werden");
const QString LocksLeft =
    QStringLiteral("Es sind noch Verträge aufgrund einer noch bestehenden Anmeldung mit dieser UserID "
                   "gesperrt!\r\nDurch diese Anmeldung werden diese Vertragssperren aufgehoben!");

// The old form of a password (MD5, upper-case hex): quick to check, and a
// successful login replaces it.
QString oldForm(const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toLatin1(), QCryptographicHash::Md5).toHex().toUpper());
}

// anna may log in; carla has two failures from an earlier run and holds an
// edit lock, and the program password is "Geheim-1".
QStringList users()
{
    return {
        QStringLiteral("INSERT INTO Users (ID, UserID, Lastname, Firstname, Rights, PW, PWChange, logoncount) VALUES "
                       "(2, 'anna', 'Arm', 'Anna', 1, '%1', '2026-12-01 08:00:00', 0), "
                       "(3, 'carla', 'Clas', 'Carla', 1, '%2', '2026-12-01 08:00:00', 2)")
            .arg(oldForm(QStringLiteral("Anna-Pw1")), oldForm(QStringLiteral("Carla-Pw1"))),
        QStringLiteral("INSERT INTO NOpendItems (VID, OpenFromID, openDT) VALUES (11, 3, '2026-12-20 09:00:00')"),
        QStringLiteral("UPDATE optionen SET RefreshTime = 0, maxpasswordage = 0, maxlogon = 3, Login1Password = '%1'")
            .arg(oldForm(QStringLiteral("Geheim-1"))),
    };
}

QLineEdit *edit(const char *name) { return byName<QLineEdit>(Form1, name); }

bool loggedIn()
{
    return !Program.run.StartupPending && byName<QFrame>(Form1, "pnl_MainGrid")->isVisible() &&
           byName<QFrame>(Form1, "SMPN_Anmeldung")->isHidden() && byName<QFrame>(Form1, "pnl_SimpleLogin")->isHidden();
}

// What the window showed while a step waited: when the notice came up, its
// text, whether it offered "Abbrechen", and whether the window painted
// after it came up. Optionally clicks "Abbrechen" as soon as it shows. It
// watches the notice's box come up, so that it also sees the one of a
// start-up whose windows do not exist yet.
class NoticeWatch : public QObject {
public:
    explicit NoticeWatch(bool clickCancel) : m_clickCancel(clickCancel)
    {
        qApp->installEventFilter(this);
        m_previous = dialogs::setMessageHandler([this](const dialogs::MessageRequest &r) {
            if (messageAfter < 0)
                messageAfter = since.elapsed();
            return m_previous(r);
        });
        since.start();
    }
    ~NoticeWatch() override
    {
        dialogs::setMessageHandler(m_previous);
        qApp->removeEventFilter(this);
    }

    QElapsedTimer since;
    qint64 messageAfter = -1; // the first message box
    qint64 shownAfter = -1;
    qint64 clickedAfter = -1;
    QString text;
    bool cancelOffered = false;
    bool onTheWindow = false;
    int paintsAfterShown = 0; // of the main window's own widgets

    bool noticeGone() const { return !m_box || !m_box->isVisible(); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("busyNotice") && shownAfter < 0)
            onShown(static_cast<QFrame *>(o));
        if (e->type() == QEvent::Paint && shownAfter >= 0 && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (w->window() == Form1 && w != m_box && !(m_box && m_box->isAncestorOf(w)))
                ++paintsAfterShown;
        }
        return false;
    }

private:
    void onShown(QFrame *box)
    {
        m_box = box;
        shownAfter = since.elapsed();
        text = byName<QLabel>(box, "busyNoticeText")->text();
        auto *cancel = byName<QPushButton>(box, "busyNoticeCancel");
        cancelOffered = !cancel->isHidden();
        onTheWindow = box->window() == Form1;
        Form1->update(); // the window is to paint while the step waits
        if (m_clickCancel && cancelOffered)
            QMetaObject::invokeMethod(
                cancel,
                [this, cancel] {
                    clickedAfter = since.elapsed();
                    QTest::mouseClick(cancel, Qt::LeftButton);
                },
                Qt::QueuedConnection);
    }

    QPointer<QFrame> m_box;
    bool m_clickCancel = false;
    dialogs::MessageHandler m_previous;
};

// A port on 127.0.0.1 that takes no connection, as a server behind a cut
// cable: its listening queue is kept full, so that a new connection's first
// packet is never answered.
class UnreachablePort {
public:
    UnreachablePort() = default;
    UnreachablePort(const UnreachablePort &) = delete;
    UnreachablePort &operator=(const UnreachablePort &) = delete;
    ~UnreachablePort()
    {
        for (int fd : m_clients)
            ::close(fd);
        if (m_listen >= 0)
            ::close(m_listen);
    }

    // False when the queue could not be filled.
    bool open()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
            ::listen(m_listen, 0) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
            return false;
        port = ntohs(addr.sin_port);
        // connections that are never accepted, until one is not even taken
        for (int i = 0; i < 16; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            m_clients.push_back(fd);
            if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0)
                continue;
            pollfd p{fd, POLLOUT, 0};
            if (errno == EINPROGRESS && ::poll(&p, 1, 300) == 0)
                return true;
        }
        return false;
    }
    int port = 0;

private:
    int m_listen = -1;
    std::vector<int> m_clients;
};

} // namespace

class TstSilentServer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startWithAServerThatDoesNotAnswer_data();
    void startWithAServerThatDoesNotAnswer();
    void serverFallsSilentDuringTheStart_data();
    void serverFallsSilentDuringTheStart();
    void loginWithTheServerStopped_data();
    void loginWithTheServerStopped();
    void serverFallsSilentDuringTheLogin_data();
    void serverFallsSilentDuringTheLogin();

private:
    // The program's database on the shared server, reached through the
    // relay; the program is not started yet.
    void prepareBehindTheRelay(int loginMode);
    // The program's configuration names the server at 127.0.0.1:port.
    void configureServerPort(int port);
    // The same on a private server of the test's own (which can be stopped).
    void prepareOnAPrivateServer(int loginMode);
    void start(int loginMode);
    // Types into the panel of the login mode and clicks "Anmelden".
    void logIn(int loginMode, const QString &userId, const QString &password);
    // A value read on a connection of its own, past the relay.
    QVariant serverValue(const QString &sql);
    // The step that waited told its failure within 15 s, with a notice
    // after a second that offered "Abbrechen", and the window painted
    // meanwhile.
    void verifyWaited(const NoticeWatch &watch);

    std::unique_ptr<testsupport::PrivateMariaDb> m_server;
    std::unique_ptr<testsupport::MySqlRelay> m_relay;
    std::unique_ptr<fixtures::ProgramRun> m_run;
    QString m_db;
};

void TstSilentServer::init()
{
    QV_REQUIRE_MARIADB();
    m_run = std::make_unique<fixtures::ProgramRun>();
}

void TstSilentServer::cleanup()
{
    // the run drops its database on the server: it has to answer
    if (m_server)
        m_server->resume();
    if (m_relay)
        m_relay->speakAgain();
    m_run.reset();
    m_relay.reset();
    m_server.reset(); // resumes a stopped server before it shuts it down
}

void TstSilentServer::prepareBehindTheRelay(int loginMode)
{
    const testsupport::MariaDb m = testsupport::mariaDb();
    m_relay = std::make_unique<testsupport::MySqlRelay>(m.host, m.port);
    QVERIFY(m_relay->start());
    m_db =
        m_run->prepareMariaDb(users() + QStringList{QStringLiteral("UPDATE optionen SET Login = %1").arg(loginMode)});
    // the program goes through the relay, the test's own checks do not
    configureServerPort(m_relay->port());
}

void TstSilentServer::configureServerPort(int port)
{
    QFile cfg(paths::userConfigFile());
    QVERIFY(cfg.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cfg.write(QStringLiteral("[Database]\nDBSource=2\n[MySQL]\nServer=127.0.0.1\nPort=%1\nUser=%2\nDBName=%3\n")
                  .arg(port)
                  .arg(testsupport::mariaDb().user, m_db)
                  .toUtf8());
}

void TstSilentServer::prepareOnAPrivateServer(int loginMode)
{
    m_server = std::make_unique<testsupport::PrivateMariaDb>();
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    m_db =
        m_run->prepareMariaDb(users() + QStringList{QStringLiteral("UPDATE optionen SET Login = %1").arg(loginMode)});
}

void TstSilentServer::start(int loginMode)
{
    m_run->start();
    QVERIFY(Program.run.StartupPending);
    QVERIFY(byName<QFrame>(Form1, loginMode == 1 ? "pnl_SimpleLogin" : "SMPN_Anmeldung")->isVisible());
    QApplication::setActiveWindow(Form1);
    m_run->dialogs().clearRecords();
}

void TstSilentServer::logIn(int loginMode, const QString &userId, const QString &password)
{
    if (loginMode == 1) {
        modal::retype(edit("Edit4"), password);
        QTest::mouseClick(byName<QPushButton>(Form1, "btn_SimpleLoginLogin"), Qt::LeftButton);
        return;
    }
    modal::retype(edit("Edit3"), userId);
    modal::retype(edit("Edit2"), password);
    QTest::mouseClick(byName<QPushButton>(Form1, "BTN_Anmeldung"), Qt::LeftButton);
}

QVariant TstSilentServer::serverValue(const QString &sql) { return fixtures::mariaDbValue(m_db, sql); }

void TstSilentServer::verifyWaited(const NoticeWatch &watch)
{
    QVERIFY2(watch.messageAfter >= 0 && watch.messageAfter < 15000, qPrintable(QString::number(watch.messageAfter)));
    QVERIFY2(watch.shownAfter >= 950 && watch.shownAfter < 2000, qPrintable(QString::number(watch.shownAfter)));
    QCOMPARE(watch.text, BusyNotice::serverText());
    QVERIFY(watch.onTheWindow);
    QVERIFY(watch.cancelOffered);
    QVERIFY2(watch.paintsAfterShown > 0, "the window did not paint while the step waited");
    QVERIFY(watch.noticeGone());
}

void TstSilentServer::startWithAServerThatDoesNotAnswer_data()
{
    QTest::addColumn<QString>("server"); // stopped (SIGSTOP), mute (takes the connection, never greets), unreachable
    QTest::addColumn<bool>("cancel");
    for (const char *server : {"stopped", "mute", "unreachable"}) {
        QTest::addRow("%s server, waited for", server) << QString::fromLatin1(server) << false;
        QTest::addRow("%s server, Abbrechen", server) << QString::fromLatin1(server) << true;
    }
}

// Either way the program is left as after any failed connect: one message,
// the database dialog in front, the start panel with its first status
// text, no connection, and the start-up still pending.
void TstSilentServer::startWithAServerThatDoesNotAnswer()
{
    QFETCH(QString, server);
    QFETCH(bool, cancel);
    UnreachablePort unreachable;
    if (server == QLatin1String("stopped")) {
        prepareOnAPrivateServer(2);
        QVERIFY(m_server->freeze());
    } else {
        prepareBehindTheRelay(2);
        m_relay->silence();
    }
    if (server == QLatin1String("unreachable")) {
        QVERIFY(unreachable.open());
        configureServerPort(unreachable.port);
    }
    NoticeWatch watch(cancel);
    m_run->start();
    verifyWaited(watch);
    if (cancel) {
        // given up at once
        QVERIFY(watch.clickedAfter >= 0);
        QVERIFY2(watch.messageAfter - watch.clickedAfter < 500,
                 qPrintable(QString::number(watch.messageAfter - watch.clickedAfter)));
    }
    const auto &messages = m_run->dialogs().messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, cancel ? Cancelled : Failed);
    QVERIFY(frm_DB->isVisible());
    QVERIFY(Program.run.DBConnectFailed);
    QVERIFY(Program.run.StartupPending);
    QVERIFY(!DM->ADOConnection1->isOpen());
    QVERIFY(byName<QFrame>(Form1, "pnl_StartingStatus")->isVisible());
    QCOMPARE(byName<QLabel>(Form1, "lbl_Status")->text(), QStringLiteral("Verbinde mit Datenbank..."));
    QVERIFY(!byName<QFrame>(Form1, "pnl_MainGrid")->isVisible());
    QVERIFY(!byName<QFrame>(Form1, "SMPN_Anmeldung")->isVisible());
    m_run->stop();
}

void TstSilentServer::serverFallsSilentDuringTheStart_data()
{
    QTest::addColumn<QByteArray>("silentFrom");
    QTest::addColumn<QString>("status"); // the start panel's text afterwards
    const QString checking = QStringLiteral("Überprüfe Datenbank..."),
                  reading = QStringLiteral("Lese Konfiguration...");
    QTest::newRow("schema check") << QByteArray("DBVersion") << checking;
    QTest::newRow("options row") << QByteArray("`optionen`") << reading;
    QTest::newRow("grid layout") << QByteArray("`Columns`") << reading;
    QTest::newRow("master tables") << QByteArray("`Unternehmen`") << reading;
    QTest::newRow("contract extension") << QByteArray("autoverl From Vertraege") << reading;
}

// The server falls silent after the connect, at one of the start steps: one
// message within 15 s, and the start panel stays with its last text, as
// after any failed start step.
void TstSilentServer::serverFallsSilentDuringTheStart()
{
    QFETCH(QByteArray, silentFrom);
    QFETCH(QString, status);
    prepareBehindTheRelay(2);
    m_relay->silenceFrom(silentFrom);
    {
        NoticeWatch watch(false);
        m_run->start();
        QVERIFY2(m_relay->silent(), "the start did not reach the statement");
        m_relay->speakAgain();
        verifyWaited(watch);
    }
    const QStringList texts = m_run->dialogs().messageTexts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts[0].contains(QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen")),
             qPrintable(texts[0]));
    QVERIFY(Program.run.StartupPending);
    QVERIFY(byName<QFrame>(Form1, "pnl_StartingStatus")->isVisible());
    QCOMPARE(byName<QLabel>(Form1, "lbl_Status")->text(), status);
    QVERIFY(!byName<QFrame>(Form1, "SMPN_Anmeldung")->isVisible());
    QVERIFY(!byName<QFrame>(Form1, "pnl_MainGrid")->isVisible());
    m_run->stop();
}

void TstSilentServer::loginWithTheServerStopped_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("user login, waited for") << 2 << false;
    QTest::newRow("user login, Abbrechen") << 2 << true;
    QTest::newRow("program password, waited for") << 1 << false;
    QTest::newRow("program password, Abbrechen") << 1 << true;
}

// The server stops after the start, while the login panel waits.
void TstSilentServer::loginWithTheServerStopped()
{
    QFETCH(int, mode);
    QFETCH(bool, cancel);
    prepareOnAPrivateServer(mode);
    start(mode);
    const QString password = mode == 1 ? QStringLiteral("Geheim-1") : QStringLiteral("Anna-Pw1");
    QVERIFY(m_server->freeze());
    {
        NoticeWatch watch(cancel);
        logIn(mode, QStringLiteral("anna"), password);
        verifyWaited(watch);
        if (cancel) {
            // the second connection that ends the statement waits 2 s at most
            QVERIFY(watch.clickedAfter >= 0);
            QVERIFY2(watch.messageAfter - watch.clickedAfter < 3000,
                     qPrintable(QString::number(watch.messageAfter - watch.clickedAfter)));
        }
    }
    QStringList texts = m_run->dialogs().messageTexts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts[0].startsWith(LoginFailed), qPrintable(texts[0]));
    if (cancel)
        QVERIFY2(texts[0].contains(StepCancelled), qPrintable(texts[0]));
    if (!cancel) {
        // Still stopped: the next attempt begins with a new connect, and
        // "Abbrechen" gives that up at once.
        m_run->dialogs().clearRecords();
        NoticeWatch watch(true);
        logIn(mode, QStringLiteral("anna"), password);
        verifyWaited(watch);
        QVERIFY(watch.clickedAfter >= 0);
        QVERIFY2(watch.messageAfter - watch.clickedAfter < 500,
                 qPrintable(QString::number(watch.messageAfter - watch.clickedAfter)));
        texts = m_run->dialogs().messageTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].startsWith(LoginFailed) && texts[0].contains(StepCancelled), qPrintable(texts[0]));
    }
    QVERIFY(m_server->resume());
    QVERIFY(!loggedIn());
    QVERIFY(byName<QFrame>(Form1, mode == 1 ? "pnl_SimpleLogin" : "SMPN_Anmeldung")->isVisible());
    QCOMPARE(serverValue(QStringLiteral("SELECT PW FROM Users WHERE ID = 2")).toString(),
             oldForm(QStringLiteral("Anna-Pw1")));

    // the server answers again: the next attempt logs in
    m_run->dialogs().clearRecords();
    logIn(mode, QStringLiteral("anna"), password);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
    QVERIFY(loggedIn());
    if (mode == 2) {
        QCOMPARE(Program.user.CurrentUserLogin, QStringLiteral("anna"));
        QVERIFY(serverValue(QStringLiteral("SELECT PW FROM Users WHERE ID = 2")).toString() !=
                oldForm(QStringLiteral("Anna-Pw1")));
    }
    m_run->stop();
}

void TstSilentServer::serverFallsSilentDuringTheLogin_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("silentFrom"); // the statement from which on the server says nothing
    QTest::addColumn<int>("nth");
    QTest::addColumn<QStringList>("before"); // the messages before the failure's
    QTest::addColumn<bool>("ends");          // the program ends (the lock-out)
    QTest::addColumn<int>("counter");        // carla's failure counter afterwards

    const QString anna = QStringLiteral("anna"), carla = QStringLiteral("carla");
    QTest::newRow("user lookup") << 2 << anna << "Anna-Pw1" << QByteArray("UPPER(UserID)") << 1 << QStringList()
                                 << false << 2;
    QTest::newRow("the written login") << 2 << anna << "Anna-Pw1" << QByteArray("UPDATE `Users`") << 1 << QStringList()
                                       << false << 2;
    QTest::newRow("own edit locks looked up")
        << 2 << carla << "Carla-Pw1" << QByteArray("NOpendItems") << 1 << QStringList() << false << 0;
    QTest::newRow("own edit locks released")
        << 2 << carla << "Carla-Pw1" << QByteArray("NOpendItems") << 2 << QStringList{LocksLeft} << false << 0;
    QTest::newRow("follow-up check") << 2 << anna << "Anna-Pw1" << QByteArray("Vertragstabelle") << 1 << QStringList()
                                     << false << 2;
    QTest::newRow("rights") << 2 << anna << "Anna-Pw1" << QByteArray("`rights`") << 1 << QStringList() << false << 2;
    QTest::newRow("failure counter") << 2 << carla << "falsch" << QByteArray("`logoncount`") << 1 << QStringList()
                                     << false << 2;
    QTest::newRow("lock-out") << 2 << carla << "falsch" << QByteArray("`Locked`") << 1 << QStringList{Wrong} << true
                              << 3;
    QTest::newRow("program password") << 1 << QString() << "Geheim-1" << QByteArray("`optionen`") << 1 << QStringList()
                                      << false << 2;
    QTest::newRow("program password replaced")
        << 1 << QString() << "Geheim-1" << QByteArray("UPDATE `optionen`") << 1 << QStringList() << false << 2;
}

void TstSilentServer::serverFallsSilentDuringTheLogin()
{
    QFETCH(int, mode);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QByteArray, silentFrom);
    QFETCH(int, nth);
    QFETCH(QStringList, before);
    QFETCH(bool, ends);
    QFETCH(int, counter);
    prepareBehindTheRelay(mode);
    start(mode);
    if (before.contains(LocksLeft))
        m_run->dialogs().answerNext(dialogs::Ok);
    m_relay->silenceFrom(silentFrom, nth);
    {
        NoticeWatch watch(false);
        logIn(mode, user, password);
        QVERIFY2(m_relay->silent(), "the login did not reach the statement");
        m_relay->speakAgain();
        verifyWaited(watch);
    }
    QStringList texts = m_run->dialogs().messageTexts();
    QCOMPARE(texts.mid(0, before.size()), before);
    texts = texts.mid(before.size());
    QVERIFY2(!texts.isEmpty(), "no message");
    QVERIFY2(texts[0].startsWith(ends ? NotLocked : LoginFailed), qPrintable(texts[0]));
    if (ends) {
        // The lock-out is told all the same, and the program ends; the
        // column layout it stores on closing is not stored either.
        QVERIFY2(texts.size() == 3 && texts[1] == LockOut && texts[2].startsWith(LayoutNotStored),
                 qPrintable(texts.join(QLatin1Char('|'))));
    } else {
        QCOMPARE(texts.size(), 1);
    }
    // nothing of the silent statement reached the server, nothing twice
    QCOMPARE(serverValue(QStringLiteral("SELECT logoncount FROM Users WHERE ID = 3")).toInt(), counter);
    QVERIFY(serverValue(QStringLiteral("SELECT Locked FROM Users WHERE ID = 3")).isNull());
    QCOMPARE(serverValue(QStringLiteral("SELECT COUNT(*) FROM NOpendItems")).toInt(), 1);
    if (ends) {
        QVERIFY(!Form1->isVisible());
        return;
    }
    QVERIFY(!loggedIn());
    QVERIFY(byName<QFrame>(Form1, mode == 1 ? "pnl_SimpleLogin" : "SMPN_Anmeldung")->isVisible());

    // the server answers again: the same login goes through, once
    m_run->dialogs().clearRecords();
    if (user == QLatin1String("carla") && password != QLatin1String("falsch"))
        m_run->dialogs().answerNext(dialogs::Ok);
    logIn(mode, user, password);
    if (password == QLatin1String("falsch")) {
        QCOMPARE(m_run->dialogs().messageTexts(), (QStringList{Wrong, LockOut}));
        QCOMPARE(serverValue(QStringLiteral("SELECT logoncount FROM Users WHERE ID = 3")).toInt(), 3);
        QVERIFY(!serverValue(QStringLiteral("SELECT Locked FROM Users WHERE ID = 3")).isNull());
        return;
    }
    QCOMPARE(m_run->dialogs().unscripted(), 0);
    QVERIFY(loggedIn());
    if (mode == 2) {
        QCOMPARE(Program.user.CurrentUserLogin, user);
        QCOMPARE(serverValue(QStringLiteral("SELECT logoncount FROM Users WHERE UserID = '%1'").arg(user)).toInt(), 0);
    } else {
        QVERIFY(serverValue(QStringLiteral("SELECT Login1Password FROM optionen")).toString() !=
                oldForm(QStringLiteral("Geheim-1")));
    }
    QCOMPARE(serverValue(QStringLiteral("SELECT COUNT(*) FROM NOpendItems")).toInt(),
             user == QLatin1String("carla") ? 0 : 1);
    m_run->stop();
}

QTEST_MAIN(TstSilentServer)
#include "tst_silentserver.moc"
