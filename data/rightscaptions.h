#pragma once
// The rights caption table: which column of table rights each check box of
// the rights editor stands for, and the two ways across it: from a group's
// row to the captions to tick, and from ticked captions to the values the
// editor writes.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <array>
#include <utility>

namespace rightscaptions {

struct RightsCaption {
    const char *caption; // UTF-8, at most 50 characters
    const char *column;  // a column of rights, matched without regard to case
};

// Every caption with its column, in the order of the table.
extern const std::array<RightsCaption, 21> RightsCaptionTable;

QString caption(const RightsCaption &entry);
QString column(const RightsCaption &entry);

// The captions whose column is True in row (a group's row by column name;
// a missing, NULL or empty column is False), in the order of the table.
QStringList captionsToTick(const QVariantHash &row);

// What a save writes: every column of the table False, then, for each
// ticked caption, the column of every entry with exactly that caption True.
// One pair per column, in the order of the table.
QList<std::pair<QString, bool>> columnValues(const QStringList &ticked);

} // namespace rightscaptions
