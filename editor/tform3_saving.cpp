// Saving and cancelling in the contract editor, and the controls that show
// fields of the contract record.
#include "data/clock.h"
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
            ui->dtedt_WV,        ui->dtedt_KAm,    ui->dtedt_KZum,  ui->dtedt_Kbestaetigt};
}

void TForm3::loadBoundFields()
{
    Dataset *c = DM->Vertraege;
    for (const TextField &f : textFields(ui.get())) {
        f.edit->setMaxLength(f.size);
        f.edit->setText(c->asString(QLatin1String(f.column)));
    }
    ui->mem_Beschreibung->setPlainText(c->asString(QStringLiteral("Beschreibung")));
    ui->edt_Betrag->setValue(c->value(QStringLiteral("Kosten")));
}

QString TForm3::checkInput() const
{
    for (const TextField &f : textFields(ui.get()))
        if (f.edit->text().size() > f.size)
            return QStringLiteral("Der Text im Feld „%1“ ist zu lang (höchstens %2 Zeichen).")
                .arg(QLatin1String(f.caption))
                .arg(f.size);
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
    return (ui->cbb_autoverl->currentIndex() == 0 ? QStringLiteral("M") : QStringLiteral("J")) +
           QString::number(count.toInt());
}

// A text column takes the text unless the record holds it already (a NULL
// counts as the empty text), so that an unchanged field writes nothing.
static void setText(Dataset *c, const QString &column, const QString &text)
{
    if (c->asString(column) != text)
        c->setValue(column, text);
}

void TForm3::copyTextsToRecord()
{
    Dataset *c = DM->Vertraege;
    for (const TextField &f : textFields(ui.get()))
        setText(c, QLatin1String(f.column), f.edit->text());
    setText(c, QStringLiteral("Beschreibung"), ui->mem_Beschreibung->toPlainText());
}

bool TForm3::commitInput()
{
    // A lookup field that has the focus resolves its name first (asking
    // about a new one), a date edit reads its text.
    m_lastLeave = lookup::Leave::Nothing;
    m_dateRejected = false;
    ui->edt_BenDef10->setFocus();
    QApplication::processEvents();
    for (DateEditEmpty *d : dateEdits())
        d->commitText(); // also when the window was not active and saw no focus change
    // The user kept a name that is not stored, or a typed date was no
    // date: the editor stays open on it.
    if (m_lastLeave == lookup::Leave::Declined || m_lastLeave == lookup::Leave::Failed || m_dateRejected)
        return false;

    const QString problem = checkInput();
    if (!problem.isEmpty()) {
        dialogs::messageDlg(problem, dialogs::MsgKind::Error, dialogs::Ok);
        return false;
    }
    return true;
}

void TForm3::copyInputToRecord()
{
    copyTextsToRecord();
    DM->Vertraege->setValue(QStringLiteral("Kosten"), ui->edt_Betrag->value());
}

void TForm3::QVOfficeButton2Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;

    if (!commitInput())
        return;

    Dataset *c = DM->Vertraege;
    const bool change = windowTitle() == QStringLiteral("Eintrag ändern");
    const bool lockHeld = change && Program.options.loginKind() == LoginKind::UserLogin;
    // What the record holds now, to put back if the save fails.
    const Dataset::EditSnapshot before = c->editSnapshot();

    qint64 key = 0;
    try {
        Transaction tx(*DM->ADOConnection1);
        if (lockHeld &&
            !editlock::holdOrRetake(*DM->qry_open, editorContractKey, editorLock, Program.user.CurrentUserId,
                                    Clock::now(), Program.options.UnlockContractMinutes)) {
            tx.commit();
            dialogs::messageDlg(QStringLiteral("Der Vertrag wird inzwischen von einem anderen Benutzer bearbeitet; "
                                               "Ihre Änderungen wurden nicht gespeichert."),
                                dialogs::MsgKind::Error, dialogs::Ok);
            return;
        }
        const QList<DateEditEmpty *> dates = dateEdits();
        for (int i = 0; i < dates.size(); ++i)
            c->setValue(QLatin1String(DateColumns[size_t(i)]), dates[i]->value());
        copyTextsToRecord();
        c->setValue(QStringLiteral("Kosten"), ui->edt_Betrag->value());
        if (lockHeld)
            editlock::release(*DM->qry_open, editorContractKey);
        setText(c, QStringLiteral("autoverl"), extensionPeriod());
        const int ke = ui->cbb_KE->currentIndex();
        setText(c, QStringLiteral("KEText"),
                ke == 0   ? QStringLiteral("Kosten")
                : ke == 1 ? QStringLiteral("Erträge")
                          : QString());
        c->post();
        key = c->value(QStringLiteral("VertragsID")).toLongLong();

        categories.save(*DM->KatZuOrd, key);
        tx.commit();
    } catch (const DbError &e) {
        // The transaction was rolled back: nothing is stored, the lock stays.
        // The record goes back to what it held, from memory (the database
        // may be the reason of the failure), and the editor stays open with
        // what the user typed, so that the next "Speichern" sends it all.
        try {
            c->restoreEditSnapshot(before);
        } catch (const DbError &) {
        }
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
    accept();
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
    m_cancelling = true; // until shown again: no field resolves or adds a name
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
