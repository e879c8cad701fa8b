// The main window's logins: the login over the two login panels, and how a
// login or the log-off switches the window's commands and controls.
#include "app/startup.h"
#include "app/tform1.h"
#include "data/loginrights.h"
#include "data/programstate.h"
#include "ui_TForm1.h"
#include "users/login.h"
#include "users/tfrm_pwchange.h"
#include "users/useradministration.h"

#include <QMenu>

void TForm1::setUpLogin(TDM &dm)
{
    if (m_login)
        return;
    Login::Hooks h;
    h.endProgram = [this] { close(); };
    h.checkWV = [this] { CheckWV(); };
    h.apply = [this](const LoginGrant &g) { applyLoginGrant(g); };
    h.showContractList = [this](bool shown) {
        setContractListVisible(shown);
        if (shown)
            focusContractList(); // as after the start without login
    };
    h.changeOwnPassword = [this] {
        Tfrm_PWChange *dialog = users->frm_PWChange();
        dialog->clearFields();
        return dialog->exec() == QDialog::Accepted;
    };
    h.refreshTimerOff = [this] { refreshTimerOff(); };
    h.refreshTimerOnByRule = [this] { refreshTimerOnByRule(); };
    h.centreOnBack = [this](QWidget *panel) { m_startup->centreOnBack(panel); };
    m_login = new Login(*ui->pnl_SimpleLogin, *ui->SMPN_Anmeldung, dm, std::move(h), this);

    registerCommand(ui->mm_Logoff, [this] { btn_logoffClick(); }); // also the user bar's "Abmelden"
}

void TForm1::applyLoginGrant(const LoginGrant &grant)
{
    // A name this window has no control for (the design menu) is passed by.
    for (auto it = grant.enabled.cbegin(); it != grant.enabled.cend(); ++it) {
        QObject *control = findChild<QObject *>(it.key());
        if (it.value())
            enableCommand(control);
        else
            disableCommand(control);
    }
    for (auto it = grant.visible.cbegin(); it != grant.visible.cend(); ++it) {
        QObject *control = findChild<QObject *>(it.key());
        if (auto *menu = qobject_cast<QMenu *>(control))
            menu->menuAction()->setVisible(it.value());
        else if (auto *w = qobject_cast<QWidget *>(control))
            w->setVisible(it.value());
        else if (auto *a = qobject_cast<QAction *>(control))
            a->setVisible(it.value());
    }
    if (grant.editCommandText)
        ui->mm_edit->setText(*grant.editCommandText);
    // the change button's own label, after the command it shows
    if (grant.editLabelText)
        ui->btn_contractchange->setText(*grant.editLabelText);
    loginrights::applyToState(grant, Program.user);
}

void TForm1::BTN_AnmeldungClick() { m_login->logInUser(); }
void TForm1::btn_SimpleLoginLoginClick() { m_login->logInWithProgramPassword(); }
void TForm1::BTN_AnmAbbrechenClick() { m_login->cancel(); }
void TForm1::btn_logoffClick() { m_login->logOff(); }
int TForm1::setlogoncounter() { return m_login->countFailedLogon(); }
void TForm1::usersperren() { m_login->lockUser(); }
