#pragma once
// The own-password dialog: the logged-in user changes their password with
// the old one, the new one and its confirmation.
#include <QDialog>
#include <memory>

namespace Ui {
class Tfrm_PWChange;
}

class Tfrm_PWChange : public QDialog {
    Q_OBJECT
    std::unique_ptr<Ui::Tfrm_PWChange> ui;

public:
    explicit Tfrm_PWChange(QWidget *parent = nullptr);
    ~Tfrm_PWChange() override;

    // Empties the three fields; every opener does so before showing.
    void clearFields();
    void AdvGlowButton1Click(); // "Speichern"
    void AdvGlowButton4Click(); // "Abbrechen"

    void done(int result) override;
};
