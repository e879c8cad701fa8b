// The database dialog's pages for creating a new database on a server.
#include "settings/tfrm_db.h"

#include "data/paths.h"
#include "data/programstate.h"
#include "settings/creationsql.h"
#include "settings/servercreation.h"
#include "ui_Tfrm_DB.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

void error(const QString &text) { dialogs::messageDlg(text, dialogs::MsgKind::Error, dialogs::Ok); }

QString nameRuleText(const QString &field, const QString &value, int maxLength)
{
    return QStringLiteral("Der %1 „%2“ ist nicht zulässig: erlaubt sind 1 bis %3 Zeichen aus Buchstaben (A–Z, a–z), "
                          "Ziffern und dem Unterstrich, und am Anfang steht keine Ziffer.")
        .arg(field, value)
        .arg(maxLength);
}

// The log file's earlier entries, or nothing when there is no file.
bool readLog(QString &text)
{
    QFile f(paths::creationLogFile());
    // A file that cannot be opened is treated like a missing one, and text stays untouched.
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return false;
    text = QString::fromLocal8Bit(f.readAll());
    // Takes off the line break that writeLog() adds at the end. Left in, it would add an empty
    // line to the log with each round of reading and writing.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return true;
}

// Writes the log; the German reason of a failure, empty on success.
QString writeLog(const QString &text)
{
    const QString file = paths::creationLogFile();
    // The folder may not exist yet when the first log is written.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QSaveFile replaces the old file only in commit(), so a failed write keeps the earlier log.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write((text + QLatin1Char('\n')).toLocal8Bit()) < 0 || !f.commit())
        return QStringLiteral("Das Fehlerprotokoll „%1“ kann nicht geschrieben werden: %2").arg(file, f.errorString());
    return QString();
}

} // namespace

void Tfrm_DB::btn_MySQLCreateClick() { createOnServer(true); }

void Tfrm_DB::btnCreateMSSQLClick() { createOnServer(false); }

// Collects the input of one server kind, runs the creation and shows its outcome. Names and port
// are checked before the log is loaded or a connection is made, so a refused input changes nothing
// but the message shown.
void Tfrm_DB::createOnServer(bool mysql)
{
    QLineEdit *server = mysql ? ui->edt_MySQLServername : ui->edt_MSSQLServername;
    QLineEdit *port = mysql ? ui->edt_MySQLPort : ui->edt_MSSQLPort;
    QLineEdit *dbName = mysql ? ui->edt_MySQLDatenbankname : ui->edt_MSSQLDatenbankname;
    QLineEdit *user = mysql ? ui->edt_MySQLBenutzername : ui->edt_MSSQLBenutzername;
    QLineEdit *password = mysql ? ui->edt_MySQLPasswort : ui->edt_MSSQLPasswort;
    QLineEdit *admin = mysql ? ui->edt_MySQLAdmin : ui->edt_MSSQLAdmin;
    QLineEdit *adminPassword = mysql ? ui->edt_MySQLAdminPasswort : ui->edt_MSSQLAdminPasswort;

    // Names go into statements as identifiers: checked before anything is sent.
    if (!creationsql::isValidName(dbName->text(), creationsql::MaxDatabaseNameLength)) {
        error(nameRuleText(QStringLiteral("Datenbankname"), dbName->text(), creationsql::MaxDatabaseNameLength));
        return;
    }
    if (!creationsql::isValidName(user->text(), creationsql::MaxUserNameLength)) {
        error(nameRuleText(QStringLiteral("Benutzername"), user->text(), creationsql::MaxUserNameLength));
        return;
    }
    int portNumber = 0;
    if (!readPort(port->text(), portNumber)) {
        error(QStringLiteral("Der Port „%1“ ist keine ganze Zahl von 0 bis 65535.").arg(port->text()));
        return;
    }

    // The earlier entries go into Memo1 first, because writeLog() later replaces the whole file
    // with what Memo1 holds.
    QString earlier;
    if (readLog(earlier))
        ui->Memo1->setPlainText(earlier);

    servercreation::Request r;
    r.server = mysql ? creationsql::Server::MySQL : creationsql::Server::SQLServer;
    r.host = server->text().trimmed();
    r.port = portNumber;
    r.dbName = dbName->text();
    r.user = user->text();
    const ServerSettings &stored = mysql ? Program.MySQL() : Program.MSSQL();
    // The mask is translated back into the stored password; otherwise the new login would get the
    // mask's text as its password.
    r.userPassword = password->text() == passwordMask() ? stored.password : password->text();
    r.admin = admin->text();
    r.adminPassword = adminPassword->text();
    // resourcesDir ends with "/" by default, so the joined path has two: "/app//CreateMySQL.sql"
    // is cleaned to "/app/CreateMySQL.sql".
    r.scriptFile = QDir::cleanPath(resourcesDir + QLatin1Char('/') +
                                   (mysql ? QStringLiteral("CreateMySQL.sql") : QStringLiteral("CreateMSSQL.sql")));

    // run() works in this thread and the window does not react until it returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const servercreation::Result result = servercreation::run(con_Create, r);
    QApplication::restoreOverrideCursor();
    // Emptied whatever the outcome, so another attempt needs the administrator's password typed
    // again.
    r.adminPassword.clear();
    adminPassword->clear();

    for (const QString &e : result.entries)
        ui->Memo1->appendPlainText(e);

    // Once connected, the server's fields come back, to be saved or mended;
    // a refused connection keeps the administrator page to try again.
    if (result.outcome != servercreation::Outcome::ConnectionFailed)
        ui->tbc_DB->setCurrentIndex(mysql ? PageMySQL : PageMSSQL);
    // This outcome and a taken name return before writeLog(). run() gives no entries for either,
    // so the log file has nothing to gain.
    if (result.outcome == servercreation::Outcome::Created) {
        dialogs::messageDlg(QStringLiteral("Datenbank erfolgreich erstellt!"), dialogs::MsgKind::Information,
                            dialogs::Ok);
        return;
    }
    if (result.outcome == servercreation::Outcome::NameTaken) {
        error(result.refusal);
        // The server's page is already in front at this point, so the focus lands on a visible
        // field.
        dbName->setFocus();
        dbName->selectAll();
        return;
    }
    const QString logProblem = writeLog(ui->Memo1->toPlainText());
    // A log that cannot be written is reported in addition to the failed creation, not instead of
    // it.
    if (!logProblem.isEmpty())
        error(logProblem);
    // Here only the two failing outcomes are left. For a refused connection the reason is in Memo1
    // and in the log, while the message stays general.
    if (result.outcome == servercreation::Outcome::ConnectionFailed)
        error(QStringLiteral("Es konnte keine Verbindung zum Server aufgebaut werden!"));
    else
        error(QStringLiteral("Es ist ein Fehler aufgetreten, bitte sehen Sie im Error-Log nach!"));
}
