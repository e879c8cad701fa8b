/*
 * Builds the settings dialog, refills it when the program shows it and governs which pages can be
 * reached. The show event leads to FormShow, which either ends the dialog again or loads the pages
 * and opens the start page. Page buttons go through showPage, and pageAllowed decides from
 * Program.user and Program.options.LoginMode. That shared login mode changes as soon as a radio
 * button is clicked, so switchLoginMode recomputes the page rights at once. The rights page works
 * on the current row of tbl_rights and hands editing to a hook.
 */
#include "settings/tfrm_properties.h"

#include "data/datamodule.h"
#include "data/datasetmodel.h"
#include "data/dberror.h"
#include "data/programstate.h"
#include "data/rightsgroupcheck.h"
#include "settings/mastertableeditor.h"
#include "settings/namecombo.h"
#include "widgets/dialogs.h"
#include "ui_Tfrm_Properties.h"
#include "widgets/windowrules.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

Tfrm_Properties *frm_Properties = nullptr;

namespace {
// Pages are numbered 0 to 4, and the number serves as tab index, as case in pageButton and as
// index into SettingsPages. A further page has to be added in all three, since the loops here need
// a button for each number.
constexpr int PageCount = 5;
} // namespace

Tfrm_Properties::Tfrm_Properties(TDM &dm, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::Tfrm_Properties>()), m_dm(dm),
      m_rightsModel(new DatasetModel(dm.tbl_rights, this))
{
    ui->setupUi(this);
    // no close icon: the dialog is left with "Schließen"
    setWindowFlags(windowrules::DialogFlags);
    ui->tbc_properties->tabBar()->hide();
    ui->cbb_stdunternehmenID->hide();
    ui->cmb_Currency->setListCloseLeaves(true);
    ui->cmb_Currency->lineEdit()->setMaxLength(10); // the width of Waehrung.Bezeichnung
    m_masterTables = new MasterTableEditor({ui->cbb_Auswahl, ui->grd_Tabellen, ui->btn_DelRecord}, dm, this);

    // The position counts: field i shows BenDefTitles[i] and its change goes into
    // Pending::titles[i], which store() matches to field number i + 1. Swapping two entries would
    // store titles under the wrong fields.
    m_titleEdits = {ui->edt_Udef1, ui->edt_UDef2, ui->edt_UDef3, ui->edt_UDef4, ui->edt_UDef5,
                    ui->edt_UDEF6, ui->edt_UDef7, ui->edt_UDef8, ui->edt_UDef9, ui->edt_UDef10};

    m_rightsModel->setColumns({{QStringLiteral("Title"), QStringLiteral("Bezeichnung")}});
    ui->dbgrid_rights->setModel(m_rightsModel);
    ui->dbgrid_rights->horizontalHeader()->setStretchLastSection(true);
    ui->dbgrid_rights->verticalHeader()->hide();
    const struct {
        QAbstractButton *button;
        const char *theme;
        QStyle::StandardPixmap fallback;
    } icons[] = {
        {ui->AdvGlowButton3, "list-add", QStyle::SP_FileDialogNewFolder},
        {ui->AdvGlowButton7, "document-edit", QStyle::SP_FileDialogDetailedView},
        {ui->AdvGlowButton6, "list-remove", QStyle::SP_TrashIcon},
    };
    for (const auto &i : icons)
        i.button->setIcon(QIcon::fromTheme(QLatin1String(i.theme), style()->standardIcon(i.fallback)));

    // the three radio buttons may all be unticked (a login mode the
    // options row does not name), so they are exclusive through a group
    auto *modes = new QButtonGroup(this);
    modes->addButton(ui->rbtn_withoutlogin, 0);
    modes->addButton(ui->rbtn_simplelogin, 1);
    modes->addButton(ui->rbtn_UserLogin, 2);

    connect(ui->btn_config, &QToolButton::clicked, this, &Tfrm_Properties::btn_configClick);
    connect(ui->btn_UserDefined, &QToolButton::clicked, this, &Tfrm_Properties::btn_UserDefinedClick);
    connect(ui->btn_TablesEdit, &QToolButton::clicked, this, &Tfrm_Properties::btn_TablesEditClick);
    connect(ui->btn_Security, &QToolButton::clicked, this, &Tfrm_Properties::btn_SecurityClick);
    connect(ui->btn_Rights, &QToolButton::clicked, this, &Tfrm_Properties::btn_RightsClick);
    connect(ui->tbc_properties, &QTabWidget::currentChanged, this, &Tfrm_Properties::tbc_propertiesChange);
    connect(ui->btn_Close, &QPushButton::clicked, this, &Tfrm_Properties::btn_CloseClick);

    // clicked is emitted for the user's clicks but not for setChecked(), so fillGeneral can set
    // these boxes without running the handlers, two of which write to Program.options.
    connect(ui->chk_SetzeWV, &QCheckBox::clicked, this, &Tfrm_Properties::chk_SetzeWVChange);
    connect(ui->chk_Aktualisierung, &QCheckBox::clicked, this, &Tfrm_Properties::chk_AktualisierungChange);
    connect(ui->chk_Mandantfaehig, &QCheckBox::clicked, this, &Tfrm_Properties::chk_MandantfaehigChange);
    NameCombo *cur = ui->cmb_Currency, *com = ui->cbb__UnternehmenBez;
    cur->onEnter = [this] { cmb_CurrencyEnter(); };
    cur->onClick = [this] { cmb_CurrencyClick(); };
    cur->onEscape = [this] { cmb_CurrencyKeyDown(); };
    cur->onExit = [this] { cmb_CurrencyExit(); };
    com->onEnter = [this] { cbb__UnternehmenBezEnter(); };
    com->onClick = [this] { cbb__UnternehmenBezClick(); };
    com->onEscape = [this] { cbb__UnternehmenBezKeyDown(); };
    com->onExit = [this] { cbb__UnternehmenBezExit(); };

    connect(ui->rbtn_withoutlogin, &QRadioButton::clicked, this, &Tfrm_Properties::rbtn_withoutloginClick);
    connect(ui->rbtn_simplelogin, &QRadioButton::clicked, this, &Tfrm_Properties::rbtn_simpleloginClick);
    connect(ui->rbtn_UserLogin, &QRadioButton::clicked, this, &Tfrm_Properties::rbtn_UserLoginClick);

    connect(ui->AdvGlowButton3, &QToolButton::clicked, this, &Tfrm_Properties::AdvGlowButton3Click);
    connect(ui->AdvGlowButton7, &QToolButton::clicked, this, &Tfrm_Properties::AdvGlowButton7_SubImageClick);
    connect(ui->AdvGlowButton6, &QToolButton::clicked, this, &Tfrm_Properties::AdvGlowButton6_SubImageClick);
}

