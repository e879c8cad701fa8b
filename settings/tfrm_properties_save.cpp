// "Schließen" of the settings dialog: the pages the user may use are
// checked in the order of their saves (general options, titles of the
// user-defined fields, security), each refusal with one message that names
// the field, and only when every check passed is anything stored: the
// options row and the changed titles together, in one transaction. The
// program-wide values follow once it is stored.
#include "settings/tfrm_properties.h"

#include "data/bendeftitles.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/passwordhash.h"
#include "data/passwordrules.h"
#include "data/programstate.h"
#include "settings/namecombo.h"
#include "settings/numberfields.h"
#include "widgets/dialogs.h"
#include "ui_Tfrm_Properties.h"

#include <QScopedValueRollback>

namespace {

using numberfields::Field;

// with their box ticked, 0 is refused before these are read
const Field LeadTime{QStringLiteral("Wochen vor Kündigungstermin"), 1, std::nullopt, std::nullopt};
const Field RefreshTime{QStringLiteral("Anzeige automatisch aktualisieren … Sekunden"), 1, std::nullopt, std::nullopt};
const Field MinLength{QStringLiteral("minimale Passwortlänge"), 0, 127, 0};
const Field PasswordAge{QStringLiteral("Passwortablauf nach … Tage(n)"), 0, std::nullopt, 0};
// fillSecurity shows this number as a signed byte, where anything above 127 would turn negative.
const Field LogonAttempts{QStringLiteral("Sperren nach … Passwortversuchen"), 0, 127, 0};
const Field UnlockMinutes{QStringLiteral("Vertragssperren nach … Minuten aufheben"), 0, std::nullopt, std::nullopt};

// Empty after trimming, or the number 0.
bool noneOrZero(const QString &text)
{
    // A text such as abc also makes toInt() return 0, so ok has to tell the two apart: 0 and 00
    // give true, while abc gives false and is left to numberfields::read to judge.
    const QString t = text.trimmed();
    bool ok = false;
    return t.isEmpty() || (t.toInt(&ok) == 0 && ok);
}

} // namespace

void Tfrm_Properties::refuse(const QString &message, QWidget *field)
{
    // Finds the page by the field it contains and opens it first, so that the user sees the field
    // the message is about.
    for (int page = 0; page < ui->tbc_properties->count(); ++page)
        if (ui->tbc_properties->widget(page)->isAncestorOf(field))
            showPage(page);
    dialogs::messageDlg(message, dialogs::MsgKind::Error, dialogs::Ok);
    field->setFocus();
}

void Tfrm_Properties::btn_CloseClick()
{
    // a name still being typed is resolved first, as leaving its field would
    if (!leaveNameFields())
        return;
    // Clears what an earlier attempt collected. A page that is not allowed now leaves its flag
    // false, and store() and applyStored() then skip it.
    m_pending = Pending();
    // The steps stop at the first refusal. Security has to stay last, because it may have the
    // administrator's password set, which should not happen while another page can still be
    // refused.
    if (SaveAllgemein() != 0 || SaveUserDef() != 0 || SaverSecurity() != 0)
        return;
    if (!store()) {
        if (switchedToUserLogin() && hooks.showUserMenu)
            hooks.showUserMenu(false); // user login is not stored after all
        return;
    }
    applyStored();
    accept();
}

