/*
 * Holds the generated form and the features working on it; the feature getters return null until
 * setUp() has run.
 */
#include "contractlist/detailpanel.h"

#include "contractlist/attachedfiles.h"
#include "contractlist/contractlinks.h"
#include "contractlist/detailpages.h"
#include "contractlist/masterdetails.h"
#include "ui_detailpanel.h"

DetailPanel::DetailPanel(QWidget *parent) : QFrame(parent), m_ui(std::make_unique<Ui::DetailPanel>())
{
    m_ui->setupUi(this);
}

// Defined here because the unique_ptr can only delete Ui::DetailPanel where the type is complete.
DetailPanel::~DetailPanel() = default;

void DetailPanel::setUp(TDM &dm, QTableView *list)
{
    // m_pages is assigned last, so once it is set all four features exist.
    if (m_pages)
        return;
    m_files = new AttachedFiles(*m_ui, dm, this);
    m_masters = new MasterDetails(*m_ui, dm, this);
    m_links = new ContractLinks(*m_ui, dm, this);
    // Takes references to m_masters and m_files, so both have to exist by now.
    m_pages = new DetailPages(*m_ui, list, dm, *m_masters, *m_files, this);
}

QTabWidget *DetailPanel::pages() const { return m_ui->AdvOfficePager1; }

std::array<QLabel *, 10> DetailPanel::userFieldTitles() const
{
    const Ui::DetailPanel &u = *m_ui;
    return {u.Label67, u.Label68, u.Label69, u.Label70, u.Label71,
            u.Label72, u.Label73, u.Label74, u.Label75, u.Label76};
}

void DetailPanel::prepareForStart()
{
    m_ui->img_Apple->hide();
    m_ui->img_WIN->hide();
    m_ui->AdvOfficePager1->setTabVisible(m_ui->AdvOfficePager1->indexOf(m_ui->AdvOfficePage4), true);
}
