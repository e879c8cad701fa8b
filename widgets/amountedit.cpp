#include "widgets/amountedit.h"

#include <QLocale>
#include <QValidator>
#include <cmath>

namespace {
// Lets through what can become an amount: digits, the locale's separators
// and a leading minus sign.
class AmountValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        const QLocale loc;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input[i];
            if (c.isDigit() || c == loc.decimalPoint().front() || c == loc.groupSeparator().front() ||
                c == QLatin1Char('.') || c == QLatin1Char(','))
                continue;
            if ((c == loc.negativeSign().front() || c == QLatin1Char('-')) && i == 0)
                continue;
            if (c == QLatin1Char(' '))
                continue;
            return Invalid;
        }
        bool ok = false;
        AmountEdit::parse(input, &ok);
        return ok || input.trimmed().isEmpty() ? Acceptable : Intermediate;
    }
};
} // namespace

AmountEdit::AmountEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new AmountValidator(this));
    setValue(QVariant());
    connect(this, &QLineEdit::editingFinished, this, &AmountEdit::tidy);
}

QString AmountEdit::format(double amount)
{
    QLocale loc;
    loc.setNumberOptions(loc.numberOptions() | QLocale::OmitGroupSeparator);
    return loc.toString(amount, 'f', Decimals);
}

double AmountEdit::parse(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    bool good = false;
    double v = 0;
    if (!t.isEmpty()) {
        const QLocale loc;
        // The locale's reading comes first: in German "1.234" is 1234, and only a text it rejects,
        // such as "12.50", is tried with a decimal point.
        v = loc.toDouble(t, &good);
        if (!good) {
            // "12.50" typed with a locale that writes "12,50"
            const QString sep = loc.decimalPoint();
            if (sep != QLatin1String(".") && t.count(QLatin1Char('.')) == 1 && !t.contains(sep))
                v = QLocale::c().toDouble(t, &good);
        }
    }
    if (ok)
        *ok = good && std::isfinite(v);
    return good ? v : 0.0;
}

void AmountEdit::setValue(const QVariant &value)
{
    bool ok = false;
    double d = 0;
    if (value.isValid() && !value.isNull()) {
        if (value.typeId() == QMetaType::QString)
            d = QLocale::c().toDouble(value.toString().trimmed(), &ok);
        else
            d = value.toDouble(&ok);
    }
    if (ok) {
        m_value = QVariant(d);
        m_shown = format(d);
    } else {
        m_value = QVariant(QMetaType::fromType<double>());
        m_shown.clear();
    }
    setText(m_shown);
}

bool AmountEdit::isAcceptable() const
{
    bool ok = false;
    parse(text(), &ok);
    return ok || isEmpty();
}

QVariant AmountEdit::value() const
{
    // A given 7.456 shows as 7.46 and comes back as 7.456, even if the user edits the text and
    // then restores it. A typed 7.456 gives round(745.6) / 100, that is 7.46.
    if (text() == m_shown)
        return m_value;
    if (isEmpty())
        return QVariant(QMetaType::fromType<double>());
    bool ok = false;
    const double d = parse(text(), &ok);
    if (!ok)
        return m_value;
    return QVariant(std::round(d * 100.0) / 100.0);
}

void AmountEdit::tidy()
{
    // Show a typed amount as the edit writes amounts; the value stays what
    // was typed (rounded to cents).
    if (text() == m_shown || isEmpty())
        return;
    bool ok = false;
    const double d = parse(text(), &ok);
    if (!ok) {
        setText(m_shown);
        return;
    }
    const QString t = format(std::round(d * 100.0) / 100.0);
    // setText does not emit editingFinished, so rewriting the text does not call tidy() again.
    if (t != text())
        setText(t);
}
