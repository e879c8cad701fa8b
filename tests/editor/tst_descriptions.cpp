// The descriptions of a contract on a running program, on SQLite and on the
// private MariaDB server: adding, changing and deleting through the
// description editor and its questions.
#include "data/connection.h"
#include "data/datamodule.h"
#include "editor/descriptions.h"
#include "editor/tform24.h"
#include "tests/support/byname.h"
#include "tests/support/fixtures.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"

#include <QLabel>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {

using fixtures::count;
using fixtures::dbValue;

// Asks the database with a query of its own and not DM->Memos, so a description still being edited
// and not yet stored does not show up. The order by ID puts a new row last.
QStringList storedTitles(int contract)
{
    QStringList t;
    QSqlQuery q(DM->ADOConnection1->db());
    q.exec(QStringLiteral("SELECT MemoTitel FROM Memos WHERE VertragsID=%1 ORDER BY ID").arg(contract));
    while (q.next())
        t << q.value(0).toString();
    return t;
}

} // namespace

// Adds, changes and deletes descriptions through the functions in `descriptions` and the form
// Form24, then compares the table Memos with the dataset DM->Memos. Each test calls startWith()
// first, which leaves contract 1 selected with two descriptions. The tests check the dataset's
// state too: after a cancel it must be back in Browse, or an unfinished record would stay pending
// behind the closed form.
class TstDescriptions : public QObject {
    Q_OBJECT
public:
    explicit TstDescriptions(Provider p) : m_provider(p) {}

private slots:
    void init();
    void cleanup();

    void addStoresANewDescription();
    void addCancelledLeavesNoRow_data();
    void addCancelledLeavesNoRow();
    void editChangesOnlyThatRow();
    void editCancelledKeepsTheStoredTexts();
    void editWithoutSelectionOpensTheContract_data();
    void editWithoutSelectionOpensTheContract();
    void deleteAsks_data();
    void deleteAsks();
    void standardDescriptionIsNotDeleted();
    void failedSaveKeepsTheEditorOpen();

private:
    // Stores two contracts and three descriptions, then `statements`, starts the program and
    // selects contract 1. Since the extra statements come last, a trigger among them does not hit
    // the shared inserts.
    void startWith(const QStringList &statements = {});
    Provider m_provider;
    // Made new in init() for each test and row, and dropped in cleanup(), also after a failure.
    std::unique_ptr<fixtures::ProgramRun> m_run;
};

void TstDescriptions::init()
{
    if (m_provider == Provider::MySQL)
        QV_REQUIRE_MARIADB();
    m_run = std::make_unique<fixtures::ProgramRun>();
}

void TstDescriptions::cleanup() { m_run.reset(); }

void TstDescriptions::startWith(const QStringList &statements)
{
    // Title 31 contains both kinds of quotes; the doubled ones in the SQL text give Vertrag "Alt"
    // 'x'. Description 32 belongs to contract 2 and must not show up in or change with the work on
    // contract 1.
    QStringList all = {
        QStringLiteral("INSERT INTO Vertraege (VertragsID, Vertragstitel) VALUES (1, 'Wartung'), (2, 'Miete')"),
        QStringLiteral(
            "INSERT INTO Memos (ID, VertragsID, MemoTitel, Memo) VALUES "
            "(30, 1, 'Verlauf', 'erster Text'), (31, 1, 'Vertrag \"Alt\" ''x''', 'zweiter Text'), (32, 2, 'Fremd', 'f')"),
    };
    all += statements;
    m_run->prepare(m_provider, all);
    m_run->start();
    QCOMPARE(DM->ADOConnection1->provider(), m_provider);
    QVERIFY(DM->VTabelle->locate(QStringLiteral("VertragsID"), 1));
    // Memos has to follow the selected contract: 2 of the 3 stored rows belong to contract 1.
    QCOMPARE(DM->Memos->recordCount(), 2);
    m_run->dialogs().clearRecords();
}

