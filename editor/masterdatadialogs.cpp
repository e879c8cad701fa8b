/*
 * Binds five dialogs to their datasets and edits; loading, saving and cancelling stay in the
 * shared base class. A constructor first hands the base its dataset, table, key column, caption
 * and missing-row message, then builds the widgets, and only then passes setUp the edit and column
 * pairs with the buttons. The company and partner dialogs also hook into the save to add missing
 * dependent rows, and the partner dialog raises a flag in the data module while it shows.
 */
#include "editor/masterdatadialogs.h"

#include "data/datamodule.h"
#include "ui_TForm5.h"
#include "ui_TForm6.h"
#include "ui_TForm7.h"
#include "ui_TForm8.h"
#include "ui_TForm9.h"

// These pointers start null, and a destructor here clears the one that points to the dying dialog.
TForm5 *Form5 = nullptr;
TForm6 *Form6 = nullptr;
TForm7 *Form7 = nullptr;
TForm8 *Form8 = nullptr;
TForm9 *Form9 = nullptr;

namespace {
// The nine address fields of a company or partner.
template <typename U> QList<MasterDataDialog::Field> address(U *ui)
{
    // A template because the generated Ui classes are unrelated types that merely share member
    // names. The pairing decides which column an edit is written to, so a swapped pair would store
    // values in the wrong column.
    return {{ui->DBEdit1, "Bezeichnung"}, {ui->DBEdit2, "Strasse"}, {ui->DBEdit3, "PLZ"},
            {ui->DBEdit4, "Ort"},         {ui->DBEdit5, "Land"},    {ui->DBEdit6, "Homepage"},
            {ui->DBEdit7, "Telefon"},     {ui->DBEdit8, "Fax"},     {ui->DBEdit9, "Email"}};
}

// A person: clerk or contact; the mobile column is spelt differently.
template <typename U> QList<MasterDataDialog::Field> person(U *ui, const char *mobile)
{
    return {{ui->DBEdit1, "Nachname"}, {ui->DBEdit2, "Vorname"}, {ui->DBEdit3, "Telefon"},
            {ui->DBEdit4, "Fax"},      {ui->DBEdit5, "Email"},   {ui->DBEdit6, mobile}};
}
} // namespace

TForm5::TForm5(TDM &dm, QWidget *parent)
    : MasterDataDialog(
          dm, dm.Unternehmen, "Unternehmen", "UID", QStringLiteral(" Unternehmen bearbeiten"),
          QStringLiteral("Das Unternehmen des Vertrags ist nicht vorhanden; es kann nicht bearbeitet werden."), parent),
      ui(std::make_unique<Ui::TForm5>())
{
    // setupUi must run before setUp, since the edits and buttons passed on do not exist until
    // then. The empty braces leave both salutation pointers null.
    ui->setupUi(this);
    setUp(address(ui.get()), {}, ui->QVOfficeButton2, ui->QVOfficeButton3);
}

TForm5::~TForm5()
{
    // The comparison keeps the destruction of a second instance from clearing a pointer to one
    // still in use.
    if (Form5 == this)
        Form5 = nullptr;
}

void TForm5::addDependents(qint64 key)
{
    // One existing department is enough to add nothing, even if it has no clerk.
    if (countRows(QStringLiteral("Abteilungen"), QStringLiteral("UID"), key) > 0)
        return;
    // The clerk hangs on the new department's key, so the order is fixed: saving company 7 might
    // store department 12 with UID 7, then a clerk with AID 12.
    const qint64 department = appendEmpty(m_dm.Abteilungen, "UID", key);
    appendEmpty(m_dm.Bearbeiter, "AID", department);
}

// Must name the same datasets that addDependents appends to; extend both together.
QList<Dataset *> TForm5::dependentDatasets() const { return {m_dm.Abteilungen, m_dm.Bearbeiter}; }

