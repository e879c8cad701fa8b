#pragma once
// Opening the rights editor for a new group or for the current group of the
// rights table: what the settings dialog's group list calls (through the
// hook the main program gives it).
class Tfrm_Rights;

namespace rightsgroups {

// mode 1: a new group, with an empty title and no box ticked. mode 2: the
// current row of the rights table, with its title and the boxes of its True
// columns ticked; without a current row nothing is shown. Sets
// Program.modes.RightsEditorMode, shows the editor modally and returns its
// result (QDialog::Accepted after a save, QDialog::Rejected otherwise).
// A logged-in user whose group does not open the page "Rechte" is refused
// with a message.
int editRightsGroup(Tfrm_Rights &editor, int mode);

} // namespace rightsgroups
