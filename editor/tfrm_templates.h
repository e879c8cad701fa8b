#pragma once
// The title dialog of the contract templates: asks for the name under which
// the editor's content is stored as a new template. "Speichern" appends the
// new template row, with the typed title, to the dataset it was given and
// closes with Accepted; "Abbrechen" appends nothing and closes with
// Rejected. The dialog has no title-bar buttons.
#include <QDialog>
#include <memory>

class Dataset;
class QLineEdit;

namespace Ui {
class Tfrm_Templates;
}

class Tfrm_Templates : public QDialog {
    Q_OBJECT
    std::unique_ptr<Ui::Tfrm_Templates> ui;

public:
    Tfrm_Templates(Dataset *templates, QWidget *parent = nullptr);
    ~Tfrm_Templates() override;

    // The title the new template is stored under.
    QLineEdit *titleEdit() const;

    void btn_saveClick();
    void btn_cancelClick();
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Dataset *m_templates;
};
