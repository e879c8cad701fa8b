// The own-password dialog and the set-password dialog on a running program,
// on SQLite and on the private MariaDB server: the order of their checks
// and messages, what a save writes, the old stored form, an empty stored
// password, the refresh timer, and the list that the set-password dialog
// returns to.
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
#include "users/tfrm_userlist.h"
#include "users/tfrm_userpassword.h"
#include "users/useradministration.h"

#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {

using fixtures::count;
using fixtures::dbValue;
// Also the value that a successful save must write to PWChange, so the tests can compare it
// exactly.
const QDateTime Now(QDate(2026, 12, 21), QTime(10, 0));
// "Alt-Pass1" with a fixed salt and 1000 iterations
const QString AltPass1 = QStringLiteral(
    "pbkdf2-sha256$1000$000102030405060708090a0b0c0d0e0f$0d5d3d4afbd270d0183b26ee3530c8eb189e2bcbd3faf6867f01d7306f8d31a9");
// "Grüße" in the old form
const QString OldGruesse = QStringLiteral("2C987648C54E9054BF8C8C916B17D5C0");
// Stands for "keep the password that startWith() stores". An empty string can't do that, because
// an empty stored password is a case of its own.
const QString Fixture = QStringLiteral("<fixture>");

// The 8 is part of the text, so this fits only rows with a minimum length of 8. The row with 12
// spells out its own message.
const QString TooShort8 = QStringLiteral("Das neue Passwort unterschreitet die minimale Passwortlänge von 8 Zeichen.");
const QString Rules = QStringLiteral("Das neue Passwort entspricht nicht den Passwortregeln!");
const QString NewMissing = QStringLiteral("Neues Passwort fehlt!");
const QString ConfirmMissing = QStringLiteral("Die Bestätigung des neuen Passwortes fehlt!");
const QString Differ = QStringLiteral("Die Passwörter stimmen nicht überein!");

// NULL and an empty text both come back as an empty string here, so this can't tell them apart.
QString storedPw(int id) { return dbValue(QStringLiteral("SELECT PW FROM Users WHERE ID = %1").arg(id)).toString(); }

// Reads the time of the last password change; a NULL becomes a null QDateTime, which setPassword()
// uses to see that nothing was written.
QDateTime pwChange(int id)
{
    const QVariant v = dbValue(QStringLiteral("SELECT PWChange FROM Users WHERE ID = %1").arg(id));
    if (v.isNull())
        return QDateTime();
    // Depending on the database the column arrives as a date-time or as text, and both must
    // compare equal to Now. Text in another form gives an invalid date, and the comparison fails.
    return v.typeId() == QMetaType::QDateTime
               ? v.toDateTime()
               : QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Types the text key by key; characters without a key of their own (umlauts,
// "€") arrive as the text of a key event, as an input method sends them.
void type(QLineEdit *edit, const QString &text)
{
    // The following keys are meant for this field, and the focus moves on as it would for a user
    // going from field to field.
    edit->setFocus();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // ASCII has key codes of its own, so keyClick() can take the character directly.
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, char(c.unicode()));
            continue;
        }
        // A character outside the 16-bit range takes two units that must arrive in one event. i++
        // then skips the second one. "€" is a single unit and goes out alone.
        const QString t = c.isHighSurrogate() && i + 1 < text.size() ? text.mid(i++, 2) : QString(c);
        // The line edit inserts the text that the press carries, so the unknown key code doesn't
        // matter.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, t);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, t);
        // sendEvent() delivers before it returns. The events can therefore live on the stack, and
        // the characters keep their order.
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
    }
}

// Selects a row, counted from 0, by a real click in its first column. The rectangle is relative to
// the viewport, so the click must go there and not to the view itself.
void selectRow(QTableView *view, int row)
{
    const QRect r = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
}
} // namespace

// The tests here don't go through the login page: startWith() brings up the program and puts the
// logged-in state in place by hand. Each test then opens its dialog from the main window and works
// on it inside a modal handler.
class TstPasswordDialogs : public QObject {
    Q_OBJECT
public:
    explicit TstPasswordDialogs(Provider p) : m_provider(p) {}

private slots:
    void init();
    void cleanup();

