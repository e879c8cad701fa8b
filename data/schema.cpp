#include "data/schema.h"

#include <QHash>

namespace schema {
namespace {

// Only blanks separate names, so a dotted name such as Unternehmen.Bezeichnung stays one entry. A
// doubled or trailing blank adds no empty name.
QStringList split(const char *names) { return QString::fromUtf8(names).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

QStringList contractColumns()
{
    QStringList c =
        split("VertragsID VertragsNr RVertragsNr Vertragsart Vertragstyp Vertragstitel Beschreibung Status "
              "Abschlussdatum VBegin VEnde Laufzeit MLaufzeit kmoeglichfzum KFrist kmoeglichzum kam kzum "
              "kbestaetigt KTermin Wiedervorlage AktenNr Lagerstelle Stockwerk RaumNr Bemerkungen Unternehmen "
              "Abteilung Bearbeiter VPartner Ansprechpartner Kosten KEText Ertraege Zahlungsweise CurID "
              "Autoverlaengerung autoverl Filespath");
    for (int i = 1; i <= 10; ++i)
        c << QStringLiteral("BenDef%1").arg(i);
    c << QStringLiteral("WVMail") << QStringLiteral("EskMail");
    return c;
}

const QHash<QString, QStringList> &all()
{
    static const QHash<QString, QStringList> tables = [] {
        QHash<QString, QStringList> t;
        const char *address = "Bezeichnung Strasse PLZ Ort Land Homepage Telefon Fax Email";
        t.insert(QStringLiteral("Vertraege"), contractColumns());
        t.insert(QStringLiteral("Unternehmen"), split("UID") + split(address));
        t.insert(QStringLiteral("Abteilungen"), split("AID UID Bezeichnung"));
        t.insert(QStringLiteral("Bearbeiter"), split("BID AID Nachname Vorname Telefon Email Fax mobil Anrede"));
        t.insert(QStringLiteral("Vertragspartner"), split("VPID") + split(address));
        t.insert(QStringLiteral("Ansprechpartner"), split("APID VPID Nachname Vorname Anrede Telefon Fax Email Mobil"));
        t.insert(QStringLiteral("Vertragsarten"), split("VAID Bezeichnung Bemerkungen"));
        t.insert(QStringLiteral("VertragsStatus"), split("STID Bezeichnung Bemerkungen"));
        t.insert(QStringLiteral("KFrist"), split("KFID Bezeichnung Anzahl KalEinheiten"));
        t.insert(QStringLiteral("KMoeglich"), split("KMID Bezeichnung"));
        t.insert(QStringLiteral("Lagerstellen"), split("LID Bezeichnung Strasse PLZ Ort Land"));
        t.insert(QStringLiteral("Anreden"), split("AID Bezeichnung"));
        t.insert(QStringLiteral("Zahlungsweise"), split("ZID Bezeichnung"));
        t.insert(QStringLiteral("Kategorien"), split("KID Bezeichnung"));
        t.insert(QStringLiteral("Waehrung"), split("CID Bezeichnung"));
        t.insert(QStringLiteral("optionen"),
                 split("WVZeitraum RefreshTime DefaultCur Login autologoff minpasswordlength maxpasswordage maxlogon "
                       "stdStyle unlockcontract StdUnternehmen AutoKTermin AutoWV AutoRepeat complexpassword Mandanten "
                       "ShowFiles Login1Password authdomain"));
        t.insert(QStringLiteral("Columns"), split("ID Fieldname FieldTitle Width Position Visible NewFieldName"));
        t.insert(
            QStringLiteral("Users"),
            split(
                "ID UserID Lastname Firstname Rights PW LastLogon Locked PWChange GroupID Status deleted logoncount"));
        t.insert(
            QStringLiteral("rights"),
            split("ID Title Mandant MandantID Design Filter ContractData ContractNew ContractDelete ContractEdit "
                  "PrintItem PrintList PrintList2 Printing Export Options TablesEdit UserDefinedValues Config "
                  "Management UserNew UserEdit UserDelete UserLock UserUnlock UserPWChnage GrpNew GrpEdit GrpDelete "
                  "Rights Security"));
        t.insert(QStringLiteral("groups"), split("ID Title"));
        t.insert(QStringLiteral("NOpendItems"), split("ID VID OpenFromID openDT"));
        t.insert(QStringLiteral("Memos"), split("ID VertragsID MemoTitel Memo"));
        t.insert(QStringLiteral("Dateien"), split("ID VID Dateiname Dateipfad Dateiendung Dateityp"));
        t.insert(QStringLiteral("KatZuordnung"), split("KZID VID KIH"));
        QStringList templ = split("ID Title");
        templ += contractColumns();
        templ << QStringLiteral("Kats");
        t.insert(QStringLiteral("ContractTemplates"), templ);
        t.insert(QStringLiteral("DBVersion"), split("dbversion"));
        return t;
    }();
    return tables;
}

} // namespace

QStringList columns(const QString &table)
{
    // A hash lookup would be case-sensitive, so the keys are compared one by one and "vertraege"
    // finds Vertraege. Keys must differ in more than case, or the hash order would decide which
    // one answers.
    for (auto it = all().cbegin(); it != all().cend(); ++it)
        if (it.key().compare(table, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

QStringList tables()
{
    // QHash gives its keys in no fixed order; sorting makes the result repeatable.
    QStringList t = all().keys();
    t.sort(Qt::CaseInsensitive);
    return t;
}

QStringList viewColumns()
{
    return contractColumns() +
           split("Bezeichnung Bezeichnung_1 Bezeichnung_2 Zahlungsweise.Bezeichnung Bezeichnung_3 Bearbeiter.Nachname "
                 "Bezeichnung_4 Unternehmen.Bezeichnung Ansprechpartner.Nachname KFrist.Bezeichnung Bezeichnung_5 "
                 "Bezeichnung_6");
}

} // namespace schema
