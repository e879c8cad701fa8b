#pragma once
// The template bar of the contract editor, usable while a new contract is
// entered: store the editor's content under a title as a new template,
// overwrite or delete the chosen template, and fill the new contract from
// the chosen template. Templates are rows of ContractTemplates, read and
// written through the data module's qry_templates.
//
// A template holds the contract's columns, the extension period's count in
// `autoverl` and its unit (index of the editor's unit choice, -1 for none)
// in `Autoverlaengerung`, and the category keys joined by "|" in `Kats`
// (at most 255 characters: a longer list is refused, never cut).
#include <QObject>
#include <QString>
#include <QStringList>

class Dataset;
class LookupLists;
class TDM;
class TForm3;
class Tfrm_Templates;

class ContractTemplates : public QObject {
    Q_OBJECT
public:
    ContractTemplates(TDM &dm, TForm3 &editor, LookupLists &lists, QObject *parent = nullptr);

    // Store as new, overwrite, delete, apply (the chooser's change).
    void btn_addClick();
    void btn_saveClick();
    void btn_delClick();
    void cbb_TemplatesChange();

    Tfrm_Templates *titleDialog() const { return m_titleDialog; }

    // The category keys as a template stores them: the non-empty keys in
    // order, joined by "|". `fits` tells whether they fit the column.
    static QString packCategories(const QStringList &keys, bool *fits);
    static constexpr int MaxCategoriesLength = 255;

private:
    // The focused field committed, the input checked and in the contract
    // record, the categories packed; false (the user told) when it cannot
    // be stored as a template.
    bool takeInput(QString &kats);
    // The editor's content into the template row in insert or edit state.
    void capture(Dataset &row, const QString &kats);
    // The chosen template's key, 0 when none is chosen.
    qint64 chosenKey() const;
    // Loads the template with this key into qry_templates; false when it
    // is no longer there.
    bool load(qint64 key);
    void apply();

    TDM &m_dm;
    TForm3 &m_editor;
    LookupLists &m_lists;
    Tfrm_Templates *m_titleDialog;
};
