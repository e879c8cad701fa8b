// A statement that waits on the database, as the window shows it: the window
// paints on, after a second the notice says what it waits for, "Abbrechen"
// gives up on the statement without writing anything, and meanwhile no
// click, shortcut, timer or queued call starts a second statement. On a
// SQLite file another program holds locked, and on a MariaDB server of the
// test's own that stops answering (SIGSTOP).
#include "data/busynotice.h"
#include "data/changecounter.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/dberror.h"
#include "data/dbworker.h"
#include "tests/support/privatemariadb.h"
#include "tests/support/testsupport.h"
#include "widgets/busynoticewidget.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace {

// Searches the whole tree of children below parent, not just the direct ones. A missing name ends
// the test run in qFatal, so callers use the result without a null check.
template <typename T> T *byName(const QObject *parent, const char *name)
{
    T *child = parent->findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("no control %s", name);
    return child;
}

// Counts its paint events.
class PaintCounter : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    // Counts and draws nothing. The number therefore rises by one for each paint event the event
    // loop delivers to this area.
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// The window a step runs under: a button, a shortcut and a painted area.
struct Window {
    // Declared before the pointers below because their initialisers take &w as parent. The
    // children belong to w and are deleted with it, so Window needs no destructor.
    QWidget w;
    QPushButton *button = new QPushButton(QStringLiteral("Los"), &w);
    PaintCounter *area = new PaintCounter(&w);
    QShortcut *shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+R")), &w);
    int clicks = 0;
    int shortcuts = 0;

    Window()
    {
        w.resize(640, 400);
        button->setGeometry(10, 10, 100, 30);
        area->setGeometry(10, 50, 300, 200);
        // Both lambdas hold this, so a Window has to stay where it was built. The QWidget member
        // already rules out copying.
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcuts; });
        w.show();
        // A QShortcut by default answers only while its window is the active one, so showing the
        // window is not enough for Ctrl+R.
        w.activateWindow();
    }
};

// Another program's connection to the file, holding it locked.
class FileLock {
public:
    explicit FileLock(const QString &file)
    {
        // Opened without SQLITE_OPEN_CREATE, so the file has to exist already: openLite() comes
        // before any FileLock.
        sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~FileLock()
    {
        // Commits whatever is still open, where closing alone would roll it back. When a failed
        // check leaves a test early, this also lifts the lock before cleanup() closes the
        // program's connection and removes the directory.
        release();
        sqlite3_close(m_db);
    }
    // EXCLUSIVE takes the lock right away instead of at the first write, and with a rollback
    // journal it keeps readers out too, so a refresh has to wait just as a save does. Returns
    // false if the lock was not obtained, for example because a transaction is already open here.
    bool hold() { return sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK; }
    void release()
    {
        // Autocommit is 0 only inside a transaction. A second call thus does nothing, which
        // matters because tests release in the callback and the destructor releases again.
        if (sqlite3_get_autocommit(m_db) == 0)
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3 *db() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// The data tables carry a step as int, and the tests turn it back with Step(step).
enum class Step { Refresh, Save, Insert };

// Runs a step of the program on the dataset; the DbError's text, empty
// when it succeeded.
QString runStep(Step step, Dataset &ds)
{
    try {
        switch (step) {
        case Step::Refresh: ds.reopen(true); break;
        case Step::Save:
            // The query is ordered by id, so the first row is id 1, 'eins'.
            // cancelWhileTheServerHoldsALock() locks exactly this row.
            ds.first();
            ds.edit();
            ds.setValue(QStringLiteral("name"), QStringLiteral("geändert"));
            ds.post();
            break;
        case Step::Insert:
            ds.append();
            ds.setValue(QStringLiteral("name"), QStringLiteral("neu"));
            ds.post();
            break;
        }
    } catch (const DbError &e) {
        // A post that fails can leave the dataset editing or inserting. Cancelling drops the typed
        // row and brings the dataset back, so that a test can compare the record count and run the
        // same step again.
        if (ds.state() != Dataset::State::Browse)
            ds.cancel();
        return e.text();
    }
    return QString();
}

// Asks on the program's own connection, found by its name, and bypasses the Dataset. -1 stands for
// a failed query, so an error cannot pass for a count of 0.
int countWhere(const QString &connName, const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(connName));
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toInt();
}

} // namespace

class TstBusyNotice : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lockedFileShowsTheNoticeAndWaits_data();
    void lockedFileShowsTheNoticeAndWaits();
    void cancelGivesUpOnALockedFile_data();
    void cancelGivesUpOnALockedFile();
    void nothingElseStartsWhileAStatementWaits();
    void quickStatementsShowNothing();
    void changeStampDoesNotWaitForALockedFile();
    void saveOnAFileLockedTooLongSaysSo();

