// Opening a contract in the editor: an existing one in change or view mode,
// with the edit lock under user login, or a new one.
#include "app/globals.h"
#include "app/tform1.h"
#include "data/clock.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "widgets/dialogs.h"
#include "widgets/amountedit.h"
#include "widgets/dateeditempty.h"
#include "editor/lookupcombo.h"
#include "editor/tform3.h"
#include "ui_TForm1.h"
#include "ui_TForm3.h"

#include <QApplication>
#include <QListWidget>

namespace {

// The busy cursor for as long as it lives.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { restore(); }
    void restore()
    {
        if (active)
            QApplication::restoreOverrideCursor();
        active = false;
    }
    bool active = true;
};

void clearDates()
{
    for (DateEditEmpty *d : Form3->dateEdits()) {
        d->setDate(Clock::today());
        d->clear();
    }
}

QString masterName(Dataset *master, const char *key, const QVariant &value)
{
    if (value.isNull() || value.toString().isEmpty())
        return QString();
    if (!master->isActive())
        master->open();
    return master->lookup(QLatin1String(key), value, QStringLiteral("Bezeichnung")).toString();
}

// The names of a whole master table, after one blank item, in the order the
// data module's table gives them; empty names (and single blanks, unless
// only empty names are to be left out) are not listed.
QStringList allNames(Dataset *ds, const char *nameColumn, bool keepBlank)
{
    const QString blank = QStringLiteral(" ");
    ds->setFiltered(false);
    if (!ds->isActive())
        ds->open();
    QStringList names{blank};
    const int col = ds->fieldIndex(QLatin1String(nameColumn));
    for (int i = 0; i < ds->recordCount(); ++i) {
        const QString n = ds->valueAt(i, col).toString();
        if (!n.isEmpty() && (keepBlank || n != blank))
            names << n;
    }
    return names;
}

// Switches the refresh timer back on by the rule when the opening stops,
// whatever stops it, unless the editor was shown (its buttons do it then).
struct TimerBackOn {
    explicit TimerBackOn(TForm1 *f) : form(f) {}
    ~TimerBackOn()
    {
        if (form)
            form->refreshTimerOnByRule();
    }
    TForm1 *form;
};

} // namespace

void TForm1::btn_contractchangeClick() { Eintragaendern(); }

void TForm1::Label8Click() { Eintragaendern(); }

