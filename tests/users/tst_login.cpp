// The two logins and the log-off on a running program, on SQLite and on the
// private MariaDB server, driven through the login panels: the attempt
// limit and the lock-out (with and without a limit, several users, the
// administrator, failures left from an earlier run), user ids in other
// letter case and with umlauts, old-form passwords replaced at a login and
// left alone by a failed one, the program password, the expired password,
// the release of the user's own edit locks, the states after log-off, the
// clamped limit, shortcuts of disabled commands, and Return on a focused
// panel button.
#include "tests/support/byname.h"
#include "app/tform1.h"
#include "data/clock.h"
#include "data/datamodule.h"
#include "data/passwordhash.h"
#include "data/programstate.h"
#include "tests/support/fixtures.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"
#include "users/tfrm_pwchange.h"
#include "users/tfrm_userdata.h"
#include "users/useradministration.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {

using fixtures::count;
using fixtures::dbValue;
// The program's time in these tests. The stored dates are chosen around it: 2026-12-20 is
// yesterday, and 30 days back is 2026-11-21 10:00:00.
const QDateTime Now(QDate(2026, 12, 21), QTime(10, 0));

const QString IdMissing = QStringLiteral("User-ID fehlt!");
const QString NoSuchId = QStringLiteral("User-ID besteht nicht!");
const QString IsLocked = QStringLiteral("Der angegebene Benutzer ist gesperrt!");
const QString PwMissing = QStringLiteral("Passwort fehlt!");
const QString Wrong = QStringLiteral("Es wurde ein falsches Passwort eingegeben!");
const QString LockOut = QStringLiteral("Aufgrund zuviel durchgeführter Anmeldeversuche wurde der Benutzer gesperrt!");
const QString ProgramPwMissing = QStringLiteral("Es wurde kein Passwort eingegeben!");
const QString Expired = QStringLiteral("Das Passwort ist abgelaufen und muss geändert werden!");
// Message texts are compared whole, so the \r\n inside this one is part of the expectation.
const QString LocksLeft =
    QStringLiteral("Es sind noch Verträge aufgrund einer noch bestehenden Anmeldung mit dieser UserID "
                   "gesperrt!\r\nDurch diese Anmeldung werden diese Vertragssperren aufgehoben!");

// The stored form of a password, with a fixed salt and few iterations.
QString stored(const QString &password)
{
    // The fixed salt gives the same text for the same password at each call, so a test can compare
    // whole stored values. The 1000 iterations also set these values apart from those the program
    // writes itself, which the tests expect to begin with a count of 100000.
    return passwordhash::hashWithSalt(password, QByteArray::fromHex("009e604a6e419cd6a010ed980eea3d8a"), 1000);
}
// The old form: the MD5 digest of the 8-bit text, upper-case hex.
QString oldForm(const QString &password)
{
    // The digest runs over Windows-1252 bytes, where "ü" is one byte; hashing the UTF-8 text,
    // where it is two, would give another value for passwords with umlauts.
    return QString::fromLatin1(
        QCryptographicHash::hash(passwordhash::windows1252(password), QCryptographicHash::Md5).toHex().toUpper());
}

// Admin (1) comes with the template in group 1, which has every right;
// group 2 may only create contracts.
QStringList users()
{
    // The rows differ on purpose. The failure counter starts as NULL (Admin, bernd), 0 (anna) or 2
    // (carla); dora is locked, emil is deleted, olga has the old password form, and the id "an%"
    // contains a wildcard character of LIKE. Only Admin and anna belong to group 1. The lock-out,
    // user id and rights tests depend on these values, so a change here shifts their expected
    // results.
    return {
        QStringLiteral("UPDATE Users SET PW = '%1', PWChange = '2026-12-01 08:00:00', logoncount = NULL WHERE ID = 1")
            .arg(stored(QStringLiteral("Admin-Pw1"))),
        QStringLiteral("INSERT INTO rights (ID, Title, ContractNew) VALUES (2, 'Neuanlage', 1)"),
        QStringLiteral(
            "INSERT INTO Users (ID, UserID, Lastname, Firstname, Rights, PW, PWChange, Locked, deleted, logoncount) "
            "VALUES "
            "(2, 'anna', 'Arm', 'Anna', 1, '%1', '2026-12-01 08:00:00', NULL, NULL, 0), "
            "(3, 'bernd', 'Berg', 'Bernd', 2, '%2', '2026-12-01 08:00:00', NULL, NULL, NULL), "
            "(4, 'carla', 'Clas', 'Carla', 2, '%3', '2026-12-01 08:00:00', NULL, NULL, 2), "
            "(5, 'Müller', 'Müller', 'Max', 2, '%4', '2026-12-01 08:00:00', NULL, NULL, 0), "
            "(6, 'dora', 'Dorn', 'Dora', 2, '%5', '2026-12-01 08:00:00', '2026-12-02 10:00:00', NULL, 0), "
            "(7, 'emil', 'Eck', 'Emil', 2, '%6', '2026-12-01 08:00:00', NULL, '2026-12-03 10:00:00', 0), "
            "(8, 'olga', 'Ohm', 'Olga', 2, '%7', '2026-12-01 08:00:00', NULL, NULL, 0), "
            "(9, 'an%', 'Prozent', 'Paul', 2, '%8', '2026-12-01 08:00:00', NULL, NULL, 0)")
            .arg(stored(QStringLiteral("Anna-Pw1")), stored(QStringLiteral("Bernd-Pw1")),
                 stored(QStringLiteral("Carla-Pw1")), stored(QStringLiteral("Max-Pw1")),
                 stored(QStringLiteral("Dora-Pw1")), stored(QStringLiteral("Emil-Pw1")),
                 oldForm(QStringLiteral("Grüße-1")), stored(QStringLiteral("Paul-Pw1"))),
    };
}

// The clear text for the users above, looked up by the exact spelling of the id. An id that is not
// in the table gives an empty string, which a test would then type as an empty password.
QString passwordOf(const QString &userId)
{
    static const QHash<QString, QString> pw = {
        {QStringLiteral("Admin"), QStringLiteral("Admin-Pw1")}, {QStringLiteral("anna"), QStringLiteral("Anna-Pw1")},
        {QStringLiteral("bernd"), QStringLiteral("Bernd-Pw1")}, {QStringLiteral("carla"), QStringLiteral("Carla-Pw1")},
        {QStringLiteral("Müller"), QStringLiteral("Max-Pw1")},  {QStringLiteral("dora"), QStringLiteral("Dora-Pw1")},
        {QStringLiteral("emil"), QStringLiteral("Emil-Pw1")},   {QStringLiteral("olga"), QStringLiteral("Grüße-1")},
    };
    return pw.value(userId);
}

QString storedPw(int id) { return dbValue(QStringLiteral("SELECT PW FROM Users WHERE ID = %1").arg(id)).toString(); }