// Stores nothing itself: it puts the checked values into m_pending and returns 0, or -1 after a
// refusal. A page the user may not use also gives 0 but keeps general false, so its columns stay
// untouched.
int Tfrm_Properties::SaveAllgemein()
{
    if (!pageAllowed(0))
        return 0;
    Pending &p = m_pending;
    if (Program.options.AutoWV) {
        if (noneOrZero(ui->edt_WVSetzen->text())) {
            refuse(QStringLiteral("Sie haben die automatische Wiedervrolage aktiviert, jedoch keinen "
                                  "Wiedervorlagezeitraum defeiniert!"),
                   ui->edt_WVSetzen);
            return -1;
        }
        const numberfields::Reading r = numberfields::read(ui->edt_WVSetzen->text(), LeadTime);
        if (!r.ok()) {
            refuse(r.refusal, ui->edt_WVSetzen);
            return -1;
        }
        p.wvZeitraum = r.value;
    }
    // Read from the box, not from RefreshSeconds: ticking does not change the option, whereas the
    // follow-up box above writes AutoWV at once.
    p.refreshOn = ui->chk_Aktualisierung->isChecked();
    if (p.refreshOn) {
        if (noneOrZero(ui->edt_Aktualisierug->text())) {
            refuse(
                QStringLiteral("Sie haben die automatische Aktualisierung aktiviert, jedoch keinen Zeit defeiniert!"),
                ui->edt_Aktualisierug);
            return -1;
        }
        const numberfields::Reading r = numberfields::read(ui->edt_Aktualisierug->text(), RefreshTime);
        if (!r.ok()) {
            refuse(r.refusal, ui->edt_Aktualisierug);
            return -1;
        }
        p.refreshSeconds = r.value;
    }
    // The position is above 0 for a real company, 0 for the reserved row and -1 for a text that
    // matches no chosen entry. Switching the multi-company box off needs the first case; with it
    // ticked, all three pass.
    const int company = selectedCompany();
    if (!ui->chk_Mandantfaehig->isChecked() && company <= 0) {
        showPage(0);
        dialogs::messageDlg(
            QStringLiteral("Um die Mandantenfunktion zu deaktivieren müssen Sie ein Standardunternehmen definieren."),
            dialogs::MsgKind::Information, dialogs::Ok);
        ui->cbb__UnternehmenBez->setFocus();
        return -1;
    }
    // a typed name that was not added names no company: the standard one stays
    p.stdUnternehmen =
        company < 0 ? Program.options.StdUnternehmen : ui->cbb_stdunternehmenID->itemText(company).toInt();
    p.mandanten = ui->chk_Mandantfaehig->isChecked();
    p.filesEnabled = ui->chk_DateieninDatentabelle->isChecked();
    p.general = true;
    return 0;
}

int Tfrm_Properties::SaveUserDef()
{
    if (!pageAllowed(1))
        return 0;
    // Titles that did not change stay without a value, and store() leaves their rows alone. A
    // title that was cleared holds an empty string, which is a value, so the clearing is stored.
    for (size_t i = 0; i < m_titleEdits.size(); ++i)
        if (m_titleEdits[i]->text() != Program.grid.BenDefTitles[i])
            m_pending.titles[i] = m_titleEdits[i]->text();
    m_pending.userDef = true;
    return 0;
}

QString Tfrm_Properties::programPasswordRefusal() const
{
    const QString pw = ui->edt_PW->text();
    if (pw.isEmpty())
        return QStringLiteral("Passwort fehlt!");
    // Uses the length and, further down, the complexity just read from the page, not the ones in
    // Program.options. SaverSecurity must therefore fill m_pending before it calls this.
    if (passwordrules::tooShort(pw, m_pending.minPasswordLength))
        return passwordrules::tooShortMessage(m_pending.minPasswordLength);
    if (ui->edt_PWWiederholung->text().isEmpty())
        return QStringLiteral("Passwort Wiederholung fehlt!");
    if (ui->edt_PWWiederholung->text() != pw)
        return QStringLiteral("Passwöter stimmen nicht überein!");
    if (m_pending.complex && !passwordrules::isComplex(pw))
        return passwordrules::notComplexMessage();
    return QString();
}

