#pragma once
// The main window: start-up, the contract list, the detail tabs and the
// program's commands. Its methods are spread over the folders of the parts
// of the program they belong to.
#include <QMainWindow>

#include "editor/editlock.h"
#include <QSet>
#include <functional>

class AttachedFiles;
class ContractLinks;
class ContractListModel;
class Dataset;
class DetailPages;
class MasterDetails;
class TDM;
enum class Provider;
class QAbstractButton;
class QAction;
class QMenu;
class QTimer;
class QWidget;

namespace Ui {
class TForm1;
}

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    Ui::TForm1 *ui;
    QTimer *tmr_refresh;
    QMenu *PopupMenu1; // the contract grid's pop-up menu
    QMenu *pm_print;   // the print button's menu
    QAction *abelleanpassen1, *Eintragdrucken1, *Listedrucken1, *Ablauflistedrucken1;

    // The pause between the start-up steps, in milliseconds (tests set 0).
    static int StartupPauseMs;

    // Start-up
    void FormCreate();
    void FormShow();
    void checkdb();
    void ReadConfig();
    void FormCloseQuery(bool &canClose);

    // A command whose handler exists: connects it, and lets the activation
    // at start-up or login enable it. Commands not registered stay disabled.
    void registerCommand(QAction *action, std::function<void()> handler);
    void registerCommand(QAbstractButton *button, std::function<void()> handler);
    bool isCommandBuilt(const QObject *control) const { return m_builtCommands.contains(control); }
    // Enables a control of the activation lists when its command is built.
    void enableCommand(QObject *control);

    // The window shown for the database settings (non-modal).
    QWidget *frm_DB = nullptr;

    // --- contract list -------------------------------------------------------
    // One column of the contract grid: the field it shows, its caption, its
    // width when shown. The grid shows them in this order, then the hidden
    // follow-up column.
    struct LinkColumn {
        QString fieldName;
        QString header;
        int width = 0;
        bool visible = false;
    };
    const QList<LinkColumn> &linkColumns() const { return m_link; }
    void hideLinkColumn(int index);
    void showLinkColumn(int index, int width);
    void moveLinkColumn(int from, int to);
    ContractListModel *contractModel() const { return m_contractModel; }
    bool sortDescending() const { return m_sortDescending; }

    void ReadColumns();
    void BenDefFelderaktualisieren();
    // Told the number (1..10) and title of each user-defined field whenever
    // the titles are read, for the labels of other windows.
    QList<std::function<void(int, const QString &)>> benDefTitleListeners;
    // A click on the header of grid column `column` (0 = the first shown
    // field): orders the list by that field, flipping the one direction.
    void DBAdvGrid1CanSortColumn(int column);
    void DBAdvGrid1ColumnSized(int column, double newWidth);
    void saveColumnLayout();
    void storeLinkColumns(Dataset *columns);
    // The one ORDER BY line of the list's SQL text for a field, as the
    // connected back end needs it; empty when the dataset has no such field.
    QString sortLine(const QString &fieldName, bool descending) const;
    static QStringList withSortLine(const QStringList &sql, const QString &line);

    // --- filter bar ------------------------------------------------------------------
    void ComboBox1Change();
    void QVOfficeButton28Click(); // start the filter
    void QVOfficeButton27Click(); // stop the filter
    // The SQL text of a started criterion, for the back end in use.
    static QStringList filterSql(int criterion);
    // A typed text as a LIKE pattern "text%" that means the same on every
    // back end: "%" and "_" stay wildcards, everything else is literal.
    static QString likePrefixPattern(Provider provider, const QString &text);
    static QDateTime endOfDay(const QDate &day);

    // --- follow-ups and extension at start --------------------------------------
    void Vertragsverlaengerung();
    void CheckWV();
    // The end date after one extension period ("M3", "J1"); invalid when the
    // period is no valid one.
    static QDateTime extendedEnd(const QDateTime &end, const QString &period);

    // --- opening a contract (editor/opening.cpp) ----------------------------------
    void btn_contractchangeClick();
    void Label8Click();
    void Eintragaendern();
    void act_contractnewExecute();
    // The edit lock this user holds on the contract open in the editor
    // (none in view mode, for a new contract and without user login).
    editlock::Lock editorLock;
    qint64 editorContractKey = 0;

    // --- detail tabs, links and attached files (app/tform1_details.cpp) -------
    // Creates the features of the detail area over the data module.
    void setUpDetailPages(TDM &dm);
    DetailPages *detailPages() const { return m_detailPages; }
    MasterDetails *masterDetails() const { return m_masterDetails; }
    ContractLinks *contractLinks() const { return m_contractLinks; }
    AttachedFiles *attachedFiles() const { return m_attachedFiles; }
    void QVOfficeButton13Click();
    void QVOfficeButton15Click();
    void QVOfficeButton20Click();
    void QVOfficeButton22Click();
    void QVOfficeButton24Click();
    void QVOfficeButton29Click();
    void QVOfficeButton36Click();

    // --- commands of the main window -------------------------------------------
    void Label2Click();
    void abelleanpassen1Click();

    // --- auto-refresh -------------------------------------------------------------
    void tmr_refreshTimer();
    void btn_refreshClick();
    // The reload itself, skipped while the editor, the column dialog or the
    // start-up is showing; the timer also waits for any modal dialog.
    void reloadList();
    void refreshTimerOff();
    void refreshTimerOnByRule();
    // The editor's lookup lists refilled after every reload, on the
    // user-interface thread; each filler is added by the part that owns it.
    QList<std::function<void()>> editorLookupFillers;
    void refillEditorLookups();
    // Windows during which the list is not reloaded (the contract editor).
    QList<QWidget *> refreshBlockers;

    // --- lookup lists of the contract editor (editor/lookuplists.cpp) -------
    // Opens the master tables, sorted by name where the lists want it.
    void ActivateTables();
    // Fillers with selection: list the names and show the contract's choice.
    void cbb_Unternehmen();
    void cbb_Vertragspartner();
    // Listed under the contract's parent row.
    void cbb_Abteilung();
    void cbb_Bearbeiter();
    void cbb_Ansprechpartner();
    // Plain fillers: the whole table, nothing chosen.
    void cbb_KFrist();
    void cbb_VertragsArt();
    void cbb_Status();
    void cbb_KMoeglich();
    void cbb_Lager();
    void cbb_Zahlungsweise();
    void cbb_Waehrung();
    // The template chooser.
    void cbb_ContractTemplates();
    // Adds the seven plain fillers to editorLookupFillers (once, at set-up).
    void registerEditorLookupFillers();
    // --- end of the lookup lists -------------------------------------------

public slots:
    void mm_DBClick();
    void men_closeClick();
    void mm_QuorvantaHelpClick();
    void AdvNavBarPanel1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setStatus(const QString &text);
    void pause();
    void connectDatabase();
    void readLoginOptions();
    void activateUserInterface();
    void enableDetailButtons();
    void centreOnBack(QWidget *panel);
    void hideStartPanel();
    void runStartup();
    void provideTemplateDatabase();

    void setUpContractGrid();
    void setUpFilterBar();
    void filterBarRunning();
    void filterBarIdle();
    void openFullList();
    void applyLinkColumns();
    void selectCurrentContract();

    DetailPages *m_detailPages = nullptr;
    MasterDetails *m_masterDetails = nullptr;
    ContractLinks *m_contractLinks = nullptr;
    AttachedFiles *m_attachedFiles = nullptr;
    QSet<const QObject *> m_builtCommands;
    QList<LinkColumn> m_link;
    ContractListModel *m_contractModel = nullptr;
    bool m_sortDescending = false;
    int m_sortColumn = -1;
    bool m_syncingSelection = false;
    bool m_applyingColumns = false;
};

extern TForm1 *Form1;