    void silentServerEndsInAMessage_data();
    void silentServerEndsInAMessage();
    void cancelOnASilentServer_data();
    void cancelOnASilentServer();
    void cancelWhileTheServerHoldsALock();

private:
    void openLite();
    void openServer(const QString &database);
    // Connects to the notice: what to do once it is up (on the waiting
    // thread, outside the notice's own call).
    void whenShown(std::function<void(QFrame *)> action);

    std::unique_ptr<BusyNoticeWidget> m_notice;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    std::unique_ptr<Connection> m_conn;
    // Built on a bare pointer to m_conn, so it has to be destroyed first; see cleanup().
    std::unique_ptr<Dataset> m_ds;
    // Started by a test right before the step it measures. m_shownAfter is read from it in
    // milliseconds.
    QElapsedTimer m_since;
    // -1 until the notice has come up; init() also uses it to tell the first showing from later
    // ones.
    qint64 m_shownAfter = -1;
    QString m_shownText;
    bool m_cancelOffered = false;
};

void TstBusyNotice::init()
{
    m_notice = std::make_unique<BusyNoticeWidget>();
    // Only a bare pointer is handed over; m_notice stays the owner.
    BusyNotice::install(m_notice.get());
    m_shownAfter = -1;
    m_shownText.clear();
    m_cancelOffered = false;
    // Connected before anything whenShown() adds. Qt calls slots in the order they were connected,
    // so time, text and button are recorded before a test's action is even queued.
    connect(m_notice.get(), &BusyNoticeWidget::shown, this, [this](QFrame *box) {
        // as it first came up
        if (m_shownAfter >= 0)
            return;
        // From here on the value is 0 or more, and later showings return above. If the notice
        // comes up 1003 ms after m_since was started, 1003 stays, whatever is shown afterwards.
        m_shownAfter = m_since.elapsed();
        m_shownText = byName<QLabel>(box, "busyNoticeText")->text();
        m_cancelOffered = byName<QPushButton>(box, "busyNoticeCancel")->isVisible();
    });
}

void TstBusyNotice::cleanup()
{
    // The order matters: the dataset goes before the connection it points to, and the connection
    // closes the SQLite file before the temporary directory is removed.
    m_ds.reset();
    m_conn.reset();
    m_notice.reset();
    m_dir.reset();
    // Static, so a changed value would outlive the test and apply to the next one.
    Connection::Timeouts = {};
}

void TstBusyNotice::openLite()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = m_dir->filePath(QStringLiteral("busy.sqlite"));
    sqlite3 *db = nullptr;
    // The table is made over a separate handle, closed again before the program connects, so that
    // no connection but those under test touches the file. The rows get the ids 1 and 2; later
    // counts start from these two.
    sqlite3_open(m_file.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t (name) VALUES ('eins'), ('zwei');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    m_conn = std::make_unique<Connection>(QStringLiteral("tst_busy"));
    ConnectionParams p;
    p.provider = Provider::SQLite;
    p.database = m_file;
    m_conn->setParams(p);
    m_conn->open();
    m_ds = std::make_unique<Dataset>(QStringLiteral("T"), Dataset::Kind::Query, m_conn.get());
    m_ds->setSql(QStringLiteral("select id, name from t order by id"));
    m_ds->open();
}

