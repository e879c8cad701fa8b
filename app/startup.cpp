#include "app/startup.h"

#include "app/application.h"
#include "app/tform1.h"
#include "contractlist/attachedfiles.h"
#include "contractlist/autorefresh.h"
#include "contractlist/filterbar.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/dbconfig.h"
#include "data/keychain.h"
#include "data/loginrights.h"
#include "data/optionsrow.h"
#include "data/paths.h"
#include "data/programstate.h"
#include "data/templatedatabase.h"
#include "editor/lookuplists.h"
#include "users/login.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

int StartupSequence::PauseMs = 500;

QRect StartupSequence::fitOnScreen(qint64 left, qint64 top, qint64 width, qint64 height, const QSize &minimum,
                                   const QRect &screen, const QMargins &frame)
{
    // In 64 bits: a hand-edited file may hold anything an int holds, and
    // left + width of two such values does not fit an int.
    const auto clamp = [](qint64 v, qint64 lo, qint64 hi) { return std::max(lo, std::min(v, std::max(lo, hi))); };
    const QRect area = screen.isEmpty() ? QRect(0, 0, 1920, 1080) : screen; // no screen known: a common desktop
    const int fw = frame.left() + frame.right(), fh = frame.top() + frame.bottom();
    const int w = int(clamp(width, minimum.width(), area.width() - fw));
    const int h = int(clamp(height, minimum.height(), area.height() - fh));
    // the whole window on the screen where it fits, its top left corner always
    const int x = int(clamp(left, area.left(), qint64(area.left()) + area.width() - w - fw));
    const int y = int(clamp(top, area.top(), qint64(area.top()) + area.height() - h - fh));
    return QRect(x, y, w, h);
}

void StartupSequence::FormCreate()
{
    Program.run.StartupPending = true;
    Program.paths.AppDir = paths::appDir();
    Program.paths.ProgName = paths::progName();
    const ConfigPaths cp = ConfigPaths::current();
    Program.paths.UserConfigDir = cp.userConfigDir;
    Program.paths.UserConfigFile = cp.userConfigFile;
    try {
        ensureUserConfigDir(cp);
        Program.config = readStartConfig(cp, keychain::store());
        if (Program.dbKind() == DbKind::SQLite)
            provideTemplateDatabase();

        if (const auto g = readWindowGeometry(cp)) {
            const QRect r = fitOnScreen(
                g->left, g->top, g->width, g->height, m_w.minimumSize(),
                QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect());
            m_w.move(r.topLeft());
            m_w.resize(r.size());
            m_w.setNormalFrameGeometry(r);
            Qt::WindowStates state = m_w.windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized);
            if (g->fullScreen)
                state |= Qt::WindowFullScreen;
            else if (g->maximized)
                state |= Qt::WindowMaximized; // the size above is the one it returns to
            m_w.setWindowState(state);
        }
    } catch (...) {
        // as the application's handler does for any event: show and go on
        QuorvantaApplication::reportCurrentException();
    }
}

void StartupSequence::setStatus(const QString &text)
{
    m_w.showStartStatus(text);
    QApplication::processEvents(); // so that the text is painted
}

// Blocks the user-interface thread. run() pauses three times on its way to the login switch, so
// 500 ms adds 1.5 seconds to a start.
void StartupSequence::pause()
{
    if (PauseMs > 0)
        QThread::msleep(ulong(PauseMs));
}

void StartupSequence::hideStartPanel()
{
    m_w.hideStartPanel();
    QApplication::processEvents();
}

void StartupSequence::centreOnBack(QWidget *panel)
{
    const QWidget *back = m_w.mainArea();
    panel->move(int((back->width() - panel->width()) * 0.5), int((back->height() - panel->height()) * 0.5));
    panel->raise();
}