void TstDescriptions::addStoresANewDescription()
{
    startWith();
    // Text as if left from an earlier use; titleBefore and textBefore show that adding starts with
    // empty fields.
    byName<QLineEdit>(Form24, "edt_MemoTitel")->setText(QStringLiteral("vom letzten Mal"));
    byName<QPlainTextEdit>(Form24, "Memo1")->setPlainText(QStringLiteral("alter Text"));
    QString label, titleBefore, textBefore;
    const bool shown = modal::whileShown(
        Form24, [] { descriptions::addDescription(*DM, *Form24); },
        [&] {
            label = byName<QLabel>(Form24, "Label1")->text();
            titleBefore = byName<QLineEdit>(Form24, "edt_MemoTitel")->text();
            textBefore = byName<QPlainTextEdit>(Form24, "Memo1")->toPlainText();
            modal::type(byName<QLineEdit>(Form24, "edt_MemoTitel"), QStringLiteral("Kündigung \"früh\""));
            QTest::keyClick(byName<QLineEdit>(Form24, "edt_MemoTitel"), Qt::Key_Tab);
            // Tab has to lead from the title straight to the text.
            QCOMPARE(Form24->focusWidget(), byName<QPlainTextEdit>(Form24, "Memo1"));
            modal::type(byName<QPlainTextEdit>(Form24, "Memo1"), QStringLiteral("Zeile 1"));
            QTest::keyClick(byName<QPlainTextEdit>(Form24, "Memo1"), Qt::Key_Return); // a line break, no button
            QVERIFY(Form24->isVisible());
            modal::type(byName<QPlainTextEdit>(Form24, "Memo1"), QStringLiteral("Zeile 2"));
            QTest::mouseClick(byName<QPushButton>(Form24, "AdvGlowButton1"), Qt::LeftButton);
        });
    QVERIFY(shown);
    QCOMPARE(label, QStringLiteral("Titel"));
    QCOMPARE(titleBefore, QString());
    QCOMPARE(textBefore, QString());
    QCOMPARE(storedTitles(1), (QStringList{"Verlauf", "Vertrag \"Alt\" 'x'", "Kündigung \"früh\""}));
    // Only the new title starts with K, so the pattern finds its row without quoting the quotes in
    // it. The line break is stored as a single "\n".
    QCOMPARE(dbValue(QStringLiteral("SELECT Memo FROM Memos WHERE MemoTitel LIKE 'K%'")).toString(),
             QStringLiteral("Zeile 1\nZeile 2"));
    QCOMPARE(DM->Memos->recordCount(), 3); // the list shows it at once
    QCOMPARE(DM->Memos->asString(QStringLiteral("MemoTitel")), QStringLiteral("Kündigung \"früh\""));
    // 32 is the highest key startWith() inserts, so the new row has received a key of its own and
    // the dataset knows it.
    QVERIFY(DM->Memos->value(QStringLiteral("ID")).toLongLong() > 32);
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstDescriptions::addCancelledLeavesNoRow_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Abbrechen") << false;
    QTest::newRow("Escape") << true;
}

void TstDescriptions::addCancelledLeavesNoRow()
{
    QFETCH(bool, escape);
    startWith();
    modal::whileShown(
        Form24, [] { descriptions::addDescription(*DM, *Form24); },
        [&] {
            modal::type(byName<QLineEdit>(Form24, "edt_MemoTitel"), QStringLiteral("nie gespeichert"));
            if (escape)
                modal::press(Form24, Qt::Key_Escape);
            else
                QTest::mouseClick(byName<QPushButton>(Form24, "AdvGlowButton2"), Qt::LeftButton);
            // Checked inside, while whileShown is still running: the cancel itself has to close
            // the form.
            QVERIFY(!Form24->isVisible());
        });
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Memos")), 3);
    // A dataset left in Insert would keep the unsaved row pending, and it would count in
    // recordCount() or be stored later.
    QCOMPARE(DM->Memos->state(), Dataset::State::Browse);
    QCOMPARE(DM->Memos->recordCount(), 2);
}

