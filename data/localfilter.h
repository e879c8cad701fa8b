#pragma once
// Local filter expressions evaluated over a dataset's loaded rows, never
// passed to SQL: comparisons of a field with a constant or another field
// ("UID=5", "Bezeichnung<>''", "fieldname like 'BenDef%'", a quoted constant
// with doubled quotes), IS [NOT] NULL, joined with AND, OR, NOT and brackets.
// A NULL field compares as the empty text.
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class LocalFilter {
public:
    // Resolves a field name (case-insensitive) to a column index, -1 if the
    // dataset has no such field.
    using Resolver = std::function<int(const QString &)>;
    // Reads the value of column col of the row being tested.
    using Getter = std::function<QVariant(int col)>;

    LocalFilter();
    ~LocalFilter();
    LocalFilter(LocalFilter &&) noexcept;
    LocalFilter &operator=(LocalFilter &&) noexcept;

    // Parses text; throws DbError with a German message when the expression
    // is malformed or names an unknown field. An empty text accepts all rows.
    static LocalFilter parse(const QString &text, const Resolver &resolve);

    bool accepts(const Getter &get) const;
    bool isEmpty() const { return !m_root; }

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};
