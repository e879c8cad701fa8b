/*
 * Lets the user edit one row of a master table in a modal dialog. setUp() has to run before
 * editCurrent(), since it supplies the edits and connects both buttons. Each showing copies the
 * dataset's current row into the edits, and nothing flows back until the save button is clicked.
 * The save writes the row and its dependents in one transaction; on failure the datasets are read
 * again and the dialog stays open.
 */
#include "editor/masterdatadialog.h"

#include "data/connection.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "widgets/dialogs.h"
#include "widgets/windowrules.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Reads the stored rows again after a rollback, on the row with `key`.
void backToStored(Dataset *ds, const char *keyField, const QVariant &key)
{
    ds->cancel();
    try {
        ds->reopen(true);
        // Dependent datasets come with an invalid key and are only read again, not positioned.
        if (key.isValid() && !key.isNull())
            ds->locate(QLatin1String(keyField), key);
    } catch (const DbError &) {
        // the message about the failed save says enough
    }
}
} // namespace

MasterDataDialog::MasterDataDialog(TDM &dm, Dataset *dataset, const char *table, const char *keyField, QString caption,
                                   QString missing, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_ds(dataset), m_table(table), m_keyField(keyField), m_caption(std::move(caption)),
      m_missing(std::move(missing))
{
}

void MasterDataDialog::setUp(const QList<Field> &fields, Salutation salutation, QPushButton *save, QPushButton *cancel)
{
    // a window without title-bar buttons, left through its two buttons only
    setWindowFlags(windowrules::DialogFlags);
    m_fields = fields;
    m_salutation = salutation;
    connect(save, &QPushButton::clicked, this, &MasterDataDialog::QVOfficeButton2Click);
    connect(cancel, &QPushButton::clicked, this, &MasterDataDialog::QVOfficeButton3Click);
}

// Requires the Browse state because saving posts the whole row and a failed save cancels it, so an
// edit already pending on the dataset would be stored or dropped along with this one.
int MasterDataDialog::editCurrent()
{
    if (!m_ds->isActive() || m_ds->isEmpty() || m_ds->recNo() == 0 || m_ds->state() != Dataset::State::Browse) {
        dialogs::messageDlg(m_missing, dialogs::MsgKind::Information, dialogs::Ok);
        return QDialog::Rejected;
    }
    setWindowTitle(m_caption);
    return exec();
}

void MasterDataDialog::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void MasterDataDialog::FormShow()
{
    for (const Field &f : m_fields) {
        const QString text = m_ds->asString(QLatin1String(f.column));
        // a longer stored text is shown whole, never cut
        if (text.size() > f.edit->maxLength())
            f.edit->setMaxLength(int(text.size()));
        // Set after the limit is raised, because a QLineEdit cuts text beyond its maxLength: with
        // a limit of 30 and 42 stored characters, the limit becomes 42 first.
        f.edit->setText(text);
    }
    if (m_salutation.names)
        fillSalutations();
    if (!m_fields.isEmpty())
        m_fields.first().edit->setFocus();
}

// Fills two combo boxes in parallel: the entry at an index in names has its key at the same index
// in the hidden keys.
void MasterDataDialog::fillSalutations()
{
    QComboBox *names = m_salutation.names, *keys = m_salutation.keys;
    keys->hide();
    names->clear();
    keys->clear();
    Dataset *a = m_dm.Anreden;
    try {
        if (!a->isActive())
            a->open();
    } catch (const DbError &e) {
        dialogs::messageDlg(QStringLiteral("Die Anreden konnten nicht gelesen werden:\n%1").arg(e.text()),
                            dialogs::MsgKind::Warning, dialogs::Ok);
        return;
    }
    const int nameCol = a->fieldIndex(QStringLiteral("Bezeichnung"));
    const int keyCol = a->fieldIndex(QStringLiteral("AID"));
    for (int i = 0; i < a->recordCount(); ++i) {
        const QString name = a->valueAt(i, nameCol).toString();
        // Skipped for both boxes, so the indexes stay aligned: keys 1, 2, 3 with an empty name at
        // 2 leave "1" and "3", and a stored 3 selects index 1.
        if (name.isEmpty())
            continue;
        names->addItem(name);
        keys->addItem(a->valueAt(i, keyCol).toString());
    }
    // Adding the first item to an empty combo box selects it, so the choice is cleared again.
    names->setCurrentIndex(-1);
    keys->setCurrentIndex(-1);
    const QString own = m_ds->asString(QStringLiteral("Anrede"));
    if (own.isEmpty() || own == QLatin1String("0"))
        return;
    for (int i = 0; i < keys->count(); ++i) {
        if (keys->itemText(i) == own) {
            names->setCurrentIndex(i);
            keys->setCurrentIndex(i);
            return;
        }
    }
}

QStringList MasterDataDialog::salutationKeys() const
{
    QStringList k;
    if (m_salutation.keys)
        for (int i = 0; i < m_salutation.keys->count(); ++i)
            k << m_salutation.keys->itemText(i);
    return k;
}

// Runs on the shared SuchQuery, closing whatever result was open there.
int MasterDataDialog::countRows(const QString &table, const QString &column, qint64 key)
{
    Dataset *q = m_dm.SuchQuery;
    q->close();
    // table and column names are this program's own, never typed
    q->setSql(QStringLiteral("Select count(*) as N From %1 where %2=:KEY").arg(table, column));
    q->setParam(QStringLiteral("KEY"), key);
    q->open();
    q->first();
    const int n = q->asInteger(QStringLiteral("N"));
    q->close();
    return n;
}

qint64 MasterDataDialog::appendEmpty(Dataset *ds, const char *column, qint64 value)
{
    if (!ds->isActive())
        ds->open();
    ds->append();
    ds->setValue(QLatin1String(column), value);
    ds->post();
    return ds->lastInsertId().toLongLong();
}

// Called with the saved row's key after its post and before the commit, so a DbError thrown here
// undoes that row too.
void MasterDataDialog::addDependents(qint64) {}

// A dataset that addDependents() writes to belongs in this list, or it is not read again after a
// rollback.
QList<Dataset *> MasterDataDialog::dependentDatasets() const { return {}; }

void MasterDataDialog::QVOfficeButton2Click()
{
    // Read before the try block because the handler needs it to find the row again.
    const QVariant key = m_ds->isActive() && !m_ds->isEmpty() ? m_ds->value(QLatin1String(m_keyField)) : QVariant();
    try {
        if (key.isNull())
            throw DbError(m_missing);
        // Local to the try block, so it is destroyed, and the rollback done, before the handler
        // reads the rows again.
        Transaction tx(*m_dm.ADOConnection1);
        // an unchanged row is not written, so its presence is checked here
        if (countRows(QLatin1String(m_table), QLatin1String(m_keyField), key.toLongLong()) == 0)
            throw DbError(QStringLiteral("Der Datensatz ist nicht mehr vorhanden; er wurde inzwischen gelöscht."));
        m_ds->edit();
        for (const Field &f : m_fields)
            m_ds->setValue(QLatin1String(f.column), f.edit->text());
        if (m_salutation.names) {
            // No choice is stored as 0, which fillSalutations() reads back as no choice.
            const int i = m_salutation.names->currentIndex();
            m_ds->setValue(QStringLiteral("Anrede"), i >= 0 ? m_salutation.keys->itemText(i).toLongLong() : 0);
        }
        m_ds->post();
        addDependents(key.toLongLong());
        tx.commit();
    } catch (const DbError &e) {
        // rolled back: the datasets show what is stored, the edits keep
        // what was typed
        backToStored(m_ds, m_keyField, key);
        for (Dataset *ds : dependentDatasets())
            backToStored(ds, "", QVariant());
        dialogs::messageDlg(QStringLiteral("Die Daten konnten nicht gespeichert werden:\n%1").arg(e.text()),
                            dialogs::MsgKind::Error, dialogs::Ok);
        return;
    }
    // The commit is done, so a DbError from here on must not reach the handler above; the dialog
    // is accepted either way.
    try {
        emit m_dm.listRefreshDue();
    } catch (const DbError &e) {
        // stored; only the list could not be read again
        dialogs::messageDlg(QStringLiteral("Die Vertragsliste konnte nicht aktualisiert werden:\n%1").arg(e.text()),
                            dialogs::MsgKind::Warning, dialogs::Ok);
    }
    accept();
}

// The qualified call matters: a plain reject() would enter the override below and recurse without
// end.
void MasterDataDialog::QVOfficeButton3Click() { QDialog::reject(); }

// Escape arrives here too, so it ends the dialog just as the cancel button does.
void MasterDataDialog::reject() { QVOfficeButton3Click(); }
