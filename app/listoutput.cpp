// The main window's export and printouts: the feature objects, their
// commands, and the handlers under their names.
#include "app/tform1.h"
#include "contractlist/contractreports.h"
#include "contractlist/detailpanel.h"
#include "contractlist/listexport.h"
#include "ui_TForm1.h"

#include <QMenuBar>

void TForm1::createListOutput(TDM &dm)
{
    if (m_listExport)
        return;
    m_listExport = new ListExport(
        *ui->pnl_export, ui->DBAdvGrid1, {ui->pnl_topbar, menuBar(), ui->pnl_MainGrid, ui->pnl_Details->pages()},
        [this] { refreshTimerOff(); }, [this] { refreshTimerOnByRule(); }, this);

    ContractReports::Widgets rw;
    rw.window = this;
    rw.grid = ui->DBAdvGrid1;
    rw.printButton = ui->btn_print;
    rw.printMenu = pm_print;
    rw.printActions = {Eintragdrucken1, Listedrucken1, Ablauflistedrucken1};
    m_reports = new ContractReports(
        rw, dm, *m_listExport, [this] { refreshTimerOff(); }, [this] { refreshTimerOnByRule(); }, this);

    registerCommand(ui->mm_export, [this] { btn_exportClick(); }); // also the toolbar's "Exportieren"
    registerCommand(ui->btn_print, [this] { btn_printClick(); });
    registerCommand(Eintragdrucken1, [this] { Label64Click(); });
    registerCommand(ui->mm_print, [this] { Label64Click(); });
    registerCommand(Listedrucken1, [this] { Label65Click(); });
    registerCommand(Ablauflistedrucken1, [this] { Label17Click(); });
    registerCommand(ui->mm_ablaufliste, [this] { Label17Click(); });
    registerCommand(ui->mm_printlist, [this] { mm_printlistClick(); });
}

void TForm1::btn_exportClick() { m_listExport->exportList(); }
void TForm1::DoExport() { m_listExport->fillBuffer(); }
void TForm1::btn_ExportOKClick() { m_listExport->closeBusyPanel(); }
void TForm1::btn_printClick() { m_reports->popUpPrintMenu(); }
void TForm1::Label64Click() { m_reports->printContractSheet(); }
void TForm1::Label65Click() { m_reports->printContractList(); }
void TForm1::Label17Click() { m_reports->chooseExpiryList(); }
void TForm1::mm_printlistClick() { m_reports->chooseListPrint(); }
