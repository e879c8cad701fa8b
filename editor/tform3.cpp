#include "editor/tform3.h"

#include "data/programstate.h"
#include "data/datamodule.h"
#include "data/programstate.h"
#include "data/dberror.h"
#include "widgets/dialogs.h"
#include "widgets/dateeditempty.h"
#include "editor/contracttemplates.h"
#include "editor/lookupcombo.h"
#include "editor/lookuprules.h"
#include "editor/tform10.h"
#include "ui_TForm3.h"
#include "widgets/windowrules.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

TForm3 *Form3 = nullptr;
// m_resolver holds the addresses of this array and of the scratch text below, so window and
// resolver work on the same storage. Being global, both would also be shared by a second TForm3.
std::array<QString, lookup::SlotCount> ComboOldText;
QString ComboOldTextSave;

namespace {
// The editor's date edits as the notice-date rule sees them.
class EditorDates : public lookup::DateFields {
public:
    explicit EditorDates(Ui::TForm3 *ui) : m_ui(ui) {}
    QDate contractEnd() const override { return m_ui->dtedt_VEnde->date(); }
    QDate noticeDate() const override { return m_ui->dtedt_KTermin->date(); }
    void setNoticeDate(const QDate &d) override { m_ui->dtedt_KTermin->setDate(d); }
    void setFollowUpDate(const QDate &d) override { m_ui->dtedt_WV->setDate(d); }

private:
    // Not owned. The edits are reached through it on each call, so this object is usable only as
    // long as the window's ui exists.
    Ui::TForm3 *m_ui;
};

// The character a key types, if it types one.
bool typedCharacter(const QKeyEvent *key, QChar &c)
{
    const QString t = key->text();
    // Keys without text, such as the arrows, end here, and so does a text of more than one UTF-16
    // unit, such as an emoji.
    if (t.size() != 1)
        return false;
    const Qt::KeyboardModifiers m = key->modifiers();
    // Ctrl together with Alt still counts as typing, because Windows reports AltGr that way:
    // AltGr+Q, which gives @ on a German keyboard, must pass, while Ctrl+C must not.
    if ((m & (Qt::ControlModifier | Qt::MetaModifier)) && !(m & Qt::AltModifier))
        return false; // a shortcut
    c = t.front();
    // Some editing keys carry a one-character text too. Backspace is 0x08 and so falls below 0x20;
    // Delete may come as 0x7f.
    return c.unicode() >= 0x20 && c.unicode() != 0x7f && c.isPrint();
}
} // namespace

