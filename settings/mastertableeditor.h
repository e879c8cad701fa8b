#pragma once
// The page "Stammtabellen" of the settings dialog: one master table at a
// time, chosen in a drop-down of fourteen tables, listed in a grid whose
// cells are corrected in place, and a button that deletes the selected row
// after a question. The standard company and the standard currency cannot
// be deleted. Rows are changed and deleted by their table's key, which the
// list fetches but does not show. Every stored row refreshes the contract
// list (the data module's query Config does that after each post).
//
// The page's owner hands in its three controls; the editor fills the
// drop-down, connects the controls and keeps the chosen table while the
// page is hidden and shown again.
#include <QObject>

class QComboBox;
class QPushButton;
class QTableView;
class TDM;
class MasterTableModel;

class MasterTableEditor : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QComboBox *cbb_Auswahl; // "Tabellenauswahl:"
        QTableView *grd_Tabellen;
        QPushButton *btn_DelRecord; // "Datensatz löschen"
    };

    MasterTableEditor(const Widgets &widgets, TDM &dm, QObject *parent = nullptr);

    // The selection of the drop-down changed: the chosen table's rows, or
    // an empty grid without a choice.
    void cbb_AuswahlChange();
    // Deletes the grid's selected row after the checks and the question.
    void btn_DelRecordClick();

    // The messages of the two protected rows.
    static QString standardCompanyMessage();
    static QString standardCurrencyMessage();

private:
    void layOutGrid();
    bool allowed() const;

    Widgets w;
    TDM &m_dm;
    MasterTableModel *m_model;
};
