/*
 * Shows the storage location, partner, contact, company and clerk of the contract that is current
 * in the list. The constructor binds the labels once; after that each show method reads a key from
 * the contract row, narrows the shared master table to that key and lets the bindings supply the
 * text, while it shows or hides the labels and sets their change button. The two left columns
 * widen to fit long values and adapt when their page is resized. The change methods emit requests
 * and leave the change itself to the receiver.
 */
#include "contractlist/masterdetails.h"

#include "contractlist/detailkeys.h"
#include "contractlist/labelbinding.h"
#include "data/datamodule.h"
#include "data/programstate.h"
#include "widgets/dialogs.h"
#include "widgets/elidedlabels.h"
#include "ui_detailpanel.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>

namespace {

void setShown(const QList<QLabel *> &labels, bool shown)
{
    for (QLabel *l : labels)
        l->setVisible(shown);
}

// Narrows a shared master table to the one row the contract refers to.
void narrowTo(Dataset *ds, const QString &keyColumn, qint64 key)
{
    // The filter is set before the table opens, so the first read is already narrowed. A table
    // that is open just gets the new filter and is not read again.
    ds->setFilter(detailkeys::filterText(keyColumn, key));
    ds->setFiltered(true);
    if (!ds->isActive())
        ds->open();
}

} // namespace

MasterDetails::MasterDetails(Ui::DetailPanel &form, TDM &dm, QObject *parent)
    : QObject(parent), w(form), m_dm(dm), m_binding(new LabelBinding(this))
{
    // The order within these lists matters: the loops below pair labels with field names by
    // position, so a label moved here would show another field's value.
    m_storage = {w.DBL_Lagerort, w.DBL_LOStrasse, w.DBL_LOPLZ, w.DBL_LOOrt, w.DBL_LOLand};
    m_partner = {w.DBL_VPName,    w.DBL_VPStrasse, w.DBL_VPPLZ,      w.DBL_VPOrt,  w.DBL_VPLand,
                 w.DBL_VPTelefon, w.DBL_VPFax,     w.DBL_VPHomepage, w.DBL_VPEMail};
    m_contact = {w.DBL_APAnrede,    w.DBL_APNachname, w.DBL_APVorname, w.DBL_APTelefon,
                 w.DBL_APFaxnummer, w.DBL_APHandy,    w.DBL_APEmail};
    m_company = {w.DBL_UName,    w.DBL_UStrasse, w.DBL_UPLZ,      w.DBL_UOrt,  w.DBL_ULand,
                 w.DBL_UTelefon, w.DBL_UFax,     w.DBL_UHomepage, w.DBL_UEMail};
    m_clerk = {w.DBL_BAnrede, w.DBL_BNachname, w.DBL_BVorname, w.DBL_BTelefon, w.DBL_BFax, w.DBL_BHandy, w.DBL_BEMail};

    // long values are cut with "…" rather than drawn over the next column
    for (const QList<QLabel *> *labels : {&m_storage, &m_partner, &m_contact, &m_company, &m_clerk})
        for (QLabel *l : *labels)
            elidedlabels::elideWhenNarrow(l);
    // The filter sits on the parent page because its width decides how far the column may grow.
    for (QScrollArea *column : {w.scbx_VPLeft, w.scbx_Test})
        if (column->parentWidget())
            column->parentWidget()->installEventFilter(this);

    // These values stand in the contract row itself and follow the list without any master table.
    // Four of the labels belong to none of the groups above, so hiding a group leaves them alone;
    // DBL_Lagerort is hidden with the storage group.
    Dataset *list = dm.VTabelle;
    m_binding->bind(w.DBL_Lagerort, list, QStringLiteral("Bezeichnung_4"));
    m_binding->bind(w.DBL_Stockwerk, list, QStringLiteral("Stockwerk"));
    m_binding->bind(w.DBL_RaumNr, list, QStringLiteral("RaumNr"));
    m_binding->bind(w.DBL_AktenNr, list, QStringLiteral("AktenNr"));
    m_binding->bind(w.DBL_BAbteilung, list, QStringLiteral("Bezeichnung_3"));

    const QStringList address = {QStringLiteral("Strasse"), QStringLiteral("PLZ"), QStringLiteral("Ort"),
                                 QStringLiteral("Land")};
    // The first storage label is bound to the list above, hence the offset: address[0], "Strasse",
    // goes to m_storage[1], DBL_LOStrasse.
    for (int i = 0; i < address.size(); ++i)
        m_binding->bind(m_storage[i + 1], dm.Lager, address[i]);

    // Nine names for the nine labels of both the partner and the company. A name added here needs
    // a label in each list, or the index runs past the end.
    const QStringList firm = QStringList{QStringLiteral("Bezeichnung")} + address +
                             QStringList{QStringLiteral("Telefon"), QStringLiteral("Fax"), QStringLiteral("Homepage"),
                                         QStringLiteral("Email")};
    for (int i = 0; i < firm.size(); ++i) {
        m_binding->bind(m_partner[i], dm.Vertragspartner, firm[i]);
        m_binding->bind(m_company[i], dm.Unternehmen, firm[i]);
    }

    const QStringList person = {QStringLiteral("AnredeBez"), QStringLiteral("Nachname"), QStringLiteral("Vorname"),
                                QStringLiteral("Telefon"), QStringLiteral("Fax")};
    for (int i = 0; i < person.size(); ++i) {
        m_binding->bind(m_contact[i], dm.Ansprechpartner, person[i]);
        m_binding->bind(m_clerk[i], dm.Bearbeiter, person[i]);
    }
    // The last two labels of each person stay outside the loop, as the mobile number's column is
    // spelled "Mobil" in one table and "mobil" in the other.
    m_binding->bind(w.DBL_APHandy, dm.Ansprechpartner, QStringLiteral("Mobil"));
    m_binding->bind(w.DBL_APEmail, dm.Ansprechpartner, QStringLiteral("Email"));
    m_binding->bind(w.DBL_BHandy, dm.Bearbeiter, QStringLiteral("mobil"));
    m_binding->bind(w.DBL_BEMail, dm.Bearbeiter, QStringLiteral("Email"));
}

