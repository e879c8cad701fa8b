// At start: contracts that extend themselves move on by one period, and the
// user is offered the contracts whose follow-up date has come.
#include "app/globals.h"
#include "app/tform1.h"
#include "data/clock.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "widgets/dialogs.h"
#include "ui_TForm1.h"

#include <QApplication>

QDateTime TForm1::extendedEnd(const QDateTime &end, const QString &period)
{
    if (!end.isValid() || period.size() < 2)
        return QDateTime();
    bool ok = false;
    const int n = period.mid(1).trimmed().toInt(&ok);
    if (!ok || n <= 0)
        return QDateTime(); // no valid period: the contract stays as it is
    // "M" counts months; any other letter years. Adding months keeps the day
    // or falls back to the last day of a shorter month.
    const int months = period.at(0) == QLatin1Char('M') ? n : 12 * n;
    return end.addMonths(months);
}

void TForm1::Vertragsverlaengerung()
{
    Dataset *q = DM->Vertraege;
    q->close();
    q->setSql(QStringLiteral("Select * From Vertraege where VEnde < :aktDatum"));
    q->setParam(QStringLiteral("aktDatum"), Clock::today());
    q->open();
    q->first();
    if (!q->isEmpty() && !q->isNull(QStringLiteral("VertragsID"))) {
        // All contracts move in one transaction: a failure moves none.
        Transaction tx(*DM->ADOConnection1);
        try {
            while (!q->eof()) {
            const QString period = q->asString(QStringLiteral("autoverl"));
            if (!period.isEmpty() && !q->isNull(QStringLiteral("VEnde"))) {
                const QDateTime moved = extendedEnd(q->asDateTime(QStringLiteral("VEnde")), period);
                if (moved.isValid()) {
                    q->edit();
                    q->setValue(QStringLiteral("VEnde"), moved);
                    q->post();
                }
            }
                q->next();
            }
        } catch (...) {
            q->cancel();
            q->close(); // its rows no longer say what the database holds
            throw;
        }
        tx.commit();
    }
    q->close();
}

void TForm1::CheckWV()
{
    setStatus(QStringLiteral("Überprüfe Wiedervorlagen..."));
    Dataset *list = DM->VTabelle;
    list->close();
    list->setSql(filterSql(16)); // the same selection as the criterion "Wiedervorlagen"
    list->setParam(QStringLiteral("aktDatum"), endOfDay(Clock::today()));
    try {
        list->open();
    } catch (const DbError &e) {
        dialogs::messageDlg(QStringLiteral("Die Wiedervorlagen konnten nicht geprüft werden:\n%1").arg(e.text()),
                            dialogs::MsgKind::Warning, dialogs::Ok);
        openFullList();
        list->first();
        return;
    }
    bool shown = false;
    if (!list->isEmpty() && !list->isNull(QStringLiteral("VertragsID"))) {
        const int answer = dialogs::messageDlg(
            QStringLiteral("Es liegen %1 Wiedervorlagen vor, sollen die Wiedervorlagen angezeigt werden?").arg(list->recordCount()),
            dialogs::MsgKind::Confirmation, dialogs::Yes | dialogs::No);
        if (answer == dialogs::Yes) {
            if (ui->ComboBox1->currentIndex() == 16)
                ComboBox1Change();
            else
                ui->ComboBox1->setCurrentIndex(16); // runs the bar's change handler
            ui->ComboBox1->setEnabled(false);
            ui->btn_StopFilter->show();
            ui->btn_StartFilter->hide();
            shown = true;
        }
    }
    if (!shown) {
        openFullList();
        list->first();
    }
    DM->Memos->open();
    DM->MemoTitel->open();
    ui->AdvOfficePager1->setCurrentIndex(0);
}
