#pragma once
// The main window's creation and start-up: the paths and the configuration
// file, the template database, the stored window geometry (FormCreate); then,
// when the window is first shown, with status texts on the start panel:
// connect, check the database, read the options, the grid's layout and the
// titles of the user-defined fields, open the master tables, extend the
// self-renewing contracts, fill the editor's lookup lists, and by the login
// mode open the user interface or show a login panel (FormShow).
#include <QMargins>
#include <QRect>
#include <QString>

class QWidget;
class TForm1;

class StartupSequence {
public:
    explicit StartupSequence(TForm1 &window) : m_w(window) {}

    // The pause between the start-up steps, in milliseconds (tests set 0).
    static int PauseMs;

    void FormCreate();
    // Runs the steps now (when the start-up is pending).
    void FormShow();
    // The main window's own show: the start panel now, the steps as soon as
    // the window is on screen.
    void showWhenOnScreen();
    // True from showWhenOnScreen() until the steps begin.
    bool scheduled() const { return m_scheduled; }
    void checkdb();
    void ReadConfig();
    void setStatus(const QString &text);
    // A login panel in the middle of the window's main area, on top.
    void centreOnBack(QWidget *panel);

    // The stored geometry made to fit the screen: at least the window's
    // minimum, at most the screen (unless the minimum is larger), and on it,
    // the window manager's frame around it included. left and top are the
    // frame's corner, width and height the window's own size.
    static QRect fitOnScreen(qint64 left, qint64 top, qint64 width, qint64 height, const QSize &minimum,
                             const QRect &screen, const QMargins &frame = {});

    // What is wrong with a database file, as one German sentence naming it,
    // for the database's own text of a failure; empty when the text says
    // nothing about the file.
    static QString databaseFileProblem(const QString &file, const QString &reason);

private:
    static constexpr int ExposePollMs = 10;
    static constexpr int MaxExposeWaitMs = 2000;

    void runOnceExposed(int waited);
    // Once the window manager has framed the window: the frame too on the
    // screen.
    void keepFrameOnScreen();
    void showStartPanel();
    void run();
    void pause();
    // Tells when the configured server's password could not be read.
    void reportUnreadPassword();
    void connectDatabase();
    void activateUserInterface();
    void enableDetailButtons();
    void hideStartPanel();

    TForm1 &m_w;
    // The sentence and the database's text, or empty.
    static QString explained(const QString &file, const QString &reason);

    bool m_scheduled = false;
    QString m_connectProblem; // why the last connect failed, when it is told
};
