/*
 * Lets the user choose and save the database for the next program start. FormShow() fills the
 * fields from Program, the combo selects the page, and btn_SaveClick() gathers both server pages
 * into a DialogConfig and writes it. The folder check sets m_noDatabase, which decides whether the
 * copy buttons show and whether a SQLite choice can be saved. A stored password appears only as
 * passwordMask(), and code that reads a password field has to translate the mask back into the
 * stored value. The running program's own settings stay as they are, except for the passwords
 * after a successful save.
 */
#include "settings/tfrm_db.h"

#include "data/dbconfig.h"
#include "data/configfile.h"
#include "data/keychain.h"
#include "data/paths.h"
#include "data/programstate.h"
#include "settings/databasefilecopy.h"
#include "ui_Tfrm_DB.h"
#include "widgets/dialogs.h"
#include "widgets/windowrules.h"

#include <QFile>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QTabBar>

Tfrm_DB *frm_DB = nullptr;

namespace {

// The combo's positions and the kinds of the configuration file.
int kindOfPosition(int position)
{
    // 0 means that no entry is chosen (position -1); btn_SaveClick() then leaves dbSource at its
    // default.
    switch (position) {
    case 0: return DbSourceSQLite;
    case 1: return DbSourceMySQL;
    case 2: return DbSourceMSSQL;
    default: return 0;
    }
}

int positionOfKind(int kind)
{
    // -1 tells FormShow() to leave combo and page as they are. Both switches must change together
    // when a kind is added.
    switch (kind) {
    case DbSourceSQLite: return 0;
    case DbSourceMySQL: return 1;
    case DbSourceMSSQL: return 2;
    default: return -1;
    }
}

QString withSlash(const QString &folder)
{
    // "/data" becomes "/data/" and "/data/" stays. An empty folder would become "/", the root, so
    // the callers of CheckDBExists() that may meet an empty field test for it first.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

Tfrm_DB::Tfrm_DB(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::Tfrm_DB>()), resourcesDir(paths::resourcesDir()),
      con_Create(QStringLiteral("frm_DB_con_Create"))
{
    ui->setupUi(this);
    setWindowFlags(windowrules::DialogFlags);
    setModal(false);
    // The pages are changed by the combo and the buttons, not by the user through tabs.
    ui->tbc_DB->tabBar()->hide();

    // The browse button sits at the right end inside the folder field.
    auto *inside = new QHBoxLayout(ui->edt_DBPFad);
    inside->setContentsMargins(0, 0, 2, 0);
    inside->addStretch();
    inside->addWidget(ui->btn_BrowseSQLite);
    // With TabFocus a click on the button does not take the focus from the folder field, so the
    // click itself does not set off editingFinished.
    ui->btn_BrowseSQLite->setFocusPolicy(Qt::TabFocus);
    // Keeps a long path from running under the button: a button 20 pixels wide gives a right
    // margin of 22.
    ui->edt_DBPFad->setTextMargins(0, 0, ui->btn_BrowseSQLite->sizeHint().width() + 2, 0);

    connect(ui->cbb_DBType, &QComboBox::currentIndexChanged, this, &Tfrm_DB::cbb_DBTypeChange);
    connect(ui->btn_BrowseSQLite, &QToolButton::clicked, this, &Tfrm_DB::btn_BrowseSQLiteClick);
    // A folder typed by hand is checked as a chosen one is.
    connect(ui->edt_DBPFad, &QLineEdit::editingFinished, this, [this] {
        if (ui->edt_DBPFad->text().isEmpty())
            showNoDatabaseHint(false);
        else
            CheckDBExists();
    });
    connect(ui->btn_CopyDB, &QPushButton::clicked, this, &Tfrm_DB::btn_CopyDBClick);
    connect(ui->btn_CreateEmpty, &QPushButton::clicked, this, &Tfrm_DB::btn_CreateEmptyClick);
    connect(ui->btn_MySQLCreateDB, &QPushButton::clicked, this, &Tfrm_DB::btn_MySQLCreateDBClick);
    connect(ui->btn_MSSQLCresateDB, &QPushButton::clicked, this, &Tfrm_DB::btn_MSSQLCresateDBClick);
    connect(ui->btn_MySQLCreate, &QPushButton::clicked, this, &Tfrm_DB::btn_MySQLCreateClick);
    connect(ui->btnCreateMSSQL, &QPushButton::clicked, this, &Tfrm_DB::btnCreateMSSQLClick);
    connect(ui->btn_Save, &QPushButton::clicked, this, &Tfrm_DB::btn_SaveClick);
    connect(ui->btn_cancel, &QPushButton::clicked, this, &Tfrm_DB::btn_cancelClick);
    // Saving, cancelling, Esc and the window's close button all end here.
    connect(this, &QDialog::finished, this, &Tfrm_DB::closed);
}

Tfrm_DB::~Tfrm_DB()
{
    // A second dialog may have taken over the pointer; only the one it points to clears it.
    if (frm_DB == this)
        frm_DB = nullptr;
}

QString Tfrm_DB::passwordMask() { return QStringLiteral("xxxxxxxx"); }

// Blanks around the number are accepted: " 3306 " gives 3306, while "", "33a" and "65536" give
// false. port is written only on success, so a refused text leaves the caller's value alone.
bool Tfrm_DB::readPort(const QString &text, int &port)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0 || value > 65535)
        return false;
    port = value;
    return true;
}