    void ownPassword_data();
    void ownPassword();
    void ownPasswordCancelWritesNothing_data();
    void ownPasswordCancelWritesNothing();
    void ownPasswordTimer_data();
    void ownPasswordTimer();
    void ownPasswordNeedsALogin();
    void setPassword_data();
    void setPassword();

private:
    void startWith(const QStringList &statements = {}, int refreshSeconds = 0);
    Provider m_provider;
    // The order of these two members matters: the run is destroyed before the clock it was started
    // with.
    std::unique_ptr<Clock::Override> m_clock;
    std::unique_ptr<fixtures::ProgramRun> m_run;
};

void TstPasswordDialogs::init()
{
    // Comes first, so that neither the clock nor the program is touched when the function ends
    // here.
    if (m_provider == Provider::MySQL)
        QV_REQUIRE_MARIADB();
    m_clock = std::make_unique<Clock::Override>(Now);
    m_run = std::make_unique<fixtures::ProgramRun>();
}

void TstPasswordDialogs::cleanup()
{
    // The run must end while the clock is still overridden.
    m_run.reset();
    m_clock.reset();
}

void TstPasswordDialogs::startWith(const QStringList &statements, int refreshSeconds)
{
    // Three users with one part each: anna is logged in and has a known password and date, bernd's
    // empty password shows that other rows stay untouched, and carla is the one whose password an
    // administrator sets.
    QStringList all = {
        QStringLiteral("INSERT INTO Users (ID, UserID, Lastname, Firstname, Rights, PW, PWChange, logoncount) VALUES "
                       "(2, 'anna', 'Arm', 'Anna', 1, '%1', '2025-01-01 08:00:00', 0), "
                       "(3, 'bernd', 'Berg', 'Bernd', 1, '', NULL, 0), "
                       "(4, 'carla', 'Clas', 'Carla', 1, 'x', NULL, 0)")
            .arg(AltPass1),
        QStringLiteral("UPDATE optionen SET RefreshTime = %1").arg(refreshSeconds),
    };
    // Added last, so that a caller's UPDATE for ID 2 finds anna's row already there.
    all += statements;
    m_run->prepare(m_provider, all);
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
    QCOMPARE(DM->ADOConnection1->provider(), m_provider);
    // logged in as anna, an administrator
    Program.options.LoginMode = 2;
    // Set after start(), which would otherwise be free to put its own login state over it. ID 2 is
    // anna's row, and group 1 is the group stored with her.
    Program.user.CurrentUserId = 2;
    Program.user.CurrentRightsId = 1;
    fixtures::grantRightsOfGroup(1);
    // trigger() on a disabled action does nothing, and the tests would wait for a dialog that
    // doesn't come.
    byName<QAction>(Form1, "mm_ChangePW")->setEnabled(true);
    // Drops what was recorded during the start, so the tests can compare the complete list of
    // messages.
    m_run->dialogs().clearRecords();
}

