/*
 * Gives access to the form's widgets and turns Return or Enter into a click on the focused OK
 * button.
 */
#include "contractlist/exportpanel.h"

#include "ui_exportpanel.h"

#include <QAbstractButton>
#include <QKeyEvent>

ExportPanel::ExportPanel(QWidget *parent) : QFrame(parent), m_ui(std::make_unique<Ui::ExportPanel>())
{
    m_ui->setupUi(this);
}

ExportPanel::~ExportPanel() = default;

QLabel *ExportPanel::label() const { return m_ui->lbl_bez; }
QWidget *ExportPanel::indicator() const { return m_ui->AniIndicator1; }
QAbstractButton *ExportPanel::okButton() const { return m_ui->btn_ExportOK; }

void ExportPanel::keyPressEvent(QKeyEvent *event)
{
    QAbstractButton *ok = okButton();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && ok->isVisible() && ok->hasFocus()) {
        ok->click();
        return;
    }
    // Other keys, and Return while OK is hidden or without the focus, get the base class's
    // handling.
    QFrame::keyPressEvent(event);
}
