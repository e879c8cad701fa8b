#pragma once
// The item lists of the contract editor's lookup fields and template
// chooser, filled from the master tables, and the opening of those tables.
// Every list of a lookup field begins with one blank entry (no choice) and
// holds names only; the key is found again by name when the field is left.
#include <QObject>

class Dataset;
class QVariant;
class TDM;
class TForm3;

class LookupLists : public QObject {
    Q_OBJECT
public:
    LookupLists(TDM &dm, TForm3 &editor, QObject *parent = nullptr);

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

    // The names of the contract record's rows in the seven plain fields.
    void showPlainNames();
    // The name ("Bezeichnung") of the master row with this key; empty for
    // no key or no such row. Opens the table when needed.
    static QString masterName(Dataset *master, const char *key, const QVariant &value);

    // The seven plain fillers, as after every reload of the list.
    void refillPlainLists();
    // The same, unless the editor is showing: its fields hold the open
    // contract's names then, so the refill waits until the editor closes.
    void refillPlainListsWhenEditorClosed();
    bool plainRefillPending() const { return m_refillPending; }
    // Every filler the start-up runs: the two with selection and the plain ones.
    void fillAtStart();

private:
    TDM &m_dm;
    TForm3 &m_editor;
    bool m_refillPending = false;
};
