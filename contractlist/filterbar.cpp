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
    int item;
    const char *table, *key, *name, *column;
};
constexpr KeyCriterion KeyCriteria[] = {
    {2, "Vertragsarten", "VAID", "Bezeichnung", "Vertragsart"},
    {3, "VertragsStatus", "STID", "Bezeichnung", "Status"},
    {4, "Kategorien", "KID", "Bezeichnung", nullptr},
    {6, "Lagerstellen", "LID", "Bezeichnung", "Lagerstelle"},
    {7, "Unternehmen", "UID", "Bezeichnung", "Unternehmen"},
    {8, "Abteilungen", "AID", "Bezeichnung", "Abteilung"},
    {9, "Bearbeiter", "BID", "Nachname", "Bearbeiter"},
    {10, "Vertragspartner", "VPID", "Bezeichnung", "VPartner"},
    {11, "Ansprechpartner", "APID", "Nachname", "Ansprechpartner"},
};

const KeyCriterion *keyCriterion(int item)
{
    for (const KeyCriterion &k : KeyCriteria)
        if (k.item == item)
            return &k;
    return nullptr;
}

const QString FullList = QStringLiteral("Select * from Vertragstabelle");

} // namespace

QDateTime FilterBar::endOfDay(const QDate &day) { return QDateTime(day, QTime(23, 59, 59, 99)); }

QStringList FilterBar::filterSql(int criterion)
{
    const QString where = QStringLiteral("where ");
    switch (criterion) {
    case 1: return {FullList, where + QStringLiteral("Vertragstitel like :Suche")};
    case 5: return {FullList, where + QStringLiteral("VertragsNr like :Suche")};
    case 4:
        return {FullList, where + QStringLiteral("VertragsID in (Select VID from KatZuordnung where KIH = :ID)")};
    case 12: return {FullList, where + QStringLiteral("KEText = :KEText")};
    // End dates are compared by day: from the day's start to the next day's.
    case 13: return {FullList, where + QStringLiteral("VEnde >= :datum and VEnde < :datumBis")};
    case 14: return {FullList, where + QStringLiteral("vende>=:datum")};
    case 15: return {FullList, where + QStringLiteral("vende<:datum")};
    case 16: return {FullList, where + QStringLiteral("Wiedervorlage <= :aktDatum")};
    default:
        if (const KeyCriterion *k = keyCriterion(criterion))
            return {FullList, where + QLatin1String(k->column) + QStringLiteral(" = :ID")};
        return {FullList};
    }
}

FilterBar::FilterBar(const Widgets &widgets, TDM &dm, QObject *parent) : QObject(parent), m_w(widgets), m_dm(dm)
{
    connect(m_w.criterion, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(m_w.start, &QAbstractButton::clicked, this, [this] { QVOfficeButton28Click(); });
    connect(m_w.stop, &QAbstractButton::clicked, this, [this] { QVOfficeButton27Click(); });
    connect(m_w.text, &QLineEdit::returnPressed, this, [this] { QVOfficeButton28Click(); });
    m_w.keys->hide();
    m_w.stop->hide();
}

void FilterBar::ComboBox1Change()
{
    const int item = m_w.criterion->currentIndex();
    m_w.text->setEnabled(true);
    m_w.start->setEnabled(true);
    m_w.stop->hide();

    const bool list = keyCriterion(item) != nullptr;
    const bool cost = item == 12;
    const bool date = item >= 13 && item <= 15;
    m_w.text->setVisible(!list && !cost && !date);
    m_w.names->setVisible(list);
    m_w.costs->setVisible(cost);
    m_w.date->setVisible(date);
    m_w.keys->hide();

    if (item <= 0) {
        m_w.text->clear();
        m_w.text->setEnabled(false);
        m_w.start->setEnabled(false);
    } else if (item == 1 || item == 5) {
        m_w.text->clear();
    } else if (const KeyCriterion *k = keyCriterion(item)) {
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
        m_w.names->setCurrentIndex(-1); // no name is preselected
    } else if (date) {
        m_w.date->setDate(Clock::today());
    } else if (item == 16) {
        m_w.text->setEnabled(false);
    }
}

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

void FilterBar::openFullList()
{
    Dataset *list = m_dm.VTabelle;
    list->close();
    list->setSql(FullList);
    list->open();
}

void FilterBar::QVOfficeButton28Click()
{
    const int item = m_w.criterion->currentIndex();
    const KeyCriterion *key = keyCriterion(item);
    QString keyValue;
    if (key) {
        const int chosen = m_w.names->currentIndex();
        if (chosen < 0 || chosen >= m_w.keys->count())
            return; // no name chosen: nothing to look for
        keyValue = m_w.keys->itemText(chosen);
    }
    if (item == 12 && m_w.costs->currentIndex() < 0)
        return;
    if (item >= 13 && item <= 15) {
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

    if (item <= 0)
        return;
    if (item == 1 || item == 5) {
        if (m_w.text->text().isEmpty())
            return;
        list->close();
        list->setSql(filterSql(item));
        list->setParam(QStringLiteral("Suche"), m_dm.ADOConnection1->dialect().likePrefixPattern(m_w.text->text()));
        list->open();
        return;
    }
    if (item == 4) {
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
        list->setParam(QStringLiteral("ID"), keyValue.toLongLong());
        list->open();
        return;
    }
    if (item == 12) {
        list->close();
        list->setSql(filterSql(item));
        list->setParam(QStringLiteral("KEText"), m_w.costs->currentText());
        list->open();
        return;
    }
    if (item >= 13 && item <= 15) {
        const QDate day = m_w.date->date();
        list->close();
        list->setSql(filterSql(item));
        list->setParam(QStringLiteral("datum"), QDateTime(day, QTime(0, 0)));
        list->setParam(QStringLiteral("datumBis"), QDateTime(day.addDays(1), QTime(0, 0)));
        list->open();
        return;
    }
    if (item == 16) {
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

void FilterBar::QVOfficeButton27Click()
{
    openFullList();
    idle();
}

void FilterBar::showFollowUpsRunning()
{
    if (m_w.criterion->currentIndex() == 16)
        ComboBox1Change();
    else
        m_w.criterion->setCurrentIndex(16); // runs the bar's change handler
    m_w.criterion->setEnabled(false);
    m_w.stop->show();
    m_w.start->hide();
}
