#pragma once
// The detail tabs under the contract list: seven pages that show the list's
// current contract. Pages 0, 1 and 5 (contract data and categories,
// descriptions, user-defined fields) are kept here; the storage location,
// partner and company pages by MasterDetails, the files by AttachedFiles.
// Only the page shown is brought up to date: when the tab changes, when the
// list moves and when the data module asks for it.
#include <QObject>
#include <array>

class AttachedFiles;
class DatasetModel;
class LabelBinding;
class MasterDetails;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class TDM;

namespace Ui {
class DetailPanel;
}

class DetailPages : public QObject {
    Q_OBJECT
public:
    enum Page { ContractPage, DescriptionsPage, StoragePage, PartnerPage, CompanyPage, UserFieldsPage, FilesPage };

    DetailPages(Ui::DetailPanel &form, QTableView *list, TDM &dm, MasterDetails &masters, AttachedFiles &files,
                QObject *parent = nullptr);

    // Brings the page shown up to date.
    void refreshShownPage();
    void pageChanged();
    // Whether a description is selected on "Beschreibungen".
    bool descriptionSelected() const;
    // The header "Standardbeschreibung": back to the contract's own text.
    void backToOwnDescription();

signals:
    // The category buttons (AdvGlowButton6, 7) and the description buttons
    // (AdvGlowButton1, 2, 3); their dialogs live elsewhere.
    void addCategoryRequested();
    void removeCategoryRequested();
    void newDescriptionRequested();
    void changeDescriptionRequested();
    void deleteDescriptionRequested();

public:
    // Emit the signals above (for the buttons' commands).
    void requestAddCategory() { emit addCategoryRequested(); }
    void requestRemoveCategory() { emit removeCategoryRequested(); }
    void requestNewDescription() { emit newDescriptionRequested(); }
    void requestChangeDescription() { emit changeDescriptionRequested(); }
    void requestDeleteDescription() { emit deleteDescriptionRequested(); }

private:
    void refreshContractPage();
    void refreshDescriptionsPage();
    void showOwnDescription();
    void showSelectedDescription();

    Ui::DetailPanel &w;
    QTableView *m_list; // the contract list, which gets the focus back
    TDM &m_dm;
    MasterDetails &m_masters;
    AttachedFiles &m_files;
    LabelBinding *m_binding;
    DatasetModel *m_categories;
    DatasetModel *m_descriptions;
};
