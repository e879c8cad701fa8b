/*
 * Keeps widgets in step with datasets. bind() records widget, dataset and field, shows the value
 * at once and has the dataset watched; each watched signal then leads through refresh() to show(),
 * which reads the text again for every entry of that dataset.
 */
#include "contractlist/labelbinding.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"

#include <QLabel>
#include <QPlainTextEdit>

void LabelBinding::bind(QLabel *label, Dataset *ds, const QString &field)
{
    label->setTextFormat(Qt::PlainText);
    m_entries.push_back({label, ds, field});
    watch(ds);
    show(m_entries.back());
}

void LabelBinding::bind(QPlainTextEdit *memo, Dataset *ds, const QString &field)
{
    memo->setReadOnly(true);
    m_entries.push_back({memo, ds, field});
    watch(ds);
    show(m_entries.back());
}

void LabelBinding::watch(Dataset *ds)
{
    // One set of connections serves all fields of a dataset; a second set would refresh them twice
    // for each signal.
    if (m_watched.contains(ds))
        return;
    m_watched.insert(ds);
    const auto update = [this, ds] { refresh(ds); };
    connect(ds, &Dataset::afterScroll, this, update);
    connect(ds, &Dataset::afterClose, this, update);
    connect(ds, &Dataset::rowsReset, this, update);
    connect(ds, &Dataset::rowChanged, this, update);
    connect(ds, &Dataset::afterPost, this, update);
}

void LabelBinding::refresh(Dataset *ds)
{
    for (const Entry &e : std::as_const(m_entries))
        if (e.ds == ds)
            show(e);
}

QString LabelBinding::currentText(const Dataset *ds, const QString &field)
{
    // Record number 0 counts as "no row" only in the Browse state; in other states the value is
    // still read.
    if (!ds || !ds->isActive() || (ds->recNo() == 0 && ds->state() == Dataset::State::Browse))
        return QString();
    if (!ds->hasField(field))
        return QString();
    return DatasetModel::displayText(ds->value(field));
}

void LabelBinding::show(const Entry &e)
{
    const QString text = currentText(e.ds, e.field);
    if (auto *label = qobject_cast<QLabel *>(e.widget)) {
        if (label->text() != text)
            label->setText(text);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(e.widget)) {
        // setPlainText moves the cursor to the start and drops the selection, so an unchanged text
        // is left alone.
        if (memo->toPlainText() != text)
            memo->setPlainText(text);
    }
}
