#include "contractlist/followup.h"

#include "contractlist/filterbar.h"
#include "data/clock.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/sqldialect.h"
#include "widgets/dialogs.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <vector>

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

namespace {
struct Extension {
    QVariant key;
    QDateTime moved;
};

// The due contracts with their new end dates; q holds the due rows.
std::vector<Extension> dueExtensions(Dataset &q)
{
    std::vector<Extension> due;
    for (q.first(); !q.eof(); q.next()) {
        const QString period = q.asString(QStringLiteral("autoverl"));
        if (period.isEmpty() || q.isNull(QStringLiteral("VEnde")))
            continue;
        const QDateTime moved = extendedEnd(q.asDateTime(QStringLiteral("VEnde")), period);
        if (moved.isValid())
            due.push_back({q.value(QStringLiteral("VertragsID")), moved});
    }
    return due;
}

// One statement, prepared once and run for each contract, all in one
// transaction: a failure moves none.
void writeExtensions(Connection &c, const std::vector<Extension> &due)
{
    if (due.empty())
        return;
    const QString sql = c.dialect().updateSql(QStringLiteral("Vertraege"), {QStringLiteral("VEnde")}, QStringLiteral("VertragsID"));
    Transaction tx(c);
    {
        QSqlQuery u(c.db());
        if (!u.prepare(sql))
            throw c.sqlError(u.lastError(), sql);
        for (const Extension &e : due) {
            u.bindValue(0, c.toDb(e.moved));
            u.bindValue(1, e.key);
            if (!u.exec())
                throw c.sqlError(u.lastError(), sql);
        }
    }
    tx.commit();
}
} // namespace

void Vertragsverlaengerung(TDM &dm)
{
    Dataset *q = dm.Vertraege;
    try {
        q->close();
        q->setSql(QStringLiteral("Select * From Vertraege where VEnde < :aktDatum"));
        q->setParam(QStringLiteral("aktDatum"), Clock::today());
        q->open();
        const std::vector<Extension> due = dueExtensions(*q);
        q->close();
        writeExtensions(*dm.ADOConnection1, due);
    } catch (const DbError &e) {
        // A database that may not be written (read-only, locked by another
        // program) still opens: the contracts stay as they are until a later
        // start can move them.
        q->close();
        dialogs::reportFailure(QStringLiteral("Die fälligen Verträge konnten nicht verlängert werden"), e.text(),
                               dialogs::MsgKind::Warning);
    }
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
