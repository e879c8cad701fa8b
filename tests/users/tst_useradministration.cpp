// The user commands on a running program, on SQLite and on the private
// MariaDB server: the new-user dialog's checks in their order, the id rule
// (A to Z fold, nothing else), changing a user from the list, the list per
// mode, delete, lock and unlock stamps, an empty list, and the right each
// command checks when it runs.
#include "tests/support/byname.h"
#include "app/tform1.h"
#include "data/clock.h"
#include "data/datamodule.h"
#include "data/passwordhash.h"
#include "data/programstate.h"
#include "tests/support/fixtures.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"
#include "users/tfrm_userdata.h"
#include "users/tfrm_userlist.h"
#include "users/useradministration.h"

#include <QHeaderView>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {

using fixtures::count;
using fixtures::dbValue;
// The frozen time every test runs under. It has no milliseconds, so a stamp read back as
// "yyyy-MM-dd HH:mm:ss" can equal it exactly.
const QDateTime Now(QDate(2026, 12, 21), QTime(10, 0));
const QString Refused = QStringLiteral("Sie haben keine Berechtigung für diesen Befehl.");
// Two separate texts for a clash of ids, so a test that expects one of them also proves which row
// the check hit, an active or a deleted one.
const QString Taken = QStringLiteral("Benutzer-ID besteht bereits!");
const QString TakenByDeleted = QStringLiteral("Benutzer-ID wurde bereits von einem gelöschten Benutzer genutzt!");

// Admin (1) comes with the template; group 2 has no user right at all.
const QStringList Users = {
    QStringLiteral("INSERT INTO rights (ID, Title, UserNew, UserEdit, UserDelete, UserLock, UserUnlock, UserPWChnage) "
                   "VALUES (2, 'Sachbearbeiter', 0, 0, 0, 0, 0, 0)"),
    QStringLiteral(
        "INSERT INTO Users (ID, UserID, Lastname, Firstname, Rights, PW, Locked, deleted, logoncount) VALUES "
        "(2, 'anna', 'Arm', 'Anna', 1, 'pw-a', NULL, NULL, 0), "
        "(3, 'bernd', 'Berg', 'Bernd', 2, 'pw-b', '2026-12-01 08:00:00', NULL, 5), "
        "(4, 'Müller', 'Müller', 'Max', 2, 'pw-m', NULL, '2026-11-01 09:00:00', 0), "
        "(5, 'carla', 'Clas', 'Carla', 2, 'pw-c', NULL, NULL, 2), "
        "(6, 'dora', 'Dorn', 'Dora', 2, 'pw-d', '2026-10-01 10:00:00', '2026-10-02 10:00:00', 3), "
        "(7, 'Muller', 'Muller', 'Moritz', 2, 'pw-mo', NULL, NULL, 0)"),
};

// Reads one stamp in a form that can be compared with Now on both backends. The value may arrive
// as a QDateTime or as text, and both end as a QDateTime without a fraction of a second.
QDateTime dbTime(const QString &sql)
{
    const QVariant v = dbValue(sql);
    // An empty stamp becomes an invalid QDateTime, which equals no real time, so a comparison with
    // Now fails instead of passing by accident.
    if (v.isNull())
        return QDateTime();
    return v.typeId() == QMetaType::QDateTime
               ? v.toDateTime()
               : QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Replaces the content of a field through key events, so that the widget's own input handling runs
// as it would for a person; setText() would bypass it. An empty text just leaves the field
// cleared. The focus stays on the field afterwards.
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    // Selecting everything and pressing Delete also clears the field when nothing is typed after
    // it, which the rows with an empty value need.
    QTest::keyClick(edit, Qt::Key_Delete);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // QTest::keyClick takes a plain char, so only ASCII goes through it. In "MüLLER" the M is
        // a normal key click, while the ü (0xFC) takes the path below.
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, char(c.unicode()));
            continue;
        }
        // A line edit inserts the text carried by the key event, so the unknown key code does no
        // harm. The events may live on the stack because sendEvent() delivers them before it
        // returns and does not take ownership.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
    }
}

// Reads the display texts from the model and not from the painted cells, so rows scrolled out of
// sight count too. The order is that of the model's rows.
QStringList column(QTableView *view, int col)
{
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, col).data().toString();
    return out;
}

// The point is in viewport coordinates, so clicks with it must go to view->viewport() and not to
// the view itself. The row has to exist: for an invalid index the rectangle is empty.
QPoint cellCentre(QTableView *view, int row) { return view->visualRect(view->model()->index(row, 0)).center(); }

// Picks a group in the drop-down with the keyboard, as a person does.
void chooseGroup(QComboBox *box, int index)
{
    box->setFocus();
    // With -1 the box only gets the focus and keeps the selection it has. In a freshly opened
    // new-user dialog that means no group at all.
    if (index < 0)
        return;
    // Home makes the result independent of the present selection. For a user of "Sachbearbeiter"
    // the box stands on index 1, and index 0 is reached by Home alone; index 1 is Home and one
    // Down. In a box without entries the keys change nothing.
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
}

// Types the new user emil Eck with the password "Neu-Pass2" into the user
// data dialog and chooses rights group `group` (in list order).
void typeNewUser(QDialog *dlg, int group)
{
    type(byName<QLineEdit>(dlg, "edt_UserID"), QStringLiteral("emil"));
    type(byName<QLineEdit>(dlg, "edt_Lastname"), QStringLiteral("Eck"));
    type(byName<QLineEdit>(dlg, "edt_Firstname"), QStringLiteral("Emil"));
    chooseGroup(byName<QComboBox>(dlg, "cbb_rights"), group);
    type(byName<QLineEdit>(dlg, "edt_Password"), QStringLiteral("Neu-Pass2"));
    type(byName<QLineEdit>(dlg, "edt_PWRepeat"), QStringLiteral("Neu-Pass2"));
}

} // namespace