TForm3::TForm3(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TForm3>()), categories(nullptr, nullptr),
      m_resolver(DM, &ComboOldText, &ComboOldTextSave)
{
    ui->setupUi(this);
    categories = CategoryList(ui->ListBox1, ui->ListBox2);
    // a window without title-bar buttons, left through its two buttons only
    setWindowFlags(windowrules::DialogFlags);
    setFixedSize(size());

    m_fields = {ui->cmb_UnternehmenBez,     ui->cmb_AbteilungenBez, ui->cmb_BearbeiterBez, ui->cmb_VPartnerBez,
                ui->cmb_AnsprechpartnerBez, ui->cmb_KFrist,         ui->cmb_VArtBez,       ui->cmb_StatusBez,
                ui->cmb_moeglich,           ui->cmb_LagerBez,       ui->cmb_ZWeiseBez,     ui->cmb_Currency};
    m_controls = {ui->edt_autoverl, ui->cbb_autoverl, ui->cbb_KE,   ui->cbb_Templates,   ui->cbb_templatesID,
                  ui->btn_add,      ui->btn_del,      ui->btn_save, ui->QVOfficeButton1, ui->AdvGlowButton1};

    struct Handlers {
        void (TForm3::*click)();
        void (TForm3::*enter)();
        bool (TForm3::*keyDown)(QKeyEvent *);
        void (TForm3::*exit)();
    };
    static const Handlers handlers[lookup::SlotCount] = {
        {&TForm3::cmb_UnternehmenBezClick, &TForm3::cmb_UnternehmenBezEnter, &TForm3::cmb_UnternehmenBezKeyDown,
         &TForm3::cmb_UnternehmenBezExit},
        {&TForm3::cmb_AbteilungenBezClick, &TForm3::cmb_AbteilungenBezEnter, &TForm3::cmb_AbteilungenBezKeyDown,
         &TForm3::cmb_AbteilungenBezExit},
        {&TForm3::cmb_BearbeiterBezClick, &TForm3::cmb_BearbeiterBezEnter, &TForm3::cmb_BearbeiterBezKeyDown,
         &TForm3::cmb_BearbeiterBezExit},
        {&TForm3::cmb_VPartnerBezClick, &TForm3::cmb_VPartnerBezEnter, &TForm3::cmb_VPartnerBezKeyDown,
         &TForm3::cmb_VPartnerBezExit},
        {&TForm3::cmb_AnsprechpartnerBezClick, &TForm3::cmb_AnsprechpartnerBezEnter,
         &TForm3::cmb_AnsprechpartnerBezKeyDown, &TForm3::cmb_AnsprechpartnerBezExit},
        {&TForm3::cmb_KFristClick, &TForm3::cmb_KFristEnter, &TForm3::cmb_KFristKeyDown, &TForm3::cmb_KFristExit},
        {&TForm3::cmb_VArtBezClick, &TForm3::cmb_VArtBezEnter, &TForm3::cmb_VArtBezKeyDown, &TForm3::cmb_VArtBezExit},
        {&TForm3::cmb_StatusBezClick, &TForm3::cmb_StatusBezEnter, &TForm3::cmb_StatusBezKeyDown,
         &TForm3::cmb_StatusBezExit},
        {&TForm3::cmb_moeglichClick, &TForm3::cmb_moeglichEnter, &TForm3::cmb_moeglichKeyDown,
         &TForm3::cmb_moeglichExit},
        {&TForm3::cmb_LagerBezClick, &TForm3::cmb_LagerBezEnter, &TForm3::cmb_LagerBezKeyDown,
         &TForm3::cmb_LagerBezExit},
        {&TForm3::cmb_ZWeiseBezClick, &TForm3::cmb_ZWeiseBezEnter, &TForm3::cmb_ZWeiseBezKeyDown,
         &TForm3::cmb_ZWeiseBezExit},
        {&TForm3::cmb_CurrencyClick, &TForm3::cmb_CurrencyEnter, &TForm3::cmb_CurrencyKeyDown,
         &TForm3::cmb_CurrencyExit},
    };
    for (int slot = 0; slot < lookup::SlotCount; ++slot) {
        LookupComboBox *f = m_fields[size_t(slot)];
        const Handlers h = handlers[slot];
        f->setMaxNameLength(lookup::fieldSpec(slot).maxLength);
        f->onClick = [this, h] { (this->*h.click)(); };
        f->onEnter = [this, h] { (this->*h.enter)(); };
        f->onPopup = [this, slot] { lookupPopup(slot); };
        f->onKeyDown = [this, h](QKeyEvent *k) { return (this->*h.keyDown)(k); };
        f->onExit = [this, h] { (this->*h.exit)(); };
        if (slot != lookup::Currency)
            f->onKeyUp = [this, f](QKeyEvent *k) { cmb_UnternehmenBezKeyUp(f, k); };
        m_resolver.setField(slot, f);
    }
    m_dates = std::make_unique<EditorDates>(ui.get());
    m_resolver.setDateFields(m_dates.get());

    // A click does not move the focus: the field being left is left by the
    // save itself, after the button has seen the whole click.
    ui->AdvGlowButton1->setFocusPolicy(Qt::TabFocus);
    ui->AdvGlowButton2->setFocusPolicy(Qt::TabFocus);
    for (DateEditEmpty *d : dateEdits())
        connect(d, &DateEditEmpty::typedDateRejected, this, [this] { m_dateRejected = true; });

    connect(ui->AdvGlowButton1, &QPushButton::clicked, this, &TForm3::QVOfficeButton2Click);
    connect(ui->AdvGlowButton2, &QPushButton::clicked, this, &TForm3::QVOfficeButton3Click);
    connect(ui->AdvGlowButton7, &QAbstractButton::clicked, this, &TForm3::SpeedButton18Click);
    connect(ui->Image1, &QAbstractButton::clicked, this, &TForm3::Image1Click);

    // The template buttons, like "Speichern", leave the focused field inside
    // their command, not on the click.
    for (QWidget *b : std::initializer_list<QWidget *>{ui->btn_add, ui->btn_del, ui->btn_save})
        b->setFocusPolicy(Qt::TabFocus);
    connect(ui->btn_add, &QAbstractButton::clicked, this, &TForm3::btn_addClick);
    connect(ui->btn_save, &QAbstractButton::clicked, this, &TForm3::btn_saveClick);
    connect(ui->btn_del, &QAbstractButton::clicked, this, &TForm3::btn_delClick);
    connect(ui->cbb_Templates, &QComboBox::currentIndexChanged, this, &TForm3::cbb_TemplatesChange);
}