void TstBusyNotice::whenShown(std::function<void(QFrame *)> action)
{
    // Shared because the lambda is not mutable and could not change a flag of its own. The
    // connection lasts until cleanup() drops the notice, while the actions refer to locals of the
    // test; once set, the flag keeps a later showing from calling them.
    auto done = std::make_shared<bool>(false);
    connect(m_notice.get(), &BusyNoticeWidget::shown, this, [done, action](QFrame *box) {
        if (*done)
            return;
        *done = true;
        // Queued, so the signal's emission returns first and the action runs from the event loop
        // that turns while the statement waits. With box as context the call is dropped if the box
        // is gone by then.
        QMetaObject::invokeMethod(
            box, [action, box] { action(box); }, Qt::QueuedConnection);
    });
}

void TstBusyNotice::lockedFileShowsTheNoticeAndWaits_data()
{
    QTest::addColumn<int>("step");
    QTest::newRow("refresh") << int(Step::Refresh);
    QTest::newRow("save") << int(Step::Save);
    QTest::newRow("insert") << int(Step::Insert);
}

void TstBusyNotice::lockedFileShowsTheNoticeAndWaits()
{
    QFETCH(int, step);
    openLite();
    Window window;
    // Paint events arrive only once the window is exposed; without this wait the paint counts
    // would mean nothing.
    QVERIFY(QTest::qWaitForWindowExposed(&window.w));
    FileLock other(m_file);
    // Without the lock no step would wait, and the checks on the notice would have nothing to
    // measure.
    QVERIFY(other.hold());
    // Written inside the transaction that holds the lock, so the row becomes visible to the
    // program only when release() commits it.
    sqlite3_exec(other.db(), "INSERT INTO t (name) VALUES ('von nebenan')", nullptr, nullptr, nullptr);

    int paintsBefore = 0, paintsWhileWaiting = 0;
    // The paints are read before the release, while the step is still waiting. The release is what
    // lets the step finish.
    whenShown([&](QFrame *) {
        paintsWhileWaiting = window.area->paints;
        other.release();
    });
    // Lets the paints from showing the window run out first, so that they do not count as paints
    // during the wait.
    QTest::qWait(50);
    paintsBefore = window.area->paints;
    // update() only posts a request. With a count of 2 before, a third paint can come only from
    // events handled inside runStep(), which is what the comparison further down relies on.
    window.area->update();
    m_since.start();
    const QString failure = runStep(Step(step), *m_ds);
    QCOMPARE(failure, QString());
    // The notice is due after one second; 950 leaves room for timer inaccuracy, and 2000 for a
    // slow machine.
    QVERIFY2(m_shownAfter >= 950 && m_shownAfter < 2000, qPrintable(QString::number(m_shownAfter)));
    QCOMPARE(m_shownText, BusyNotice::lockedFileText());
    QVERIFY(m_cancelOffered);
    QVERIFY2(paintsWhileWaiting > paintsBefore, "the window did not paint while the statement waited");
    QVERIFY(!m_notice->box());

    // the step's work, once
    QCOMPARE(countWhere(m_conn->connectionName(), QStringLiteral("select count(*) from t where name = 'von nebenan'")),
             1);
    // Two rows from openLite() and the one from the other connection make 3. The save and the
    // insert are checked by their own names instead.
    if (Step(step) == Step::Refresh)
        QCOMPARE(m_ds->recordCount(), 3);
    if (Step(step) == Step::Save)
        QCOMPARE(countWhere(m_conn->connectionName(), QStringLiteral("select count(*) from t where name = 'geändert'")),
                 1);
    if (Step(step) == Step::Insert)
        QCOMPARE(countWhere(m_conn->connectionName(), QStringLiteral("select count(*) from t where name = 'neu'")), 1);
}

void TstBusyNotice::cancelGivesUpOnALockedFile_data() { lockedFileShowsTheNoticeAndWaits_data(); }

