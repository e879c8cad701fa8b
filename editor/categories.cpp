/*
 * Assigns categories to the contract selected in the main window's list and removes them again.
 * Both functions return silently unless their dataset stands on a usable row; adding is left to
 * the picker, removing acts on the dataset directly.
 */
#include "editor/categories.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/programstate.h"
#include "editor/tform10.h"
#include "widgets/dialogs.h"

namespace categories {

void addToSelectedContract(TDM &dm, TForm10 &picker)
{
    const Dataset *list = dm.VTabelle;
    if (!list->isActive() || list->isEmpty() || list->isNull(QStringLiteral("VertragsID")))
        return;
    Program.modes.CategoryCallerMode = TForm10::FromMainWindow;
    picker.setEditorList(nullptr);
    picker.exec();
}

void removeSelectedAssignment(TDM &dm)
{
    Dataset *a = dm.KatZuOrd;
    // Outside Browse the row has unfinished changes, so nothing is deleted.
    if (!a->isActive() || a->isEmpty() || a->recNo() == 0 || a->state() != Dataset::State::Browse)
        return;
    try {
        a->deleteRecord();
    } catch (const DbError &e) {
        dialogs::messageDlg(
            QStringLiteral("Die Zuordnung der Kategorie konnte nicht entfernt werden:\n%1").arg(e.text()),
            dialogs::MsgKind::Error, dialogs::Ok);
    }
}

} // namespace categories
