#pragma once
// The fourteen master tables the settings page "Stammtabellen" offers: the
// entry's text, the table with its key, the statement that lists its rows
// and the columns shown with their captions, widths and text lengths.
//
// Every statement fetches the table's key as its first column, which the
// grid does not show: a listed row is changed and deleted by that key, so
// rows that agree in every shown column are never changed together. Rows
// with an empty name are left out (except for salutations), and so is the
// reserved row 1 of partners and states.
#include <QList>
#include <QString>

namespace mastertables {

struct ShownColumn {
    QString field;   // as the statement selects it
    QString caption; // the grid's column caption
    int width;
    int maxLength; // of the column in the database; 0 = no limit known
};

struct MasterTable {
    QString entry; // text in the choice of tables
    QString table;
    QString key;
    QString statement;
    QList<ShownColumn> columns;
};

// Positions of the two entries whose standard row is protected.
inline constexpr int CompanyEntry = 8;
inline constexpr int CurrencyEntry = 13;

const QList<MasterTable> &all();

} // namespace mastertables
