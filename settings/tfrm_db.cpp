#include "settings/tfrm_db.h"

#include "data/paths.h"
#include "ui_Tfrm_DB.h"

#include <QFile>

Tfrm_DB *frm_DB = nullptr;

Tfrm_DB::Tfrm_DB(QWidget *parent) : QDialog(parent), ui(new Ui::Tfrm_DB)
{
    ui->setupUi(this);
    setModal(false);
    connect(ui->btn_Close, &QPushButton::clicked, this, &Tfrm_DB::btn_CloseClick);
    connect(this, &QDialog::finished, this, &Tfrm_DB::closed);
}

Tfrm_DB::~Tfrm_DB()
{
    delete ui;
    if (frm_DB == this)
        frm_DB = nullptr;
}

void Tfrm_DB::showEvent(QShowEvent *event)
{
    const QString shared = paths::allUsersConfigFile();
    const QString file = QFile::exists(shared) ? shared : paths::userConfigFile();
    ui->lbl_Info->setText(QStringLiteral(
        "Die Datenbankverbindung ist in der Konfigurationsdatei eingestellt (Abschnitt [Database], "
        "Schlüssel DBSource: 4 = SQLite, 2 = MySQL/MariaDB, 1 = SQL Server). "
        "Eine geänderte Einstellung gilt ab dem nächsten Programmstart."));
    ui->lbl_ConfigFile->setText(QStringLiteral("Konfigurationsdatei: %1").arg(file));
    QDialog::showEvent(event);
}

void Tfrm_DB::btn_CloseClick() { close(); }
