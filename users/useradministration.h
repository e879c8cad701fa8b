#pragma once
// The user commands of the main window's menu "Benutzer": new user, change,
// delete, set password, unlock and lock a user, and the own password. Owns
// the four dialogs (created once, modal, over the main window). Each
// command checks the logged-in user's right itself when it runs.
#include <QObject>
#include <functional>

class QWidget;
class Tfrm_PWChange;
class Tfrm_UserData;
class Tfrm_UserPassword;
class Tfrm_Userlist;

class UserAdministration : public QObject {
    Q_OBJECT
public:
    struct Services {
        // Switch the auto-refresh off around the own-password dialog, and on
        // again by the refresh interval.
        std::function<void()> refreshOff;
        std::function<void()> refreshOnByRule;
    };

    UserAdministration(QWidget *mainWindow, Services services);
    ~UserAdministration() override;

    void newUser();           // mode 1
    void editUser();          // mode 2
    void deleteUser();        // mode 3
    void unlockUser();        // mode 4
    void lockUser();          // mode 5
    void setUserPassword();   // mode 6
    void changeOwnPassword(); // "Mein Passwort ändern"

    Tfrm_PWChange *frm_PWChange() const { return m_pwChange; }
    Tfrm_UserPassword *frm_UserPassword() const { return m_userPassword; }
    Tfrm_UserData *frm_UserData() const { return m_userData; }
    Tfrm_Userlist *frm_Userlist() const { return m_userList; }

private:
    bool allowed(const QString &rightsColumn) const;
    void showList(quint8 mode, const QString &rightsColumn, const QString &actionText);
    // Gives the main window the keyboard focus back after a command.
    void backToMainWindow();

    QWidget *m_mainWindow;
    Services m_services;
    Tfrm_PWChange *m_pwChange;
    Tfrm_UserPassword *m_userPassword;
    Tfrm_UserData *m_userData;
    Tfrm_Userlist *m_userList;
};
