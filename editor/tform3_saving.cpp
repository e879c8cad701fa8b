// Saving and cancelling in the contract editor, and the controls that show
// fields of the contract record.
#include "data/datamodule.h"
#include "data/programstate.h"
#include "data/dberror.h"
#include "widgets/dialogs.h"
#include "data/schema.h"
#include "widgets/amountedit.h"
#include "widgets/dateeditempty.h"
#include "editor/editlock.h"
#include "editor/lookupcombo.h"
#include "editor/tform3.h"
#include "ui_TForm3.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

struct TextField {
    QLineEdit *edit;
    const char *column;
    const char *caption;
    int size;
};

QList<TextField> textFields(Ui::TForm3 *ui)
{
    QList<TextField> f = {
        {ui->edt_Bezeichnung, "Vertragstitel", "Bezeichnung", 255},
        {ui->edt_VertragsNr, "VertragsNr", "VertragsNr.", 50},
        {ui->edt_Stockwerk, "Stockwerk", "Stockwerk", 255},
        {ui->edt_Raumnr, "RaumNr", "RaumNr.", 255},
        {ui->edt_Aktennr, "AktenNr", "AktenNr.", 255},
    };
    QLineEdit *benDef[] = {ui->edt_BenDef1, ui->edt_BenDef2, ui->edt_BenDef3, ui->edt_BenDef4, ui->edt_BenDef5,
                           ui->edt_BenDef6, ui->edt_BenDef7, ui->edt_BenDef8, ui->edt_BenDef9, ui->edt_BenDef10};
    static const char *const benDefColumns[] = {"BenDef1", "BenDef2", "BenDef3", "BenDef4", "BenDef5",
                                                "BenDef6", "BenDef7", "BenDef8", "BenDef9", "BenDef10"};
    static const char *const benDefCaptions[] = {"Benutzer definiert1", "Benutzer definiert2", "Benutzer definiert3",
                                                 "Benutzer definiert4", "Benutzer definiert5", "Benutzer definiert6",
                                                 "Benutzer definiert7", "Benutzer definiert8", "Benutzer definiert9",
                                                 "Benutzer definiert10"};
    for (int i = 0; i < 10; ++i)
        f.push_back({benDef[i], benDefColumns[i], benDefCaptions[i], 255});
    return f;
}

} // namespace

QList<DateEditEmpty *> TForm3::dateEdits() const
{
    return {ui->dtedt_Abschluss, ui->dtedt_VBegin, ui->dtedt_VEnde, ui->dtedt_KTermin,
            ui->dtedt_WV,        ui->dtedt_KAm,    ui->dtedt_KZum, ui->dtedt_Kbestaetigt};
}

void TForm3::loadBoundFields()
{
    Dataset *c = DM->Vertraege;
    for (const TextField &f : textFields(ui)) {
        f.edit->setMaxLength(f.size);
        f.edit->setText(c->asString(QLatin1String(f.column)));
    }
    ui->mem_Beschreibung->setPlainText(c->asString(QStringLiteral("Beschreibung")));
    ui->edt_Betrag->setValue(c->value(QStringLiteral("Kosten")));
}

QString TForm3::checkInput() const
{
    for (const TextField &f : textFields(ui))
        if (f.edit->text().size() > f.size)
            return QStringLiteral("Der Text im Feld „%1“ ist zu lang (höchstens %2 Zeichen).").arg(QLatin1String(f.caption)).arg(f.size);
    if (!ui->edt_Betrag->isAcceptable())
        return QStringLiteral("„%1“ ist kein gültiger Betrag.").arg(ui->edt_Betrag->text());
    const QString count = ui->edt_autoverl->text().trimmed();
    if (!count.isEmpty() && count != QLatin1String("0")) {
        bool ok = false;
        const int n = count.toInt(&ok);
        if (!ok || n < 1 || n > 9999)
            return QStringLiteral("Die Anzahl für „Automatisch Verlängern“ muss eine ganze Zahl von 1 bis 9999 sein.");
        if (ui->cbb_autoverl->currentIndex() < 0)
            return QStringLiteral("Bitte wählen Sie für „Automatisch Verlängern“ Monate oder Jahre.");
    }
    return QString();
}

QString TForm3::extensionPeriod() const
{
    const QString count = ui->edt_autoverl->text().trimmed();
    if (count.isEmpty() || count == QLatin1String("0"))
        return QString();
    return (ui->cbb_autoverl->currentIndex() == 0 ? QStringLiteral("M") : QStringLiteral("J")) + QString::number(count.toInt());
}

