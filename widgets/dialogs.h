#pragma once
// Every message box and every file or folder chooser of the program goes
// through here.
//
// Message boxes: messageDlg() shows a modal box with German buttons ("Ja",
// "Nein", "OK", "Abbrechen"), the icon of its kind and the title
// "Quorvanta", over the active window, and returns the button pressed.
// The text is always shown as plain text, so user data in a message is never
// read as markup. Closing the box or pressing Esc answers with the escape
// button (see escapeButton()).
//
//     if (dialogs::messageDlg(tr("Soll der Vertrag gelöscht werden?"),
//                             dialogs::MsgKind::Confirmation,
//                             dialogs::Yes | dialogs::No) == dialogs::Yes) ...
//
// Choosers return the chosen path(s), or an empty result when cancelled.
//
// Tests replace the user with a message and a chooser handler. A request that no
// handler answers while the program runs without a screen (platform
// "offscreen" or "minimal", or no QApplication) never opens a box: its text
// goes to stderr and it is answered with the escape button or "cancelled",
// so a forgotten script cannot hang a test run.
//
// All of this is for the user-interface thread only.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace dialogs {

enum class MsgKind {
    Error,        // red icon
    Warning,      // warning icon
    Information,  // information icon
    Confirmation, // question icon
    Plain,        // no icon (a plain notice)
};

// Buttons of a message box; combine them with |. messageDlg() returns one.
enum MsgButton : int { Yes = 1, No = 2, Ok = 4, Cancel = 8 };

// Shows a message box with the given buttons (0 means Ok alone) and returns
// the button pressed. defaultButton is the button that Return presses; 0, or
// a button that is not offered, means the first offered of Yes, No, Ok,
// Cancel.
int messageDlg(const QString &text, MsgKind kind, int buttons, int defaultButton = 0);

// A plain notice with an OK button.
void showMessage(const QString &text);

// A failure as the program reports it: what could not be done, a colon, and
// on the next line the reason (the database's or the system's own text).
// failureText("Die Vertragsliste konnte nicht aktualisiert werden", reason)
// is "Die Vertragsliste konnte nicht aktualisiert werden:\n" + reason.
QString failureText(const QString &whatFailed, const QString &reason);
// Shows failureText() in a box of the kind (an error unless told) with OK.
void reportFailure(const QString &whatFailed, const QString &reason, MsgKind kind = MsgKind::Error);

// The button that Esc or closing the box presses: Cancel if offered, else No,
// else Ok, else Yes. Also the answer of an unanswered request.
int escapeButton(int buttons);

// The button messageDlg() puts as default for these arguments.
int effectiveDefaultButton(int buttons, int defaultButton);

// File and folder choosers. folder is where the chooser starts (empty: the
// current folder); filter is in QFileDialog's form, e.g.
// "CSV-Dateien (*.csv);;Alle Dateien (*)".
QString getOpenFileName(const QString &caption, const QString &folder, const QString &filter);
QStringList getOpenFileNames(const QString &caption, const QString &folder, const QString &filter);
// suggestedName is the file name offered in the name field (may be empty).
QString getSaveFileName(const QString &caption, const QString &folder, const QString &suggestedName,
                        const QString &filter);
QString getExistingDirectory(const QString &caption, const QString &folder);

// ---- Test hooks -------------------------------------------------------------

struct MessageRequest {
    MsgKind kind = MsgKind::Plain;
    QString text;
    int buttons = Ok;       // as offered (0 already turned into Ok)
    int defaultButton = Ok; // as effectiveDefaultButton() gives it
};

enum class ChooserKind { OpenFile, OpenFiles, SaveFile, Folder };

struct ChooserRequest {
    ChooserKind kind = ChooserKind::OpenFile;
    QString caption;
    QString folder;
    QString suggestedName; // SaveFile only
    QString filter;        // not for Folder
};

// A message handler returns the button pressed; a chooser handler returns the
// chosen paths (empty: cancelled; for the single-path kinds the first path
// counts). An empty std::function means: show the real dialog.
using MessageHandler = std::function<int(const MessageRequest &)>;
using ChooserHandler = std::function<QStringList(const ChooserRequest &)>;

// Install a handler and get back the one it replaces.
MessageHandler setMessageHandler(MessageHandler handler);
ChooserHandler setChooserHandler(ChooserHandler handler);

// True when no real dialog may be shown (no QApplication, or the platform is
// "offscreen" or "minimal").
bool isHeadless();

// The window a dialog is shown over: the active modal widget, else the
// active window, else the program's main window while it shows (may be
// null).
QWidget *dialogParent();

// The real box as messageDlg() builds it, for tests that look at it without
// running it (include <QMessageBox> to use the result).
std::unique_ptr<QMessageBox> createMessageBox(const QString &text, MsgKind kind, int buttons, int defaultButton,
                                              QWidget *parent = nullptr);
// The MsgButton of the box's clicked button; the escape button when none was
// clicked.
int clickedButton(const QMessageBox &box);

} // namespace dialogs
