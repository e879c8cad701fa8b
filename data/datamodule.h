#pragma once
// The data module: the program's one connection and every dataset over its
// tables and the contract view, with the handlers that narrow detail tables,
// reload a contract's descriptions and compute the list's display fields.
#include <QObject>

#include "data/connection.h"
#include "data/dataset.h"

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    Connection *ADOConnection1;

    Dataset *Vertraege, *VTabelle, *qry_report;
    Dataset *Unternehmen, *Abteilungen, *Bearbeiter, *Vertragspartner, *Ansprechpartner;
    Dataset *VertragsArt, *VStatus, *KFrist, *KMoeglich, *Lager, *Anreden, *Zahlungsweise;
    Dataset *Kategorien, *CurrTable, *KatZuOrd, *Memos, *MemoTitel, *qry_Files;
    Dataset *Optionen, *Columns, *qry_users, *tbl_rights, *tbl_groups, *qry_open, *qry_templates;
    Dataset *SuchQuery, *Config, *PREX;

    // Every dataset of the module.
    QList<Dataset *> datasets() const { return m_datasets; }
    Dataset *dataset(const QString &name) const;

    // While the contract editor or the partner dialog is showing, the
    // narrowing handlers leave the tables they edit alone; the windows set
    // these when they show and hide.
    bool editorShowing = false;
    bool partnerDialogShowing = false;

    void UpdateFiles();
    void OfficePageraktualisieren();
    // Loads the descriptions of the list's current contract.
    void reloadDescriptions();

public slots:
    void UnternehmenAfterScroll(Dataset *ds);
    void AbteilungenAfterScroll(Dataset *ds);
    void VertragspartnerAfterScroll(Dataset *ds);
    void VTabelleAfterScroll(Dataset *ds);
    void MemosAfterScroll(Dataset *ds);
    void DBSc_UpdateError(const QString &message);
    // After every post of the master-table editor's query: the list shows a
    // changed name at once.
    void ConfigAfterPost(Dataset *ds);

signals:
    // The list moved: the attached files, then the detail pages, are due.
    void filesUpdateDue();
    void detailPagesUpdateDue();
    // Another description was selected.
    void memoSelected();
    // The list shows changed master data and is to be read again.
    void listRefreshDue();
    // An update error to collect (not the "already there" ones).
    void updateErrorReported(const QString &message);

public:
    static void VTabelleCalcFields(Dataset &ds);
    // A follow-up is due during the whole of its day and after it: the
    // contracts the follow-up check counts are the ones the list shows red.
    static bool followUpDue(const QDateTime &followUp);
    // The amount as the list shows it: two decimals in the user's locale
    // without thousands separators, one blank, the currency name.
    static QString formatAmount(double amount, const QString &currency);

private:
    Dataset *add(const QString &name, Dataset::Kind kind, const QString &tableOrSql);
    void narrow(Dataset *master, const char *keyField, Dataset *detail);

    QList<Dataset *> m_datasets;
};

extern TDM *DM;
