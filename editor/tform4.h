#pragma once
// The one-line dialog for a new entry: one edit, "Speichern" and
// "Abbrechen". The opener sets the caption, empties the edit and sets
// Program.modes.NewEntryMode to the table it writes to; the program uses
// it for new categories only (mode 11). Escape runs "Abbrechen".
#include <QDialog>
#include <memory>

class TDM;

namespace Ui {
class TForm4;
}

class TForm4 : public QDialog {
    Q_OBJECT
    std::unique_ptr<Ui::TForm4> ui;

public:
    // The table of mode 11.
    static constexpr int NewCategory = 11;

    explicit TForm4(TDM &dm, QWidget *parent = nullptr);
    ~TForm4() override;

    // Shows the dialog for a new category; true when one was stored (it
    // is then the current row of the categories dataset).
    bool newCategory();

    void QVOfficeButton2Click(); // "Speichern"
    void QVOfficeButton3Click(); // "Abbrechen"

    void reject() override; // Escape and closing the window

private:
    TDM &m_dm;
};

extern TForm4 *Form4;
