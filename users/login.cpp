/*
 * Runs the login dialogue in two forms, by user id with password or by one program-wide password,
 * and handles logging off. Button clicks and the Return key lead into attempt(), which counts the
 * try, runs the chosen login and turns database and hashing errors into messages. The user login
 * relies on findUser() leaving qry_users on the matching row, since the password check, failure
 * counter, lock and expiry check all read or write that current row. Two counters work side by
 * side: LoginAttempts in Program.user for the running program, and logoncount stored with the
 * user. Actions outside the panels go through optional hooks, and an unset hook is skipped.
 */
#include "users/login.h"

#include "data/clock.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/loginrights.h"
#include "data/passwordhash.h"
#include "data/programstate.h"
#include "users/loginpanels.h"
#include "users/tfrm_userdata.h"
#include "users/userrights.h"
#include "widgets/dialogs.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

void error(const QString &message) { dialogs::messageDlg(message, dialogs::MsgKind::Error, dialogs::Ok); }

// The field of a refused login takes the focus with its text selected, so
// that what the user types next replaces it.
void focusRetyped(QLineEdit *field)
{
    field->setFocus();
    field->selectAll();
}

// Puts a dataset with a pending change back into browse state.
void cancelPending(Dataset *ds)
{
    if (ds && (ds->state() == Dataset::State::Edit || ds->state() == Dataset::State::Insert))
        ds->cancel();
}

const QString PW = QStringLiteral("PW");
const QString LogonCount = QStringLiteral("logoncount");
const QString Locked = QStringLiteral("Locked");

} // namespace

// The panels and the data module are used by reference and must outlive this object. Passing this
// as the connection context makes Qt drop the connections when the Login is destroyed.
Login::Login(SimpleLoginPanel &simple, UserLoginPanel &user, TDM &dm, Hooks hooks, QObject *parent)
    : QObject(parent), m_simple(simple), m_user(user), m_dm(dm), m_hooks(std::move(hooks))
{
    connect(m_user.loginButton(), &QAbstractButton::clicked, this, [this] { logInUser(); });
    connect(m_user.cancelButton(), &QAbstractButton::clicked, this, [this] { cancel(); });
    connect(m_simple.loginButton(), &QAbstractButton::clicked, this, [this] { logInWithProgramPassword(); });
    connect(m_simple.cancelButton(), &QAbstractButton::clicked, this, [this] { cancel(); });
    // "Anmelden" is the panel's default button: Return in its fields logs in.
    connect(m_user.userId(), &QLineEdit::returnPressed, this, [this] { logInUser(); });
    connect(m_user.password(), &QLineEdit::returnPressed, this, [this] { logInUser(); });
    connect(m_simple.password(), &QLineEdit::returnPressed, this, [this] { logInWithProgramPassword(); });
}

// A configured maximum of 0 means no limit of its own and falls back to 3; a setting of 5 gives 5.
int Login::attemptLimit() const
{
    const int max = Program.options.MaxLogonAttempts;
    return max != 0 ? max : 3;
}

// The hook may return, so callers must leave the login themselves after calling this.
void Login::end()
{
    if (m_hooks.endProgram)
        m_hooks.endProgram();
}

// Counts the try before any input is looked at and returns false once the limit is passed. With a
// limit of 5, tries 1 to 5 go ahead and the sixth ends the program. This catches wrong passwords
// spread over several users, where no single stored counter reaches the limit.
bool Login::countAttempt()
{
    quint8 &attempts = Program.user.LoginAttempts;
    // The counter is 8 bits wide; stopping at 255 keeps it from wrapping to 0 and starting afresh.
    if (attempts < 255)
        ++attempts;
    if (attempts > attemptLimit()) {
        end();
        return false;
    }
    return true;
}

// Handles refusals that do not touch the user's stored counter. The try was already counted by
// countAttempt(), so with a limit of 3 the third refusal shows its message and then ends the
// program, without waiting for a fourth try.
bool Login::refused(const QString &message, QLineEdit *field)
{
    error(message);
    if (Program.user.LoginAttempts == attemptLimit()) {
        end();
        return false;
    }
    focusRetyped(field);
    return true;
}