void TstBusyNotice::cancelGivesUpOnALockedFile()
{
    QFETCH(int, step);
    openLite();
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.w));
    FileLock other(m_file);
    QVERIFY(other.hold());
    QElapsedTimer sinceClick;
    whenShown([&](QFrame *box) {
        // Started before the click, so the measured time covers the click itself and the way back
        // out of runStep().
        sinceClick.start();
        QTest::mouseClick(byName<QPushButton>(box, "busyNoticeCancel"), Qt::LeftButton);
    });
    m_since.start();
    const QString failure = runStep(Step(step), *m_ds);
    // An invalid timer means the notice never came up and nothing was clicked. The lock is still
    // held at this point, so the step must have ended through the button.
    QVERIFY2(sinceClick.isValid() && sinceClick.elapsed() < 1000, qPrintable(QString::number(sinceClick.elapsed())));
    QVERIFY2(failure.startsWith(QStringLiteral("Der Schritt wurde abgebrochen")), qPrintable(failure));
    QVERIFY(!m_notice->box());
    // Has to come before the counts below, which would run into the same lock.
    other.release();

    // nothing written, the list as it was, and the connection works on
    QCOMPARE(m_ds->recordCount(), 2);
    QCOMPARE(m_ds->state(), Dataset::State::Browse);
    QCOMPARE(countWhere(m_conn->connectionName(), QStringLiteral("select count(*) from t")), 2);
    // Together with the total of 2 this rules out both kinds of write: an insert would make the
    // total 3, and a save would replace 'eins' and leave 1 here.
    QCOMPARE(
        countWhere(m_conn->connectionName(), QStringLiteral("select count(*) from t where name in ('eins', 'zwei')")),
        2);
    // The same step again, now without a lock, has to succeed.
    QCOMPARE(runStep(Step(step), *m_ds), QString());
}

void TstBusyNotice::nothingElseStartsWhileAStatementWaits()
{
    openLite();
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.w));
    // a timer that would write every few milliseconds
    int timerWrites = 0;
    // Not started until the notice is up, so that its ticks fall into the wait.
    QTimer writer;
    writer.setInterval(5);
    QObject::connect(&writer, &QTimer::timeout, [&] {
        try {
            // A run() refused while another statement waits throws DbError. The increment below is
            // then skipped, so timerWrites counts just the calls that got through.
            m_conn->run(
                [&] { QSqlQuery(m_conn->db()).exec(QStringLiteral("INSERT INTO t (name) VALUES ('Zeitgeber')")); });
            ++timerWrites;
        } catch (const DbError &) {
        }
    });
    FileLock other(m_file);
    QVERIFY(other.hold());
    QString queuedRefusal;
    int clicksWhileWaiting = -1, shortcutsWhileWaiting = -1;
    whenShown([&](QFrame *) {
        writer.start();
        QTest::mouseClick(window.button, Qt::LeftButton);
        QTest::keyClick(&window.w, Qt::Key_R, Qt::ControlModifier);
        // a queued call that reaches the connection while it waits
        try {
            // Runs inside the insert's own wait, on the same dataset. The refusal has to reach
            // this caller as a DbError, and the insert must still succeed afterwards.
            m_ds->reopen(true);
        } catch (const DbError &e) {
            queuedRefusal = e.text();
        }
        // Copied before the release, so the values show what reached the window while the
        // statement was still waiting.
        clicksWhileWaiting = window.clicks;
        shortcutsWhileWaiting = window.shortcuts;
        other.release();
    });
    m_since.start();
    QCOMPARE(runStep(Step::Insert, *m_ds), QString());
    // Stopped before the rows are counted; once the connection is free again, a tick could really
    // write.
    writer.stop();
    QCOMPARE(clicksWhileWaiting, 0);
    QCOMPARE(shortcutsWhileWaiting, 0);
    QCOMPARE(queuedRefusal, DbWorker::busyText());
    QCOMPARE(timerWrites, 0);
    // The two original rows and the one insert. A write by the timer would show up here as a
    // fourth.
    QCOMPARE(countWhere(m_conn->connectionName(), QStringLiteral("select count(*) from t")), 3);

    // afterwards the same input reaches the window again
    QTest::mouseClick(window.button, Qt::LeftButton);
    QTest::keyClick(&window.w, Qt::Key_R, Qt::ControlModifier);
    // Exactly 1 also shows that the earlier click was dropped and not merely held back, which
    // would give 2.
    QCOMPARE(window.clicks, 1);
    QCOMPARE(window.shortcuts, 1);
}