// Most refused rows break more than one rule or sit right at a limit, so that the message shows
// which check comes first.
void TstPasswordDialogs::ownPassword_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("oldPw");
    QTest::addColumn<QString>("newPw");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<int>("minLength");
    QTest::addColumn<bool>("complex");
    QTest::addColumn<QString>("message"); // empty: saved

    const QString f = Fixture;
    // Everything is wrong here: no old password, an empty new one below the minimum of 8, and a
    // different confirmation. Only the first message may appear.
    QTest::newRow("old empty comes first") << f << ""
                                           << ""
                                           << "x" << 8 << true << "Altes Passwort fehlt!";
    QTest::newRow("old wrong") << f << "alt-pass1"
                               << "Neu-Pass2"
                               << "Neu-Pass2" << 0 << false << "Das alte Passwort ist falsch!";
    // An empty stored password must not act as "no check needed": whatever is typed as the old one
    // is refused.
    QTest::newRow("empty stored matches nothing") << ""
                                                  << "irgendwas"
                                                  << "Neu-Pass2"
                                                  << "Neu-Pass2" << 0 << false << "Das alte Passwort ist falsch!";
    // An account still on the old form can change its password. ownPassword() then also finds the
    // new form in the row.
    QTest::newRow("old form with umlauts is the old password") << OldGruesse << "Grüße"
                                                               << "Neu-Pass2"
                                                               << "Neu-Pass2" << 0 << false << "";
    // The same digits in lower case don't match, so the comparison of the old form is sensitive to
    // case.
    QTest::newRow("old form lower case is not") << OldGruesse.toLower() << "Grüße"
                                                << "Neu-Pass2"
                                                << "Neu-Pass2" << 0 << false << "Das alte Passwort ist falsch!";
    QTest::newRow("length before emptiness") << f << "Alt-Pass1"
                                             << ""
                                             << "" << 8 << false << TooShort8;
    // Same input as the row above; only with the minimum at 0 does the empty password get past the
    // length check and reach its own message.
    QTest::newRow("empty new without a minimum") << f << "Alt-Pass1"
                                                 << ""
                                                 << "" << 0 << false << NewMissing;
    QTest::newRow("confirmation empty") << f << "Alt-Pass1"
                                        << "Neu-Pass2"
                                        << "" << 8 << false << ConfirmMissing;
    QTest::newRow("confirmation differs in case") << f << "Alt-Pass1"
                                                  << "Neu-Pass2"
                                                  << "neu-Pass2" << 8 << false << Differ;
    // "Alt-Pass1" has 9 characters, fewer than 12, so the length is reported before the sameness.
    QTest::newRow("same as old, but too short first")
        << f << "Alt-Pass1"
        << "Alt-Pass1"
        << "Alt-Pass1" << 12 << false << "Das neue Passwort unterschreitet die minimale Passwortlänge von 12 Zeichen.";
    QTest::newRow("same as old") << f << "Alt-Pass1"
                                 << "Alt-Pass1"
                                 << "Alt-Pass1" << 8 << true
                                 << "Das neue Passwort kann nicht gleich dem alten Passwort sein!";
    // Exactly 8 characters, so the length is fine, and it has lower case and a digit. Its only
    // capitals are Ö and Ü, which don't count for the rules. The next row saves the same text with
    // the rules off.
    QTest::newRow("rules: upper case only as umlaut") << f << "Alt-Pass1"
                                                      << "ärger1ÖÜ"
                                                      << "ärger1ÖÜ" << 8 << true << Rules;
    QTest::newRow("rules off") << f << "Alt-Pass1"
                               << "ärger1ÖÜ"
                               << "ärger1ÖÜ" << 8 << false << "";
    QTest::newRow("rules met") << f << "Alt-Pass1"
                               << "Neu-Pass2"
                               << "Neu-Pass2" << 8 << true << "";
}

