#include "contractlist/followup.h"

#include "contractlist/filterbar.h"
#include "data/clock.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/fieldvalues.h"
#include "data/sqldialect.h"
#include "widgets/dialogs.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <vector>

namespace followup {

namespace {
// The months of one extension period: "M" counts months, any other letter
// years; 0 when the period is no valid one.
int periodMonths(const QString &period)
{
    if (period.size() < 2)
        return 0;
    bool ok = false;
    const int n = period.mid(1).trimmed().toInt(&ok);
    if (!ok || n <= 0)
        return 0;
    return period.at(0) == QLatin1Char('M') ? n : 12 * n;
}

// Adding months keeps the day or falls back to the last day of a shorter
// month; the time of day stays. On the date alone: the time zone has no say
// in an end date, and asking it costs more than the rest of the extension.
QDate movedDate(const QDate &end, int months) { return end.addMonths(months); }
} // namespace

QDateTime extendedEnd(const QDateTime &end, const QString &period)
{
    const int months = periodMonths(period);
    if (!end.isValid() || months == 0)
        return QDateTime(); // no valid period: the contract stays as it is
    return QDateTime(movedDate(end.date(), months), end.time());
}

namespace {
struct Extension {
    QVariant key;
    QDate date; // the new end
    QTime time;
    qint64 order() const { return date.toJulianDay() * 86400000 + time.msecsSinceStartOfDay(); }
};

// The due contracts with their new end dates; q holds the due rows, read in
// place without moving its current row.
std::vector<Extension> dueExtensions(const Dataset &q)
{
    const int keyCol = q.fieldIndex(QStringLiteral("VertragsID"));
    const int endCol = q.fieldIndex(QStringLiteral("VEnde"));
    const int periodCol = q.fieldIndex(QStringLiteral("autoverl"));
    std::vector<Extension> due;
    due.reserve(size_t(q.recordCount()));
    for (int i = 0; i < q.recordCount(); ++i) {
        const QVariant period = q.valueAt(i, periodCol);
        const QVariant end = q.valueAt(i, endCol);
        if (period.isNull() || !end.isValid() || end.isNull())
            continue;
        const int months = periodMonths(period.toString());
        const QDateTime e = fieldvalues::toDateTime(end);
        if (months > 0 && e.isValid()) // not a period: the contract stays as it is
            due.push_back({q.valueAt(i, keyCol), movedDate(e.date(), months), e.time()});
    }
    return due;
}

// The statements that give several contracts, by key, one new end date:
// "UPDATE Vertraege SET VEnde = ? WHERE VertragsID IN (?, ...)", prepared
// once for each of a few sizes; a group of keys is written in the largest
// sizes that fit.
class ExtensionStatements {
public:
    static constexpr int Sizes[] = {500, 100, 20, 5, 1};

    explicit ExtensionStatements(Connection &c) : m_c(c) {}

    // Writes one new end date to the contracts of keys.
    void write(const QDateTime &moved, const std::vector<QVariant> &keys)
    {
        const QVariant end = m_c.toDb(moved);
        size_t done = 0;
        for (int i = 0; done < keys.size();) {
            const int size = Sizes[i];
            if (keys.size() - done < size_t(size)) {
                ++i;
                continue;
            }
            QSqlQuery &u = statement(i);
            u.bindValue(0, end);
            for (int k = 0; k < size; ++k)
                u.bindValue(k + 1, keys[done + size_t(k)]);
            if (!u.exec())
                throw m_c.sqlError(u.lastError(), u.lastQuery());
            done += size_t(size);
        }
    }

private:
    QSqlQuery &statement(int sizeIndex)
    {
        auto &slot = m_prepared[size_t(sizeIndex)];
        if (!slot) {
            const SqlDialect &d = m_c.dialect();
            QStringList marks;
            for (int k = 0; k < Sizes[sizeIndex]; ++k)
                marks << QStringLiteral("?");
            const QString sql =
                QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 IN (%4)")
                    .arg(d.quoteIdentifier(QStringLiteral("Vertraege")), d.quoteIdentifier(QStringLiteral("VEnde")),
                         d.quoteIdentifier(QStringLiteral("VertragsID")), marks.join(QStringLiteral(", ")));
            slot = std::make_unique<QSqlQuery>(m_c.db());
            if (!slot->prepare(sql)) {
                const DbError e = m_c.sqlError(slot->lastError(), sql);
                slot.reset();
                throw e;
            }
        }
        return *slot;
    }

