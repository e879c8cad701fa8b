#include "contractlist/tform25.h"

#include "contractlist/reportlayouts.h"
#include "widgets/printout.h"
#include "ui_TForm25.h"
#include "widgets/windowrules.h"
#include "data/dbworker.h"

#include <atomic>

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
    // Measuring a long list takes a while: it runs on a thread of its own
    // while the window keeps painting, and after a second the busy notice
    // offers "Abbrechen", which closes the dialog as the preview would, with
    // nothing shown. The layout reads its own copy of the texts; the preview
    // makes the pages it shows.
    const ExportTable table = m_table;
    printout::Printout p;
    std::atomic<bool> cancelled{false};
    DbWorker layout(QStringLiteral("gridprint"));
    layout.call([&p, &table, &cancelled] { p = reports::gridPrintOnDemand(table, &cancelled); },
                {[] { return QStringLiteral("Die Liste wird für den Druck aufbereitet …"); },
                 [&cancelled] { cancelled = true; }});
    if (!cancelled)
        printout::preview(p);
    accept();
}

void TForm25::AdvGlowButton2Click() { reject(); }
