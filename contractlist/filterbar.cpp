// The filter bar under the contract grid: one criterion, one value, start
// and stop. Every typed or picked value reaches the database as a parameter.
#include "app/globals.h"
#include "app/tform1.h"
#include "data/clock.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "widgets/dialogs.h"
#include "widgets/dateeditempty.h"
#include "ui_TForm1.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The key criteria: the master table, its key and name, and the contract
// column that is compared with the key.
struct KeyCriterion {
    int item;
    const char *table, *key, *name, *column;
};
constexpr KeyCriterion KeyCriteria[] = {
    {2, "Vertragsarten", "VAID", "Bezeichnung", "Vertragsart"},
    {3, "VertragsStatus", "STID", "Bezeichnung", "Status"},
    {4, "Kategorien", "KID", "Bezeichnung", nullptr},
    {6, "Lagerstellen", "LID", "Bezeichnung", "Lagerstelle"},
    {7, "Unternehmen", "UID", "Bezeichnung", "Unternehmen"},
    {8, "Abteilungen", "AID", "Bezeichnung", "Abteilung"},
    {9, "Bearbeiter", "BID", "Nachname", "Bearbeiter"},
    {10, "Vertragspartner", "VPID", "Bezeichnung", "VPartner"},
    {11, "Ansprechpartner", "APID", "Nachname", "Ansprechpartner"},
};

const KeyCriterion *keyCriterion(int item)
{
    for (const KeyCriterion &k : KeyCriteria)
        if (k.item == item)
            return &k;
    return nullptr;
}

const QString FullList = QStringLiteral("Select * from Vertragstabelle");

} // namespace

QDateTime TForm1::endOfDay(const QDate &day) { return QDateTime(day, QTime(23, 59, 59, 99)); }

QString TForm1::likePrefixPattern(Provider provider, const QString &text)
{
    QString p = text;
    if (provider == Provider::MySQL)
        p.replace(QLatin1Char('\\'), QLatin1String("\\\\")); // MySQL's LIKE escapes with a backslash
    else if (provider == Provider::SQLServer)
        p.replace(QLatin1Char('['), QLatin1String("[[]")); // SQL Server reads [..] as a set
    return p + QLatin1Char('%');
}

QStringList TForm1::filterSql(int criterion)
{
    const QString where = QStringLiteral("where ");
    switch (criterion) {
    case 1: return {FullList, where + QStringLiteral("Vertragstitel like :Suche")};
    case 5: return {FullList, where + QStringLiteral("VertragsNr like :Suche")};
    case 4:
        return {FullList, where + QStringLiteral("VertragsID in (Select VID from KatZuordnung where KIH = :ID)")};
    case 12: return {FullList, where + QStringLiteral("KEText = :KEText")};
    // End dates are compared by day: from the day's start to the next day's.
    case 13: return {FullList, where + QStringLiteral("VEnde >= :datum and VEnde < :datumBis")};
    case 14: return {FullList, where + QStringLiteral("vende>=:datum")};
    case 15: return {FullList, where + QStringLiteral("vende<:datum")};
    case 16: return {FullList, where + QStringLiteral("Wiedervorlage <= :aktDatum")};
    default:
        if (const KeyCriterion *k = keyCriterion(criterion))
            return {FullList, where + QLatin1String(k->column) + QStringLiteral(" = :ID")};
        return {FullList};
    }
}

