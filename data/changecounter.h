#pragma once
// Whether a SQLite database changed since a moment: a stamp of what the
// connection can see of its changes — commits of other connections
// (PRAGMA data_version), its own commits and its own row changes. Two equal
// valid stamps of one connection mean nothing was written in between.
#include <QtGlobal>

class Connection;

namespace changecounter {

struct Stamp {
    const void *db = nullptr; // the connection's handle; null: unknown
    qint64 others = -1;
    qint64 ownCommits = -1;
    qint64 ownRows = -1;
    bool valid() const { return db != nullptr; }
    bool operator==(const Stamp &o) const = default;
};

// The stamp now; invalid on other back ends, on a closed connection, and
// when SQLite cannot tell (a locked file).
Stamp read(const Connection &c);

} // namespace changecounter
