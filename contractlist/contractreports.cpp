/*
 * Builds and shows the printouts of the main window. Sheet values come from the list's current row
 * and from lookups in the master tables. The two block lists share one path: blockCells copies the
 * rows, blocks turns them into text records, and a layout function makes the pages. layOut runs
 * the last two steps on a worker, which is why the copying has to come first. The contract sheet
 * and the expiry dialog hold the auto-refresh off while they are open.
 */
#include "contractlist/contractreports.h"

#include "contractlist/listexport.h"
#include "contractlist/reportlayouts.h"
#include "contractlist/tform21.h"
#include "contractlist/tform25.h"
#include "data/clock.h"
#include "data/datamodule.h"
#include "data/datasetmodel.h"
#include "data/dbworker.h"
#include "data/freedmemory.h"
#include "data/rowstore.h"
#include "data/dberror.h"
#include "data/programstate.h"
#include "widgets/dialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QLocale>
#include <QMenu>
#include <QTableView>

namespace {

// Switches the auto-refresh off for as long as it lives, then back on by
// the rule, also when an error leaves the command early.
class TimerPause {
public:
    // Keeps only a reference to the second function, so pass one that outlives the pause, such as
    // a member of ContractReports. A temporary would be gone by the time the destructor calls it.
    TimerPause(const std::function<void()> &off, const std::function<void()> &on) : m_on(on) { off(); }
    ~TimerPause() { m_on(); }
    TimerPause(const TimerPause &) = delete;
    TimerPause &operator=(const TimerPause &) = delete;

private:
    const std::function<void()> &m_on;
};

// The row counts from 0. A negative column stands for a field that is not there and gives an empty
// text.
QString text(const Dataset *ds, int row, int col)
{
    return col < 0 ? QString() : DatasetModel::displayText(ds->valueAt(row, col));
}

} // namespace

// The two dialogs get the main window as parent, so Qt deletes them together with it.
ContractReports::ContractReports(const Widgets &w, TDM &dm, ListExport &listExport, std::function<void()> timerOff,
                                 std::function<void()> timerOnByRule, QObject *parent)
    : QObject(parent), m_w(w), m_dm(dm), m_export(listExport), m_timerOff(std::move(timerOff)),
      m_timerOnByRule(std::move(timerOnByRule)), m_form21(new TForm21(w.window)), m_form25(new TForm25(w.window))
{
    // The dialog calls back through this function. The result tells it whether the expiry list
    // could be read.
    m_form21->printList = [this](bool byEndDate, const QDate &from, const QDate &to) {
        return printExpiryList(byEndDate, from, to);
    };
    for (QAction *a : m_w.printActions)
        connect(a, &QAction::changed, this, &ContractReports::updatePrintButton);
    // The signal reports later changes only, so the starting state has to be set once by hand.
    updatePrintButton();
}

// The button is on while at least one action is enabled; with no actions at all it is off.
void ContractReports::updatePrintButton()
{
    bool any = false;
    for (const QAction *a : m_w.printActions)
        any = any || a->isEnabled();
    m_w.printButton->setEnabled(any);
}

// Compares the key as text, so a number and its text form are treated alike: 1 and "1" are both
// unset, 17 is set.
bool ContractReports::keySet(const QVariant &key)
{
    if (key.isNull() || !key.isValid())
        return false;
    const QString t = key.toString();
    return !t.isEmpty() && t != QLatin1String("0") && t != QLatin1String("1");
}

void ContractReports::popUpPrintMenu()
{
    QAbstractButton *b = m_w.printButton;
    // The point (0, height) is the button's lower left corner. popup returns at once and does not
    // wait for a choice.
    m_w.printMenu->popup(b->mapToGlobal(QPoint(0, b->height())));
}

// --- contract sheet ----------------------------------------------------------------------------

