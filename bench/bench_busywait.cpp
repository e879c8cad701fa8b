// How the window fares while the database does not answer:
//
//     bench_busywait
//
// A refresh (a dataset read again) and a save (one row written by key)
//   a) against a MariaDB server of its own that stops answering (SIGSTOP)
//      with the connection open,
//   b) against a SQLite file another program holds locked,
// and the whole program
//   c) starting against that server stopped, and logging in (user login,
//      "Anmelden" clicked) after it stopped, waited for and with
//      "Abbrechen" clicked as the notice comes up,
// each timed from the step until the busy notice comes up, and until the
// step ends with its message; meanwhile the longest time the event loop is
// held (a thread posts a call every 5 ms and notes how late it runs).
// Targets: the notice after 1 s, the message within 15 s, the event loop
// never held longer than 0.1 s. Printed as PASS or MISS; exits with 0.
#include "bench/holdprobe.h"
#include "tests/support/fixtures.h"
#include "tests/support/privatemariadb.h"
#include "tests/support/testsupport.h"
#include "app/tform1.h"
#include "data/programstate.h"
#include "data/busynotice.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/dberror.h"
#include "widgets/busynoticewidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <thread>

namespace {

struct Result {
    double notice = -1;  // s until the notice came up, -1 for none
    double message = -1; // s until the step ended
    double held = 0;     // longest hold of the event loop, s
    QString failure;
};

// Notes when the busy notice's box first comes up (also one made by
// windows that do not exist yet when the step begins), and clicks its
// "Abbrechen" then when asked to.
class NoticeSeen : public QObject {
public:
    NoticeSeen(const QElapsedTimer &t, double &when, bool cancel) : m_t(t), m_when(when), m_cancel(cancel)
    {
        qApp->installEventFilter(this);
    }
    ~NoticeSeen() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Show || m_when >= 0 || o->objectName() != QLatin1String("busyNotice"))
            return false;
        m_when = double(m_t.nsecsElapsed()) / 1e9;
        if (m_cancel)
            if (auto *b = o->findChild<QPushButton *>(QStringLiteral("busyNoticeCancel")))
                QMetaObject::invokeMethod(b, &QPushButton::click, Qt::QueuedConnection);
        return false;
    }

private:
    const QElapsedTimer &m_t;
    double &m_when;
    bool m_cancel;
};

// The step's failure: its DbError's text, or the program's last message.
Result timeStep(const std::function<void()> &step, bool cancel = false,
                const std::function<QString()> &message = nullptr)
{
    Result r;
    QElapsedTimer t;
    NoticeSeen seen(t, r.notice, cancel);
    HoldProbe probe;
    t.start();
    try {
        step();
    } catch (const DbError &e) {
        r.failure = e.text();
    }
    r.message = double(t.nsecsElapsed()) / 1e9;
    r.held = probe.stop();
    if (message && r.failure.isEmpty())
        r.failure = message();
    return r;
}

void print(const char *what, const Result &r)
{
    const bool ok = r.notice >= 0.95 && r.notice <= 1.5 && r.message <= 15.0 && r.held <= 0.1 && !r.failure.isEmpty();
    std::printf("%-26s notice after %6.2f s, message after %6.2f s, event loop held at most %6.3f s  %s\n", what,
                r.notice, r.message, r.held, ok ? "PASS" : "MISS");
    std::printf("%-26s   %s\n", "", qPrintable(r.failure.left(110).replace(QLatin1Char('\n'), QLatin1Char(' '))));
}

