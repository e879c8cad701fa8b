/*
 * Hands the chosen date kind and period to the printList callback and closes with OK only if that
 * returns true.
 */
#include "contractlist/tform21.h"

#include "data/clock.h"
#include "ui_TForm21.h"
#include "widgets/windowrules.h"

TForm21::TForm21(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TForm21>())
{
    ui->setupUi(this);
    setWindowFlags(windowrules::DialogFlags);
    connect(ui->QVOfficeButton2, &QPushButton::clicked, this, &TForm21::QVOfficeButton2Click);
    connect(ui->QVOfficeButton3, &QPushButton::clicked, this, &TForm21::QVOfficeButton3Click);
    FormCreate();
}

TForm21::~TForm21() = default;

// Runs from the constructor, not on each showing, so later showings keep the user's dates. A radio
// button already checked in the form stays.
void TForm21::FormCreate()
{
    ui->DateTimePicker1->setDate(Clock::today());
    ui->DateTimePicker2->setDate(Clock::today());
    if (!ui->rb_Vertragsende->isChecked() && !ui->rb_Kuendigungstermin->isChecked())
        ui->rb_Vertragsende->setChecked(true);
}

void TForm21::QVOfficeButton2Click()
{
    // Without a callback the button does nothing.
    if (printList &&
        printList(ui->rb_Vertragsende->isChecked(), ui->DateTimePicker1->date(), ui->DateTimePicker2->date()))
        accept();
}

void TForm21::QVOfficeButton3Click() { reject(); }
