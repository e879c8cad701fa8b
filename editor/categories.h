#pragma once
// The category buttons of the main window's page "Vertragsdaten": assign a
// category to the contract the list stands on through the picker, and
// remove the assignment selected in the categories grid (the current row
// of the assignments dataset).
class TDM;
class TForm10;

namespace categories {

// Shows the picker for the list's contract; without a contract nothing
// happens.
void addToSelectedContract(TDM &dm, TForm10 &picker);

// Deletes the current assignment row at once, without asking; with no
// assignment listed nothing happens. The category itself stays.
void removeSelectedAssignment(TDM &dm);

} // namespace categories