void Tfrm_DB::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored. Loading the fields again then would discard what the user has typed.
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_DB::FormShow()
{
    ui->tbc_DB->tabBar()->hide();
    const int position = positionOfKind(Program.DBSource());
    if (position >= 0) {
        ui->cbb_DBType->setCurrentIndex(position);
        // Set explicitly, because the combo emits no signal when its index stays the same, and the
        // dialog may still be on a creation page from last time.
        ui->tbc_DB->setCurrentIndex(position);
    }

    ui->edt_DBPFad->setText(Program.DatabasePath());
    if (!ui->edt_DBPFad->text().isEmpty())
        CheckDBExists();
    else
        showNoDatabaseHint(false);

    const struct {
        const ServerSettings &values;
        QLineEdit *server, *dbName, *user, *password, *port;
    } pages[] = {
        {Program.MySQL(), ui->edt_MySQLServername, ui->edt_MySQLDatenbankname, ui->edt_MySQLBenutzername,
         ui->edt_MySQLPasswort, ui->edt_MySQLPort},
        {Program.MSSQL(), ui->edt_MSSQLServername, ui->edt_MSSQLDatenbankname, ui->edt_MSSQLBenutzername,
         ui->edt_MSSQLPasswort, ui->edt_MSSQLPort},
    };
    for (const auto &p : pages) {
        p.server->setText(p.values.server);
        p.dbName->setText(p.values.dbName);
        p.user->setText(p.values.user);
        // The mask stands in for the stored password, so the real one is not put into the widget.
        if (!p.values.password.isEmpty())
            p.password->setText(passwordMask());
        p.port->setText(QString::number(p.values.port));
    }

    if (QFile::exists(paths::allUsersConfigFile()))
        ui->chk_AllUSer->setChecked(true);

    raise();
    activateWindow();
}

void Tfrm_DB::cbb_DBTypeChange()
{
    const int position = ui->cbb_DBType->currentIndex();
    // The first three page numbers equal the combo's positions; -1, an empty choice, keeps the
    // current page.
    if (position >= PageSQLite && position <= PageMSSQL)
        ui->tbc_DB->setCurrentIndex(position);
}

void Tfrm_DB::btn_MySQLCreateDBClick()
{
    // The server, name and login fields stay on the MySQL page, now hidden; createOnServer() still
    // reads them from there.
    ui->tbc_DB->setCurrentIndex(PageCreateMySQL);
    ui->edt_MySQLAdmin->setFocus();
}

void Tfrm_DB::btn_MSSQLCresateDBClick()
{
    ui->tbc_DB->setCurrentIndex(PageCreateMSSQL);
    ui->edt_MSSQLAdmin->setFocus();
}

// ---- SQLite folder -----------------------------------------------------------

bool Tfrm_DB::SelectDirectory(const QString &caption, QString &folder)
{
    const QString chosen = dialogs::getExistingDirectory(caption, folder);
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}

void Tfrm_DB::btn_BrowseSQLiteClick()
{
    QString folder = ui->edt_DBPFad->text();
    if (!SelectDirectory(QStringLiteral("SQLite Pfad"), folder))
        return;
    // setText() does not emit editingFinished, so the check has to be called here.
    ui->edt_DBPFad->setText(folder);
    CheckDBExists();
}

void Tfrm_DB::showNoDatabaseHint(bool show)
{
    // btn_SaveClick() relies on this flag, so it must change together with the visible hint.
    m_noDatabase = show;
    ui->lbl_NoDatabase->setVisible(show);
    ui->btn_CreateEmpty->setVisible(show);
    ui->btn_CopyDB->setVisible(show);
}

void Tfrm_DB::CheckDBExists()
{
    const QString file = withSlash(ui->edt_DBPFad->text()) + paths::databaseFileName();
    // Only the file's presence counts; its content is not looked at.
    showNoDatabaseHint(!QFile::exists(file));
}

