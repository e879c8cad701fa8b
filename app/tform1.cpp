#include "app/tform1.h"

#include "app/application.h"
#include "app/globals.h"
#include "data/dbconfig.h"
#include "widgets/dialogs.h"
#include "data/keychain.h"
#include "widgets/opener.h"
#include "widgets/printicon.h"
#include "data/paths.h"
#include "ui_TForm1.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <stdexcept>

TForm1 *Form1 = nullptr;
int TForm1::StartupPauseMs = 500;

namespace {
void reportCurrentException()
{
    dialogs::messageDlg(QuorvantaApplication::exceptionMessage(std::current_exception()), dialogs::MsgKind::Error, dialogs::Ok);
}
} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent), ui(new Ui::TForm1), tmr_refresh(new QTimer(this))
{
    ui->setupUi(this);
    tmr_refresh->setObjectName(QStringLiteral("tmr_refresh"));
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
    ui->btn_print->setIcon(printicon::icon());

    registerCommand(ui->mm_DB, [this] { mm_DBClick(); });
    registerCommand(ui->mm_delete, [this] { Label2Click(); });
    registerCommand(ui->mm_edit, [this] { btn_contractchangeClick(); });
    registerCommand(ui->mm_New, [this] { act_contractnewExecute(); });
    registerCommand(ui->mm_refresh, [this] { btn_refreshClick(); });
    registerCommand(abelleanpassen1, [this] { abelleanpassen1Click(); });
    connect(tmr_refresh, &QTimer::timeout, this, &TForm1::tmr_refreshTimer);
    setUpFilterBar();
    registerCommand(ui->men_close, [this] { men_closeClick(); });
    registerCommand(ui->mm_QuorvantaHelp, [this] { mm_QuorvantaHelpClick(); });

    FormCreate();
}

TForm1::~TForm1()
{
    delete ui;
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::registerCommand(QAction *action, std::function<void()> handler)
{
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    m_builtCommands.insert(action);
}

void TForm1::registerCommand(QAbstractButton *button, std::function<void()> handler)
{
    connect(button, &QAbstractButton::clicked, this, [handler = std::move(handler)] { handler(); });
    m_builtCommands.insert(button);
}

void TForm1::enableCommand(QObject *control)
{
    if (!control || !m_builtCommands.contains(control))
        return;
    if (auto *a = qobject_cast<QAction *>(control))
        a->setEnabled(true);
    else if (auto *w = qobject_cast<QWidget *>(control))
        w->setEnabled(true);
}

void TForm1::provideTemplateDatabase()
{
    // Always the default file in the Documents folder, whatever folder the
    // configuration names; a database elsewhere comes from the database
    // dialog.
    const QString target = paths::defaultDatabaseFile();
    if (QFile::exists(target))
        return;
    if (!QDir().mkpath(paths::defaultDatabaseDir()))
        throw std::runtime_error(QStringLiteral("Der Ordner \"%1\" konnte nicht angelegt werden.")
                                     .arg(paths::defaultDatabaseDir()).toUtf8().toStdString());
    const QString source = paths::templateDatabaseFile();
    if (!QFile::exists(source))
        throw std::runtime_error(QStringLiteral("Die Vorlagedatenbank \"%1\" wurde nicht gefunden.")
                                     .arg(QDir::cleanPath(source)).toUtf8().toStdString());
    // Copy under a temporary name first, so that a failed copy never leaves
    // a half-written database that would be taken for a real one.
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);
    if (!QFile::copy(source, temp) || !QFile::rename(temp, target)) {
        QFile::remove(temp);
        throw std::runtime_error(QStringLiteral("Die Vorlagedatenbank konnte nicht nach \"%1\" kopiert werden.")
                                     .arg(target).toUtf8().toStdString());
    }
    QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
}

void TForm1::FormCreate()
{
    StartupPending = true;
    AppDir = paths::appDir();
    ProgName = paths::progName();
    const ConfigPaths cp = ConfigPaths::current();
    UserConfigDir = cp.userConfigDir;
    UserConfigFile = cp.userConfigFile;
    try {
        ensureUserConfigDir(cp);
        const StartConfig sc = readStartConfig(cp, keychain::store());
        DBSource = sc.dbSource;
        DatabasePath = sc.databasePath;
        MSSQLServer = sc.mssql.server;
        MSSQLUser = sc.mssql.user;
        MSSQLDBName = sc.mssql.dbName;
        MSSQLPort = sc.mssql.port;
        MSSQLPassword = sc.mssql.password;
        MySQLServer = sc.mysql.server;
        MySQLUser = sc.mysql.user;
        MySQLDBName = sc.mysql.dbName;
        MySQLPort = sc.mysql.port;
        MySQLPassword = sc.mysql.password;
        if (DBSource == DbSourceSQLite)
            provideTemplateDatabase();

        if (const auto g = readWindowGeometry(cp)) {
            move(g->left, g->top);
            resize(std::max(g->width, minimumWidth()), std::max(g->height, minimumHeight()));
            setWindowState(g->fullScreen ? (windowState() | Qt::WindowFullScreen) : (windowState() & ~Qt::WindowFullScreen));
        }
    } catch (...) {
        // as the application's handler does for any event: show and go on
        reportCurrentException();
    }
}

void TForm1::FormCloseQuery(bool &canClose)
{
    canClose = true;
    WindowGeometry g;
    g.fullScreen = isFullScreen();
    if (!g.fullScreen) {
        g.left = x();
        g.top = y();
        g.width = width();
        g.height = height();
    }
    try {
        writeWindowGeometry(ConfigPaths::current(), g);
    } catch (...) {
        reportCurrentException();
    }
    // The column layout goes to the database; without a connection it is
    // lost, and the window closes all the same.
    try {
        saveColumnLayout();
    } catch (...) {
        reportCurrentException();
    }
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The window system's own show (restoring a minimised window) is no
    // new showing of the window.
    if (!event->spontaneous())
        FormShow();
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

void TForm1::men_closeClick() { close(); }

void TForm1::AdvNavBarPanel1Click() { close(); }

void TForm1::mm_QuorvantaHelpClick()
{
    // the result is of no interest: a missing manual simply opens nothing
    opener::openFile(paths::manualFile());
}
