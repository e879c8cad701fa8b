/*
 * Connects the detail panel to the list's current contract. Bound labels and memos take their text
 * through LabelBinding, while the other content is loaded only for the page being shown. A page
 * change and the data module's detailPagesUpdateDue signal both lead to refreshShownPage, which
 * picks the work by tab index. On the descriptions page two memos take turns: the contract's own
 * text and the text of the selected standard description.
 */
#include "contractlist/detailpages.h"

#include "contractlist/attachedfiles.h"
#include "contractlist/detailkeys.h"
#include "contractlist/labelbinding.h"
#include "contractlist/masterdetails.h"
#include "data/datamodule.h"
#include "data/datasetmodel.h"
#include "data/programstate.h"
#include "ui_detailpanel.h"
#include "widgets/gridrowlink.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>

namespace {
// setModel gives the view a new selection model, so call this before anything connects to the
// grid's selection. The header must be clickable, since a click on the descriptions header leads
// back to the contract's own text.
void setUpList(QTableView *grid, DatasetModel *model)
{
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setSectionsClickable(true);
}
} // namespace

DetailPages::DetailPages(Ui::DetailPanel &form, QTableView *contractList, TDM &dm, MasterDetails &masters,
                         AttachedFiles &files, QObject *parent)
    : QObject(parent), w(form), m_list(contractList), m_dm(dm), m_masters(masters), m_files(files),
      m_binding(new LabelBinding(this))
{
    Dataset *list = dm.VTabelle;
    // Pairs each label with a field of the list. To show another field in a label, changing its
    // line here is enough.
    const struct {
        QLabel *label;
        const char *field;
    } bound[] = {
        {w.DBL_VertragsNr, "VertragsNr"},
        {w.DBL_Vertragsart, "Bezeichnung_1"},
        {w.DBL_Status, "Bezeichnung_2"},
        {w.DBL_Abschlussdatum, "Abschlussdatum"},
        {w.DBL_VBegin, "VBegin"},
        {w.DBL_VEnde, "VEnde"},
        {w.DBL_KostenOErtraege, "KEText"},
        {w.DBL_Betrag, "KostenFormatiert"},
        {w.DBL_Zahlungsweise, "Zahlungsweise.Bezeichnung"},
        {w.DBL_KFrist, "KFrist.Bezeichnung"},
        {w.DBL_KMoeglich, "Bezeichnung_5"},
        {w.DBL_Kam, "kam"},
        {w.DBL_Kzum, "kzum"},
        {w.DBL_Kbestaetigt, "kbestaetigt"},
    };
    for (const auto &b : bound)
        m_binding->bind(b.label, list, QLatin1String(b.field));
    const std::array<QLabel *, 10> userFields = {w.DBL_BenDef1, w.DBL_BenDef2, w.DBL_BenDef3, w.DBL_BenDef4,
                                                 w.DBL_BenDef5, w.DBL_BenDef6, w.DBL_BenDef7, w.DBL_BenDef8,
                                                 w.DBL_BenDef9, w.DBL_BenDef10};
    // k runs from 0 to 9 and the fields from BenDef1 to BenDef10, so the labels above must stay in
    // that order.
    for (int k = 0; k < int(userFields.size()); ++k)
        m_binding->bind(userFields[size_t(k)], list, QStringLiteral("BenDef%1").arg(k + 1));
    // The two memos read different datasets: DBMemo1 the contract list, DBMemo2 the standard
    // descriptions.
    m_binding->bind(w.DBMemo1, list, QStringLiteral("Beschreibung"));
    m_binding->bind(w.DBMemo2, dm.Memos, QStringLiteral("Memo"));

    m_categories = new DatasetModel(dm.KatZuOrd, this);
    m_categories->setColumns({{QStringLiteral("BezKat"), QStringLiteral("Kategorien")}});
    setUpList(w.DBAdvGrid3, m_categories);
    m_descriptions = new DatasetModel(dm.Memos, this);
    m_descriptions->setColumns({{QStringLiteral("MemoTitel"), QStringLiteral("Standardbeschreibung")}});
    setUpList(w.DBAdvGrid2, m_descriptions);
    // Sets the starting state, so that exactly one of the two memos is visible from the beginning.
    showOwnDescription();

    connect(w.AdvOfficePager1, &QTabWidget::currentChanged, this, &DetailPages::pageChanged);
    connect(&dm, &TDM::detailPagesUpdateDue, this, &DetailPages::refreshShownPage);
    connect(&dm, &TDM::memoSelected, this, &DetailPages::showSelectedDescription);
    connect(w.DBAdvGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, &DetailPages::backToOwnDescription);
    // The row selected in either list is its dataset's current row, which
    // the category and description commands act on.
    new GridRowLink(w.DBAdvGrid3, dm.KatZuOrd, this);
    auto *descriptions = new GridRowLink(w.DBAdvGrid2, dm.Memos, this);
    // the same row chosen again (after the header) shows its text again
    connect(descriptions, &GridRowLink::rowChosen, this, &DetailPages::showSelectedDescription);
}