void TstPasswordDialogs::ownPassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, oldPw);
    QFETCH(QString, newPw);
    QFETCH(QString, confirm);
    QFETCH(int, minLength);
    QFETCH(bool, complex);
    QFETCH(QString, message);
    // Any other value, the empty one included, replaces anna's password before the program starts.
    startWith(stored == Fixture ? QStringList()
                                : QStringList{QStringLiteral("UPDATE Users SET PW = '%1' WHERE ID = 2").arg(stored)});
    // Set on the running program after startWith(), so the values of the options table play no
    // part in these checks.
    Program.options.MinPasswordLength = qint8(minLength);
    Program.options.ComplexPasswords = complex;
    const QString before = storedPw(2);

    Tfrm_PWChange *dlg = Form1->users->frm_PWChange();
    // Puts old text into the closed dialog, so that the check in the handler proves that the
    // command clears it.
    byName<QLineEdit>(dlg, "Edit1")->setText(QStringLiteral("left from before"));
    bool ran = false, stillOpen = false;
    QString keptNew;
    // Neither Accepted nor Rejected, so a value that was never set can't pass for a result.
    int result = -1;
    // Registered before trigger(), which doesn't return until the dialog has closed. All typing
    // and clicking has to happen in here.
    const auto handler = modal::onNextModal(
        [&](QDialog *d) {
            QCOMPARE(d, dlg);
            QVERIFY(byName<QLineEdit>(dlg, "Edit1")->text().isEmpty()); // emptied by the command
            type(byName<QLineEdit>(dlg, "Edit1"), oldPw);
            type(byName<QLineEdit>(dlg, "Edit2"), newPw);
            type(byName<QLineEdit>(dlg, "Edit3"), confirm);
            QTest::mouseClick(byName<QPushButton>(dlg, "AdvGlowButton1"), Qt::LeftButton);
            // Read while the handler still runs. After trigger() has returned the dialog is closed
            // in either case, and a refusal would look like a save.
            stillOpen = dlg->isVisible();
            keptNew = byName<QLineEdit>(dlg, "Edit2")->text();
            result = dlg->result();
        },
        &ran);
    byName<QAction>(Form1, "mm_ChangePW")->trigger();
    QVERIFY(ran);

    if (message.isEmpty()) {
        QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
        QVERIFY(!stillOpen);
        QCOMPARE(result, int(QDialog::Accepted));
        // Checked by verifying, not by comparing texts, because the stored form holds a salt.
        QCOMPARE(VerifyPassword(newPw, storedPw(2)), PasswordMatch::Match);
        // A save writes 100000 iterations whatever was stored before: the fixture has 1000, and
        // the old form has no such prefix at all.
        QVERIFY(storedPw(2).startsWith(QStringLiteral("pbkdf2-sha256$100000$")));
        QCOMPARE(pwChange(2), Now);
        // The user query must not stay open after the save.
        QVERIFY(!DM->qry_users->isActive());
        QVERIFY(byName<QLineEdit>(dlg, "Edit2")->text().isEmpty()); // no password stays in the closed window
    } else {
        QCOMPARE(m_run->dialogs().messageTexts(), QStringList{message});
        QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Error);
        QVERIFY(stillOpen);
        // A refusal keeps what was typed, so the user can correct it.
        QCOMPARE(keptNew, newPw);
        QCOMPARE(storedPw(2), before);
        // The date from startWith(): a refused change must not renew the age of the password
        // either.
        QCOMPARE(pwChange(2), QDateTime(QDate(2025, 1, 1), QTime(8, 0)));
    }
    QCOMPARE(storedPw(3), QString()); // nobody else's row
}

void TstPasswordDialogs::ownPasswordCancelWritesNothing_data()
{
    QTest::addColumn<bool>("byReturn"); // Return on the focused "Abbrechen", else a click
    QTest::newRow("click") << false;
    QTest::newRow("Return on the focused Abbrechen") << true;
}

void TstPasswordDialogs::ownPasswordCancelWritesNothing()
{
    QFETCH(bool, byReturn);
    startWith();
    Tfrm_PWChange *dlg = Form1->users->frm_PWChange();
    int result = -1;
    // Fills in the right old password and two equal new ones, so that only the cancelling keeps
    // the change from being written.
    const auto handler = modal::onNextModal([&](QDialog *) {
        type(byName<QLineEdit>(dlg, "Edit1"), QStringLiteral("Alt-Pass1"));
        type(byName<QLineEdit>(dlg, "Edit2"), QStringLiteral("Neu-Pass2"));
        type(byName<QLineEdit>(dlg, "Edit3"), QStringLiteral("Neu-Pass2"));
        if (byReturn) {
            // With the focus on "Abbrechen", Return has to cancel and must not reach the button
            // that saves.
            byName<QPushButton>(dlg, "AdvGlowButton4")->setFocus();
            QTest::keyClick(byName<QPushButton>(dlg, "AdvGlowButton4"), Qt::Key_Return);
        } else {
            QTest::mouseClick(byName<QPushButton>(dlg, "AdvGlowButton4"), Qt::LeftButton);
        }
        result = dlg->result();
    });
    // click() returns after the dialog has closed, so the result is already set on the next line.
    byName<QToolButton>(Form1, "btn_password")->click(); // the user bar's button runs the same command
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(storedPw(2), AltPass1);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
}

void TstPasswordDialogs::ownPasswordTimer_data()
{
    QTest::addColumn<int>("refreshSeconds");
    QTest::newRow("refresh on") << 60;
    QTest::newRow("refresh off") << 0;
}