// Every test has the same shape. startWith() seeds and starts the program, a handler is registered
// for the next modal dialog, and then the command is triggered. The trigger blocks while the
// dialog is open, so the handler does the clicking from inside and leaves what it saw in local
// variables, which are checked after the trigger returns. The returned handler object must be kept
// in a variable for as long as it is needed.
class TstUserAdministration : public QObject {
    Q_OBJECT
public:
    // The backend is fixed for the lifetime of the object, so one instance runs all tests on one
    // provider.
    explicit TstUserAdministration(Provider p) : m_provider(p) {}

private slots:
    void init();
    void cleanup();

    void newUser_data();
    void newUser();
    void newUserWithoutRightsGroups();
    void newUserWithoutRandomNumbers();
    void listPerMode_data();
    void listPerMode();
    void changeUser_data();
    void changeUser();
    void refusedIdThenSavedGivesTheFocusBack();
    void cancelledChangeBringsTheListBack_data();
    void cancelledChangeBringsTheListBack();
    void stamps_data();
    void stamps();
    void emptyListDoesNothing();
    void commandsCheckTheRight_data();
    void commandsCheckTheRight();

private:
    // The statements in `more` run after the Users list, so they can change or delete the seeded
    // rows.
    void startWith(const QStringList &more = {});
    // Accepts the modes 1 to 6 only; the number is used as an array index without a check.
    QAction *action(int mode) const;
    Provider m_provider;
    std::unique_ptr<Clock::Override> m_clock;
    std::unique_ptr<fixtures::ProgramRun> m_run;
};

void TstUserAdministration::init()
{
    // Only the MySQL pass needs the server; the SQLite pass must run on a machine without one.
    if (m_provider == Provider::MySQL)
        QV_REQUIRE_MARIADB();
    // The clock is frozen before the program run is created, so nothing the run does can see the
    // real time.
    m_clock = std::make_unique<Clock::Override>(Now);
    m_run = std::make_unique<fixtures::ProgramRun>();
}

void TstUserAdministration::cleanup()
{
    // Taken down in the reverse order of init(): the program ends while the clock is still frozen,
    // and only then does real time return.
    m_run.reset();
    m_clock.reset();
}

// Brings the program up with the seeded users and then sets the session by hand instead of logging
// in: user 2 (anna) of group 1, in login mode 2. The start must end without a pending login,
// otherwise the commands would meet a half-started program.
void TstUserAdministration::startWith(const QStringList &more)
{
    m_run->prepare(m_provider, Users + more);
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
    // Guards against a run that silently uses the other backend and would then prove nothing about
    // the one under test.
    QCOMPARE(DM->ADOConnection1->provider(), m_provider);
    Program.options.LoginMode = 2;
    Program.user.CurrentUserId = 2;
    Program.user.CurrentRightsId = 1;
    // Setting CurrentRightsId alone is not enough. The commands go by rights the program has taken
    // over before, as commandsCheckTheRight() shows, so they are loaded here as well.
    fixtures::grantRightsOfGroup(1);
    // QAction::trigger() does nothing on a disabled action. With all six enabled, a refusal can
    // only come from the check the command itself makes.
    for (int mode = 1; mode <= 6; ++mode)
        action(mode)->setEnabled(true);
    // Drops what was recorded during the start, so that the comparisons with exact message lists
    // cover only the step under test.
    m_run->dialogs().clearRecords();
}

// Maps a mode to its menu action. The numbers are the ones the program keeps in UserDialogMode,
// and the order of the names has to follow them: unlock is 4 and lock is 5. Mode 3, for example,
// reads names[2], "mm_UserDelete".
QAction *TstUserAdministration::action(int mode) const
{
    static const char *const names[] = {"mm_UserNew",    "mm_UserEdit", "mm_UserDelete",
                                        "mm_UserUnlock", "mm_UserLock", "mm_UserChangePW"};
    return byName<QAction>(Form1, names[mode - 1]);
}

