#include "users/tfrm_pwchange.h"

#include "data/clock.h"
#include "data/datamodule.h"
#include "data/passwordhash.h"
#include "data/passwordrules.h"
#include "data/programstate.h"
#include "users/rowwriting.h"
#include "widgets/dialogs.h"
#include "ui_Tfrm_PWChange.h"
#include "widgets/windowrules.h"

namespace {
void refuse(const QString &message) { dialogs::messageDlg(message, dialogs::MsgKind::Error, dialogs::Ok); }
} // namespace

Tfrm_PWChange::Tfrm_PWChange(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::Tfrm_PWChange>())
{
    ui->setupUi(this);
    setWindowFlags(windowrules::ToolDialogFlags);
    connect(ui->AdvGlowButton1, &QPushButton::clicked, this, &Tfrm_PWChange::AdvGlowButton1Click);
    connect(ui->AdvGlowButton4, &QPushButton::clicked, this, &Tfrm_PWChange::AdvGlowButton4Click);
}

Tfrm_PWChange::~Tfrm_PWChange() = default;

void Tfrm_PWChange::clearFields()
{
    ui->Edit1->clear();
    ui->Edit2->clear();
    ui->Edit3->clear();
}

// accept() and reject() both come through here, so clearing at this point covers success, cancel
// and Escape alike.
void Tfrm_PWChange::done(int result)
{
    // No password stays in the window once it is closed.
    clearFields();
    QDialog::done(result);
}

void Tfrm_PWChange::AdvGlowButton1Click()
{
    const QString oldPassword = ui->Edit1->text();
    const QString newPassword = ui->Edit2->text();
    const QString confirmation = ui->Edit3->text();
    const int minLength = Program.options.MinPasswordLength;

    if (oldPassword.isEmpty())
        return refuse(QStringLiteral("Altes Passwort fehlt!"));
    Dataset *users = DM->qry_users;
    users->setSql(QStringLiteral("SELECT * FROM Users WHERE ID = :ID"));
    users->setParam(QStringLiteral("ID"), Program.user.CurrentUserId);
    users->open();
    const QString stored = users->isEmpty() ? QString() : users->asString(QStringLiteral("PW"));
    // Only NoMatch refuses; any other result lets the change go on.
    if (VerifyPassword(oldPassword, stored) == PasswordMatch::NoMatch)
        return refuse(QStringLiteral("Das alte Passwort ist falsch!"));
    if (passwordrules::tooShort(newPassword, minLength))
        return refuse(passwordrules::tooShortMessage(minLength));
    // An empty entry gets this far only if tooShort() accepted it for the configured minimum.
    if (newPassword.isEmpty())
        return refuse(QStringLiteral("Neues Passwort fehlt!"));
    if (confirmation.isEmpty())
        return refuse(QStringLiteral("Die Bestätigung des neuen Passwortes fehlt!"));
    if (newPassword != confirmation)
        return refuse(QStringLiteral("Die Passwörter stimmen nicht überein!"));
    // The old password was verified above, so comparing the typed texts is enough.
    if (newPassword == oldPassword)
        return refuse(QStringLiteral("Das neue Passwort kann nicht gleich dem alten Passwort sein!"));
    if (Program.options.ComplexPasswords && !passwordrules::isComplex(newPassword))
        return refuse(passwordrules::notComplexMessage());

    const bool written = rowwriting::write(*users, [&] {
        // Hashing comes before edit(), so a failure here leaves no half-changed row.
        const QString hash = HashPassword(newPassword);
        users->edit();
        users->setValue(QStringLiteral("PW"), hash);
        users->setValue(QStringLiteral("PWChange"), Clock::now());
        users->post();
    });
    // write() has already shown the error; staying open lets the user retry.
    if (!written)
        return;
    users->close();
    accept();
}

void Tfrm_PWChange::AdvGlowButton4Click() { reject(); }