// Depends on the list's current row, so the list must stand on the contract before a show or
// change method is called.
QVariant MasterDetails::contractValue(const char *column) const
{
    return detailkeys::current(*m_dm.VTabelle, QLatin1String(column));
}

void MasterDetails::showStorageLocation()
{
    // Without a key the labels are hidden and the table keeps its last filter. Past this test the
    // key is dereferenced unchecked, which relies on isSet() accepting nothing that toKey() cannot
    // convert; the partner and company pages rely on the same.
    const QVariant key = contractValue("Lagerstelle");
    if (!detailkeys::isSet(key)) {
        setShown(m_storage, false);
        w.AdvGlowButton8->setEnabled(false);
        return;
    }
    // read again, so that the page shows what the database holds now
    Dataset *lager = m_dm.Lager;
    // Closing makes narrowTo() open the table again; on an open table it would merely change the
    // filter.
    lager->close();
    narrowTo(lager, QStringLiteral("LID"), *detailkeys::toKey(key));
    setShown(m_storage, true);
    w.AdvGlowButton8->setEnabled(Program.user.MayEditContracts);
}

// The partner comes before the contact: narrowing the partner also affects the contacts table, and
// the contact's own filter has to be set after that. The contact is judged by its own key, whether
// or not a partner is set.
void MasterDetails::showPartner()
{
    const QVariant partner = contractValue("VPartner");
    m_partnerShown = detailkeys::isSet(partner);
    if (m_partnerShown) {
        // the data module narrows the contacts to the partner's
        narrowTo(m_dm.Vertragspartner, QStringLiteral("VPID"), *detailkeys::toKey(partner));
        setShown(m_partner, true);
        // Measured after narrowing, when the labels hold the new partner's texts.
        fitColumn(w.scbx_VPLeft, m_partner);
    } else {
        setShown(m_partner, false);
    }
    w.AdvGlowButton10->setVisible(m_partnerShown);

    const QVariant contact = contractValue("Ansprechpartner");
    m_contactShown = detailkeys::isSet(contact);
    if (m_contactShown)
        narrowTo(m_dm.Ansprechpartner, QStringLiteral("APID"), *detailkeys::toKey(contact));
    setShown(m_contact, m_contactShown);
    w.AdvGlowButton12->setVisible(m_contactShown);
}

