// The edit lock on SQLite and on the private MariaDB server, with two
// connections standing for two users: ages at the limit, taking over,
// a limit of 0, and two users racing for one contract.
#include "data/connection.h"
#include "data/dataset.h"
#include "editor/editlock.h"
#include "tests/support/testsupport.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using editlock::Outcome;

namespace {
// The half second lets the tests check that ages count in whole seconds: a lock stored at 09:45:00
// is to count as exactly 900 s old, not as past the limit, and a new lock is expected to bear
// 10:00:00.
const QDateTime Now(QDate(2026, 12, 21), QTime(10, 0, 0, 500));
}

// One thread plays both users. m_qa and m_qb each work on a connection of their own, while exec()
// and rows() prepare and check the table through m_a. Races are staged with the callback that
// acquire() takes as its last argument.
class TstEditLock : public QObject {
    Q_OBJECT
public:
    explicit TstEditLock(Provider p) : m_provider(p) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void lockByAge_data();
    void lockByAge();
    void lockWithoutTime_data();
    void lockWithoutTime();
    void freshContractIsTaken();
    void twoUsersInsertAtOnce();
    void twoUsersTakeOverAtOnce();
    void stillHeldAfterTakeOver();
    void releaseRemovesEveryRowOfTheContract();

private:
    // Hides QObject::connect inside this class; connecting a signal here needs the qualified name.
    std::unique_ptr<Connection> connect(const QString &name);
    void exec(const QString &sql);
    int rows(const QString &where);

    Provider m_provider;
    QTemporaryDir m_dir;
    QString m_file, m_mariaDb;
    // Declared before the datasets, which are built on raw pointers to these connections. Members
    // die in reverse order, so the datasets go first, as they do in cleanup().
    std::unique_ptr<Connection> m_a, m_b;
    std::unique_ptr<Dataset> m_qa, m_qb;
};

void TstEditLock::initTestCase()
{
    if (m_provider == Provider::MySQL) {
        QV_REQUIRE_MARIADB();
        // Created once for the whole run. On SQLite the name stays empty, which tells
        // cleanupTestCase() that there is nothing to drop.
        m_mariaDb = testsupport::createMariaDbFromScript(QStringLiteral("qv_lock"));
    }
}

void TstEditLock::cleanupTestCase()
{
    if (!m_mariaDb.isEmpty())
        testsupport::dropMariaDbDatabase(m_mariaDb);
}

std::unique_ptr<Connection> TstEditLock::connect(const QString &name)
{
    auto c = std::make_unique<Connection>(name);
    ConnectionParams p;
    p.provider = m_provider;
    if (m_provider == Provider::SQLite) {
        p.database = m_file;
    } else {
        const testsupport::MariaDb m = testsupport::mariaDb();
        p = {Provider::MySQL, m.host, m.port, m.user, m.password, m_mariaDb};
    }
    c->setParams(p);
    c->open();
    return c;
}

void TstEditLock::init()
{
    // init() also runs before each data row, so SQLite starts from a new copy every time. The one
    // MariaDB database is shared by all tests; there the DELETE below keeps out the rows of an
    // earlier test.
    if (m_provider == Provider::SQLite)
        m_file = testsupport::copyTemplateDatabase(m_dir.path());
    m_a = connect(QStringLiteral("lock_a"));
    m_b = connect(QStringLiteral("lock_b"));
    m_qa = std::make_unique<Dataset>(QStringLiteral("qry_open"), Dataset::Kind::Query, m_a.get());
    m_qb = std::make_unique<Dataset>(QStringLiteral("qry_open"), Dataset::Kind::Query, m_b.get());
    exec(QStringLiteral("DELETE FROM NOpendItems"));
}

void TstEditLock::cleanup()
{
    m_qa.reset();
    m_qb.reset();
    m_a.reset();
    m_b.reset();
}

