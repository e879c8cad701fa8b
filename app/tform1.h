#pragma once
// The main window: start-up, the contract list, the detail tabs and the
// program's commands. Its methods are spread over the folders of the parts
// of the program they belong to.
#include <QMainWindow>
#include <QSet>
#include <functional>

class QAbstractButton;
class QAction;
class QMenu;
class QTimer;
class QWidget;

namespace Ui {
class TForm1;
}

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    Ui::TForm1 *ui;
    QTimer *tmr_refresh;
    QMenu *PopupMenu1; // the contract grid's pop-up menu
    QMenu *pm_print;   // the print button's menu
    QAction *abelleanpassen1, *Eintragdrucken1, *Listedrucken1, *Ablauflistedrucken1;

    // The pause between the start-up steps, in milliseconds (tests set 0).
    static int StartupPauseMs;

    // Start-up
    void FormCreate();
    void FormShow();
    void checkdb();
    void ReadConfig();
    void FormCloseQuery(bool &canClose);

    // A command whose handler exists: connects it, and lets the activation
    // at start-up or login enable it. Commands not registered stay disabled.
    void registerCommand(QAction *action, std::function<void()> handler);
    void registerCommand(QAbstractButton *button, std::function<void()> handler);
    bool isCommandBuilt(const QObject *control) const { return m_builtCommands.contains(control); }
    // Enables a control of the activation lists when its command is built.
    void enableCommand(QObject *control);

    // The window shown for the database settings (non-modal).
    QWidget *frm_DB = nullptr;

public slots:
    void mm_DBClick();
    void men_closeClick();
    void mm_QuorvantaHelpClick();
    void AdvNavBarPanel1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setStatus(const QString &text);
    void pause();
    void connectDatabase();
    void readLoginOptions();
    void activateUserInterface();
    void enableDetailButtons();
    void centreOnBack(QWidget *panel);
    void runStartup();
    void provideTemplateDatabase();

    QSet<const QObject *> m_builtCommands;
};

extern TForm1 *Form1;