void ContractReports::fruds_myvariablesGetValue(const QString &name, QString &value) const
{
    // Cleared first, so that each early exit, unknown name or unset key leaves an empty value
    // rather than the previous one.
    value.clear();
    const Dataset *list = m_dm.VTabelle;
    if (!list->isActive() || list->isEmpty())
        return;
    auto field = [list](const char *f) { return list->asString(QLatin1String(f)); };
    if (name == QLatin1String("myBeschreibung")) {
        value = field("Beschreibung");
    } else if (name == QLatin1String("VPStrasse") || name == QLatin1String("VPPLZ") || name == QLatin1String("VPOrt")) {
        const QVariant key = list->value(QStringLiteral("VPartner"));
        // Dropping the two-letter prefix gives the column name: "VPStrasse" reads "Strasse". An
        // unset key skips the lookup, so the "no choice" row never supplies an address.
        if (keySet(key))
            value = m_dm.Vertragspartner->lookup(QStringLiteral("VPID"), key, name.mid(2)).toString();
    } else if (name == QLatin1String("APAnrede") || name == QLatin1String("APNachname") ||
               name == QLatin1String("APVorname")) {
        const QVariant key = list->value(QStringLiteral("Ansprechpartner"));
        // The salutation is the one name whose column does not follow from cutting the prefix;
        // "APNachname" simply reads "Nachname".
        const QString column = name == QLatin1String("APAnrede") ? QStringLiteral("AnredeBez") : name.mid(2);
        if (keySet(key))
            value = m_dm.Ansprechpartner->lookup(QStringLiteral("APID"), key, column).toString();
    } else if (name == QLatin1String("KostenErtraege")) {
        value = field("KEText") + QLatin1Char(':');
    } else if (name == QLatin1String("Betrag")) {
        QString amount;
        if (!list->isNull(QStringLiteral("Kosten"))) {
            QLocale loc;
            // Adds to the locale's options instead of replacing them. With 15 significant digits,
            // 1234.5 prints as "1234,5" under a German locale, without a thousands separator and
            // without binary rounding noise.
            loc.setNumberOptions(loc.numberOptions() | QLocale::OmitGroupSeparator);
            amount = loc.toString(list->asFloat(QStringLiteral("Kosten")), 'g', 15);
        }
        // Without a cost the amount stays empty, and the value is a blank followed by the field's
        // text.
        value = amount + QLatin1Char(' ') + field("Bezeichnung_6");
    }
}

printout::Printout ContractReports::contractSheet() const
{
    QHash<QString, QString> values;
    const Dataset *list = m_dm.VTabelle;
    if (list->isActive() && !list->isEmpty()) {
        // recNo counts from 1 and valueAt from 0, so record 5 is row 4.
        const int row = list->recNo() - 1;
        for (int c = 0; c < list->fieldCount(); ++c)
            values.insert(list->fieldDef(c).name, text(list, row, c));
    }
    // Inserted after the plain fields, because a later insert replaces an entry of the same name:
    // the computed value wins.
    for (const char *name : {"myBeschreibung", "VPStrasse", "VPPLZ", "VPOrt", "APAnrede", "APNachname", "APVorname",
                             "KostenErtraege", "Betrag"}) {
        QString v;
        fruds_myvariablesGetValue(QLatin1String(name), v);
        values.insert(QLatin1String(name), v);
    }
    return reports::contractSheet(values, Clock::today());
}

void ContractReports::printContractSheet()
{
    // Declared first, so the refresh stays off during the detail updates, the layout and the print
    // dialog. The updates must run before contractSheet, whose lookups read the master tables.
    const TimerPause pause(m_timerOff, m_timerOnByRule);
    if (detailUpdates)
        detailUpdates();
    printout::print(contractSheet()); // cancelling the print dialog prints nothing
}

// --- contract list and expiry list ---------------------------------------------------------

rowstore::RowStore ContractReports::blockCells(const Dataset *ds, bool withCosts)
{
    rowstore::RowStore cells;
    if (!ds->isActive())
        return cells;
    std::vector<int> cols;
    // The order of these names is the column numbering that blocks relies on: 0 to 6 are common to
    // both lists. Change both functions together.
    for (const char *f :
         {"VertragsNr", "Vertragstitel", "Bezeichnung_2", "Bezeichnung_1", "Bezeichnung", "VBegin", "VEnde"})
        cols.push_back(ds->fieldIndex(QLatin1String(f)));
    // With costs, columns 7 to 11 follow; without them, column 7 alone holds the termination date.
    if (withCosts)
        for (const char *f :
             {"KFrist.Bezeichnung", "Bezeichnung_5", "KEText", "KostenFormatiert", "Zahlungsweise.Bezeichnung"})
            cols.push_back(ds->fieldIndex(QLatin1String(f)));
    else
        cols.push_back(ds->fieldIndex(QStringLiteral("KTermin")));
    ds->copyVisibleRows(cols, cells);
    return cells;
}

// withCosts must be the value blockCells was given, since it decides whether columns 8 to 11
// exist.
QList<reports::ContractBlock> ContractReports::blocks(const rowstore::RowStore &cells, bool withCosts)
{
    QList<reports::ContractBlock> out;
    out.reserve(cells.size());
    for (int r = 0; r < cells.size(); ++r) {
        const rowstore::RowRef row = cells.row(r);
        const auto text = [row](int c) { return DatasetModel::displayText(rowstore::cell(row, c)); };
        reports::ContractBlock b;
        b.number = text(0);
        b.title = text(1);
        b.status = text(2);
        b.type = text(3);
        b.partner = text(4);
        b.begin = text(5);
        b.end = text(6);
        if (withCosts) {
            // Column 7 is joined to column 8 by "zum"; in the other list the date stands alone in
            // the same place.
            b.third = text(7) + QStringLiteral(" zum ") + text(8);
            b.costLabel = text(9) + QLatin1Char(':');
            b.costRight = text(10) + QStringLiteral(" - ") + text(11);
        } else {
            b.third = text(7);
        }
        out << b;
    }
    return out;
}