void TstEditLock::exec(const QString &sql)
{
    QSqlQuery q(m_a->db());
    // On failure this returns from exec() alone: the test is marked as failed, but the calling
    // function runs on.
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

int TstEditLock::rows(const QString &where)
{
    QSqlQuery q(m_a->db());
    // -1 marks a failed query, so that it can't pass for a count of 0.
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM NOpendItems WHERE ") + where) && q.next() ? q.value(0).toInt()
                                                                                                 : -1;
}

void TstEditLock::lockByAge_data()
{
    // Ages are in seconds, limits in minutes. 15 minutes are 900 s: at 900 the lock still holds,
    // at 901 it is taken over.
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("owner");
    QTest::addColumn<int>("outcome");
    QTest::newRow("young") << 60 << 15 << 2 << int(Outcome::Locked);
    QTest::newRow("exactly at the limit") << 15 * 60 << 15 << 2 << int(Outcome::Locked);
    QTest::newRow("one second past") << 15 * 60 + 1 << 15 << 2 << int(Outcome::TakenOver);
    // Owner 7 is the very user who asks below. A young lock keeps him out too, since the same user
    // may have the contract open at another place.
    QTest::newRow("own young lock elsewhere") << 10 << 15 << 7 << int(Outcome::Locked);
    QTest::newRow("limit 0 never expires") << 100000 << 0 << 2 << int(Outcome::Locked);
}

void TstEditLock::lockByAge()
{
    QFETCH(int, ageSeconds);
    QFETCH(int, limit);
    QFETCH(int, owner);
    QFETCH(int, outcome);
    // For an age of 900 s: 10:00:00.500 less 900 s less 500 ms gives 09:45:00.000, so the text
    // without milliseconds loses nothing.
    const QDateTime taken = Now.addSecs(-ageSeconds).addMSecs(-500); // as stored: whole seconds
    exec(QStringLiteral("INSERT INTO NOpendItems (VID, OpenFromID, openDT) VALUES (5, %1, '%2')")
             .arg(owner)
             .arg(taken.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    const editlock::Result r = editlock::acquire(*m_qa, 5, 7, Now, limit);
    QCOMPARE(int(r.outcome), outcome);
    // Taking over must not leave a second row beside the old one.
    QCOMPARE(rows(QStringLiteral("VID = 5")), 1);
    if (outcome == int(Outcome::TakenOver)) {
        QCOMPARE(rows(QStringLiteral("VID = 5 AND OpenFromID = 7")), 1);
        QCOMPARE(r.lock.openedAt, QDateTime(QDate(2026, 12, 21), QTime(10, 0, 0)));
    } else {
        QCOMPARE(rows(QStringLiteral("VID = 5 AND OpenFromID = %1").arg(owner)), 1); // unchanged
        QVERIFY(!r.lock.valid());
    }
}

void TstEditLock::lockWithoutTime_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("outcome");
    // Without a time there is no age to compare. With a limit such a lock counts as expired, and
    // the outcome is Taken, not TakenOver; with limit 0 it blocks like any other.
    QTest::newRow("with a limit: expired") << 15 << int(Outcome::Taken);
    QTest::newRow("limit 0: nothing expires") << 0 << int(Outcome::Locked);
}

void TstEditLock::lockWithoutTime()
{
    QFETCH(int, limit);
    QFETCH(int, outcome);
    exec(QStringLiteral("INSERT INTO NOpendItems (VID, OpenFromID, openDT) VALUES (6, 2, NULL)"));
    const editlock::Result r = editlock::acquire(*m_qa, 6, 7, Now, limit);
    QCOMPARE(int(r.outcome), outcome);
    QCOMPARE(rows(QStringLiteral("VID = 6")), 1);
    QCOMPARE(rows(QStringLiteral("VID = 6 AND OpenFromID = 7")), outcome == int(Outcome::Taken) ? 1 : 0);
    QCOMPARE(r.lock.valid(), outcome == int(Outcome::Taken));
}

void TstEditLock::freshContractIsTaken()
{
    const editlock::Result r = editlock::acquire(*m_qa, 9, 3, Now, 15);
    QCOMPARE(r.outcome, Outcome::Taken);
    QVERIFY(r.lock.valid());
    QCOMPARE(rows(QStringLiteral("VID = 9 AND OpenFromID = 3")), 1);
    // the next user finds it young
    QCOMPARE(editlock::acquire(*m_qb, 9, 4, Now.addSecs(30), 15).outcome, Outcome::Locked);
    QCOMPARE(rows(QStringLiteral("VID = 9")), 1);
}

void TstEditLock::twoUsersInsertAtOnce()
{
    // both find no lock; user B inserts while user A is between read and write
    editlock::Result b;
    // acquire() runs the callback inside itself, so B's whole call finishes in A's gap. This gives
    // the same order in every run, without threads.
    const editlock::Result a =
        editlock::acquire(*m_qa, 11, 1, Now, 15, [&] { b = editlock::acquire(*m_qb, 11, 2, Now, 15); });
    QCOMPARE(int(a.outcome == Outcome::Taken) + int(b.outcome == Outcome::Taken), 1);
    QCOMPARE(b.outcome, Outcome::Taken); // B wrote first
    QCOMPARE(a.outcome, Outcome::Locked);
    // The loser may not leave a row behind, or the contract would stay locked for him as well.
    QCOMPARE(rows(QStringLiteral("VID = 11")), 1);
    QCOMPARE(rows(QStringLiteral("VID = 11 AND OpenFromID = 2")), 1);

    // the same with both inserts done before either reads back
    exec(QStringLiteral("DELETE FROM NOpendItems"));
    editlock::Result d;
    // The calls are nested: user 3's row goes in during the gap of user 2, whose call in turn runs
    // in the gap of user 1. Both find the table empty first and lose only after that.
    const editlock::Result c = editlock::acquire(*m_qa, 12, 1, Now, 15, [&] {
        d = editlock::acquire(*m_qb, 12, 2, Now, 15, [&] {
            exec(QStringLiteral(
                "INSERT INTO NOpendItems (VID, OpenFromID, openDT) VALUES (12, 3, '2026-12-21 10:00:00')"));
        });
    });
    // user 3's row came first: neither of the two gets change mode
    QCOMPARE(c.outcome, Outcome::Locked);
    QCOMPARE(d.outcome, Outcome::Locked);
    QCOMPARE(rows(QStringLiteral("VID = 12")), 1);
}

void TstEditLock::twoUsersTakeOverAtOnce()
{
    exec(QStringLiteral("INSERT INTO NOpendItems (VID, OpenFromID, openDT) VALUES (20, 9, '2026-12-21 09:00:00')"));
    editlock::Result b;
    // A decides to take over from user 9, but by the time A writes, the row belongs to user 2. A's
    // write must not hit a row that has changed since it was read.
    const editlock::Result a =
        editlock::acquire(*m_qa, 20, 1, Now, 15, [&] { b = editlock::acquire(*m_qb, 20, 2, Now, 15); });
    QCOMPARE(b.outcome, Outcome::TakenOver);
    QCOMPARE(a.outcome, Outcome::Locked);
    QCOMPARE(rows(QStringLiteral("VID = 20 AND OpenFromID = 2")), 1);
}

void TstEditLock::stillHeldAfterTakeOver()
{
    const editlock::Result mine = editlock::acquire(*m_qa, 30, 1, Now, 15);
    QVERIFY(editlock::stillHeld(*m_qa, 30, mine.lock));
    // twenty minutes later another user takes the expired lock over
    const editlock::Result theirs = editlock::acquire(*m_qb, 30, 2, Now.addSecs(20 * 60), 15);
    QCOMPARE(theirs.outcome, Outcome::TakenOver);
    // The lock value in `mine` is unchanged, so the answer has to come from the table.
    QVERIFY(!editlock::stillHeld(*m_qa, 30, mine.lock));
    QVERIFY(editlock::stillHeld(*m_qb, 30, theirs.lock));
    // deleted at another login: held by nobody
    editlock::release(*m_qb, 30);
    QVERIFY(!editlock::stillHeld(*m_qb, 30, theirs.lock));
}

void TstEditLock::releaseRemovesEveryRowOfTheContract()
{
    // The table accepts two rows for one contract. release() goes by the contract alone, so the
    // rows of users 1 and 2 both go, and user 1's row for contract 41 stays.
    exec(QStringLiteral("INSERT INTO NOpendItems (VID, OpenFromID, openDT) VALUES (40, 1, '2026-12-21 09:00:00'), "
                        "(40, 2, '2026-12-21 09:10:00'), (41, 1, '2026-12-21 09:00:00')"));
    editlock::release(*m_qa, 40);
    QCOMPARE(rows(QStringLiteral("VID = 40")), 0);
    QCOMPARE(rows(QStringLiteral("VID = 41")), 1);
}

QV_MAIN_BOTH_BACKENDS(TstEditLock, QCoreApplication)

#include "tst_editlock.moc"
