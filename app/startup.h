#pragma once
// The main window's creation and start-up: the paths and the configuration
// file, the template database, the stored window geometry (FormCreate); then,
// when the window is first shown, with status texts on the start panel:
// connect, check the database, read the options, the grid's layout and the
// titles of the user-defined fields, open the master tables, extend the
// self-renewing contracts, fill the editor's lookup lists, and by the login
// mode open the user interface or show a login panel (FormShow).
#include <QString>

class QWidget;
class TForm1;

class StartupSequence {
public:
    explicit StartupSequence(TForm1 &window) : m_w(window) {}

    // The pause between the start-up steps, in milliseconds (tests set 0).
    static int PauseMs;

    void FormCreate();
    void FormShow();
    void checkdb();
    void ReadConfig();
    void setStatus(const QString &text);

private:
    void run();
    void pause();
    void connectDatabase();
    void activateUserInterface();
    void enableDetailButtons();
    void centreOnBack(QWidget *panel);
    void hideStartPanel();

    TForm1 &m_w;
};
