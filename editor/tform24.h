#pragma once
// The description editor "Beschreibung:": a title and a text for one row
// of the descriptions dataset. The dialog has no mode of its own: on entry
// the dataset stands on the row to write, appended or in edit state;
// "Speichern" stores it, "Abbrechen" (also Escape) discards the pending
// change, so a new description cancelled leaves no row. The openers are in
// editor/descriptions.h.
#include <QDialog>
#include <memory>

class TDM;

namespace Ui {
class TForm24;
}

class TForm24 : public QDialog {
    Q_OBJECT
    std::unique_ptr<Ui::TForm24> ui;

public:
    explicit TForm24(TDM &dm, QWidget *parent = nullptr);
    ~TForm24() override;

    // Shows a description's title and text for editing.
    void setEntry(const QString &title, const QString &text);

    void AdvGlowButton1Click(); // "Speichern"
    void AdvGlowButton2Click(); // "Abbrechen"

    void reject() override; // Escape and closing the window

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDM &m_dm;
};

extern TForm24 *Form24;
