#pragma once
// The notice over the window while a statement waits on the database: the
// data layer says what it waits for, the user-interface layer shows it
// (widgets/busynoticewidget.h). Without an installed notice the wait shows
// nothing, and the window still paints.
//
// Everything here is for the user-interface thread only.
#include <QString>
#include <functional>

class QObject;

class BusyNotice {
public:
    virtual ~BusyNotice() = default;

    // Shows the notice with the text, or changes the text of the one shown.
    // cancel, when set, is what "Abbrechen" does; without it there is no
    // "Abbrechen".
    virtual void show(const QString &text, const std::function<void()> &cancel) = 0;
    virtual void hide() = 0;
    // Whether user input sent to receiver belongs to the notice (all other
    // input is held back while the notice shows).
    virtual bool owns(const QObject *receiver) const = 0;

    // The notice in use; nullptr for none.
    static BusyNotice *current();
    // Installs a notice (nullptr: none) and returns the one it replaces.
    static BusyNotice *install(BusyNotice *notice);

    // The texts of the notice.
    static QString serverText();     // "Warte auf den Datenbankserver …"
    static QString databaseText();   // a SQLite file that takes long
    static QString lockedFileText(); // a SQLite file another program holds
    static QString cancellingText(); // after "Abbrechen", until the statement ends
};
