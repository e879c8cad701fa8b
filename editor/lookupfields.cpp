/*
 * Turns the name typed into a lookup field into the key stored in the contract record. leave()
 * drives the work: it offers to add an unknown name, finds the matching master rows, narrows the
 * master dataset to them, writes the key and lets cascade() reset the dependent fields or the
 * dates. Company, department and clerk form one chain, partner and contact another, and a child is
 * matched under the parent key already in the contract record. The remembered texts belong to the
 * owner; leave() compares with them but does not update them.
 */
#include "editor/lookupfields.h"

#include "data/programstate.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "widgets/dialogs.h"
#include "editor/lookuprules.h"
#include "editor/noticedates.h"

#include <algorithm>

namespace lookup {

namespace {
// Indexed by slot, so the order of the rows must match the slot constants. After the field's name
// come the master dataset, its key and name columns and the contract column that takes the key;
// then, for a dependent field, the master's parent column and the contract column holding the
// parent's key. A clerk, for example, is searched among the Bearbeiter rows whose AID equals the
// contract's Abteilung.
const FieldSpec Specs[SlotCount] = {
    {"cmb_UnternehmenBez", &TDM::Unternehmen, "UID", "Bezeichnung", "Unternehmen", nullptr, nullptr, 255},
    {"cmb_AbteilungenBez", &TDM::Abteilungen, "AID", "Bezeichnung", "Abteilung", "UID", "Unternehmen", 255},
    {"cmb_BearbeiterBez", &TDM::Bearbeiter, "BID", "Nachname", "Bearbeiter", "AID", "Abteilung", 255},
    {"cmb_VPartnerBez", &TDM::Vertragspartner, "VPID", "Bezeichnung", "VPartner", nullptr, nullptr, 255},
    {"cmb_AnsprechpartnerBez", &TDM::Ansprechpartner, "APID", "Nachname", "Ansprechpartner", "VPID", "VPartner", 255},
    {"cmb_KFrist", &TDM::KFrist, "KFID", "Bezeichnung", "KFrist", nullptr, nullptr, 255},
    {"cmb_VArtBez", &TDM::VertragsArt, "VAID", "Bezeichnung", "Vertragsart", nullptr, nullptr, 255},
    {"cmb_StatusBez", &TDM::VStatus, "STID", "Bezeichnung", "Status", nullptr, nullptr, 255},
    {"cmb_moeglich", &TDM::KMoeglich, "KMID", "Bezeichnung", "kmoeglichzum", nullptr, nullptr, 255},
    {"cmb_LagerBez", &TDM::Lager, "LID", "Bezeichnung", "Lagerstelle", nullptr, nullptr, 255},
    {"cmb_ZWeiseBez", &TDM::Zahlungsweise, "ZID", "Bezeichnung", "Zahlungsweise", nullptr, nullptr, 255},
    {"cmb_Currency", &TDM::CurrTable, "CID", "Bezeichnung", "CurID", nullptr, nullptr, 10},
};

// A blank string counts as an empty key, but 0 does not.
bool isEmptyKey(const QVariant &v) { return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty(); }

// Two keys read from the database; two empty keys are equal.
bool sameKey(const QVariant &a, const QVariant &b)
{
    const bool ea = isEmptyKey(a), eb = isEmptyKey(b);
    if (ea || eb)
        return ea && eb;
    // Compared as numbers first, so that 7 and "7" are the same key whatever type the column
    // delivers; other keys are compared as text.
    bool oka = false, okb = false;
    const qlonglong x = a.toString().trimmed().toLongLong(&oka), y = b.toString().trimmed().toLongLong(&okb);
    if (oka && okb)
        return x == y;
    return a.toString() == b.toString();
}

int column(Dataset *ds, const QString &name)
{
    const int col = ds->fieldIndex(name);
    // Raised here so that a negative index never reaches valueAt().
    if (col < 0)
        throw DbError(QStringLiteral("Datenmenge %1: Feld \"%2\" nicht gefunden").arg(ds->name(), name));
    return col;
}

void openIfClosed(Dataset *ds)
{
    if (!ds->isActive())
        ds->open();
}
} // namespace

const FieldSpec &fieldSpec(int slot) { return Specs[slot]; }

QString addQuestion()
{
    return QStringLiteral("ACHTUNG!\r\nIhre Eingabe existiert noch nicht in der Auswahl.\r\n"
                          "Soll Ihre Eingabe hinzugefügt werden?");
}

// Key 12 on UID gives "UID=12"; an empty or non-numeric key gives "UID IS NULL". The key passes
// through a number, so its text never gets into the filter.
QString keyFilter(const QString &keyColumn, const QVariant &key)
{
    bool ok = false;
    const qlonglong n = isEmptyKey(key) ? 0 : key.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return keyColumn + QStringLiteral(" IS NULL");
    return keyColumn + QLatin1Char('=') + QString::number(n);
}

// Only the pointers are kept, so the data module and both remembered texts must outlive the
// resolver.
Resolver::Resolver(TDM *dm, std::array<QString, SlotCount> *remembered, QString *rememberedSave)
    : m_dm(dm), m_remembered(remembered), m_rememberedSave(rememberedSave)
{
}

void Resolver::setField(int slot, FieldAccess *field) { m_fields[size_t(slot)] = field; }

// Exact spellings win over names that are merely the same to sameName(): if one row has the typed
// spelling, variants are ignored, otherwise the keys of all variants are returned. A NULL name is
// treated as empty. The dataset is left unfiltered.
QVariantList Resolver::matchingKeys(Dataset *master, const QString &keyColumn, const QString &nameColumn,
                                    const QString &name, const QString &parentColumn, const QVariant &parentKey)
{
    openIfClosed(master);
    master->setFiltered(false); // every loaded row
    const int kc = column(master, keyColumn), nc = column(master, nameColumn);
    const int pc = parentColumn.isEmpty() ? -1 : column(master, parentColumn);
    QVariantList exact, folded;
    for (int i = 0; i < master->recordCount(); ++i) {
        if (pc >= 0 && !sameKey(master->valueAt(i, pc), parentKey))
            continue;
        const QVariant v = master->valueAt(i, nc);
        const QString rowName = v.isNull() ? QString() : v.toString();
        if (rowName == name)
            exact << master->valueAt(i, kc);
        else if (sameName(rowName, name))
            folded << master->valueAt(i, kc);
    }
    return exact.isEmpty() ? folded : exact;
}

// Keys 3 and 7 on UID give "UID=3 OR UID=7". Without keys the filter asks for a NULL key, because
// an empty filter would show every row instead of no match.
void Resolver::narrowToKeys(Dataset *ds, const QString &keyColumn, const QVariantList &keys)
{
    QStringList parts;
    for (const QVariant &k : keys)
        parts << keyFilter(keyColumn, k);
    ds->setFiltered(false);
    ds->setFilter(parts.isEmpty() ? keyColumn + QStringLiteral(" IS NULL") : parts.join(QStringLiteral(" OR ")));
    ds->setFiltered(true);
}

// The list starts with a blank entry, so it has one line even if no row belongs to the parent. The
// filter stays on afterwards, so the dataset shows the same parent's rows as the field's list.
QStringList Resolver::namesUnder(Dataset *ds, const QString &parentColumn, const QVariant &parentKey,
                                 const QString &nameColumn)
{
    openIfClosed(ds);
    ds->setFiltered(false);
    ds->setFilter(keyFilter(parentColumn, parentKey));
    ds->setFiltered(true);
    const int nc = column(ds, nameColumn);
    QStringList names{QStringLiteral(" ")};
    for (int i = 0; i < ds->recordCount(); ++i) {
        const QString n = ds->valueAt(i, nc).toString();
        if (!n.isEmpty())
            names << n;
    }
    return names;
}

QVariant Resolver::contractValue(const char *column) const
{
    Dataset *c = m_dm->Vertraege;
    if (!c->isActive())
        return QVariant();
    // While a new contract is being entered the dataset may be empty and still have a record to
    // read, so emptiness counts only in browse state.
    if (c->state() == Dataset::State::Browse && c->isEmpty())
        return QVariant();
    return c->value(QLatin1String(column));
}

void Resolver::writeContract(const char *column, const QVariant &value)
{
    m_dm->Vertraege->setValue(QLatin1String(column), value);
}

bool Resolver::addMasterRow(int slot, const QString &text)
{
    const FieldSpec &s = Specs[slot];
    Dataset *m = m_dm->*s.master;
    try {
        openIfClosed(m);
        m->append();
        m->setValue(QLatin1String(s.nameColumn), text);
        // A dependent row takes its parent from the contract record, not from the text on screen:
        // a new department goes under the company last resolved.
        switch (slot) {
        case Department: m->setValue(QStringLiteral("UID"), contractValue("Unternehmen")); break;
        case Clerk: m->setValue(QStringLiteral("AID"), contractValue("Abteilung")); break;
        case Contact:
            m->setValue(QStringLiteral("VPID"), contractValue("VPartner"));
            m->setValue(QStringLiteral("Anrede"), 0);
            break;
        default: break;
        }
        m->post();
    } catch (const DbError &e) {
        // The failure may come from opening the dataset, and then there is no row to cancel.
        if (m->isActive())
            m->cancel();
        dialogs::messageDlg(QStringLiteral("Ihre Eingabe konnte nicht hinzugefügt werden:\r\n") + e.text(),
                            dialogs::MsgKind::Error, dialogs::Ok);
        return false;
    }
    return true;
}

// A missing field, an empty text or an unchanged name gives Nothing and leaves the contract alone.
// Declined and Failed also leave the contract as it was and send the focus back; only Resolved
// means that a key was written and the dependent fields were handled.
Leave Resolver::leave(int slot)
{
    FieldAccess *f = m_fields[size_t(slot)];
    if (!f)
        return Leave::Nothing;
    const FieldSpec &s = Specs[slot];
    const QString text = f->text();
    if (text.isEmpty())
        return Leave::Nothing;
    QString &remembered = (*m_remembered)[size_t(slot)];
    // Without this test, merely passing through a company field would run cascade() and wipe the
    // department and clerk.
    if (sameName(text, remembered))
        return Leave::Nothing;

    const QStringList items = f->items();
    // Checked against the field's own list, so a name present in the table but not offered there
    // also brings up the question.
    const bool known = std::any_of(items.begin(), items.end(), [&](const QString &it) { return sameName(it, text); });
    QVariant newKey;
    if (!known) {
        const int answer =
            dialogs::messageDlg(addQuestion(), dialogs::MsgKind::Confirmation, dialogs::Yes | dialogs::No);
        const bool added = answer == dialogs::Yes && addMasterRow(slot, text);
        if (!added) {
            *m_rememberedSave = remembered;
            f->refocus();
            return answer == dialogs::Yes ? Leave::Failed : Leave::Declined;
        }
        // Kept from the insert, because the search by name below may miss the new row.
        newKey = (m_dm->*s.master)->lastInsertId();
        f->appendItem(text);
    }

    Dataset *master = m_dm->*s.master;
    const QVariant parentKey = s.parentColumn ? contractValue(s.contractParentColumn) : QVariant();
    QVariantList keys = matchingKeys(master, QLatin1String(s.keyColumn), QLatin1String(s.nameColumn), text,
                                     s.parentColumn ? QLatin1String(s.parentColumn) : QString(), parentKey);
    // The row just added is the one meant, even if the database stored
    // its name differently from the typed text.
    if (newKey.isValid() &&
        !std::any_of(keys.begin(), keys.end(), [&](const QVariant &k) { return sameKey(k, newKey); }))
        keys << newKey;
    narrowToKeys(master, QLatin1String(s.keyColumn), keys);

    // No match stores 0. With several matches, say keys 4 and 9, the contract gets 4 while the
    // master stays narrowed to both rows.
    const QVariant key = keys.isEmpty() ? QVariant(0) : keys.first();
    if (!keys.isEmpty()) {
        // a name typed in another letter case shows as the row has it
        const QString stored = master->asString(QLatin1String(s.nameColumn));
        // The second test keeps the typed text when a newly added row came back with a really
        // different name; only a spelling variant is replaced.
        if (stored != text && sameName(stored, text))
            f->setText(stored);
    }
    writeContract(s.contractColumn, key);
    cascade(slot, key);
    return Leave::Resolved;
}

// Does not call itself for the fields below, so Company has to reset the clerk as well as the
// department. The contract columns are reset even if no field is registered for the slot.
void Resolver::cascade(int slot, const QVariant &key)
{
    switch (slot) {
    case Company: {
        writeContract("Abteilung", 0);
        writeContract("Bearbeiter", 0);
        const QStringList names =
            namesUnder(m_dm->Abteilungen, QStringLiteral("UID"), key, QStringLiteral("Bezeichnung"));
        // setItems() keeps the text standing in the field, so the old department must be cleared
        // separately.
        if (FieldAccess *d = m_fields[Department]) {
            d->setItems({});
            d->setText(QString());
            d->setItems(names);
        }
        if (FieldAccess *c = m_fields[Clerk]) {
            c->setText(QString());
            c->setItems({}); // not even the blank until a department is chosen
        }
        break;
    }
    case Department: {
        writeContract("Bearbeiter", 0);
        // Also leaves the Bearbeiter dataset filtered to the chosen department.
        const QStringList names = namesUnder(m_dm->Bearbeiter, QStringLiteral("AID"), key, QStringLiteral("Nachname"));
        if (FieldAccess *c = m_fields[Clerk]) {
            c->setItems({});
            c->setText(QString());
            c->setItems(names);
        }
        break;
    }
    case Partner: {
        writeContract("Ansprechpartner", QVariant()); // no contact, not 0
        const QStringList names =
            namesUnder(m_dm->Ansprechpartner, QStringLiteral("VPID"), key, QStringLiteral("Nachname"));
        if (FieldAccess *c = m_fields[Contact]) {
            c->setItems({});
            c->setText(QString());
            c->setItems(names);
        }
        break;
    }
    // Lifts the narrowing leave() has just set, so the dataset shows its loaded contacts of every
    // partner again.
    case Contact: m_dm->Ansprechpartner->setFiltered(false); break;
    case NoticePeriod: applyDateRule(); break;
    default: break;
    }
}

// Two steps in a fixed order, each with its own option: the notice date from the contract's end,
// then the follow-up date from the notice date. An invalid date on the way leaves the editor's
// date unchanged.
void Resolver::applyDateRule()
{
    if (!m_dates)
        return;
    if (Program.options.AutoKTermin) {
        const QDate end = m_dates->contractEnd();
        if (end.isValid()) {
            int count = 0;
            QString unit;
            Dataset *k = m_dm->KFrist;
            // Coming from leave(), the dataset is already narrowed to the chosen period, so its
            // current row supplies count and unit. Without a row, 0 and an empty unit are passed
            // on.
            if (k->isActive() && !k->isEmpty()) {
                count = k->asInteger(QStringLiteral("Anzahl"));
                unit = k->asString(QStringLiteral("KalEinheiten"));
            }
            const QDate notice = noticedates::noticeDate(end, count, unit);
            if (notice.isValid())
                m_dates->setNoticeDate(notice);
        }
    }
    if (Program.options.AutoWV) {
        // Read back rather than passed on, so the follow-up date also works from a notice date
        // entered by hand when the first step is off or gave no date.
        const QDate notice = m_dates->noticeDate();
        if (notice.isValid())
            m_dates->setFollowUpDate(noticedates::followUpDate(notice, Program.options.WVZeitraum));
    }
}

} // namespace lookup
