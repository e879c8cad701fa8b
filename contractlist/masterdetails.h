#pragma once
// The detail pages "Lagerort", "Vertragspartner" and "Unternehmen": the
// storage location, partner and contact, company and clerk of the list's
// current contract. Each update narrows the shared master dataset to the
// contract's row (the master-data dialogs edit that row), shows the values or
// hides them when the contract has no such reference, and widens the left
// column of the partner and company pages to fit long values.
#include <QList>
#include <QObject>

class LabelBinding;
class QAbstractButton;
class QLabel;
class QScrollArea;
class TDM;

class MasterDetails : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        // "Lagerort"
        QLabel *DBL_Lagerort, *DBL_LOStrasse, *DBL_LOPLZ, *DBL_LOOrt, *DBL_LOLand;
        QLabel *DBL_Stockwerk, *DBL_RaumNr, *DBL_AktenNr;
        QAbstractButton *AdvGlowButton8; // "Adressdaten ändern"
        // "Vertragspartner"
        QScrollArea *scbx_VPLeft;
        QLabel *DBL_VPName, *DBL_VPStrasse, *DBL_VPPLZ, *DBL_VPOrt, *DBL_VPLand, *DBL_VPTelefon, *DBL_VPFax,
            *DBL_VPHomepage, *DBL_VPEMail;
        QAbstractButton *AdvGlowButton10;
        QLabel *DBL_APAnrede, *DBL_APNachname, *DBL_APVorname, *DBL_APTelefon, *DBL_APFaxnummer, *DBL_APHandy,
            *DBL_APEmail;
        QAbstractButton *AdvGlowButton12;
        // "Unternehmen"
        QScrollArea *scbx_Test;
        QLabel *DBL_UName, *DBL_UStrasse, *DBL_UPLZ, *DBL_UOrt, *DBL_ULand, *DBL_UTelefon, *DBL_UFax,
            *DBL_UHomepage, *DBL_UEMail;
        QAbstractButton *AdvGlowButton14;
        QLabel *DBL_BAbteilung;
        QLabel *DBL_BAnrede, *DBL_BNachname, *DBL_BVorname, *DBL_BTelefon, *DBL_BFax, *DBL_BHandy, *DBL_BEMail;
        QAbstractButton *AdvGlowButton16;
    };

    MasterDetails(const Widgets &widgets, TDM &dm, QObject *parent = nullptr);

    void DetailLagerstellenUpdate();
    void DetailVertragspartnerUpdate();
    void DetailUnternehmenUpdate();

    // Whether the last update found the contract's partner or contact set
    // (the contract sheet prints their values only then).
    bool partnerShown() const { return m_partnerShown; }
    bool contactShown() const { return m_contactShown; }

    // The page buttons. The contact's and the clerk's first check that the
    // contract has a partner or a department; the dialogs themselves open
    // through the signals below.
    void QVOfficeButton13Click(); // storage location
    void QVOfficeButton15Click(); // partner
    void QVOfficeButton20Click(); // contact person
    void QVOfficeButton22Click(); // company
    void QVOfficeButton24Click(); // clerk

    // Width of a left column (design width 280, values from x = 100) that
    // holds values up to `largest` wide; current when that is wider already.
    static int widenedColumnWidth(int current, int largest);
    static constexpr int DesignColumnWidth = 280;
    static constexpr int DesignValueWidth = 173;

signals:
    void changeStorageLocationRequested();
    void changePartnerRequested();
    void changeContactRequested();
    void changeCompanyRequested();
    void changeClerkRequested();

private:
    void fitColumn(QScrollArea *column, const QList<QLabel *> &labels);
    QVariant contractValue(const char *column) const;

    Widgets w;
    TDM &m_dm;
    LabelBinding *m_binding;
    QList<QLabel *> m_storage, m_partner, m_contact, m_company, m_clerk;
    bool m_partnerShown = false;
    bool m_contactShown = false;
};
