#pragma once
// The text a grid shows for a stored cell, as UTF-8: the bytes of
// DatasetModel::displayText(rowstore::decodeCell(cell)).toUtf8(), made for
// many cells at a time without the QString where the bytes allow it. Text
// cells are their own bytes, numbers, flags and dates are written straight
// as bytes; anything else (a text that is not clean UTF-8, a date on a day
// whose clock is put forward or back, a year beyond 9999) takes the
// QString way, so that the result is the same in every case.
//
// One object per thread: it keeps the bytes of the last cell. The weeks
// whose clock was looked at may be shared by the objects of several threads
// (asking the local time is slow and serialised).
#include "data/rowstore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>
#include <memory>
#include <mutex>
#include <unordered_map>

class CellText {
public:
    // The weeks (by the Julian day of their first day) in which every local
    // time keeps its date and time, as far as they were looked at.
    class Weeks {
    public:
        bool regular(qint32 firstDay);

    private:
        std::mutex m_mutex;
        std::unordered_map<qint32, bool> m_known;
    };

    explicit CellText(std::shared_ptr<Weeks> weeks = std::make_shared<Weeks>());
    // Valid until the next call.
    QByteArrayView of(rowstore::RowRef cell);

private:
    QByteArrayView viaString(rowstore::RowRef cell);
    bool regularWeek(qint32 firstDay);

    QLocale m_locale;
    QByteArray m_bytes;
    char m_buf[32];
    std::shared_ptr<Weeks> m_shared;
    std::unordered_map<qint32, bool> m_weeks; // those of m_shared already asked
};
