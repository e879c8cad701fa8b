/*
 * Prepares the contract editor and runs it modally, either on the list's current contract or on a
 * freshly appended row. Both paths switch the refresh timer off, fill the lookup lists and the
 * editor's fields from the data module, and put the contract dataset into an editing state unless
 * the contract is only viewed. Two scope guards undo the wait cursor and the stopped timer on an
 * early return or exception. Once the editor is about to show, the timer guard is disarmed and the
 * timer is left to the editor. An exception during preparation cancels the pending row and is
 * passed on to the caller.
 */
#include "editor/opening.h"

#include "data/clock.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/programstate.h"
#include "editor/lookupcombo.h"
#include "editor/lookuplists.h"
#include "editor/tform3.h"
#include "widgets/amountedit.h"
#include "widgets/dateeditempty.h"
#include "widgets/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The busy cursor for as long as it lives.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { restore(); }
    void restore()
    {
        // Qt stacks override cursors, so one set needs exactly one restore. The flag makes a
        // second call, such as the destructor's after an early restore, do nothing.
        if (active)
            QApplication::restoreOverrideCursor();
        active = false;
    }
    bool active = true;
};

void clearDates(TForm3 &editor)
{
    // clear comes last; a setDate after it would put a date back into the field.
    for (DateEditEmpty *d : editor.dateEdits()) {
        d->setDate(Clock::today());
        d->clear();
    }
}

// The names of a whole master table, after one blank item, in the order the
// data module's table gives them; empty names (and single blanks, unless
// only empty names are to be left out) are not listed.
QStringList allNames(Dataset *ds, const char *nameColumn, bool keepBlank)
{
    // With the rows "", " " and "Nord" the result is " ", " ", "Nord" when keepBlank is true, and
    // " ", "Nord" when it is false. The leading blank is there even for an empty table.
    const QString blank = QStringLiteral(" ");
    // The filter stays off afterwards; a caller that needs a narrowed table has to set it again.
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
    // Keeps only a reference, so the function must outlive the guard. Both callers pass a member
    // of m_hooks, which does.
    explicit TimerBackOn(const std::function<void()> &on) : on(on) {}
    ~TimerBackOn()
    {
        if (armed && on)
            on();
    }
    const std::function<void()> &on;
    bool armed = true;
};

} // namespace

ContractOpening::ContractOpening(TDM &dm, TForm3 &editor, LookupLists &lists, Hooks hooks, QObject *parent)
    : QObject(parent), m_dm(dm), m_editor(editor), m_lists(lists), m_hooks(std::move(hooks))
{
}

