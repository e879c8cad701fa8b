/*
 * Narrows the contract list by giving dm.VTabelle another statement and reopening it. A change of
 * criterion shows the matching value field and, for a key criterion, loads its names and keys.
 * start() checks the value, locks the bar with running() and binds the value to the statement from
 * filterSql(); stop() reopens the full list and unlocks the bar with idle(). The lookups here go
 * through the shared dm.SuchQuery, which is closed again after use. Parameter names in filterSql()
 * must match those its callers set.
 */
#include "contractlist/filterbar.h"

#include "data/clock.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/sqldialect.h"
#include "widgets/dateeditempty.h"
#include "widgets/dialogs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace {

// The key criteria: the master table, its key and name, and the contract
// column that is compared with the key.
struct KeyCriterion {
    FilterBar::Criterion item;
    const char *table, *key, *name, *column;
};
// Category has no contract column because its assignments are in KatZuordnung; filterSql() handles
// it in a case of its own and so never reads the null pointer.
constexpr KeyCriterion KeyCriteria[] = {
    {FilterBar::Criterion::ContractType, "Vertragsarten", "VAID", "Bezeichnung", "Vertragsart"},
    {FilterBar::Criterion::Status, "VertragsStatus", "STID", "Bezeichnung", "Status"},
    {FilterBar::Criterion::Category, "Kategorien", "KID", "Bezeichnung", nullptr},
    {FilterBar::Criterion::StorageLocation, "Lagerstellen", "LID", "Bezeichnung", "Lagerstelle"},
    {FilterBar::Criterion::Company, "Unternehmen", "UID", "Bezeichnung", "Unternehmen"},
    {FilterBar::Criterion::Department, "Abteilungen", "AID", "Bezeichnung", "Abteilung"},
    {FilterBar::Criterion::Clerk, "Bearbeiter", "BID", "Nachname", "Bearbeiter"},
    {FilterBar::Criterion::Partner, "Vertragspartner", "VPID", "Bezeichnung", "VPartner"},
    {FilterBar::Criterion::Contact, "Ansprechpartner", "APID", "Nachname", "Ansprechpartner"},
};

// Null means the criterion is not a key criterion; callers use the result both as that test and as
// the table entry.
const KeyCriterion *keyCriterion(FilterBar::Criterion item)
{
    for (const KeyCriterion &k : KeyCriteria)
        if (k.item == item)
            return &k;
    return nullptr;
}

const QString FullList = QStringLiteral("Select * from Vertragstabelle");

} // namespace

QDateTime FilterBar::endOfDay(const QDate &day) { return QDateTime(day, QTime(23, 59, 59, 99)); }

QStringList FilterBar::filterSql(Criterion criterion)
{
    const QString where = QStringLiteral("where ");
    switch (criterion) {
    case Criterion::TitleStartsWith: return {FullList, where + QStringLiteral("Vertragstitel like :Suche")};
    case Criterion::NumberStartsWith: return {FullList, where + QStringLiteral("VertragsNr like :Suche")};
    case Criterion::Category:
        return {FullList, where + QStringLiteral("VertragsID in (Select VID from KatZuordnung where KIH = :ID)")};
    case Criterion::CostsOrEarnings: return {FullList, where + QStringLiteral("KEText = :KEText")};
    // End dates are compared by day: from the day's start to the next day's.
    case Criterion::EndsOn: return {FullList, where + QStringLiteral("VEnde >= :datum and VEnde < :datumBis")};
    case Criterion::EndsFrom: return {FullList, where + QStringLiteral("vende>=:datum")};
    case Criterion::EndsBefore: return {FullList, where + QStringLiteral("vende<:datum")};
    case Criterion::FollowUpsDue: return {FullList, where + QStringLiteral("Wiedervorlage <= :aktDatum")};
    // The remaining key criteria differ only in their column: Status gives "where Status = :ID".
    // None and -1 have no entry and yield the full list without a condition.
    default:
        if (const KeyCriterion *k = keyCriterion(criterion))
            return {FullList, where + QLatin1String(k->column) + QStringLiteral(" = :ID")};
        return {FullList};
    }
}

FilterBar::FilterBar(const Widgets &widgets, TDM &dm, QObject *parent) : QObject(parent), m_w(widgets), m_dm(dm)
{
    connect(m_w.criterion, &QComboBox::currentIndexChanged, this, [this] { criterionChanged(); });
    connect(m_w.start, &QAbstractButton::clicked, this, [this] { start(); });
    connect(m_w.stop, &QAbstractButton::clicked, this, [this] { stop(); });
    connect(m_w.text, &QLineEdit::returnPressed, this, [this] { start(); });
    m_w.keys->hide();
    m_w.stop->hide();
}