int Tfrm_Properties::SaverSecurity()
{
    if (!pageAllowed(3))
        return 0;
    Pending &p = m_pending;
    // The two numbers kept in one-byte fields have no int to write to, so out is null for them and
    // they are taken from values by position: 0 is the minimum length, 2 the logon attempts.
    // Reordering the rows would break that.
    const struct {
        QLineEdit *edit;
        const Field &field;
        int *out;
    } numbers[] = {
        {ui->edt_PWLength, MinLength, nullptr},
        {ui->edt_PWage, PasswordAge, &p.maxPasswordAge},
        {ui->edt_PWCount, LogonAttempts, nullptr},
        {ui->edt_unlockcontract, UnlockMinutes, &p.unlockMinutes},
    };
    int values[4] = {};
    for (size_t i = 0; i < std::size(numbers); ++i) {
        const numberfields::Reading r = numberfields::read(numbers[i].edit->text(), numbers[i].field);
        if (!r.ok()) {
            refuse(r.refusal, numbers[i].edit);
            return -1;
        }
        values[i] = r.value;
        if (numbers[i].out)
            *numbers[i].out = r.value;
    }
    p.minPasswordLength = qint8(values[0]);
    p.maxLogonAttempts = quint8(values[2]);
    p.complex = ui->chkbx_complex->isChecked();

    if (Program.options.LoginMode == quint8(LoginKind::ProgramPassword)) {
        // the mask stands for the stored password, which stays
        const bool keep = m_hadProgramPassword && ui->edt_PW->text() == passwordMask();
        if (!keep) {
            const QString refusal = programPasswordRefusal();
            if (!refusal.isEmpty()) {
                // The field to focus is chosen by the start of the message, so changing that start
                // in programPasswordRefusal would send the focus to the wrong field.
                const bool repetition = refusal.startsWith(QLatin1String("Passwort Wiederholung"));
                refuse(refusal, repetition ? ui->edt_PWWiederholung : ui->edt_PW);
                return -1;
            }
            try {
                // m_pending receives the hash, not the typed text. Hashing can fail, so it is done
                // here, before store() begins, where the user can still be sent back to the field.
                p.programPasswordHash = HashPassword(ui->edt_PW->text());
            } catch (const PasswordHashError &e) {
                refuse(QString::fromUtf8(e.what()), ui->edt_PW);
                return -1;
            }
            p.newProgramPassword = true;
        }
    }
    // Comes after the other checks, as it opens a dialog that sets a password. If store() fails
    // afterwards, the mode at showing is unchanged and the next attempt asks again.
    if (switchedToUserLogin() && !askAdministratorPassword())
        return -1;
    p.security = true;
    return 0;
}

bool Tfrm_Properties::switchedToUserLogin() const
{
    return Program.options.LoginMode == quint8(LoginKind::UserLogin) && m_loginModeAtShow != 2;
}

bool Tfrm_Properties::askAdministratorPassword()
{
    // The menu "Benutzer" comes first, so that it is there while the
    // administrator's password is set; it goes again when that is given up.
    if (hooks.showUserMenu)
        hooks.showUserMenu(true);
    if (setAdministratorPassword())
        return true;
    if (hooks.showUserMenu)
        hooks.showUserMenu(false);
    return false;
}

bool Tfrm_Properties::setAdministratorPassword()
{
    dialogs::messageDlg(
        QStringLiteral("Bitte definieren Sie noch das Passwort des Administratores (BenutzerID: Admin)"),
        dialogs::MsgKind::Information, dialogs::Ok);
    Dataset *users = m_dm.qry_users;
    try {
        // The hook's dialog works on the row this query holds, so the query is pointed at the user
        // with ID 1 before the hook is called.
        users->close();
        users->setSql(QStringLiteral("Select * From Users where ID=1"));
        users->open();
    } catch (const DbError &e) {
        dialogs::reportFailure(QStringLiteral("Der Administrator konnte nicht gelesen werden"), e.text());
        return false;
    }
    // the administrator's password follows the rules about to be stored
    QScopedValueRollback<qint8> minLength(Program.options.MinPasswordLength, m_pending.minPasswordLength);
    // Both options return to their old values when the function ends, since storing can still
    // fail; applyStored sets them for good.
    QScopedValueRollback<bool> complex(Program.options.ComplexPasswords, m_pending.complex);
    return hooks.setUserPassword && hooks.setUserPassword() == QDialog::Accepted;
}

