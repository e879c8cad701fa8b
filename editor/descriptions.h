#pragma once
// The buttons of the main window's descriptions page: a new description
// for the list's contract, changing the selected one, deleting it after a
// question. "The standard description is selected" means that no row of
// the descriptions grid is selected; the caller says which it is.
#include <functional>

class TDM;
class TForm24;

namespace descriptions {

// A new description for the contract the list stands on, in the editor;
// without a contract nothing happens.
void addDescription(TDM &dm, TForm24 &editor);

// The selected description in the editor; with the standard description
// selected (or no further description there) openContract runs instead
// and opens the contract in the contract editor.
void editDescription(TDM &dm, TForm24 &editor, bool descriptionSelected, const std::function<void()> &openContract);

// Deletes the selected description when the user confirms; the standard
// description is never deleted here.
void deleteDescription(TDM &dm, bool descriptionSelected);

} // namespace descriptions
