#pragma once
// The own-password dialog: the logged-in user changes their password with
// the old one, the new one and its confirmation.
#include <QDialog>

namespace Ui {
class Tfrm_PWChange;
}

class Tfrm_PWChange : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_PWChange(QWidget *parent = nullptr);
    ~Tfrm_PWChange() override;

    Ui::Tfrm_PWChange *ui;

    // Empties the three fields; every opener does so before showing.
    void clearFields();
    void AdvGlowButton1Click(); // "Speichern"
    void AdvGlowButton4Click(); // "Abbrechen"

    void done(int result) override;
};