void TstPasswordDialogs::ownPasswordTimer()
{
    QFETCH(int, refreshSeconds);
    startWith({}, refreshSeconds);
    // The starting point: the timer runs exactly when the interval isn't 0.
    QCOMPARE(Form1->tmr_refresh->isActive(), refreshSeconds != 0);
    // Starts as true, so the check below also fails if the handler never ran.
    bool activeWhileOpen = true;
    const auto handler = modal::onNextModal([&](QDialog *) { activeWhileOpen = Form1->tmr_refresh->isActive(); });
    byName<QAction>(Form1, "mm_ChangePW")->trigger();
    QVERIFY(!activeWhileOpen);
    // The timer has to come back with 60 seconds, but with 0 the closing dialog must not switch it
    // on.
    QCOMPARE(Form1->tmr_refresh->isActive(), refreshSeconds != 0);
}

void TstPasswordDialogs::ownPasswordNeedsALogin()
{
    startWith();
    // The action stays enabled from startWith(), so the command does run and has to refuse by
    // itself.
    Program.options.LoginMode = 0;
    bool ran = false;
    const auto handler = modal::onNextModal([](QDialog *) {}, &ran);
    byName<QAction>(Form1, "mm_ChangePW")->trigger();
    // Gives a queued dialog the chance to appear before its absence is checked.
    QCoreApplication::processEvents();
    QVERIFY(!ran);
    QCOMPARE(m_run->dialogs().messageTexts(),
             QStringList{QStringLiteral("Sie haben keine Berechtigung für diesen Befehl.")});
}

// The same order of checks as for the own password, but without the old one: length, empty new
// password, empty confirmation, difference, rules.
void TstPasswordDialogs::setPassword_data()
{
    QTest::addColumn<QString>("newPw");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<int>("minLength");
    QTest::addColumn<bool>("complex");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("cancelByReturn"); // after a refusal: Return on the focused "Abbrechen", else a click
    QTest::newRow("length before emptiness") << ""
                                             << "" << 8 << true << TooShort8 << false;
    // The confirmation "x" differs as well, but the missing new password is reported first.
    QTest::newRow("empty without a minimum") << ""
                                             << "x" << 0 << true << NewMissing << false;
    QTest::newRow("confirmation empty") << "Neu-Pass2"
                                        << "" << 8 << true << ConfirmMissing << false;
    QTest::newRow("differ") << "Neu-Pass2"
                            << "Neu-Pass3" << 8 << true << Differ << false;
    QTest::newRow("differ, Return on Abbrechen") << "Neu-Pass2"
                                                 << "Neu-Pass3" << 8 << true << Differ << true;
    // Long enough and with both cases; only the digit is missing.
    QTest::newRow("rules: no digit") << "Neu-Passwort"
                                     << "Neu-Passwort" << 8 << true << Rules << false;
    QTest::newRow("saved") << "Neu-Pass2"
                           << "Neu-Pass2" << 8 << true << "" << false;
    // Three ASCII characters and five "€" make exactly 8, and a password of the minimum length is
    // accepted. "A", "b" and "3" meet the rules with one character each.
    QTest::newRow("saved, minimum exactly met") << "Ab3€€€€€"
                                                << "Ab3€€€€€" << 8 << true << "" << false;
}