// One column of a query's rows on the program's connection.
QStringList rows(const QString &sql)
{
    // A failed query returns one marker row, so it cannot pass for an empty result in tests that
    // expect no rows.
    QSqlQuery q(DM->ADOConnection1->db());
    if (!q.exec(sql))
        return {QStringLiteral("<failed>")};
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}
QStringList lockedUsers()
{
    // Ordering by ID fixes the sequence the tests expect: bernd (3) or carla (4) comes before dora
    // (6).
    return rows(QStringLiteral("SELECT UserID FROM Users WHERE Locked IS NOT NULL ORDER BY ID"));
}
// "user=count" for every user whose failure counter is neither empty nor 0.
QStringList counters()
{
    // For a NULL counter the comparison gives NULL, so that row drops out just as a 0 does. The
    // two back ends need different SQL because || is a logical OR in MariaDB by default.
    return rows(QStringLiteral("SELECT %1 FROM Users WHERE logoncount <> 0 ORDER BY ID")
                    .arg(DM->ADOConnection1->provider() == Provider::MySQL
                             ? QStringLiteral("CONCAT(UserID, '=', logoncount)")
                             : QStringLiteral("UserID || '=' || logoncount")));
}

QLineEdit *edit(const char *name) { return byName<QLineEdit>(Form1, name); }
QAction *action(const char *name) { return byName<QAction>(Form1, name); }
// The tests take a main form that is no longer visible as the end of the program; the test process
// itself goes on.
bool ended() { return !Form1->isVisible(); }

} // namespace

// Each test function gets a new program run on the provider given to the constructor. init() fixes
// the clock and makes the run, startWith() fills the database and starts the program, login()
// works the panel like a user, and the test then reads messages, widgets, global program state and
// database rows. Functions ending in _data supply the rows for the function of the same name.
class TstLogin : public QObject {
    Q_OBJECT
public:
    explicit TstLogin(Provider p) : m_provider(p) {}

private slots:
    void init();
    void cleanup();

    void lockOut_data();
    void lockOut();
    void focusAfterRefusal_data();
    void focusAfterRefusal();
    void userIds_data();
    void userIds();
    void oldFormReplacedAtLogin();
    void failedAttemptKeepsStoredValue_data();
    void failedAttemptKeepsStoredValue();
    void programPassword_data();
    void programPassword();
    void programPasswordLimit();
    void expiry_data();
    void expiry();
    void ownLocks_data();
    void ownLocks();
    void logoffRestoresFixedStates();
    void cancelEndsTheProgram_data();
    void cancelEndsTheProgram();
    void returnOnAFocusedButton_data();
    void returnOnAFocusedButton();
    void maxlogonClamped_data();
    void maxlogonClamped();
    void disabledCommandsDoNotRun();
    void followUpCheckAtLogin_data();
    void followUpCheckAtLogin();
    void databaseFaultKeepsThePanel();
    void lockThatCannotBeWrittenStillEnds();

private:
    // The program started in user login with the users above.
    void startWith(const QStringList &more = {}, int mode = 2);
    // Types the id and the password and clicks "Anmelden" (or presses Return
    // in the password field).
    void login(const QString &userId, const QString &password, bool byReturn = false);
    bool loggedIn() const;
    Provider m_provider;
    // Keeps the program's clock at Now while it lives.
    std::unique_ptr<Clock::Override> m_clock;
    std::unique_ptr<fixtures::ProgramRun> m_run;
};

void TstLogin::init()
{
    // The macro leaves init() by a skip or a failure when no server is configured, so neither the
    // clock nor the run is made then.
    if (m_provider == Provider::MySQL)
        QV_REQUIRE_MARIADB();
    // The clock is set before the run exists and released after it in cleanup(), so the program
    // does not meet the real time while it starts or ends.
    m_clock = std::make_unique<Clock::Override>(Now);
    m_run = std::make_unique<fixtures::ProgramRun>();
}

void TstLogin::cleanup()
{
    // The run goes first, while the fixed clock still holds. reset() on an empty pointer does
    // nothing, so this also fits an init() that returned early.
    m_run.reset();
    m_clock.reset();
}

void TstLogin::startWith(const QStringList &more, int mode)
{
    // The order matters: users first, then the default options, then the test's own statements, so
    // that an UPDATE in "more" replaces a default. With {"UPDATE optionen SET maxlogon = 1"} the
    // limit is 1 and not 3. RefreshTime and maxpasswordage are 0 here, and the tests for the
    // refresh timer and the password expiry set them themselves.
    m_run->prepare(m_provider, users() +
                                   QStringList{QStringLiteral("UPDATE optionen SET Login = %1, RefreshTime = 0, "
                                                              "maxpasswordage = 0, maxlogon = 3")
                                                   .arg(mode)} +
                                   more);
    m_run->start();
    // These checks return from startWith() only; the calling test is then marked as failed but
    // still runs its next lines.
    QCOMPARE(DM->ADOConnection1->provider(), m_provider);
    QVERIFY(Program.run.StartupPending);
    // QApplication::focusWidget(), which the Tab test uses, returns a widget only while its window
    // is active.
    QApplication::setActiveWindow(Form1);
    // the panel's first field has the focus: the user can type at once
    QVERIFY(Form1->focusWidget() == edit(mode == 2 ? "Edit3" : "Edit4"));
    // Saves a picture of the panel only when the variable names a folder. The file name contains
    // just the mode, so a later start in the same mode overwrites the earlier picture.
    if (const QString dir = qEnvironmentVariable("QUORVANTA_GRAB_DIR"); !dir.isEmpty())
        Form1->grab().save(QStringLiteral("%1/login-mode-%2.png").arg(dir).arg(mode));
    // Messages of the start are dropped here, so the lists the tests compare begin with the first
    // login attempt. A test that wants to see the messages of the start cannot use this helper.
    m_run->dialogs().clearRecords();
}

// Does not check the result, because many callers expect a refusal. Answers to boxes that the
// login opens must be queued beforehand, since they are used up while the click or key press is
// being handled.
void TstLogin::login(const QString &userId, const QString &password, bool byReturn)
{
    modal::retype(edit("Edit3"), userId);
    modal::retype(edit("Edit2"), password);
    if (byReturn)
        QTest::keyClick(edit("Edit2"), Qt::Key_Return);
    else
        QTest::mouseClick(byName<QPushButton>(Form1, "BTN_Anmeldung"), Qt::LeftButton);
}

bool TstLogin::loggedIn() const
{
    // No single condition is enough. StartupPending stays false after a log-off, so it cannot show
    // that a user has left, and CurrentUserId remains 0 after a login with the program password,
    // so this test fits the user login only.
    return !Program.run.StartupPending && byName<QFrame>(Form1, "SMPN_Anmeldung")->isHidden() &&
           byName<QFrame>(Form1, "pnl_MainGrid")->isVisible() && Program.user.CurrentUserId != 0;
}