void TForm1::Eintragaendern()
{
    BusyCursor busy;
    refreshTimerOff();
    TimerBackOn timerBackOn(this);
    Dataset *list = DM->VTabelle;
    const QVariant key = list->isActive() && !list->isEmpty() ? list->value(QStringLiteral("VertragsID")) : QVariant();
    if (key.isNull() || key.toString().isEmpty()) {
        busy.restore();
        refreshTimerOnByRule();
        return;
    }
    const qint64 vid = key.toLongLong();
    Ui::TForm3 *e = Form3->ui;
    clearDates();

    Dataset *c = DM->Vertraege;
    c->close();
    c->setSql(QStringLiteral("Select * From Vertraege where VertragsID=:VertragsID"));
    c->setParam(QStringLiteral("VertragsID"), vid);
    c->open();
    c->first();
    if (c->isEmpty()) {
        // deleted by someone else since the list was read
        c->close();
        busy.restore();
        dialogs::messageDlg(QStringLiteral("Der Vertrag ist nicht mehr vorhanden; er wurde inzwischen gelöscht."),
                            dialogs::MsgKind::Information, dialogs::Ok);
        list->reopen(true);
        refreshTimerOnByRule();
        return;
    }

    bool view = false;
    editorLock = editlock::Lock();
    editorContractKey = vid;
    if (LoginMode == 2) {
        view = !MayEditContracts;
        if (!view) {
            const editlock::Result r = editlock::acquire(*DM->qry_open, vid, CurrentUserId, Clock::now(), UnlockContractMinutes);
            if (r.outcome == editlock::Outcome::Locked) {
                busy.restore();
                const int answer = dialogs::messageDlg(
                    QStringLiteral("Der Datensatz ist derzeit in Bearbeitung.\r\nSie können den Datensatz nur zum ansehen öffnen!"),
                    dialogs::MsgKind::Information, dialogs::Ok | dialogs::Cancel);
                if (answer != dialogs::Ok) {
                    c->close();
                    refreshTimerOnByRule();
                    return;
                }
                QApplication::setOverrideCursor(Qt::WaitCursor);
                busy.active = true;
                view = true;
            } else {
                editorLock = r.lock;
            }
        }
    }

    try {
        // categories, in the order the table gives them
        Dataset *cats = DM->Kategorien;
        Form3->categories.load(*DM->KatZuOrd, *cats, vid);
        cats->setFilter(QStringLiteral("Bezeichnung<>''"));
        cats->setFiltered(true);

        cbb_Unternehmen();
        cbb_Abteilung();
        cbb_Bearbeiter();
        cbb_Vertragspartner();
        cbb_Ansprechpartner();

        const struct {
            const char *column;
            LookupComboBox *field;
            Dataset *master;
            const char *key;
        } plain[] = {
            {"KFrist", e->cmb_KFrist, DM->KFrist, "KFID"},
            {"Vertragsart", e->cmb_VArtBez, DM->VertragsArt, "VAID"},
            {"Status", e->cmb_StatusBez, DM->VStatus, "STID"},
            {"kmoeglichzum", e->cmb_moeglich, DM->KMoeglich, "KMID"},
            {"Lagerstelle", e->cmb_LagerBez, DM->Lager, "LID"},
            {"Zahlungsweise", e->cmb_ZWeiseBez, DM->Zahlungsweise, "ZID"},
            {"CurID", e->cmb_Currency, DM->CurrTable, "CID"},
        };
        for (const auto &p : plain)
            p.field->setText(masterName(p.master, p.key, c->value(QLatin1String(p.column))));

        const QList<DateEditEmpty *> dates = Form3->dateEdits();
        for (int i = 0; i < dates.size(); ++i)
            dates[i]->setValue(c->value(QLatin1String(TForm3::DateColumns[size_t(i)])));

        const QString ke = c->asString(QStringLiteral("KEText"));
        e->cbb_KE->setCurrentIndex(ke == QLatin1String("Kosten") ? 0 : ke == QStringLiteral("Erträge") ? 1 : -1);

        const QString period = c->asString(QStringLiteral("autoverl"));
        if (period.isEmpty()) {
            e->edt_autoverl->clear();
            e->cbb_autoverl->setCurrentIndex(-1);
        } else {
            e->cbb_autoverl->setCurrentIndex(period.at(0) == QLatin1Char('M') ? 0 : 1);
            e->edt_autoverl->setText(period.mid(1));
        }
        Form3->loadBoundFields();

        DM->OfficePageraktualisieren();
        e->cbb_Templates->setCurrentIndex(-1);
        for (QWidget *w : std::initializer_list<QWidget *>{e->cbb_Templates, e->btn_add, e->btn_del, e->btn_save})
            w->setEnabled(false);

        if (view) {
            e->QVOfficeButton1->setEnabled(false);
            e->AdvGlowButton1->setEnabled(false);
            Form3->setWindowTitle(QStringLiteral("Eintrag einsehen"));
        } else {
            c->edit();
            e->QVOfficeButton1->setEnabled(true);
            e->AdvGlowButton1->setEnabled(true);
            Form3->setWindowTitle(QStringLiteral("Eintrag ändern"));
        }
    } catch (...) {
        // a lock taken for an editor that never opens is given back
        if (editorLock.valid())
            editlock::release(*DM->qry_open, vid);
        editorLock = editlock::Lock();
        DM->Vertraege->cancel();
        throw;
    }
    ui->DBAdvGrid1->setFocus();
    busy.restore();
    timerBackOn.form = nullptr;
    Form3->exec();
}

