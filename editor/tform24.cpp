/*
 * Edits the title and text of one memo in plain widgets. The values come in through setEntry and
 * reach the memo dataset only on saving, while cancelling drops the pending row. The dialog never
 * starts an edit or append itself, so the opener must have done that before it is shown.
 */
#include "editor/tform24.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "widgets/dialogs.h"
#include "ui_TForm24.h"
#include "widgets/windowrules.h"

TForm24 *Form24 = nullptr;

TForm24::TForm24(TDM &dm, QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TForm24>()), m_dm(dm)
{
    ui->setupUi(this);
    setWindowFlags(windowrules::DialogFlags);
    connect(ui->AdvGlowButton1, &QPushButton::clicked, this, &TForm24::AdvGlowButton1Click);
    connect(ui->AdvGlowButton2, &QPushButton::clicked, this, &TForm24::AdvGlowButton2Click);
}

void TForm24::setEntry(const QString &title, const QString &text)
{
    ui->Label1->setText(QStringLiteral("Titel"));
    ui->edt_MemoTitel->setText(title);
    ui->Memo1->setPlainText(text);
}

TForm24::~TForm24()
{
    if (Form24 == this)
        Form24 = nullptr;
}

void TForm24::showEvent(QShowEvent *event)
{
    ui->edt_MemoTitel->setFocus();
    QDialog::showEvent(event);
}

void TForm24::AdvGlowButton1Click()
{
    Dataset *m = m_dm.Memos;
    try {
        // setValue is inside the try as well, so a DbError from either step keeps the dialog open
        // with the typed text.
        m->setValue(QStringLiteral("MemoTitel"), ui->edt_MemoTitel->text());
        m->setValue(QStringLiteral("Memo"), ui->Memo1->toPlainText());
        m->post();
    } catch (const DbError &e) {
        // the row stays pending; "Abbrechen" discards it
        dialogs::messageDlg(QStringLiteral("Die Beschreibung konnte nicht gespeichert werden:\n%1").arg(e.text()),
                            dialogs::MsgKind::Error, dialogs::Ok);
        return;
    }
    accept();
}

void TForm24::AdvGlowButton2Click()
{
    m_dm.Memos->cancel();
    QDialog::reject();
}

// Sends Escape and closing the window through the cancel button's path, so the pending row is
// dropped there too.
void TForm24::reject() { AdvGlowButton2Click(); }