void TstLogin::lockOut_data()
{
    QTest::addColumn<int>("maxlogon");
    QTest::addColumn<QStringList>("attempts"); // "id:password"; "*" is the user's right password
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QStringList>("locked");   // users locked afterwards
    QTest::addColumn<QStringList>("counters"); // failure counters other than empty or 0 afterwards

    // dora is locked in the fixture; bernd's counter is empty, carla's holds 2
    // from an earlier run; the administrator's is empty
    const QStringList start = {"dora"};
    // The counter goes from empty to 1, 2 and 3; at 3 the lock-out message follows the one for the
    // wrong password.
    QTest::newRow("limit 3, one user three times")
        << 3 << QStringList{"bernd:x", "bernd:y", "bernd:z"} << QStringList{Wrong, Wrong, Wrong, LockOut} << true
        << QStringList{"bernd", "dora"} << QStringList{"bernd=3", "carla=2"};
    // Two limits are at work: failures per user and attempts per program run. No user here has
    // more than one failure, but three attempts are used up, so the fourth click ends the program
    // without a message although its password is right. anna's counter stays at 1 because no login
    // took place to clear it.
    QTest::newRow("limit 3, three users lock nobody, the fourth click ends")
        << 3 << QStringList{"bernd:x", "anna:x", "Müller:x", "anna:*"} << QStringList{Wrong, Wrong, Wrong} << true
        << start << QStringList{"anna=1", "bernd=1", "carla=2", "Müller=1"};
    // The stored counter is 2, so a single failure reaches 3 and locks, although it is the first
    // attempt of this run.
    QTest::newRow("limit 3, failures of an earlier run count")
        << 3 << QStringList{"carla:x"} << QStringList{Wrong, LockOut} << true << QStringList{"carla", "dora"}
        << QStringList{"carla=3"};
    QTest::newRow("limit 3, an empty password counts")
        << 3 << QStringList{"carla:"} << QStringList{PwMissing, LockOut} << true << QStringList{"carla", "dora"}
        << QStringList{"carla=3"};
    // anna's counter goes to 1 and back to 0, so she is missing from the expected list, while
    // carla's 2 from earlier is left alone.
    QTest::newRow("limit 3, a success sets the counter back")
        << 3 << QStringList{"anna:x", "anna:*"} << QStringList{Wrong} << false << start << QStringList{"carla=2"};
    // Both spellings of the id count for the same user, which gives Admin=2. The lock-out message
    // appears and the program ends, but the list of locked users does not change.
    QTest::newRow("limit 2, the administrator is told but not locked")
        << 2 << QStringList{"Admin:x", "ADMIN:"} << QStringList{Wrong, PwMissing, LockOut} << true << start
        << QStringList{"Admin=2", "carla=2"};
    QTest::newRow("limit 1, the first failure locks")
        << 1 << QStringList{"bernd:x"} << QStringList{Wrong, LockOut} << true << QStringList{"bernd", "dora"}
        << QStringList{"bernd=1", "carla=2"};
    // With limit 0 the attempts of this run decide and the stored counters are not written: bernd
    // gets locked, yet his counter stays empty.
    QTest::newRow("limit 0, the third attempt locks, counters untouched")
        << 0 << QStringList{"bernd:x", "bernd:", "bernd:x"} << QStringList{Wrong, PwMissing, Wrong, LockOut} << true
        << QStringList{"bernd", "dora"} << QStringList{"carla=2"};
    // The user of the third attempt is locked, not the one who failed before. carla's counter
    // keeps its 2 because it is not touched with limit 0.
    QTest::newRow("limit 0, another user at the third attempt is the one locked")
        << 0 << QStringList{"bernd:x", "anna:x", "carla:x"} << QStringList{Wrong, Wrong, Wrong, LockOut} << true
        << QStringList{"carla", "dora"} << QStringList{"carla=2"};
    // There is no user to lock at the third attempt, so the program ends after the refusal without
    // the lock-out message.
    QTest::newRow("limit 0, an unknown id at the third attempt ends without a lock")
        << 0 << QStringList{"bernd:x", "bernd:x", "niemand:x"} << QStringList{Wrong, Wrong, NoSuchId} << true << start
        << QStringList{"carla=2"};
    QTest::newRow("limit 0, the administrator is not locked")
        << 0 << QStringList{"Admin:x", "Admin:x", "Admin:x"} << QStringList{Wrong, Wrong, Wrong, LockOut} << true
        << start << QStringList{"carla=2"};
    // A missing, an unknown and a locked id each use up an attempt but raise no user's counter, so
    // the third one ends the program and nobody is locked.
    QTest::newRow("limit 3, refusals before the password end at the third")
        << 3 << QStringList{":x", "niemand:x", "dora:*"} << QStringList{IdMissing, NoSuchId, IsLocked} << true << start
        << QStringList{"carla=2"};
    QTest::newRow("a deleted user does not exist, also with the right password")
        << 3 << QStringList{"emil:*"} << QStringList{NoSuchId} << false << start << QStringList{"carla=2"};
    QTest::newRow("a locked user is told so, also with the right password")
        << 3 << QStringList{"dora:*"} << QStringList{IsLocked} << false << start << QStringList{"carla=2"};
}

void TstLogin::lockOut()
{
    QFETCH(int, maxlogon);
    QFETCH(QStringList, attempts);
    QFETCH(QStringList, messages);
    QFETCH(bool, ends);
    QFETCH(QStringList, locked);
    QFETCH(QStringList, counters);
    startWith({QStringLiteral("UPDATE optionen SET maxlogon = %1").arg(maxlogon)});
    QCOMPARE(int(Program.options.MaxLogonAttempts), maxlogon);

    for (const QString &a : attempts) {
        // Checked before each attempt, so a program that ends too early fails here. Together with
        // the check of "ends" below, this ties the end to the last attempt in the list.
        QVERIFY2(!ended(), "the program ended before this attempt");
        // The id is the part before the first colon and the password is all that follows it: ":x"
        // means an empty id, and "bernd:" an empty password.
        const QString id = a.section(QLatin1Char(':'), 0, 0);
        QString pw = a.section(QLatin1Char(':'), 1);
        if (pw == QLatin1String("*"))
            pw = passwordOf(id);
        login(id, pw);
    }
    QCOMPARE(m_run->dialogs().messageTexts(), messages);
    QCOMPARE(ended(), ends);
    QCOMPARE(lockedUsers(), locked);
    // The fetched column has the same name as the helper function and hides it, hence the leading
    // "::".
    QCOMPARE(::counters(), counters);
    // Each refusal brings at least one message, so fewer messages than attempts means that one
    // attempt was accepted. With "anna:x" and "anna:*" that is 1 against 2, and she must be logged
    // in; with "emil:*" it is 1 against 1, and nothing is checked.
    if (!ends && messages.size() < attempts.size())
        QVERIFY(loggedIn());
}

void TstLogin::focusAfterRefusal_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("id missing") << ""
                                << "x" << IdMissing << "Edit3";
    QTest::newRow("unknown id") << "niemand"
                                << "x" << NoSuchId << "Edit3";
    QTest::newRow("locked") << "dora"
                            << "Dora-Pw1" << IsLocked << "Edit3";
    // A missing password sends the focus back to the id field; only a wrong one sends it to the
    // password field.
    QTest::newRow("password missing") << "bernd"
                                      << "" << PwMissing << "Edit3";
    QTest::newRow("password wrong") << "bernd"
                                    << "x" << Wrong << "Edit2";
}

void TstLogin::focusAfterRefusal()
{
    QFETCH(QString, userId);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    startWith();
    // Return in the user id field presses "Anmelden" as well
    modal::retype(edit("Edit2"), password);
    // The id is typed after the password, the reverse of login(), because Return is pressed in
    // this field.
    modal::retype(edit("Edit3"), userId);
    QTest::keyClick(edit("Edit3"), Qt::Key_Return);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{message});
    // The byte array made by toLatin1() lives until the end of the statement, long enough for the
    // lookup by name.
    QLineEdit *focused = edit(focus.toLatin1().constData());
    QVERIFY(Form1->focusWidget() == focused);
    // what is typed next replaces the refused text
    QCOMPARE(focused->selectedText(), focused->text());
    QVERIFY(byName<QFrame>(Form1, "SMPN_Anmeldung")->isVisible());
    QVERIFY(!byName<QFrame>(Form1, "pnl_MainGrid")->isVisible());
    // Each of these refusals uses up an attempt, also the one without an id, where no user is
    // involved.
    QCOMPARE(int(Program.user.LoginAttempts), 1);
    QCOMPARE(Program.user.CurrentUserId, 0);
}

