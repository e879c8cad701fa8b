#pragma once
// The two logins over the main window and the log-off: the program-password
// panel and the user-login panel, the attempt limit of a program run, the
// per-user failure counter with the lock-out, what a successful login sets
// (the old-form password replaced, the user's edit locks offered for
// release, an expired password changed, the follow-up check, the rights
// group applied) and the way back to the login panel.
#include <QObject>
#include <functional>

struct LoginGrant;
class Dataset;
class QLineEdit;
class QPushButton;
class QWidget;
class SimpleLoginPanel;
class TDM;
class UserLoginPanel;

class Login : public QObject {
    Q_OBJECT
public:
    // What lies above the login, in the main window.
    struct Hooks {
        std::function<void()> endProgram;              // closes the main window
        std::function<void()> checkWV;                 // the follow-up check
        std::function<void(const LoginGrant &)> apply; // commands, controls and login state
        std::function<void(bool)> showContractList;    // the list and the detail area
        // The own-password dialog with its fields empty; true when the
        // password was changed.
        std::function<bool()> changeOwnPassword;
        std::function<void()> refreshTimerOff;
        std::function<void()> refreshTimerOnByRule;
        std::function<void(QWidget *)> centreOnBack; // a login panel in the middle of the window
    };

    Login(SimpleLoginPanel &simple, UserLoginPanel &user, TDM &dm, Hooks hooks, QObject *parent = nullptr);

    // The login panel of the login mode, in the middle, its first field focused.
    void offerProgramPassword();
    void offerUserLogin();

    void logInUser();                // the user login
    void logInWithProgramPassword(); // the program-password login
    void cancel();                   // "Abbrechen" of both panels: the program ends
    void logOff();                   // back to the user-login panel

    // The failure counter of the user row found (+1, written at once); the
    // new count, or 0 when no row was found.
    int countFailedLogon();
    // Locks the user row found (never the administrator, ID 1), tells that
    // the user is locked and ends the program.
    void lockUser();

private:
    // The attempt limit of the run: MaxLogonAttempts, or 3 when it is 0.
    int attemptLimit() const;
    // Counts a click; false (and the program ends) when the limit is passed.
    bool countAttempt();
    // One click on a login button: counts it, then runs login; a database
    // or hashing fault is told and the edit it left in `written` dropped.
    void attempt(void (Login::*login)(), Dataset *written);
    // After a refusal: ends the program when the limit is reached, else
    // gives `field` the focus. Returns whether the program goes on.
    bool refused(const QString &message, QLineEdit *field);
    // The failure counter after an empty or wrong password (the user's
    // counter when there is a limit); false when the user is to be locked
    // out.
    bool countFailure();
    // Finds the user row of the typed id; false when there is none.
    bool findUser(const QString &userId);
    void userLogin();
    void programPasswordLogin();
    // The user's edit locks left from an earlier login: true when there are
    // none or they were released.
    bool releaseOwnLocks(int userId);
    bool passwordExpired() const;
    // Tells that the password has expired and opens the own-password
    // dialog; true when the password was changed.
    bool changeExpiredPassword();
    void end();

    SimpleLoginPanel &m_simple; // the program password
    UserLoginPanel &m_user;     // user id and password
    TDM &m_dm;
    Hooks m_hooks;
    bool m_userFound = false;
};
