// The main window's way to the settings dialog: the menu item
// "Einstellungen", and what the dialog reaches of the main window and of
// the user dialogs.
#include "app/tform1.h"
#include "contractlist/autorefresh.h"
#include "settings/tfrm_properties.h"
#include "ui_TForm1.h"
#include "users/rightsgroups.h"
#include "users/tfrm_rights.h"
#include "users/tfrm_userpassword.h"
#include "users/useradministration.h"

#include <QMenu>

void TForm1::connectSettingsDialog(Tfrm_Properties &dialog)
{
    frm_Properties = &dialog;
    Tfrm_Properties::Hooks &h = dialog.hooks;
    h.userLoginPanelVisible = [this] { return ui->SMPN_Anmeldung->isVisible(); };
    h.showUserMenu = [this](bool shown) { ui->mm_Benutzer->menuAction()->setVisible(shown); };
    h.BenDefFelderaktualisieren = [this] { BenDefFelderaktualisieren(); };
    h.refreshTimerOnByRule = [this] { refreshTimerOnByRule(); };
    h.setUserPassword = [this] {
        Tfrm_UserPassword *d = users->frm_UserPassword();
        d->clearFields();
        return d->exec();
    };
    h.openRightsEditor = [](int mode) { rightsgroups::editRightsGroup(*frm_Rights, mode); };
    registerCommand(ui->mm_Properties, [this] { mm_PropertiesClick(); });
}

void TForm1::mm_PropertiesClick() { frm_Properties->exec(); }
