#pragma once
// The contract editor: a modal window in which a contract is entered,
// changed or viewed. Its caption carries the mode ("Eintrag hinzufügen",
// "Eintrag ändern", "Eintrag einsehen"). It has no title-bar buttons and is
// left through "Speichern" and "Abbrechen" only: Escape (outside the lookup
// fields, where it restores the text) and a request to close the window do
// nothing, so that nothing typed is lost by a stray key.
//
// The two buttons take the focus from Tab only, not from a click: a click
// on "Speichern" runs the leaving step of the lookup field that has the
// focus inside the save, and a click on "Abbrechen" leaves the field
// without resolving or adding anything.
//
// This file holds the window and its twelve type-ahead lookup fields; the
// rules the fields follow are in editor/lookuprules.h (typing) and
// editor/lookupfields.h (leaving). Saving and cancelling are in
// tform3_saving.cpp.
//
// A lookup field shows the name of the contract's master row. To put a name
// into a field from code, set its text (lookupField(slot)->setText(name)); the
// field takes the text it has when the user enters it as its remembered
// text, so nothing else needs to be set.
//
// Create the window after the data module: its fields work on DM.
#include <QDialog>
#include <QString>
#include <array>
#include <memory>

#include "data/dataset.h"
#include "editor/categorylist.h"
#include "editor/editlock.h"
#include "editor/lookupfields.h"

class ContractTemplates;
class DateEditEmpty;
class LookupComboBox;
class QAbstractButton;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace Ui {
class TForm3;
}

// Each lookup field's text as it was when the user last entered the field
// (slot order of lookup::Slot), and a scratch copy of one of them.
extern std::array<QString, lookup::SlotCount> ComboOldText;
extern QString ComboOldTextSave;

class TForm3 : public QDialog {
    Q_OBJECT
    std::unique_ptr<Ui::TForm3> ui;

public:
    explicit TForm3(QWidget *parent = nullptr);
    ~TForm3() override;

    // The controls beside the lookup fields and the date edits that the
    // opening, the lists and the templates set (named as in the form).
    struct Controls {
        QLineEdit *edt_autoverl;    // extension period: count
        QComboBox *cbb_autoverl;    // extension period: months or years
        QComboBox *cbb_KE;          // costs or earnings
        QComboBox *cbb_Templates;   // the template bar: titles ...
        QComboBox *cbb_templatesID; // ... and their keys, in the same order
        QAbstractButton *btn_add, *btn_del, *btn_save;
        QWidget *QVOfficeButton1;    // "Speichern": its frame ...
        QPushButton *AdvGlowButton1; // ... and its button
    };
    const Controls &controls() const { return m_controls; }

    void FormShow();
    // The field of a slot (lookup::Slot).
    LookupComboBox *lookupField(int slot) const { return m_fields[size_t(slot)]; }
    // The label of user-defined field `number` (1..10) takes `title`.
    void setBenDefTitle(int number, const QString &title);
    // The search prefix of the field being typed in.
    const QString &searchText() const { return fSearchtext; }

