// The main window's detail area: the panel's features, and the page buttons
// as commands.
#include "app/tform1.h"
#include "contractlist/attachedfiles.h"
#include "contractlist/detailpanel.h"
#include "contractlist/masterdetails.h"
#include "ui_TForm1.h"

// Takes the detail panel's feature objects into the window and makes the page buttons commands. A
// click runs through the registered lambda into a one-line handler, which passes it to the master
// details or the attached files. The handlers work through the pointers stored here, so this has
// to run before them.
void TForm1::setUpDetailPages(TDM &dm)
{
    // A second call ends here, so the buttons are not registered twice.
    if (m_detailPages)
        return;
    DetailPanel *panel = ui->pnl_Details;
    panel->setUp(dm, ui->DBAdvGrid1);
    m_attachedFiles = panel->attachedFiles();
    m_masterDetails = panel->masterDetails();
    m_contractLinks = panel->contractLinks();
    m_detailPages = panel->detailPages();

    // Button and handler numbers differ: AdvGlowButton8 runs QVOfficeButton13Click(). The names
    // are looked up at run time, so the compiler misses a renamed button.
    registerCommand(buttonNamed("AdvGlowButton8"), [this] { QVOfficeButton13Click(); });
    registerCommand(buttonNamed("AdvGlowButton10"), [this] { QVOfficeButton15Click(); });
    registerCommand(buttonNamed("AdvGlowButton12"), [this] { QVOfficeButton20Click(); });
    registerCommand(buttonNamed("AdvGlowButton14"), [this] { QVOfficeButton22Click(); });
    registerCommand(buttonNamed("AdvGlowButton16"), [this] { QVOfficeButton24Click(); });
    registerCommand(buttonNamed("AdvGlowButton18"), [this] { QVOfficeButton29Click(); });
    registerCommand(buttonNamed("AdvGlowButton19"), [this] { QVOfficeButton36Click(); });
}

void TForm1::QVOfficeButton13Click() { m_masterDetails->changeStorageLocation(); }
void TForm1::QVOfficeButton15Click() { m_masterDetails->changePartner(); }
void TForm1::QVOfficeButton20Click() { m_masterDetails->changeContact(); }
void TForm1::QVOfficeButton22Click() { m_masterDetails->changeCompany(); }
void TForm1::QVOfficeButton24Click() { m_masterDetails->changeClerk(); }
void TForm1::QVOfficeButton29Click() { m_attachedFiles->addFiles(); }
void TForm1::QVOfficeButton36Click() { m_attachedFiles->removeSelected(); }
