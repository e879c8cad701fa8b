// The main window's way to the master-data, category and description
// dialogs: the detail pages' buttons.
#include "app/tform1.h"
#include "contractlist/detailpages.h"
#include "contractlist/masterdetails.h"
#include "data/datamodule.h"
#include "editor/categories.h"
#include "editor/descriptions.h"
#include "editor/masterdatadialogs.h"
#include "editor/tform10.h"
#include "editor/tform24.h"
#include "ui_TForm1.h"

// Connects the detail area's change requests to the master-data forms, and the category and
// description buttons to functions that work on the data module. It needs the m_masterDetails that
// setUpDetailPages() stores, so it runs after that. Call it once: a second call would connect each
// request again and run its form's editCurrent() twice.
void TForm1::connectMasterDataDialogs()
{
    // Captured by value below, because this local is gone by the time a request arrives.
    const auto thenList = [this] { ui->DBAdvGrid1->setFocus(); };
    // Unlike the other four requests, this one does not move the focus to the grid afterwards.
    // Form9 is read when the request arrives, not when it is connected.
    connect(m_masterDetails, &MasterDetails::changeStorageLocationRequested, this, [] { Form9->editCurrent(); });
    connect(m_masterDetails, &MasterDetails::changePartnerRequested, this, [thenList] {
        Form7->editCurrent();
        thenList();
    });
    connect(m_masterDetails, &MasterDetails::changeContactRequested, this, [thenList] {
        Form8->editCurrent();
        thenList();
    });
    connect(m_masterDetails, &MasterDetails::changeCompanyRequested, this, [thenList] {
        Form5->editCurrent();
        thenList();
    });
    connect(m_masterDetails, &MasterDetails::changeClerkRequested, this, [thenList] {
        Form6->editCurrent();
        thenList();
    });

    registerCommand(buttonNamed("AdvGlowButton6"), [this] { SpeedButton17Click(); });
    registerCommand(buttonNamed("AdvGlowButton7"), [this] { SpeedButton18Click(); });
    registerCommand(buttonNamed("AdvGlowButton1"), [this] { AdvGlowButton1Click(); });
    registerCommand(buttonNamed("AdvGlowButton2"), [this] { AdvGlowButton2Click(); });
    registerCommand(buttonNamed("AdvGlowButton3"), [this] { AdvGlowButton3Click(); });
}

void TForm1::SpeedButton17Click() { categories::addToSelectedContract(*m_dm, *Form10); }
void TForm1::SpeedButton18Click() { categories::removeSelectedAssignment(*m_dm); }
void TForm1::AdvGlowButton1Click() { descriptions::addDescription(*m_dm, *Form24); }
void TForm1::AdvGlowButton2Click()
{
    // The selection is read at the click. The callback lets the description code start the change
    // button's handler without knowing the window.
    descriptions::editDescription(*m_dm, *Form24, m_detailPages->descriptionSelected(),
                                  [this] { btn_contractchangeClick(); });
}
void TForm1::AdvGlowButton3Click() { descriptions::deleteDescription(*m_dm, m_detailPages->descriptionSelected()); }
