#pragma once
// The category picker "Kategorien:": a grid over the categories dataset,
// an add button for a new category, "Speichern" and "Abbrechen". Opened
// from the contract editor (Program.modes.CategoryCallerMode 1: the chosen
// category goes into the editor's list, stored when the contract is saved)
// or from the main window (mode 2: the category is assigned to the list's
// contract at once). Escape runs "Abbrechen".
#include <QDialog>
#include <memory>

class CategoryList;
class DatasetModel;
class TDM;
class TForm4;

namespace Ui {
class TForm10;
}

class TForm10 : public QDialog {
    Q_OBJECT
    std::unique_ptr<Ui::TForm10> ui;

public:
    static constexpr int FromEditor = 1;
    static constexpr int FromMainWindow = 2;

    // newEntry: the dialog that creates a category.
    TForm10(TDM &dm, TForm4 *newEntry, QWidget *parent = nullptr);
    ~TForm10() override;

    // The list that mode 1 adds to.
    void setEditorList(CategoryList *list) { m_editorList = list; }

    void SpeedButton1Click();    // new category
    void QVOfficeButton2Click(); // "Speichern"
    void QVOfficeButton3Click(); // "Abbrechen"

    void reject() override; // Escape and closing the window

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The grid selects the dataset's current row.
    void showCurrentRow();
    void rowSelected();

    TDM &m_dm;
    TForm4 *m_newEntry;
    CategoryList *m_editorList = nullptr;
    DatasetModel *m_model;
    bool m_syncing = false;
};

extern TForm10 *Form10;
