#pragma once
// The two login panels of the main window: the program password alone
// (pnl_SimpleLogin) and user id with password (SMPN_Anmeldung).
#include <QFrame>
#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class SimpleLoginPanel;
class UserLoginPanel;
} // namespace Ui

class SimpleLoginPanel : public QFrame {
    Q_OBJECT
public:
    explicit SimpleLoginPanel(QWidget *parent = nullptr);
    ~SimpleLoginPanel() override;

    QLineEdit *password() const;       // Edit4
    QPushButton *loginButton() const;  // btn_SimpleLoginLogin
    QPushButton *cancelButton() const; // btn_SimpleLoginCancel

private:
    std::unique_ptr<Ui::SimpleLoginPanel> m_ui;
};

class UserLoginPanel : public QFrame {
    Q_OBJECT
public:
    explicit UserLoginPanel(QWidget *parent = nullptr);
    ~UserLoginPanel() override;

    QLineEdit *userId() const;         // Edit3
    QLineEdit *password() const;       // Edit2
    QPushButton *loginButton() const;  // BTN_Anmeldung
    QPushButton *cancelButton() const; // BTN_AnmAbbrechen

private:
    std::unique_ptr<Ui::UserLoginPanel> m_ui;
};