void Tfrm_DB::copyIntoFolder(const QString &source)
{
    const QString target = withSlash(ui->edt_DBPFad->text()) + paths::databaseFileName();
    const QString problem = databasefilecopy::copyDatabase(source, target);
    if (!problem.isEmpty())
        dialogs::messageDlg(problem, dialogs::MsgKind::Error, dialogs::Ok);
    // Checked after a failed copy too, so the hint goes away only when the file is really there.
    CheckDBExists();
}

void Tfrm_DB::btn_CopyDBClick()
{
    if (Program.DatabasePath().isEmpty()) {
        dialogs::messageDlg(QStringLiteral("Das Programm arbeitet zurzeit nicht mit einer SQLite-Datenbank; "
                                           "es gibt keine Datenbank, die kopiert werden könnte."),
                            dialogs::MsgKind::Error, dialogs::Ok);
        return;
    }
    // The source is the database the program is running with, not the folder now in the field.
    copyIntoFolder(withSlash(Program.DatabasePath()) + paths::databaseFileName());
}

void Tfrm_DB::btn_CreateEmptyClick() { copyIntoFolder(withSlash(resourcesDir) + paths::databaseFileName()); }

// ---- saving ------------------------------------------------------------------------

void Tfrm_DB::btn_SaveClick()
{
    // The hint already says why: a SQLite folder without a database is not saved.
    if (ui->tbc_DB->currentIndex() == PageSQLite && m_noDatabase)
        return;

    DialogConfig c;
    c.allUsers = ui->chk_AllUSer->isChecked();
    c.databasePath = ui->edt_DBPFad->text();
    const int kind = kindOfPosition(ui->cbb_DBType->currentIndex());
    if (kind != 0)
        c.dbSource = kind;

    const struct {
        const char *name;
        ServerSettings &stored; // what the program read at start
        ServerSettings &out;
        QLineEdit *server, *dbName, *user, *password, *port;
    } pages[] = {
        {"MySQL", Program.config.mysql, c.mysql, ui->edt_MySQLServername, ui->edt_MySQLDatenbankname,
         ui->edt_MySQLBenutzername, ui->edt_MySQLPasswort, ui->edt_MySQLPort},
        {"MSSQL", Program.config.mssql, c.mssql, ui->edt_MSSQLServername, ui->edt_MSSQLDatenbankname,
         ui->edt_MSSQLBenutzername, ui->edt_MSSQLPasswort, ui->edt_MSSQLPort},
    };
    for (const auto &p : pages) {
        // Both ports are checked whatever kind is chosen: with SQLite selected, "abc" as the SQL
        // Server port still stops the save. Nothing has been written at this point.
        if (!readPort(p.port->text(), p.out.port)) {
            dialogs::messageDlg(QStringLiteral("Der %1-Port „%2“ ist keine ganze Zahl von 0 bis 65535.")
                                    .arg(QLatin1String(p.name), p.port->text()),
                                dialogs::MsgKind::Error, dialogs::Ok);
            p.port->setFocus();
            return;
        }
        p.out.server = p.server->text();
        p.out.dbName = p.dbName->text();
        p.out.user = p.user->text();
        p.out.passwordKnown = true;
        // An untouched mask means "unchanged": the stored password is taken over together with its
        // known flag, so one that was never read is not passed on as known.
        if (p.password->text() == passwordMask()) {
            p.out.password = p.stored.password;
            p.out.passwordKnown = p.stored.passwordKnown;
        } else if (p.password->text().isEmpty() && p.stored.password.isEmpty() && !p.stored.passwordKnown) {
            // An empty field says nothing about an item that was never read
            // (the other server kind, or a keychain that did not answer): it stays.
            p.out.passwordKnown = false;
        } else {
            // Also reached when a stored password was deleted from the field: it is then saved as
            // empty, with passwordKnown true.
            p.out.password = p.password->text();
        }
    }

    try {
        // On either exception the dialog stays open with its input, and the passwords held by
        // Program remain the old ones.
        writeDialogConfig(ConfigPaths::current(), c, keychain::store());
    } catch (const ConfigFileError &e) {
        dialogs::messageDlg(e.text(), dialogs::MsgKind::Error, dialogs::Ok);
        return;
    } catch (const keychain::KeychainError &e) {
        dialogs::messageDlg(e.text(), dialogs::MsgKind::Error, dialogs::Ok);
        return;
    }
    // Done only after the write has succeeded. The next opening of the dialog, and
    // createOnServer(), resolve the mask through these stored values, so they must match what was
    // saved.
    for (const auto &p : pages) {
        if (p.out.passwordKnown) {
            p.stored.password = p.out.password;
            p.stored.passwordKnown = true;
        }
    }

    dialogs::showMessage(
        QStringLiteral("Damit die Ändertungen wirksam werden, muss das Programm neu gestartet werden!"));
    // Emits finished(), which the constructor has connected to closed().
    accept();
}

void Tfrm_DB::btn_cancelClick() { reject(); }