void ContractOpening::Eintragaendern()
{
    BusyCursor busy;
    m_hooks.refreshTimerOff();
    TimerBackOn timerBackOn(m_hooks.refreshTimerOnByRule);
    Dataset *list = m_dm.VTabelle;
    // An inactive or empty list yields a null key, which ends the opening below before the editor
    // is touched.
    const QVariant key = list->isActive() && !list->isEmpty() ? list->value(QStringLiteral("VertragsID")) : QVariant();
    if (key.isNull() || key.toString().isEmpty()) {
        busy.restore();
        m_hooks.refreshTimerOnByRule();
        return;
    }
    const qint64 vid = key.toLongLong();
    const TForm3::Controls &e = m_editor.controls();
    clearDates(m_editor);

    Dataset *c = m_dm.Vertraege;
    // Closed and reopened by key, so the editor works on the row as stored now and not on what the
    // list read earlier.
    c->close();
    c->setSql(QStringLiteral("Select * From Vertraege where VertragsID=:VertragsID"));
    c->setParam(QStringLiteral("VertragsID"), vid);
    c->open();
    c->first();
    if (c->isEmpty()) {
        // deleted by someone else since the list was read
        c->close();
        // The wait cursor goes before the message, which waits for the user.
        busy.restore();
        dialogs::messageDlg(QStringLiteral("Der Vertrag ist nicht mehr vorhanden; er wurde inzwischen gelöscht."),
                            dialogs::MsgKind::Information, dialogs::Ok);
        // Rereads the list so that the deleted contract does not stay on offer.
        list->reopen(true);
        m_hooks.refreshTimerOnByRule();
        return;
    }

    bool view = false;
    // Drops the lock of an earlier opening. The error path below releases only a valid lock, so a
    // stale one would make it release a lock this opening never took.
    m_editor.editorLock = editlock::Lock();
    m_editor.editorContractKey = vid;
    // Under any other login kind no lock is taken and the contract opens for change. A user
    // without the edit right gets view mode, also without a lock.
    if (Program.options.loginKind() == LoginKind::UserLogin) {
        view = !Program.user.MayEditContracts;
        if (!view) {
            const editlock::Result r = editlock::acquire(*m_dm.qry_open, vid, Program.user.CurrentUserId, Clock::now(),
                                                         Program.options.UnlockContractMinutes);
            if (r.outcome == editlock::Outcome::Locked) {
                busy.restore();
                const int answer = dialogs::messageDlg(
                    QStringLiteral(
                        "Der Datensatz ist derzeit in Bearbeitung.\r\nSie können den Datensatz nur zum ansehen öffnen!"),
                    dialogs::MsgKind::Information, dialogs::Ok | dialogs::Cancel);
                if (answer != dialogs::Ok) {
                    c->close();
                    m_hooks.refreshTimerOnByRule();
                    return;
                }
                // Setting active again together with the cursor lets the later restore take this
                // second override off too.
                QApplication::setOverrideCursor(Qt::WaitCursor);
                busy.active = true;
                view = true;
            } else {
                // Stored only when the contract was not locked by someone else; in view mode the
                // editor keeps an empty lock.
                m_editor.editorLock = r.lock;
            }
        }
    }

    // From here a lock may be held, so everything up to showing the editor runs under the handler
    // that gives it back.
    try {
        // categories, in the order the table gives them
        Dataset *cats = m_dm.Kategorien;
        m_editor.categories.load(*m_dm.KatZuOrd, *cats, vid);
        cats->setFilter(QStringLiteral("Bezeichnung<>''"));
        cats->setFiltered(true);

        m_lists.cbb_Unternehmen();
        m_lists.cbb_Abteilung();
        m_lists.cbb_Bearbeiter();
        m_lists.cbb_Vertragspartner();
        m_lists.cbb_Ansprechpartner();

        m_lists.showPlainNames();

        const QList<DateEditEmpty *> dates = m_editor.dateEdits();
        // Edits and columns are matched by position: dateEdits() and DateColumns must keep the
        // same order and length.
        for (int i = 0; i < dates.size(); ++i)
            dates[i]->setValue(c->value(QLatin1String(TForm3::DateColumns[size_t(i)])));

        const QString ke = c->asString(QStringLiteral("KEText"));
        // Index 0 is "Kosten" and 1 is "Erträge"; any other stored text leaves nothing selected.
        e.cbb_KE->setCurrentIndex(ke == QLatin1String("Kosten") ? 0 : ke == QStringLiteral("Erträge") ? 1 : -1);

        const QString period = c->asString(QStringLiteral("autoverl"));
        if (period.isEmpty()) {
            e.edt_autoverl->clear();
            e.cbb_autoverl->setCurrentIndex(-1);
        } else {
            // The column holds a unit letter followed by the count: "M12" selects index 0 and
            // shows "12", "W6" selects index 1 and shows "6". Any first letter but a capital M
            // counts as index 1.
            e.cbb_autoverl->setCurrentIndex(period.at(0) == QLatin1Char('M') ? 0 : 1);
            e.edt_autoverl->setText(period.mid(1));
        }
        m_editor.loadBoundFields();

        m_dm.OfficePageraktualisieren();
        e.cbb_Templates->setCurrentIndex(-1);
        // Templates are offered for new contracts only, so their controls are switched off here.
        for (QWidget *w : std::initializer_list<QWidget *>{e.cbb_Templates, e.btn_add, e.btn_del, e.btn_save})
            w->setEnabled(false);

        if (view) {
            e.QVOfficeButton1->setEnabled(false);
            e.AdvGlowButton1->setEnabled(false);
            m_editor.setWindowTitle(QStringLiteral("Eintrag einsehen"));
        } else {
            // Only change mode puts the row into edit state; in view mode it stays as read and
            // both buttons are disabled.
            c->edit();
            e.QVOfficeButton1->setEnabled(true);
            e.AdvGlowButton1->setEnabled(true);
            m_editor.setWindowTitle(QStringLiteral("Eintrag ändern"));
        }
    } catch (...) {
        // a lock taken for an editor that never opens is given back
        if (m_editor.editorLock.valid())
            editlock::release(*m_dm.qry_open, vid);
        // When another user holds the lock, ours is empty and the release above is skipped, so
        // that user's lock survives a failure here.
        m_editor.editorLock = editlock::Lock();
        m_dm.Vertraege->cancel();
        throw;
    }
    m_hooks.focusList();
    busy.restore();
    // exec blocks until the editor closes. The cursor must be back to normal and the guard
    // disarmed before that, or the guard would run the timer rule again on return.
    timerBackOn.armed = false;
    m_editor.exec();
}

