#include "users/loginpanels.h"

#include "ui_simpleloginpanel.h"
#include "ui_userloginpanel.h"

SimpleLoginPanel::SimpleLoginPanel(QWidget *parent) : QFrame(parent), m_ui(std::make_unique<Ui::SimpleLoginPanel>())
{
    m_ui->setupUi(this);
}

SimpleLoginPanel::~SimpleLoginPanel() = default;

QLineEdit *SimpleLoginPanel::password() const { return m_ui->Edit4; }
QPushButton *SimpleLoginPanel::loginButton() const { return m_ui->btn_SimpleLoginLogin; }
QPushButton *SimpleLoginPanel::cancelButton() const { return m_ui->btn_SimpleLoginCancel; }

UserLoginPanel::UserLoginPanel(QWidget *parent) : QFrame(parent), m_ui(std::make_unique<Ui::UserLoginPanel>())
{
    m_ui->setupUi(this);
}

UserLoginPanel::~UserLoginPanel() = default;

QLineEdit *UserLoginPanel::userId() const { return m_ui->Edit3; }
QLineEdit *UserLoginPanel::password() const { return m_ui->Edit2; }
QPushButton *UserLoginPanel::loginButton() const { return m_ui->BTN_Anmeldung; }
QPushButton *UserLoginPanel::cancelButton() const { return m_ui->BTN_AnmAbbrechen; }