Tfrm_Properties::~Tfrm_Properties()
{
    if (frm_Properties == this)
        frm_Properties = nullptr;
}

QString Tfrm_Properties::passwordMask() { return QStringLiteral("xxxxxxxxxx"); }

void Tfrm_Properties::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Filling the pages then would overwrite what the user has typed.
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_Properties::keyPressEvent(QKeyEvent *event)
{
    // Escape does not leave the dialog: only "Schließen" does
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // The dialog has no default button, so Return in a field does nothing;
    // Return on a focused button presses it, as its click does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *f = focusWidget();
        auto *button = qobject_cast<QAbstractButton *>(f);
        if (button && button->isEnabled() && (qobject_cast<QPushButton *>(f) || qobject_cast<QToolButton *>(f))) {
            event->accept();
            button->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

// Refuses a close request from the window system. accept() and done() still end the dialog, which
// btn_CloseClick and FormShow rely on.
void Tfrm_Properties::closeEvent(QCloseEvent *event) { event->ignore(); }

// ---- showing ---------------------------------------------------------------------

void Tfrm_Properties::FormShow()
{
    // Nobody is logged in yet under user login, or the login opened no
    // page: the dialog closes again at once.
    const auto &pages = Program.user.SettingsPages;
    const bool anyPage = std::find(pages.begin(), pages.end(), true) != pages.end();
    if ((hooks.userLoginPanelVisible && hooks.userLoginPanelVisible()) || !anyPage) {
        // This runs inside the show event, so done() is put off until control is back in the event
        // loop and the showing is complete.
        QTimer::singleShot(0, this, [this] { done(Abort); });
        return;
    }

    // Starts from the hidden state, which also leaves the rights page if it was open at the last
    // showing; fillSecurity shows the button again under login mode 2.
    showRightsButton(false);
    m_loginModeAtShow = Program.options.LoginMode;
    ui->tbc_properties->tabBar()->hide();
    resize(width(), 519);
    applyPageRights();

    try {
        fillGeneral();
        for (size_t i = 0; i < m_titleEdits.size(); ++i)
            m_titleEdits[i]->setText(Program.grid.BenDefTitles[i]);
        fillSecurity();
        Dataset *rights = m_dm.tbl_rights;
        if (!rights->isActive())
            rights->open();
        else if (rights->state() == Dataset::State::Browse)
            rights->reopen(true);
    } catch (const DbError &e) {
        // pages read only in part are not offered for storing
        dialogs::reportFailure(QStringLiteral("Die Einstellungen konnten nicht gelesen werden"), e.text());
        QTimer::singleShot(0, this, [this] { done(Abort); });
        return;
    }

    // The start page may be one this user is not allowed. showPage then hides the tab widget,
    // currentPage() gives -1, pageButton(-1) gives null and the focus goes to the close button.
    showPage(Program.user.PropertiesStartTab);
    if (currentPage() == 0)
        ui->chk_SetzeWV->setFocus();
    else if (QAbstractButton *b = pageButton(currentPage()))
        b->setFocus();
    else
        ui->btn_Close->setFocus();
}

// Expects m_loginModeAtShow to be set already. The mode decides which fields are enabled and
// empties the password fields; the mask goes in after that, as the emptying would otherwise remove
// it.
void Tfrm_Properties::fillSecurity()
{
    m_hadProgramPassword = storedProgramPassword();
    switch (Program.options.LoginMode) {
    case 0:
        setLoginRadio(0);
        setPasswordFields(false, true);
        ui->edt_unlockcontract->setEnabled(false);
        break;
    case 1:
        setLoginRadio(1);
        setPasswordFields(true, true);
        ui->edt_unlockcontract->setEnabled(false);
        break;
    case 2:
        setLoginRadio(2);
        setPasswordFields(false, true);
        ui->edt_unlockcontract->setEnabled(true);
        showRightsButton(true);
        break;
    default:
        setLoginRadio(-1); // the fields stay as they are
        break;
    }
    // the stored program password is never shown, only that there is one
    if (m_loginModeAtShow == 1 && m_hadProgramPassword) {
        ui->edt_PW->setText(passwordMask());
        ui->edt_PWWiederholung->setText(passwordMask());
    }
    ui->chkbx_complex->setChecked(Program.options.ComplexPasswords);
    ui->edt_unlockcontract->setText(QString::number(Program.options.UnlockContractMinutes));
    ui->edt_PWLength->setText(QString::number(Program.options.MinPasswordLength));
    // The count is shown as a signed byte: 5 stays 5, while 200 would appear as -56.
    ui->edt_PWCount->setText(QString::number(qint8(Program.options.MaxLogonAttempts)));
    ui->edt_PWage->setText(QString::number(Program.options.MaxPasswordAge));
}

bool Tfrm_Properties::storedProgramPassword() const
{
    Dataset *o = m_dm.Optionen;
    // The table is left open or closed as it was found, but an open one ends up on its first row.
    // No row at all counts as no password.
    const bool wasOpen = o->isActive();
    if (!wasOpen)
        o->open();
    bool stored = false;
    if (!o->isEmpty()) {
        o->first();
        stored = !o->asString(QStringLiteral("Login1Password")).isEmpty();
    }
    if (!wasOpen)
        o->close();
    return stored;
}

void Tfrm_Properties::setPasswordFields(bool enabled, bool empty)
{
    for (QLineEdit *e : {ui->edt_PW, ui->edt_PWWiederholung}) {
        e->setEnabled(enabled);
        if (empty)
            e->clear();
    }
}

void Tfrm_Properties::setLoginRadio(int mode)
{
    // An exclusive group does not let its ticked button be unticked, so exclusiveness is lifted
    // while the three states are set. Mode -1 matches none of them and leaves all three unticked;
    // with the group still exclusive, the old one would stay ticked.
    QButtonGroup *group = ui->rbtn_withoutlogin->group();
    group->setExclusive(false);
    ui->rbtn_withoutlogin->setChecked(mode == 0);
    ui->rbtn_simplelogin->setChecked(mode == 1);
    ui->rbtn_UserLogin->setChecked(mode == 2);
    group->setExclusive(true);
}

void Tfrm_Properties::showRightsButton(bool show)
{
    ui->btn_Rights->setVisible(show);
    if (!show && currentPage() == 4)
        showPage(-1);
}

// ---- pages ---------------------------------------------------------------------------

QAbstractButton *Tfrm_Properties::pageButton(int page) const
{
    switch (page) {
    case 0: return ui->btn_config;
    case 1: return ui->btn_UserDefined;
    case 2: return ui->btn_TablesEdit;
    case 3: return ui->btn_Security;
    case 4: return ui->btn_Rights;
    default: return nullptr;
    }
}

bool Tfrm_Properties::pageAllowed(int page) const
{
    // Has to come first: showPage(-1) is a normal call, and -1 turned into size_t would index far
    // beyond SettingsPages.
    if (page < 0 || page >= PageCount)
        return false;
    if (page != 4)
        return Program.user.SettingsPages[size_t(page)];
    // The rights groups belong to user login. Without a logged-in user
    // (user login was switched on in this run) whoever holds the settings
    // sets them up; a logged-in user needs the page in his rights group.
    return Program.options.LoginMode == quint8(LoginKind::UserLogin) &&
           (Program.user.CurrentUserId == 0 || Program.user.SettingsPages[4]);
}

void Tfrm_Properties::applyPageRights()
{
    // a page that is not allowed is disabled as a tab too, so that Ctrl+Tab
    // passes over it
    for (int i = 0; i < PageCount; ++i) {
        const bool allowed = pageAllowed(i);
        pageButton(i)->setEnabled(allowed);
        ui->tbc_properties->setTabEnabled(i, allowed);
    }
}

int Tfrm_Properties::currentPage() const
{
    // isHidden() tells whether the tab widget itself was hidden, so the answer does not depend on
    // the dialog around it being on screen.
    return ui->tbc_properties->isHidden() ? -1 : ui->tbc_properties->currentIndex();
}

void Tfrm_Properties::showPage(int page)
{
    const bool shown = pageAllowed(page);
    if (shown)
        ui->tbc_properties->setCurrentIndex(page);
    ui->tbc_properties->setVisible(shown);
    // setCurrentIndex may already have run tbc_propertiesChange, but at that moment the tab widget
    // can still be hidden, which unticks the page buttons. They are therefore set again once the
    // visibility is settled.
    for (int i = 0; i < PageCount; ++i)
        pageButton(i)->setChecked(shown && i == page);
}

void Tfrm_Properties::tbc_propertiesChange(int page)
{
    // Ctrl+Tab changes the page without its button: the buttons follow
    for (int i = 0; i < PageCount; ++i)
        pageButton(i)->setChecked(!ui->tbc_properties->isHidden() && i == page);
}
void Tfrm_Properties::btn_configClick() { showPage(0); }
void Tfrm_Properties::btn_UserDefinedClick() { showPage(1); }
void Tfrm_Properties::btn_TablesEditClick() { showPage(2); }
void Tfrm_Properties::btn_SecurityClick() { showPage(3); }
void Tfrm_Properties::btn_RightsClick() { showPage(4); }

// ---- login mode ----------------------------------------------------------------------

void Tfrm_Properties::rbtn_withoutloginClick() { switchLoginMode(0); }
void Tfrm_Properties::rbtn_simpleloginClick() { switchLoginMode(1); }
void Tfrm_Properties::rbtn_UserLoginClick() { switchLoginMode(2); }

// Going from mode 1 to 0 and back empties the password fields on the way, so the mask is gone and
// SaverSecurity then wants a password typed again, even when one is stored.
void Tfrm_Properties::switchLoginMode(quint8 mode)
{
    if (Program.options.LoginMode == mode)
        return;
    // the program password is typed only for its own mode; the other modes
    // empty its fields
    setPasswordFields(mode == 1, mode != 1);
    ui->edt_unlockcontract->setEnabled(mode == 2);
    // Set before the two calls below, because pageAllowed(4) reads LoginMode. In the other order
    // the rights page would be judged by the old mode.
    Program.options.LoginMode = mode;
    applyPageRights();
    showRightsButton(mode == 2);
}

// ---- rights groups ---------------------------------------------------------------------

int Tfrm_Properties::selectedRightsGroup() const
{
    const QModelIndex i = ui->dbgrid_rights->currentIndex();
    Dataset *rights = m_dm.tbl_rights;
    if (!i.isValid() || !rights->isActive() || i.row() >= rights->recordCount())
        return -1;
    return i.row();
}

void Tfrm_Properties::AdvGlowButton3Click()
{
    if (!pageAllowed(4))
        return;
    Program.modes.RightsEditorMode = 1;
    if (hooks.openRightsEditor)
        hooks.openRightsEditor(1);
}

void Tfrm_Properties::AdvGlowButton7_SubImageClick()
{
    const int row = selectedRightsGroup();
    if (!pageAllowed(4) || row < 0)
        return;
    Program.modes.RightsEditorMode = 2;
    // Grid rows count from 0 and record numbers from 1, so the first row is record 1. The editor
    // opens the group on the table's current row, which is why the move comes before the hook.
    m_dm.tbl_rights->setRecNo(row + 1);
    if (hooks.openRightsEditor)
        hooks.openRightsEditor(2);
}

void Tfrm_Properties::AdvGlowButton6_SubImageClick()
{
    const int row = selectedRightsGroup();
    if (!pageAllowed(4) || row < 0)
        return;
    Dataset *rights = m_dm.tbl_rights;
    rights->setRecNo(row + 1);
    // The ID is kept, not the row: the message boxes below let events run, and the group is looked
    // up again by this ID before it is deleted.
    const int id = rights->asInteger(QStringLiteral("ID"));
    QString refusal;
    try {
        refusal = rightsgroupcheck::deleteRefusal(m_dm, id);
    } catch (const DbError &e) {
        dialogs::reportFailure(QStringLiteral("Die Rechtegruppe konnte nicht gelöscht werden"), e.text());
        ui->dbgrid_rights->setFocus();
        return;
    }
    if (!refusal.isEmpty()) {
        dialogs::messageDlg(refusal, dialogs::MsgKind::Error, dialogs::Ok);
    } else if (dialogs::messageDlg(QStringLiteral("Soll das ausgewählte Recht wirklch gelöscht werden?"),
                                   dialogs::MsgKind::Confirmation, dialogs::Yes | dialogs::No) == dialogs::Yes) {
        try {
            // the list may have moved while the question was open
            if (rights->locate(QStringLiteral("ID"), id))
                rights->deleteRecord();
        } catch (const DbError &e) {
            // A failed delete can leave the table outside Browse. Cancelling brings it back, and
            // FormShow rereads an open table only in that state.
            if (rights->state() != Dataset::State::Browse)
                rights->cancel();
            dialogs::reportFailure(QStringLiteral("Die Rechtegruppe konnte nicht gelöscht werden"), e.text());
        }
    }
    ui->dbgrid_rights->setFocus();
}
