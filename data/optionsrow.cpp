/*
 * Reads the first options row into a copy of the current options, so a member not assigned here
 * keeps its present value. Two small helpers replace NULL with a default where the type's own 0 or
 * false would be the wrong answer or the default should be plain to see.
 */
#include "data/optionsrow.h"

#include "data/dataset.h"

#include <algorithm>

ProgramOptions readOptionsRow(Dataset &o, const ProgramOptions &current)
{
    o.open();
    o.first();
    const auto orNull = [&o](const char *column, int ifNull) {
        const QString c = QLatin1String(column);
        return o.isNull(c) ? ifNull : o.asInteger(c);
    };
    const auto boolOrNull = [&o](const char *column, bool ifNull) {
        const QString c = QLatin1String(column);
        return o.isNull(c) ? ifNull : o.asBoolean(c);
    };
    ProgramOptions r = current;
    r.LoginMode = quint8(orNull("Login", 99));
    r.ComplexPasswords = boolOrNull("complexpassword", false);
    r.MinPasswordLength = qint8(orNull("minpasswordlength", 0));
    r.MaxPasswordAge = orNull("maxpasswordage", 0);
    // A signed 8-bit value, 0 to 127: anything else stored would make the
    // limit negative or huge.
    r.MaxLogonAttempts = quint8(std::clamp(orNull("maxlogon", 0), 0, 127));
    r.RefreshSeconds = orNull("RefreshTime", 0);
    r.WVZeitraum = o.asInteger(QStringLiteral("WVZeitraum"));
    r.AutoWV = o.asBoolean(QStringLiteral("AutoWV"));
    r.AutoKTermin = o.asBoolean(QStringLiteral("AutoKTermin"));
    r.DefaultCur = o.asInteger(QStringLiteral("DefaultCur"));
    r.FilesEnabled = true; // attached files are on whatever the row holds
    // The fallback is the current value, so a NULL column does not reset it.
    r.StdUnternehmen = orNull("StdUnternehmen", current.StdUnternehmen);
    r.Mandanten = boolOrNull("Mandanten", true);
    r.UnlockContractMinutes = orNull("unlockcontract", 15);
    return r;
}
