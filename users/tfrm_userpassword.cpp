#include "users/tfrm_userpassword.h"

#include "data/clock.h"
#include "data/datamodule.h"
#include "data/passwordhash.h"
#include "data/passwordrules.h"
#include "data/programstate.h"
#include "users/rowwriting.h"
#include "widgets/dialogs.h"
#include "ui_Tfrm_UserPassword.h"
#include "widgets/windowrules.h"

namespace {
void refuse(const QString &message) { dialogs::messageDlg(message, dialogs::MsgKind::Error, dialogs::Ok); }
} // namespace

Tfrm_UserPassword::Tfrm_UserPassword(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::Tfrm_UserPassword>())
{
    ui->setupUi(this);
    setWindowFlags(windowrules::DialogFlags);
    connect(ui->AdvGlowButton1, &QPushButton::clicked, this, &Tfrm_UserPassword::AdvGlowButton1Click);
    connect(ui->AdvGlowButton4, &QPushButton::clicked, this, &Tfrm_UserPassword::AdvGlowButton4Click);
}

Tfrm_UserPassword::~Tfrm_UserPassword() = default;

void Tfrm_UserPassword::clearFields()
{
    ui->Edit2->clear();
    ui->Edit3->clear();
}

// Reached from accept() and reject() alike, so the reused dialog does not keep a password after
// closing.
void Tfrm_UserPassword::done(int result)
{
    clearFields();
    QDialog::done(result);
}

void Tfrm_UserPassword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void Tfrm_UserPassword::FormShow() { ui->Edit2->setFocus(); }

void Tfrm_UserPassword::AdvGlowButton1Click()
{
    const QString password = ui->Edit2->text();
    const QString confirmation = ui->Edit3->text();
    const int minLength = Program.options.MinPasswordLength;

    if (passwordrules::tooShort(password, minLength))
        return refuse(passwordrules::tooShortMessage(minLength));
    // Catches an empty entry that the length rule has let through.
    if (password.isEmpty())
        return refuse(QStringLiteral("Neues Passwort fehlt!"));
    if (confirmation.isEmpty())
        return refuse(QStringLiteral("Die Bestätigung des neuen Passwortes fehlt!"));
    if (password != confirmation)
        return refuse(QStringLiteral("Die Passwörter stimmen nicht überein!"));
    if (Program.options.ComplexPasswords && !passwordrules::isComplex(password))
        return refuse(passwordrules::notComplexMessage());

    Dataset *users = DM->qry_users;
    // Record number 0 is taken as no current row; edit() needs one.
    if (!users->isActive() || users->isEmpty() || users->recNo() == 0)
        return refuse(QStringLiteral("Es ist kein Benutzer ausgewählt."));
    const bool written = rowwriting::write(*users, [&] {
        // Hashed before edit(), so the row is not held in edit state while the hash is computed.
        const QString hash = HashPassword(password);
        users->edit();
        users->setValue(QStringLiteral("PW"), hash);
        users->setValue(QStringLiteral("PWChange"), Clock::now());
        users->post();
    });
    if (!written)
        return;
    // The list opens the query again in its own FormShow the next time it is shown.
    users->close();
    accept();
}

void Tfrm_UserPassword::AdvGlowButton4Click() { reject(); }