void TstBusyNotice::quickStatementsShowNothing()
{
    openLite();
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.w));
    bool shown = false;
    connect(m_notice.get(), &BusyNoticeWidget::shown, this, [&] { shown = true; });
    // Even rounds save and odd ones refresh, ten of each. The flag is checked after the loop, so
    // one showing in any round fails the test.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(runStep(i % 2 ? Step::Refresh : Step::Save, *m_ds), QString());
    QVERIFY(!shown);
}

// The auto-refresh asks for the stamp on every tick, on the window's thread:
// a locked file answers "unknown" at once, and the statements after it
// wait for the lock as before.
void TstBusyNotice::changeStampDoesNotWaitForALockedFile()
{
    openLite();
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.w));
    const changecounter::Stamp before = changecounter::read(*m_conn);
    QVERIFY(before.valid());
    // Reading twice without a change in between gives the same stamp, so a difference at the end
    // comes from the other program's commit.
    QCOMPARE(changecounter::read(*m_conn), before);

    FileLock other(m_file);
    QVERIFY(other.hold());
    bool shown = false;
    connect(m_notice.get(), &BusyNoticeWidget::shown, this, [&] { shown = true; });
    QElapsedTimer looking;
    looking.start();
    QVERIFY(!changecounter::read(*m_conn).valid());
    // The bound is the delay after which the notice would appear. The lock is not released until
    // later, so the answer cannot come from the lock having gone.
    QVERIFY2(looking.elapsed() < 1000, qPrintable(QString::number(looking.elapsed())));
    QVERIFY(!shown);

    // a refresh still waits for the lock, with the notice, and reads the row
    // the other program added
    sqlite3_exec(other.db(), "INSERT INTO t (name) VALUES ('von nebenan')", nullptr, nullptr, nullptr);
    whenShown([&](QFrame *) { other.release(); });
    m_since.start();
    QCOMPARE(runStep(Step::Refresh, *m_ds), QString());
    QCOMPARE(m_shownText, BusyNotice::lockedFileText());
    QCOMPARE(m_ds->recordCount(), 3);
    const changecounter::Stamp after = changecounter::read(*m_conn);
    QVERIFY(after.valid());
    // The other program's insert was committed by the release, so the stamp has to differ from the
    // first one.
    QVERIFY(after != before);
}

// The lock outlasts the wait: the save says the file is locked (not that
// the table has no key), keeps the row as typed, and stores it once later.
void TstBusyNotice::saveOnAFileLockedTooLongSaysSo()
{
    openLite();
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.w));
    FileLock other(m_file);
    QVERIFY(other.hold());
    // No action is set with whenShown(), so the lock stays and the wait has to end by itself.
    m_since.start();
    const QString failure = runStep(Step::Save, *m_ds);
    QVERIFY2(failure.startsWith(QStringLiteral("Die Datenbank ist gerade durch einen anderen Zugriff gesperrt.")),
             qPrintable(failure));
    QCOMPARE(m_shownText, BusyNotice::lockedFileText());
    other.release();
    // The failed step was cancelled in runStep(), so this one edits the first row afresh.
    QCOMPARE(runStep(Step::Save, *m_ds), QString());
    QCOMPARE(countWhere(m_conn->connectionName(), QStringLiteral("select count(*) from t where name = 'geändert'")), 1);
    // Still two rows: the save changed 'eins' in place and added nothing.
    QCOMPARE(countWhere(m_conn->connectionName(), QStringLiteral("select count(*) from t")), 2);
}

void TstBusyNotice::silentServerEndsInAMessage_data()
{
    QTest::addColumn<int>("step");
    QTest::newRow("refresh") << int(Step::Refresh);
    QTest::newRow("save") << int(Step::Save);
}

