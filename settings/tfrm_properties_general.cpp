// The page "Allgemein" of the settings dialog: the follow-up and refresh
// boxes, the multi-company box, and the two name fields of the standard
// currency and the standard company, which add a typed name to their
// master table after asking.
#include "settings/tfrm_properties.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/programstate.h"
#include "settings/namecombo.h"
#include "widgets/dialogs.h"
#include "ui_Tfrm_Properties.h"

#include <QLineEdit>

namespace {

QString addQuestion()
{
    return QStringLiteral("ACHTUNG!\r\nIhre Eingabe existiert noch nicht in der Auswahl.\r\n"
                          "Soll Ihre Eingabe hinzugefügt werden?");
}

// Every loaded row, whatever narrowing another window left on the table.
void reopenWhole(Dataset *ds)
{
    ds->close();
    ds->setFiltered(false);
    ds->setFilter(QString());
    ds->open();
}

} // namespace

void Tfrm_Properties::fillGeneral()
{
    const ProgramOptions &o = Program.options;
    ui->chk_SetzeWV->setChecked(o.AutoWV);
    ui->edt_WVSetzen->setEnabled(o.AutoWV);
    ui->edt_WVSetzen->setText(o.AutoWV ? QString::number(o.WVZeitraum) : QStringLiteral("0"));

    const bool refresh = o.RefreshSeconds != 0;
    ui->chk_Aktualisierung->setChecked(refresh);
    ui->edt_Aktualisierug->setEnabled(refresh);
    ui->edt_Aktualisierug->setText(refresh ? QString::number(o.RefreshSeconds) : QString());

    ui->chk_DateieninDatentabelle->setChecked(o.FilesEnabled);
    ui->chk_Mandantfaehig->setChecked(o.Mandanten);
    fillCurrencies();
    fillCompanies();
    // Read after both lists are filled, because filling changes the text. leaveName treats a field
    // that still shows this text as unchanged.
    m_currencyOldText = ui->cmb_Currency->currentText();
    m_companyOldText = ui->cbb__UnternehmenBez->currentText();
}

void Tfrm_Properties::fillCurrencies()
{
    NameCombo *c = ui->cmb_Currency;
    c->clear();
    // The blank entry lets the user choose no currency: when the CID lookup in leaveName finds
    // nothing for it, DefaultCur becomes 0. Blank names from the table are skipped so that it does
    // not appear twice.
    c->addItem(QStringLiteral(" "));
    Dataset *t = m_dm.CurrTable;
    reopenWhole(t);
    for (const QVariant &v : t->allValues(QStringLiteral("Bezeichnung"))) {
        const QString name = v.toString();
        if (!name.isEmpty() && name != QLatin1String(" "))
            c->addItem(name);
    }
    c->setCurrentIndex(-1);
    QString text;
    if (Program.options.DefaultCur != 0)
        text = t->lookup(QStringLiteral("CID"), Program.options.DefaultCur, QStringLiteral("Bezeichnung")).toString();
    const int i = text.isEmpty() ? -1 : c->findText(text, Qt::MatchExactly);
    if (i >= 0)
        c->setCurrentIndex(i);
    // Set last, since choosing an index also changes the text. With DefaultCur 0 the text is empty
    // and the field stays empty at index -1.
    c->setEditText(text);
}

void Tfrm_Properties::fillCompanies()
{
    NameCombo *c = ui->cbb__UnternehmenBez;
    QComboBox *keys = ui->cbb_stdunternehmenID;
    c->clear();
    keys->clear();
    keys->hide();
    Dataset *t = m_dm.Unternehmen;
    reopenWhole(t);
    // Both lists come from the same loading of the table, so position i is one company in each.
    // SaveAllgemein relies on this to turn the chosen position into a UID.
    const QVariantList names = t->allValues(QStringLiteral("Bezeichnung"));
    const QVariantList uids = t->allValues(QStringLiteral("UID"));
    int selected = -1;
    for (qsizetype i = 0; i < names.size(); ++i) {
        c->addItem(names[i].toString());
        keys->addItem(uids[i].toString());
        if (uids[i].toInt() == Program.options.StdUnternehmen)
            selected = int(i); // the last one that has the key
    }
    if (selected < 0 && c->count() > 0)
        selected = 0; // the reserved row that stands for no company
    c->setCurrentIndex(selected);
    if (selected < 0)
        c->setEditText(QString());
}

int Tfrm_Properties::selectedCompany() const
{
    const NameCombo *c = ui->cbb__UnternehmenBez;
    const int i = c->currentIndex();
    // Typing into an editable combo box does not move its current index, so the index may still
    // point at the former company. Only when the entry's text equals the field's text is that
    // company meant.
    if (i < 0 || c->itemText(i) != c->currentText())
        return -1;
    return i;
}

// ---- check boxes -----------------------------------------------------------------------

void Tfrm_Properties::chk_SetzeWVChange()
{
    const bool on = ui->chk_SetzeWV->isChecked();
    ui->edt_WVSetzen->setEnabled(on);
    // WVZeitraum keeps its value while the box is off: with 6 in the options, unticking shows 0
    // and ticking again shows 6.
    ui->edt_WVSetzen->setText(on ? QString::number(Program.options.WVZeitraum) : QStringLiteral("0"));
    Program.options.AutoWV = on;
}

void Tfrm_Properties::chk_AktualisierungChange()
{
    const bool on = ui->chk_Aktualisierung->isChecked();
    ui->edt_Aktualisierug->setEnabled(on);
    if (on) {
        ui->edt_Aktualisierug->setText(QString::number(Program.options.RefreshSeconds));
    } else {
        ui->edt_Aktualisierug->clear();
        // Unlike the follow-up weeks, the seconds are lost here: after 60, unticking and ticking
        // again shows 0, and SaveAllgemein then demands a new number.
        Program.options.RefreshSeconds = 0; // the timer follows with the save
    }
}