void MasterDetails::showCompany()
{
    const QVariant company = contractValue("Unternehmen");
    const bool companySet = detailkeys::isSet(company);
    if (companySet) {
        // the data module narrows departments and clerks to the company's
        narrowTo(m_dm.Unternehmen, QStringLiteral("UID"), *detailkeys::toKey(company));
        setShown(m_company, true);
        fitColumn(w.scbx_Test, m_company);
    } else {
        setShown(m_company, false);
    }
    w.AdvGlowButton14->setVisible(companySet);

    // the clerk table follows any clerk key, the reserved rows 0 and 1 too
    const QVariant clerk = contractValue("Bearbeiter");
    // Whether a key exists decides the filter, isSet() decides the display, so the table can move
    // to a clerk whose labels stay hidden. Without any key the table keeps its last filter.
    if (const std::optional<qint64> key = detailkeys::toKey(clerk))
        narrowTo(m_dm.Bearbeiter, QStringLiteral("BID"), *key);
    const bool clerkSet = detailkeys::isSet(clerk);
    setShown(m_clerk, clerkSet);
    w.AdvGlowButton16->setVisible(clerkSet);
}

// Text beyond the design value width widens the column by the same amount: 30 pixels more text
// asks for DesignColumnWidth + 30. If the column already wants DesignColumnWidth + 50, that stays.
int MasterDetails::widenedColumnWidth(int current, int largest)
{
    if (largest <= DesignValueWidth)
        return current;
    return std::max(current, largest - DesignValueWidth + DesignColumnWidth);
}

void MasterDetails::fitColumn(QScrollArea *column, const QList<QLabel *> &labels)
{
    // The labels show the narrowed row already; the layout gives each its
    // text's width. The column grows to hold the widest and never shrinks.
    int largest = 0;
    for (QLabel *l : labels)
        largest = std::max(largest, l->fontMetrics().horizontalAdvance(l->text()));
    // m_wanted holds just the columns that have outgrown the design width; a missing entry counts
    // as that width.
    const int wanted = widenedColumnWidth(m_wanted.value(column, DesignColumnWidth), largest);
    if (wanted > m_wanted.value(column, DesignColumnWidth)) {
        m_wanted.insert(column, wanted);
        applyColumnWidth(column);
    }
}

// Gives the column its wanted width as far as the page has room. With a page of 900, side margins
// of 10 each, a spacing of 6 and a right column needing 400, the room is 474, so a wanted 520
// becomes 474, but never less than the design width. m_wanted keeps the 520, and a wider page can
// grant it later.
void MasterDetails::applyColumnWidth(QScrollArea *column)
{
    const int wanted = m_wanted.value(column, DesignColumnWidth);
    int width = wanted;
    QWidget *page = column->parentWidget();
    auto *row = page ? qobject_cast<QBoxLayout *>(page->layout()) : nullptr;
    // Without a box layout and a second item in it there is nothing to share the page with, and
    // the wanted width is taken whole.
    if (row && row->count() > 1) {
        const QMargins m = row->contentsMargins();
        const int rightColumn = row->itemAt(1)->minimumSize().width();
        const int room = page->width() - m.left() - m.right() - row->spacing() - rightColumn;
        width = std::max(DesignColumnWidth, std::min(wanted, room));
    }
    // Setting the same width again is skipped, which spares the layout needless work while the
    // page is being resized.
    if (column->maximumWidth() != width || column->minimumWidth() != width)
        column->setFixedWidth(width);
}

bool MasterDetails::eventFilter(QObject *watched, QEvent *event)
{
    // a page that gets wider or narrower gives its left column what it can
    if (event->type() == QEvent::Resize)
        for (auto it = m_wanted.cbegin(); it != m_wanted.cend(); ++it)
            if (it.key()->parentWidget() == watched)
                applyColumnWidth(it.key());
    // The event is just observed; false passes it on to the page.
    return false;
}

void MasterDetails::changeStorageLocation() { emit changeStorageLocationRequested(); }

void MasterDetails::changePartner() { emit changePartnerRequested(); }

void MasterDetails::changeContact()
{
    // A missing key and the key 0 both count as no partner, and the request is then not sent.
    if (detailkeys::toKey(contractValue("VPartner")).value_or(0) == 0) {
        dialogs::messageDlg(QStringLiteral("Es wurde noch kein Vertragspartner ausgewählt!"),
                            dialogs::MsgKind::Information, dialogs::Ok);
        return;
    }
    emit changeContactRequested();
}

void MasterDetails::changeCompany() { emit changeCompanyRequested(); }

void MasterDetails::changeClerk()
{
    // The clerk depends on the contract's department, not on its company. Just a missing key and 0
    // are refused; a key of 1 passes.
    if (detailkeys::toKey(contractValue("Abteilung")).value_or(0) == 0) {
        dialogs::messageDlg(QStringLiteral("Es wurde noch keine Abteilung ausgewählt!"), dialogs::MsgKind::Information,
                            dialogs::Ok);
        return;
    }
    emit changeClerkRequested();
}
