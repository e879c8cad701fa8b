#include "contractlist/followup.h"

#include "contractlist/filterbar.h"
#include "data/clock.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "widgets/dialogs.h"

#include <QTabWidget>

namespace followup {

QDateTime extendedEnd(const QDateTime &end, const QString &period)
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

void Vertragsverlaengerung(TDM &dm)
{
    Dataset *q = dm.Vertraege;
    q->close();
    q->setSql(QStringLiteral("Select * From Vertraege where VEnde < :aktDatum"));
    q->setParam(QStringLiteral("aktDatum"), Clock::today());
    q->open();
    q->first();
    if (!q->isEmpty() && !q->isNull(QStringLiteral("VertragsID"))) {
        // All contracts move in one transaction: a failure moves none.
        Transaction tx(*dm.ADOConnection1);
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

void CheckWV(TDM &dm, FilterBar &filterBar, QTabWidget *detailPages, const std::function<void(const QString &)> &status)
{
    status(QStringLiteral("Überprüfe Wiedervorlagen..."));
    Dataset *list = dm.VTabelle;
    list->close();
    list->setSql(FilterBar::filterSql(16)); // the same selection as the criterion "Wiedervorlagen"
    list->setParam(QStringLiteral("aktDatum"), FilterBar::endOfDay(Clock::today()));
    try {
        list->open();
    } catch (const DbError &e) {
        dialogs::reportFailure(QStringLiteral("Die Wiedervorlagen konnten nicht geprüft werden"), e.text(),
                               dialogs::MsgKind::Warning);
        filterBar.openFullList();
        list->first();
        return;
    }
    bool shown = false;
    if (!list->isEmpty() && !list->isNull(QStringLiteral("VertragsID"))) {
        const int answer = dialogs::messageDlg(
            QStringLiteral("Es liegen %1 Wiedervorlagen vor, sollen die Wiedervorlagen angezeigt werden?").arg(list->recordCount()),
            dialogs::MsgKind::Confirmation, dialogs::Yes | dialogs::No);
        if (answer == dialogs::Yes) {
            filterBar.showFollowUpsRunning();
            shown = true;
        }
    }
    if (!shown) {
        filterBar.openFullList();
        list->first();
    }
    dm.Memos->open();
    dm.MemoTitel->open();
    if (detailPages)
        detailPages->setCurrentIndex(0);
}

} // namespace followup
