#pragma once
// Deleting the contract selected in the list, after the user confirmed it.
class AutoRefresh;
class QTableView;
class TDM;

// Asks "Soll der Vertrag … wirklich gelöscht werden?"; on Yes deletes it and
// reads the list again from its first row. The refresh timer is off while
// the question is open.
void deleteSelectedContract(TDM &dm, AutoRefresh &refresh, QTableView *grid);