void DetailPages::pageChanged() { refreshShownPage(); }

// The case names must match the order of the tabs in the form. Hidden pages are not reloaded; they
// catch up when they are opened.
void DetailPages::refreshShownPage()
{
    switch (w.AdvOfficePager1->currentIndex()) {
    case ContractPage: refreshContractPage(); break;
    case DescriptionsPage: refreshDescriptionsPage(); break;
    case StoragePage: m_masters.showStorageLocation(); break;
    case PartnerPage: m_masters.showPartner(); break;
    case CompanyPage: m_masters.showCompany(); break;
    case UserFieldsPage: break; // its labels follow the list by themselves
    case FilesPage:
        // With the files option off, opening the page loads nothing.
        if (Program.options.FilesEnabled)
            m_files.loadCurrent();
        break;
    default: break;
    }
}

void DetailPages::refreshContractPage()
{
    const Dataset &list = *m_dm.VTabelle;
    const QVariant cost = detailkeys::current(list, QStringLiteral("Kosten"));
    const bool noAmount = cost.isNull() || cost.toString().isEmpty() || cost.toDouble() == 0.0;
    // Done before the contract check below, so the label is also hidden when the list has no
    // current contract.
    w.DBL_Betrag->setVisible(!noAmount);

    const std::optional<qint64> contract = detailkeys::toKey(detailkeys::current(list, QStringLiteral("VertragsID")));
    if (!contract)
        return; // no contract: the categories stay as they are
    Dataset *categories = m_dm.KatZuOrd;
    categories->close();
    // The key has passed through toKey, so only an integer enters the SQL text: contract 42 gives
    // "where VID=42". A contract without categories leaves an empty list.
    categories->setSql(QStringLiteral("Select * From KatZuordnung where VID=%1").arg(*contract));
    categories->open();
    categories->first();
}

void DetailPages::refreshDescriptionsPage()
{
    // Without this exit, each automatic reload would drop the chosen description and pull the
    // focus to the contract list.
    if (Program.run.RefreshRunning)
        return; // the auto-refresh reloads the list: the page keeps its state
    w.DBAdvGrid2->selectionModel()->clearSelection();
    // clearSelection leaves the current index on the old row, so that is reset separately.
    w.DBAdvGrid2->selectionModel()->clearCurrentIndex();
    // Comes after the clearing, so that the contract's own text is what stays visible, whatever
    // the selection change sets off.
    showOwnDescription();
    m_list->setFocus();
}

bool DetailPages::descriptionSelected() const
{
    const QItemSelectionModel *s = w.DBAdvGrid2->selectionModel();
    // A view has no selection model until a model is set, hence the null test.
    return s && s->hasSelection();
}

// Runs on a click on the descriptions header. Unlike refreshDescriptionsPage it also works during
// an auto-refresh, and it puts the focus into the memo instead of the contract list.
void DetailPages::backToOwnDescription()
{
    w.DBAdvGrid2->selectionModel()->clearSelection();
    w.DBAdvGrid2->selectionModel()->clearCurrentIndex();
    showOwnDescription();
    w.DBMemo1->setFocus();
}

void DetailPages::showOwnDescription()
{
    w.DBMemo2->hide();
    w.DBMemo1->show();
}

// Reached by memoSelected and by rowChosen. The second covers a row chosen again after the header
// click, when the dataset's current row may not have changed. Like its counterpart it switches
// both memos, so one is always hidden.
void DetailPages::showSelectedDescription()
{
    w.DBMemo1->hide();
    w.DBMemo2->show();
}
