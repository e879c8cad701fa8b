#include "app/tform1.h"

#include "app/application.h"
#include "app/startup.h"
#include "contractlist/autorefresh.h"
#include "contractlist/contractdelete.h"
#include "contractlist/contractgrid.h"
#include "contractlist/detailpanel.h"
#include "contractlist/filterbar.h"
#include "contractlist/followup.h"
#include "contractlist/tform19.h"
#include "data/datamodule.h"
#include "data/dbconfig.h"
#include "data/dberror.h"
#include "data/paths.h"
#include "editor/contracttemplates.h"
#include "editor/lookuplists.h"
#include "editor/opening.h"
#include "editor/tform3.h"
#include "ui_TForm1.h"
#include "users/useradministration.h"
#include "widgets/dialogs.h"
#include "widgets/opener.h"
#include "widgets/printicon.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>

// createWindows() assigns this after the constructor has returned, so code that runs during
// construction, FormCreate() included, does not yet find the window here.
TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>()), m_startup(std::make_unique<StartupSequence>(*this))
{
    ui->setupUi(this);
    setMinimumSize(850, 640); // the window is never smaller than this

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    abelleanpassen1 = PopupMenu1->addAction(QStringLiteral("Tabelle anpassen"));
    abelleanpassen1->setObjectName(QStringLiteral("abelleanpassen1"));

    pm_print = new QMenu(this);
    pm_print->setObjectName(QStringLiteral("pm_print"));
    Eintragdrucken1 = pm_print->addAction(QStringLiteral("Eintrag drucken"));
    Eintragdrucken1->setObjectName(QStringLiteral("Eintragdrucken1"));
    Listedrucken1 = pm_print->addAction(QStringLiteral("Liste drucken"));
    Listedrucken1->setObjectName(QStringLiteral("Listedrucken1"));
    Ablauflistedrucken1 = pm_print->addAction(QStringLiteral("Ablaufliste drucken"));
    Ablauflistedrucken1->setObjectName(QStringLiteral("Ablauflistedrucken1"));
    for (QAction *a : pm_print->actions())
        a->setEnabled(false);

    setUpToolbar();
    registerCommand(ui->mm_DB, [this] { mm_DBClick(); });
    registerCommand(ui->men_close, [this] { men_closeClick(); });
    registerCommand(ui->mm_QuorvantaHelp, [this] { mm_QuorvantaHelpClick(); });

    FormCreate();
}