namespace {
// A table on a private MariaDB server, with the program's connection to it.
struct ServerTable {
    testsupport::PrivateMariaDb server;
    QString db;
    bool ready = false;

    // The server has to run before the database can be created on it. Returns true only if the
    // table and both rows are there.
    bool start()
    {
        if (!server.start())
            return false;
        db = testsupport::createMariaDbDatabase(QStringLiteral("tst_busy"));
        const QString name = QStringLiteral("tst_busy_setup");
        {
            // The inner block ends the life of d and q before removeDatabase(), which otherwise
            // warns that the connection is still in use.
            QSqlDatabase d = testsupport::openMariaDb(name, db);
            QSqlQuery q(d);
            ready = q.exec(QStringLiteral("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(50))")) &&
                    q.exec(QStringLiteral("INSERT INTO t (name) VALUES ('eins'), ('zwei')"));
        }
        QSqlDatabase::removeDatabase(name);
        return ready;
    }
    // Uses a short-lived connection of its own, so it shows what the server has stored, whatever
    // state the program's connection is in. The condition is pasted into the SQL as it stands. -1
    // means the query failed.
    int count(const QString &where)
    {
        const QString name = QStringLiteral("tst_busy_count");
        int n = -1;
        {
            QSqlDatabase d = testsupport::openMariaDb(name, db);
            QSqlQuery q(d);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM t WHERE ") + where) && q.next())
                n = q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase(name);
        return n;
    }
};
} // namespace

void TstBusyNotice::silentServerEndsInAMessage()
{
    QV_REQUIRE_MARIADB();
    QFETCH(int, step);
    ServerTable s;
    QVERIFY2(s.start(), qPrintable(s.server.error()));
    openServer(s.db);
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.w));

    QVERIFY(s.server.freeze());
    m_since.start();
    const QString failure = runStep(Step(step), *m_ds);
    // Taken before the server resumes, so it covers the step alone.
    const qint64 took = m_since.elapsed();
    // Resumed before the checks on the result, because a failing QVERIFY leaves the function at
    // once and would skip it.
    QVERIFY(s.server.resume());
    QVERIFY2(took < 15000, qPrintable(QString::number(took)));
    QVERIFY(!failure.isEmpty());
    QVERIFY2(m_shownAfter >= 950 && m_shownAfter < 2000, qPrintable(QString::number(m_shownAfter)));
    QCOMPARE(m_shownText, BusyNotice::serverText());
    QVERIFY(!m_notice->box());
    // The failed refresh or save must leave the loaded list of two rows as it was.
    QCOMPARE(m_ds->recordCount(), 2);

    // the server answers again: the next step connects anew and works
    QCOMPARE(runStep(Step(step), *m_ds), QString());
    if (Step(step) == Step::Save)
        QCOMPARE(s.count(QStringLiteral("name = 'geändert'")), 1);
}

void TstBusyNotice::cancelOnASilentServer_data()
{
    QTest::addColumn<int>("step");
    QTest::newRow("refresh") << int(Step::Refresh);
    QTest::newRow("insert") << int(Step::Insert);
}

void TstBusyNotice::cancelOnASilentServer()
{
    QV_REQUIRE_MARIADB();
    QFETCH(int, step);
    ServerTable s;
    QVERIFY2(s.start(), qPrintable(s.server.error()));
    openServer(s.db);
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.w));

    QElapsedTimer sinceClick;
    whenShown([&](QFrame *box) {
        sinceClick.start();
        QTest::mouseClick(byName<QPushButton>(box, "busyNoticeCancel"), Qt::LeftButton);
    });
    QVERIFY(s.server.freeze());
    m_since.start();
    const QString failure = runStep(Step(step), *m_ds);
    // -1 if the button was never clicked. Read before resume(), so that the server waking up is
    // not counted.
    const qint64 afterClick = sinceClick.isValid() ? sinceClick.elapsed() : -1;
    QVERIFY(s.server.resume());
    QVERIFY(m_cancelOffered);
    // the second connection's KILL waits at most 2 s on the frozen server
    QVERIFY2(afterClick >= 0 && afterClick < 3500, qPrintable(QString::number(afterClick)));
    QVERIFY2(failure.startsWith(QStringLiteral("Der Schritt wurde abgebrochen")), qPrintable(failure));
    QCOMPARE(m_ds->recordCount(), 2);

    // The connection comes back. The insert goes out only on a connection
    // just seen alive, and that round trip was the one given up on: the
    // server never got the insert.
    QCOMPARE(runStep(Step::Refresh, *m_ds), QString());
    QCOMPARE(s.count(QStringLiteral("name = 'neu'")), 0);
    // The condition is true for all rows, so this is the size of the table: the two from start()
    // and nothing added.
    QCOMPARE(s.count(QStringLiteral("1 = 1")), 2);
    QCOMPARE(m_ds->recordCount(), 2);
}

