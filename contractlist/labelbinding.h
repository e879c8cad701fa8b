#pragma once
// Value labels and read-only text fields that show one field of a dataset's
// current row and follow it: a move, a reload, a filter, a post. The text is
// always plain text, so a stored "<b>" is shown as it is. Without a current
// row the label is empty.
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class Dataset;
class QLabel;
class QPlainTextEdit;
class QWidget;

class LabelBinding : public QObject {
    Q_OBJECT
public:
    explicit LabelBinding(QObject *parent = nullptr) : QObject(parent) {}

    void bind(QLabel *label, Dataset *ds, const QString &field);
    void bind(QPlainTextEdit *memo, Dataset *ds, const QString &field);

    // Shows the current values of every field bound to ds.
    void refresh(Dataset *ds);

    // The text a value label shows for a field of the current row: empty
    // without a current row or when the dataset has no such field.
    static QString currentText(const Dataset *ds, const QString &field);

private:
    struct Entry {
        QWidget *widget;
        Dataset *ds;
        QString field;
    };
    void watch(Dataset *ds);
    void show(const Entry &e);

    QList<Entry> m_entries;
    QSet<Dataset *> m_watched;
};
