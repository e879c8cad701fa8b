/*
 * Undoes a minimise while a modal window is up, through one event filter on qApp that sees the
 * state changes of all widgets. The filter only detects the case; a zero timer restores the window
 * once control is back in the event loop.
 */
#include "widgets/windowrules.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace windowrules {
namespace {

class ModalWindowGuard : public QObject {
public:
    explicit ModalWindowGuard(QObject *parent) : QObject(parent)
    {
        setObjectName(QStringLiteral("windowrules_ModalWindowGuard"));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type check also makes the cast below valid, since the filter gets events of plain
        // QObjects too.
        if (event->type() != QEvent::WindowStateChange || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || !(w->windowState() & Qt::WindowMinimized))
            return false;
        if (!w->isModal() && !QApplication::activeModalWidget())
            return false; // no modal window: the main window may be minimised
        // After the window manager's change has been dealt with.
        QTimer::singleShot(0, w, [w = QPointer<QWidget>(w)] {
            // By now the window may have been restored already.
            if (!w || !(w->windowState() & Qt::WindowMinimized))
                return;
            // Clears one bit only, so a maximised window comes back maximised.
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            w->show();
            // When the window below was restored, the modal one still has to end up on top with
            // the focus.
            if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != w) {
                modal->raise();
                modal->activateWindow();
            } else {
                w->raise();
                w->activateWindow();
            }
        });
        return false;
    }
};

} // namespace

void keepModalWindowsUp()
{
    // Finds an earlier guard by the name its constructor sets, so the two strings must stay equal.
    if (!qApp ||
        qApp->findChild<ModalWindowGuard *>(QStringLiteral("windowrules_ModalWindowGuard"), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new ModalWindowGuard(qApp));
}

} // namespace windowrules
