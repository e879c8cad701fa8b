#include "contractlist/contractdelete.h"

#include "contractlist/autorefresh.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "widgets/dialogs.h"

#include <QTableView>

void deleteSelectedContract(TDM &dm, AutoRefresh &refresh, QTableView *grid)
{
    refresh.refreshTimerOff();
    Dataset *list = dm.VTabelle;
    const bool hasRow = list->isActive() && !list->isEmpty();
    const QString title = hasRow ? list->asString(QStringLiteral("Vertragstitel")) : QString();
    const int answer = dialogs::messageDlg(QStringLiteral("Soll der Vertrag mit der Bezeichnung \"%1\"\r\nwirklich gelöscht werden?").arg(title),
                                           dialogs::MsgKind::Confirmation, dialogs::Yes | dialogs::No);
    if (answer == dialogs::Yes) {
        try {
            Dataset *q = dm.Vertraege;
            q->close();
            q->setSql(QStringLiteral("Delete From Vertraege where VertragsID=:VertragsID"));
            q->setParam(QStringLiteral("VertragsID"), hasRow ? list->value(QStringLiteral("VertragsID")) : QVariant());
            q->execSql();
            list->reopen(false);
            list->first();
            grid->setFocus();
        } catch (const DbError &e) {
            dialogs::reportFailure(QStringLiteral("Der Vertrag konnte nicht gelöscht werden"), e.text());
        }
    }
    refresh.refreshTimerOnByRule();
}
