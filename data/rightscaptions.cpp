#include "data/rightscaptions.h"

#include "data/fieldvalues.h"

namespace rightscaptions {

const std::array<RightsCaption, 21> RightsCaptionTable = {{
    {"Vertrag erstellen", "ContractNew"},
    {"Vertrag bearbeiten", "ContractEdit"},
    {"Vertrag löschen", "ContractDelete"},
    {"Vertrag drucken", "PrintItem"},
    {"Vertragsliste drucken", "PrintList"},
    {"Ablaufliste drucken", "PrintList2"},
    {"Datenexport", "Export"},
    {"Benutzer erstellen", "UserNew"},
    {"Benutzer ändern", "UserEdit"},
    {"Benutzer löschen", "UserDelete"},
    {"Benutzer entsperren", "UserUnlock"},
    {"Benutzer sperren", "UserLock"},
    {"Gruppe erstellen", "GrpNew"},
    {"Gruppenbezeichnung ändern", "GrpEdit"},
    {"Gruppe löschen", "GrpDelete"},
    {"Stammtabellen bearbeiten", "Tablesedit"},
    {"Benutzerdef. Felder", "UserDefinedValues"},
    {"Einstellungen", "Config"},
    {"Design ändern (Win only)", "Design"},
    {"Daten filtern", "Filter"},
    {"Passwort ändern", "UserPWChnage"},
}};

QString caption(const RightsCaption &entry) { return QString::fromUtf8(entry.caption); }

QString column(const RightsCaption &entry) { return QString::fromLatin1(entry.column); }

namespace {
bool isTrue(const QVariantHash &row, const QString &col)
{
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.key().compare(col, Qt::CaseInsensitive) == 0)
            return fieldvalues::normalise(it.value(), FieldType::Boolean).toBool();
    return false;
}
} // namespace

QStringList captionsToTick(const QVariantHash &row)
{
    QStringList out;
    for (const RightsCaption &e : RightsCaptionTable)
        if (isTrue(row, column(e)))
            out << caption(e);
    return out;
}

QList<std::pair<QString, bool>> columnValues(const QStringList &ticked)
{
    QList<std::pair<QString, bool>> out;
    for (const RightsCaption &e : RightsCaptionTable)
        out.push_back({column(e), ticked.contains(caption(e))});
    return out;
}

} // namespace rightscaptions
