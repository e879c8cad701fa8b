// Commands of the main window around the contract list: deleting a
// contract and the column dialog.
#include "app/globals.h"
#include "app/tform1.h"
#include "contractlist/tform19.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "widgets/dialogs.h"
#include "ui_TForm1.h"

void TForm1::Label2Click()
{
    // The timer is stopped before the row is looked at and started again by its rule on the last
    // line, whether the user answers No, the delete succeeds or a DbError is shown.
    refreshTimerOff();
    Dataset *list = DM->VTabelle;
    const bool hasRow = list->isActive() && !list->isEmpty();
    const QString title = hasRow ? list->asString(QStringLiteral("Vertragstitel")) : QString();
    const int answer = dialogs::messageDlg(QStringLiteral("Soll der Vertrag mit der Bezeichnung \"%1\"\r\nwirklich gelöscht werden?").arg(title),
                                           dialogs::MsgKind::Confirmation, dialogs::Yes | dialogs::No);
    if (answer == dialogs::Yes) {
        try {
            Dataset *q = DM->Vertraege;
            q->close();
            q->setSql(QStringLiteral("Delete From Vertraege where VertragsID=:VertragsID"));
            q->setParam(QStringLiteral("VertragsID"), hasRow ? list->value(QStringLiteral("VertragsID")) : QVariant());
            q->execSql();
            // The deleted row is still in the list that was read before, so the list is read again
            // and put on its first row.
            list->reopen(false);
            list->first();
            ui->DBAdvGrid1->setFocus();
        } catch (const DbError &e) {
            dialogs::messageDlg(QStringLiteral("Der Vertrag konnte nicht gelöscht werden:\n%1").arg(e.text()),
                                dialogs::MsgKind::Error, dialogs::Ok);
        }
    }
    refreshTimerOnByRule();
}

void TForm1::abelleanpassen1Click()
{
    // Without a column dialog the command does nothing. exec shows it modally and returns when it
    // is closed.
    if (Form19)
        Form19->exec();
}
