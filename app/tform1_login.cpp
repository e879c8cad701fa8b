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
    Login::Widgets w;
    w.pnl_SimpleLogin = ui->pnl_SimpleLogin;
    w.Edit4 = ui->Edit4;
    w.btn_SimpleLoginLogin = ui->btn_SimpleLoginLogin;
    w.btn_SimpleLoginCancel = ui->btn_SimpleLoginCancel;
    w.SMPN_Anmeldung = ui->SMPN_Anmeldung;
    w.Edit3 = ui->Edit3;
    w.Edit2 = ui->Edit2;
    w.BTN_Anmeldung = ui->BTN_Anmeldung;
    w.BTN_AnmAbbrechen = ui->BTN_AnmAbbrechen;

    Login::Hooks h;
    h.endProgram = [this] { close(); };
    h.checkWV = [this] { CheckWV(); };
    h.apply = [this](const LoginGrant &g) { applyLoginGrant(g); };
    h.showContractList = [this](bool shown) {
        ui->pnl_MainGrid->setVisible(shown);
        ui->pnl_Details->setVisible(shown);
        if (shown)
            ui->DBAdvGrid1->setFocus(); // as after the start without login
    };
    h.changeOwnPassword = [this] {
        Tfrm_PWChange *dialog = users->frm_PWChange();
        dialog->clearFields();
        return dialog->exec() == QDialog::Accepted;
    };
    h.refreshTimerOff = [this] { refreshTimerOff(); };
    h.refreshTimerOnByRule = [this] { refreshTimerOnByRule(); };
    h.centreOnBack = [this](QWidget *panel) { m_startup->centreOnBack(panel); };
    m_login = new Login(w, dm, std::move(h), this);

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

void TForm1::BTN_AnmeldungClick() { m_login->BTN_AnmeldungClick(); }
void TForm1::btn_SimpleLoginLoginClick() { m_login->btn_SimpleLoginLoginClick(); }
void TForm1::BTN_AnmAbbrechenClick() { m_login->BTN_AnmAbbrechenClick(); }
void TForm1::btn_logoffClick() { m_login->btn_logoffClick(); }
int TForm1::setlogoncounter() { return m_login->setlogoncounter(); }
void TForm1::usersperren() { m_login->usersperren(); }