void Tfrm_Properties::chk_MandantfaehigChange()
{
    // Position 0 is the reserved row and -1 a text that matches no chosen entry, so only a
    // position above 0 counts as a standard company.
    if (ui->chk_Mandantfaehig->isChecked() || selectedCompany() > 0)
        return;
    dialogs::messageDlg(
        QStringLiteral("Um die Mandantenfunktion zu deaktivieren müssen Sie ein Standardunternehmen definieren."),
        dialogs::MsgKind::Information, dialogs::Ok);
    ui->chk_Mandantfaehig->setChecked(true);
}

// ---- the two name fields -------------------------------------------------------------------

void Tfrm_Properties::cmb_CurrencyEnter()
{
    ui->cmb_Currency->setFocus();
    // back after a name that was not added: the text from before stays remembered
    if (!ui->cmb_Currency->takeRefocus())
        m_currencyOldText = ui->cmb_Currency->currentText();
}

void Tfrm_Properties::cmb_CurrencyClick() { ui->cmb_Currency->setFocus(); }

void Tfrm_Properties::cmb_CurrencyKeyDown() { ui->cmb_Currency->setEditText(m_currencyOldText); }

void Tfrm_Properties::cmb_CurrencyExit() { leaveName(ui->cmb_Currency, m_currencyOldText, true); }

void Tfrm_Properties::cbb__UnternehmenBezEnter()
{
    ui->cbb__UnternehmenBez->setFocus();
    if (!ui->cbb__UnternehmenBez->takeRefocus())
        m_companyOldText = ui->cbb__UnternehmenBez->currentText();
}

void Tfrm_Properties::cbb__UnternehmenBezClick() { ui->cbb__UnternehmenBez->setFocus(); }

void Tfrm_Properties::cbb__UnternehmenBezKeyDown() { ui->cbb__UnternehmenBez->setEditText(m_companyOldText); }

void Tfrm_Properties::cbb__UnternehmenBezExit() { leaveName(ui->cbb__UnternehmenBez, m_companyOldText, false); }

int Tfrm_Properties::indexOfName(const NameCombo *field, const QString &name) const
{
    // The exact spelling wins over one that differs in case. With Eur and EUR in the list, typing
    // EUR gives the second entry, which the loop below alone would miss by stopping at the first.
    const int exact = field->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (exact >= 0)
        return exact;
    for (int i = 0; i < field->count(); ++i)
        if (field->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Tfrm_Properties::leaveName(NameCombo *field, QString &remembered, bool currency)
{
    const QString text = field->currentText();
    // An empty field or the remembered text counts as resolved and changes nothing, DefaultCur
    // included.
    if (text.isEmpty() || text.compare(remembered, Qt::CaseInsensitive) == 0)
        return true;

    int index = indexOfName(field, text);
    QVariant newKey;
    if (index < 0) {
        const bool yes = dialogs::messageDlg(addQuestion(), dialogs::MsgKind::Confirmation,
                                             dialogs::Yes | dialogs::No) == dialogs::Yes;
        // addName runs only after a yes. A no and a failed insert end alike: the focus is asked
        // back and the caller learns that the name is not resolved.
        if (!yes || !addName(currency, text, newKey)) {
            field->refocus();
            return false;
        }
        field->addItem(text);
        index = field->count() - 1;
        // Keeps the two company lists in step: with four entries so far, the new name and its key
        // both become entry 4.
        if (!currency)
            ui->cbb_stdunternehmenID->addItem(newKey.toString());
    }
    // the entry meant, as it is spelt in the list
    field->setCurrentIndex(index);
    if (currency) {
        const QString name = field->itemText(index);
        // A row just inserted brings its key along; an entry that was already listed needs the
        // lookup. The company needs neither, as its key is read from the hidden list when saving.
        const QVariant cid = newKey.isValid()
                                 ? newKey
                                 : m_dm.CurrTable->lookup(QStringLiteral("Bezeichnung"), name, QStringLiteral("CID"));
        Program.options.DefaultCur = cid.isValid() && !cid.isNull() ? cid.toInt() : 0;
    }
    return true;
}

// The row is written at once, outside the transaction in store(), so it remains in the master
// table even if the settings are not saved afterwards.
bool Tfrm_Properties::addName(bool currency, const QString &name, QVariant &newKey)
{
    Dataset *t = currency ? m_dm.CurrTable : m_dm.Unternehmen;
    try {
        if (!t->isActive())
            t->open();
        t->append();
        t->setValue(QStringLiteral("Bezeichnung"), name);
        t->post();
        newKey = t->lastInsertId();
    } catch (const DbError &e) {
        // Takes back the half-entered row, so that the table is not left in an unfinished insert.
        if (t->isActive() && t->state() != Dataset::State::Browse)
            t->cancel();
        dialogs::messageDlg(QStringLiteral("Ihre Eingabe konnte nicht hinzugefügt werden:\r\n") + e.text(),
                            dialogs::MsgKind::Error, dialogs::Ok);
        return false;
    }
    return true;
}

bool Tfrm_Properties::leaveNameFields()
{
    QWidget *focus = focusWidget();
    if (focus == ui->cmb_Currency)
        return leaveName(ui->cmb_Currency, m_currencyOldText, true);
    if (focus == ui->cbb__UnternehmenBez)
        return leaveName(ui->cbb__UnternehmenBez, m_companyOldText, false);
    return true;
}