// Common frame for both logins. The dataset passed as written is the one the login edits; if an
// exception interrupts it between edit and post, the pending change is dropped here so the panel
// can be used again.
void Login::attempt(void (Login::*login)(), Dataset *written)
{
    if (!countAttempt())
        return;
    try {
        (this->*login)();
    } catch (const DbError &e) {
        cancelPending(written);
        dialogs::reportFailure(QStringLiteral("Die Anmeldung konnte nicht durchgeführt werden"), e.text());
    } catch (const PasswordHashError &e) {
        cancelPending(written);
        error(QString::fromUtf8(e.what()));
    }
}

void Login::logInUser() { attempt(&Login::userLogin, m_dm.qry_users); }

// On success the dataset stays open on the matching row, which countFailedLogon(), lockUser(),
// userLogin() and passwordExpired() then use. Moving or reopening qry_users in between would make
// them act on another user. The result is also kept in m_userFound.
bool Login::findUser(const QString &userId)
{
    // The database narrows the rows by a case-blind comparison, which on
    // some servers also matches umlaut and trailing-blank variants; the id
    // rule itself (A to Z fold, nothing else) is applied here.
    Dataset *users = m_dm.qry_users;
    users->close();
    users->setSql(QStringList{QStringLiteral("SELECT * FROM Users"),
                              QStringLiteral("WHERE UPPER(UserID) = UPPER(:UserID) AND deleted IS NULL"),
                              QStringLiteral("ORDER BY ID")});
    // The row found here is edited later, so the table and its key column are named for writing
    // back.
    users->setUpdateTable(QStringLiteral("Users"), QStringLiteral("ID"));
    users->setParam(QStringLiteral("UserID"), userId);
    users->open();
    for (users->first(); !users->eof(); users->next())
        if (Tfrm_UserData::sameUserId(users->asString(QStringLiteral("UserID")), userId))
            return m_userFound = true;
    return m_userFound = false;
}

// Raises the stored counter of the current row and returns the new value, with null counting as 0.
// As it is kept in the database, failures add up across program runs until a successful login
// resets it.
int Login::countFailedLogon()
{
    if (!m_userFound)
        return 0;
    Dataset *users = m_dm.qry_users;
    const int count = (users->isNull(LogonCount) ? 0 : users->asInteger(LogonCount)) + 1;
    users->edit();
    users->setValue(LogonCount, count);
    users->post();
    return count;
}

void Login::lockUser()
{
    Dataset *users = m_dm.qry_users;
    // The user with ID 1 never gets a lock written here, though the program ends for that user
    // too.
    if (m_userFound && users->asInteger(QStringLiteral("ID")) != 1) {
        // a lock that cannot be written is told; the program ends all the same
        try {
            users->edit();
            users->setValue(Locked, Clock::now());
            users->post();
        } catch (const DbError &e) {
            cancelPending(users);
            dialogs::reportFailure(QStringLiteral("Der Benutzer konnte nicht gesperrt werden"), e.text());
        }
    }
    error(QStringLiteral("Aufgrund zuviel durchgeführter Anmeldeversuche wurde der Benutzer gesperrt!"));
    end();
}

// Returns true while another try is allowed. With a maximum of 5 and a stored count of 3, this
// failure makes it 4 and the user may go on; the next makes it 5, and the caller locks the user.
// With no maximum nothing is stored and LoginAttempts decides, already including the current try.
bool Login::countFailure()
{
    // with a limit the user's own counter decides, else the third attempt
    if (Program.options.MaxLogonAttempts != 0)
        return countFailedLogon() < Program.options.MaxLogonAttempts;
    return Program.user.LoginAttempts < 3;
}