void editStep(Dataset &ds)
{
    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("name"), QStringLiteral("geändert"));
    try {
        ds.post();
    } catch (...) {
        ds.cancel();
        throw;
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BusyNoticeWidget notice;
    BusyNotice::install(&notice);
    QWidget window;
    window.resize(800, 600);
    window.show();
    QCoreApplication::processEvents();

    // a) a server that stops answering
    {
        testsupport::PrivateMariaDb server;
        if (!server.start()) {
            std::printf("a) skipped: the private MariaDB server did not start (%s)\n", qPrintable(server.error()));
        } else {
            const QString db = testsupport::createMariaDbDatabase(QStringLiteral("bench_busy"));
            {
                QSqlDatabase d = testsupport::openMariaDb(QStringLiteral("bench_setup"), db);
                QSqlQuery q(d);
                q.exec(QStringLiteral("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(50))"));
                q.exec(QStringLiteral("INSERT INTO t (name) VALUES ('eins'), ('zwei')"));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("bench_setup"));
            const testsupport::MariaDb m = testsupport::mariaDb();
            Connection conn(QStringLiteral("bench_server"));
            conn.setParams({Provider::MySQL, m.host, m.port, m.user, m.password, db});
            conn.open();
            Dataset ds(QStringLiteral("T"), Dataset::Kind::Query, &conn);
            ds.setSql(QStringLiteral("select id, name from t order by id"));
            ds.open();
            std::printf("a) MariaDB server frozen with the connection open (read/write wait %d s, connect %d s)\n",
                        Connection::Timeouts.readWriteSeconds, Connection::Timeouts.connectSeconds);
            server.freeze();
            print("   refresh", timeStep([&] { ds.reopen(true); }));
            server.resume();
            ds.reopen(true); // connected again
            server.freeze();
            print("   save", timeStep([&] { editStep(ds); }));
            server.resume();
        }
    }

    // b) a SQLite file another program holds locked
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("busy.sqlite"));
        sqlite3 *other = nullptr;
        sqlite3_open(file.toUtf8().constData(), &other);
        sqlite3_exec(other, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t (name) VALUES ('eins');",
                     nullptr, nullptr, nullptr);
        Connection conn(QStringLiteral("bench_lite"));
        ConnectionParams p;
        p.provider = Provider::SQLite;
        p.database = file;
        conn.setParams(p);
        conn.open();
        Dataset ds(QStringLiteral("T"), Dataset::Kind::Query, &conn);
        ds.setSql(QStringLiteral("select id, name from t order by id"));
        ds.open();
        std::printf("b) SQLite file held locked by another program (BEGIN EXCLUSIVE)\n");
        sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        print("   refresh", timeStep([&] { ds.reopen(true); }));
        print("   save", timeStep([&] { editStep(ds); }));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }

    // c) the program's start and login against a server that stopped
    {
        testsupport::PrivateMariaDb server;
        if (!server.start()) {
            std::printf("c) skipped: the private MariaDB server did not start (%s)\n", qPrintable(server.error()));
        } else {
            std::printf("c) the program, user login, against a MariaDB server frozen (SIGSTOP)\n");
            const QStringList loginMode = {QStringLiteral("UPDATE optionen SET Login = 2, RefreshTime = 0")};
            const auto lastMessage = [](fixtures::ProgramRun &run) {
                return [&run] {
                    const QStringList texts = run.dialogs().messageTexts();
                    return texts.isEmpty() ? QStringLiteral("(no message)") : texts.last();
                };
            };
            for (const bool cancel : {false, true}) {
                fixtures::ProgramRun run;
                run.prepareMariaDb(loginMode);
                server.freeze();
                print(cancel ? "   start, Abbrechen" : "   start (connect)",
                      timeStep([&] { run.start(); }, cancel, lastMessage(run)));
                server.resume();
            }
            for (const bool cancel : {false, true}) {
                fixtures::ProgramRun run;
                run.prepareMariaDb(loginMode);
                run.start();
                if (!Form1 || !Program.run.StartupPending) {
                    std::printf("   login skipped: the program did not reach the login panel\n");
                    break;
                }
                Form1->findChild<QLineEdit *>(QStringLiteral("Edit3"))->setText(QStringLiteral("Admin"));
                Form1->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("falsch"));
                server.freeze();
                print(cancel ? "   login, Abbrechen" : "   login (Anmelden)",
                      timeStep([&] { Form1->findChild<QPushButton *>(QStringLiteral("BTN_Anmeldung"))->click(); },
                               cancel, lastMessage(run)));
                server.resume();
            }
        }
    }
    std::fflush(stdout);
    return 0;
}