    // Handlers of the lookup fields: click, entry (focus arrives or the
    // list opens), key down, leaving (focus goes or the list closes).
    void cmb_UnternehmenBezClick();
    void cmb_UnternehmenBezEnter();
    bool cmb_UnternehmenBezKeyDown(QKeyEvent *key);
    void cmb_UnternehmenBezExit();
    void cmb_AbteilungenBezClick();
    void cmb_AbteilungenBezEnter();
    bool cmb_AbteilungenBezKeyDown(QKeyEvent *key);
    void cmb_AbteilungenBezExit();
    void cmb_BearbeiterBezClick();
    void cmb_BearbeiterBezEnter();
    bool cmb_BearbeiterBezKeyDown(QKeyEvent *key);
    void cmb_BearbeiterBezExit();
    void cmb_VPartnerBezClick();
    void cmb_VPartnerBezEnter();
    bool cmb_VPartnerBezKeyDown(QKeyEvent *key);
    void cmb_VPartnerBezExit();
    void cmb_AnsprechpartnerBezClick();
    void cmb_AnsprechpartnerBezEnter();
    bool cmb_AnsprechpartnerBezKeyDown(QKeyEvent *key);
    void cmb_AnsprechpartnerBezExit();
    void cmb_KFristClick();
    void cmb_KFristEnter();
    bool cmb_KFristKeyDown(QKeyEvent *key);
    void cmb_KFristExit();
    void cmb_VArtBezClick();
    void cmb_VArtBezEnter();
    bool cmb_VArtBezKeyDown(QKeyEvent *key);
    void cmb_VArtBezExit();
    void cmb_StatusBezClick();
    void cmb_StatusBezEnter();
    bool cmb_StatusBezKeyDown(QKeyEvent *key);
    void cmb_StatusBezExit();
    void cmb_moeglichClick();
    void cmb_moeglichEnter();
    bool cmb_moeglichKeyDown(QKeyEvent *key);
    void cmb_moeglichExit();
    void cmb_LagerBezClick();
    void cmb_LagerBezEnter();
    bool cmb_LagerBezKeyDown(QKeyEvent *key);
    void cmb_LagerBezExit();
    void cmb_ZWeiseBezClick();
    void cmb_ZWeiseBezEnter();
    bool cmb_ZWeiseBezKeyDown(QKeyEvent *key);
    void cmb_ZWeiseBezExit();
    void cmb_CurrencyClick();
    void cmb_CurrencyEnter();
    bool cmb_CurrencyKeyDown(QKeyEvent *key); // Escape only
    void cmb_CurrencyExit();
    // Key up of the eleven fields other than the currency.
    void cmb_UnternehmenBezKeyUp(LookupComboBox *sender, QKeyEvent *key);

    // The eight date edits, and the record's columns they show, in the same
    // order.
    QList<DateEditEmpty *> dateEdits() const;
    static constexpr std::array<const char *, 8> DateColumns = {"Abschlussdatum", "VBegin", "VEnde", "KTermin",
                                                                "Wiedervorlage",  "kam",    "kzum",  "kbestaetigt"};
    // The controls that show fields of the contract record, from the record
    // (opening) ...
    void loadBoundFields();
    // ... and what keeps a save from running: a German message, or empty.
    QString checkInput() const;
    // Before the input is used (saved, or taken by a template): the lookup
    // field with the focus resolves its name (asking about a new one), the
    // date edits read their texts, the input is checked. False, the user
    // told where needed, when the input cannot be used yet.
    bool commitInput();
    // The typed texts and the amount into the contract record.
    void copyInputToRecord();
    // The template bar's commands (owned elsewhere; none until set).
    void setTemplates(ContractTemplates *templates) { m_templates = templates; }
    void btn_addClick();
    void btn_saveClick();
    void btn_delClick();
    void cbb_TemplatesChange();
    // The extension period as stored: "M" or "J" and the count; empty for
    // no extension.
    QString extensionPeriod() const;
    // Removes the selected category (both lists).
    void SpeedButton18Click();
    // Adds a category through the picker (both lists).
    void Image1Click();
    // ListBox1 and ListBox2, saved as the difference to what was loaded.
    CategoryList categories;

    // The edit lock this user holds on the contract open in the editor
    // (none in view mode, for a new contract and without user login), and
    // the contract's key.
    editlock::Lock editorLock;
    qint64 editorContractKey = 0;

signals:
    // Saved or cancelled: the list's refresh timer may run again.
    void refreshMayResume();

public slots:
    void QVOfficeButton2Click(); // "Speichern"
    void QVOfficeButton3Click(); // "Abbrechen"

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The contract's text columns take the edits' texts; a text that the
    // record already holds (an empty one for NULL) is not written.
    void copyTextsToRecord();
    void lookupClick(int slot);
    void lookupEnter(int slot);
    void lookupPopup(int slot);
    bool lookupKeyDown(int slot, QKeyEvent *key);
    void lookupExit(int slot);

    QString fSearchtext;
    ContractTemplates *m_templates = nullptr;
    std::array<LookupComboBox *, lookup::SlotCount> m_fields{};
    Controls m_controls{};
    lookup::Resolver m_resolver;
    std::unique_ptr<lookup::DateFields> m_dates;
    bool m_leaving = false;
    bool m_cancelling = false; // "Abbrechen" runs: the fields resolve nothing
    lookup::Leave m_lastLeave = lookup::Leave::Nothing;
    bool m_dateRejected = false; // a date edit refused its text
};

extern TForm3 *Form3;