// The failing rows mostly contain several faults at once. As newUser() expects exactly one
// message, each row proves that its check comes before those for the faults that follow. Drop-down
// index 0 is "Administratoren" (ID 1), index 1 is "Sachbearbeiter" (ID 2).
void TstUserAdministration::newUser_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("lastname");
    QTest::addColumn<QString>("firstname");
    QTest::addColumn<int>("group"); // index in the drop-down, -1 none
    QTest::addColumn<QString>("pw");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<int>("minLength");
    QTest::addColumn<bool>("complex");
    QTest::addColumn<QString>("message"); // empty: saved

    QTest::newRow("id missing comes first") << ""
                                            << ""
                                            << "" << -1 << ""
                                            << "" << 8 << true << "Benutzer-ID fehlt!";
    // The names, the group and the password are missing too, so the clash of the id must be
    // reported before any of them.
    QTest::newRow("id differs only in case") << "ANNA"
                                             << ""
                                             << "" << -1 << ""
                                             << "" << 8 << true << Taken;
    // Folding A to Z turns this into "muller", which is the active user 7. The deleted "Müller"
    // must not match, or the other message would appear.
    QTest::newRow("id of an active user, case folded") << "mULLER"
                                                       << "x"
                                                       << "y" << 0 << "p"
                                                       << "p" << 0 << false << Taken;
    // Here the ü is already lower case, so folding the remaining letters gives "müller", the same
    // as the deleted user 4.
    QTest::newRow("id of a deleted user") << "MüLLER"
                                          << "x"
                                          << "y" << 0 << "p"
                                          << "p" << 0 << false << TakenByDeleted;
    QTest::newRow("last name missing") << "emil"
                                       << ""
                                       << "Emil" << 0 << ""
                                       << "" << 8 << true << "Nachname fehlt!";
    QTest::newRow("first name missing") << "emil"
                                        << "Eck"
                                        << "" << 0 << ""
                                        << "" << 8 << true << "Vorname fehlt!";
    QTest::newRow("group missing") << "emil"
                                   << "Eck"
                                   << "Emil" << -1 << ""
                                   << "" << 8 << true << "Rechtegruppe fehlt!";
    // An empty password is also shorter than 8, but it has to be reported as missing and not as
    // too short.
    QTest::newRow("password missing before its length") << "emil"
                                                        << "Eck"
                                                        << "Emil" << 1 << ""
                                                        << "" << 8 << true << "Passwort fehlt!";
    QTest::newRow("repetition missing") << "emil"
                                        << "Eck"
                                        << "Emil" << 1 << "Neu-Pass2"
                                        << "" << 8 << true << "Passwort Wiederholung fehlt!";
    // Both entries are also too short and break the rules; the mismatch wins.
    QTest::newRow("passwords differ before the length") << "emil"
                                                        << "Eck"
                                                        << "Emil" << 1 << "a"
                                                        << "b" << 8 << true << "Passwöter stimmen nicht überein!";
    QTest::newRow("too short") << "emil"
                               << "Eck"
                               << "Emil" << 1 << "Ab1"
                               << "Ab1" << 8 << true
                               << "Das neue Passwort unterschreitet die minimale Passwortlänge von 8 Zeichen.";
    // Eight characters, so the minimum length of 8 is just met, and both entries agree. Only the
    // password rules are left to refuse this one of capitals and a digit.
    QTest::newRow("rules") << "emil"
                           << "Eck"
                           << "Emil" << 1 << "ÄRGERÖÜ1"
                           << "ÄRGERÖÜ1" << 8 << true << "Das neue Passwort entspricht nicht den Passwortregeln!";
    QTest::newRow("saved") << "emil"
                           << "Eck"
                           << "Emil" << 1 << "Neu-Pass2"
                           << "Neu-Pass2" << 8 << true << "";
    // an umlaut is no letter case of A to Z, and a trailing blank is a character
    QTest::newRow("umlaut variant of a deleted id") << "MÜLLER"
                                                    << "Mahler"
                                                    << "Mia" << 0 << "Neu-Pass2"
                                                    << "Neu-Pass2" << 8 << true << "";
    // Only the ü keeps this apart from the active "Muller". MariaDB collations commonly treat ü
    // and u as equal, and many ignore trailing blanks as well, so these rows would fail if the id
    // were compared by collation alone.
    QTest::newRow("umlaut variant of an active id") << "Müller"
                                                    << "Mahler"
                                                    << "Mia" << 0 << "Neu-Pass2"
                                                    << "Neu-Pass2" << 8 << true << "";
    QTest::newRow("trailing blank") << "anna "
                                    << "Arm"
                                    << "Anne" << 1 << "Neu-Pass2"
                                    << "Neu-Pass2" << 0 << false << "";
}

