#pragma once
// An edit for an amount of money in the user's locale, with two decimals,
// right-aligned, that can be empty. Empty stands for no amount (NULL).
//
// The edit keeps the value it was given: as long as its text is the one it
// showed for that value, value() returns the value itself, unrounded, so
// that opening and saving a record does not round a stored 12.345 to
// 12.35. Once the text is changed, value() is what the text says.
//
//     edt_Betrag->setValue(ds->value("Kosten"));   // NULL shows empty
//     ...
//     ds->setValue("Kosten", edt_Betrag->value()); // NULL when empty
#include <QLineEdit>
#include <QVariant>

class AmountEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit AmountEdit(QWidget *parent = nullptr);

    static constexpr int Decimals = 2;

    // A number (double, int, numeric text in C notation) or NULL/invalid
    // for empty. Shows it with two decimals.
    void setValue(const QVariant &value);
    // The given value while the text is unchanged, else the typed amount;
    // a NULL double when empty; the given value again when the text is no
    // amount (see isAcceptable()).
    QVariant value() const;
    bool isEmpty() const { return text().trimmed().isEmpty(); }
    // The amount as a number; 0 when empty.
    double amount() const { return value().toDouble(); }
    // Whether the text is empty or an amount.
    bool isAcceptable() const;

    // The text for an amount in the user's locale (no group separators).
    static QString format(double amount);
    // Reads a text in the user's locale (group separators allowed); a
    // decimal point is also read when the locale has another separator
    // and the text could not mean anything else. ok is false for no amount.
    static double parse(const QString &text, bool *ok);

private:
    void tidy();

    QVariant m_value; // as given
    QString m_shown;  // the text shown for it
};
