#include "users/useradministration.h"

#include "data/datamodule.h"
#include "data/programstate.h"
#include "users/tfrm_pwchange.h"
#include "users/tfrm_userdata.h"
#include "users/tfrm_userlist.h"
#include "users/tfrm_userpassword.h"
#include "users/userrights.h"
#include "widgets/dialogs.h"

#include <QPushButton>

UserAdministration::UserAdministration(QWidget *mainWindow, Services services)
    : QObject(mainWindow), m_mainWindow(mainWindow), m_services(std::move(services)),
      m_pwChange(new Tfrm_PWChange(mainWindow)), m_userPassword(new Tfrm_UserPassword(mainWindow)),
      m_userData(new Tfrm_UserData(mainWindow)), m_userList(new Tfrm_Userlist(m_userData, m_userPassword, mainWindow))
{
}

// The dialogs are children of the main window and go with it.
UserAdministration::~UserAdministration() = default;

bool UserAdministration::allowed(const QString &rightsColumn) const
{
    if (userrights::currentUserMay(rightsColumn))
        return true;
    dialogs::messageDlg(userrights::refusedMessage(), dialogs::MsgKind::Error, dialogs::Ok);
    return false;
}

void UserAdministration::newUser()
{
    if (!allowed(QStringLiteral("UserNew")))
        return;
    Program.modes.UserDialogMode = 1;
    DM->tbl_rights->open();
    DM->qry_users->setSql(QStringLiteral("SELECT * FROM Users"));
    DM->qry_users->open();
    m_userData->clearPasswords();
    m_userData->exec();
    backToMainWindow();
}

void UserAdministration::showList(quint8 mode, const QString &rightsColumn, const QString &actionText)
{
    if (!allowed(rightsColumn))
        return;
    Program.modes.UserDialogMode = mode;
    m_userList->actionButton()->setText(actionText);
    m_userList->run();
    backToMainWindow();
}

void UserAdministration::backToMainWindow()
{
    // The dialogs close one after another; the window system may leave
    // none of them, and no window, active.
    m_mainWindow->activateWindow();
}

void UserAdministration::editUser() { showList(2, QStringLiteral("UserEdit"), QStringLiteral("MA ändern")); }

void UserAdministration::deleteUser() { showList(3, QStringLiteral("UserDelete"), QStringLiteral("MA löschen")); }

void UserAdministration::unlockUser() { showList(4, QStringLiteral("UserUnlock"), QStringLiteral("Entsperren")); }

void UserAdministration::lockUser() { showList(5, QStringLiteral("UserLock"), QStringLiteral("Sperren")); }

void UserAdministration::setUserPassword()
{
    showList(6, QStringLiteral("UserPWChnage"), QStringLiteral("Passwort ändern"));
}

void UserAdministration::changeOwnPassword()
{
    if (!userrights::userLoggedIn()) {
        dialogs::messageDlg(userrights::refusedMessage(), dialogs::MsgKind::Error, dialogs::Ok);
        return;
    }
    if (m_services.refreshOff)
        m_services.refreshOff();
    m_pwChange->clearFields();
    m_pwChange->exec();
    if (m_services.refreshOnByRule)
        m_services.refreshOnByRule();
}