void TstLogin::userIds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("user"); // 0: "User-ID besteht nicht!"
    QTest::newRow("as stored") << "anna"
                               << "Anna-Pw1" << 2;
    QTest::newRow("upper case") << "ANNA"
                                << "Anna-Pw1" << 2;
    QTest::newRow("mixed case") << "aNnA"
                                << "Anna-Pw1" << 2;
    // Only the case of the ASCII letter differs here, and that is ignored; the next row also
    // changes the umlaut's case, and that makes it another id. The password is the right one in
    // both rows, so the id alone decides.
    QTest::newRow("umlaut id, other case of M") << "müller"
                                                << "Max-Pw1" << 5;
    QTest::newRow("umlaut in other case is another id") << "MÜLLER"
                                                        << "Max-Pw1" << 0;
    QTest::newRow("umlaut left out is another id") << "Muller"
                                                   << "Max-Pw1" << 0;
    // Many MariaDB collations ignore trailing blanks when they compare with "=", while SQLite does
    // not by default. The row demands the same refusal on both.
    QTest::newRow("trailing blank is a character") << "anna "
                                                   << "Anna-Pw1" << 0;
    QTest::newRow("leading blank is a character") << " anna"
                                                  << "Anna-Pw1" << 0;
    // Used as a LIKE pattern, this id would match "anna" as well as "an%". The test expects user
    // 9, whose own password is typed.
    QTest::newRow("percent matches only itself") << "an%"
                                                 << "Paul-Pw1" << 9;
    // As a pattern "a%" would find anna, whose right password is typed, so a wildcard search would
    // show up as a login.
    QTest::newRow("percent is no wildcard") << "a%"
                                            << "Anna-Pw1" << 0;
    QTest::newRow("underscore is no wildcard") << "ann_"
                                               << "Anna-Pw1" << 0;
    // The quotes belong to the id text. Pasted into an SQL condition, this input would make it
    // true for each row and would find some user.
    QTest::newRow("quote") << "anna' OR '1'='1"
                           << "Anna-Pw1" << 0;
}

void TstLogin::userIds()
{
    QFETCH(QString, typed);
    QFETCH(QString, password);
    QFETCH(int, user);
    startWith();
    login(typed, password, true);
    if (user == 0) {
        QCOMPARE(m_run->dialogs().messageTexts(), QStringList{NoSuchId});
        QVERIFY(!loggedIn());
        return;
    }
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
    QVERIFY(loggedIn());
    QCOMPARE(Program.user.CurrentUserId, user);
    // The program keeps the id as it is stored, not as it was typed: after "ANNA" this is "anna".
    QCOMPARE(Program.user.CurrentUserLogin,
             dbValue(QStringLiteral("SELECT UserID FROM Users WHERE ID = %1").arg(user)).toString());
    // Of the users expected here, only anna (2) is in group 1; the ids 5 and 9 are in group 2.
    QCOMPARE(Program.user.CurrentRightsId, user == 2 ? 1 : 2);
    QCOMPARE(int(Program.user.LoginAttempts), 0);
    QVERIFY(edit("Edit2")->text().isEmpty()); // no password stays in the panel
}

void TstLogin::oldFormReplacedAtLogin()
{
    startWith();
    // Makes sure the row really starts in the old form, as otherwise the replacement below would
    // prove nothing.
    QCOMPARE(storedPw(8), oldForm(QStringLiteral("Grüße-1")));
    login(QStringLiteral("olga"), QStringLiteral("Grüße-1"));
    QVERIFY(loggedIn());
    const QString now = storedPw(8);
    // The prefix carries the iteration count. It shows that the program wrote this value, since
    // the fixture's own hashes use 1000 iterations.
    QVERIFY(now.startsWith(QStringLiteral("pbkdf2-sha256$100000$")));
    QCOMPARE(VerifyPassword(QStringLiteral("Grüße-1"), now), PasswordMatch::Match);
    QCOMPARE(Program.user.CurrentUserLastname, QStringLiteral("Ohm"));
    QCOMPARE(Program.user.CurrentUserFirstname, QStringLiteral("Olga"));

    // the next login verifies against the new form and leaves it as it is
    QTest::mouseClick(byName<QToolButton>(Form1, "btn_logoff"), Qt::LeftButton);
    QVERIFY(!loggedIn());
    login(QStringLiteral("olga"), QStringLiteral("Grüße-1"));
    QVERIFY(loggedIn());
    // Equal text means that the value was not written again: a new hash with a fresh salt would
    // also verify, but it would differ here.
    QCOMPARE(storedPw(8), now);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
}

void TstLogin::failedAttemptKeepsStoredValue_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("password");
    // Differs from the right password only in the case of its first letter, so the check has to
    // respect case for the old form as well.
    QTest::newRow("old form, wrong") << 8 << "olga"
                                     << "grüße-1";
    QTest::newRow("old form, empty") << 8 << "olga"
                                     << "";
    QTest::newRow("new form, wrong") << 3 << "bernd"
                                     << "Bernd-Pw2";
}

void TstLogin::failedAttemptKeepsStoredValue()
{
    QFETCH(int, user);
    QFETCH(QString, userId);
    QFETCH(QString, password);
    startWith();
    // Read before the attempt and compared as bytes afterwards, so that even a change of letter
    // case in the stored value would be noticed.
    const QByteArray before = storedPw(user).toUtf8();
    login(userId, password);
    QVERIFY(!loggedIn());
    QCOMPARE(storedPw(user).toUtf8(), before);
    // Both start values lead to 1: olga's counter is 0 and bernd's is NULL. The attempt is thus
    // recorded although the password column stays as it was.
    QCOMPARE(count(QStringLiteral("SELECT logoncount FROM Users WHERE ID = %1").arg(user)), 1);
}

void TstLogin::programPassword_data()
{
    QTest::addColumn<QString>("storedValue"); // "old" / "new" form of "Pro-Gramm1"
    QTest::addColumn<bool>("byReturn");
    QTest::newRow("old form") << "old" << false;
    QTest::newRow("new form, Return") << "new" << true;
}

