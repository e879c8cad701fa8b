/*
 * On save, puts the typed title into a new row of the caller's dataset; a show event centres the
 * dialog over its parent, if it has one, and focuses the title edit.
 */
#include "editor/tfrm_templates.h"

#include "data/dataset.h"
#include "ui_Tfrm_Templates.h"
#include "widgets/windowrules.h"

Tfrm_Templates::Tfrm_Templates(Dataset *templates, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::Tfrm_Templates>()), m_templates(templates)
{
    ui->setupUi(this);
    setWindowFlags(windowrules::DialogFlags);
    connect(ui->btn_save, &QPushButton::clicked, this, &Tfrm_Templates::btn_saveClick);
    connect(ui->btn_cancel, &QPushButton::clicked, this, &Tfrm_Templates::btn_cancelClick);
}

Tfrm_Templates::~Tfrm_Templates() = default;

QLineEdit *Tfrm_Templates::titleEdit() const { return ui->edt_TemplateTitle; }

void Tfrm_Templates::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void Tfrm_Templates::FormShow()
{
    if (parentWidget()) // centred over the editor
        move(parentWidget()->geometry().center() - rect().center());
    raise();
    activateWindow();
    ui->edt_TemplateTitle->setFocus(Qt::OtherFocusReason);
}

void Tfrm_Templates::btn_saveClick()
{
    // No post follows here: after Accepted the row is still pending, and completing and posting it
    // is left to the caller.
    m_templates->append();
    m_templates->setValue(QStringLiteral("Title"), ui->edt_TemplateTitle->text());
    accept();
}

void Tfrm_Templates::btn_cancelClick() { reject(); }