void TForm1::act_contractnewExecute()
{
    BusyCursor busy;
    refreshTimerOff();
    TimerBackOn timerBackOn(this);
    Ui::TForm3 *e = Form3->ui;
    editorLock = editlock::Lock();
    editorContractKey = 0;
    try {
        Dataset *c = DM->Vertraege;
        if (!c->isActive()) {
            c->setSql(QStringLiteral("Select * From Vertraege where VertragsID=:VertragsID"));
            c->setParam(QStringLiteral("VertragsID"), -1);
            c->open();
        }
        c->cancel();
        c->append();
        for (const char *column : {"Unternehmen", "Vertragsart", "Vertragstyp", "Status", "KFrist", "kmoeglichzum", "Lagerstelle",
                                   "VPartner", "Zahlungsweise", "Ansprechpartner", "Abteilung", "Bearbeiter"})
            c->setValue(QLatin1String(column), 1);

        Form3->categories.clear();
        Form3->setWindowTitle(QStringLiteral("Eintrag hinzufügen"));
        e->edt_autoverl->clear();
        e->cbb_autoverl->setCurrentIndex(-1);
        e->cbb_KE->setCurrentIndex(0);
        for (int slot = 0; slot < lookup::SlotCount; ++slot)
            Form3->lookupField(slot)->setText(QString());

        cbb_ContractTemplates();
        e->cbb_Templates->setEnabled(true);
        e->btn_add->setEnabled(true);
        e->btn_del->setEnabled(false);
        e->btn_save->setEnabled(false);

        // every list from its whole table; the department, clerk and
        // contact lists wait for a company or partner
        e->cmb_UnternehmenBez->setItems(allNames(DM->Unternehmen, "Bezeichnung", true));
        const struct {
            LookupComboBox *field;
            Dataset *table;
        } lists[] = {{e->cmb_VPartnerBez, DM->Vertragspartner}, {e->cmb_KFrist, DM->KFrist},
                     {e->cmb_VArtBez, DM->VertragsArt},       {e->cmb_StatusBez, DM->VStatus},
                     {e->cmb_moeglich, DM->KMoeglich},        {e->cmb_LagerBez, DM->Lager},
                     {e->cmb_ZWeiseBez, DM->Zahlungsweise},   {e->cmb_Currency, DM->CurrTable}};
        for (const auto &l : lists)
            l.field->setItems(allNames(l.table, "Bezeichnung", false));
        e->cmb_AbteilungenBez->setItems({});
        e->cmb_BearbeiterBez->setItems({});
        e->cmb_AnsprechpartnerBez->setItems({});

        if (StdUnternehmen > 0) {
            e->cmb_UnternehmenBez->setText(masterName(DM->Unternehmen, "UID", StdUnternehmen));
            c->setValue(QStringLiteral("Unternehmen"), StdUnternehmen);
            Dataset *dep = DM->Abteilungen;
            if (!dep->isActive())
                dep->open();
            dep->setFilter(QStringLiteral("UID=%1").arg(StdUnternehmen));
            dep->setFiltered(true);
            QStringList names{QStringLiteral(" ")};
            const int col = dep->fieldIndex(QStringLiteral("Bezeichnung"));
            for (int i = 0; i < dep->recordCount(); ++i)
                if (!dep->valueAt(i, col).toString().isEmpty())
                    names << dep->valueAt(i, col).toString();
            e->cmb_AbteilungenBez->setItems(names);
        }
        if (DefaultCur != 0)
            e->cmb_Currency->setText(masterName(DM->CurrTable, "CID", DefaultCur));
        c->setValue(QStringLiteral("CurID"), DefaultCur);
        clearDates();
        Form3->loadBoundFields();
        e->QVOfficeButton1->setEnabled(true);
        e->AdvGlowButton1->setEnabled(true);
    } catch (...) {
        DM->Vertraege->cancel(); // no half-prepared new record stays behind
        throw;
    }
    ui->DBAdvGrid1->setFocus();
    busy.restore();
    timerBackOn.form = nullptr;
    Form3->exec();
}
