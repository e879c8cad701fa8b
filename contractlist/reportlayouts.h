#pragma once
// The layouts of the contract list's printouts, from texts already taken
// from the rows: the contract sheet, the contract list, the expiry list and
// the grid print. Nothing here reads a dataset or a widget.
#include "contractlist/listexport.h"
#include "widgets/printout.h"

#include <QDate>
#include <QHash>
#include <atomic>

namespace reports {

// The texts of one block of the contract list or the expiry list.
struct ContractBlock {
    QString number, title, status; // first line: "number: title (status)"
    QString type, partner;
    QString begin, end, third;    // side by side: begin, end and the notice period or notice date
    QString costLabel, costRight; // contract list only: "Kosten:" left, amount and payment right
};

// A date in the system's short format, as footers and period lines show it.
QString shortDate(const QDate &day);

// The sheet of one contract: fields of the contract list and named values
// by name, missing ones empty.
printout::Printout contractSheet(const QHash<QString, QString> &values, const QDate &printed);
printout::Printout contractList(const QList<ContractBlock> &blocks, const QDate &printed);
printout::Printout expiryList(const QString &title1, const QString &title2, const QList<ContractBlock> &blocks,
                              const QDate &printed);
// The buffer as a table in landscape: the header row first, the columns
// as wide as their texts, narrowed together when the page is too small.
// Every page laid out.
printout::Printout gridPrint(const ExportTable &table);
// The same printout with its pages made as they are painted or printed
// (contractlist/gridprintlayout.cpp); the texts are measured on the thread
// pool. Once `cancel` is set it stops early with a printout of no use.
printout::Printout gridPrintOnDemand(const ExportTable &table, const std::atomic<bool> *cancel = nullptr);

} // namespace reports
