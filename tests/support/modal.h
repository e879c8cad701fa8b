#pragma once
// Driving a modal window in a test: the steps run once it shows, from the
// event loop of its exec(); a window the steps left open is closed with
// reject(), so that no test blocks on it.
#include "data/dbworker.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace modal {

// Runs fn from the event loop once the command under way has come to it
// (after a zero timer), but never from the loop in which a statement waits
// for the database (data/dbworker.h): there the command has not yet shown
// what the test waits for. Only while context lives.
inline void afterWaits(QObject *context, std::function<void()> fn)
{
    QTimer::singleShot(0, context, [context, fn = std::move(fn)]() mutable {
        if (DbWorker::waiting())
            afterWaits(context, std::move(fn));
        else
            fn();
    });
}

// A handler waiting for the next modal dialog. It lives as long as this
// object, which the step that registered it keeps: when the step ends
// without the dialog, the handler goes with it and never runs on a dialog
// of a later step (where what it refers to would be gone).
class [[nodiscard]] Pending {
public:
    Pending() : m_context(std::make_unique<QObject>()) {}
    QObject *context() const { return m_context.get(); }

private:
    std::unique_ptr<QObject> m_context;
};

// Runs `inside` on the next modal dialog to show, from the event loop of
// its exec(), as the active window (without a window system nobody
// activates it, so the test does); sets *ran when it ran. Only while the
// returned object lives; a handler for a dialog that shows only after the
// registering handler returned goes into a Pending of the enclosing step:
//
//     bool ran = false;
//     const auto step = modal::onNextModal([&](QDialog *d) { QTest::mouseClick(..., Qt::LeftButton); }, &ran);
//     window.commandThatShowsTheDialog();
//     QVERIFY(ran);
inline Pending onNextModal(std::function<void(QDialog *)> inside, bool *ran = nullptr)
{
    Pending pending;
    afterWaits(pending.context(), [inside = std::move(inside), ran] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        if (ran)
            *ran = true;
        QApplication::setActiveWindow(d);
        inside(d);
        if (d->isVisible())
            d->reject();
    });
    return pending;
}

// Runs `open`, which is expected to show `dialog` modally, and `inside`
// while it shows; returns whether it showed.
inline bool whileShown(QDialog *dialog, const std::function<void()> &open, const std::function<void()> &inside)
{
    bool shown = false;
    const QPointer<QDialog> guard(dialog);
    QObject step; // the handler goes when this returns
    afterWaits(&step, [&] {
        if (!guard)
            return;
        shown = dialog->isVisible();
        if (shown && inside)
            inside();
        if (dialog->isVisible())
            dialog->reject();
    });
    open();
    QCoreApplication::processEvents();
    return shown;
}

// A key pressed where the focus is (the dialog itself when the focus is
// elsewhere).
inline void press(QDialog *dialog, Qt::Key key)
{
    QWidget *w = QApplication::focusWidget();
    if (!w || w->window() != dialog)
        w = dialog;
    QTest::keyClick(w, key);
}

// Types text key by key, also characters that no key of the test's
// keyboard map types (umlauts).
inline void type(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x7f) {
            QTest::keyClick(w, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

// Replaces the text of an edit the way a user does: select all, type.
template <typename Edit> void retype(Edit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    type(edit, text);
}

} // namespace modal