// Fills the new-user dialog with one data row, clicks save once and checks both outcomes. An empty
// `message` means that a row must have been written; any other value means that exactly this error
// appeared, the dialog stayed open with its input and the table did not grow.
void TstUserAdministration::newUser()
{
    QFETCH(QString, userId);
    QFETCH(QString, lastname);
    QFETCH(QString, firstname);
    QFETCH(int, group);
    QFETCH(QString, pw);
    QFETCH(QString, repeat);
    QFETCH(int, minLength);
    QFETCH(bool, complex);
    QFETCH(QString, message);
    // "Müller" is a deleted user and "Muller" an active one; for the umlaut
    // variant of the active id the deleted one is renamed out of the way
    startWith(QTest::currentDataTag() == QByteArray("umlaut variant of an active id")
                  ? QStringList{QStringLiteral("UPDATE Users SET UserID = 'Mueller' WHERE ID = 4")}
                  : QStringList{});
    // The options are set in the running program after the start, so the database row with the
    // options plays no part in these limits.
    Program.options.MinPasswordLength = qint8(minLength);
    Program.options.ComplexPasswords = complex;
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM Users"));

    Tfrm_UserData *dlg = Form1->users->frm_UserData();
    // Left in the dialog on purpose: the handler below expects an empty field, so opening the
    // dialog in mode 1 has to clear what an earlier use left behind.
    byName<QLineEdit>(dlg, "edt_UserID")->setText(QStringLiteral("left from before"));
    bool ran = false, stillOpen = false, passwordRows = false, focusOnId = false;
    QStringList groups;
    QString keptId;
    const auto handler = modal::onNextModal(
        [&](QDialog *d) {
            QCOMPARE(d, dlg);
            QCOMPARE(Program.modes.UserDialogMode, quint8(1));
            QVERIFY(byName<QLineEdit>(dlg, "edt_UserID")->text().isEmpty());
            QCOMPARE(byName<QComboBox>(dlg, "cbb_rights")->currentIndex(), -1);
            passwordRows = byName<QLineEdit>(dlg, "edt_Password")->isVisible() &&
                           byName<QLineEdit>(dlg, "edt_PWRepeat")->isVisible() &&
                           byName<QLabel>(dlg, "lbl_Password")->isVisible();
            // Has to be read before the typing starts, because type() moves the focus.
            focusOnId = dlg->focusWidget() == byName<QLineEdit>(dlg, "edt_UserID");
            QVERIFY(!byName<QToolButton>(dlg, "btn_ShowedtPW")->isVisible() &&
                    !byName<QToolButton>(dlg, "btn_showRepeat")->isVisible() &&
                    !byName<QComboBox>(dlg, "cbb_rightsid")->isVisible());
            for (int i = 0; i < byName<QComboBox>(dlg, "cbb_rights")->count(); ++i)
                groups << byName<QComboBox>(dlg, "cbb_rights")->itemText(i);
            type(byName<QLineEdit>(dlg, "edt_UserID"), userId);
            type(byName<QLineEdit>(dlg, "edt_Lastname"), lastname);
            type(byName<QLineEdit>(dlg, "edt_Firstname"), firstname);
            chooseGroup(byName<QComboBox>(dlg, "cbb_rights"), group);
            type(byName<QLineEdit>(dlg, "edt_Password"), pw);
            type(byName<QLineEdit>(dlg, "edt_PWRepeat"), repeat);
            QTest::mouseClick(byName<QPushButton>(dlg, "btn_save"), Qt::LeftButton);
            // The click is delivered synchronously, so at this point the save has either closed
            // the dialog or been refused. It must be read here, inside the handler, while the
            // dialog's own loop is still running.
            stillOpen = dlg->isVisible();
            keptId = byName<QLineEdit>(dlg, "edt_UserID")->text();
        },
        &ran);
    // Blocks until the dialog is finished, which is why the handler is registered first.
    action(1)->trigger();
    QVERIFY(ran);
    QVERIFY(passwordRows);
    QVERIFY(focusOnId);
    QCOMPARE(groups, (QStringList{"Administratoren", "Sachbearbeiter"}));

    if (message.isEmpty()) {
        QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
        QVERIFY(!stillOpen);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Users")), before + 1);
        // The seeded ids end at 7, so the highest id belongs to the row just saved.
        const QString where = QStringLiteral(" FROM Users WHERE ID = (SELECT MAX(ID) FROM Users)");
        QCOMPARE(dbValue(QStringLiteral("SELECT UserID") + where).toString(), userId);
        QCOMPARE(dbValue(QStringLiteral("SELECT Lastname") + where).toString(), lastname);
        QCOMPARE(dbValue(QStringLiteral("SELECT Firstname") + where).toString(), firstname);
        // Turns the drop-down index into the rights id: index 0 is group 1, index 1 is group 2.
        // This holds because the two groups have the ids 1 and 2 in list order.
        QCOMPARE(dbValue(QStringLiteral("SELECT Rights") + where).toInt(), group + 1);
        // The stored text cannot be compared with a fixed value, since making it uses random
        // numbers; VerifyPassword() tells whether it belongs to the typed password.
        QCOMPARE(VerifyPassword(pw, dbValue(QStringLiteral("SELECT PW") + where).toString()), PasswordMatch::Match);
        QCOMPARE(dbTime(QStringLiteral("SELECT PWChange") + where), Now);
        QVERIFY(dbValue(QStringLiteral("SELECT Locked") + where).isNull());
        QVERIFY(dbValue(QStringLiteral("SELECT deleted") + where).isNull());
    } else {
        // Compares the whole list, so a second message after the first failed check would fail the
        // test as well.
        QCOMPARE(m_run->dialogs().messageTexts(), QStringList{message});
        QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Error);
        QVERIFY(stillOpen);
        QCOMPARE(keptId, userId);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Users")), before);
    }
}

void TstUserAdministration::newUserWithoutRightsGroups()
{
    // Without any group nobody has the right to the command, so the dialog
    // is opened as the command would open it.
    startWith({QStringLiteral("DELETE FROM rights")});
    Tfrm_UserData *dlg = Form1->users->frm_UserData();
    // Starts at -1 so that a handler that never ran cannot be taken for an empty drop-down, which
    // gives 0.
    int groups = -1;
    const auto handler = modal::onNextModal([&](QDialog *) {
        groups = byName<QComboBox>(dlg, "cbb_rights")->count();
        typeNewUser(dlg, 0);
        // Saves through the keyboard from the last field, where the other tests click the button.
        QTest::keyClick(byName<QLineEdit>(dlg, "edt_PWRepeat"), Qt::Key_Return); // the default button
    });
    // The mode and an open user query are set up by hand before exec(), because here no command
    // runs that would do it.
    Program.modes.UserDialogMode = 1;
    DM->qry_users->setSql(QStringLiteral("SELECT * FROM Users"));
    DM->qry_users->open();
    dlg->exec();
    QCOMPARE(groups, 0);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{QStringLiteral("Rechtegruppe fehlt!")});
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Users WHERE UserID = 'emil'")), 0);
}

// Storing a password needs random numbers. When the source fails, the save has to stop with an
// error, keep the dialog and its input, and leave neither a row nor a half-finished insert behind.
void TstUserAdministration::newUserWithoutRandomNumbers()
{
    startWith();
    // The source is shared by the whole process, so the previous one is kept to be put back.
    auto previous = passwordhash::setRandomSource([](unsigned char *, int) { return false; });
    Tfrm_UserData *dlg = Form1->users->frm_UserData();
    bool stillOpen = false;
    QString keptLastname;
    const auto handler = modal::onNextModal([&](QDialog *) {
        typeNewUser(dlg, 1);
        QTest::mouseClick(byName<QPushButton>(dlg, "btn_save"), Qt::LeftButton);
        stillOpen = dlg->isVisible();
        keptLastname = byName<QLineEdit>(dlg, "edt_Lastname")->text();
    });
    action(1)->trigger();
    // Restored before the first check: a failing QVERIFY leaves the function at once, and later
    // tests would then inherit the broken source.
    passwordhash::setRandomSource(std::move(previous));
    QVERIFY(stillOpen);
    QCOMPARE(keptLastname, QStringLiteral("Eck"));
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Error);
    QVERIFY(m_run->dialogs().messages()[0].text.contains(QStringLiteral("Zufallszahlen")));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Users WHERE UserID = 'emil'")), 0);
    // The dataset must be back in Browse. If it were left inserting, the unsaved row would still
    // be pending for the next command that uses this query.
    QCOMPARE(DM->qry_users->state(), Dataset::State::Browse);
}