void TstLogin::programPassword()
{
    QFETCH(QString, storedValue);
    QFETCH(bool, byReturn);
    const QString pw = QStringLiteral("Pro-Gramm1");
    const QString value = storedValue == QLatin1String("old") ? oldForm(pw) : stored(pw);
    startWith({QStringLiteral("UPDATE optionen SET Login1Password = '%1'").arg(value)}, 1);
    QVERIFY(byName<QFrame>(Form1, "pnl_SimpleLogin")->isVisible());
    QLineEdit *e4 = edit("Edit4");
    // Queries the database at each call, so the comparisons below see what is stored at that
    // moment.
    const auto optionValue = [] { return dbValue(QStringLiteral("SELECT Login1Password FROM optionen")).toString(); };

    // empty and wrong passwords change nothing
    QTest::mouseClick(byName<QPushButton>(Form1, "btn_SimpleLoginLogin"), Qt::LeftButton);
    modal::retype(e4, QStringLiteral("pro-gramm1"));
    QTest::keyClick(e4, Qt::Key_Return);
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the braces.
    QCOMPARE(m_run->dialogs().messageTexts(), (QStringList{ProgramPwMissing, Wrong}));
    QVERIFY(Form1->focusWidget() == e4);
    QCOMPARE(optionValue().toUtf8(), value.toUtf8());
    QVERIFY(Program.run.StartupPending);
    QVERIFY(!action("mm_New")->isEnabled());

    modal::retype(e4, pw);
    if (byReturn)
        QTest::keyClick(e4, Qt::Key_Return);
    else
        QTest::mouseClick(byName<QPushButton>(Form1, "btn_SimpleLoginLogin"), Qt::LeftButton);
    // Still the two messages from above, so the accepted password brought none.
    QCOMPARE(m_run->dialogs().messageTexts().size(), 2);
    QVERIFY(!Program.run.StartupPending);
    QVERIFY(byName<QFrame>(Form1, "pnl_SimpleLogin")->isHidden());
    QVERIFY(byName<QFrame>(Form1, "pnl_MainGrid")->isVisible());
    QVERIFY(byName<QFrame>(Form1, "pnl_Details")->isVisible());
    QVERIFY(e4->text().isEmpty());
    QCOMPARE(VerifyPassword(pw, optionValue()), PasswordMatch::Match);
    // The old form is replaced at the login, as with user passwords. A value in the new form stays
    // byte for byte, although its 1000 iterations are fewer than the program uses for its own
    // hashes.
    if (storedValue == QLatin1String("old"))
        QVERIFY(optionValue().startsWith(QStringLiteral("pbkdf2-sha256$100000$")));
    else
        QCOMPARE(optionValue(), value);
    // The options dataset must be closed again after the login, also when the login has just
    // written the replaced password.
    QVERIFY(!DM->Optionen->isActive());
    // every contract, print, export and settings command; no user menu, no log-off
    for (const char *name :
         {"mm_New", "mm_edit", "mm_delete", "mm_refresh", "mm_print", "mm_printlist", "mm_ablaufliste", "mm_export",
          "mm_DB", "Eintragdrucken1", "Listedrucken1", "Ablauflistedrucken1"})
        QVERIFY2(action(name)->isEnabled(), name);
    QVERIFY(byName<QToolButton>(Form1, "btn_print")->isEnabled());
    QVERIFY(byName<QToolButton>(Form1, "btn_contractnew")->isEnabled());
    QVERIFY(byName<QAbstractButton>(Form1, "AdvGlowButton6")->isEnabled());
    QCOMPARE(action("mm_edit")->text(), QStringLiteral("Vertrag ändern"));
    for (const char *name : {"mm_Logoff", "mm_ChangePW", "mm_UserNew"})
        QVERIFY2(!action(name)->isEnabled(), name);
    QVERIFY(!byName<QMenu>(Form1, "mm_Benutzer")->menuAction()->isVisible());
    QVERIFY(byName<QWidget>(Form1, "lyt_User")->isHidden());
    QVERIFY(Program.user.MayEditContracts);
    // There is no user and so no rights group here; the login itself grants the first four
    // settings pages and leaves the fifth shut.
    QCOMPARE(Program.user.SettingsPages, (std::array<bool, 5>{true, true, true, true, false}));
    QCOMPARE(Program.user.CurrentUserId, 0);
    // The empty, the wrong and the right password make three. Unlike the user login, this one does
    // not set the count back to 0 on success.
    QCOMPARE(int(Program.user.LoginAttempts), 3);
}

void TstLogin::programPasswordLimit()
{
    // With limit 0 the third wrong password ends the program, as in the user login. There is no
    // user to lock, so the lock-out message is not expected.
    startWith(
        {QStringLiteral("UPDATE optionen SET maxlogon = 0, Login1Password = '%1'").arg(stored(QStringLiteral("P-w1")))},
        1);
    QLineEdit *e4 = edit("Edit4");
    for (int i = 0; i < 2; ++i) {
        modal::retype(e4, QStringLiteral("falsch"));
        QTest::keyClick(e4, Qt::Key_Return);
        QVERIFY(!ended());
    }
    modal::retype(e4, QStringLiteral("falsch"));
    QTest::keyClick(e4, Qt::Key_Return);
    QCOMPARE(m_run->dialogs().messageTexts(), (QStringList{Wrong, Wrong, Wrong}));
    QVERIFY(ended());
}

void TstLogin::expiry_data()
{
    QTest::addColumn<int>("maxAge");
    QTest::addColumn<QString>("changed"); // PWChange, "NULL" for none
    QTest::addColumn<QString>("dialog");  // "none", "ok", "cancel"
    QTest::newRow("never changed must change") << 30 << "NULL"
                                               << "ok";
    QTest::newRow("older than the age must change") << 30 << "'2026-11-20 09:59:59'"
                                                    << "ok";
    // The limit is inclusive. Thirty days before Now is exactly 2026-11-21 10:00:00, and a
    // password of that age must be changed, while one changed a second later may stay.
    QTest::newRow("exactly the age must change") << 30 << "'2026-11-21 10:00:00'"
                                                 << "ok";
    QTest::newRow("a second younger may stay") << 30 << "'2026-11-21 10:00:01'"
                                               << "none";
    // A maximum age of 0 switches the check off, so even a password without a change date is
    // accepted.
    QTest::newRow("no age, never changed") << 0 << "NULL"
                                           << "none";
    QTest::newRow("cancel stops the login") << 30 << "NULL"
                                            << "cancel";
}

void TstLogin::expiry()
{
    QFETCH(int, maxAge);
    QFETCH(QString, changed);
    QFETCH(QString, dialog);
    startWith({QStringLiteral("UPDATE optionen SET maxpasswordage = %1").arg(maxAge),
               QStringLiteral("UPDATE Users SET PWChange = %1 WHERE ID = 2").arg(changed)});
    Tfrm_PWChange *dlg = Form1->users->frm_PWChange();
    // Text left over in the dialog. The check inside the handler expects the field to be empty by
    // the time the dialog is shown.
    byName<QLineEdit>(dlg, "Edit1")->setText(QStringLiteral("von vorher"));
    modal::retype(edit("Edit3"), QStringLiteral("anna"));
    modal::retype(edit("Edit2"), QStringLiteral("Anna-Pw1"));
    bool shown = false;
    // Must be set up before the click, because a modal dialog holds the click until it is closed.
    // The returned object is kept in a variable so that it lives through the click.
    const auto handler = modal::onNextModal(
        [&](QDialog *d) {
            QCOMPARE(d, static_cast<QDialog *>(dlg));
            QVERIFY(byName<QLineEdit>(dlg, "Edit1")->text().isEmpty());
            if (dialog == QLatin1String("cancel"))
                return; // closed with "Abbrechen"
            // The present password first, then the new one twice; the login goes on once the
            // dialog accepts them.
            modal::type(byName<QLineEdit>(dlg, "Edit1"), QStringLiteral("Anna-Pw1"));
            modal::type(byName<QLineEdit>(dlg, "Edit2"), QStringLiteral("Anna-Pw2"));
            modal::type(byName<QLineEdit>(dlg, "Edit3"), QStringLiteral("Anna-Pw2"));
            QTest::mouseClick(byName<QPushButton>(dlg, "AdvGlowButton1"), Qt::LeftButton);
        },
        &shown);
    QTest::mouseClick(byName<QPushButton>(Form1, "BTN_Anmeldung"), Qt::LeftButton);
    // Lets pending events run before "shown" is read, so that a dialog opened late would still be
    // noticed in the "none" rows.
    QCoreApplication::processEvents();
    QCOMPARE(shown, dialog != QLatin1String("none"));
    QCOMPARE(m_run->dialogs().messageTexts(), dialog == QLatin1String("none") ? QStringList() : QStringList{Expired});
    if (dialog == QLatin1String("cancel")) {
        QVERIFY(!loggedIn());
        QVERIFY(byName<QFrame>(Form1, "SMPN_Anmeldung")->isVisible());
        QVERIFY(Form1->focusWidget() == edit("Edit3"));
        QCOMPARE(VerifyPassword(QStringLiteral("Anna-Pw1"), storedPw(2)), PasswordMatch::Match);
        // The password was right, so a cancelled change does not count as a failed attempt. The
        // stored password is still the old one, as checked above.
        QCOMPARE(int(Program.user.LoginAttempts), 0);
        return;
    }
    QVERIFY(loggedIn());
    if (dialog == QLatin1String("ok"))
        QCOMPARE(VerifyPassword(QStringLiteral("Anna-Pw2"), storedPw(2)), PasswordMatch::Match);
}

