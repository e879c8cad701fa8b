#include "contractlist/exportpanel.h"

#include "ui_exportpanel.h"

ExportPanel::ExportPanel(QWidget *parent) : QFrame(parent), m_ui(std::make_unique<Ui::ExportPanel>())
{
    m_ui->setupUi(this);
}

ExportPanel::~ExportPanel() = default;

QLabel *ExportPanel::label() const { return m_ui->lbl_bez; }
QWidget *ExportPanel::indicator() const { return m_ui->AniIndicator1; }
QAbstractButton *ExportPanel::okButton() const { return m_ui->btn_ExportOK; }
