/*
 * Turns the text of a number field into an int within the field's range, or into the German
 * refusal that read() gets from refusal().
 */
#include "settings/numberfields.h"

namespace numberfields {

QString refusal(const Field &field)
{
    if (field.maximum)
        return QStringLiteral("Bitte geben Sie bei „%1“ eine ganze Zahl von %2 bis %3 ein.")
            .arg(field.name)
            .arg(field.minimum)
            .arg(*field.maximum);
    return QStringLiteral("Bitte geben Sie bei „%1“ eine ganze Zahl ab %2 ein.").arg(field.name).arg(field.minimum);
}

Reading read(const QString &text, const Field &field)
{
    Reading r;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        if (field.ifEmpty)
            r.value = *field.ifEmpty;
        else
            r.refusal = refusal(field);
        return r;
    }
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    // toInt() also fails on overflow, so with a range of 1 to 10 both "11" and "99999999999" are
    // refused.
    if (!ok || v < field.minimum || (field.maximum && v > *field.maximum)) {
        r.refusal = refusal(field);
        return r;
    }
    r.value = v;
    return r;
}

} // namespace numberfields
