// The main window's start-up sequence: connect, check the database, read the
// options, run the start steps of the other parts, then open the user
// interface or show a login panel.
#include "app/application.h"
#include "app/globals.h"
#include "app/tform1.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "widgets/dialogs.h"
#include "data/paths.h"
#include "ui_TForm1.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

void TForm1::setStatus(const QString &text)
{
    ui->lbl_Status->setText(text);
    QApplication::processEvents(); // so that the text is painted
}

void TForm1::pause()
{
    if (StartupPauseMs > 0)
        QThread::msleep(ulong(StartupPauseMs));
}

void TForm1::hideStartPanel()
{
    ui->pnl_StartingStatus->hide();
    ui->pnl_startback->hide();
    QApplication::processEvents();
}

void TForm1::centreOnBack(QWidget *panel)
{
    const QWidget *back = ui->pnl_Back;
    panel->move(int((back->width() - panel->width()) * 0.5), int((back->height() - panel->height()) * 0.5));
    panel->raise();
}

void TForm1::connectDatabase()
{
    Connection *c = DM->ADOConnection1;
    c->close();
    ConnectionParams p;
    switch (DBSource) {
    case 1:
        p = {Provider::SQLServer, MSSQLServer, MSSQLPort, MSSQLUser, MSSQLPassword, MSSQLDBName};
        break;
    case 2:
        p = {Provider::MySQL, MySQLServer, MySQLPort, MySQLUser, MySQLPassword, MySQLDBName};
        break;
    case 4: {
        QString folder = DatabasePath;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        p.provider = Provider::SQLite;
        p.database = folder + paths::databaseFileName();
        break;
    }
    default:
        // only a hand-edited file holds another kind: that is no connection
        DBConnectFailed = true;
        return;
    }
    c->setParams(p);
    try {
        c->open();
    } catch (const DbError &) {
        DBConnectFailed = true; // the reason is not shown; the dialog follows
    }
}

void TForm1::checkdb()
{
    Dataset *q = DM->SuchQuery;
    q->close();
    q->setSql(QStringLiteral("Select * From DBVersion order by dbversion desc"));
    q->open();
    q->first();
    const int version = q->asInteger(QStringLiteral("dbversion"));
    Q_UNUSED(version) // a database of another version is used as it is
}

void TForm1::readLoginOptions()
{
    Dataset *o = DM->Optionen;
    o->open();
    o->first();
    LoginMode = o->isNull(QStringLiteral("Login")) ? 99 : quint8(o->asInteger(QStringLiteral("Login")));
    ComplexPasswords = o->isNull(QStringLiteral("complexpassword")) ? false : o->asBoolean(QStringLiteral("complexpassword"));
    MinPasswordLength = o->isNull(QStringLiteral("minpasswordlength")) ? 0 : qint8(o->asInteger(QStringLiteral("minpasswordlength")));
    MaxPasswordAge = o->isNull(QStringLiteral("maxpasswordage")) ? 0 : o->asInteger(QStringLiteral("maxpasswordage"));
    MaxLogonAttempts = o->isNull(QStringLiteral("maxlogon")) ? 0 : quint8(o->asInteger(QStringLiteral("maxlogon")));
}

void TForm1::ReadConfig()
{
    Dataset *o = DM->Optionen;
    o->open();
    o->first();
    RefreshSeconds = o->isNull(QStringLiteral("RefreshTime")) ? 0 : o->asInteger(QStringLiteral("RefreshTime"));
    WVZeitraum = o->asInteger(QStringLiteral("WVZeitraum"));
    AutoWV = o->asBoolean(QStringLiteral("AutoWV"));
    AutoKTermin = o->asBoolean(QStringLiteral("AutoKTermin"));
    DefaultCur = o->asInteger(QStringLiteral("DefaultCur"));
    FilesEnabled = true; // attached files are on whatever the row holds
    ui->dbgrid_files->setVisible(true);
    if (!o->isNull(QStringLiteral("StdUnternehmen")))
        StdUnternehmen = o->asInteger(QStringLiteral("StdUnternehmen"));
    Mandanten = o->isNull(QStringLiteral("Mandanten")) ? true : o->asBoolean(QStringLiteral("Mandanten"));
    UnlockContractMinutes = o->isNull(QStringLiteral("unlockcontract")) ? 15 : o->asInteger(QStringLiteral("unlockcontract"));
    o->close();
    refreshTimerOnByRule();
}

