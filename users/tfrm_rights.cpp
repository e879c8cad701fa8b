#include "users/tfrm_rights.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/programstate.h"
#include "data/rightscaptions.h"
#include "widgets/dialogs.h"
#include "ui_Tfrm_Rights.h"
#include "widgets/windowrules.h"

#include <QTreeWidgetItem>

Tfrm_Rights *frm_Rights = nullptr;

Tfrm_Rights::Tfrm_Rights(TDM &dm, QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::Tfrm_Rights>()), m_dm(dm)
{
    ui->setupUi(this);
    setWindowFlags(windowrules::DialogFlags);
    ui->tv_Rights->expandAll();
    connect(ui->btn_save, &QPushButton::clicked, this, &Tfrm_Rights::btn_saveClick);
    connect(ui->btn_cancel, &QPushButton::clicked, this, &Tfrm_Rights::btn_cancelClick);
}

QLineEdit *Tfrm_Rights::titleEdit() const { return ui->dbedt_title; }

Tfrm_Rights::~Tfrm_Rights()
{
    if (frm_Rights == this)
        frm_Rights = nullptr;
}

QList<QTreeWidgetItem *> Tfrm_Rights::checkBoxes() const
{
    QList<QTreeWidgetItem *> out;
    for (int g = 0; g < ui->tv_Rights->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = ui->tv_Rights->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            out << group->child(i);
    }
    return out;
}

void Tfrm_Rights::setTicked(const QStringList &captions)
{
    for (QTreeWidgetItem *box : checkBoxes())
        box->setCheckState(0, captions.contains(box->text(0)) ? Qt::Checked : Qt::Unchecked);
}

QStringList Tfrm_Rights::tickedCaptions() const
{
    QStringList out;
    for (const QTreeWidgetItem *box : checkBoxes())
        if (box->checkState(0) == Qt::Checked)
            out << box->text(0);
    return out;
}

void Tfrm_Rights::btn_saveClick()
{
    const QString title = ui->dbedt_title->text();
    if (title.trimmed().isEmpty()) {
        dialogs::messageDlg(QStringLiteral("Es fehlt die Bezeichnung der Berechtigungen!"), dialogs::MsgKind::Error,
                            dialogs::Ok);
        return;
    }
    const bool isNew = Program.modes.RightsEditorMode == 1;
    Dataset *rights = m_dm.tbl_rights;
    try {
        if (!rights->isActive())
            rights->open();
        if (isNew) {
            rights->append();
        } else {
            // the group the opener stood on, found again by its key
            const bool onIt = !rights->isEmpty() && m_groupId.isValid() &&
                              rights->value(QStringLiteral("ID")).toLongLong() == m_groupId.toLongLong();
            if (!onIt && !(m_groupId.isValid() && rights->locate(QStringLiteral("ID"), m_groupId)))
                throw DbError(QStringLiteral("Die Rechtegruppe ist nicht mehr vorhanden."));
            rights->edit();
        }
        rights->setValue(QStringLiteral("Title"), title);
        for (const auto &[column, on] : rightscaptions::columnValues(tickedCaptions()))
            rights->setValue(column, on);
        rights->post();
    } catch (const DbError &e) {
        rights->cancel();
        dialogs::reportFailure(QStringLiteral("Die Rechtegruppe konnte nicht gespeichert werden"), e.text());
        return;
    }
    accept();
}

void Tfrm_Rights::btn_cancelClick()
{
    m_dm.tbl_rights->cancel();
    QDialog::reject();
}

void Tfrm_Rights::reject() { btn_cancelClick(); }
