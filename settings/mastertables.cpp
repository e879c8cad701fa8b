/*
 * Holds the fixed descriptions that drive the master-table page: the entry text, database table,
 * key, select statement and shown columns. Small helpers build the column lists that several
 * tables share, and build() combines them with the statements. all() runs build() once and
 * afterwards returns the same list. The editor takes statement, key and widths from it, while the
 * model takes fields, captions and length limits.
 */
#include "settings/mastertables.h"

namespace mastertables {

namespace {

// The two single quotes after a name condition: rows with an empty name
// are not listed.
const QString NotEmpty = QStringLiteral("''");

// The column list for tables that show nothing but a name. The length limit is 255 unless given:
// "Anreden" passes 50 and "Währung" 10.
QList<ShownColumn> names(int width, int maxLength = 255)
{
    return {{QStringLiteral("Bezeichnung"), QStringLiteral("Bezeichnung"), width, maxLength}};
}

// Shared by "Ansprechpartner" and "Bearbeiter", which differ here only in the limit for the mobile
// number, 255 against 50. The field names must match the columns in both select statements, since
// cells are looked up and written by field.
QList<ShownColumn> people(int mobileLength)
{
    // the mobile number is shown as "Handy" and written to its own column
    return {{QStringLiteral("Nachname"), QStringLiteral("Nachname"), 250, 255},
            {QStringLiteral("Vorname"), QStringLiteral("Vorname"), 250, 255},
            {QStringLiteral("Telefon"), QStringLiteral("Telefon"), 100, 255},
            {QStringLiteral("Fax"), QStringLiteral("Fax"), 100, 255},
            {QStringLiteral("Email"), QStringLiteral("Email"), 250, 255},
            {QStringLiteral("Mobil"), QStringLiteral("Handy"), 100, mobileLength}};
}

// Widths are matched to fields by position, so the list must follow the order below: five entries
// without web, nine with it. The field name serves as the caption too.
QList<ShownColumn> address(const QList<int> &widths, bool web)
{
    QStringList fields = {QStringLiteral("Bezeichnung"), QStringLiteral("Strasse"), QStringLiteral("PLZ"),
                          QStringLiteral("Ort"), QStringLiteral("Land")};
    if (web)
        fields << QStringLiteral("Homepage") << QStringLiteral("Telefon") << QStringLiteral("Fax")
               << QStringLiteral("Email");
    QList<ShownColumn> out;
    // For i = 2 the field is PLZ, which gets the third width, 80, and a limit of 50; the other
    // fields get 255. value(i) returns 0 for a missing width instead of reading past the end, and
    // a column of width 0 would not be visible.
    for (int i = 0; i < fields.size(); ++i)
        out.push_back({fields[i], fields[i], widths.value(i), fields[i] == QLatin1String("PLZ") ? 50 : 255});
    return out;
}

// The order is the drop-down's order, and the editor compares positions with CompanyEntry and
// CurrencyEntry. Counted from 0, "Unternehmen" is at 8 and "Währung" at 13, so an entry inserted
// before them shifts both. Each statement must select the key and the fields of its shown columns.
// Where a name condition stands, rows with a NULL name drop out too, because a comparison with
// NULL is not true. "Vertragspartner" and "Vertragsstatus" also leave out keys up to 1, so those
// rows can be neither edited nor deleted on this page.
QList<MasterTable> build()
{
    // One width per field of address() with web, shared by "Unternehmen" and "Vertragspartner"; a
    // change here affects both grids.
    const QList<int> firms = {250, 150, 80, 150, 150, 150, 100, 100, 150};
    return {
        {QStringLiteral("Abteilungen"), QStringLiteral("Abteilungen"), QStringLiteral("AID"),
         QStringLiteral("Select AID, Bezeichnung From Abteilungen Where Bezeichnung<>") + NotEmpty, names(450)},
        {QStringLiteral("Anreden"), QStringLiteral("Anreden"), QStringLiteral("AID"),
         QStringLiteral("Select AID, Bezeichnung From Anreden"), names(450, 50)},
        {QStringLiteral("Ansprechpartner"), QStringLiteral("Ansprechpartner"), QStringLiteral("APID"),
         QStringLiteral(
             "Select APID, Nachname, Vorname, Telefon, Fax, Email, Mobil  From Ansprechpartner  Where Nachname<>") +
             NotEmpty,
         people(255)},
        {QStringLiteral("Bearbeiter"), QStringLiteral("Bearbeiter"), QStringLiteral("BID"),
         QStringLiteral(
             "Select BID, Nachname, Vorname, Telefon, Fax, Email, Mobil  From Bearbeiter  Where Nachname<>") +
             NotEmpty,
         people(50)},
        {QStringLiteral("Kategorien"), QStringLiteral("Kategorien"), QStringLiteral("KID"),
         QStringLiteral("Select KID, Bezeichnung From Kategorien  Where Bezeichnung<>") + NotEmpty, names(450)},
        {QStringLiteral("Kündigungsfristen"),
         QStringLiteral("KFrist"),
         QStringLiteral("KFID"),
         QStringLiteral("Select KFID, Bezeichnung, Anzahl, KalEinheiten From KFrist  Where Bezeichnung<>") + NotEmpty,
         {{QStringLiteral("Bezeichnung"), QStringLiteral("Bezeichnung"), 290, 255},
          {QStringLiteral("Anzahl"), QStringLiteral("Anzahl"), 80, 0},
          {QStringLiteral("KalEinheiten"), QStringLiteral("KalEinheiten"), 80, 5}}},
        {QStringLiteral("Kündigungsmöglichkeiten"), QStringLiteral("KMoeglich"), QStringLiteral("KMID"),
         QStringLiteral("Select KMID, Bezeichnung From KMoeglich Where Bezeichnung<>") + NotEmpty, names(450)},
        {QStringLiteral("Lagerstellen"), QStringLiteral("Lagerstellen"), QStringLiteral("LID"),
         QStringLiteral("Select LID, Bezeichnung, Strasse, PLZ, Ort, Land From Lagerstellen Where Bezeichnung<>") +
             NotEmpty,
         address({250, 150, 80, 150, 150}, false)},
        {QStringLiteral("Unternehmen"), QStringLiteral("Unternehmen"), QStringLiteral("UID"),
         QStringLiteral(
             "Select UID, Bezeichnung, Strasse, PLZ, Ort, Land, Homepage, Telefon, Fax, Email  From Unternehmen "
             "Where Bezeichnung<>") +
             NotEmpty,
         address(firms, true)},
        {QStringLiteral("Vertragsarten"), QStringLiteral("Vertragsarten"), QStringLiteral("VAID"),
         QStringLiteral("Select VAID, Bezeichnung From Vertragsarten Where Bezeichnung<>") + NotEmpty, names(450)},
        {QStringLiteral("Vertragspartner"), QStringLiteral("Vertragspartner"), QStringLiteral("VPID"),
         QStringLiteral("Select VPID, Bezeichnung, Strasse, PLZ, Ort, Land, Homepage, Telefon, Fax, Email  From "
                        "Vertragspartner Where Bezeichnung<>") +
             NotEmpty + QStringLiteral(" and VPID>1"),
         address(firms, true)},
        {QStringLiteral("Vertragsstatus"), QStringLiteral("VertragsStatus"), QStringLiteral("STID"),
         QStringLiteral("Select STID, Bezeichnung From VertragsStatus Where Bezeichnung<>") + NotEmpty +
             QStringLiteral(" and STID>1"),
         names(450)},
        {QStringLiteral("Zahlungsweise"), QStringLiteral("Zahlungsweise"), QStringLiteral("ZID"),
         QStringLiteral("Select ZID, Bezeichnung From Zahlungsweise Where Bezeichnung<>") + NotEmpty, names(450)},
        {QStringLiteral("Währung"), QStringLiteral("Waehrung"), QStringLiteral("CID"),
         QStringLiteral("Select CID, Bezeichnung From Waehrung Where Bezeichnung<>") + NotEmpty, names(450, 10)},
    };
}

} // namespace

const QList<MasterTable> &all()
{
    // Built at the first call and kept until the program ends, so pointers to its entries, such as
    // the one the model holds, stay valid. The first call must come after static initialisation,
    // because build() reads NotEmpty.
    static const QList<MasterTable> tables = build();
    return tables;
}

} // namespace mastertables
