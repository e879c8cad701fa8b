#pragma once
// Working inside a modal dialog from a test: schedule what to do, then call
// the code that shows the dialog with exec().
//
//     bool ran = false;
//     onNextModal([&](QDialog *d) { QTest::mouseClick(..., Qt::LeftButton); }, &ran);
//     window.commandThatShowsTheDialog();
//     QVERIFY(ran);
//
// A dialog still open after `inside` is cancelled, so that no test hangs.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace modal {

inline void onNextModal(std::function<void(QDialog *)> inside, bool *ran = nullptr)
{
    QTimer::singleShot(0, [inside = std::move(inside), ran] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        if (ran)
            *ran = true;
        // as a person meets it: the dialog is the active window, the keys go
        // to it and not to the window behind
        // (without a window system nobody activates it, so the test does)
        QApplication::setActiveWindow(d);
        inside(d);
        if (d->isVisible())
            d->reject();
    });
}

} // namespace modal