void TstDescriptions::editChangesOnlyThatRow()
{
    startWith();
    QVERIFY(DM->Memos->locate(QStringLiteral("ID"), 31));
    QString titleShown, textShown;
    // Counts the calls of the function given for the case that there is no description to edit.
    int opened = 0;
    modal::whileShown(
        Form24, [&] { descriptions::editDescription(*DM, *Form24, true, [&] { ++opened; }); },
        [&] {
            titleShown = byName<QLineEdit>(Form24, "edt_MemoTitel")->text();
            textShown = byName<QPlainTextEdit>(Form24, "Memo1")->toPlainText();
            // Only the title is changed, so the text compared below must come back exactly as it
            // was loaded.
            modal::retype(byName<QLineEdit>(Form24, "edt_MemoTitel"), QStringLiteral("Neu"));
            QTest::mouseClick(byName<QPushButton>(Form24, "AdvGlowButton1"), Qt::LeftButton);
        });
    // With a description selected, the form is used and the other way is not taken.
    QCOMPARE(opened, 0);
    QCOMPARE(titleShown, QStringLiteral("Vertrag \"Alt\" 'x'"));
    QCOMPARE(textShown, QStringLiteral("zweiter Text"));
    QCOMPARE(storedTitles(1), (QStringList{"Verlauf", "Neu"}));
    QCOMPARE(dbValue(QStringLiteral("SELECT Memo FROM Memos WHERE ID=31")).toString(), QStringLiteral("zweiter Text"));
    QCOMPARE(DM->Memos->asString(QStringLiteral("MemoTitel")), QStringLiteral("Neu"));
}

void TstDescriptions::editCancelledKeepsTheStoredTexts()
{
    startWith();
    QVERIFY(DM->Memos->locate(QStringLiteral("ID"), 30));
    modal::whileShown(
        Form24, [&] { descriptions::editDescription(*DM, *Form24, true, {}); },
        [&] {
            modal::retype(byName<QLineEdit>(Form24, "edt_MemoTitel"), QStringLiteral("verworfen"));
            modal::press(Form24, Qt::Key_Escape);
        });
    QCOMPARE(storedTitles(1), (QStringList{"Verlauf", "Vertrag \"Alt\" 'x'"}));
    // The dataset is still on row 30 and shows the stored title, not the rejected one.
    QCOMPARE(DM->Memos->asString(QStringLiteral("MemoTitel")), QStringLiteral("Verlauf"));
    QCOMPARE(DM->Memos->state(), Dataset::State::Browse);
}

void TstDescriptions::editWithoutSelectionOpensTheContract_data()
{
    QTest::addColumn<int>("contract");
    QTest::addColumn<bool>("selected");
    // Contract 1 has descriptions, and Memos stands on one, but the flag says that none of them is
    // selected.
    QTest::newRow("standard description selected") << 1 << false;
    // The other way round: the flag is set, but contract 3 has no rows in Memos. Either case alone
    // must lead to the contract.
    QTest::newRow("no further descriptions") << 3 << true;
}

void TstDescriptions::editWithoutSelectionOpensTheContract()
{
    QFETCH(int, contract);
    QFETCH(bool, selected);
    startWith({QStringLiteral("INSERT INTO Vertraege (VertragsID, Vertragstitel) VALUES (3, 'Leer')")});
    QVERIFY(DM->VTabelle->locate(QStringLiteral("VertragsID"), contract));
    int opened = 0;
    // The callback stands for opening the contract; it must run exactly once, and Form24 must not
    // appear.
    const bool shown = modal::whileShown(
        Form24, [&] { descriptions::editDescription(*DM, *Form24, selected, [&] { ++opened; }); }, {});
    QVERIFY(!shown);
    QCOMPARE(opened, 1);
    QCOMPARE(DM->Memos->state(), Dataset::State::Browse);
}

