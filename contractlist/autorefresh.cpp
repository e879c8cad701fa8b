// The auto-refresh of the contract list and the refresh command.
#include "app/globals.h"
#include "app/tform1.h"
#include "contractlist/tform19.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "widgets/dialogs.h"
#include "ui_TForm1.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent>

void TForm1::refreshTimerOff() { tmr_refresh->stop(); }

void TForm1::refreshTimerOnByRule()
{
    if (RefreshSeconds != 0) {
        tmr_refresh->setInterval(RefreshSeconds * 1000);
        tmr_refresh->start();
    } else {
        tmr_refresh->stop();
    }
}

void TForm1::tmr_refreshTimer()
{
    // A dialog that edits a row of a shared dataset must not see the list
    // reloaded under it by the timer.
    if (QApplication::activeModalWidget())
        return;
    reloadList();
}

void TForm1::reloadList()
{
    if (StartupPending)
        return;
    if (Form19 && Form19->isVisible())
        return;
    for (QWidget *w : refreshBlockers)
        if (w && w->isVisible())
            return;
    Dataset *list = DM->VTabelle;
    const int rec = list->recNo();
    RefreshRunning = true;
    try {
        list->close();
        list->open();
        if (rec > 0)
            list->setRecNo(rec); // beyond the end: the last row
    } catch (const DbError &e) {
        RefreshRunning = false;
        tmr_refresh->stop(); // one message, not one per interval
        dialogs::messageDlg(QStringLiteral("Die Vertragsliste konnte nicht aktualisiert werden:\n%1").arg(e.text()),
                            dialogs::MsgKind::Error, dialogs::Ok);
        return;
    }
    RefreshRunning = false;
    // The descriptions belong to the contract that is selected now.
    DM->reloadDescriptions();

    QPointer<TForm1> self(this);
    (void)QtConcurrent::run([self] {
        QMetaObject::invokeMethod(qApp, [self] {
            if (self)
                self->refillEditorLookups();
        }, Qt::QueuedConnection);
    });
    ui->DBAdvGrid1->setFocus();
}

void TForm1::refillEditorLookups()
{
    for (const auto &fill : editorLookupFillers)
        fill();
}

void TForm1::btn_refreshClick()
{
    refreshTimerOff();
    try {
        reloadList();
    } catch (...) {
        refreshTimerOnByRule();
        throw;
    }
    refreshTimerOnByRule();
}