TForm6::TForm6(TDM &dm, QWidget *parent)
    : MasterDataDialog(
          dm, dm.Bearbeiter, "Bearbeiter", "BID", QStringLiteral(" Bearbeiter bearbeiten"),
          QStringLiteral("Der Bearbeiter des Vertrags ist nicht vorhanden; er kann nicht bearbeitet werden."), parent),
      ui(std::make_unique<Ui::TForm6>())
{
    ui->setupUi(this);
    setUp(person(ui.get(), "mobil"), {ui->cbb_Anrede, ui->cbb_Anredeid}, ui->QVOfficeButton2, ui->QVOfficeButton3);
}

TForm6::~TForm6()
{
    if (Form6 == this)
        Form6 = nullptr;
}

TForm7::TForm7(TDM &dm, QWidget *parent)
    : MasterDataDialog(
          dm, dm.Vertragspartner, "Vertragspartner", "VPID", QStringLiteral(" Vertragspartner bearbeiten"),
          QStringLiteral("Der Vertragspartner des Vertrags ist nicht vorhanden; er kann nicht bearbeitet werden."),
          parent),
      ui(std::make_unique<Ui::TForm7>())
{
    ui->setupUi(this);
    setUp(address(ui.get()), {}, ui->QVOfficeButton2, ui->QVOfficeButton3);
}

TForm7::~TForm7()
{
    if (Form7 == this)
        Form7 = nullptr;
}

void TForm7::addDependents(qint64 key)
{
    // Counting the stored contacts by partner key is what keeps a second save from adding another
    // blank one.
    if (countRows(QStringLiteral("Ansprechpartner"), QStringLiteral("VPID"), key) > 0)
        return;
    appendEmpty(m_dm.Ansprechpartner, "VPID", key);
}

QList<Dataset *> TForm7::dependentDatasets() const { return {m_dm.Ansprechpartner}; }

void TForm7::showEvent(QShowEvent *event)
{
    // Raised before the base class handles the show event and lowered again in hideEvent, so the
    // flag already holds while the base does its work.
    m_dm.partnerDialogShowing = true;
    MasterDataDialog::showEvent(event);
}

void TForm7::hideEvent(QHideEvent *event)
{
    m_dm.partnerDialogShowing = false;
    MasterDataDialog::hideEvent(event);
}

TForm8::TForm8(TDM &dm, QWidget *parent)
    : MasterDataDialog(
          dm, dm.Ansprechpartner, "Ansprechpartner", "APID", QStringLiteral(" Ansprechpartner bearbeiten"),
          QStringLiteral("Der Ansprechpartner des Vertrags ist nicht vorhanden; er kann nicht bearbeitet werden."),
          parent),
      ui(std::make_unique<Ui::TForm8>())
{
    ui->setupUi(this);
    setUp(person(ui.get(), "Mobil"), {ui->cbb_Anrede, ui->cbb_anredeid}, ui->QVOfficeButton2, ui->QVOfficeButton3);
}

TForm8::~TForm8()
{
    if (Form8 == this)
        Form8 = nullptr;
}

TForm9::TForm9(TDM &dm, QWidget *parent)
    : MasterDataDialog(
          dm, dm.Lager, "Lagerstellen", "LID", QStringLiteral(" Lagerort bearbeiten"),
          QStringLiteral("Der Lagerort des Vertrags ist nicht vorhanden; er kann nicht bearbeitet werden."), parent),
      ui(std::make_unique<Ui::TForm9>())
{
    ui->setupUi(this);
    // The dataset member is Lager but the table is "Lagerstellen". Only five address columns are
    // bound here, so the address helper with its nine edits does not fit.
    setUp({{ui->DBEdit1, "Bezeichnung"},
           {ui->DBEdit2, "Strasse"},
           {ui->DBEdit3, "PLZ"},
           {ui->DBEdit4, "Ort"},
           {ui->DBEdit5, "Land"}},
          {}, ui->QVOfficeButton2, ui->QVOfficeButton3);
}

TForm9::~TForm9()
{
    if (Form9 == this)
        Form9 = nullptr;
}
