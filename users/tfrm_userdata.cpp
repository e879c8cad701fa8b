#include "users/tfrm_userdata.h"

#include "data/clock.h"
#include "data/datamodule.h"
#include "data/passwordhash.h"
#include "data/passwordrules.h"
#include "data/programstate.h"
#include "users/rowwriting.h"
#include "widgets/dialogs.h"
#include "ui_Tfrm_UserData.h"
#include "widgets/windowrules.h"

namespace {
void refuse(const QString &message) { dialogs::messageDlg(message, dialogs::MsgKind::Error, dialogs::Ok); }

char16_t foldAscii(char16_t c) { return c >= 'a' && c <= 'z' ? char16_t(c - 'a' + 'A') : c; }

void toggleMasked(QLineEdit *edit)
{
    edit->setEchoMode(edit->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
}
} // namespace

Tfrm_UserData::Tfrm_UserData(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::Tfrm_UserData>())
{
    ui->setupUi(this);
    setWindowFlags(windowrules::ToolDialogFlags);
    for (QWidget *w : {static_cast<QWidget *>(ui->cbb_rightsid), static_cast<QWidget *>(ui->lbl_ID),
                       static_cast<QWidget *>(ui->lbl_RightsID), static_cast<QWidget *>(ui->btn_ShowedtPW),
                       static_cast<QWidget *>(ui->btn_showRepeat)})
        w->hide();
    connect(ui->btn_save, &QPushButton::clicked, this, &Tfrm_UserData::btn_saveClick);
    connect(ui->btn_cancel, &QPushButton::clicked, this, &Tfrm_UserData::btn_cancelClick);
    connect(ui->btn_ShowedtPW, &QToolButton::clicked, this, &Tfrm_UserData::btn_ShowedtPWClick);
    connect(ui->btn_showRepeat, &QToolButton::clicked, this, &Tfrm_UserData::btn_showRepeatClick);
}

Tfrm_UserData::~Tfrm_UserData() = default;

void Tfrm_UserData::setUser(const QString &id, const QString &userId, const QString &lastname, const QString &firstname,
                            const QString &rightsId)
{
    ui->lbl_ID->setText(id);
    ui->edt_UserID->setText(userId);
    ui->edt_Lastname->setText(lastname);
    ui->edt_Firstname->setText(firstname);
    ui->lbl_RightsID->setText(rightsId);
}

void Tfrm_UserData::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void Tfrm_UserData::clearPasswords()
{
    ui->edt_Password->clear();
    ui->edt_PWRepeat->clear();
}

// QDialog's accept() and reject() both end in done(), so clearing here covers save, cancel and
// Escape. The dialog object is reused and would otherwise keep the typed passwords.
void Tfrm_UserData::done(int result)
{
    clearPasswords();
    QDialog::done(result);
}

// Compares the lengths first, then character by character: "Anna" equals "ANNA", while "Anna "
// fails on length (5 against 4) and "Jörg" differs from "JÖRG", because only a to z are folded.
bool Tfrm_UserData::sameUserId(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (foldAscii(a.at(i).unicode()) != foldAscii(b.at(i).unicode()))
            return false;
    return true;
}

// Both combos are filled in one pass and must keep equal indexes, because the visible choice is
// turned into an ID through the hidden one. A row without an ID is left out of both.
void Tfrm_UserData::fillRights()
{
    ui->cbb_rights->clear();
    ui->cbb_rightsid->clear();
    Dataset *rights = DM->tbl_rights;
    if (!rights->isActive())
        rights->open();
    for (rights->first(); !rights->eof(); rights->next()) {
        if (rights->isNull(QStringLiteral("ID")))
            continue;
        ui->cbb_rights->addItem(rights->asString(QStringLiteral("Title")));
        ui->cbb_rightsid->addItem(rights->asString(QStringLiteral("ID")));
    }
}

void Tfrm_UserData::showPasswordRows(bool visible)
{
    ui->lay_Fields->setRowVisible(4, visible);
    ui->lay_Fields->setRowVisible(5, visible);
    // the reveal buttons stay hidden whatever the mode
    ui->btn_ShowedtPW->hide();
    ui->btn_showRepeat->hide();
}

// Runs on each show, after the opener has put its values in. Mode 2 must therefore leave the name
// fields alone, while mode 1 empties them, since the same instance still holds the text of its
// last use.
void Tfrm_UserData::FormShow()
{
    ui->cbb_rightsid->hide();
    ui->lbl_ID->hide();
    ui->lbl_RightsID->hide();
    fillRights();
    const quint8 mode = Program.modes.UserDialogMode;
    // With IDs 1, 4 and 7 in the hidden combo and a stored group 4, findText gives 1 and the
    // second title is selected. A group no longer in the table gives -1, no selection, and saving
    // then asks for one.
    ui->cbb_rights->setCurrentIndex(mode == 2 ? ui->cbb_rightsid->findText(ui->lbl_RightsID->text()) : -1);
    ui->edt_Password->clear();
    ui->edt_PWRepeat->clear();
    if (mode == 1) {
        showPasswordRows(true);
        ui->edt_UserID->clear();
        ui->edt_Lastname->clear();
        ui->edt_Firstname->clear();
        ui->cbb_rights->setCurrentIndex(-1);
    } else if (mode == 2) {
        showPasswordRows(false);
    }
    ui->edt_UserID->setFocus();
}

QString Tfrm_UserData::takenIdMessage(const QString &userId, bool ownRowExcluded, int ownId) const
{
    // The database narrows the rows by a case-blind comparison, which on
    // some servers also matches umlaut and trailing-blank variants; the
    // rule itself (A to Z fold, nothing else) is applied here.
    Dataset *q = DM->SuchQuery;
    QStringList sql{QStringLiteral("SELECT ID, UserID, deleted FROM Users"),
                    QStringLiteral("WHERE UPPER(UserID) = UPPER(:UserID)")};
    if (ownRowExcluded)
        sql << QStringLiteral("AND ID <> :ID");
    q->setSql(sql);
    q->setParam(QStringLiteral("UserID"), userId);
    if (ownRowExcluded)
        q->setParam(QStringLiteral("ID"), ownId);
    q->open();
    QString message;
    for (q->first(); !q->eof(); q->next()) {
        if (!sameUserId(q->asString(QStringLiteral("UserID")), userId))
            continue;
        message = q->isNull(QStringLiteral("deleted"))
                      ? QStringLiteral("Benutzer-ID besteht bereits!")
                      : QStringLiteral("Benutzer-ID wurde bereits von einem gelöschten Benutzer genutzt!");
        break;
    }
    q->close();
    return message;
}

void Tfrm_UserData::btn_saveClick()
{
    const quint8 mode = Program.modes.UserDialogMode;
    const QString userId = ui->edt_UserID->text();
    const QString lastname = ui->edt_Lastname->text();
    const QString firstname = ui->edt_Firstname->text();
    const QString password = ui->edt_Password->text();
    const QString repeat = ui->edt_PWRepeat->text();
    const int ownId = ui->lbl_ID->text().toInt();
    const int minLength = Program.options.MinPasswordLength;

    if (userId.isEmpty())
        return refuse(QStringLiteral("Benutzer-ID fehlt!"));
    if (const QString taken = takenIdMessage(userId, mode == 2, ownId); !taken.isEmpty())
        return refuse(taken);
    if (lastname.isEmpty())
        return refuse(QStringLiteral("Nachname fehlt!"));
    if (firstname.isEmpty())
        return refuse(QStringLiteral("Vorname fehlt!"));
    const int group = ui->cbb_rights->currentIndex();
    if (group < 0)
        return refuse(QStringLiteral("Rechtegruppe fehlt!"));
    if (mode == 1) {
        if (password.isEmpty())
            return refuse(QStringLiteral("Passwort fehlt!"));
        if (repeat.isEmpty())
            return refuse(QStringLiteral("Passwort Wiederholung fehlt!"));
        if (password != repeat)
            return refuse(QStringLiteral("Passwöter stimmen nicht überein!"));
        if (passwordrules::tooShort(password, minLength))
            return refuse(passwordrules::tooShortMessage(minLength));
        if (Program.options.ComplexPasswords && !passwordrules::isComplex(password))
            return refuse(passwordrules::notComplexMessage());
    } else if (mode != 2) {
        return;
    }
    const int rightsId = ui->cbb_rightsid->itemText(group).toInt();

    Dataset *users = DM->qry_users;
    if (mode == 1 && !users->isActive()) {
        users->setSql(QStringLiteral("SELECT * FROM Users"));
        users->open();
    }
    if (mode == 2) {
        // the row chosen in the list, found again by its key
        const bool onIt = users->isActive() && !users->isEmpty() && users->asInteger(QStringLiteral("ID")) == ownId;
        // edit() works on the cursor's row, so the cursor must stand on ownId. If it does not
        // already, locate moves it there, and a row that cannot be found refuses the save rather
        // than changing another user.
        if (!onIt && !(users->isActive() && users->locate(QStringLiteral("ID"), ownId)))
            return refuse(QStringLiteral("Der Benutzer ist nicht mehr vorhanden."));
    }
    const bool written = rowwriting::write(*users, [&] {
        if (mode == 1) {
            // The hash is made before append(), so no half-filled new row is pending while it is
            // computed.
            const QString hash = HashPassword(password);
            users->append();
            users->setValue(QStringLiteral("PW"), hash);
            users->setValue(QStringLiteral("PWChange"), Clock::now());
        } else {
            users->edit();
        }
        users->setValue(QStringLiteral("UserID"), userId);
        users->setValue(QStringLiteral("Lastname"), lastname);
        users->setValue(QStringLiteral("Firstname"), firstname);
        users->setValue(QStringLiteral("Rights"), rightsId);
        users->post();
    });
    if (written)
        accept();
}

void Tfrm_UserData::btn_cancelClick() { reject(); }

void Tfrm_UserData::btn_ShowedtPWClick() { toggleMasked(ui->edt_Password); }

void Tfrm_UserData::btn_showRepeatClick() { toggleMasked(ui->edt_PWRepeat); }
