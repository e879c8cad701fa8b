#pragma once
// How the program's dialogs sit under a window manager. A modal dialog and
// the contract editor ask for a title bar without minimise and maximise
// buttons (and without a close button where the window manager lets the
// program decide), and no modal dialog may be minimised: a minimised modal
// dialog would hide the whole program with nothing to bring it back.
//
//     setWindowFlags(windowrules::DialogFlags);   // in each dialog's constructor
//     windowrules::keepModalWindowsUp();          // once, when the windows are made
#include <QtCore/qnamespace.h>

namespace windowrules {

inline constexpr Qt::WindowFlags DialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
// The same as a tool window, for the user data dialog and the dialog that
// changes one's own password: on closing, the keyboard goes straight back
// to the window below.
inline constexpr Qt::WindowFlags ToolDialogFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// From now on, while a modal window shows, a window of the program that
// the window manager minimises (the modal window itself, or the window
// under it, which many window managers minimise together with it) is
// shown again at once. Safe to call more than once.
void keepModalWindowsUp();

} // namespace windowrules
