// What the main window shows while it starts: the start panel with its
// status text over the whole window, and then the contract list.
#include "app/tform1.h"
#include "ui_TForm1.h"

#include <QMenu>

void TForm1::showStartPanel()
{
    ui->pnl_Details->prepareForStart();
    ui->grd_export->hide();
    ui->pnl_export->hide();
    ui->mm_Benutzer->menuAction()->setVisible(false);
    ui->lyt_User->hide();
    ui->mm_Properties->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    ui->mm_QuorvantaHelp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    ui->pnl_SimpleLogin->hide();
    ui->SMPN_Anmeldung->hide();
    setContractListVisible(false);

    // the start panel over the whole window
    ui->pnl_startback->setGeometry(ui->centralwidget->rect());
    ui->pnl_startback->show();
    ui->pnl_startback->raise();
    ui->pnl_StartingStatus->move(int((width() - ui->pnl_StartingStatus->width()) * 0.5),
                                 int((height() - ui->pnl_StartingStatus->height()) * 0.5));
    ui->pnl_StartingStatus->show();
    ui->pnl_StartingStatus->raise();
}

void TForm1::hideStartPanel()
{
    ui->pnl_StartingStatus->hide();
    ui->pnl_startback->hide();
}

void TForm1::showStartStatus(const QString &text) { ui->lbl_Status->setText(text); }

void TForm1::setContractListVisible(bool shown)
{
    ui->pnl_MainGrid->setVisible(shown);
    ui->pnl_Details->setVisible(shown);
}

bool TForm1::contractListVisible() const { return !ui->pnl_MainGrid->isHidden(); }

void TForm1::focusContractList() { ui->DBAdvGrid1->setFocus(); }

QWidget *TForm1::mainArea() const { return ui->pnl_Back; }