    Connection &m_c;
    std::array<std::unique_ptr<QSqlQuery>, std::size(Sizes)> m_prepared;
};

// All in one transaction: a failure moves none. The contracts that move to
// the same end date are written together, many keys to a statement, so a
// large database is not held up (and locked) for one statement per contract.
void writeExtensions(Connection &c, std::vector<Extension> due)
{
    if (due.empty())
        return;
    // by new end date; within one date in the order read, that is by key
    std::stable_sort(due.begin(), due.end(),
                     [](const Extension &a, const Extension &b) { return a.order() < b.order(); });
    Transaction tx(c);
    {
        ExtensionStatements statements(c);
        std::vector<QVariant> keys;
        for (size_t i = 0; i < due.size();) {
            size_t j = i;
            keys.clear();
            for (; j < due.size() && due[j].order() == due[i].order(); ++j)
                keys.push_back(due[j].key);
            statements.write(QDateTime(due[i].date, due[i].time), keys);
            i = j;
        }
    }
    tx.commit();
}
} // namespace

void Vertragsverlaengerung(TDM &dm)
{
    // The general query, not the contract record's: the extension reads only
    // three columns, and whole rows of a large database cost far more to fetch.
    Dataset *q = dm.SuchQuery;
    try {
        q->close();
        q->setSql(QStringLiteral("Select VertragsID, VEnde, autoverl From Vertraege where VEnde < :aktDatum"));
        q->setParam(QStringLiteral("aktDatum"), Clock::today());
        q->open();
        std::vector<Extension> due = dueExtensions(*q);
        q->close();
        writeExtensions(*dm.ADOConnection1, std::move(due));
    } catch (const DbError &e) {
        q->close();
        // Without a connection the next start step cannot read either: the
        // start-up ends here with one message.
        if (dm.ADOConnection1->isLost())
            throw;
        // A database that may not be written (read-only, locked by another
        // program) still opens: the contracts stay as they are until a later
        // start can move them.
        dialogs::reportFailure(QStringLiteral("Die fälligen Verträge konnten nicht verlängert werden"), e.text(),
                               dialogs::MsgKind::Warning);
    }
}

void CheckWV(TDM &dm, FilterBar &filterBar, QTabWidget *detailPages, const std::function<void(const QString &)> &status)
{
    status(QStringLiteral("Überprüfe Wiedervorlagen..."));
    Dataset *list = dm.VTabelle;
    list->close();
    list->setSql(FilterBar::filterSql(FilterBar::Criterion::FollowUpsDue)); // as the criterion "Wiedervorlagen"
    list->setParam(QStringLiteral("aktDatum"), FilterBar::endOfDay(Clock::today()));
    try {
        list->open();
    } catch (const DbError &e) {
        // Without a connection the full list cannot be read either: one
        // message, from the step that ran the check, rather than a second
        // wait for the server.
        if (dm.ADOConnection1->isLost())
            throw;
        dialogs::reportFailure(QStringLiteral("Die Wiedervorlagen konnten nicht geprüft werden"), e.text(),
                               dialogs::MsgKind::Warning);
        filterBar.openFullList();
        list->first();
        return;
    }
    bool shown = false;
    if (!list->isEmpty() && !list->isNull(QStringLiteral("VertragsID"))) {
        const int answer = dialogs::messageDlg(
            QStringLiteral("Es liegen %1 Wiedervorlagen vor, sollen die Wiedervorlagen angezeigt werden?")
                .arg(list->recordCount()),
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
