// The main window's detail area: its features created over the window's own
// widgets, and the page buttons as commands.
#include "app/tform1.h"
#include "contractlist/attachedfiles.h"
#include "contractlist/contractlinks.h"
#include "contractlist/detailpages.h"
#include "contractlist/masterdetails.h"
#include "data/datamodule.h"
#include "ui_TForm1.h"

// Hands the form's widgets and the data module to four feature objects, then registers the buttons
// that act on them. The order of creation matters: DetailPages takes references to MasterDetails
// and AttachedFiles, so both must exist before it. A click runs through the registered lambda to a
// TForm1 handler, which passes it on to the feature that does the work. Those handlers dereference
// the feature pointers without a check, so they may run only after this set-up.
void TForm1::setUpDetailPages(TDM &dm)
{
    // m_detailPages is the last of the four pointers to be set, so a non-null value means the
    // other three exist as well. A second call returns here and neither replaces the features nor
    // registers the buttons twice.
    if (m_detailPages)
        return;
    Ui::TForm1 &u = *ui;
    // Created ahead of DetailPages, which receives it by reference below. The braces fill the
    // widget set by position, so the order of the list counts.
    m_attachedFiles = new AttachedFiles({u.dbgrid_files, u.AdvGlowButton18, u.AdvGlowButton19, u.img_Apple, u.img_WIN},
                                        dm, this);

    // The widgets are assigned by member name, so their order here is free. A widget added to
    // MasterDetails::Widgets needs its own line in this block.
    MasterDetails::Widgets m;
    m.DBL_Lagerort = u.DBL_Lagerort;
    m.DBL_LOStrasse = u.DBL_LOStrasse;
    m.DBL_LOPLZ = u.DBL_LOPLZ;
    m.DBL_LOOrt = u.DBL_LOOrt;
    m.DBL_LOLand = u.DBL_LOLand;
    m.DBL_Stockwerk = u.DBL_Stockwerk;
    m.DBL_RaumNr = u.DBL_RaumNr;
    m.DBL_AktenNr = u.DBL_AktenNr;
    m.AdvGlowButton8 = u.AdvGlowButton8;
    m.scbx_VPLeft = u.scbx_VPLeft;
    m.DBL_VPName = u.DBL_VPName;
    m.DBL_VPStrasse = u.DBL_VPStrasse;
    m.DBL_VPPLZ = u.DBL_VPPLZ;
    m.DBL_VPOrt = u.DBL_VPOrt;
    m.DBL_VPLand = u.DBL_VPLand;
    m.DBL_VPTelefon = u.DBL_VPTelefon;
    m.DBL_VPFax = u.DBL_VPFax;
    m.DBL_VPHomepage = u.DBL_VPHomepage;
    m.DBL_VPEMail = u.DBL_VPEMail;
    m.AdvGlowButton10 = u.AdvGlowButton10;
    m.DBL_APAnrede = u.DBL_APAnrede;
    m.DBL_APNachname = u.DBL_APNachname;
    m.DBL_APVorname = u.DBL_APVorname;
    m.DBL_APTelefon = u.DBL_APTelefon;
    m.DBL_APFaxnummer = u.DBL_APFaxnummer;
    m.DBL_APHandy = u.DBL_APHandy;
    m.DBL_APEmail = u.DBL_APEmail;
    m.AdvGlowButton12 = u.AdvGlowButton12;
    m.scbx_Test = u.scbx_Test;
    m.DBL_UName = u.DBL_UName;
    m.DBL_UStrasse = u.DBL_UStrasse;
    m.DBL_UPLZ = u.DBL_UPLZ;
    m.DBL_UOrt = u.DBL_UOrt;
    m.DBL_ULand = u.DBL_ULand;
    m.DBL_UTelefon = u.DBL_UTelefon;
    m.DBL_UFax = u.DBL_UFax;
    m.DBL_UHomepage = u.DBL_UHomepage;
    m.DBL_UEMail = u.DBL_UEMail;
    m.AdvGlowButton14 = u.AdvGlowButton14;
    m.DBL_BAbteilung = u.DBL_BAbteilung;
    m.DBL_BAnrede = u.DBL_BAnrede;
    m.DBL_BNachname = u.DBL_BNachname;
    m.DBL_BVorname = u.DBL_BVorname;
    m.DBL_BTelefon = u.DBL_BTelefon;
    m.DBL_BFax = u.DBL_BFax;
    m.DBL_BHandy = u.DBL_BHandy;
    m.DBL_BEMail = u.DBL_BEMail;
    m.AdvGlowButton16 = u.AdvGlowButton16;
    m_masterDetails = new MasterDetails(m, dm, this);

    // The widgets are passed by position: partner e-mail and homepage, contact e-mail, company
    // e-mail and homepage, clerk e-mail. Swapping two of them still compiles.
    m_contractLinks = new ContractLinks({u.DBL_VPEMail, u.DBL_VPHomepage, u.DBL_APEmail, u.DBL_UEMail, u.DBL_UHomepage,
                                         u.DBL_BEMail},
                                        dm, this);

    DetailPages::Widgets d;
    d.AdvOfficePager1 = u.AdvOfficePager1;
    d.DBAdvGrid1 = u.DBAdvGrid1;
    d.DBL_VertragsNr = u.DBL_VertragsNr;
    d.DBL_Vertragsart = u.DBL_Vertragsart;
    d.DBL_Status = u.DBL_Status;
    d.DBL_Abschlussdatum = u.DBL_Abschlussdatum;
    d.DBL_VBegin = u.DBL_VBegin;
    d.DBL_VEnde = u.DBL_VEnde;
    d.DBL_KostenOErtraege = u.DBL_KostenOErtraege;
    d.DBL_Betrag = u.DBL_Betrag;
    d.DBL_Zahlungsweise = u.DBL_Zahlungsweise;
    d.DBL_KFrist = u.DBL_KFrist;
    d.DBL_KMoeglich = u.DBL_KMoeglich;
    d.DBL_Kam = u.DBL_Kam;
    d.DBL_Kzum = u.DBL_Kzum;
    d.DBL_Kbestaetigt = u.DBL_Kbestaetigt;
    d.DBAdvGrid3 = u.DBAdvGrid3;
    d.DBAdvGrid2 = u.DBAdvGrid2;
    d.DBMemo1 = u.DBMemo1;
    d.DBMemo2 = u.DBMemo2;
    // The ten fields go in by number, so index 0 holds DBL_BenDef1 and index 9 holds DBL_BenDef10.
    d.DBL_BenDef = {u.DBL_BenDef1, u.DBL_BenDef2, u.DBL_BenDef3, u.DBL_BenDef4, u.DBL_BenDef5,
                    u.DBL_BenDef6, u.DBL_BenDef7, u.DBL_BenDef8, u.DBL_BenDef9, u.DBL_BenDef10};
    m_detailPages = new DetailPages(d, dm, *m_masterDetails, *m_attachedFiles, this);

    // The buttons' names and the handlers' names differ: AdvGlowButton8 leads to
    // QVOfficeButton13Click, AdvGlowButton19 to QVOfficeButton36Click. The lambdas capture the
    // window and read the feature pointer at the click.
    registerCommand(u.AdvGlowButton8, [this] { QVOfficeButton13Click(); });
    registerCommand(u.AdvGlowButton10, [this] { QVOfficeButton15Click(); });
    registerCommand(u.AdvGlowButton12, [this] { QVOfficeButton20Click(); });
    registerCommand(u.AdvGlowButton14, [this] { QVOfficeButton22Click(); });
    registerCommand(u.AdvGlowButton16, [this] { QVOfficeButton24Click(); });
    registerCommand(u.AdvGlowButton18, [this] { QVOfficeButton29Click(); });
    registerCommand(u.AdvGlowButton19, [this] { QVOfficeButton36Click(); });
}

void TForm1::QVOfficeButton13Click() { m_masterDetails->QVOfficeButton13Click(); }
void TForm1::QVOfficeButton15Click() { m_masterDetails->QVOfficeButton15Click(); }
void TForm1::QVOfficeButton20Click() { m_masterDetails->QVOfficeButton20Click(); }
void TForm1::QVOfficeButton22Click() { m_masterDetails->QVOfficeButton22Click(); }
void TForm1::QVOfficeButton24Click() { m_masterDetails->QVOfficeButton24Click(); }
void TForm1::QVOfficeButton29Click() { m_attachedFiles->QVOfficeButton29Click(); }
void TForm1::QVOfficeButton36Click() { m_attachedFiles->QVOfficeButton36Click(); }
