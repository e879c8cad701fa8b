/*
 * Stores the contract being edited as a template and fills the editor from one. Data moves between
 * the editor's controls, the contract record Vertraege and the current row of qry_templates.
 * Storing runs takeInput() before capture(), because capture() copies from the record that
 * takeInput() has just filled. Overwriting, deleting and applying first call load(), which puts
 * the dataset on the chosen row. apply() goes the opposite way and does not post the contract.
 */
#include "editor/contracttemplates.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/token.h"
#include "widgets/dateeditempty.h"
#include "widgets/dialogs.h"
#include "editor/lookupcombo.h"
#include "editor/lookuplists.h"
#include "editor/tform3.h"
#include "editor/tfrm_templates.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

// Columns of a template that are not the contract's, or that templates
// never carry.
bool isTemplateOnly(const QString &column)
{
    // Both copying directions skip these columns; capture() and apply() treat Kats separately.
    for (const char *c : {"ID", "Title", "Kats", "WVMail", "EskMail"})
        if (column.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool is(const QString &column, const char *name)
{
    return column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

const QString Failed = QStringLiteral("Die Vorlage konnte nicht gespeichert werden");

} // namespace

ContractTemplates::ContractTemplates(TDM &dm, TForm3 &editor, LookupLists &lists, QObject *parent)
    : QObject(parent), m_dm(dm), m_editor(editor), m_lists(lists),
      m_titleDialog(new Tfrm_Templates(dm.qry_templates, &editor))
{
}

QString ContractTemplates::packCategories(const QStringList &keys, bool *fits)
{
    // Blank keys are dropped, as each would come back as an empty piece: "3", " " and "12" pack to
    // "3|12". The text is returned even when it is too long, so that the caller can report its
    // length.
    QStringList used;
    for (const QString &k : keys)
        if (!k.trimmed().isEmpty())
            used << k.trimmed();
    const QString packed = used.join(QLatin1Char('|'));
    if (fits)
        *fits = packed.size() <= MaxCategoriesLength;
    return packed;
}

bool ContractTemplates::takeInput(QString &kats)
{
    // Input still being typed has to be accepted first; if that fails, nothing else is attempted.
    if (!m_editor.commitInput())
        return false;
    QStringList keys;
    for (int i = 0; i < m_editor.categories.count(); ++i)
        keys << m_editor.categories.keyAt(i);
    bool fits = false;
    kats = packCategories(keys, &fits);
    if (!fits) {
        dialogs::messageDlg(QStringLiteral("Die Kategorien dieses Vertrags passen nicht in eine Vorlage: eine Vorlage "
                                           "nimmt Kategorien mit zusammen höchstens %1 Zeichen auf (hier %2). Bitte "
                                           "entfernen Sie einige Kategorien.")
                                .arg(MaxCategoriesLength)
                                .arg(kats.size()),
                            dialogs::MsgKind::Error, dialogs::Ok);
        return false;
    }
    // Comes last, so that categories which do not fit stop the action before the input is copied
    // to the record.
    m_editor.copyInputToRecord();
    return true;
}

// Fills the current template row, which must already accept values. The general copy runs first;
// the dates, the extension period and KEText are then set from the controls and replace whatever
// it brought along.
void ContractTemplates::capture(Dataset &row, const QString &kats)
{
    Dataset *c = m_dm.Vertraege;
    for (const QString &column : row.fieldNames()) {
        if (isTemplateOnly(column) || !c->hasField(column))
            continue;
        row.setValue(column, c->value(column));
    }
    row.setValue(QStringLiteral("Kats"), kats.isEmpty() ? QVariant() : QVariant(kats));
    const QList<DateEditEmpty *> dates = m_editor.dateEdits();
    // DateColumns and dateEdits() are matched by index, so their order must stay the same. apply()
    // relies on this too.
    for (int i = 0; i < dates.size(); ++i)
        row.setValue(QLatin1String(TForm3::DateColumns[size_t(i)]), dates[i]->value());
    const TForm3::Controls &e = m_editor.controls();
    const QString count = e.edt_autoverl->text().trimmed();
    // A blank period and "0" are both stored as NULL.
    row.setValue(QStringLiteral("autoverl"),
                 count.isEmpty() || count == QLatin1String("0") ? QVariant() : QVariant(count));
    // The position in the combo box is stored, not its text. Reordering its entries would change
    // the meaning of existing templates.
    row.setValue(QStringLiteral("Autoverlaengerung"), e.cbb_autoverl->currentIndex());
    const int ke = e.cbb_KE->currentIndex();
    row.setValue(QStringLiteral("KEText"), ke == 0   ? QVariant(QStringLiteral("Kosten"))
                                           : ke == 1 ? QVariant(QStringLiteral("Erträge"))
                                                     : QVariant());
}

qint64 ContractTemplates::chosenKey() const
{
    const int i = m_editor.controls().cbb_Templates->currentIndex();
    // The titles and the keys sit in two parallel combo boxes, joined by index. The result 0 means
    // that no template is chosen, which covers index -1 and a text that is not a number.
    if (i < 0 || i >= m_editor.controls().cbb_templatesID->count())
        return 0;
    return m_editor.controls().cbb_templatesID->itemText(i).toLongLong();
}

// Leaves qry_templates open on the template and returns true. If the row is gone, the user has
// already been told when it returns false, so callers simply stop. A DbError passes through, which
// is why the callers run it inside their try blocks.
bool ContractTemplates::load(qint64 key)
{
    Dataset *q = m_dm.qry_templates;
    q->close();
    q->setSql(QStringLiteral("Select * From ContractTemplates where ID=:ID"));
    q->setParam(QStringLiteral("ID"), key);
    q->open();
    q->first();
    if (!q->isEmpty())
        return true;
    dialogs::messageDlg(QStringLiteral("Die gewählte Vorlage gibt es nicht mehr; sie wurde inzwischen gelöscht."),
                        dialogs::MsgKind::Warning, dialogs::Ok);
    // The combo box still offered the deleted template, so it is read again.
    m_lists.cbb_ContractTemplates();
    return false;
}

void ContractTemplates::btn_addClick()
{
    QString kats;
    if (!takeInput(kats))
        return;
    Dataset *q = m_dm.qry_templates;
    try {
        // A closed dataset offers no columns to fill, so it is opened with the key -1. An open one
        // is used as it stands.
        if (!q->isActive()) {
            q->setSql(QStringLiteral("Select * From ContractTemplates where ID=:ID"));
            q->setParam(QStringLiteral("ID"), -1);
            q->open();
        }
        m_titleDialog->titleEdit()->clear();
        if (m_titleDialog->exec() != QDialog::Accepted)
            return;
        // No insert is started here: this relies on the dialog, which was given the same dataset,
        // to have left a row open for writing.
        capture(*q, kats);
        q->post();
    } catch (const DbError &e) {
        // Drops the unsaved row, so the dataset does not stay in the middle of a change.
        q->cancel();
        dialogs::reportFailure(Failed, e.text());
        return;
    }
    // A separate try, because the template is already stored here. Failing to refresh the list is
    // only a warning and must not be reported as a failed save.
    try {
        m_lists.cbb_ContractTemplates();
    } catch (const DbError &e) {
        dialogs::reportFailure(QStringLiteral("Die Vorlagen konnten nicht gelesen werden"), e.text(),
                               dialogs::MsgKind::Warning);
    }
}

void ContractTemplates::btn_saveClick()
{
    const qint64 key = chosenKey();
    if (key == 0)
        return;
    QString kats;
    // Done before the question, so the user is not asked to confirm an overwrite that the input
    // would then prevent.
    if (!takeInput(kats))
        return;
    if (dialogs::messageDlg(QStringLiteral("Wollen Sie die Vorlage wirklich mit den neuen Daten überschreiben?"),
                            dialogs::MsgKind::Confirmation, dialogs::Yes | dialogs::No) != dialogs::Yes)
        return;
    Dataset *q = m_dm.qry_templates;
    try {
        // The row is read afresh before editing, so a template deleted in the meantime is noticed
        // here.
        if (!load(key))
            return;
        q->edit();
        capture(*q, kats);
        q->post();
    } catch (const DbError &e) {
        q->cancel();
        dialogs::reportFailure(Failed, e.text());
    }
}

void ContractTemplates::btn_delClick()
{
    const qint64 key = chosenKey();
    if (key == 0)
        return;
    Dataset *q = m_dm.qry_templates;
    try {
        if (!load(key))
            return;
        // Taken from the row just read, so the question names the template as it is stored now,
        // even if the list shows an older title.
        const QString title = q->asString(QStringLiteral("Title"));
        if (dialogs::messageDlg(QStringLiteral("Soll die Vorlage \"%1\" wirklich gelöscht werden?").arg(title),
                                dialogs::MsgKind::Confirmation, dialogs::Yes | dialogs::No) != dialogs::Yes)
            return;
        q->deleteRecord();
        m_lists.cbb_ContractTemplates();
    } catch (const DbError &e) {
        dialogs::reportFailure(QStringLiteral("Die Vorlage konnte nicht gelöscht werden"), e.text());
    }
}

void ContractTemplates::cbb_TemplatesChange()
{
    const TForm3::Controls &e = m_editor.controls();
    const qint64 key = chosenKey();
    if (key == 0) {
        e.btn_del->setEnabled(false);
        e.btn_save->setEnabled(false);
        return;
    }
    // Enabled before the question is asked. After a "No" the template stays chosen and can still
    // be overwritten or deleted without having been applied.
    e.btn_del->setEnabled(true);
    e.btn_save->setEnabled(true);
    if (dialogs::messageDlg(
            QStringLiteral("Wollen Sie wirklich diese Vorlage verwenden. Es gehen alle erfassten Daten verloren!"),
            dialogs::MsgKind::Confirmation, dialogs::Yes | dialogs::No) != dialogs::Yes)
        return;
    try {
        if (!load(key))
            return;
        apply();
    } catch (const DbError &err) {
        dialogs::reportFailure(QStringLiteral("Die Vorlage konnte nicht übernommen werden"), err.text());
    }
}

// Works in a fixed order: the contract record, the fields bound to it, the controls set by hand,
// the lookup lists and finally the categories. Needs load() to have succeeded, since it reads the
// current template row.
void ContractTemplates::apply()
{
    Dataset *t = m_dm.qry_templates;
    Dataset *c = m_dm.Vertraege;
    const TForm3::Controls &e = m_editor.controls();
    for (const QString &column : t->fieldNames()) {
        // the extension period's two columns mean something else in a
        // template: they reach the contract through the editor's controls
        if (isTemplateOnly(column) || is(column, "VertragsID") || is(column, "autoverl") ||
            is(column, "Autoverlaengerung") || !c->hasField(column))
            continue;
        const QVariant v = t->value(column);
        // Empty texts become NULL, and columns the template leaves empty also clear the contract's
        // value instead of keeping the old one.
        if (v.isNull() || v.toString().isEmpty())
            c->setValue(column, QVariant());
        else if (is(column, "Vertragstyp"))
            c->setValue(column, v.toInt());
        else
            c->setValue(column, v);
    }
    // Must follow the loop, or the bound fields would still show the values from before the
    // template.
    m_editor.loadBoundFields();

    const QList<DateEditEmpty *> dates = m_editor.dateEdits();
    for (int i = 0; i < dates.size(); ++i)
        dates[i]->setValue(t->value(QLatin1String(TForm3::DateColumns[size_t(i)])));

    e.edt_autoverl->setText(t->asString(QStringLiteral("autoverl")));
    const QVariant unit = t->value(QStringLiteral("Autoverlaengerung"));
    // The counterpart of capture(): the stored number is used as the index again, and a missing
    // one selects the first entry.
    e.cbb_autoverl->setCurrentIndex(unit.isNull() || unit.toString().isEmpty() ? 0 : unit.toInt());
    e.cbb_KE->setCurrentIndex(t->asString(QStringLiteral("KEText")) == QLatin1String("Kosten") ? 0 : 1);

    // Called after the record is filled, so that anything these lists take from it comes from the
    // template.
    m_lists.cbb_Unternehmen();
    m_lists.cbb_Abteilung();
    m_lists.cbb_Bearbeiter();
    m_lists.cbb_Vertragspartner();
    m_lists.cbb_Ansprechpartner();
    m_lists.cbb_KFrist();
    m_lists.cbb_VertragsArt();
    m_lists.cbb_Status();
    m_lists.cbb_KMoeglich();
    m_lists.cbb_Lager();
    m_lists.cbb_Zahlungsweise();
    m_lists.cbb_Waehrung();
    m_lists.showPlainNames();

    // the categories, skipping keys whose category is gone
    Dataset *cats = m_dm.Kategorien;
    if (!cats->isActive())
        cats->open();
    cats->setFiltered(false);
    m_editor.categories.clear();
    const QString kats = t->asString(QStringLiteral("Kats"));
    // "3|12|7" gives three pieces and so the keys 3, 12 and 7. An empty text has no pieces, and
    // the loop does not run.
    for (int i = 1; i <= NumToken(kats, QLatin1Char('|')); ++i) {
        bool ok = false;
        const qint64 key = GetToken(kats, QLatin1Char('|'), i).trimmed().toLongLong(&ok);
        // Pieces that are not numbers are passed over, so one damaged key does not lose the
        // others.
        if (!ok)
            continue;
        const QVariantHash row = cats->rowWhere(QStringLiteral("KID"), key);
        if (row.isEmpty())
            continue;
        m_editor.categories.add(row.value(QStringLiteral("Bezeichnung")).toString(), key);
    }
    // Leaves Kategorien showing only named categories, whatever filter it had before.
    cats->setFilter(QStringLiteral("Bezeichnung<>''"));
    cats->setFiltered(true);
}
