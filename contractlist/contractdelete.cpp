/*
 * Asks about the list's current contract, deletes it through the dataset Vertraege and reopens the
 * list VTabelle. The two database steps report their failures separately, so a failed reload is
 * not taken for a failed delete.
 */
#include "contractlist/contractdelete.h"

#include "contractlist/autorefresh.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "widgets/dialogs.h"

#include <QTableView>

namespace {
// Returns false after telling the user about a DbError, so the caller then leaves the list alone.
// The key is bound as a parameter, not written into the SQL.
bool deleteContract(TDM &dm, const QVariant &key)
{
    try {
        Dataset *q = dm.Vertraege;
        q->close();
        q->setSql(QStringLiteral("Delete From Vertraege where VertragsID=:VertragsID"));
        q->setParam(QStringLiteral("VertragsID"), key);
        q->execSql();
        return true;
    } catch (const DbError &e) {
        dialogs::reportFailure(QStringLiteral("Der Vertrag konnte nicht gelöscht werden"), e.text());
        return false;
    }
}
} // namespace

void deleteSelectedContract(TDM &dm, AutoRefresh &refresh, QTableView *grid)
{
    refresh.refreshTimerOff();
    Dataset *list = dm.VTabelle;
    const bool hasRow = list->isActive() && !list->isEmpty();
    const QString title = hasRow ? list->asString(QStringLiteral("Vertragstitel")) : QString();
    const int answer = dialogs::messageDlg(
        QStringLiteral("Soll der Vertrag mit der Bezeichnung \"%1\"\r\nwirklich gelöscht werden?").arg(title),
        dialogs::MsgKind::Confirmation, dialogs::Yes | dialogs::No);
    if (answer == dialogs::Yes && deleteContract(dm, hasRow ? list->value(QStringLiteral("VertragsID")) : QVariant())) {
        // The delete is done; a list that cannot be read now is a failure
        // of its own, and the list keeps the rows it shows.
        try {
            list->reopen(false);
            list->first();
            grid->setFocus();
        } catch (const DbError &e) {
            dialogs::reportFailure(QStringLiteral("Die Vertragsliste konnte nicht aktualisiert werden"), e.text());
        }
    }
    // Reached after No and after a reported failure too; the timer starts again only if
    // RefreshSeconds is not 0.
    refresh.refreshTimerOnByRule();
}