void TForm1::setUpFilterBar()
{
    connect(ui->ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(ui->btn_StartFilter, &QAbstractButton::clicked, this, [this] { QVOfficeButton28Click(); });
    connect(ui->btn_StopFilter, &QAbstractButton::clicked, this, [this] { QVOfficeButton27Click(); });
    connect(ui->Edit1, &QLineEdit::returnPressed, this, [this] { QVOfficeButton28Click(); });
    ui->ComboBox3->hide();
    ui->btn_StopFilter->hide();
}

void TForm1::ComboBox1Change()
{
    const int item = ui->ComboBox1->currentIndex();
    ui->Edit1->setEnabled(true);
    ui->btn_StartFilter->setEnabled(true);
    ui->btn_StopFilter->hide();

    const bool list = keyCriterion(item) != nullptr;
    const bool cost = item == 12;
    const bool date = item >= 13 && item <= 15;
    ui->Edit1->setVisible(!list && !cost && !date);
    ui->ComboBox2->setVisible(list);
    ui->ComboBox4->setVisible(cost);
    ui->DateEdit1->setVisible(date);
    ui->ComboBox3->hide();

    if (item <= 0) {
        ui->Edit1->clear();
        ui->Edit1->setEnabled(false);
        ui->btn_StartFilter->setEnabled(false);
    } else if (item == 1 || item == 5) {
        ui->Edit1->clear();
    } else if (const KeyCriterion *k = keyCriterion(item)) {
        ui->ComboBox2->clear();
        ui->ComboBox3->clear();
        Dataset *q = DM->SuchQuery;
        q->close();
        q->setSql(QStringLiteral("Select * From %1 order by %2")
                      .arg(DM->ADOConnection1->quoteIdentifier(QLatin1String(k->table)),
                           DM->ADOConnection1->quoteIdentifier(QLatin1String(k->name))));
        q->open();
        for (q->first(); !q->eof(); q->next()) {
            ui->ComboBox2->addItem(q->asString(QLatin1String(k->name)));
            ui->ComboBox3->addItem(q->asString(QLatin1String(k->key)));
        }
        q->close();
        ui->ComboBox2->setCurrentIndex(-1); // no name is preselected
    } else if (date) {
        ui->DateEdit1->setDate(Clock::today());
    } else if (item == 16) {
        ui->Edit1->setEnabled(false);
    }
}

void TForm1::filterBarRunning()
{
    ui->ComboBox1->setEnabled(false);
    ui->ComboBox2->setEnabled(false);
    ui->ComboBox4->setEnabled(false);
    ui->DateEdit1->setEnabled(false);
    ui->Edit1->setReadOnly(true);
    ui->Edit1->setEnabled(false);
    ui->btn_StopFilter->show();
    ui->btn_StartFilter->hide();
}

void TForm1::filterBarIdle()
{
    ui->btn_StartFilter->show();
    ui->btn_StopFilter->hide();
    ui->ComboBox1->setEnabled(true);
    ui->ComboBox2->setEnabled(true);
    ui->ComboBox4->setEnabled(true);
    ui->Edit1->setEnabled(true);
    ui->DateEdit1->setEnabled(true);
    ui->Edit1->setReadOnly(false);
    ui->Edit1->clear();
}

void TForm1::openFullList()
{
    Dataset *list = DM->VTabelle;
    list->close();
    list->setSql(FullList);
    list->open();
}

void TForm1::QVOfficeButton28Click()
{
    const int item = ui->ComboBox1->currentIndex();
    const KeyCriterion *key = keyCriterion(item);
    QString keyValue;
    if (key) {
        const int chosen = ui->ComboBox2->currentIndex();
        if (chosen < 0 || chosen >= ui->ComboBox3->count())
            return; // no name chosen: nothing to look for
        keyValue = ui->ComboBox3->itemText(chosen);
    }
    if (item == 12 && ui->ComboBox4->currentIndex() < 0)
        return;
    if (item >= 13 && item <= 15 && !ui->DateEdit1->date().isValid())
        return; // an empty date starts nothing

    filterBarRunning();
    Dataset *list = DM->VTabelle;
    const Provider provider = DM->ADOConnection1->provider();

    if (item <= 0)
        return;
    if (item == 1 || item == 5) {
        if (ui->Edit1->text().isEmpty())
            return;
        list->close();
        list->setSql(filterSql(item));
        list->setParam(QStringLiteral("Suche"), likePrefixPattern(provider, ui->Edit1->text()));
        list->open();
        return;
    }
    if (item == 4) {
        Dataset *k = DM->KatZuOrd;
        k->close();
        k->setSql(QStringLiteral("Select * From KatZuordnung where KIH = :KIH"));
        k->setParam(QStringLiteral("KIH"), keyValue.toLongLong());
        k->open();
        const bool found = !k->isEmpty();
        k->close();
        if (!found) {
            dialogs::messageDlg(QStringLiteral("Es wurde kein Eintrag mit dieser Kategorie gefunden!"),
                                dialogs::MsgKind::Information, dialogs::Ok);
            filterBarIdle();
            return;
        }
    }
    if (key) {
        list->close();
        list->setSql(filterSql(item));
        list->setParam(QStringLiteral("ID"), keyValue.toLongLong());
        list->open();
        return;
    }
    if (item == 12) {
        list->close();
        list->setSql(filterSql(item));
        list->setParam(QStringLiteral("KEText"), ui->ComboBox4->currentText());
        list->open();
        return;
    }
    if (item >= 13 && item <= 15) {
        const QDate day = ui->DateEdit1->date();
        list->close();
        list->setSql(filterSql(item));
        list->setParam(QStringLiteral("datum"), QDateTime(day, QTime(0, 0)));
        list->setParam(QStringLiteral("datumBis"), QDateTime(day.addDays(1), QTime(0, 0)));
        list->open();
        return;
    }
    if (item == 16) {
        list->close();
        list->setSql(filterSql(item));
        list->setParam(QStringLiteral("aktDatum"), endOfDay(Clock::today()));
        try {
            list->open();
        } catch (const DbError &e) {
            // the bar stays running: its stop button brings the full list back
            dialogs::messageDlg(QStringLiteral("Die Wiedervorlagen konnten nicht gelesen werden:\n%1").arg(e.text()),
                                dialogs::MsgKind::Error, dialogs::Ok);
        }
    }
}

void TForm1::QVOfficeButton27Click()
{
    openFullList();
    filterBarIdle();
}
