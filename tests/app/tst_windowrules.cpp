// The program's dialogs under a window manager, on a running program: no
// minimise or maximise button asked for, no modal window that stays
// minimised, and the window manager's close cancels a dialog that has
// "Abbrechen" and is ignored by those that close only through their own
// buttons.
#include "tests/support/byname.h"
#include "app/tform1.h"
#include "data/datamodule.h"
#include "tests/support/fixtures.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"

#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {
// The program's own dialogs: not Qt's message boxes, choosers and print dialogs.
QList<QDialog *> ownDialogs()
{
    QList<QDialog *> out;
    for (QWidget *w : QApplication::allWidgets()) {
        auto *d = qobject_cast<QDialog *>(w);
        if (d && d->isWindow() && d->objectName().size() > 0 && !d->inherits("QMessageBox") &&
            !d->inherits("QFileDialog") && !d->inherits("QPrintDialog") && !d->inherits("QPrintPreviewDialog") &&
            !d->inherits("QAbstractPrintDialog"))
            out << d;
    }
    return out;
}

bool minimised(const QWidget *w) { return w->windowState() & Qt::WindowMinimized; }

int memoCount()
{
    QSqlQuery q(DM->ADOConnection1->db());
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM Memos")) && q.next() ? q.value(0).toInt() : -1;
}
} // namespace

class TstWindowRules : public QObject {
    Q_OBJECT
public:
    explicit TstWindowRules(Provider p) : m_provider(p) {}

private slots:
    void init();
    void cleanup();
    void dialogsAskForNoMinimiseOrMaximise();
    void modalWindowsCannotBeMinimised();
    void closeCancelsOrIsIgnored();

private:
    Provider m_provider;
    std::unique_ptr<fixtures::ProgramRun> m_run;
};

void TstWindowRules::init()
{
    if (m_provider == Provider::MySQL)
        QV_REQUIRE_MARIADB();
    m_run = std::make_unique<fixtures::ProgramRun>();
    m_run->prepare(
        m_provider,
        {QStringLiteral("INSERT INTO Vertraege (VertragsID, Vertragstitel, VertragsNr) VALUES (1, 'Wartung', 'A-1')")});
    m_run->start();
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    m_run->dialogs().clearRecords();
}

void TstWindowRules::cleanup() { m_run.reset(); }

void TstWindowRules::dialogsAskForNoMinimiseOrMaximise()
{
    const QList<QDialog *> dialogs = ownDialogs();
    QVERIFY(dialogs.size() >= 10);
    for (QDialog *d : dialogs) {
        const Qt::WindowFlags f = d->windowFlags();
        QVERIFY2(f & Qt::CustomizeWindowHint, qPrintable(d->objectName()));
        QVERIFY2(!(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)), qPrintable(d->objectName()));
        const Qt::WindowFlags type = f & Qt::WindowType_Mask;
        QVERIFY2(type == Qt::Dialog || type == Qt::Tool, qPrintable(d->objectName()));
    }
}

void TstWindowRules::modalWindowsCannotBeMinimised()
{
    bool ran = false;
    bool editorBack = false, mainBack = false;
    const auto handler = modal::onNextModal(
        [&](QDialog *editor) {
            QCOMPARE(editor->objectName(), QStringLiteral("Form3"));
            editor->setWindowState(Qt::WindowMinimized); // what the window manager's minimise does
            QTRY_VERIFY(!minimised(editor));
            editorBack = editor->isVisible();
            // many window managers minimise the window under a modal dialog with it
            Form1->setWindowState(Qt::WindowMinimized);
            QTRY_VERIFY(!minimised(Form1));
            mainBack = Form1->isVisible() && editor->isVisible();
            QTest::mouseClick(byName<QPushButton>(editor, "AdvGlowButton2"), Qt::LeftButton);
        },
        &ran);
    QTest::keyClick(Form1, Qt::Key_N, Qt::ControlModifier); // "Neuer Vertrag"
    QVERIFY(ran);
    QVERIFY(editorBack);
    QVERIFY(mainBack);
    // without a modal window the main window may be minimised
    Form1->setWindowState(Qt::WindowMinimized);
    QTest::qWait(20);
    QVERIFY(minimised(Form1));
    Form1->setWindowState(Qt::WindowNoState);
}

void TstWindowRules::closeCancelsOrIsIgnored()
{
    // a dialog with "Abbrechen": closing it cancels, nothing is stored
    byName<QTabWidget>(Form1, "AdvOfficePager1")->setCurrentIndex(1);
    const int before = memoCount();
    bool ran = false, closed = false;
    const auto handler = modal::onNextModal(
        [&](QDialog *d) {
            modal::type(byName<QLineEdit>(d, "edt_MemoTitel"), QStringLiteral("nie gespeichert"));
            d->close();
            closed = !d->isVisible() && d->result() == QDialog::Rejected;
        },
        &ran);
    QTest::mouseClick(byName<QToolButton>(Form1, "AdvGlowButton1"), Qt::LeftButton);
    QVERIFY(ran);
    QVERIFY(closed);
    QCOMPARE(memoCount(), before);

    // the column dialog closes only through "Schließen"
    ran = false;
    bool stayed = false;
    const auto secondHandler = modal::onNextModal(
        [&](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("Form19"));
            d->close();
            stayed = d->isVisible();
            QTest::mouseClick(byName<QPushButton>(d, "QVOfficeButton3"), Qt::LeftButton);
        },
        &ran);
    byName<QAction>(Form1, "abelleanpassen1")->trigger();
    QVERIFY(ran);
    QVERIFY(stayed);
}

QV_MAIN_BOTH_BACKENDS(TstWindowRules, QApplication)
#include "tst_windowrules.moc"
