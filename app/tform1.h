#pragma once
// The main window: a shell around the features it owns (the contract grid,
// the filter bar, the auto-refresh, the editor's lookup lists, the opening
// of contracts, the start-up sequence). It keeps the program's handler names
// as one-line forwarders and a registry of the commands that are built.
#include <QMainWindow>

#include <QSet>
#include <functional>
#include <memory>

class AttachedFiles;
class AutoRefresh;
class ContractLinks;
class ContractGrid;
class ContractListModel;
class ContractOpening;
class ContractReports;
class DetailPages;
class FilterBar;
class ListExport;
class Login;
class LookupLists;
class MasterDetails;
class QAbstractButton;
class QAction;
class QMenu;
class QTimer;
class StartupSequence;
class TDM;
class TForm3;
class Tfrm_Properties;
class UserAdministration;
struct LoginGrant;

namespace Ui {
class TForm1;
}

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    QMenu *PopupMenu1; // the contract grid's pop-up menu
    QMenu *pm_print;   // the print button's menu
    QAction *abelleanpassen1, *Eintragdrucken1, *Listedrucken1, *Ablauflistedrucken1;
    QTimer *tmr_refresh = nullptr; // the auto-refresh's timer
    // The window shown for the database settings (non-modal).
    QWidget *frm_DB = nullptr;
    // The settings dialog, once connectSettingsDialog() ran.
    Tfrm_Properties *frm_Properties = nullptr;

    // Creates the features once the data module and the contract editor
    // exist, and wires them to each other and to the window.
    void setUpFeatures(TDM &dm, TForm3 &editor);

    ContractGrid *contractGrid() const { return m_grid; }
    ContractListModel *contractModel() const;
    FilterBar *filterBar() const { return m_filterBar; }
    AutoRefresh *autoRefresh() const { return m_refresh; }
    LookupLists *lookupLists() const { return m_lookups; }
    ContractOpening *opening() const { return m_opening; }
    StartupSequence &startup() const { return *m_startup; }

    // A command whose handler exists: connects it, and lets the activation
    // at start-up or login enable it. Commands not registered stay disabled.
    // The handler runs only while the command's control is enabled, however
    // it is reached (shortcut, menu, a trigger from elsewhere).
    void registerCommand(QAction *action, std::function<void()> handler);
    void registerCommand(QAbstractButton *button, std::function<void()> handler);
    bool isCommandBuilt(const QObject *control) const { return m_builtCommands.contains(control); }
    // While the export panel or the database dialog holds the window (its
    // toolbar is then disabled) the command does not run, by menu, key or
    // button; the database dialog leaves quitting, the manual and itself.
    bool isHeld(const QObject *command) const;
    // Enables a control of the activation lists when its command is built.
    void enableCommand(QObject *control);
    // Disables a control, built or not.
    void disableCommand(QObject *control);
    // What a login or the log-off grants, onto the window's commands and
    // controls (found by object name) and into the login state.
    void applyLoginGrant(const LoginGrant &grant);

    // What the start-up shows (app/tform1_startpanel.cpp): the start panel
    // over the whole window with its status text, the contract list with
    // the detail area, and the main area a login panel is centred on.
    void showStartPanel();
    void hideStartPanel();
    void showStartStatus(const QString &text);
    void setContractListVisible(bool shown);
    bool contractListVisible() const;
    void focusContractList();
    QWidget *mainArea() const;

    // Start-up and closing
    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool &canClose);
    void checkdb();
    void ReadConfig();

    // The contract grid
    void ReadColumns();
    void BenDefFelderaktualisieren();
    void DBAdvGrid1CanSortColumn(int column);
    void DBAdvGrid1ColumnSized(int column, double newWidth);

    // The filter bar
    void ComboBox1Change();
    void QVOfficeButton28Click();
    void QVOfficeButton27Click();

    // Follow-ups and extension at start
    void Vertragsverlaengerung();
    void CheckWV();

    // The detail pages, links and attached files (app/tform1_details.cpp)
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
    // The category and description buttons of the detail pages
    // (app/tform1_masterdata.cpp); connectMasterDataDialogs() wires them and
    // the master-data buttons once the dialogs exist.
    void connectMasterDataDialogs();
    void SpeedButton17Click();
    void SpeedButton18Click();
    void AdvGlowButton1Click();
    void AdvGlowButton2Click();
    void AdvGlowButton3Click();

    // Opening a contract
    void btn_contractchangeClick();
    void Label8Click();
    void Eintragaendern();
    void act_contractnewExecute();

    // The settings dialog (app/tform1_settings.cpp): its hooks into the
    // main window and the user dialogs, and the menu item "Einstellungen".
    void connectSettingsDialog(Tfrm_Properties &dialog);
    void mm_PropertiesClick();

    // User administration and passwords
    UserAdministration *users = nullptr;
    void mm_UserNewClick();
    void btn_UserEditClick();
    void btn_UserDeleteClick();
    void btn_UserPasswordClick();
    void btn_unlockClick();
    void btn_lockClick();
    void btn_passwordClick();

    // Login and log-off
    Login *login() const { return m_login; }
    void BTN_AnmeldungClick();
    void btn_SimpleLoginLoginClick();
    void BTN_AnmAbbrechenClick();
    void btn_logoffClick();
    int setlogoncounter();
    void usersperren();

    // Commands around the list
    void Label2Click();
    void abelleanpassen1Click();

    // Export and printing (app/listoutput.cpp)
    ListExport *listExport() const { return m_listExport; }
    ContractReports *contractReports() const { return m_reports; }
    void btn_exportClick();
    void DoExport();
    void btn_ExportOKClick();
    void btn_printClick();
    void Label64Click();
    void Label65Click();
    void Label17Click();
    void mm_printlistClick();

    // The auto-refresh
    void tmr_refreshTimer();
    void btn_refreshClick();
    void refreshTimerOff();
    void refreshTimerOnByRule();

public slots:
    void mm_DBClick();
    // The database dialog was closed: the list and the toolbar come back.
    void giveBackAfterDatabaseDialog();
    void men_closeClick();
    void mm_QuorvantaHelpClick();
    void AdvNavBarPanel1Click();

    // The frame position and size the window has when neither maximised
    // nor full screen; stored at close for a maximised window.
    void setNormalFrameGeometry(const QRect &frameTopLeftAndSize) { m_normalFrame = frameTopLeftAndSize; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setUpToolbar();
    // A button of the window found by its object name.
    QAbstractButton *buttonNamed(const char *name) const;
    // Creates the export and the printouts and registers their commands.
    void createListOutput(TDM &dm);
    // Creates the features of the detail area over the data module.
    void setUpDetailPages(TDM &dm);
    // Creates the login over the two login panels and registers log-off.
    void setUpLogin(TDM &dm);

    std::unique_ptr<Ui::TForm1> ui;
    TDM *m_dm = nullptr;
    std::unique_ptr<StartupSequence> m_startup;
    ContractGrid *m_grid = nullptr;
    FilterBar *m_filterBar = nullptr;
    AutoRefresh *m_refresh = nullptr;
    LookupLists *m_lookups = nullptr;
    ContractOpening *m_opening = nullptr;
    ListExport *m_listExport = nullptr;
    DetailPages *m_detailPages = nullptr;
    MasterDetails *m_masterDetails = nullptr;
    ContractLinks *m_contractLinks = nullptr;
    AttachedFiles *m_attachedFiles = nullptr;
    ContractReports *m_reports = nullptr;
    Login *m_login = nullptr;
    QSet<const QObject *> m_builtCommands;
    QRect m_normalFrame; // see setNormalFrameGeometry()
};

extern TForm1 *Form1;