void ContractOpening::act_contractnewExecute()
{
    BusyCursor busy;
    m_hooks.refreshTimerOff();
    TimerBackOn timerBackOn(m_hooks.refreshTimerOnByRule);
    const TForm3::Controls &e = m_editor.controls();
    m_editor.editorLock = editlock::Lock();
    // Key 0 marks a contract that is not stored yet.
    m_editor.editorContractKey = 0;
    try {
        Dataset *c = m_dm.Vertraege;
        // The dataset has to be open before a row can be appended. One that is already open is
        // reused, and cancel drops any change still pending in it.
        if (!c->isActive()) {
            c->setSql(QStringLiteral("Select * From Vertraege where VertragsID=:VertragsID"));
            c->setParam(QStringLiteral("VertragsID"), -1);
            c->open();
        }
        c->cancel();
        c->append();
        // These keys go into the row only; the visible lookup texts are emptied below. The
        // company's 1 is replaced further down when a default company is set.
        for (const char *column :
             {"Unternehmen", "Vertragsart", "Vertragstyp", "Status", "KFrist", "kmoeglichzum", "Lagerstelle",
              "VPartner", "Zahlungsweise", "Ansprechpartner", "Abteilung", "Bearbeiter"})
            c->setValue(QLatin1String(column), 1);

        m_editor.categories.clear();
        m_editor.setWindowTitle(QStringLiteral("Eintrag hinzufügen"));
        e.edt_autoverl->clear();
        e.cbb_autoverl->setCurrentIndex(-1);
        e.cbb_KE->setCurrentIndex(0);
        // Must run before the default company and currency are filled in, or their names would be
        // wiped.
        for (int slot = 0; slot < lookup::SlotCount; ++slot)
            m_editor.lookupField(slot)->setText(QString());

        m_lists.cbb_ContractTemplates();
        e.cbb_Templates->setEnabled(true);
        e.btn_add->setEnabled(true);
        e.btn_del->setEnabled(false);
        e.btn_save->setEnabled(false);

        // every list from its whole table; the department, clerk and
        // contact lists wait for a company or partner
        m_editor.lookupField(lookup::Company)->setItems(allNames(m_dm.Unternehmen, "Bezeichnung", true));
        // These lists leave out rows named with a single blank, unlike the company list above, so
        // the blank appears once, at the top.
        const struct {
            LookupComboBox *field;
            Dataset *table;
        } lists[] = {{m_editor.lookupField(lookup::Partner), m_dm.Vertragspartner},
                     {m_editor.lookupField(lookup::NoticePeriod), m_dm.KFrist},
                     {m_editor.lookupField(lookup::ContractType), m_dm.VertragsArt},
                     {m_editor.lookupField(lookup::Status), m_dm.VStatus},
                     {m_editor.lookupField(lookup::PossibleBy), m_dm.KMoeglich},
                     {m_editor.lookupField(lookup::Storage), m_dm.Lager},
                     {m_editor.lookupField(lookup::PaymentMode), m_dm.Zahlungsweise},
                     {m_editor.lookupField(lookup::Currency), m_dm.CurrTable}};
        for (const auto &l : lists)
            l.field->setItems(allNames(l.table, "Bezeichnung", false));
        m_editor.lookupField(lookup::Department)->setItems({});
        m_editor.lookupField(lookup::Clerk)->setItems({});
        m_editor.lookupField(lookup::Contact)->setItems({});

        // Zero or less means no default company: the field stays empty and so does the department
        // list. With 3 the row gets company 3 and the departments are filtered by "UID=3".
        if (Program.options.StdUnternehmen > 0) {
            m_editor.lookupField(lookup::Company)
                ->setText(m_lists.masterName(m_dm.Unternehmen, "UID", Program.options.StdUnternehmen));
            c->setValue(QStringLiteral("Unternehmen"), Program.options.StdUnternehmen);
            Dataset *dep = m_dm.Abteilungen;
            if (!dep->isActive())
                dep->open();
            dep->setFilter(QStringLiteral("UID=%1").arg(Program.options.StdUnternehmen));
            dep->setFiltered(true);
            QStringList names{QStringLiteral(" ")};
            const int col = dep->fieldIndex(QStringLiteral("Bezeichnung"));
            for (int i = 0; i < dep->recordCount(); ++i)
                if (!dep->valueAt(i, col).toString().isEmpty())
                    names << dep->valueAt(i, col).toString();
            m_editor.lookupField(lookup::Department)->setItems(names);
        }
        if (Program.options.DefaultCur != 0)
            m_editor.lookupField(lookup::Currency)
                ->setText(m_lists.masterName(m_dm.CurrTable, "CID", Program.options.DefaultCur));
        // Written even when the default is 0, in which case the currency field stays empty.
        c->setValue(QStringLiteral("CurID"), Program.options.DefaultCur);
        clearDates(m_editor);
        // Comes after the values above are set, so the bound fields show the prepared row.
        m_editor.loadBoundFields();
        e.QVOfficeButton1->setEnabled(true);
        e.AdvGlowButton1->setEnabled(true);
    } catch (...) {
        m_dm.Vertraege->cancel(); // no half-prepared new record stays behind
        throw;
    }
    m_hooks.focusList();
    busy.restore();
    timerBackOn.armed = false;
    m_editor.exec();
}