// The checks run from cheap to final: id given, user exists, not locked, password given, password
// right. The first three end in refused(); the two password checks go through countFailure() and
// may lock the user.
void Login::userLogin()
{
    const QString userId = m_user.userId()->text();
    if (userId.isEmpty()) {
        refused(QStringLiteral("User-ID fehlt!"), m_user.userId());
        return;
    }
    if (!findUser(userId)) {
        refused(QStringLiteral("User-ID besteht nicht!"), m_user.userId());
        return;
    }
    Dataset *users = m_dm.qry_users;
    // Tested before the password, so a locked user stays out even with the right one, and
    // logoncount does not rise further.
    if (!users->isNull(Locked)) {
        refused(QStringLiteral("Der angegebene Benutzer ist gesperrt!"), m_user.userId());
        return;
    }

    const QString password = m_user.password()->text();
    if (password.isEmpty()) {
        error(QStringLiteral("Passwort fehlt!"));
        // A missing password counts as a failure just like a wrong one and can lock the user.
        if (!countFailure()) {
            lockUser();
            return;
        }
        focusRetyped(m_user.userId());
        return;
    }
    const PasswordMatch match = VerifyPassword(password, users->asString(PW));
    if (match == PasswordMatch::NoMatch) {
        // the failure is counted before it is told
        const bool goesOn = countFailure();
        error(QStringLiteral("Es wurde ein falsches Passwort eingegeben!"));
        if (!goesOn) {
            lockUser();
            return;
        }
        focusRetyped(m_user.password());
        return;
    }

    // The password is right.
    CurrentUser &user = Program.user;
    // Later tries in the same program run, such as after logging off, start from a full allowance.
    user.LoginAttempts = 0;
    user.CurrentUserId = users->asInteger(QStringLiteral("ID"));
    user.CurrentUserLogin = users->asString(QStringLiteral("UserID"));
    user.CurrentUserLastname = users->asString(QStringLiteral("Lastname"));
    user.CurrentUserFirstname = users->asString(QStringLiteral("Firstname"));
    user.CurrentRightsId = users->asInteger(QStringLiteral("Rights"));
    // an old-form value is replaced by the new form of the same password
    const QString newForm = match == PasswordMatch::OldFormMatch ? HashPassword(password) : QString();
    users->edit();
    if (!newForm.isEmpty())
        users->setValue(PW, newForm);
    users->setValue(LogonCount, 0);
    users->post();
    m_user.password()->clear(); // no password stays in the window

    // The expiry check runs only once the locks are released or there were none. If either step is
    // declined, the panel stays up and StartupPending is left as it was, so the main window is not
    // opened up.
    if (!releaseOwnLocks(user.CurrentUserId) || (passwordExpired() && !changeExpiredPassword())) {
        m_user.userId()->setFocus();
        return;
    }

    if (m_hooks.checkWV)
        m_hooks.checkWV();
    const LoginGrant grant =
        loginrights::forUserLogin(loginrights::readRightsRow(*m_dm.tbl_rights, user.CurrentRightsId));
    if (m_hooks.apply)
        m_hooks.apply(grant);
    m_user.hide();
    if (m_hooks.showContractList)
        m_hooks.showContractList(true);
    // Cleared only after rights and contract list are in place; until then logOff() does nothing.
    Program.run.StartupPending = false;
    if (m_hooks.refreshTimerOnByRule)
        m_hooks.refreshTimerOnByRule();
}

// Returns true when the user holds no entries in NOpendItems or has agreed to their deletion, and
// false on Cancel, which leaves the entries alone. It works on PREX so that qry_users keeps its
// row for the expiry check that follows.
bool Login::releaseOwnLocks(int userId)
{
    Dataset *q = m_dm.PREX;
    q->close();
    q->setSql(QStringLiteral("Select ID From NOpendItems where OpenFromID=:UserID"));
    q->setParam(QStringLiteral("UserID"), userId);
    q->open();
    const bool any = !q->isEmpty();
    q->close();
    if (!any)
        return true;
    const int answer = dialogs::messageDlg(
        QStringLiteral("Es sind noch Verträge aufgrund einer noch bestehenden Anmeldung mit dieser UserID gesperrt!\r\n"
                       "Durch diese Anmeldung werden diese Vertragssperren aufgehoben!"),
        dialogs::MsgKind::Confirmation, dialogs::Ok | dialogs::Cancel);
    if (answer != dialogs::Ok)
        return false;
    q->setSql(QStringLiteral("Delete From NOpendItems where OpenFromID=:UserID"));
    q->setParam(QStringLiteral("UserID"), userId);
    q->execSql();
    return true;
}