void TForm1::setUpToolbar()
{
    // Toolbar buttons and menu items of one command share one action, so
    // that enabling or disabling the command switches both.
    ui->btn_contractnew->setDefaultAction(ui->mm_New);
    ui->btn_contractchange->setDefaultAction(ui->mm_edit);
    ui->btn_Contractdelete->setDefaultAction(ui->mm_delete);
    ui->btn_refresh->setDefaultAction(ui->mm_refresh);
    ui->btn_export->setDefaultAction(ui->mm_export);
    ui->btn_logoff->setDefaultAction(ui->mm_Logoff);
    ui->btn_password->setDefaultAction(ui->mm_ChangePW);

    // Icons from the desktop's theme, with the style's own where it has none.
    const struct {
        QAction *action;
        const char *theme;
        QStyle::StandardPixmap fallback;
    } icons[] = {
        {ui->mm_New, "document-new", QStyle::SP_FileIcon},
        {ui->mm_edit, "document-edit", QStyle::SP_FileDialogDetailedView},
        {ui->mm_delete, "edit-delete", QStyle::SP_TrashIcon},
        {ui->mm_export, "document-save-as", QStyle::SP_DialogSaveButton},
        {ui->mm_refresh, "view-refresh", QStyle::SP_BrowserReload},
        {ui->mm_ChangePW, "dialog-password", QStyle::SP_DialogApplyButton},
        {ui->mm_Logoff, "system-log-out", QStyle::SP_DialogCloseButton},
    };
    for (const auto &i : icons)
        i.action->setIcon(QIcon::fromTheme(QLatin1String(i.theme), style()->standardIcon(i.fallback)));
    // This button has no shared action to take an icon from, so it gets its own.
    ui->btn_print->setIcon(printicon::icon());
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::setUpFeatures(TDM &dm, TForm3 &editor)
{
    m_dm = &dm;
    ContractGrid::Widgets g;
    g.grid = ui->DBAdvGrid1;
    g.benDefLabels = ui->pnl_Details->userFieldTitles();
    g.popup = PopupMenu1;
    m_grid = new ContractGrid(g, dm, this);

    FilterBar::Widgets f;
    f.criterion = ui->ComboBox1;
    f.names = ui->ComboBox2;
    f.keys = ui->ComboBox3;
    f.costs = ui->ComboBox4;
    f.text = ui->Edit1;
    f.date = ui->DateEdit1;
    f.start = ui->btn_StartFilter;
    f.stop = ui->btn_StopFilter;
    m_filterBar = new FilterBar(f, dm, this);

    m_refresh = new AutoRefresh(dm, ui->DBAdvGrid1, this);
    tmr_refresh = m_refresh->timer();
    m_refresh->blockers << &editor;

    m_lookups = new LookupLists(dm, editor, this);
    ContractOpening::Hooks hooks;
    hooks.refreshTimerOff = [this] { refreshTimerOff(); };
    hooks.refreshTimerOnByRule = [this] { refreshTimerOnByRule(); };
    hooks.focusList = [this] { ui->DBAdvGrid1->setFocus(); };
    m_opening = new ContractOpening(dm, editor, *m_lookups, std::move(hooks), this);
    editor.setTemplates(new ContractTemplates(dm, editor, *m_lookups, &editor));

    connect(m_grid, &ContractGrid::openRequested, this, &TForm1::btn_contractchangeClick);
    connect(m_grid, &ContractGrid::enterPressed, this, &TForm1::Label8Click);
    connect(m_grid, &ContractGrid::benDefTitleRead, &editor, &TForm3::setBenDefTitle);
    connect(m_refresh, &AutoRefresh::lookupRefillDue, m_lookups, &LookupLists::refillPlainListsWhenEditorClosed);
    connect(&editor, &TForm3::refreshMayResume, this, &TForm1::refreshTimerOnByRule);
    connect(&dm, &TDM::listRefreshDue, this, &TForm1::btn_refreshClick);

    registerCommand(ui->mm_delete, [this] { Label2Click(); });
    registerCommand(ui->mm_edit, [this] { btn_contractchangeClick(); });
    registerCommand(ui->mm_New, [this] { act_contractnewExecute(); });
    registerCommand(ui->mm_refresh, [this] { btn_refreshClick(); });
    registerCommand(abelleanpassen1, [this] { abelleanpassen1Click(); });

    setUpDetailPages(dm);
    createListOutput(dm);

    users = new UserAdministration(this, {[this] { refreshTimerOff(); }, [this] { refreshTimerOnByRule(); }});
    registerCommand(ui->mm_UserNew, [this] { mm_UserNewClick(); });
    registerCommand(ui->mm_UserEdit, [this] { btn_UserEditClick(); });
    registerCommand(ui->mm_UserDelete, [this] { btn_UserDeleteClick(); });
    registerCommand(ui->mm_UserChangePW, [this] { btn_UserPasswordClick(); });
    registerCommand(ui->mm_UserUnlock, [this] { btn_unlockClick(); });
    registerCommand(ui->mm_UserLock, [this] { btn_lockClick(); });
    registerCommand(ui->mm_ChangePW, [this] { btn_passwordClick(); });
    setUpLogin(dm);
}

// Before setUpFeatures() there is no grid, and the caller gets a null pointer.
ContractListModel *TForm1::contractModel() const { return m_grid ? m_grid->contractModel() : nullptr; }

bool TForm1::isHeld(const QObject *command) const
{
    if (ui->pnl_topbar->isEnabled())
        return false;
    // The database dialog leaves the main menu's own commands usable:
    // quitting, the manual, the dialog itself. The export holds them all.
    const bool databaseDialog = frm_DB && frm_DB->isVisible() && menuBar()->isEnabled();
    const bool windowCommand = command == ui->men_close || command == ui->mm_QuorvantaHelp || command == ui->mm_DB;
    return !(databaseDialog && windowCommand);
}

void TForm1::registerCommand(QAction *action, std::function<void()> handler)
{
    connect(action, &QAction::triggered, this, [this, action, handler = std::move(handler)] {
        if (action->isEnabled() && !isHeld(action))
            handler();
    });
    m_builtCommands.insert(action);
}

void TForm1::registerCommand(QAbstractButton *button, std::function<void()> handler)
{
    connect(button, &QAbstractButton::clicked, this, [this, button, handler = std::move(handler)] {
        if (button->isEnabled() && !isHeld(button))
            handler();
    });
    m_builtCommands.insert(button);
}

// Ignores null and any control without a registered handler, which keeps its present state. It
// only enables; disabling is done directly on the control. Actions and widgets are told apart
// because QObject itself has no enabled state.
void TForm1::enableCommand(QObject *control)
{
    if (!control || !m_builtCommands.contains(control))
        return;
    if (auto *a = qobject_cast<QAction *>(control))
        a->setEnabled(true);
    else if (auto *w = qobject_cast<QWidget *>(control))
        w->setEnabled(true);
}

void TForm1::disableCommand(QObject *control)
{
    if (auto *a = qobject_cast<QAction *>(control))
        a->setEnabled(false);
    else if (auto *w = qobject_cast<QWidget *>(control))
        w->setEnabled(false);
}

QAbstractButton *TForm1::buttonNamed(const char *name) const
{
    auto *button = findChild<QAbstractButton *>(QLatin1String(name));
    if (!button)
        qFatal("the main window has no button %s", name);
    return button;
}

void TForm1::showEvent(QShowEvent *event)
{
    // The base class handles the event first; the start-up is only scheduled here, so the show
    // itself is not held up.
    QMainWindow::showEvent(event);
    // The window system's own show (restoring a minimised window) is no
    // new showing of the window.
    if (!event->spontaneous())
        m_startup->showWhenOnScreen();
}

void TForm1::moveEvent(QMoveEvent *event)
{
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        m_normalFrame = QRect(pos(), size());
    QMainWindow::moveEvent(event);
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        m_normalFrame = QRect(pos(), size());
    QMainWindow::resizeEvent(event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

void TForm1::FormCloseQuery(bool &canClose)
{
    canClose = true;
    WindowGeometry g;
    g.fullScreen = isFullScreen();
    g.maximized = !g.fullScreen && isMaximized();
    if (g.maximized) {
        // where and how large it is when no longer maximised
        const QRect normal = m_normalFrame.isValid() ? m_normalFrame : QRect(pos(), normalGeometry().size());
        g.left = normal.x();
        g.top = normal.y();
        g.width = normal.width();
        g.height = normal.height();
    } else if (!g.fullScreen) {
        g.left = x();
        g.top = y();
        g.width = width();
        g.height = height();
    }
    try {
        writeWindowGeometry(ConfigPaths::current(), g);
    } catch (...) {
        QuorvantaApplication::reportCurrentException();
    }
    // The column layout goes to the database; without a connection it is
    // lost, and the window closes all the same.
    try {
        if (m_grid)
            m_grid->saveColumnLayout();
    } catch (const DbError &e) {
        dialogs::reportFailure(QStringLiteral("Die Spaltenanordnung der Vertragsliste konnte nicht gespeichert werden"),
                               e.text(), dialogs::MsgKind::Warning);
    } catch (...) {
        QuorvantaApplication::reportCurrentException();
    }
}

// show() returns at once, so the two areas are locked here and released in
// giveBackAfterDatabaseDialog(), which createWindows() connects to the dialog's closed signal.
void TForm1::mm_DBClick()
{
    ui->pnl_Back->setEnabled(false);
    ui->pnl_topbar->setEnabled(false);
    if (frm_DB) {
        frm_DB->show();
        frm_DB->raise();
        frm_DB->activateWindow();
    }
}

void TForm1::giveBackAfterDatabaseDialog()
{
    ui->pnl_Back->setEnabled(true);
    ui->pnl_topbar->setEnabled(true);
    // the keyboard back to the list, whichever way the dialog closed
    activateWindow();
    ui->DBAdvGrid1->setFocus();
}

void TForm1::men_closeClick() { close(); }

void TForm1::AdvNavBarPanel1Click() { close(); }

void TForm1::mm_QuorvantaHelpClick()
{
    // the result is of no interest: a missing manual simply opens nothing
    opener::openFile(paths::manualFile());
}

// --- forwarders --------------------------------------------------------------

void TForm1::FormCreate() { m_startup->FormCreate(); }
void TForm1::FormShow() { m_startup->FormShow(); }
void TForm1::checkdb() { m_startup->checkdb(); }
void TForm1::ReadConfig() { m_startup->ReadConfig(); }

void TForm1::ReadColumns() { m_grid->readColumns(); }
void TForm1::BenDefFelderaktualisieren() { m_grid->readUserFieldTitles(); }
void TForm1::DBAdvGrid1CanSortColumn(int column) { m_grid->sortByColumn(column); }
void TForm1::DBAdvGrid1ColumnSized(int column, double newWidth) { m_grid->columnResized(column, newWidth); }

void TForm1::ComboBox1Change() { m_filterBar->criterionChanged(); }
void TForm1::QVOfficeButton28Click() { m_filterBar->start(); }
void TForm1::QVOfficeButton27Click() { m_filterBar->stop(); }

void TForm1::Vertragsverlaengerung() { followup::Vertragsverlaengerung(*m_dm); }
void TForm1::CheckWV()
{
    followup::CheckWV(*m_dm, *m_filterBar, ui->pnl_Details->pages(),
                      [this](const QString &s) { m_startup->setStatus(s); });
}

void TForm1::btn_contractchangeClick() { m_opening->Eintragaendern(); }
void TForm1::Label8Click() { m_opening->Eintragaendern(); }
void TForm1::Eintragaendern() { m_opening->Eintragaendern(); }
void TForm1::act_contractnewExecute() { m_opening->act_contractnewExecute(); }

void TForm1::mm_UserNewClick() { users->newUser(); }
void TForm1::btn_UserEditClick() { users->editUser(); }
void TForm1::btn_UserDeleteClick() { users->deleteUser(); }
void TForm1::btn_UserPasswordClick() { users->setUserPassword(); }
void TForm1::btn_unlockClick() { users->unlockUser(); }
void TForm1::btn_lockClick() { users->lockUser(); }
void TForm1::btn_passwordClick() { users->changeOwnPassword(); }

void TForm1::Label2Click() { deleteSelectedContract(*m_dm, *m_refresh, ui->DBAdvGrid1); }
void TForm1::abelleanpassen1Click()
{
    // createWindows() makes Form19 after this command is registered, hence the test. exec()
    // returns only when the dialog has been closed.
    if (Form19)
        Form19->exec();
}

void TForm1::tmr_refreshTimer() { m_refresh->tmr_refreshTimer(); }
void TForm1::btn_refreshClick() { m_refresh->btn_refreshClick(); }
// The callbacks given to export, reports, opening and user administration all arrive at this pair,
// so a change to how the timer stops or resumes reaches them all.
void TForm1::refreshTimerOff() { m_refresh->refreshTimerOff(); }
void TForm1::refreshTimerOnByRule() { m_refresh->refreshTimerOnByRule(); }
