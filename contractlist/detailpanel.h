#pragma once
// The detail area under the contract list: the seven pages of the list's
// current contract, and the features that fill them and answer their
// buttons (created by setUp(), once the data module exists).
#include <QFrame>
#include <array>
#include <memory>

class AttachedFiles;
class ContractLinks;
class DetailPages;
class MasterDetails;
class QLabel;
class QTabWidget;
class QTableView;
class TDM;

namespace Ui {
class DetailPanel;
}

class DetailPanel : public QFrame {
    Q_OBJECT
public:
    explicit DetailPanel(QWidget *parent = nullptr);
    ~DetailPanel() override;

    // Creates the features over the pages; list is the contract list, which
    // gets the focus back after a page's command.
    void setUp(TDM &dm, QTableView *list);

    DetailPages *detailPages() const { return m_pages; }
    MasterDetails *masterDetails() const { return m_masters; }
    ContractLinks *contractLinks() const { return m_links; }
    AttachedFiles *attachedFiles() const { return m_files; }

    // The tabs (AdvOfficePager1).
    QTabWidget *pages() const;
    // The titles of the user-defined fields on "Weitere Daten".
    std::array<QLabel *, 10> userFieldTitles() const;
    // As at the start: the files page among the tabs, its origin marks hidden.
    void prepareForStart();

private:
    std::unique_ptr<Ui::DetailPanel> m_ui;
    DetailPages *m_pages = nullptr;
    MasterDetails *m_masters = nullptr;
    ContractLinks *m_links = nullptr;
    AttachedFiles *m_files = nullptr;
};