printout::Printout
ContractReports::layOut(const Dataset *ds, bool withCosts,
                        const std::function<printout::Printout(const QList<reports::ContractBlock> &)> &layout)
{
    // Copied on the calling thread, so the worker never touches the dataset.
    const rowstore::RowStore cells = blockCells(ds, withCosts);
    printout::Printout p;
    DbWorker worker(QStringLiteral("listlayout"));
    // layout runs on the worker as well, so a function passed in must not use widgets or datasets.
    // The lambda writes p by reference, and p is read only after the call has returned.
    worker.call([&] { p = layout(blocks(cells, withCosts)); },
                {[] { return QStringLiteral("Die Liste wird für den Druck aufbereitet …"); }, {}});
    return p;
}

// Does the whole layout on the calling thread, without the worker that printContractList uses.
printout::Printout ContractReports::contractList() const
{
    return reports::contractList(blocks(blockCells(m_dm.VTabelle, true), true), Clock::today());
}

void ContractReports::printContractList()
{
    // Read once before the worker starts and captured by value, so all pages carry the same date.
    const QDate today = Clock::today();
    printout::preview(layOut(m_dm.VTabelle, true, [today](const QList<reports::ContractBlock> &list) {
        return reports::contractList(list, today);
    }));
    // The temporary printout is destroyed at the end of the preview statement, so it no longer
    // holds its pages when this runs.
    freedmemory::giveBack();
    m_w.grid->setFocus();
    // Afterwards the list's current row is its first one, whichever contract was selected before.
    if (m_dm.VTabelle->isActive())
        m_dm.VTabelle->first();
}

// Reads what printExpiryList stored in Program.report, so it has to be called after those values
// are set.
void ContractReports::fruds_AblauflisteGetValue(const QString &name, QString &value) const
{
    if (name == QLatin1String("ReportTitle1"))
        value = Program.report.ReportTitle;
    else if (name == QLatin1String("ReportTitle2"))
        value = Program.report.ReportPeriod;
}

bool ContractReports::printExpiryList(bool byEndDate, const QDate &from, const QDate &to)
{
    Dataset *q = m_dm.qry_report;
    q->close();
    q->clearSql();
    // The end of the period is the start of the following day, so that a
    // contract ending on the last day counts whatever time it holds.
    if (byEndDate) {
        // The flag picks one date column for both the filter and the order: vende here, ktermin in
        // the other branch.
        q->setSql(
            QStringLiteral("Select * from Vertragstabelle where vende>=:DatVon and vende<:DatBis order by vende asc"));
        Program.report.ReportTitle = QStringLiteral("Ablaufliste nach Vertragsende");
    } else {
        q->setSql(QStringLiteral(
            "Select * from Vertragstabelle where ktermin>=:DatVon and ktermin<:DatBis order by ktermin asc"));
        Program.report.ReportTitle = QStringLiteral("Ablaufliste nach Kündigungstermin");
    }
    q->setParam(QStringLiteral("DatVon"), from);
    // For a period up to 31.12. the limit is 1.1. of the next year, and the "<" keeps that day
    // itself out.
    q->setParam(QStringLiteral("DatBis"), to.addDays(1));
    // The printed period names the last day as chosen, not the following day used in the query.
    Program.report.ReportPeriod =
        QStringLiteral("Zeitraum vom ") + reports::shortDate(from) + QStringLiteral(" bis ") + reports::shortDate(to);
    try {
        // Only a DbError is handled here; any other exception reaches the caller. On failure no
        // preview opens, though the title and period are already replaced.
        q->open();
    } catch (const DbError &e) {
        dialogs::messageDlg(QStringLiteral("Die Ablaufliste konnte nicht gelesen werden:\n%1").arg(e.text()),
                            dialogs::MsgKind::Error, dialogs::Ok);
        return false;
    }
    QString title1, title2;
    fruds_AblauflisteGetValue(QStringLiteral("ReportTitle1"), title1);
    fruds_AblauflisteGetValue(QStringLiteral("ReportTitle2"), title2);
    const QDate today = Clock::today();
    printout::preview(layOut(q, false, [&](const QList<reports::ContractBlock> &list) {
        return reports::expiryList(title1, title2, list, today);
    }));
    freedmemory::giveBack();
    return true;
}

void ContractReports::chooseExpiryList()
{
    int result = QDialog::Rejected;
    {
        // The inner block ends the pause as soon as the dialog closes, before the focus moves.
        // result is declared outside so that it survives the block.
        const TimerPause pause(m_timerOff, m_timerOnByRule);
        result = m_form21->exec();
    }
    if (result == QDialog::Accepted)
        m_w.grid->setFocus();
}

// --- list print -----------------------------------------------------------------------------------

void ContractReports::chooseListPrint()
{
    // The buffer has to be filled before the dialog receives it, so the dialog starts from the
    // list's present rows.
    m_export.fillBuffer();
    m_form25->setTable(m_export.buffer());
    m_form25->exec();
}
