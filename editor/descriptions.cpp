/*
 * Adds, changes and deletes rows of the data module's Memos dataset for the descriptions page.
 * Adding and changing first bring the dataset into insert or edit state and only then run the
 * modal editor, so the row is already open when the dialog appears; nothing is posted here. Two
 * guards decide beforehand whether there is a contract or a description row to act on, and a
 * DbError raised while the dataset is changed ends in an error box.
 */
#include "editor/descriptions.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "editor/tform24.h"
#include "widgets/dialogs.h"

namespace descriptions {
namespace {

bool contractSelected(const TDM &dm)
{
    const Dataset *list = dm.VTabelle;
    return list->isActive() && !list->isEmpty() && !list->isNull(QStringLiteral("VertragsID"));
}

// The caller's flag is not enough: a closed or empty dataset, or a recNo() of 0 or less, also
// counts as no row.
bool descriptionRow(const TDM &dm, bool descriptionSelected)
{
    const Dataset *m = dm.Memos;
    return descriptionSelected && m->isActive() && !m->isEmpty() && m->recNo() > 0;
}

void showEditor(TForm24 &editor, const QString &title, const QString &text)
{
    editor.setEntry(title, text);
    editor.exec();
}

void failed(const QString &what, const DbError &e)
{
    dialogs::messageDlg(QStringLiteral("%1:\n%2").arg(what, e.text()), dialogs::MsgKind::Error, dialogs::Ok);
}

} // namespace

void addDescription(TDM &dm, TForm24 &editor)
{
    if (!contractSelected(dm))
        return;
    Dataset *m = dm.Memos;
    try {
        if (!m->isActive())
            dm.reloadDescriptions();
        m->append();
        // Ties the new row to the contract before the editor opens.
        m->setValue(QStringLiteral("VertragsID"), dm.VTabelle->value(QStringLiteral("VertragsID")).toLongLong());
    } catch (const DbError &e) {
        // Drops the half-made row, so that the dataset does not stay in insert state.
        m->cancel();
        failed(QStringLiteral("Die Beschreibung konnte nicht angelegt werden"), e);
        return;
    }
    showEditor(editor, QString(), QString());
}

void editDescription(TDM &dm, TForm24 &editor, bool descriptionSelected, const std::function<void()> &openContract)
{
    if (!descriptionRow(dm, descriptionSelected)) {
        // Calling an empty std::function would throw.
        if (openContract)
            openContract();
        return;
    }
    Dataset *m = dm.Memos;
    const QString title = m->asString(QStringLiteral("MemoTitel"));
    const QString text = m->asString(QStringLiteral("Memo"));
    try {
        m->edit();
    } catch (const DbError &e) {
        // The editor stays closed, so nobody types a change into a row that could not be opened
        // for editing.
        failed(QStringLiteral("Die Beschreibung kann nicht geändert werden"), e);
        return;
    }
    showEditor(editor, title, text);
}

void deleteDescription(TDM &dm, bool descriptionSelected)
{
    if (!descriptionRow(dm, descriptionSelected)) {
        dialogs::messageDlg(QStringLiteral("Sie können die Standardbeschreibung nicht löschen."),
                            dialogs::MsgKind::Information, dialogs::Ok);
        return;
    }
    Dataset *m = dm.Memos;
    const QString question = QStringLiteral("Soll die Bemerkung \"%1\"\r\nwirklich gelöscht werden?")
                                 .arg(m->asString(QStringLiteral("MemoTitel")));
    if (dialogs::messageDlg(question, dialogs::MsgKind::Confirmation, dialogs::Yes | dialogs::No) != dialogs::Yes)
        return;
    try {
        m->deleteRecord();
    } catch (const DbError &e) {
        failed(QStringLiteral("Die Beschreibung konnte nicht gelöscht werden"), e);
    }
}

} // namespace descriptions