// With no item selected the index is -1, which lies below None; tests for "no criterion" therefore
// use <= None.
FilterBar::Criterion FilterBar::criterion() const { return Criterion(m_w.criterion->currentIndex()); }

void FilterBar::clearCriterion() { m_w.criterion->setCurrentIndex(-1); }

void FilterBar::criterionChanged()
{
    const Criterion item = criterion();
    m_w.text->setEnabled(true);
    m_w.start->setEnabled(true);
    m_w.stop->hide();

    const bool list = keyCriterion(item) != nullptr;
    const bool cost = item == Criterion::CostsOrEarnings;
    // Relies on EndsOn, EndsFrom and EndsBefore standing next to each other in the enum, as do the
    // range tests in start().
    const bool date = item >= Criterion::EndsOn && item <= Criterion::EndsBefore;
    // One of the four value fields is visible at a time; None and FollowUpsDue also show the text
    // field, but disabled further down.
    m_w.text->setVisible(!list && !cost && !date);
    m_w.names->setVisible(list);
    m_w.costs->setVisible(cost);
    m_w.date->setVisible(date);
    m_w.keys->hide();

    if (item <= Criterion::None) {
        m_w.text->clear();
        m_w.text->setEnabled(false);
        m_w.start->setEnabled(false);
    } else if (item == Criterion::TitleStartsWith || item == Criterion::NumberStartsWith) {
        m_w.text->clear();
    } else if (const KeyCriterion *k = keyCriterion(item)) {
        // Both boxes are emptied and filled together, so that entry i of keys belongs to entry i
        // of names; start() looks the key up by that position. Sorting or filtering only one of
        // them would select the wrong contracts.
        m_w.names->clear();
        m_w.keys->clear();
        Dataset *q = m_dm.SuchQuery;
        q->close();
        // in the grid's order of texts: umlauts with their base letters
        q->setSql(QStringLiteral("Select * From %1 order by %2%3")
                      .arg(m_dm.ADOConnection1->quoteIdentifier(QLatin1String(k->table)),
                           m_dm.ADOConnection1->quoteIdentifier(QLatin1String(k->name)),
                           m_dm.ADOConnection1->caseInsensitiveCollation()));
        q->open();
        for (q->first(); !q->eof(); q->next()) {
            m_w.names->addItem(q->asString(QLatin1String(k->name)));
            m_w.keys->addItem(q->asString(QLatin1String(k->key)));
        }
        q->close();
        // Adding to an empty combo box selects its first item by itself, while start() takes -1 as
        // "nothing chosen".
        m_w.names->setCurrentIndex(-1); // no name is preselected
    } else if (date) {
        m_w.date->setDate(Clock::today());
    } else if (item == Criterion::FollowUpsDue) {
        m_w.text->setEnabled(false);
    }
}

// Locks the criterion and value until idle(). With the text field disabled, Return in it cannot
// call start() a second time.
void FilterBar::running()
{
    m_w.criterion->setEnabled(false);
    m_w.names->setEnabled(false);
    m_w.costs->setEnabled(false);
    m_w.date->setEnabled(false);
    m_w.text->setReadOnly(true);
    m_w.text->setEnabled(false);
    m_w.stop->show();
    m_w.start->hide();
}

// Leaves the criterion, the chosen name and the date as they were, so only a typed text has to be
// entered again.
void FilterBar::idle()
{
    m_w.start->show();
    m_w.stop->hide();
    m_w.criterion->setEnabled(true);
    m_w.names->setEnabled(true);
    m_w.costs->setEnabled(true);
    m_w.text->setEnabled(true);
    m_w.date->setEnabled(true);
    m_w.text->setReadOnly(false);
    m_w.text->clear();
}

// Changes only the list, not the bar's state, so the check at program start can use it as well.
void FilterBar::openFullList()
{
    Dataset *list = m_dm.VTabelle;
    list->close();
    list->setSql(FullList);
    list->open();
}

