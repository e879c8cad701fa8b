#pragma once
// The column dialog: which columns of the contract grid are shown, and in
// which order. Changes show in the grid at once; the layout is stored when
// the main window closes.
#include <QDialog>
#include <memory>

class ContractGrid;
class QListWidgetItem;

namespace Ui {
class TForm19;
}

class TForm19 : public QDialog {
    Q_OBJECT
    std::unique_ptr<Ui::TForm19> ui;

public:
    // Changes go to the grid at once.
    explicit TForm19(ContractGrid *grid, QWidget *parent = nullptr);
    ~TForm19() override;

    void FormShow();
    void lst_ColumnsChangeCheck(QListWidgetItem *item);
    void btn_upClick();
    void btn_downClick();
    void QVOfficeButton3Click();

    // The grid column that list entry `entry` stands for.
    static int linkIndexOfEntry(int entry);

protected:
    void showEvent(QShowEvent *event) override;
    // The window manager's close: the dialog closes only through "Schließen".
    void closeEvent(QCloseEvent *event) override;

private:
    void moveSelected(int delta);

    ContractGrid *m_grid;
};

extern TForm19 *Form19;
// True while the dialog fills its list.
extern bool ColumnListFilling;
