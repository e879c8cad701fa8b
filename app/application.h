#pragma once
// The program's application object.
//
// An exception that escapes an event handler (a click, a timer, a queued
// call) does not end the program: notify() catches it and shows its message
// in an error box with OK (through dialogs::messageDlg), and the event loop
// goes on with the next event.
#include <QApplication>
#include <QString>
#include <exception>

class QuorvantaApplication : public QApplication {
    Q_OBJECT
public:
    QuorvantaApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The text shown for an exception: what() of a std::exception (read as
    // UTF-8), the text of a thrown QString or C string, else a general German text.
    static QString exceptionMessage(std::exception_ptr e);
    // Shows the exception being handled as notify() would, and goes on.
    static void reportCurrentException();
};

// Sets the application name "Quorvanta" and installs Qt's own German
// translations (qtbase_de.qm from Qt's translations folder), so that Qt's
// dialogs and standard buttons speak German. Call once after the application
// object exists. Returns false when the translations could not be loaded; the
// program then runs with Qt's English texts.
bool setUpApplication(QCoreApplication &app);
