#pragma once
// The settings dialog "Einstellungen": five pages chosen with the buttons
// along its top (general options, titles of the user-defined fields, the
// master tables, login mode and password rules, rights groups). Every
// showing fills the pages from the program-wide values; some controls
// change their program-wide value at once (the follow-up box, unticking the
// refresh box, the standard currency, the login mode). "Schließen" checks
// every field of the pages the user may use, then stores them together:
// the options row and the titles in table Columns. The dialog has no other
// way out.
//
// What lies above the settings (the main window, the user dialogs, the
// rights editor) is reached through the hooks, which the program sets when
// it creates the windows.
#include <QDialog>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class DatasetModel;
class MasterTableEditor;
class NameCombo;
class QAbstractButton;
class QLineEdit;
class TDM;

namespace Ui {
class Tfrm_Properties;
}

class Tfrm_Properties : public QDialog {
    Q_OBJECT
    std::unique_ptr<Ui::Tfrm_Properties> ui;

public:
    explicit Tfrm_Properties(TDM &dm, QWidget *parent = nullptr);
    ~Tfrm_Properties() override;

    // The modal result when the dialog closes at once because nobody is
    // logged in yet.
    static constexpr int Abort = 3;

    // The mask the program-password fields show while a password is stored.
    static QString passwordMask(); // "xxxxxxxxxx"

    struct Hooks {
        // The main window's user-login panel is showing (nobody logged in).
        std::function<bool()> userLoginPanelVisible;
        // Shows or hides the main window's menu "Benutzer".
        std::function<void(bool shown)> showUserMenu;
        // Reads the titles of the user-defined fields again, into
        // BenDefTitles and every caption that shows them.
        std::function<void()> BenDefFelderaktualisieren;
        // Switches the auto-refresh timer by RefreshSeconds (0: off).
        std::function<void()> refreshTimerOnByRule;
        // Shows the set-password dialog, with its fields emptied, for the
        // row the users query holds; returns its modal result.
        std::function<int()> setUserPassword;
        // Opens the rights editor: mode 1 a new group, 2 the group on the
        // current row of tbl_rights (RightsEditorMode is set already).
        std::function<void(int mode)> openRightsEditor;
    };
    Hooks hooks;

    // Showing
    void FormShow();
    void tbc_propertiesChange(int page);
    void btn_configClick();
    void btn_UserDefinedClick();
    void btn_TablesEditClick();
    void btn_SecurityClick();
    void btn_RightsClick();

    // Closing (tfrm_properties_save.cpp)
    void btn_CloseClick();
    int SaveAllgemein();
    int SaveUserDef();
    int SaverSecurity();

    // Page "Allgemein" (tfrm_properties_general.cpp)
    void chk_SetzeWVChange();
    void chk_AktualisierungChange();
    void chk_MandantfaehigChange();
    void cmb_CurrencyEnter();
    void cmb_CurrencyClick();
    void cmb_CurrencyKeyDown();
    void cmb_CurrencyExit();
    void cbb__UnternehmenBezEnter();
    void cbb__UnternehmenBezClick();
    void cbb__UnternehmenBezKeyDown();
    void cbb__UnternehmenBezExit();

    // Page "Sicherheit"
    void rbtn_withoutloginClick();
    void rbtn_simpleloginClick();
    void rbtn_UserLoginClick();

    // Page "Rechte"
    void AdvGlowButton3Click();
    void AdvGlowButton7_SubImageClick();
    void AdvGlowButton6_SubImageClick();

    // The values of the dialog's last showing.
    int loginModeAtShow() const { return m_loginModeAtShow; }
    // The page shown, -1 none.
    int currentPage() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // What the checks of "Schließen" read from the pages, stored only when
    // every check passed.
    struct Pending {
        bool general = false, userDef = false, security = false;
        // general
        int wvZeitraum = 0;
        bool refreshOn = false;
        int refreshSeconds = 0;
        int stdUnternehmen = 0;
        bool mandanten = false, filesEnabled = false;
        // titles: the new text of each field that changed
        std::array<std::optional<QString>, 10> titles;
        // security
        qint8 minPasswordLength = 0;
        int maxPasswordAge = 0;
        quint8 maxLogonAttempts = 0;
        int unlockMinutes = 0;
        bool complex = false;
        bool newProgramPassword = false;
        QString programPasswordHash;
    };

    void showPage(int page);
    bool pageAllowed(int page) const;
    QAbstractButton *pageButton(int page) const;
    void applyPageRights();
    void fillGeneral();
    void fillCurrencies();
    void fillCompanies();
    void fillSecurity();
    // The three login-mode buttons: the fields and the rights page of mode.
    void switchLoginMode(quint8 mode);
    void setPasswordFields(bool enabled, bool empty);
    void setLoginRadio(int mode);
    void showRightsButton(bool show);
    bool storedProgramPassword() const;

    // The company entry the field's text names at its selected position;
    // -1 when there is none (a typed name that was not added).
    int selectedCompany() const;
    // Leaves a name field that has the focus, so that its text is resolved
    // before "Schließen" reads it; false when its name was not added.
    bool leaveNameFields();
    // The leaving step of a name field: true when its text is resolved.
    bool leaveName(NameCombo *field, QString &remembered, bool currency);
    bool addName(bool currency, const QString &name, QVariant &newKey);
    int indexOfName(const NameCombo *field, const QString &name) const;

    // User login was switched on since the dialog was shown.
    bool switchedToUserLogin() const;
    // Shows the menu "Benutzer" and has the administrator's password set;
    // false (the menu hidden again) when it was not.
    bool askAdministratorPassword();
    bool setAdministratorPassword();
    bool store();
    void applyStored();
    // The program-password checks; the message of the first that fails.
    QString programPasswordRefusal() const;
    void refuse(const QString &message, QWidget *field);

    int selectedRightsGroup() const;

    TDM &m_dm;
    DatasetModel *m_rightsModel;
    // Works on the controls cbb_Auswahl, grd_Tabellen and btn_DelRecord of
    // the page "Stammtabellen".
    MasterTableEditor *m_masterTables;
    std::array<QLineEdit *, 10> m_titleEdits{};
    int m_loginModeAtShow = 0;
    bool m_hadProgramPassword = false;
    QString m_currencyOldText, m_companyOldText;
    bool m_nameDeclined = false;
    Pending m_pending;
};

extern Tfrm_Properties *frm_Properties;
