#pragma once
// The printouts of the main window: the contract sheet of the selected
// contract (print dialog), the contract list and the expiry list (preview),
// and the list as the grid shows it (the list-print dialog, then a preview).
// Each printout is laid out from the rows before it is shown, so an
// auto-refresh under an open preview cannot change what it shows.
#include "widgets/printout.h"

#include <QList>
#include <QObject>
#include <functional>

class Dataset;
class ListExport;
class QAbstractButton;
class QAction;
class QDate;
class QMenu;
class QTableView;
class QVariant;
class QWidget;
class TDM;
class TForm21;
class TForm25;

namespace reports {
struct ContractBlock;
}
namespace rowstore {
class RowStore;
}

class ContractReports : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QWidget *window = nullptr;              // parent of the two dialogs
        QTableView *grid = nullptr;             // the contract grid, focused after a list
        QAbstractButton *printButton = nullptr; // "Drucken" on the toolbar
        QMenu *printMenu = nullptr;             // pm_print
        QList<QAction *> printActions;          // its items; the button is enabled while one of them is
    };
    // listExport fills the buffer for the grid print; timerOff and
    // timerOnByRule switch the auto-refresh off and back on.
    ContractReports(const Widgets &w, TDM &dm, ListExport &listExport, std::function<void()> timerOff,
                    std::function<void()> timerOnByRule, QObject *parent = nullptr);

    void popUpPrintMenu(); // under the toolbar's button
    void printContractSheet();
    void printContractList();
    void chooseExpiryList(); // the expiry list (the dialog TForm21)
    void chooseListPrint();  // the list print (the dialog TForm25)

    // Run right before the contract sheet is laid out: the detail pages'
    // updates of the selected contract, which leave the master tables
    // narrowed to its rows.
    std::function<void()> detailUpdates;

    TForm21 *form21() const { return m_form21; }
    TForm25 *form25() const { return m_form25; }

    // The named values of the contract sheet and of the expiry list; a
    // name they do not know leaves the value empty (sheet) or untouched
    // (expiry list).
    void fruds_myvariablesGetValue(const QString &name, QString &value) const;
    void fruds_AblauflisteGetValue(const QString &name, QString &value) const;

    // The printouts from the data as it is now.
    printout::Printout contractSheet() const;
    printout::Printout contractList() const;
    // Selects the expiry list into qry_report, sets the report values and
    // shows the list; false (after saying why) when it could not be read.
    bool printExpiryList(bool byEndDate, const QDate &from, const QDate &to);

    // A contract's foreign key counts as set unless it is empty, 0 or 1.
    static bool keySet(const QVariant &key);

private:
    // The cells the blocks are made of, copied from the dataset's rows as
    // they are listed.
    static rowstore::RowStore blockCells(const Dataset *ds, bool withCosts);
    // The blocks of those cells; reads nothing else, so it may run on any
    // thread.
    static QList<reports::ContractBlock> blocks(const rowstore::RowStore &cells, bool withCosts);
    // The layout of the dataset's rows: the cells copied here, the blocks
    // and the pages made on a thread of their own while the window keeps
    // painting (thousands of pages take a second or more).
    static printout::Printout
    layOut(const Dataset *ds, bool withCosts,
           const std::function<printout::Printout(const QList<reports::ContractBlock> &)> &layout);
    void updatePrintButton();

    Widgets m_w;
    TDM &m_dm;
    ListExport &m_export;
    std::function<void()> m_timerOff, m_timerOnByRule;
    TForm21 *m_form21;
    TForm25 *m_form25;
};