void TForm3::QVOfficeButton2Click()
{
    qInfo("Speichern Start %s", qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;

    // a lookup field that has the focus resolves its name first
    ui->edt_BenDef10->setFocus();
    QApplication::processEvents();

    const QString problem = checkInput();
    if (!problem.isEmpty()) {
        dialogs::messageDlg(problem, dialogs::MsgKind::Error, dialogs::Ok);
        return;
    }

    Dataset *c = DM->Vertraege;
    const bool change = windowTitle() == QStringLiteral("Eintrag ändern");
    const bool lockHeld = change && Program.options.loginKind() == LoginKind::UserLogin;
    // What the record holds now, to put back if the save fails.
    const Dataset::State stateBefore = c->state();
    QVariantMap before;
    for (int col = 0; col < c->fieldCount(); ++col)
        if (c->fieldDef(col).kind == FieldKind::Data)
            before.insert(c->fieldDef(col).name, c->value(c->fieldDef(col).name));

    qint64 key = 0;
    try {
        Transaction tx(*DM->ADOConnection1);
        if (lockHeld && !editlock::stillHeld(*DM->qry_open, editorContractKey, editorLock)) {
            tx.commit();
            dialogs::messageDlg(QStringLiteral("Der Vertrag wird inzwischen von einem anderen Benutzer bearbeitet; "
                                               "Ihre Änderungen wurden nicht gespeichert."),
                                dialogs::MsgKind::Error, dialogs::Ok);
            return;
        }
        const QList<DateEditEmpty *> dates = dateEdits();
        for (int i = 0; i < dates.size(); ++i)
            c->setValue(QLatin1String(DateColumns[size_t(i)]), dates[i]->value());
        for (const TextField &f : textFields(ui))
            c->setValue(QLatin1String(f.column), f.edit->text());
        c->setValue(QStringLiteral("Beschreibung"), ui->mem_Beschreibung->toPlainText());
        c->setValue(QStringLiteral("Kosten"), ui->edt_Betrag->value());
        qInfo("Speichern: Freigabe bei Benutzeranmeldung");
        if (lockHeld)
            editlock::release(*DM->qry_open, editorContractKey);
        c->setValue(QStringLiteral("autoverl"), extensionPeriod());
        const int ke = ui->cbb_KE->currentIndex();
        c->setValue(QStringLiteral("KEText"), ke == 0 ? QStringLiteral("Kosten") : ke == 1 ? QStringLiteral("Erträge") : QString());
        c->post();
        key = c->value(QStringLiteral("VertragsID")).toLongLong();

        qInfo("Speichern: Kategorien Start");
        categories.save(*DM->KatZuOrd, key);
        qInfo("Speichern: Kategorien Ende");
        tx.commit();
    } catch (const DbError &e) {
        // The transaction was rolled back: nothing is stored, the lock stays.
        // The record goes back to what it held, and the editor stays open.
        restoreRecord(stateBefore, before);
        dialogs::reportFailure(QStringLiteral("Der Vertrag konnte nicht gespeichert werden"), e.text());
        return;
    }

    try {
        Dataset *list = DM->VTabelle;
        list->reopen(true);
        list->locate(QStringLiteral("VertragsID"), key);
    } catch (const DbError &e) {
        // the contract is stored; only the list could not be read again
        dialogs::reportFailure(QStringLiteral("Die Vertragsliste konnte nicht aktualisiert werden"), e.text(),
                               dialogs::MsgKind::Warning);
    }
    editorLock = editlock::Lock();
    emit refreshMayResume();
    for (int slot = 0; slot < lookup::SlotCount; ++slot)
        lookupField(slot)->setText(QString());
    DM->OfficePageraktualisieren();
    qInfo("Speichern Ende");
    accept();
}

void TForm3::restoreRecord(Dataset::State state, const QVariantMap &values)
{
    Dataset *c = DM->Vertraege;
    c->cancel();
    const QVariant key = values.value(QStringLiteral("VertragsID"));
    c->close();
    c->setSql(QStringLiteral("Select * From Vertraege where VertragsID=:VertragsID"));
    c->setParam(QStringLiteral("VertragsID"), state == Dataset::State::Insert ? QVariant(-1) : key);
    c->open();
    if (state == Dataset::State::Insert)
        c->append();
    else if (state == Dataset::State::Edit && !c->isEmpty())
        c->edit();
    else
        return;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.key() != QLatin1String("VertragsID"))
            c->setValue(it.key(), it.value());
}

void TForm3::SpeedButton18Click()
{
    const int row = ui->ListBox1->currentRow();
    if (row < 0 || ui->ListBox1->selectedItems().isEmpty())
        return;
    delete ui->ListBox1->takeItem(row);
    delete ui->ListBox2->takeItem(row);
}

void TForm3::QVOfficeButton3Click()
{
    DM->Vertraege->cancel();
    if (windowTitle() == QStringLiteral("Eintrag ändern") && Program.options.loginKind() == LoginKind::UserLogin) {
        try {
            // a lock another user has taken over meanwhile is his
            if (editlock::stillHeld(*DM->qry_open, editorContractKey, editorLock))
                editlock::release(*DM->qry_open, editorContractKey);
        } catch (const DbError &e) {
            dialogs::reportFailure(QStringLiteral("Die Bearbeitungssperre konnte nicht aufgehoben werden"), e.text(),
                                   dialogs::MsgKind::Warning);
        }
    }
    editorLock = editlock::Lock();
    DM->OfficePageraktualisieren();
    emit refreshMayResume();
    reject();
}