void TstBusyNotice::openServer(const QString &database)
{
    const testsupport::MariaDb m = testsupport::mariaDb();
    m_conn = std::make_unique<Connection>(QStringLiteral("tst_busy_server"));
    m_conn->setParams({Provider::MySQL, m.host, m.port, m.user, m.password, database});
    m_conn->open();
    m_ds = std::make_unique<Dataset>(QStringLiteral("T"), Dataset::Kind::Query, m_conn.get());
    m_ds->setSql(QStringLiteral("select id, name from t order by id"));
    m_ds->open();
}

// Another program holds the row the save changes: "Abbrechen" ends the
// statement on the server, so that it is not carried out once the other
// program lets go.
void TstBusyNotice::cancelWhileTheServerHoldsALock()
{
    QV_REQUIRE_MARIADB();
    ServerTable s;
    QVERIFY2(s.start(), qPrintable(s.server.error()));
    openServer(s.db);
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.w));
    const QString other = QStringLiteral("tst_busy_other");
    {
        // The handles end with the block, but the connection stays registered under its name with
        // its transaction open, and so the row lock outlasts them.
        QSqlDatabase d = testsupport::openMariaDb(other, s.db);
        QSqlQuery q(d);
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        // FOR UPDATE locks row 1 until the COMMIT below. It is the row Step::Save edits, so its
        // UPDATE has to wait on the server.
        QVERIFY(q.exec(QStringLiteral("SELECT name FROM t WHERE id = 1 FOR UPDATE")));
    }
    QElapsedTimer sinceClick;
    whenShown([&](QFrame *box) {
        sinceClick.start();
        QTest::mouseClick(byName<QPushButton>(box, "busyNoticeCancel"), Qt::LeftButton);
    });
    m_since.start();
    const QString failure = runStep(Step::Save, *m_ds);
    // The row is still locked here, so the step cannot have ended because the other program let
    // go.
    QVERIFY2(sinceClick.isValid() && sinceClick.elapsed() < 1500, qPrintable(QString::number(sinceClick.elapsed())));
    QVERIFY2(failure.startsWith(QStringLiteral("Der Schritt wurde abgebrochen")), qPrintable(failure));
    QCOMPARE(m_shownText, BusyNotice::serverText());
    {
        // Picks up the same open connection by name; its COMMIT is what frees the row.
        QSqlDatabase d = QSqlDatabase::database(other);
        QSqlQuery q(d);
        QVERIFY(q.exec(QStringLiteral("COMMIT")));
    }
    QSqlDatabase::removeDatabase(other);
    // Gives an UPDATE still pending on the server time to go through after the COMMIT, so that the
    // counts below would catch it.
    QTest::qWait(300);
    QCOMPARE(s.count(QStringLiteral("name = 'geändert'")), 0);
    QCOMPARE(s.count(QStringLiteral("name = 'eins'")), 1);
    // and the next save goes through on a new connection
    QCOMPARE(runStep(Step::Save, *m_ds), QString());
    QCOMPARE(s.count(QStringLiteral("name = 'geändert'")), 1);
}

QTEST_MAIN(TstBusyNotice)
#include "tst_busynotice.moc"
