#pragma once
// The expiry-list dialog: contracts ending, or to be cancelled, within a
// period. It keeps the user's last choice from one showing to the next.
#include <QDialog>
#include <functional>
#include <memory>

class QDate;

namespace Ui {
class TForm21;
}

class TForm21 : public QDialog {
    Q_OBJECT
    std::unique_ptr<Ui::TForm21> ui;

public:
    explicit TForm21(QWidget *parent = nullptr);
    ~TForm21() override;

    void FormCreate();
    void QVOfficeButton2Click(); // "Drucken"
    void QVOfficeButton3Click(); // "Abbrechen"

    // Shows the expiry list by end date (true) or by notice date for the
    // period; true when it was shown, and the dialog then closes with OK.
    std::function<bool(bool byEndDate, const QDate &from, const QDate &to)> printList;
};
