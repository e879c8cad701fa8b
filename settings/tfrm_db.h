#pragma once
// The database dialog, shown without blocking the main window. For now it
// tells where the connection is configured; closing it gives the main
// window's list and toolbar back.
#include <QDialog>

namespace Ui {
class Tfrm_DB;
}

class Tfrm_DB : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_DB(QWidget *parent = nullptr);
    ~Tfrm_DB() override;

    Ui::Tfrm_DB *ui;

public slots:
    void btn_CloseClick();

signals:
    // The dialog was closed: the main window takes its list and toolbar back.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;

};

extern Tfrm_DB *frm_DB;
