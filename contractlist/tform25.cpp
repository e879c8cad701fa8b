#include "contractlist/tform25.h"

#include "contractlist/reportlayouts.h"
#include "widgets/printout.h"
#include "ui_TForm25.h"
#include "widgets/windowrules.h"
#include "data/dbworker.h"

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
    // Measuring a long list takes seconds: it runs on a thread of its own
    // while the window keeps painting (and shows the busy notice after a
    // while). The layout reads its own copy of the texts.
    const ExportTable table = m_table;
    printout::Printout p;
    DbWorker layout(QStringLiteral("gridprint"));
    layout.call([&p, &table] { p = reports::gridPrint(table); },
                {[] { return QStringLiteral("Die Liste wird für den Druck aufbereitet …"); }, {}});
    printout::preview(p);
    accept();
}

void TForm25::AdvGlowButton2Click() { reject(); }
