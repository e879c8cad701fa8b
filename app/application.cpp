#include "app/application.h"

#include "widgets/dialogs.h"

#include <QLibraryInfo>
#include <QTranslator>

QuorvantaApplication::QuorvantaApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool QuorvantaApplication::notify(QObject *receiver, QEvent *event)
{
    std::exception_ptr failure;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        failure = std::current_exception();
    }
    // Shown after the catch block: the box runs an event loop of its own, and
    // whatever is thrown in there is caught by that loop's notify().
    dialogs::messageDlg(exceptionMessage(failure), dialogs::MsgKind::Error, dialogs::Ok);
    // The failure has been dealt with; the event goes no further.
    return true;
}

QString QuorvantaApplication::exceptionMessage(std::exception_ptr e)
{
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const std::exception &ex) {
        return QString::fromUtf8(ex.what());
    } catch (const QString &text) {
        return text;
    } catch (const char *text) {
        return QString::fromUtf8(text);
    } catch (...) {
    }
    return QStringLiteral("Ein unbekannter Fehler ist aufgetreten.");
}

bool setUpApplication(QCoreApplication &app)
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvanta"));

    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

void QuorvantaApplication::reportCurrentException()
{
    dialogs::messageDlg(exceptionMessage(std::current_exception()), dialogs::MsgKind::Error, dialogs::Ok);
}