void TstUserAdministration::listPerMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("buttonText");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("cancelByReturn"); // Return on the focused "Abbrechen", else a click
    // The deleted users "Müller" and "dora" are absent from every list, whatever the mode.
    const QStringList active = {"Admin", "anna", "bernd", "carla", "Muller"};
    const QStringList unlocked = {"Admin", "anna", "carla", "Muller"};
    QTest::newRow("change") << 2 << "MA ändern" << active << false;
    QTest::newRow("delete") << 3 << "MA löschen" << active << false;
    QTest::newRow("delete, Return on Abbrechen") << 3 << "MA löschen" << active << true;
    // bernd is the only user who is locked and not deleted. dora is locked too, but deleted, so
    // she would turn up here if the list looked at the lock alone.
    QTest::newRow("unlock: only the locked") << 4 << "Entsperren" << QStringList{"bernd"} << false;
    QTest::newRow("lock: only the unlocked") << 5 << "Sperren" << unlocked << false;
    QTest::newRow("lock, Return on Abbrechen") << 5 << "Sperren" << unlocked << true;
    QTest::newRow("set password") << 6 << "Passwort ändern" << active << false;
}

// Opens the list in each mode, records what it shows and leaves it by "Abbrechen". Besides the
// contents it proves that cancelling asks no question and changes no stamp.
void TstUserAdministration::listPerMode()
{
    QFETCH(int, mode);
    QFETCH(QString, buttonText);
    QFETCH(QStringList, ids);
    QFETCH(bool, cancelByReturn);
    startWith();
    // Counts rows with a lock or a deletion stamp. With the seeded data that is three (bernd,
    // Müller, dora), and it has to be the same after the list is cancelled.
    const QString stamped =
        QStringLiteral("SELECT COUNT(*) FROM Users WHERE deleted IS NOT NULL OR Locked IS NOT NULL");
    const QVariant stampsBefore = dbValue(stamped);
    Tfrm_Userlist *list = Form1->users->frm_Userlist();
    QTableView *grid = byName<QTableView>(list, "DBAdvGrid1");
    QStringList shown, headers, lastnames;
    QString text, caption;
    QList<int> widths;
    const auto handler = modal::onNextModal([&](QDialog *) {
        caption = list->windowTitle();
        text = byName<QPushButton>(list, "AdvGlowButton1")->text();
        shown = column(grid, 0);
        lastnames = column(grid, 1);
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            headers << grid->model()->headerData(c, Qt::Horizontal).toString();
            widths << grid->columnWidth(c);
        }
        // Return on the focused "Abbrechen" must press that button and not the dialog's action
        // button. In the delete and lock modes the wrong button would bring up a question, which
        // the empty message list below rules out.
        if (cancelByReturn) {
            byName<QPushButton>(list, "AdvGlowButton4")->setFocus();
            QTest::keyClick(byName<QPushButton>(list, "AdvGlowButton4"), Qt::Key_Return);
        } else {
            QTest::mouseClick(byName<QPushButton>(list, "AdvGlowButton4"), Qt::LeftButton);
        }
    });
    action(mode)->trigger();
    QCOMPARE(Program.modes.UserDialogMode, quint8(mode));
    QCOMPARE(caption, QStringLiteral("Mitarbeiter:"));
    QCOMPARE(text, buttonText);
    QCOMPARE(shown, ids);
    QCOMPARE(headers, (QStringList{"Benutzer ID", "Nachname", "Vorname"}));
    QCOMPARE(widths.mid(0, 2), (QList<int>{100, 150}));
    QCOMPARE(list->result(), int(QDialog::Rejected));
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
    QCOMPARE(dbValue(stamped).toInt(), stampsBefore.toInt());
}

void TstUserAdministration::changeUser_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("message");
    QTest::newRow("id kept") << "carla"
                             << "";
    // Folded, this equals the user's own old id. The check for a clash must leave out the row
    // being changed, or nobody could alter the letter case of an id.
    QTest::newRow("only the letter case changed") << "CARLA"
                                                  << "";
    QTest::newRow("id of another active user") << "Anna" << Taken;
    QTest::newRow("id of a deleted user") << "müller" << TakenByDeleted;
    // Folding leaves Ü alone, giving "mÜller", which is neither "muller" (active) nor "müller"
    // (deleted), so it may be saved.
    QTest::newRow("umlaut variant of an active and a deleted id") << "MÜLLER"
                                                                  << "";
    QTest::newRow("trailing blank") << "anna "
                                    << "";
    QTest::newRow("emptied") << ""
                             << "Benutzer-ID fehlt!";
}