void StartupSequence::connectDatabase()
{
    Connection *c = DM->ADOConnection1;
    c->close();
    m_connectProblem.clear();
    ConnectionParams p;
    const StartConfig &cfg = Program.config;
    switch (Program.dbKind()) {
    case DbKind::SQLServer:
        p = {Provider::SQLServer, cfg.mssql.server,   cfg.mssql.port,
             cfg.mssql.user,      cfg.mssql.password, cfg.mssql.dbName};
        break;
    case DbKind::MySQL:
        p = {Provider::MySQL, cfg.mysql.server, cfg.mysql.port, cfg.mysql.user, cfg.mysql.password, cfg.mysql.dbName};
        break;
    case DbKind::SQLite: {
        QString folder = cfg.databasePath;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        p.provider = Provider::SQLite;
        p.database = folder + paths::databaseFileName();
        break;
    }
    case DbKind::None:
        // only a hand-edited file holds another kind: that is no connection
        Program.run.DBConnectFailed = true;
        return;
    }
    c->setParams(p);
    try {
        c->open();
    } catch (const DbError &e) {
        Program.run.DBConnectFailed = true;
        // A file that is there but cannot be used says why, and a connect
        // the user gave up on says so; otherwise the reason is not shown and
        // the dialog follows.
        if (e.text() == Connection::connectCancelledText())
            m_connectProblem = QStringLiteral("Die Verbindung zur Datenbank wurde nicht hergestellt, weil der "
                                              "Verbindungsaufbau abgebrochen wurde.\r\nBitte Datenbankverbindung "
                                              "prüfen.");
        else if (p.provider == Provider::SQLite)
            m_connectProblem = explained(p.database, DbError::detailOf(e.text()));
        else if (p.provider == Provider::SQLServer)
            m_connectProblem = Connection::odbcRefusal(p); // a value that cannot be sent
    }
}

void StartupSequence::reportUnreadPassword()
{
    // The start goes on without the password: the connection then fails, or
    // the server asks, as it would without one.
    const StartConfig &cfg = Program.config;
    if (cfg.passwordProblem.isEmpty())
        return;
    dialogs::reportFailure(QStringLiteral("Das Passwort für „%1“ konnte nicht aus dem Schlüsselbund gelesen werden; "
                                          "der Start geht ohne dieses Passwort weiter")
                               .arg(cfg.configuredAccount()),
                           cfg.passwordProblem, dialogs::MsgKind::Warning);
}

// Searches the text for known fragments, ignoring case; the first group that matches decides.
// "attempt to write a readonly database" passes the first three groups and is reported as a file
// that may not be written.
QString StartupSequence::databaseFileProblem(const QString &file, const QString &reason)
{
    const auto has = [&reason](const char *text) { return reason.contains(QLatin1String(text), Qt::CaseInsensitive); };
    if (has("no such table") || has("file is not a database"))
        return QStringLiteral("Die Datei \"%1\" ist keine Quorvanta-Datenbank.").arg(file);
    if (has("malformed") || has("disk I/O error"))
        return QStringLiteral("Die Datenbankdatei \"%1\" ist beschädigt.").arg(file);
    if (has("locked") || has("busy"))
        return QStringLiteral("Die Datenbankdatei \"%1\" ist von einem anderen Programm gesperrt.").arg(file);
    if (has("readonly") || has("read-only"))
        return QStringLiteral("Die Datenbankdatei \"%1\" darf nicht geschrieben werden.").arg(file);
    return QString();
}

// Both callers act on an empty result: connectDatabase() leaves the general message to run(), and
// checkdb() rethrows the original error.
QString StartupSequence::explained(const QString &file, const QString &reason)
{
    const QString sentence = databaseFileProblem(file, reason);
    return sentence.isEmpty() ? QString() : sentence + QLatin1Char('\n') + reason;
}

// SQLite can open a file without reading its contents, so a file that is no database may come to
// light only with this query. The exception ends run() and is shown by FormShow().
void StartupSequence::checkdb()
{
    Dataset *q = DM->SuchQuery;
    q->close();
    q->setSql(QStringLiteral("Select * From DBVersion order by dbversion desc"));
    try {
        q->open();
    } catch (const DbError &e) {
        const Connection &c = *DM->ADOConnection1;
        const QString text = c.provider() == Provider::SQLite ? explained(c.params().database, e.text()) : QString();
        // A bare throw passes on the same DbError with its own text.
        if (text.isEmpty())
            throw;
        throw DbError(text);
    }
    q->first();
    const int version = q->asInteger(QStringLiteral("dbversion"));
    Q_UNUSED(version) // a database of another version is used as it is
}

void StartupSequence::ReadConfig()
{
    Dataset *o = DM->Optionen;
    Program.options = readOptionsRow(*o, Program.options);
    o->close();
    m_w.attachedFiles()->showList();
    m_w.autoRefresh()->refreshTimerOnByRule();
}

void StartupSequence::enableDetailButtons()
{
    for (const QString &name : loginrights::detailChangeButtons())
        m_w.enableCommand(m_w.findChild<QObject *>(name));
}

void StartupSequence::activateUserInterface() { m_w.applyLoginGrant(loginrights::forWholeInterface()); }