// An age of 0 switches expiry off. With 30 days, a password changed on 1 March at 10:00 is expired
// from 31 March at 10:00 on, that moment included.
bool Login::passwordExpired() const
{
    const int days = Program.options.MaxPasswordAge;
    if (days == 0)
        return false;
    const Dataset *users = m_dm.qry_users;
    const QString column = QStringLiteral("PWChange");
    // never changed counts as changed at the earliest possible date
    if (users->isNull(column) || !users->asDateTime(column).isValid())
        return true;
    return users->asDateTime(column).addDays(days) <= Clock::now();
}

bool Login::changeExpiredPassword()
{
    dialogs::messageDlg(QStringLiteral("Das Passwort ist abgelaufen und muss geändert werden!"),
                        dialogs::MsgKind::Information, dialogs::Ok);
    // Without a hook the password cannot be changed, so the login is not completed.
    return m_hooks.changeOwnPassword && m_hooks.changeOwnPassword();
}

void Login::logInWithProgramPassword() { attempt(&Login::programPasswordLogin, m_dm.Optionen); }

// Checks against the options row instead of a user, so no user fields are set, no stored counter
// is raised and nobody is locked. Wrong and missing passwords both end in refused().
void Login::programPasswordLogin()
{
    const QString password = m_simple.password()->text();
    if (password.isEmpty()) {
        refused(QStringLiteral("Es wurde kein Passwort eingegeben!"), m_simple.password());
        return;
    }
    // the stored password as the options row holds it now
    Dataset *options = m_dm.Optionen;
    // Closing first forces a fresh read; an already open dataset could still show an older
    // password.
    options->close();
    options->open();
    options->first();
    const QString column = QStringLiteral("Login1Password");
    const PasswordMatch match = VerifyPassword(password, options->isEmpty() ? QString() : options->asString(column));
    if (match == PasswordMatch::NoMatch) {
        options->close();
        refused(QStringLiteral("Es wurde ein falsches Passwort eingegeben!"), m_simple.password());
        return;
    }
    // The typed password is known to be right at this point, which is what allows the stored value
    // to be rewritten in the new form.
    if (match == PasswordMatch::OldFormMatch) {
        const QString newForm = HashPassword(password);
        options->edit();
        options->setValue(column, newForm);
        options->post();
    }
    m_simple.password()->clear();

    if (m_hooks.checkWV)
        m_hooks.checkWV();
    m_simple.hide();
    if (m_hooks.showContractList)
        m_hooks.showContractList(true);
    options->close();
    if (m_hooks.apply)
        m_hooks.apply(loginrights::forWholeInterface());
    Program.run.StartupPending = false;
}

void Login::cancel() { end(); }

void Login::offerProgramPassword()
{
    m_simple.show();
    m_simple.password()->setFocus();
    if (m_hooks.centreOnBack)
        m_hooks.centreOnBack(&m_simple);
}

void Login::offerUserLogin()
{
    m_user.show();
    m_user.userId()->setFocus();
    if (m_hooks.centreOnBack)
        m_hooks.centreOnBack(&m_user);
}

void Login::logOff()
{
    // only a logged-in user logs off (not from the login panel)
    if (!userrights::userLoggedIn() || Program.run.StartupPending || !m_user.isHidden())
        return;
    if (m_hooks.refreshTimerOff)
        m_hooks.refreshTimerOff();
    // Rights are withdrawn before the user data is cleared and the panel returns.
    if (m_hooks.apply)
        m_hooks.apply(loginrights::forLogoff());
    CurrentUser &user = Program.user;
    user.CurrentUserId = 0;
    user.CurrentUserLogin.clear();
    user.CurrentUserLastname.clear();
    user.CurrentUserFirstname.clear();

    // Both fields are emptied so the next person does not find the previous user's id or password.
    m_user.userId()->clear();
    m_user.password()->clear();
    if (m_hooks.showContractList)
        m_hooks.showContractList(false);
    m_user.show();
    if (m_hooks.centreOnBack)
        m_hooks.centreOnBack(&m_user);
    m_user.userId()->setFocus();
}