void TForm3::btn_addClick()
{
    if (m_templates)
        m_templates->btn_addClick();
}

void TForm3::btn_saveClick()
{
    if (m_templates)
        m_templates->btn_saveClick();
}

void TForm3::btn_delClick()
{
    if (m_templates)
        m_templates->btn_delClick();
}

void TForm3::cbb_TemplatesChange()
{
    if (m_templates)
        m_templates->cbb_TemplatesChange();
}

void TForm3::Image1Click()
{
    if (!Form10)
        return;
    // Mode 1 is TForm10::FromEditor, in which the picker adds to the list passed on the next line
    // and writes no assignment row. Both settings must be in place before exec, which returns only
    // once the picker has closed.
    Program.modes.CategoryCallerMode = 1;
    Form10->setEditorList(&categories);
    Form10->exec();
}

TForm3::~TForm3()
{
    if (Form3 == this)
        Form3 = nullptr;
}

void TForm3::showEvent(QShowEvent *event)
{
    DM->editorShowing = true; // the editor narrows the master tables itself
    // A flag left over from an earlier cancel would make lookupExit return at once, and no field
    // would resolve its name while the window is open.
    m_cancelling = false;
    FormShow();
    QDialog::showEvent(event);
}

void TForm3::hideEvent(QHideEvent *event)
{
    DM->editorShowing = false;
    QDialog::hideEvent(event);
}

void TForm3::FormShow()
{
    ui->pnl_template->setFixedHeight(34);
    for (LookupComboBox *f : m_fields)
        f->resetVisit();
    // Without Mandanten the company field is disabled and cannot take the focus, so entry starts
    // in the department field.
    if (Program.options.Mandanten) {
        ui->cmb_UnternehmenBez->setEnabled(true);
        ui->cmb_UnternehmenBez->setFocus(Qt::OtherFocusReason);
    } else {
        ui->cmb_UnternehmenBez->setEnabled(false);
        ui->cmb_AbteilungenBez->setFocus(Qt::OtherFocusReason);
    }
}

void TForm3::setBenDefTitle(int number, const QString &title)
{
    QLabel *labels[10] = {ui->Label25, ui->Label26, ui->Label27, ui->Label28, ui->Label29,
                          ui->Label30, ui->Label31, ui->Label32, ui->Label33, ui->Label34};
    // Numbers count from 1: 1 is Label25 and 10 is Label34. Any other number changes nothing.
    if (number < 1 || number > 10)
        return;
    // A title longer than the label is shortened at its end, never at its
    // start; the whole title shows as the label's tooltip.
    QLabel *l = labels[number - 1];
    const QString full = title + QLatin1Char(':');
    // The label's margin is taken off on both sides: a contents width of 120 with a margin of 2
    // leaves 116 pixels. The std::max below turns a negative result into 0.
    const int room = l->contentsRect().width() - 2 * l->margin();
    const QString shown = l->fontMetrics().elidedText(full, Qt::ElideRight, std::max(room, 0));
    l->setText(shown);
    // The tooltip is set only when something was cut off; the empty string removes one left by an
    // earlier, longer title.
    l->setToolTip(shown == full ? QString() : full);
}

void TForm3::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept(); // the window closes only through its buttons
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept(); // presses no button
        return;
    default: QDialog::keyPressEvent(event);
    }
}

