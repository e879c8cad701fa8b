#pragma once
// What the five master-data dialogs share: a row of one dataset of the
// data module copied into plain edits when the dialog is shown, written
// back by "Speichern" in one transaction together with the dependent rows
// a dialog adds, and left untouched by "Abbrechen" (also Escape). The
// clerk and contact dialogs add a salutation list: visible names and a
// hidden list of their keys, item i of one belonging to item i of the
// other.
//
// A failed save rolls everything back, puts the datasets back to what is
// stored, says why in one message and leaves the dialog open with what
// was typed. After a save the data module's listRefreshDue() has the main
// window read the list again.
#include <QDialog>
#include <QList>
#include <QString>

class Dataset;
class QComboBox;
class QLineEdit;
class QPushButton;
class TDM;

class MasterDataDialog : public QDialog {
    Q_OBJECT
public:
    // Edits the dataset's current row: sets the caption, shows the dialog
    // modally and returns its result. With no row (the key the contract
    // holds points nowhere) it says so and shows nothing (Rejected).
    int editCurrent();

    // The salutation keys as listed (hidden list), and the one chosen.
    QStringList salutationKeys() const;

    void FormShow();
    void QVOfficeButton2Click(); // "Speichern"
    void QVOfficeButton3Click(); // "Abbrechen"

    void reject() override; // Escape and closing the window

    // An edit and the column it shows.
    struct Field {
        QLineEdit *edit;
        const char *column;
    };
    struct Salutation {
        QComboBox *names = nullptr;
        QComboBox *keys = nullptr;
    };

protected:
    // table and keyField: where the dataset's rows are stored; caption:
    // what the opener sets; missing: the message for a row that is not
    // there.
    MasterDataDialog(TDM &dm, Dataset *dataset, const char *table, const char *keyField, QString caption,
                     QString missing, QWidget *parent);
    // Called by each dialog after its setupUi.
    void setUp(const QList<Field> &fields, Salutation salutation, QPushButton *save, QPushButton *cancel);

    // Adds the rows a saved row gets, inside the save's transaction.
    // Throws DbError.
    virtual void addDependents(qint64 key);
    // The datasets addDependents writes to.
    virtual QList<Dataset *> dependentDatasets() const;
    // The number of rows of `table` whose `column` is `key`.
    int countRows(const QString &table, const QString &column, qint64 key);
    // Appends a row with `column` = `value` and stores it; returns its key.
    static qint64 appendEmpty(Dataset *ds, const char *column, qint64 value);

    void showEvent(QShowEvent *event) override;

    TDM &m_dm;

private:
    void fillSalutations();

    Dataset *m_ds;
    const char *m_table;
    const char *m_keyField;
    QString m_caption;
    QString m_missing;
    QList<Field> m_fields;
    Salutation m_salutation;
};