void TstLogin::ownLocks_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("OK releases them") << int(dialogs::Ok);
    QTest::newRow("Cancel keeps them and stops") << int(dialogs::Cancel);
}

void TstLogin::ownLocks()
{
    QFETCH(int, answer);
    // Two locks belong to anna (2) and one to bernd (3). His serves as a control: releasing anna's
    // locks must not touch it.
    startWith({QStringLiteral(
        "INSERT INTO NOpendItems (VID, OpenFromID, openDT) VALUES "
        "(11, 2, '2026-12-20 09:00:00'), (12, 2, '2026-12-20 09:05:00'), (13, 3, '2026-12-20 09:10:00')")});
    const auto locksOf = [](int id) {
        return count(QStringLiteral("SELECT COUNT(*) FROM NOpendItems WHERE OpenFromID = %1").arg(id));
    };
    // a user without locks is not asked
    login(QStringLiteral("carla"), QStringLiteral("Carla-Pw1"));
    QVERIFY(loggedIn());
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
    QTest::mouseClick(byName<QToolButton>(Form1, "btn_logoff"), Qt::LeftButton);

    // Queued before the login, because the question is asked and answered while the click in
    // login() is still being handled.
    m_run->dialogs().answerNext(answer);
    login(QStringLiteral("anna"), QStringLiteral("Anna-Pw1"));
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{LocksLeft});
    QCOMPARE(m_run->dialogs().messages().first().kind, dialogs::MsgKind::Confirmation);
    QCOMPARE(m_run->dialogs().messages().first().buttons, int(dialogs::Ok | dialogs::Cancel));
    QCOMPARE(locksOf(3), 1);
    if (answer == dialogs::Ok) {
        QVERIFY(loggedIn());
        QCOMPARE(locksOf(2), 0);
        return;
    }
    // Cancel leaves both of anna's locks in place and keeps her out, with the focus back in the id
    // field.
    QVERIFY(!loggedIn());
    QCOMPARE(locksOf(2), 2);
    QVERIFY(Form1->focusWidget() == edit("Edit3"));
    QVERIFY(byName<QFrame>(Form1, "SMPN_Anmeldung")->isVisible());
    // the next login asks again
    m_run->dialogs().clearRecords();
    m_run->dialogs().answerNext(dialogs::Ok);
    login(QStringLiteral("anna"), QStringLiteral("Anna-Pw1"));
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{LocksLeft});
    QVERIFY(loggedIn());
    QCOMPARE(locksOf(2), 0);
    QCOMPARE(locksOf(3), 1);
}

void TstLogin::logoffRestoresFixedStates()
{
    // Replaces the default of 0 from startWith(); the timer checks below need a refresh time above
    // 0.
    startWith({QStringLiteral("UPDATE optionen SET RefreshTime = 60")});
    login(QStringLiteral("anna"), QStringLiteral("Anna-Pw1"));
    QVERIFY(loggedIn());
    QVERIFY(Form1->tmr_refresh->isActive());
    QVERIFY(byName<QWidget>(Form1, "lyt_User")->isVisible());
    QVERIFY(byName<QMenu>(Form1, "mm_Benutzer")->menuAction()->isVisible());
    // One list serves both checks. That each command is enabled for anna first gives meaning to
    // finding it disabled after the log-off.
    const QStringList locked = {"mm_New",        "mm_edit",         "mm_delete",      "mm_refresh",
                                "mm_print",      "mm_printlist",    "mm_ablaufliste", "mm_export",
                                "mm_DB",         "Eintragdrucken1", "Listedrucken1",  "Ablauflistedrucken1",
                                "mm_UserNew",    "mm_UserEdit",     "mm_UserDelete",  "mm_UserLock",
                                "mm_UserUnlock", "mm_UserChangePW", "mm_ChangePW",    "mm_Logoff"};
    for (const QString &name : locked)
        QVERIFY2(action(name.toLatin1().constData())->isEnabled(), qPrintable(name));
    QVERIFY(byName<QAbstractButton>(Form1, "AdvGlowButton8")->isEnabled());

    // "Abmelden" in the user bar
    QTest::mouseClick(byName<QToolButton>(Form1, "btn_logoff"), Qt::LeftButton);
    QVERIFY(!Form1->tmr_refresh->isActive());
    for (const QString &name : locked)
        QVERIFY2(!action(name.toLatin1().constData())->isEnabled(), qPrintable(name));
    for (const char *name :
         {"btn_contractnew", "btn_contractchange", "btn_Contractdelete", "btn_print", "btn_export", "btn_refresh"})
        QVERIFY2(!byName<QToolButton>(Form1, name)->isEnabled(), name);
    for (const char *name : {"AdvGlowButton6", "AdvGlowButton1", "AdvGlowButton8", "AdvGlowButton18"})
        QVERIFY2(!byName<QAbstractButton>(Form1, name)->isEnabled(), name);
    QCOMPARE(byName<QToolButton>(Form1, "btn_contractchange")->text(), QStringLiteral("Vertrag ändern"));
    QVERIFY(!action("mm_Properties")->isEnabled());
    QVERIFY(byName<QWidget>(Form1, "lyt_User")->isHidden());
    QVERIFY(!byName<QMenu>(Form1, "mm_Benutzer")->menuAction()->isVisible());
    QVERIFY(byName<QFrame>(Form1, "SMPN_Anmeldung")->isVisible());
    QVERIFY(!byName<QFrame>(Form1, "pnl_MainGrid")->isVisible());
    QVERIFY(!byName<QFrame>(Form1, "pnl_Details")->isVisible());
    QVERIFY(edit("Edit3")->text().isEmpty());
    QVERIFY(edit("Edit2")->text().isEmpty());
    QVERIFY(Form1->focusWidget() == edit("Edit3"));
    QCOMPARE(Program.user.CurrentUserId, 0);
    QVERIFY(Program.user.CurrentUserLogin.isEmpty());
    QVERIFY(Program.user.CurrentUserLastname.isEmpty());
    QVERIFY(Program.user.CurrentUserFirstname.isEmpty());
    // The group number outlives the log-off, so it does not tell whether somebody is logged in;
    // CurrentUserId does.
    QCOMPARE(Program.user.CurrentRightsId, 1); // kept
    QCOMPARE(Program.user.SettingsPages, (std::array<bool, 5>{false, false, false, false, false}));
    // The start is complete since the first login. A log-off shows the panel again but does not
    // bring this state back.
    QVERIFY(!Program.run.StartupPending);

    // a group of fewer rights: what the first group enabled is disabled again
    login(QStringLiteral("bernd"), QStringLiteral("Bernd-Pw1"));
    QVERIFY(loggedIn());
    QCOMPARE(Program.user.CurrentRightsId, 2);
    QVERIFY(Form1->tmr_refresh->isActive()); // a login switches the auto-refresh on again
    // mm_edit stays enabled although group 2 may not change contracts: it then opens them for
    // viewing, as the changed captions below show.
    for (const char *name : {"mm_New", "mm_edit", "mm_refresh", "mm_ChangePW", "mm_Logoff", "mm_DB"})
        QVERIFY2(action(name)->isEnabled(), name);
    for (const char *name : {"mm_delete", "mm_print", "mm_export", "mm_Properties", "mm_UserNew", "mm_UserChangePW"})
        QVERIFY2(!action(name)->isEnabled(), name);
    QVERIFY(!byName<QAbstractButton>(Form1, "AdvGlowButton8")->isEnabled());
    QCOMPARE(action("mm_edit")->text(), QStringLiteral("Vertrag ansehen"));
    QCOMPARE(byName<QToolButton>(Form1, "btn_contractchange")->text(), QStringLiteral("Vertrag ansehen"));
    QVERIFY(!Program.user.MayEditContracts);

    // the menu item logs off as the button does; the own locks stay
    action("mm_Logoff")->trigger();
    QVERIFY(byName<QFrame>(Form1, "SMPN_Anmeldung")->isVisible());
    QCOMPARE(action("mm_edit")->text(), QStringLiteral("Vertrag ansehen")); // the menu item keeps its caption
    QCOMPARE(byName<QToolButton>(Form1, "btn_contractchange")->text(), QStringLiteral("Vertrag ändern"));
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
}

