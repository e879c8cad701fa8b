#pragma once
// The number fields of the settings dialog: a typed text read as a whole
// number within the field's range, or the one German message that names
// the field and says what it takes.
#include <QString>
#include <optional>

namespace numberfields {

struct Field {
    QString name; // as the dialog labels it, for the message
    int minimum = 0;
    std::optional<int> maximum;
    std::optional<int> ifEmpty; // the value of an empty field; none: empty is refused
};

struct Reading {
    int value = 0;
    QString refusal; // empty when the text was taken
    bool ok() const { return refusal.isEmpty(); }
};

// The text with blanks around it removed, read as a decimal whole number.
Reading read(const QString &text, const Field &field);

// "Bitte geben Sie bei „<name>“ eine ganze Zahl von <min> bis <max> ein."
// or, without a maximum, "... eine ganze Zahl ab <min> ein."
QString refusal(const Field &field);

} // namespace numberfields