void TForm1::enableDetailButtons()
{
    for (QObject *c : std::initializer_list<QObject *>{
             ui->AdvGlowButton6, ui->AdvGlowButton7, ui->AdvGlowButton1, ui->AdvGlowButton2, ui->AdvGlowButton3,
             ui->AdvGlowButton8, ui->AdvGlowButton10, ui->AdvGlowButton12, ui->AdvGlowButton14, ui->AdvGlowButton16,
             ui->AdvGlowButton18, ui->AdvGlowButton19, ui->btn_Filespath})
        enableCommand(c);
}

void TForm1::activateUserInterface()
{
    for (QObject *c : std::initializer_list<QObject *>{
             ui->mm_Properties, ui->mm_New, ui->mm_edit, ui->mm_delete, ui->mm_refresh, ui->btn_print, ui->mm_print,
             Eintragdrucken1, ui->mm_printlist, Listedrucken1, ui->mm_ablaufliste, Ablauflistedrucken1, ui->mm_export})
        enableCommand(c);
    ui->mm_edit->setText(QStringLiteral("Vertrag ändern"));
    enableDetailButtons();
}

void TForm1::FormShow()
{
    if (!StartupPending)
        return;
    try {
        runStartup();
    } catch (...) {
        // the start panel stays with the last status text
        dialogs::messageDlg(QuorvantaApplication::exceptionMessage(std::current_exception()), dialogs::MsgKind::Error,
                            dialogs::Ok);
    }
}

void TForm1::runStartup()
{
    RefreshRunning = false;
    ui->img_Apple->hide();
    ui->img_WIN->hide();
    ui->grd_export->hide();
    ui->pnl_export->hide();
    ui->mm_Benutzer->menuAction()->setVisible(false);
    ui->lyt_User->hide();
    ui->mm_Properties->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    ui->mm_QuorvantaHelp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    ui->pnl_SimpleLogin->hide();
    ui->SMPN_Anmeldung->hide();
    ui->pnl_MainGrid->hide();
    ui->pnl_Details->hide();
    ui->AdvOfficePager1->setTabVisible(ui->AdvOfficePager1->indexOf(ui->AdvOfficePage4), true);
    DBConnectFailed = false;

    // the start panel over the whole window
    ui->pnl_startback->setGeometry(ui->centralwidget->rect());
    ui->pnl_startback->show();
    ui->pnl_startback->raise();
    ui->pnl_StartingStatus->move(int((width() - ui->pnl_StartingStatus->width()) * 0.5),
                                 int((height() - ui->pnl_StartingStatus->height()) * 0.5));
    ui->pnl_StartingStatus->show();
    ui->pnl_StartingStatus->raise();

    setStatus(QStringLiteral("Verbinde mit Datenbank..."));
    connectDatabase();
    if (DBConnectFailed) {
        dialogs::showMessage(QStringLiteral("Datenbankverbindung stimmt nicht!\r\nBitte Datenbankverbindung prüfen."));
        if (frm_DB)
            frm_DB->show();
        return;
    }
    pause();
    setStatus(QStringLiteral("Überprüfe Datenbank..."));
    checkdb();
    pause();

    ui->ComboBox1->setCurrentIndex(-1);
    ComboBox1Change();

    readLoginOptions();
    pause();
    setStatus(QStringLiteral("Lese Konfiguration..."));
    ReadConfig();
    if (!contractModel())
        setUpContractGrid();
    ReadColumns();
    BenDefFelderaktualisieren();
    ActivateTables();
    Vertragsverlaengerung();
    // the contract editor's lookup lists
    cbb_Unternehmen();
    cbb_Vertragspartner();
    cbb_KFrist();
    cbb_VertragsArt();
    cbb_Status();
    cbb_KMoeglich();
    cbb_Lager();
    cbb_Zahlungsweise();
    cbb_Waehrung();

    const int mode = LoginMode;
    if (mode == 0 || mode == 99) {
        CheckWV();
        setStatus(QStringLiteral("Aktiviere Benutzeroberfläche..."));
        activateUserInterface();
        MayEditContracts = true;
        hideStartPanel();
        ui->pnl_MainGrid->show();
        ui->pnl_Details->show();
        StartupPending = false;
    } else if (mode == 1) {
        // the database settings wait for the login, as everything else does
        ui->mm_DB->setEnabled(false);
        hideStartPanel();
        ui->pnl_SimpleLogin->show();
        ui->Edit4->setFocus();
        centreOnBack(ui->pnl_SimpleLogin);
        enableDetailButtons();
        MayEditContracts = true;
    } else {
        // 2, and any value the settings never write, is the user login
        ui->mm_DB->setEnabled(false);
        hideStartPanel();
        ui->SMPN_Anmeldung->show();
        ui->Edit3->setFocus();
        centreOnBack(ui->SMPN_Anmeldung);
    }
    ui->DBAdvGrid1->setFocus();
}