void TstDescriptions::deleteAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("Ja deletes") << int(dialogs::Yes) << QStringList{"Verlauf"};
    // The same two titles that startWith() stores for contract 1.
    QTest::newRow("Nein keeps") << int(dialogs::No) << QStringList{"Verlauf", "Vertrag \"Alt\" 'x'"};
}

void TstDescriptions::deleteAsks()
{
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    startWith();
    QVERIFY(DM->Memos->locate(QStringLiteral("ID"), 31));
    // The answer has to be queued before the call, because the question is asked and answered
    // within deleteDescription().
    m_run->dialogs().answerNext(answer);
    descriptions::deleteDescription(*DM, true);
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    const dialogs::ScriptedDialogs::Message &m = m_run->dialogs().messages()[0];
    // The title goes into the question unchanged, so its own quotes stand inside the outer pair.
    QCOMPARE(m.text, QStringLiteral("Soll die Bemerkung \"Vertrag \"Alt\" 'x'\"\r\nwirklich gelöscht werden?"));
    QCOMPARE(m.kind, dialogs::MsgKind::Confirmation);
    QCOMPARE(m.buttons, int(dialogs::Yes | dialogs::No));
    // No further question was asked beyond the one with a prepared answer.
    QCOMPARE(m_run->dialogs().unscripted(), 0);
    QCOMPARE(storedTitles(1), left);
    QCOMPARE(storedTitles(2), QStringList{"Fremd"});
    QCOMPARE(DM->Memos->recordCount(), left.size());
}

void TstDescriptions::standardDescriptionIsNotDeleted()
{
    startWith();
    // False means that the standard description is selected. Memos still stands on a row of
    // contract 1, and that row must not be deleted in its place.
    descriptions::deleteDescription(*DM, false);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{"Sie können die Standardbeschreibung nicht löschen."});
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Information);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Memos")), 3);
}

void TstDescriptions::failedSaveKeepsTheEditorOpen()
{
    // Makes the database refuse an insert into Memos. The two backends need different statements,
    // but both report the same text, which the message is searched for below.
    const QString trigger =
        m_provider == Provider::MySQL
            ? QStringLiteral("CREATE TRIGGER nope BEFORE INSERT ON Memos FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Memos gesperrt'")
            : QStringLiteral(
                  "CREATE TRIGGER nope BEFORE INSERT ON Memos BEGIN SELECT RAISE(ABORT, 'Memos gesperrt'); END");
    startWith({trigger});
    bool stillOpen = false;
    // Starts with a state other than the expected one, so the comparison fails if the lambda does
    // not get that far.
    Dataset::State pending = Dataset::State::Browse;
    modal::whileShown(
        Form24, [] { descriptions::addDescription(*DM, *Form24); },
        [&] {
            modal::type(byName<QLineEdit>(Form24, "edt_MemoTitel"), QStringLiteral("gesperrt"));
            QTest::mouseClick(byName<QPushButton>(Form24, "AdvGlowButton1"), Qt::LeftButton);
            stillOpen = Form24->isVisible();
            // Has to be read before the cancel below, which takes the dataset from Insert back to
            // Browse.
            pending = DM->Memos->state();
            // What the user typed must survive the failed save, so that it can be tried again.
            QCOMPARE(byName<QLineEdit>(Form24, "edt_MemoTitel")->text(), QStringLiteral("gesperrt"));
            QTest::mouseClick(byName<QPushButton>(Form24, "AdvGlowButton2"), Qt::LeftButton);
        });
    QVERIFY(stillOpen);
    QCOMPARE(pending, Dataset::State::Insert);
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    // Searched for and not compared whole, as the message may hold more than the text from the
    // trigger.
    QVERIFY(m_run->dialogs().messages()[0].text.contains(QStringLiteral("Memos gesperrt")));
    QCOMPARE(DM->Memos->state(), Dataset::State::Browse);
    // Neither the refused save nor the cancel has left a fourth row.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Memos")), 3);
}

QV_MAIN_BOTH_BACKENDS(TstDescriptions, QApplication)
#include "tst_descriptions.moc"