void TstLogin::cancelEndsTheProgram_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("user login") << 2;
    QTest::newRow("program password") << 1;
}

void TstLogin::cancelEndsTheProgram()
{
    QFETCH(int, mode);
    startWith({}, mode);
    QTest::mouseClick(byName<QPushButton>(Form1, mode == 2 ? "BTN_AnmAbbrechen" : "btn_SimpleLoginCancel"),
                      Qt::LeftButton);
    // Cancelling the panel ends the program at once, without asking.
    QVERIFY(ended());
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
}

void TstLogin::returnOnAFocusedButton_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("tabs");    // Tab presses from the panel's first field
    QTest::addColumn<bool>("logsIn"); // else the program ends
    // The tab order is id, password, "Anmelden", "Abbrechen", so two Tabs from the id field reach
    // the first button and three the second. A widget added in between would change these numbers.
    QTest::newRow("user login, Anmelden") << 2 << 2 << true;
    QTest::newRow("user login, Abbrechen") << 2 << 3 << false;
    QTest::newRow("program password, Anmelden") << 1 << 1 << true;
    QTest::newRow("program password, Abbrechen") << 1 << 2 << false;
}

// A user who tabs to a panel button and presses Return gets what a click
// on that button does.
void TstLogin::returnOnAFocusedButton()
{
    QFETCH(int, mode);
    QFETCH(int, tabs);
    QFETCH(bool, logsIn);
    // The program password is stored in both modes, but only mode 1 asks for it.
    startWith({QStringLiteral("UPDATE optionen SET Login1Password = '%1'").arg(stored(QStringLiteral("Pro-Gramm1")))},
              mode);
    if (mode == 2) {
        modal::retype(edit("Edit3"), QStringLiteral("anna"));
        modal::retype(edit("Edit2"), passwordOf(QStringLiteral("anna")));
    } else {
        modal::retype(edit("Edit4"), QStringLiteral("Pro-Gramm1"));
    }
    // The typing above ended in the last field, while the Tab counts start from the first one.
    edit(mode == 2 ? "Edit3" : "Edit4")->setFocus();
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const char *button = mode == 2 ? (logsIn ? "BTN_Anmeldung" : "BTN_AnmAbbrechen")
                                   : (logsIn ? "btn_SimpleLoginLogin" : "btn_SimpleLoginCancel");
    // Confirms that the Tabs reached the intended button; otherwise Return could go to an edit
    // field, where it logs in as well.
    QCOMPARE(QApplication::focusWidget(), byName<QPushButton>(Form1, button));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
    QCOMPARE(ended(), !logsIn);
    // When the login is cancelled, the start remains pending although the program has ended.
    QCOMPARE(!Program.run.StartupPending, logsIn);
    if (logsIn && mode == 2)
        QVERIFY(loggedIn());
}

void TstLogin::maxlogonClamped_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("limit");
    // Values outside 0 to 127 go to the nearer end. Cut to a signed byte instead, 200 would become
    // -56 and 256 would become 0, so these rows tell the two apart.
    QTest::newRow("200") << 200 << 127;
    QTest::newRow("256") << 256 << 127;
    QTest::newRow("1000") << 1000 << 127;
    QTest::newRow("-1") << -1 << 0;
    QTest::newRow("-128") << -128 << 0;
    QTest::newRow("127") << 127 << 127;
    QTest::newRow("5") << 5 << 5;
}

void TstLogin::maxlogonClamped()
{
    // Named after its column, this variable hides the helper function stored() within this test.
    QFETCH(int, stored);
    QFETCH(int, limit);
    startWith({QStringLiteral("UPDATE optionen SET maxlogon = %1").arg(stored)});
    QCOMPARE(int(Program.options.MaxLogonAttempts), limit);
    // the first failure leaves the program running and the user unlocked
    login(QStringLiteral("bernd"), QStringLiteral("x"));
    // One failure is below each limit in the table: 127, 5, and the three attempts that apply with
    // limit 0.
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{Wrong});
    QVERIFY(!ended());
    QCOMPARE(lockedUsers(), QStringList{"dora"});
    login(QStringLiteral("bernd"), QStringLiteral("Bernd-Pw1"));
    QVERIFY(loggedIn());
}