void TForm3::closeEvent(QCloseEvent *event)
{
    // The window manager's close (or Alt+F4) would throw the edit away.
    if (isVisible()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// --- lookup fields -------------------------------------------------------------

#define QV_LOOKUP_HANDLERS(name, slot)                                                                                 \
    void TForm3::name##Click() { lookupClick(slot); }                                                                  \
    void TForm3::name##Enter() { lookupEnter(slot); }                                                                  \
    bool TForm3::name##KeyDown(QKeyEvent *key) { return lookupKeyDown(slot, key); }                                    \
    void TForm3::name##Exit() { lookupExit(slot); }

// Each of these lines defines the four handlers that the constructor's table refers to. The slot
// is given by name here but by position there, so a change to one has to be matched in the other.
QV_LOOKUP_HANDLERS(cmb_UnternehmenBez, lookup::Company)
QV_LOOKUP_HANDLERS(cmb_AbteilungenBez, lookup::Department)
QV_LOOKUP_HANDLERS(cmb_BearbeiterBez, lookup::Clerk)
QV_LOOKUP_HANDLERS(cmb_VPartnerBez, lookup::Partner)
QV_LOOKUP_HANDLERS(cmb_AnsprechpartnerBez, lookup::Contact)
QV_LOOKUP_HANDLERS(cmb_KFrist, lookup::NoticePeriod)
QV_LOOKUP_HANDLERS(cmb_VArtBez, lookup::ContractType)
QV_LOOKUP_HANDLERS(cmb_StatusBez, lookup::Status)
QV_LOOKUP_HANDLERS(cmb_moeglich, lookup::PossibleBy)
QV_LOOKUP_HANDLERS(cmb_LagerBez, lookup::Storage)
QV_LOOKUP_HANDLERS(cmb_ZWeiseBez, lookup::PaymentMode)
QV_LOOKUP_HANDLERS(cmb_Currency, lookup::Currency)

#undef QV_LOOKUP_HANDLERS

void TForm3::lookupClick(int slot) { m_fields[size_t(slot)]->setFocus(Qt::MouseFocusReason); }

void TForm3::lookupEnter(int slot)
{
    LookupComboBox *f = m_fields[size_t(slot)];
    // Escape puts this text back: after entering with "Miete" and typing "Strom", it restores
    // "Miete".
    ComboOldText[size_t(slot)] = f->text();
    // Back after a leaving step that kept the typed text: the remembered
    // text stays the one from before.
    if (f->takeRefocus())
        ComboOldText[size_t(slot)] = ComboOldTextSave;
    // The prefix is one variable for all type-ahead fields, so it is set anew on each entry;
    // otherwise the first key would search with the previous field's prefix. The currency field
    // has no type-ahead and leaves it alone.
    if (slot != lookup::Currency)
        fSearchtext = lookup::entryPrefix(f->editState());
}

void TForm3::lookupPopup(int slot)
{
    LookupComboBox *f = m_fields[size_t(slot)];
    f->setFocus(Qt::OtherFocusReason); // the entry step, when the focus was elsewhere
    // The remembered text stays the one from entering the field, so that a
    // name typed before the list was opened is still resolved.
    if (slot != lookup::Currency)
        fSearchtext = lookup::entryPrefix(f->editState());
}

bool TForm3::lookupKeyDown(int slot, QKeyEvent *key)
{
    LookupComboBox *f = m_fields[size_t(slot)];
    switch (key->key()) {
    case Qt::Key_Escape: f->setText(ComboOldText[size_t(slot)]); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: return true; // never into the list, never to a button; key up moves on
    default: break;
    }
    if (slot == lookup::Currency)
        return false;
    QChar c;
    if (!typedCharacter(key, c))
        return false;
    const lookup::Typed t = lookup::typeAhead(fSearchtext, c, f->editState(), f->items());
    if (!t.handled)
        return false;
    f->applyEditState(t.state, t.index);
    return true;
}

void TForm3::cmb_UnternehmenBezKeyUp(LookupComboBox *sender, QKeyEvent *key)
{
    QChar c;
    // A typed character was handled on key down, and its prefix must survive the release: if the
    // field shows "Strom" for a typed "St", taking the whole text would make the next search start
    // from "Strom". Shift has no text of its own and is tested separately, as its release follows
    // a capital letter.
    if (typedCharacter(key, c) || key->key() == Qt::Key_Shift)
        return;
    // After other keys, such as Backspace or an arrow, the whole visible text becomes the prefix.
    fSearchtext = sender->text();
    // Key down swallowed Enter, so moving on happens here. Releases produced by auto-repeat are
    // skipped, so holding the key down does not run through several fields.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat())
        focusNextChild();
}

void TForm3::lookupExit(int slot)
{
    if (m_leaving || m_cancelling)
        return; // a leaving step is running (its question moves the focus), or the edit is thrown away
    // Stays set while the resolver runs, because a question it asks takes the focus from the field
    // and would start this step a second time.
    m_leaving = true;
    try {
        m_lastLeave = m_resolver.leave(slot);
    } catch (const DbError &e) {
        // The failure is recorded as well as shown: this handler returns nothing, so m_lastLeave
        // is what tells the window's other methods how the step ended.
        m_lastLeave = lookup::Leave::Failed;
        m_leaving = false;
        dialogs::messageDlg(e.text(), dialogs::MsgKind::Error, dialogs::Ok);
        return;
    } catch (...) {
        // Other exceptions travel on, but the flag has to be cleared first; left set, it would
        // turn every later exit into a no-op.
        m_leaving = false;
        throw;
    }
    m_leaving = false;
}