bool Tfrm_Properties::store()
{
    const Pending &p = m_pending;
    Dataset *o = m_dm.Optionen;
    Dataset *c = m_dm.Columns;
    const bool anyTitle = std::any_of(p.titles.begin(), p.titles.end(), [](const auto &t) { return t.has_value(); });
    try {
        // Spans the options row and the titles, so a failure while writing the titles undoes the
        // options as well. A DbError thrown below leaves the block before commit() is reached.
        Transaction tx(*m_dm.ADOConnection1);
        if (p.general || p.security) {
            o->close();
            o->setFiltered(false);
            o->open();
            if (o->isEmpty()) {
                o->append();
            } else {
                o->first();
                o->edit();
            }
            if (p.general) {
                // AutoWV and DefaultCur, like Login below, come from Program.options, because
                // their controls have already written them there; the other values come from
                // m_pending.
                o->setValue(QStringLiteral("AutoWV"), Program.options.AutoWV);
                if (Program.options.AutoWV)
                    o->setValue(QStringLiteral("WVZeitraum"), p.wvZeitraum);
                o->setValue(QStringLiteral("RefreshTime"), p.refreshOn ? p.refreshSeconds : 0);
                o->setValue(QStringLiteral("DefaultCur"), Program.options.DefaultCur);
                o->setValue(QStringLiteral("StdUnternehmen"), p.stdUnternehmen);
                o->setValue(QStringLiteral("Mandanten"), p.mandanten);
                o->setValue(QStringLiteral("ShowFiles"), p.filesEnabled);
            }
            if (p.security) {
                o->setValue(QStringLiteral("minpasswordlength"), int(p.minPasswordLength));
                o->setValue(QStringLiteral("maxpasswordage"), p.maxPasswordAge);
                o->setValue(QStringLiteral("complexpassword"), p.complex);
                o->setValue(QStringLiteral("maxlogon"), int(p.maxLogonAttempts));
                o->setValue(QStringLiteral("unlockcontract"), p.unlockMinutes);
                if (p.newProgramPassword)
                    o->setValue(QStringLiteral("Login1Password"), p.programPasswordHash);
                o->setValue(QStringLiteral("Login"), int(Program.options.LoginMode));
            }
            o->post();
        }
        if (anyTitle) {
            c->close();
            c->setSortOrder(QString());
            c->setFilter(bendef::columnsFilter());
            c->setFiltered(true);
            c->open();
            // each row by the field its name numbers; no other row of Columns
            for (c->first(); !c->eof(); c->next()) {
                const int k = bendef::fieldNumber(c->asString(QStringLiteral("Fieldname")));
                // Field numbers count from 1, and 0 stands for no such field: number 3 takes
                // titles[2], the text of the third edit. The test for 0 has to come first, as k -
                // 1 would otherwise be -1.
                if (k == 0 || !p.titles[size_t(k - 1)])
                    continue;
                c->edit();
                c->setValue(QStringLiteral("FieldTitle"), *p.titles[size_t(k - 1)]);
                c->post();
            }
        }
        tx.commit();
    } catch (const DbError &e) {
        // rolled back: the datasets are read again when next needed, the
        // pages keep what was typed
        for (Dataset *d : {o, c})
            if (d->isActive() && d->state() != Dataset::State::Browse)
                d->cancel();
        o->close();
        c->close();
        c->setFiltered(false);
        c->setFilter(QString());
        dialogs::reportFailure(QStringLiteral("Die Einstellungen konnten nicht gespeichert werden"), e.text());
        return false;
    }
    o->close();
    if (anyTitle) {
        c->close();
        c->setFiltered(false);
        c->setFilter(QString());
    }
    return true;
}

// Must follow a successful store(). AutoWV, DefaultCur and LoginMode are not set here because
// their controls have already changed them.
void Tfrm_Properties::applyStored()
{
    const Pending &p = m_pending;
    ProgramOptions &o = Program.options;
    if (p.general) {
        if (o.AutoWV)
            o.WVZeitraum = p.wvZeitraum;
        o.RefreshSeconds = p.refreshOn ? p.refreshSeconds : 0;
        o.StdUnternehmen = p.stdUnternehmen;
        o.Mandanten = p.mandanten;
        o.FilesEnabled = p.filesEnabled;
        // The hook goes by RefreshSeconds, so the new value must be in place first; 0 switches the
        // timer off.
        if (hooks.refreshTimerOnByRule)
            hooks.refreshTimerOnByRule();
    }
    // The new titles are not copied from m_pending; the hook reads them again, which needs them to
    // be stored first.
    if (p.userDef && hooks.BenDefFelderaktualisieren)
        hooks.BenDefFelderaktualisieren();
    if (p.security) {
        o.MinPasswordLength = p.minPasswordLength;
        o.MaxPasswordAge = p.maxPasswordAge;
        o.ComplexPasswords = p.complex;
        o.MaxLogonAttempts = p.maxLogonAttempts;
        o.UnlockContractMinutes = p.unlockMinutes;
    }
}
