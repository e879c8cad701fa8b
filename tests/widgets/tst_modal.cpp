// The helpers that drive modal dialogs in tests: a handler answers the
// dialog of its own step and never one of a later step, after what it
// refers to is gone.
#include "tests/support/modal.h"

#include <QDialog>
#include <QPushButton>
#include <QtTest>
#include <memory>

class TstModal : public QObject {
    Q_OBJECT
private slots:
    void handlerRunsOnItsDialog();
    void handlerOfAStepWithoutDialogNeverRunsLater();
    void whileShownWithoutDialogLeavesTheNextOne();
};

void TstModal::handlerRunsOnItsDialog()
{
    QDialog dialog;
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    bool ran = false;
    QDialog *seen = nullptr;
    const auto handler = modal::onNextModal(
        [&](QDialog *d) {
            seen = d;
            QTest::mouseClick(ok, Qt::LeftButton);
        },
        &ran);
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(ran);
    QCOMPARE(seen, &dialog);
}

void TstModal::handlerOfAStepWithoutDialogNeverRunsLater()
{
    bool staleRan = false;
    {
        // a step whose dialog never opens (the command refused first)
        auto gone = std::make_unique<int>(4711);
        const auto handler = modal::onNextModal(
            [&staleRan, value = gone.get()](QDialog *d) {
                staleRan = *value == 4711;
                d->accept();
            },
            &staleRan);
    }
    // the next step's dialog is answered by its own handler only
    QDialog later;
    bool ran = false;
    const auto handler = modal::onNextModal([](QDialog *d) { d->done(7); }, &ran);
    QCOMPARE(later.exec(), 7);
    QVERIFY(ran);
    QVERIFY(!staleRan);
}

void TstModal::whileShownWithoutDialogLeavesTheNextOne()
{
    QDialog never, later;
    bool insideRan = false;
    QVERIFY(!modal::whileShown(
        &never, [] {}, [&] { insideRan = true; }));
    bool ran = false;
    const auto handler = modal::onNextModal([](QDialog *d) { d->done(3); }, &ran);
    QCOMPARE(later.exec(), 3);
    QVERIFY(ran);
    QVERIFY(!insideRan);
}

QTEST_MAIN(TstModal)
#include "tst_modal.moc"
