#pragma once
// The set-password dialog: a new password for the user on the current row
// of the data module's users query, without the old one. The opener
// empties the fields and positions the query.
#include <QDialog>
#include <memory>

namespace Ui {
class Tfrm_UserPassword;
}

class Tfrm_UserPassword : public QDialog {
    Q_OBJECT
    std::unique_ptr<Ui::Tfrm_UserPassword> ui;

public:
    explicit Tfrm_UserPassword(QWidget *parent = nullptr);
    ~Tfrm_UserPassword() override;

    void clearFields();
    void FormShow();
    void AdvGlowButton1Click(); // "Speichern"
    void AdvGlowButton4Click(); // "Abbrechen"

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
};
