#include "users/login.h"

#include "data/clock.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/loginrights.h"
#include "data/passwordhash.h"
#include "data/programstate.h"
#include "users/tfrm_userdata.h"
#include "users/userrights.h"
#include "widgets/dialogs.h"

#include <QFrame>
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

Login::Login(const Widgets &w, TDM &dm, Hooks hooks, QObject *parent)
    : QObject(parent), m_w(w), m_dm(dm), m_hooks(std::move(hooks))
{
    connect(m_w.BTN_Anmeldung, &QAbstractButton::clicked, this, [this] { BTN_AnmeldungClick(); });
    connect(m_w.BTN_AnmAbbrechen, &QAbstractButton::clicked, this, [this] { BTN_AnmAbbrechenClick(); });
    connect(m_w.btn_SimpleLoginLogin, &QAbstractButton::clicked, this, [this] { btn_SimpleLoginLoginClick(); });
    connect(m_w.btn_SimpleLoginCancel, &QAbstractButton::clicked, this, [this] { BTN_AnmAbbrechenClick(); });
    // "Anmelden" is the panel's default button: Return in its fields logs in.
    connect(m_w.Edit3, &QLineEdit::returnPressed, this, [this] { BTN_AnmeldungClick(); });
    connect(m_w.Edit2, &QLineEdit::returnPressed, this, [this] { BTN_AnmeldungClick(); });
    connect(m_w.Edit4, &QLineEdit::returnPressed, this, [this] { btn_SimpleLoginLoginClick(); });
}

int Login::attemptLimit() const
{
    const int max = Program.options.MaxLogonAttempts;
    return max != 0 ? max : 3;
}

void Login::end()
{
    if (m_hooks.endProgram)
        m_hooks.endProgram();
}

bool Login::countAttempt()
{
    quint8 &attempts = Program.user.LoginAttempts;
    if (attempts < 255)
        ++attempts;
    if (attempts > attemptLimit()) {
        end();
        return false;
    }
    return true;
}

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

void Login::BTN_AnmeldungClick() { attempt(&Login::userLogin, m_dm.qry_users); }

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
    users->setUpdateTable(QStringLiteral("Users"), QStringLiteral("ID"));
    users->setParam(QStringLiteral("UserID"), userId);
    users->open();
    for (users->first(); !users->eof(); users->next())
        if (Tfrm_UserData::sameUserId(users->asString(QStringLiteral("UserID")), userId))
            return m_userFound = true;
    return m_userFound = false;
}

int Login::setlogoncounter()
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

void Login::usersperren()
{
    Dataset *users = m_dm.qry_users;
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

bool Login::countFailure()
{
    // with a limit the user's own counter decides, else the third attempt
    if (Program.options.MaxLogonAttempts != 0)
        return setlogoncounter() < Program.options.MaxLogonAttempts;
    return Program.user.LoginAttempts < 3;
}

void Login::userLogin()
{
    const QString userId = m_w.Edit3->text();
    if (userId.isEmpty()) {
        refused(QStringLiteral("User-ID fehlt!"), m_w.Edit3);
        return;
    }
    if (!findUser(userId)) {
        refused(QStringLiteral("User-ID besteht nicht!"), m_w.Edit3);
        return;
    }
    Dataset *users = m_dm.qry_users;
    if (!users->isNull(Locked)) {
        refused(QStringLiteral("Der angegebene Benutzer ist gesperrt!"), m_w.Edit3);
        return;
    }

    const QString password = m_w.Edit2->text();
    if (password.isEmpty()) {
        error(QStringLiteral("Passwort fehlt!"));
        if (!countFailure()) {
            usersperren();
            return;
        }
        focusRetyped(m_w.Edit3);
        return;
    }
    const PasswordMatch match = VerifyPassword(password, users->asString(PW));
    if (match == PasswordMatch::NoMatch) {
        // the failure is counted before it is told
        const bool goesOn = countFailure();
        error(QStringLiteral("Es wurde ein falsches Passwort eingegeben!"));
        if (!goesOn) {
            usersperren();
            return;
        }
        focusRetyped(m_w.Edit2);
        return;
    }

    // The password is right.
    CurrentUser &user = Program.user;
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
    m_w.Edit2->clear(); // no password stays in the window

    if (!releaseOwnLocks(user.CurrentUserId) || (passwordExpired() && !changeExpiredPassword())) {
        m_w.Edit3->setFocus();
        return;
    }

    if (m_hooks.checkWV)
        m_hooks.checkWV();
    const LoginGrant grant = loginrights::forUserLogin(loginrights::readRightsRow(*m_dm.tbl_rights, user.CurrentRightsId));
    if (m_hooks.apply)
        m_hooks.apply(grant);
    m_w.SMPN_Anmeldung->hide();
    if (m_hooks.showContractList)
        m_hooks.showContractList(true);
    Program.run.StartupPending = false;
    if (m_hooks.refreshTimerOnByRule)
        m_hooks.refreshTimerOnByRule();
}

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
    return m_hooks.changeOwnPassword && m_hooks.changeOwnPassword();
}

void Login::btn_SimpleLoginLoginClick() { attempt(&Login::programPasswordLogin, m_dm.Optionen); }

void Login::programPasswordLogin()
{
    const QString password = m_w.Edit4->text();
    if (password.isEmpty()) {
        refused(QStringLiteral("Es wurde kein Passwort eingegeben!"), m_w.Edit4);
        return;
    }
    // the stored password as the options row holds it now
    Dataset *options = m_dm.Optionen;
    options->close();
    options->open();
    options->first();
    const QString column = QStringLiteral("Login1Password");
    const PasswordMatch match = VerifyPassword(password, options->isEmpty() ? QString() : options->asString(column));
    if (match == PasswordMatch::NoMatch) {
        options->close();
        refused(QStringLiteral("Es wurde ein falsches Passwort eingegeben!"), m_w.Edit4);
        return;
    }
    if (match == PasswordMatch::OldFormMatch) {
        const QString newForm = HashPassword(password);
        options->edit();
        options->setValue(column, newForm);
        options->post();
    }
    m_w.Edit4->clear();

    if (m_hooks.checkWV)
        m_hooks.checkWV();
    m_w.pnl_SimpleLogin->hide();
    if (m_hooks.showContractList)
        m_hooks.showContractList(true);
    options->close();
    if (m_hooks.apply)
        m_hooks.apply(loginrights::forWholeInterface());
    Program.run.StartupPending = false;
}

void Login::BTN_AnmAbbrechenClick() { end(); }

void Login::btn_logoffClick()
{
    // only a logged-in user logs off (not from the login panel)
    if (!userrights::userLoggedIn() || Program.run.StartupPending || !m_w.SMPN_Anmeldung->isHidden())
        return;
    if (m_hooks.refreshTimerOff)
        m_hooks.refreshTimerOff();
    if (m_hooks.apply)
        m_hooks.apply(loginrights::forLogoff());
    CurrentUser &user = Program.user;
    user.CurrentUserId = 0;
    user.CurrentUserLogin.clear();
    user.CurrentUserLastname.clear();
    user.CurrentUserFirstname.clear();

    m_w.Edit3->clear();
    m_w.Edit2->clear();
    if (m_hooks.showContractList)
        m_hooks.showContractList(false);
    m_w.SMPN_Anmeldung->show();
    if (m_hooks.centreOnBack)
        m_hooks.centreOnBack(m_w.SMPN_Anmeldung);
    m_w.Edit3->setFocus();
}
