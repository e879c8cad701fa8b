#pragma once
// The detail pages "Lagerort", "Vertragspartner" and "Unternehmen": the
// storage location, partner and contact, company and clerk of the list's
// current contract. Each update narrows the shared master dataset to the
// contract's row (the master-data dialogs edit that row), shows the values or
// hides them when the contract has no such reference, and widens the left
// column of the partner and company pages to fit long values.
#include <QHash>
#include <QList>
#include <QObject>

class LabelBinding;
class QAbstractButton;
class QLabel;
class QScrollArea;
class TDM;

namespace Ui {
class DetailPanel;
}

class MasterDetails : public QObject {
    Q_OBJECT
public:
    MasterDetails(Ui::DetailPanel &form, TDM &dm, QObject *parent = nullptr);

    void showStorageLocation();
    void showPartner();
    void showCompany();

    // Whether the last update found the contract's partner or contact set
    // (the contract sheet prints their values only then).
    bool partnerShown() const { return m_partnerShown; }
    bool contactShown() const { return m_contactShown; }

    // The page buttons. The contact's and the clerk's first check that the
    // contract has a partner or a department; the dialogs themselves open
    // through the signals below.
    void changeStorageLocation();
    void changePartner();
    void changeContact();
    void changeCompany();
    void changeClerk();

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
    // The column at the width it asks for, as far as its page leaves the
    // right column room; long values are then cut with "…".
    void applyColumnWidth(QScrollArea *column);
    bool eventFilter(QObject *watched, QEvent *event) override;
    QVariant contractValue(const char *column) const;

    Ui::DetailPanel &w;
    TDM &m_dm;
    LabelBinding *m_binding;
    QList<QLabel *> m_storage, m_partner, m_contact, m_company, m_clerk;
    bool m_partnerShown = false;
    bool m_contactShown = false;
    QHash<QScrollArea *, int> m_wanted; // the width each left column grew to
};