void StartupSequence::FormShow()
{
    // A failed connection leaves StartupPending set, so a later call starts again from the first
    // step.
    if (!Program.run.StartupPending)
        return;
    try {
        run();
    } catch (...) {
        // the start panel stays with the last status text
        dialogs::messageDlg(QuorvantaApplication::exceptionMessage(std::current_exception()), dialogs::MsgKind::Error,
                            dialogs::Ok);
    }
}

// A second show before the steps have begun changes nothing, because m_scheduled is still set. The
// timer is bound to the window and does not fire once that is destroyed.
void StartupSequence::showWhenOnScreen()
{
    if (m_scheduled || !Program.run.StartupPending)
        return;
    m_scheduled = true;
    showStartPanel(); // part of the window's first paint
    QTimer::singleShot(0, &m_w, [this] { runOnceExposed(0); });
}

void StartupSequence::runOnceExposed(int waited)
{
    // The window system maps the window after its show event; the steps
    // wait for that (a little while at most), so that the start panel and
    // each status text are on screen before their step runs.
    const QWindow *window = m_w.windowHandle();
    if (window && !window->isExposed() && waited < MaxExposeWaitMs) {
        QTimer::singleShot(ExposePollMs, &m_w, [this, waited] { runOnceExposed(waited + ExposePollMs); });
        return;
    }
    keepFrameOnScreen();
    m_w.repaint();
    m_scheduled = false;
    FormShow();
}

void StartupSequence::keepFrameOnScreen()
{
    QWindow *window = m_w.windowHandle();
    if (!window || m_w.isMaximized() || m_w.isFullScreen() || !window->screen())
        return;
    const QMargins frame = window->frameMargins();
    if (frame.isNull())
        return; // no window manager, or none that frames it
    const QRect r = fitOnScreen(m_w.x(), m_w.y(), m_w.width(), m_w.height(), m_w.minimumSize(),
                                window->screen()->availableGeometry(), frame);
    if (r.size() != m_w.size())
        m_w.resize(r.size());
    if (r.topLeft() != m_w.pos())
        m_w.move(r.topLeft());
}

void StartupSequence::showStartPanel()
{
    m_w.showStartPanel();
    Program.run.DBConnectFailed = false;
}

void StartupSequence::run()
{
    Program.run.RefreshRunning = false;
    showStartPanel();
    setStatus(QStringLiteral("Verbinde mit Datenbank..."));
    reportUnreadPassword();
    connectDatabase();
    if (Program.run.DBConnectFailed) {
        if (!m_connectProblem.isEmpty())
            dialogs::messageDlg(m_connectProblem, dialogs::MsgKind::Error, dialogs::Ok);
        else
            dialogs::showMessage(
                QStringLiteral("Datenbankverbindung stimmt nicht!\r\nBitte Datenbankverbindung prüfen."));
        if (QWidget *dialog = m_w.frm_DB) {
            // over the main window, which is on screen by now
            dialog->show();
            dialog->raise();
            dialog->activateWindow();
        }
        return;
    }
    pause();
    setStatus(QStringLiteral("Überprüfe Datenbank..."));
    checkdb();
    pause();

    m_w.filterBar()->clearCriterion();
    m_w.ComboBox1Change();

    pause();
    setStatus(QStringLiteral("Lese Konfiguration..."));
    ReadConfig(); // the whole options row, the login block with it
    m_w.ReadColumns();
    m_w.BenDefFelderaktualisieren();
    m_w.lookupLists()->ActivateTables();
    m_w.Vertragsverlaengerung();
    m_w.lookupLists()->fillAtStart(); // the contract editor's lookup lists

    switch (Program.options.loginKind()) {
    case LoginKind::None:
    case LoginKind::Unset:
        m_w.CheckWV();
        setStatus(QStringLiteral("Aktiviere Benutzeroberfläche..."));
        activateUserInterface();
        Program.user.MayEditContracts = true;
        hideStartPanel();
        m_w.setContractListVisible(true);
        Program.run.StartupPending = false;
        break;
    case LoginKind::ProgramPassword:
        // the database settings wait for the login, as everything else does
        m_w.disableCommand(m_w.findChild<QObject *>(QStringLiteral("mm_DB")));
        hideStartPanel();
        m_w.login()->offerProgramPassword();
        enableDetailButtons();
        Program.user.MayEditContracts = true;
        break;
    case LoginKind::UserLogin:
        // also any value the settings never write
        m_w.disableCommand(m_w.findChild<QObject *>(QStringLiteral("mm_DB")));
        hideStartPanel();
        m_w.login()->offerUserLogin();
        break;
    }
    // The list takes the focus when it shows; a login panel keeps it in its
    // first field, so that the user can type at once.
    if (m_w.contractListVisible())
        m_w.focusContractList();
}
