/*
 * Turns a stored cell into display bytes by switching on the tag in its first byte. Simple values
 * are formatted into m_buf or returned as a view of the cell's own text; doubles and the doubtful
 * cases go through m_bytes. Dates first ask whether their week has a clock change, through a cache
 * per object and then the shared, locked one.
 */
#include "data/celltext.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"

#include <QDate>
#include <QDateTime>
#include <charconv>
#include <cstring>

namespace {

constexpr qint32 MsPerDay = 86400000;
constexpr qint32 WeekDays = 7;

// The value follows a one-byte tag and may be unaligned, so it is copied instead of read through a
// cast pointer.
template <typename T> T raw(const char *p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

bool ascii(QByteArrayView s)
{
    for (const char c : s)
        if (quint8(c) & 0x80)
            return false;
    return true;
}

char *twoDigits(char *p, int n)
{
    p[0] = char('0' + n / 10);
    p[1] = char('0' + n % 10);
    return p + 2;
}

} // namespace

CellText::CellText(std::shared_ptr<Weeks> weeks) : m_shared(std::move(weeks)) {}

QByteArrayView CellText::of(rowstore::RowRef cell)
{
    using rowstore::Tag;
    if (!cell.data || cell.size <= 0)
        return {};
    const char *p = cell.data + 1;
    switch (Tag(quint8(*cell.data))) {
    case Tag::Null: return {};
    case Tag::False: return "FALSE";
    case Tag::True: return "TRUE";
    case Tag::Int32: {
        // The longest 64-bit number takes 20 characters with its sign, so the 32-byte buffer
        // cannot overflow.
        const auto r = std::to_chars(m_buf, m_buf + sizeof m_buf, raw<qint32>(p));
        return QByteArrayView(m_buf, r.ptr - m_buf);
    }
    case Tag::Int64: {
        const auto r = std::to_chars(m_buf, m_buf + sizeof m_buf, raw<qint64>(p));
        return QByteArrayView(m_buf, r.ptr - m_buf);
    }
    case Tag::DateTime: {
        const qint32 jd = raw<qint32>(p);
        const qint32 ms = raw<qint32>(p + 4);
        // Rounds the day down to a multiple of 7, for negative days too: 2460371 leaves 4 and
        // gives 2460367, while -3 gives -7.
        if (ms < 0 || ms >= MsPerDay || !regularWeek(jd - ((jd % WeekDays) + WeekDays) % WeekDays))
            return viaString(cell);
        int y = 0, m = 0, d = 0;
        QDate::fromJulianDay(jd).getDate(&y, &m, &d);
        if (y < 1 || y > 9999)
            return viaString(cell);
        char *o = twoDigits(m_buf, d);
        *o++ = '.';
        o = twoDigits(o, m);
        *o++ = '.';
        o = twoDigits(o, y / 100);
        o = twoDigits(o, y % 100);
        if (ms != 0) {
            *o++ = ' ';
            // 34200000 ms gives 9 hours and 570 % 60 = 30 minutes, so "09:30"; seconds are
            // dropped.
            o = twoDigits(o, ms / 3600000);
            *o++ = ':';
            o = twoDigits(o, ms / 60000 % 60);
        }
        return QByteArrayView(m_buf, o - m_buf);
    }
    case Tag::Text:
    case Tag::Bytes: {
        // QString::fromUtf8() drops a leading byte-order mark and replaces
        // what is not UTF-8
        const rowstore::RowRef bytes = rowstore::payload(cell);
        const QByteArrayView s(bytes.data, bytes.size);
        if (ascii(s) || (s.isValidUtf8() && !s.startsWith("\xEF\xBB\xBF")))
            return s;
        return viaString(cell);
    }
    case Tag::Double: m_bytes = m_locale.toString(raw<double>(p), 'g', 15).toUtf8(); return m_bytes;
    }
    return viaString(cell);
}

QByteArrayView CellText::viaString(rowstore::RowRef cell)
{
    m_bytes = DatasetModel::displayText(rowstore::decodeCell(cell)).toUtf8();
    return m_bytes;
}

bool CellText::regularWeek(qint32 firstDay)
{
    const auto found = m_weeks.find(firstDay);
    if (found != m_weeks.end())
        return found->second;
    // The mutex is taken just once per week and object; later cells of that week find the answer
    // in m_weeks.
    const bool regular = m_shared->regular(firstDay);
    m_weeks.emplace(firstDay, regular);
    return regular;
}

bool CellText::Weeks::regular(qint32 firstDay)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_known.find(firstDay);
    if (found != m_known.end())
        return found->second;
    const QDate first = QDate::fromJulianDay(firstDay);
    const QDate next = QDate::fromJulianDay(firstDay + WeekDays);
    // A week with one hour skipped measures 167 hours between its midnights instead of 168.
    const QDateTime a(first, QTime(0, 0)), b(next, QTime(0, 0));
    // the clock changes in between when the midnights are not seven times
    // 24 hours apart, or a midnight does not exist
    const bool regular = a.isValid() && b.isValid() && a.date() == first && a.time() == QTime(0, 0) &&
                         b.date() == next && b.time() == QTime(0, 0) && a.msecsTo(b) == qint64(WeekDays) * MsPerDay;
    m_known.emplace(firstDay, regular);
    return regular;
}