// Goes through a chain of dialogs: the list, then the user data dialog, then the list again if the
// change was refused and given up. Each handler registers the one for the dialog that follows,
// before the action that makes it appear.
void TstUserAdministration::changeUser()
{
    QFETCH(QString, userId);
    QFETCH(QString, message);
    startWith();
    Tfrm_Userlist *list = Form1->users->frm_Userlist();
    Tfrm_UserData *dlg = Form1->users->frm_UserData();
    QString shownId, shownLast, shownGroup;
    bool passwordRowsHidden = false, dataShown = false, stillOpen = false, listHidden = false, listBack = false;
    // The list closes before the next dialog shows, and shows again after it:
    // their handlers are kept to the end of the step.
    modal::Pending nextDialog, listComesBack;
    const auto handler = modal::onNextModal([&](QDialog *) {
        nextDialog = modal::onNextModal(
            [&](QDialog *d) {
                QCOMPARE(d, dlg);
                listHidden = !list->isVisible();
                shownId = byName<QLineEdit>(dlg, "edt_UserID")->text();
                shownLast = byName<QLineEdit>(dlg, "edt_Lastname")->text();
                shownGroup = byName<QComboBox>(dlg, "cbb_rights")->currentText();
                passwordRowsHidden = !byName<QLineEdit>(dlg, "edt_Password")->isVisible() &&
                                     !byName<QLabel>(dlg, "lbl_PWRepeat")->isVisible();
                type(byName<QLineEdit>(dlg, "edt_UserID"), userId);
                type(byName<QLineEdit>(dlg, "edt_Lastname"), QStringLiteral("Claßen"));
                chooseGroup(byName<QComboBox>(dlg, "cbb_rights"), 0);
                QTest::mouseClick(byName<QPushButton>(dlg, "btn_save"), Qt::LeftButton);
                stillOpen = dlg->isVisible();
                // A successful save ends the chain, so the list may only be awaited when the
                // dialog is still open.
                if (stillOpen) // given up: the list comes back
                    listComesBack = modal::onNextModal([&](QDialog *l) { listBack = l == list && list->isVisible(); });
            },
            &dataShown);
        // carla is the fourth row; a double-click does what the button does
        QTableView *grid = byName<QTableView>(list, "DBAdvGrid1");
        // The single click makes the row current first, as for a person. Counting from 0 the rows
        // are Admin, anna, bernd, carla, so carla is row 3.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 3));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 3));
    });
    action(2)->trigger();
    QVERIFY(dataShown);
    QVERIFY(listHidden);
    QCOMPARE(listBack, !message.isEmpty());
    // Window activation reaches the application through events some time after the dialogs close,
    // so the comparison is repeated until it holds or times out.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Form1));
    QCOMPARE(shownId, QStringLiteral("carla"));
    QCOMPARE(shownLast, QStringLiteral("Clas"));
    QCOMPARE(shownGroup, QStringLiteral("Sachbearbeiter"));
    QVERIFY(passwordRowsHidden);
    if (message.isEmpty()) {
        QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
        QCOMPARE(list->result(), int(QDialog::Accepted));
        QCOMPARE(dbValue(QStringLiteral("SELECT UserID FROM Users WHERE ID = 5")).toString(), userId);
        QCOMPARE(dbValue(QStringLiteral("SELECT Lastname FROM Users WHERE ID = 5")).toString(),
                 QStringLiteral("Claßen"));
        QCOMPARE(dbValue(QStringLiteral("SELECT Rights FROM Users WHERE ID = 5")).toInt(), 1);
        // The password rows are hidden in this mode, and the empty fields behind them must not
        // overwrite the stored password.
        QCOMPARE(dbValue(QStringLiteral("SELECT PW FROM Users WHERE ID = 5")).toString(), QStringLiteral("pw-c"));
    } else {
        QCOMPARE(m_run->dialogs().messageTexts(), QStringList{message});
        QVERIFY(stillOpen);
        QCOMPARE(dbValue(QStringLiteral("SELECT UserID FROM Users WHERE ID = 5")).toString(), QStringLiteral("carla"));
        QCOMPARE(dbValue(QStringLiteral("SELECT Rights FROM Users WHERE ID = 5")).toInt(), 2);
    }
    // nobody else changed
    QCOMPARE(dbValue(QStringLiteral("SELECT UserID FROM Users WHERE ID = 2")).toString(), QStringLiteral("anna"));
    // Admin from the template and the six seeded users: a change must edit the row and not add
    // one.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Users")), 7);
}

// A refused id corrected and saved: the list closes with the dialog and the
// main window has the keyboard again, so its shortcuts work without a click.
void TstUserAdministration::refusedIdThenSavedGivesTheFocusBack()
{
    startWith();
    Tfrm_Userlist *list = Form1->users->frm_Userlist();
    Tfrm_UserData *dlg = Form1->users->frm_UserData();
    bool refusedOpen = false, closed = false;
    modal::Pending nextDialog; // the list closes before the dialog shows
    const auto handler = modal::onNextModal([&](QDialog *) {
        auto *grid = list->findChild<QTableView *>(QStringLiteral("DBAdvGrid1"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 3)); // carla
        // Registered before the button is clicked below, because that click already leads to the
        // data dialog.
        nextDialog = modal::onNextModal([&](QDialog *) {
            auto *id = dlg->findChild<QLineEdit *>(QStringLiteral("edt_UserID"));
            auto *save = dlg->findChild<QPushButton *>(QStringLiteral("btn_save"));
            type(id, QStringLiteral("anna"));
            QTest::mouseClick(save, Qt::LeftButton);
            refusedOpen = dlg->isVisible();
            // The second attempt runs in the same open dialog, so the refusal must leave it fit
            // for another save.
            type(id, QStringLiteral("carla2"));
            QTest::mouseClick(save, Qt::LeftButton);
            closed = !dlg->isVisible();
        });
        QTest::mouseClick(list->findChild<QPushButton *>(QStringLiteral("AdvGlowButton1")), Qt::LeftButton);
    });
    action(2)->trigger();
    QVERIFY(refusedOpen);
    QVERIFY(closed);
    // One message for two saves: the corrected id goes through without a further complaint.
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{Taken});
    QCOMPARE(list->result(), int(QDialog::Accepted));
    QVERIFY(!list->isVisible());
    QCOMPARE(dbValue(QStringLiteral("SELECT UserID FROM Users WHERE ID = 5")).toString(), QStringLiteral("carla2"));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Form1));
    // An active window is not enough for shortcuts to work; a widget inside the main window has to
    // hold the keyboard focus.
    QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == Form1);
}