void TstPasswordDialogs::setPassword()
{
    QFETCH(QString, newPw);
    QFETCH(QString, confirm);
    QFETCH(int, minLength);
    QFETCH(bool, complex);
    QFETCH(QString, message);
    QFETCH(bool, cancelByReturn);
    startWith();
    Program.options.MinPasswordLength = qint8(minLength);
    Program.options.ComplexPasswords = complex;
    // Enabled by hand for the same reason as the own-password action: a disabled one ignores
    // trigger().
    byName<QAction>(Form1, "mm_UserChangePW")->setEnabled(true);

    Tfrm_Userlist *list = Form1->users->frm_Userlist();
    Tfrm_UserPassword *dlg = Form1->users->frm_UserPassword();
    // All start as false and are set inside the nested handlers, so a step that never ran shows up
    // in the checks at the end.
    bool listShown = false, dlgShown = false, stillOpen = false, listBack = false, focusOnEdit2 = false;
    // The list closes before the next dialog shows, and shows again after it:
    // their handlers are kept to the end of the step.
    modal::Pending nextDialog, listComesBack;
    bool listHidden = false;
    QString buttonText;
    const auto handler = modal::onNextModal(
        [&](QDialog *d) {
            QCOMPARE(d, list);
            buttonText = byName<QPushButton>(list, "AdvGlowButton1")->text();
            // Row 3, counted from 0, is carla, who has ID 4. The checks at the end rely on this
            // order.
            selectRow(byName<QTableView>(list, "DBAdvGrid1"), 3); // Admin, anna, bernd, carla
            // Set up before the click on the list's button, since that click leads to the next
            // dialog.
            nextDialog = modal::onNextModal(
                [&](QDialog *p) {
                    QCOMPARE(p, dlg);
                    // Read from inside the second dialog, the only time at which the list is
                    // supposed to be away.
                    listHidden = !list->isVisible();
                    focusOnEdit2 = dlg->focusWidget() == byName<QLineEdit>(dlg, "Edit2");
                    type(byName<QLineEdit>(dlg, "Edit2"), newPw);
                    type(byName<QLineEdit>(dlg, "Edit3"), confirm);
                    QTest::mouseClick(byName<QPushButton>(dlg, "AdvGlowButton1"), Qt::LeftButton);
                    stillOpen = dlg->isVisible();
                    // After a refusal the dialog is still open and has to be cancelled, or the
                    // command would never return to the list.
                    if (stillOpen && cancelByReturn) {
                        byName<QPushButton>(dlg, "AdvGlowButton4")->setFocus();
                        QTest::keyClick(byName<QPushButton>(dlg, "AdvGlowButton4"), Qt::Key_Return);
                    } else if (stillOpen) {
                        QTest::mouseClick(byName<QPushButton>(dlg, "AdvGlowButton4"), Qt::LeftButton);
                    }
                    // Still in time, because the list can't show again until this handler has
                    // returned. After a save nothing is registered, as no list is expected.
                    if (stillOpen) // cancelled: the list comes back
                        listComesBack =
                            modal::onNextModal([&](QDialog *l) { listBack = l == list && list->isVisible(); });
                },
                &dlgShown);
            QTest::mouseClick(byName<QPushButton>(list, "AdvGlowButton1"), Qt::LeftButton);
        },
        &listShown);
    // Returns after the whole chain of list, password dialog and, on cancelling, the list again.
    byName<QAction>(Form1, "mm_UserChangePW")->trigger();
    QVERIFY(listShown);
    QVERIFY(dlgShown);
    QCOMPARE(buttonText, QStringLiteral("Passwort ändern"));
    QVERIFY(focusOnEdit2);
    QVERIFY(listHidden); // the list hides while the password is set
    if (message.isEmpty()) {
        QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
        QVERIFY(!stillOpen);
        QVERIFY(!listBack); // the list closed with the save
        // The save ends the list too, and as accepted, although it was the other dialog that
        // saved.
        QCOMPARE(list->result(), int(QDialog::Accepted));
        // Row 4 is the selected user; the password must land there and not with the administrator
        // who is logged in.
        QCOMPARE(VerifyPassword(newPw, storedPw(4)), PasswordMatch::Match);
        QCOMPARE(pwChange(4), Now);
        QVERIFY(!DM->qry_users->isActive());
    } else {
        QCOMPARE(m_run->dialogs().messageTexts(), QStringList{message});
        QVERIFY(stillOpen);
        QVERIFY(listBack); // "Abbrechen" brings the list back
        // Cancelling after a refusal leaves carla's row as startWith() wrote it, with "x" and no
        // date.
        QCOMPARE(storedPw(4), QStringLiteral("x"));
        QVERIFY(pwChange(4).isNull());
    }
    // In both outcomes the password of anna, who gives the command, stays the same.
    QCOMPARE(storedPw(2), AltPass1);
}

QV_MAIN_BOTH_BACKENDS(TstPasswordDialogs, QApplication)
#include "tst_passworddialogs.moc"
