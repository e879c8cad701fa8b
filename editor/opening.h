#pragma once
// Opening a contract in the editor: an existing one in change or view mode,
// with the edit lock under user login, or a new one. The refresh timer is
// off while the editor is open; the editor's buttons switch it on again.
#include <QObject>
#include <functional>

class LookupLists;
class TDM;
class TForm3;

class ContractOpening : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> refreshTimerOff;
        std::function<void()> refreshTimerOnByRule;
        std::function<void()> focusList; // the contract grid takes the focus
    };
    ContractOpening(TDM &dm, TForm3 &editor, LookupLists &lists, Hooks hooks, QObject *parent = nullptr);

    // The list's current contract, in change mode (view mode when it is
    // locked by another user or the user may not edit).
    void Eintragaendern();
    // A new contract.
    void act_contractnewExecute();

private:
    TDM &m_dm;
    TForm3 &m_editor;
    LookupLists &m_lists;
    Hooks m_hooks;
};