void TstUserAdministration::cancelledChangeBringsTheListBack_data()
{
    QTest::addColumn<bool>("byReturn"); // Return on the focused "Abbrechen", else a click
    QTest::newRow("click") << false;
    QTest::newRow("Return on the focused Abbrechen") << true;
}

void TstUserAdministration::cancelledChangeBringsTheListBack()
{
    QFETCH(bool, byReturn);
    startWith();
    Tfrm_Userlist *list = Form1->users->frm_Userlist();
    Tfrm_UserData *dlg = Form1->users->frm_UserData();
    bool listBack = false, dataShown = false, listHidden = false;
    // The list closes before the next dialog shows, and shows again after it:
    // their handlers are kept to the end of the step.
    modal::Pending nextDialog, listComesBack;
    int rowBack = -1;
    const auto handler = modal::onNextModal([&](QDialog *) {
        QTableView *grid = byName<QTableView>(list, "DBAdvGrid1");
        // Row 2 is chosen so that the later check means something: a list rebuilt from scratch
        // would more likely stand on its first row or on none.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 2));
        nextDialog = modal::onNextModal(
            [&](QDialog *) {
                listHidden = !list->isVisible();
                type(byName<QLineEdit>(dlg, "edt_Lastname"), QStringLiteral("Geändert"));
                if (byReturn) {
                    // The focus is moved to the button first, so Return tests that button and not
                    // the dialog's default one.
                    byName<QPushButton>(dlg, "btn_cancel")->setFocus();
                    QTest::keyClick(byName<QPushButton>(dlg, "btn_cancel"), Qt::Key_Return);
                } else {
                    QTest::mouseClick(byName<QPushButton>(dlg, "btn_cancel"), Qt::LeftButton);
                }
                // the list comes back as it was, on the same user
                listComesBack = modal::onNextModal([&](QDialog *) {
                    // Being visible is not enough. The list must also be the active modal dialog
                    // again, so that it takes input.
                    listBack = list->isVisible() && QApplication::activeModalWidget() == list;
                    rowBack = byName<QTableView>(list, "DBAdvGrid1")->currentIndex().row();
                });
            },
            &dataShown);
        QTest::mouseClick(byName<QPushButton>(list, "AdvGlowButton1"), Qt::LeftButton);
    });
    action(2)->trigger();
    QVERIFY(dataShown);
    QVERIFY(listHidden);
    QVERIFY(listBack);
    QCOMPARE(rowBack, 2);
    QCOMPARE(list->result(), int(QDialog::Rejected));
    QCOMPARE(dbValue(QStringLiteral("SELECT Lastname FROM Users WHERE ID = 1")).toString(),
             QStringLiteral("Administrator"));
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
}

// `row` counts within the list of that mode, so the same user has different rows. carla (ID 5) is
// row 3 when deleting, but row 2 when locking, because the locked bernd is missing there. When
// unlocking, bernd (ID 3) is the only row, 0.
void TstUserAdministration::stamps_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("userKey");
    QTest::addColumn<QString>("question");
    const QString del = QStringLiteral("Soll der ausgewählte User wirklich gelöscht werden?");
    const QString unlock = QStringLiteral("Soll der ausgewählte User wirklich entsperrt werden?");
    const QString lock = QStringLiteral("Soll der ausgewählte User wirklich gesperrt werden?");
    QTest::newRow("delete yes") << 3 << 3 << int(dialogs::Yes) << 5 << del;
    QTest::newRow("delete no") << 3 << 3 << int(dialogs::No) << 5 << del;
    QTest::newRow("unlock yes") << 4 << 0 << int(dialogs::Yes) << 3 << unlock;
    QTest::newRow("unlock no") << 4 << 0 << int(dialogs::No) << 3 << unlock;
    QTest::newRow("lock yes") << 5 << 2 << int(dialogs::Yes) << 5 << lock;
    QTest::newRow("lock no") << 5 << 2 << int(dialogs::No) << 5 << lock;
}

