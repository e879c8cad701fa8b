#pragma once
// The twelve lookup fields of the contract editor and what happens when one
// is left: the typed name is resolved to its master row's key, which goes
// into the contract record; an unknown name is added to the master table
// after a question; choosing a company, department or partner refills the
// fields below it, and choosing a notice period derives the notice and
// follow-up dates.
//
// No widget is involved here: a field is seen through FieldAccess and the
// editor's date edits through DateFields, so the rules run as plain code.
//
// A typed name never becomes part of a filter or a statement: the rows are
// compared with it in C++, narrowing uses their keys, and a new row gets it
// as a bound value.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>

class Dataset;
class TDM;

namespace lookup {

enum Slot : int {
    Company,      // cmb_UnternehmenBez
    Department,   // cmb_AbteilungenBez
    Clerk,        // cmb_BearbeiterBez
    Partner,      // cmb_VPartnerBez
    Contact,      // cmb_AnsprechpartnerBez
    NoticePeriod, // cmb_KFrist
    ContractType, // cmb_VArtBez
    Status,       // cmb_StatusBez
    PossibleBy,   // cmb_moeglich
    Storage,      // cmb_LagerBez
    PaymentMode,  // cmb_ZWeiseBez
    Currency,     // cmb_Currency
};
inline constexpr int SlotCount = 12;

struct FieldSpec {
    const char *control;   // object name of the editor's field
    Dataset *TDM::*master; // the master table's dataset
    const char *keyColumn;
    const char *nameColumn;
    const char *contractColumn; // written into DM->Vertraege
    // Dependent fields: the master column naming the parent row and the
    // contract column holding the parent's key; null otherwise.
    const char *parentColumn;
    const char *contractParentColumn;
    int maxLength; // width of the name column
};
const FieldSpec &fieldSpec(int slot);

// The lines of the question before a new master row is added.
QString addQuestion();

// A lookup field as the leaving step sees it.
class FieldAccess {
public:
    virtual ~FieldAccess() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
    virtual QStringList items() const = 0;
    virtual void setItems(const QStringList &items) = 0;
    virtual void appendItem(const QString &item) = 0;
    // Puts the focus back into the field after a leaving step that did not
    // resolve its text. The entry step that runs then must give the field's
    // remembered text back from rememberedSave (see Resolver).
    virtual void refocus() = 0;
};

// The editor's contract end, notice date and follow-up date; an invalid
// date is an empty edit.
class DateFields {
public:
    virtual ~DateFields() = default;
    virtual QDate contractEnd() const = 0;
    virtual QDate noticeDate() const = 0;
    virtual void setNoticeDate(const QDate &date) = 0;
    virtual void setFollowUpDate(const QDate &date) = 0;
};

enum class Leave {
    Nothing,  // empty text or no change: the contract keeps its value
    Declined, // unknown name, the user said No: focus back into the field
    Failed,   // the new master row could not be stored: message shown, focus back
    Resolved, // the key (or 0) was written and the field's rules ran
};

class Resolver {
public:
    // remembered: the fields' texts at their last entry (slot order);
    // rememberedSave: where a slot is kept while the focus goes back.
    Resolver(TDM *dm, std::array<QString, SlotCount> *remembered, QString *rememberedSave);

    void setField(int slot, FieldAccess *field);
    FieldAccess *field(int slot) const { return m_fields[size_t(slot)]; }
    void setDateFields(DateFields *dates) { m_dates = dates; }

    // The leaving step of field `slot`.
    Leave leave(int slot);

    // The rows of `master` (all loaded rows, whatever its filter) that carry
    // `name` in nameColumn and, when parentColumn is given, `parentKey` in
    // that column (an empty key matches rows without parent). The rows
    // whose name is equal are taken; when there are none, those equal with
    // the ASCII letters folded. Returns their keys in dataset order.
    static QVariantList matchingKeys(Dataset *master, const QString &keyColumn, const QString &nameColumn,
                                     const QString &name, const QString &parentColumn, const QVariant &parentKey);
    // Narrows `ds` to the rows with these keys (none: no row) by a filter
    // of keys only.
    static void narrowToKeys(Dataset *ds, const QString &keyColumn, const QVariantList &keys);
    // Narrows `ds` to the rows whose parentColumn holds parentKey and lists
    // their non-empty names after the blank entry.
    static QStringList namesUnder(Dataset *ds, const QString &parentColumn, const QVariant &parentKey,
                                  const QString &nameColumn);

private:
    bool addMasterRow(int slot, const QString &text);
    void cascade(int slot, const QVariant &key);
    void applyDateRule();
    QVariant contractValue(const char *column) const;
    void writeContract(const char *column, const QVariant &value);

    TDM *m_dm;
    std::array<QString, SlotCount> *m_remembered;
    QString *m_rememberedSave;
    std::array<FieldAccess *, SlotCount> m_fields{};
    DateFields *m_dates = nullptr;
};

// A filter expression that compares a key column with a key read from the
// database: "UID=5", or "UID IS NULL" for an empty key.
QString keyFilter(const QString &keyColumn, const QVariant &key);

} // namespace lookup