// The checks of name, costs and date come before running(), so a missing value returns with the
// bar still open for input.
void FilterBar::start()
{
    const Criterion item = criterion();
    const KeyCriterion *key = keyCriterion(item);
    QString keyValue;
    if (key) {
        const int chosen = m_w.names->currentIndex();
        if (chosen < 0 || chosen >= m_w.keys->count())
            return; // no name chosen: nothing to look for
        keyValue = m_w.keys->itemText(chosen);
    }
    if (item == Criterion::CostsOrEarnings && m_w.costs->currentIndex() < 0)
        return;
    if (item >= Criterion::EndsOn && item <= Criterion::EndsBefore) {
        m_w.date->commitText(); // a date typed but not yet left counts
        if (!m_w.date->date().isValid()) {
            dialogs::messageDlg(QStringLiteral("Bitte geben Sie ein gültiges Datum ein."), dialogs::MsgKind::Error,
                                dialogs::Ok);
            m_w.date->setFocus();
            return; // an empty date starts nothing
        }
    }

    running();
    Dataset *list = m_dm.VTabelle;

    if (item <= Criterion::None)
        return;
    if (item == Criterion::TitleStartsWith || item == Criterion::NumberStartsWith) {
        if (m_w.text->text().isEmpty())
            return;
        list->close();
        list->setSql(filterSql(item));
        list->setParam(QStringLiteral("Suche"), m_dm.ADOConnection1->dialect().likePrefixPattern(m_w.text->text()));
        list->open();
        return;
    }
    // Looks for an assignment first, so that a category without contracts leaves the list as it is
    // and only unlocks the bar. When there is one, control goes on to the key branch below, which
    // opens the list.
    if (item == Criterion::Category) {
        // Not with the assignments of the detail page, which keep showing
        // the selected contract's categories.
        Dataset *k = m_dm.SuchQuery;
        k->close();
        k->setSql(QStringLiteral("Select VID From KatZuordnung where KIH = :KIH"));
        k->setParam(QStringLiteral("KIH"), keyValue.toLongLong());
        k->open();
        const bool found = !k->isEmpty();
        k->close();
        if (!found) {
            dialogs::messageDlg(QStringLiteral("Es wurde kein Eintrag mit dieser Kategorie gefunden!"),
                                dialogs::MsgKind::Information, dialogs::Ok);
            idle();
            return;
        }
    }
    if (key) {
        list->close();
        list->setSql(filterSql(item));
        // The keys box holds texts, so the key is turned back into a number for the comparison.
        list->setParam(QStringLiteral("ID"), keyValue.toLongLong());
        list->open();
        return;
    }
    if (item == Criterion::CostsOrEarnings) {
        list->close();
        list->setSql(filterSql(item));
        // The displayed text itself is compared with KEText, so the items of the costs box must
        // match the stored values exactly.
        list->setParam(QStringLiteral("KEText"), m_w.costs->currentText());
        list->open();
        return;
    }
    if (item >= Criterion::EndsOn && item <= Criterion::EndsBefore) {
        const QDate day = m_w.date->date();
        list->close();
        list->setSql(filterSql(item));
        list->setParam(QStringLiteral("datum"), QDateTime(day, QTime(0, 0)));
        // The upper bound is the start of the next day and is itself excluded: for 31 March,
        // EndsOn covers 31 March 00:00 up to 1 April 00:00, so an end at 17:30 that day is found.
        list->setParam(QStringLiteral("datumBis"), QDateTime(day.addDays(1), QTime(0, 0)));
        list->open();
        return;
    }
    if (item == Criterion::FollowUpsDue) {
        list->close();
        list->setSql(filterSql(item));
        list->setParam(QStringLiteral("aktDatum"), endOfDay(Clock::today()));
        try {
            list->open();
        } catch (const DbError &e) {
            // the bar stays running: its stop button brings the full list back
            dialogs::reportFailure(QStringLiteral("Die Wiedervorlagen konnten nicht gelesen werden"), e.text());
        }
    }
}

void FilterBar::stop()
{
    // The list comes first: if opening it throws, idle() is not reached and the stop button stays
    // available for another try.
    openFullList();
    idle();
}

void FilterBar::showFollowUpsRunning()
{
    // Setting the index a combo box already has emits no signal, so the handler is called directly
    // in that case.
    if (criterion() == Criterion::FollowUpsDue)
        criterionChanged();
    else
        m_w.criterion->setCurrentIndex(int(Criterion::FollowUpsDue)); // runs the bar's change handler
    // Has to follow the change handler, which hides the stop button and enables the start button.
    // The handler has already disabled the text field and hidden the other value fields, so
    // running() is not needed.
    m_w.criterion->setEnabled(false);
    m_w.stop->show();
    m_w.start->hide();
}