// Picks a user, presses the action button and answers the question with yes or no. No has to leave
// the row and the open list as they were; yes has to close the list and set or clear only the
// fields of that mode.
void TstUserAdministration::stamps()
{
    QFETCH(int, mode);
    QFETCH(int, row);
    QFETCH(int, answer);
    QFETCH(int, userKey);
    QFETCH(QString, question);
    startWith();
    // Queries the database anew at each call, so the same helper gives the values before and after
    // the command.
    const auto field = [&](const char *name) {
        return dbValue(QStringLiteral("SELECT %1 FROM Users WHERE ID = %2").arg(QLatin1String(name)).arg(userKey));
    };
    const QVariant lockedBefore = field("Locked"), countBefore = field("logoncount");
    Tfrm_Userlist *list = Form1->users->frm_Userlist();
    bool stillOpen = false;
    // Queued in advance, because the question comes up and is answered within the button click.
    m_run->dialogs().answerNext(answer);
    const auto handler = modal::onNextModal([&](QDialog *) {
        QTableView *grid = byName<QTableView>(list, "DBAdvGrid1");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, row));
        QTest::mouseClick(byName<QPushButton>(list, "AdvGlowButton1"), Qt::LeftButton);
        stillOpen = list->isVisible();
    });
    action(mode)->trigger();
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{question});
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Confirmation);
    QCOMPARE(m_run->dialogs().messages()[0].buttons, int(dialogs::Yes | dialogs::No));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Users")), 7); // no row is ever removed
    QCOMPARE(stillOpen, answer == dialogs::No);
    if (answer == dialogs::No) {
        QCOMPARE(field("Locked"), lockedBefore);
        QVERIFY(field("deleted").isNull());
        QCOMPARE(field("logoncount"), countBefore);
        return;
    }
    QCOMPARE(list->result(), int(QDialog::Accepted));
    switch (mode) {
    case 3:
        QCOMPARE(dbTime(QStringLiteral("SELECT deleted FROM Users WHERE ID = %1").arg(userKey)), Now);
        // Deleting only stamps the row; the lock is a separate field and stays as it was.
        QCOMPARE(field("Locked"), lockedBefore);
        break;
    case 4:
        QVERIFY(field("Locked").isNull());
        QCOMPARE(field("logoncount").toInt(), 0); // the attempt limit starts afresh
        QVERIFY(field("deleted").isNull());
        break;
    case 5:
        QCOMPARE(dbTime(QStringLiteral("SELECT Locked FROM Users WHERE ID = %1").arg(userKey)), Now);
        // Locking by hand leaves the failure counter alone: carla keeps her seeded 2.
        QCOMPARE(field("logoncount").toInt(), 2);
        break;
    }
}

// With nobody locked the unlock list is empty. Neither the button nor a double-click may then ask
// a question, close the list or act on a row that does not exist.
void TstUserAdministration::emptyListDoesNothing()
{
    startWith({QStringLiteral("UPDATE Users SET Locked = NULL")});
    Tfrm_Userlist *list = Form1->users->frm_Userlist();
    int rows = -1;
    bool stillOpen = false;
    const auto handler = modal::onNextModal([&](QDialog *) {
        rows = byName<QTableView>(list, "DBAdvGrid1")->model()->rowCount();
        QTest::mouseClick(byName<QPushButton>(list, "AdvGlowButton1"), Qt::LeftButton);
        // The point lies in the empty area of the grid, so no row is under the mouse.
        QTest::mouseDClick(byName<QTableView>(list, "DBAdvGrid1")->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        stillOpen = list->isVisible();
    });
    action(4)->trigger();
    QCOMPARE(rows, 0);
    QVERIFY(stillOpen);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
}

void TstUserAdministration::commandsCheckTheRight_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("column");
    // The order has to match the modes used by action(). The last name is spelled as the column is
    // in the database, since commandsCheckTheRight() puts it into an SQL statement unchanged.
    const char *columns[] = {"UserNew", "UserEdit", "UserDelete", "UserUnlock", "UserLock", "UserPWChnage"};
    for (int mode = 1; mode <= 6; ++mode)
        QTest::newRow(columns[mode - 1]) << mode << QString::fromLatin1(columns[mode - 1]);
}

// Takes one command through five situations in turn: no right, the right granted in the database
// only, the right taken over, a group that does not exist, and a mode without user login. Every
// step builds on the state left by the one before, so their order matters.
void TstUserAdministration::commandsCheckTheRight()
{
    QFETCH(int, mode);
    QFETCH(QString, column);
    startWith();
    // Runs the command; its messages, or "<shown>" when its dialog showed.
    const auto run = [&] {
        bool shown = false;
        m_run->dialogs().clearRecords();
        const auto handler = modal::onNextModal([](QDialog *) {}, &shown);
        action(mode)->trigger();
        QCoreApplication::processEvents();
        return shown ? QStringList{QStringLiteral("<shown>")} : m_run->dialogs().messageTexts();
    };

    // bernd's group has none of the user rights; the menu item is enabled all the same
    Program.user.CurrentUserId = 3;
    Program.user.CurrentRightsId = 2;
    fixtures::grantRightsOfGroup(2);
    QCOMPARE(run(), QStringList{Refused});

    // the right given meanwhile counts from the next login
    QSqlQuery q(DM->ADOConnection1->db());
    // Written straight to the table, past the program, so the rights it already holds stay as they
    // are. That is why the next run is still refused.
    QVERIFY(q.exec(QStringLiteral("UPDATE rights SET %1 = 1 WHERE ID = 2").arg(column)));
    QCOMPARE(run(), QStringList{Refused});
    // Takes the rights over again, as the next login would; the same command now opens its dialog.
    fixtures::grantRightsOfGroup(2);
    QCOMPARE(run(), QStringList{QStringLiteral("<shown>")});

    // a group that no longer exists has no rights
    Program.user.CurrentRightsId = 99;
    // Finds no row for group 99. The rights granted a moment ago must not survive this, or the
    // command would still open.
    fixtures::grantRightsOfGroup(99);
    QCOMPARE(run(), QStringList{Refused});

    // without user login nobody may
    Program.user.CurrentRightsId = 1;
    fixtures::grantRightsOfGroup(1);
    // Group 1 has every right at this point, so the refusal can only come from the login mode.
    Program.options.LoginMode = 1;
    QCOMPARE(run(), QStringList{Refused});
}

QV_MAIN_BOTH_BACKENDS(TstUserAdministration, QApplication)
#include "tst_useradministration.moc"
