#include "contractlist/tform25.h"

#include "contractlist/reportlayouts.h"
#include "widgets/printout.h"
#include "ui_TForm25.h"
#include "widgets/windowrules.h"

TForm25::TForm25(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TForm25>())
{
    ui->setupUi(this);
    setWindowFlags(windowrules::DialogFlags);
    connect(ui->AdvGlowButton1, &QPushButton::clicked, this, &TForm25::AdvGlowButton1Click);
    connect(ui->AdvGlowButton2, &QPushButton::clicked, this, &TForm25::AdvGlowButton2Click);
}

TForm25::~TForm25() = default;

void TForm25::AdvGlowButton1Click()
{
    printout::preview(reports::gridPrint(m_table));
    accept();
}

void TForm25::AdvGlowButton2Click() { reject(); }
