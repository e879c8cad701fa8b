/*
 * Asks for one name in a modal dialog and stores it as a new category row. newCategory() sets the
 * entry mode before exec(), and the save button checks that mode before it writes. A failed write
 * leaves the dialog open with the typed text, so the user can try again or cancel.
 */
#include "editor/tform4.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/programstate.h"
#include "widgets/dialogs.h"
#include "ui_TForm4.h"
#include "widgets/windowrules.h"

TForm4 *Form4 = nullptr;

TForm4::TForm4(TDM &dm, QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TForm4>()), m_dm(dm)
{
    ui->setupUi(this);
    setWindowFlags(windowrules::DialogFlags);
    connect(ui->QVOfficeButton2, &QPushButton::clicked, this, &TForm4::QVOfficeButton2Click);
    connect(ui->QVOfficeButton3, &QPushButton::clicked, this, &TForm4::QVOfficeButton3Click);
}

TForm4::~TForm4()
{
    if (Form4 == this)
        Form4 = nullptr;
}

bool TForm4::newCategory()
{
    Program.modes.NewEntryMode = NewCategory;
    setWindowTitle(QStringLiteral(" Neue Kategorie"));
    ui->Edit1->clear();
    ui->Edit1->setFocus();
    return exec() == QDialog::Accepted;
}

void TForm4::QVOfficeButton2Click()
{
    if (Program.modes.NewEntryMode != NewCategory) {
        QDialog::reject(); // no other table is written from here
        return;
    }
    Dataset *k = m_dm.Kategorien;
    try {
        if (!k->isActive())
            k->open();
        k->append();
        k->setValue(QStringLiteral("Bezeichnung"), ui->Edit1->text());
        k->post();
    } catch (const DbError &e) {
        k->cancel();
        dialogs::messageDlg(QStringLiteral("Die Kategorie konnte nicht gespeichert werden:\n%1").arg(e.text()),
                            dialogs::MsgKind::Error, dialogs::Ok);
        return;
    }
    accept();
}

// Names the base class because the override of reject() below leads back here; an unqualified call
// would recurse without end.
void TForm4::QVOfficeButton3Click() { QDialog::reject(); }

void TForm4::reject() { QVOfficeButton3Click(); }