void TstLogin::disabledCommandsDoNotRun()
{
    startWith();
    // before any login: the log-off shortcut does nothing
    QTest::keyClick(Form1, Qt::Key_L, Qt::ControlModifier);
    QVERIFY(byName<QFrame>(Form1, "SMPN_Anmeldung")->isVisible());
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());

    login(QStringLiteral("Admin"), QStringLiteral("Admin-Pw1"));
    QVERIFY(loggedIn());
    QDialog *userData = Form1->users->frm_UserData();
    // while granted, the shortcut opens the new-user dialog
    QVERIFY(modal::whileShown(userData,
                              [] { QTest::keyClick(Form1, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier); }, {}));

    QTest::keyClick(Form1, Qt::Key_L, Qt::ControlModifier); // log-off by its shortcut
    QVERIFY(byName<QFrame>(Form1, "SMPN_Anmeldung")->isVisible());
    QVERIFY(!loggedIn());
    // Runs one action and reports whether a modal dialog came up. Each call installs its own
    // handler, and the events are processed before the answer is read, so a dialog that opens with
    // a delay is noticed too.
    const auto nothingShows = [&](const std::function<void()> &how) {
        bool shown = false;
        const auto handler = modal::onNextModal([](QDialog *) {}, &shown);
        how();
        QCoreApplication::processEvents();
        return !shown;
    };
    // neither the shortcut nor a trigger from elsewhere runs a disabled command
    QVERIFY(nothingShows([] { QTest::keyClick(Form1, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier); }));
    // Emitting the signal goes past the check in QAction::trigger(), which does nothing for a
    // disabled action. The connected code must therefore refuse by itself.
    QVERIFY(nothingShows([] { emit action("mm_UserNew")->triggered(); }));
    QVERIFY(nothingShows([] { QTest::keyClick(Form1, Qt::Key_N, Qt::ControlModifier); }));
    QVERIFY(nothingShows([] { emit action("mm_New")->triggered(); }));
    QVERIFY(nothingShows([] { QTest::keyClick(Form1, Qt::Key_W, Qt::ControlModifier); }));
    QVERIFY(nothingShows([] { emit action("mm_ChangePW")->triggered(); }));
    // An export or log-off that ran in spite of this would probably show in the messages or
    // choosers, so both lists have to be empty.
    emit action("mm_export")->triggered();
    emit action("mm_Logoff")->triggered();
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
    QCOMPARE(m_run->dialogs().choosers().size(), 0);

    // a weaker group after the log-off: the first group's commands stay shut
    login(QStringLiteral("bernd"), QStringLiteral("Bernd-Pw1"));
    QVERIFY(loggedIn());
    QVERIFY(nothingShows([] { QTest::keyClick(Form1, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier); }));
    QVERIFY(nothingShows([] { emit action("mm_UserNew")->triggered(); }));
    // and an enabled command still refuses what the group does not grant
    action("mm_UserNew")->setEnabled(true);
    QVERIFY(nothingShows([] { action("mm_UserNew")->trigger(); }));
    // The refusal is the only message of the whole test, so the disabled commands above were
    // ignored without a word.
    QCOMPARE(m_run->dialogs().messageTexts(),
             QStringList{QStringLiteral("Sie haben keine Berechtigung für diesen Befehl.")});
}

void TstLogin::followUpCheckAtLogin_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("user login") << 2;
    QTest::newRow("program password") << 1;
}

// Prepares and starts the program itself, because startWith() clears the recorded messages and
// would hide a question asked too early, before the login.
void TstLogin::followUpCheckAtLogin()
{
    QFETCH(int, mode);
    // a follow-up due yesterday: the check asks at the login, not before
    m_run->prepare(
        m_provider,
        users() +
            QStringList{
                QStringLiteral("UPDATE optionen SET Login = %1, RefreshTime = 0, maxpasswordage = 0, maxlogon = 3, "
                               "Login1Password = '%2'")
                    .arg(mode)
                    .arg(stored(QStringLiteral("P-w1"))),
                QStringLiteral(
                    "INSERT INTO Vertraege (VertragsID, Vertragstitel, Wiedervorlage) VALUES (1, 'fällig', '2026-12-20 00:00:00')")});
    m_run->start();
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
    QApplication::setActiveWindow(Form1);
    if (mode == 2) {
        login(QStringLiteral("anna"), QStringLiteral("Anna-Pw1"));
    } else {
        modal::retype(edit("Edit4"), QStringLiteral("P-w1"));
        QTest::keyClick(edit("Edit4"), Qt::Key_Return);
    }
    // The question has no scripted answer, so it gets the escape button; the login is complete all
    // the same.
    QCOMPARE(
        m_run->dialogs().messageTexts(),
        QStringList{QStringLiteral("Es liegen 1 Wiedervorlagen vor, sollen die Wiedervorlagen angezeigt werden?")});
    QVERIFY(!Program.run.StartupPending);
}

void TstLogin::databaseFaultKeepsThePanel()
{
    // the edit locks cannot be read: the login says so and the panel stays
    startWith({QStringLiteral("DROP TABLE NOpendItems")});
    login(QStringLiteral("anna"), QStringLiteral("Anna-Pw1"));
    const QStringList texts = m_run->dialogs().messageTexts();
    QCOMPARE(texts.size(), 1);
    // Only the program's own first line is compared, because the text after it comes from the
    // database and differs between the back ends.
    QVERIFY2(texts.first().startsWith(QStringLiteral("Die Anmeldung konnte nicht durchgeführt werden:\n")),
             qPrintable(texts.first()));
    QCOMPARE(m_run->dialogs().messages().first().kind, dialogs::MsgKind::Error);
    QVERIFY(!loggedIn());
    QVERIFY(byName<QFrame>(Form1, "SMPN_Anmeldung")->isVisible());
    QVERIFY(!action("mm_New")->isEnabled());
    // The failed login must not leave the users dataset in the middle of an edit, which would get
    // in the way of the next attempt.
    QCOMPARE(DM->qry_users->state(), Dataset::State::Browse);
    QVERIFY(!ended());
}

void TstLogin::lockThatCannotBeWrittenStillEnds()
{
    // The trigger refuses an update that leaves Locked filled but lets the failure counter
    // through, so exactly the locking step fails. The syntax differs per back end: SIGNAL in
    // MariaDB, RAISE in SQLite.
    const QString refuseLock =
        m_provider == Provider::MySQL
            ? QStringLiteral(
                  "CREATE TRIGGER no_lock BEFORE UPDATE ON Users FOR EACH ROW "
                  "IF NEW.Locked IS NOT NULL THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no lock'; END IF")
            : QStringLiteral("CREATE TRIGGER no_lock BEFORE UPDATE OF Locked ON Users WHEN NEW.Locked IS NOT NULL "
                             "BEGIN SELECT RAISE(ABORT, 'no lock'); END");
    // The trigger is created last, after the fixture has written its users. With limit 1 the first
    // failure already tries to lock.
    startWith({QStringLiteral("UPDATE optionen SET maxlogon = 1"), refuseLock});
    login(QStringLiteral("bernd"), QStringLiteral("x"));
    const QStringList texts = m_run->dialogs().messageTexts();
    // The order is fixed: the wrong password, the failed lock, then the usual lock-out message.
    // The failure is reported, but it does not stop the program from ending.
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts.at(0), Wrong);
    QVERIFY2(texts.at(1).startsWith(QStringLiteral("Der Benutzer konnte nicht gesperrt werden:\n")),
             qPrintable(texts.at(1)));
    QCOMPARE(texts.at(2), LockOut);
    QVERIFY(ended());
    QCOMPARE(lockedUsers(), QStringList{"dora"});
    // The counter was written although the lock was refused, so the two are not undone together.
    QCOMPARE(::counters(), (QStringList{"bernd=1", "carla=2"}));
}

// Expands to main(), which builds the class once per provider, so its constructor must accept a
// Provider. The .moc file has to be included below because the class with Q_OBJECT is defined in
// this source file.
QV_MAIN_BOTH_BACKENDS(TstLogin, QApplication)
#include "tst_login.moc"
