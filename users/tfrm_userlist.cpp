#include "users/tfrm_userlist.h"

#include "data/clock.h"
#include "data/datamodule.h"
#include "data/datasetmodel.h"
#include "data/programstate.h"
#include "users/rowwriting.h"
#include "users/tfrm_userdata.h"
#include "users/tfrm_userpassword.h"
#include "widgets/dialogs.h"
#include "ui_Tfrm_Userlist.h"
#include "widgets/windowrules.h"

#include <QHeaderView>
#include <utility>

Tfrm_Userlist::Tfrm_Userlist(Tfrm_UserData *userData, Tfrm_UserPassword *userPassword, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::Tfrm_Userlist>()), m_userData(userData), m_userPassword(userPassword)
{
    ui->setupUi(this);
    setWindowFlags(windowrules::DialogFlags);
    ui->DBAdvGrid1->verticalHeader()->hide();
    ui->DBAdvGrid1->horizontalHeader()->setStretchLastSection(true);
    connect(ui->AdvGlowButton1, &QPushButton::clicked, this, &Tfrm_Userlist::AdvGlowButton1Click);
    connect(ui->AdvGlowButton4, &QPushButton::clicked, this, &Tfrm_Userlist::AdvGlowButton4Click);
    connect(ui->DBAdvGrid1, &QTableView::doubleClicked, this, &Tfrm_Userlist::AdvGlowButton1Click);
}

Tfrm_Userlist::~Tfrm_Userlist() = default;

QPushButton *Tfrm_Userlist::actionButton() const { return ui->AdvGlowButton1; }

void Tfrm_Userlist::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

int Tfrm_Userlist::run()
{
    m_shownAgain = false;
    for (;;) {
        const int result = exec();
        if (result != FollowUp)
            return result;
        bool done = false;
        if (Program.modes.UserDialogMode == 2) {
            done = m_userData->exec() == QDialog::Accepted;
        } else {
            m_userPassword->clearFields();
            done = m_userPassword->exec() == QDialog::Accepted;
        }
        if (done) {
            setResult(QDialog::Accepted);
            return QDialog::Accepted;
        }
        m_shownAgain = true;
    }
}

void Tfrm_Userlist::FormShow()
{
    if (std::exchange(m_shownAgain, false)) {
        // the same users, on the same row
        ui->DBAdvGrid1->setFocus();
        return;
    }
    Dataset *users = DM->qry_users;
    QStringList sql{QStringLiteral("SELECT * FROM Users"), QStringLiteral("WHERE deleted IS NULL")};
    if (Program.modes.UserDialogMode == 4)
        sql << QStringLiteral("AND Locked IS NOT NULL");
    else if (Program.modes.UserDialogMode == 5)
        sql << QStringLiteral("AND Locked IS NULL");
    users->setSql(sql);
    users->open();
    if (!m_model || m_model->dataset() != users) {
        delete m_model;
        m_model = new DatasetModel(users, this);
        m_model->setColumns({{QStringLiteral("UserID"), QStringLiteral("Benutzer ID")},
                             {QStringLiteral("Lastname"), QStringLiteral("Nachname")},
                             {QStringLiteral("Firstname"), QStringLiteral("Vorname")}});
        ui->DBAdvGrid1->setModel(m_model);
        ui->DBAdvGrid1->setColumnWidth(0, 100);
        ui->DBAdvGrid1->setColumnWidth(1, 150);
        ui->DBAdvGrid1->setColumnWidth(2, 140);
        connect(ui->DBAdvGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [users](const QModelIndex &current) {
                    if (current.isValid() && users->isActive())
                        users->setRecNo(current.row() + 1);
                });
    }
    if (!users->isEmpty())
        ui->DBAdvGrid1->setCurrentIndex(m_model->index(0, 0));
    ui->DBAdvGrid1->setFocus();
}

bool Tfrm_Userlist::confirm(const QString &question) const
{
    return dialogs::messageDlg(question, dialogs::MsgKind::Confirmation, dialogs::Yes | dialogs::No) == dialogs::Yes;
}

// Sets one column of the current row and accepts the list if the write succeeds. Deleting goes
// through here as well: the row stays in Users with a time in deleted, and FormShow's WHERE clause
// hides it.
void Tfrm_Userlist::stamp(const QString &field, const QVariant &value, bool resetLogonCount)
{
    Dataset *users = DM->qry_users;
    const bool written = rowwriting::write(*users, [&] {
        users->edit();
        users->setValue(field, value);
        if (resetLogonCount)
            users->setValue(QStringLiteral("logoncount"), 0);
        users->post();
    });
    if (written)
        accept();
}

void Tfrm_Userlist::AdvGlowButton1Click()
{
    Dataset *users = DM->qry_users;
    if (!users->isActive() || users->isEmpty())
        return;
    // the grid's current row is the user the action is for
    const QModelIndex current = ui->DBAdvGrid1->currentIndex();
    users->setRecNo(current.isValid() ? current.row() + 1 : 1);

    switch (Program.modes.UserDialogMode) {
    case 2: {
        m_userData->setUser(users->asString(QStringLiteral("ID")), users->asString(QStringLiteral("UserID")),
                            users->asString(QStringLiteral("Lastname")), users->asString(QStringLiteral("Firstname")),
                            users->asString(QStringLiteral("Rights")));
        done(FollowUp);
        break;
    }
    case 3:
        if (confirm(QStringLiteral("Soll der ausgewählte User wirklich gelöscht werden?")))
            stamp(QStringLiteral("deleted"), Clock::now(), false);
        break;
    case 4:
        if (confirm(QStringLiteral("Soll der ausgewählte User wirklich entsperrt werden?")))
            stamp(QStringLiteral("Locked"), QVariant(), true);
        break;
    case 5:
        if (confirm(QStringLiteral("Soll der ausgewählte User wirklich gesperrt werden?")))
            stamp(QStringLiteral("Locked"), Clock::now(), false);
        break;
    case 6: done(FollowUp); break;
    default: break;
    }
}

void Tfrm_Userlist::AdvGlowButton4Click() { reject(); }
