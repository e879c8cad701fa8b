// The contract grid on a running program: columns from table Columns, the
// user-defined titles, sorting by header clicks, red rows, the column dialog
// and the layout stored at closing.
#include "tests/support/byname.h"
#include "data/programstate.h"
#include "app/tform1.h"
#include "contractlist/contractgrid.h"
#include "contractlist/contractlistmodel.h"
#include "contractlist/tform19.h"
#include "data/clock.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "widgets/dialogs.h"
#include "data/keychain.h"
#include "data/paths.h"
#include "tests/support/fixtures.h"
#include "tests/support/testsupport.h"

#include <QHeaderView>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {
// The tests rely on this order as rows 0 to 3. The mixed capitals tell the sort orders apart: by
// character code it would be Alpha, Delta, beta, gamma. NULL appears both as an amount and as a
// follow-up date.
const QStringList Contracts = {
    QStringLiteral(
        "INSERT INTO Vertraege (Vertragstitel, Kosten, Zahlungsweise, Wiedervorlage) VALUES "
        "('beta', 20, 2, '2026-12-01 00:00:00'), ('Alpha', 300, 3, NULL), ('gamma', 5, 4, '2027-01-01 00:00:00'), "
        "('Delta', NULL, 5, NULL)"),
};

// Looked up at each use, because columns can be moved and a number kept from before would then
// mean another field.
int column(const QString &field) { return fixtures::listColumn(field); }

QStringList titles() { return fixtures::listValues(QStringLiteral("Vertragstitel")); }

// Counts lines, not statements, whatever their capitals. More than one would mean that a new sort
// was added to the old one and did not replace it.
int orderByLines()
{
    int n = 0;
    for (const QString &l : DM->VTabelle->sql())
        n += l.toUpper().contains(QLatin1String("ORDER BY")) ? 1 : 0;
    return n;
}
} // namespace

class TstContractGrid : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void columnsFromTheTable();
    void userDefinedTitlesByNumber();
    void sortingByHeaderClicks();
    void sortKeepsFilterAndParameters();
    void sortThatFailsKeepsTheList();
    void sortOnMariaDb();
    void dueContractsInRed();
    void columnDialogShowsHidesAndMoves();
    void columnDialogWithBlankCaption();
    void closingStoresTheLayout();
    void newFieldNameIsShownAndStored();

private:
    void startWith(const QStringList &statements);
    std::unique_ptr<fixtures::ProgramRun> m_run;
};

void TstContractGrid::init()
{
    // Amounts are expected in German form, such as "300,00", whatever the machine is set to. It is
    // set before the program run is created.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    m_run = std::make_unique<fixtures::ProgramRun>();
}

void TstContractGrid::cleanup() { m_run.reset(); }

// The dated contracts make the program ask one question at the start. Its answer must be queued
// before start(), and the record is cleared afterwards so that the tests count only their own
// messages.
void TstContractGrid::startWith(const QStringList &statements)
{
    m_run->prepareDatabase(Contracts + statements);
    m_run->dialogs().answerNext(dialogs::No); // the follow-up question at start
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    m_run->dialogs().clearRecords();
}

void TstContractGrid::columnsFromTheTable()
{
    // VertragsID normally comes first; position 99 sends it to the end, so reading the rows
    // without ordering them would be noticed.
    startWith({QStringLiteral("UPDATE Columns SET Position = 99 WHERE Fieldname = 'VertragsID'")});
    const auto &link = Program.grid.ColumnList;
    QCOMPARE(link.size(), 37);
    QCOMPARE(Program.grid.ColumnList.size(), 37);
    QCOMPARE(link.first().Fieldname, QStringLiteral("VertragsNr")); // ordered by Position
    QCOMPARE(link.last().Fieldname, QStringLiteral("VertragsID"));
    QHeaderView *h = byName<QTableView>(Form1, "DBAdvGrid1")->horizontalHeader();
    const int title = column(QStringLiteral("Vertragstitel"));
    QCOMPARE(h->sectionSize(title), 220);
    QCOMPARE(Form1->contractModel()->headerData(title, Qt::Horizontal).toString(), QStringLiteral("Bezeichnung"));
    const int hidden = column(QStringLiteral("Bezeichnung_3"));
    QVERIFY(h->isSectionHidden(hidden));
    // A hidden column has width 0 in the list, while the width in the table is kept; showing the
    // column again reads it from there.
    QCOMPARE(link[hidden].width, 0);
    QCOMPARE(Program.grid.ColumnList[hidden].width, 0);
    QCOMPARE(Program.grid.ColumnList[hidden].Columnindex, hidden);
    // one more column for the follow-up flag, never shown
    QCOMPARE(Form1->contractModel()->columnCount(), 38);
    QVERIFY(h->isSectionHidden(37));
    QCOMPARE(Form1->contractModel()->rowCount(), 4);
}

// The names are turned round by way of the prefix X, so that old and new ones cannot be mixed up:
// BenDef3 becomes XBenDef3, then 11 - 3 = 8 gives BenDef8. Titles are then written to match the
// new numbers, and a changed title on another field must not slip in among them.
void TstContractGrid::userDefinedTitlesByNumber()
{
    // the table delivers the rows in another order than their numbers
    startWith(
        {QStringLiteral("UPDATE Columns SET Fieldname = 'X' || Fieldname WHERE Fieldname LIKE 'BenDef%'"),
         QStringLiteral(
             "UPDATE Columns SET Fieldname = 'BenDef' || (11 - CAST(substr(Fieldname, 8) AS INTEGER)) WHERE Fieldname LIKE 'XBenDef%'"),
         QStringLiteral(
             "UPDATE Columns SET FieldTitle = 'Titel ' || substr(Fieldname, 7) WHERE Fieldname LIKE 'BenDef%'"),
         QStringLiteral("UPDATE Columns SET FieldTitle = 'Fremd' WHERE Fieldname = 'VertragsNr'")});
    QCOMPARE(byName<QLabel>(Form1, "Label67")->text(), QStringLiteral("Titel 1:"));
    QCOMPARE(byName<QLabel>(Form1, "Label76")->text(), QStringLiteral("Titel 10:"));
    // The array counts from 0, so title n stands at n - 1, while the labels run from Label67 for 1
    // to Label76 for 10 and add a colon.
    QCOMPARE(Program.grid.BenDefTitles[0], QStringLiteral("Titel 1"));
    QCOMPARE(Program.grid.BenDefTitles[9], QStringLiteral("Titel 10"));
    // The columns dataset is shared; a filter left on it would hide rows from whoever reads it
    // next.
    QVERIFY(!DM->Columns->filtered());
}

// Each click turns the direction round, whichever column is hit, so the five clicks give DESC,
// ascending, DESC, ascending, DESC. Text columns get a collation that ignores capitals, numbers
// get none.
void TstContractGrid::sortingByHeaderClicks()
{
    startWith({});
    const int title = column(QStringLiteral("Vertragstitel"));
    Form1->DBAdvGrid1CanSortColumn(title); // the first click sorts descending
    QCOMPARE(titles(), (QStringList{"gamma", "Delta", "beta", "Alpha"}));
    QVERIFY(DM->VTabelle->sql().last().endsWith(QStringLiteral("ORDER BY [Vertragstitel] COLLATE NOCASE DESC")));
    Form1->DBAdvGrid1CanSortColumn(title);
    QCOMPARE(titles(), (QStringList{"Alpha", "beta", "Delta", "gamma"}));
    QCOMPARE(DM->VTabelle->sql().last(), QStringLiteral("ORDER BY [Vertragstitel] COLLATE NOCASE"));
    // the direction belongs to the grid: another column flips it again
    Form1->DBAdvGrid1CanSortColumn(column(QStringLiteral("KostenFormatiert")));
    QCOMPARE(DM->VTabelle->sql().last(), QStringLiteral("ORDER BY [Kosten] DESC")); // the amount, not its text
    // By amount 300 is the largest and Alpha leads. Sorted as text, "5,00" would come before
    // "300,00" and gamma would lead.
    QCOMPARE(titles().first(), QStringLiteral("Alpha"));
    Form1->DBAdvGrid1CanSortColumn(column(QStringLiteral("Zahlungsweise.Bezeichnung")));
    QCOMPARE(DM->VTabelle->sql().last(), QStringLiteral("ORDER BY [Zahlungsweise.Bezeichnung] COLLATE NOCASE"));
    Form1->DBAdvGrid1CanSortColumn(column(QStringLiteral("VertragsID")));
    QCOMPARE(DM->VTabelle->sql().last(), QStringLiteral("ORDER BY [VertragsID] DESC")); // no collation on numbers
    // After five sorts there is still one ORDER BY line: each click replaces the last one.
    QCOMPARE(orderByLines(), 1);
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstContractGrid::sortKeepsFilterAndParameters()
{
    // Delta gets no end date and must stay out; if sorting lost the condition or its parameter,
    // the number of titles would change.
    startWith({QStringLiteral(
        "UPDATE Vertraege SET VEnde = '2026-06-30 00:00:00' WHERE Vertragstitel IN ('beta', 'gamma', 'Alpha')")});
    Dataset *ds = DM->VTabelle;
    ds->setSql(QStringList{QStringLiteral("Select * from Vertragstabelle"), QStringLiteral("where vende>=:datum")});
    ds->setParam(QStringLiteral("datum"), QDate(2026, 6, 30));
    ds->open();
    QCOMPARE(ds->recordCount(), 3);
    // An odd number of clicks ends on descending, as the first one already sorts that way.
    for (int i = 0; i < 5; ++i)
        Form1->DBAdvGrid1CanSortColumn(column(QStringLiteral("Vertragstitel")));
    QCOMPARE(titles(), (QStringList{"gamma", "beta", "Alpha"}));
    // Three lines: the select, the condition and one ORDER BY. Five clicks have not made the
    // statement any longer.
    QCOMPARE(ds->sql().size(), 3);
    QCOMPARE(ds->sql().at(1), QStringLiteral("where vende>=:datum"));
}

void TstContractGrid::sortThatFailsKeepsTheList()
{
    startWith({});
    Dataset *ds = DM->VTabelle;
    // ORDER BY may not follow LIMIT, so the statement with the sort line added is refused by the
    // database when it is opened.
    ds->setSql(QStringLiteral("Select * from Vertragstabelle LIMIT 3"));
    ds->open();
    // Called directly, the sort passes the error on to its caller. Before that it has put back the
    // old statement and opened it again, as the next three checks show.
    QVERIFY_THROWS_EXCEPTION(DbError, Form1->DBAdvGrid1CanSortColumn(column(QStringLiteral("Vertragstitel"))));
    QVERIFY(ds->isActive());
    QCOMPARE(ds->recordCount(), 3);
    QCOMPARE(ds->sqlText(), QStringLiteral("Select * from Vertragstabelle LIMIT 3"));
    // the header click shows the reason as a message
    byName<QTableView>(Form1, "DBAdvGrid1")
        ->horizontalHeader()
        ->sectionClicked(column(QStringLiteral("Vertragstitel")));
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QVERIFY(m_run->dialogs().messages()[0].text.startsWith(QStringLiteral("Die Liste konnte nicht sortiert werden")));
    QCOMPARE(ds->recordCount(), 3);
}

// The same sort on the other backend: names in backticks and a named collation take the place of
// brackets and NOCASE. The database is made for this test and dropped at its end.
void TstContractGrid::sortOnMariaDb()
{
    QV_REQUIRE_MARIADB();
    const testsupport::MariaDb m = testsupport::mariaDb();
    const QString name = testsupport::createMariaDbFromScript(QStringLiteral("qv_grid"));
    {
        // Connection and query live in a block of their own, because removeDatabase() may only be
        // called when no object uses the connection any more.
        QSqlDatabase db = testsupport::openMariaDb(QStringLiteral("tst_grid_fill"), name);
        QSqlQuery q(db);
        QVERIFY(q.exec(Contracts.first()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tst_grid_fill"));
    // The password goes into the password store of the test run and the rest into the
    // configuration file. Both must be in place before start(), which connects with them.
    m_run->passwords().writePassword(QStringLiteral("MySQL"), m.password);
    fixtures::writeFile(paths::userConfigFile(),
                        QStringLiteral("[Database]\nDBSource=2\n[MySQL]\nServer=%1\nPort=%2\nUser=%3\nDBName=%4\n")
                            .arg(m.host)
                            .arg(m.port)
                            .arg(m.user, name)
                            .toUtf8());
    m_run->start();
    // Results are only collected while the program runs. A failing check returns from the test at
    // once, so the checks wait until the program is stopped and the database dropped; otherwise it
    // would be left on the server.
    QStringList got, lines;
    QStringList zw;
    bool ok = !Program.run.StartupPending;
    if (ok) {
        DM->VTabelle->open();
        // Two clicks, since the first sorts descending; the titles are then read in ascending
        // order. The third click, on another column, is descending again.
        Form1->DBAdvGrid1CanSortColumn(column(QStringLiteral("Vertragstitel")));
        Form1->DBAdvGrid1CanSortColumn(column(QStringLiteral("Vertragstitel")));
        got = titles();
        lines << DM->VTabelle->sql().last();
        Form1->DBAdvGrid1CanSortColumn(column(QStringLiteral("Zahlungsweise.Bezeichnung")));
        lines << DM->VTabelle->sql().last();
        for (int i = 0; i < DM->VTabelle->recordCount(); ++i)
            zw << DM->VTabelle->valueAt(i, DM->VTabelle->fieldIndex(QStringLiteral("Zahlungsweise.Bezeichnung")))
                      .toString();
    }
    m_run->stop();
    testsupport::dropMariaDbDatabase(name);
    QVERIFY(ok);
    QCOMPARE(got, (QStringList{"Alpha", "beta", "Delta", "gamma"}));
    QCOMPARE(lines.at(0), QStringLiteral("ORDER BY `Vertragstitel` COLLATE utf8mb4_unicode_ci"));
    QCOMPARE(lines.at(1), QStringLiteral("ORDER BY `Zahlungsweise.Bezeichnung` COLLATE utf8mb4_unicode_ci DESC"));
    QStringList sorted = zw;
    // The expected order is worked out from the values themselves, descending and without regard
    // to capitals. Equal texts may change places without harm, as only the texts are compared.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) > 0; });
    QCOMPARE(zw, sorted);
}

void TstContractGrid::dueContractsInRed()
{
    // The date is fixed before the start, so the colours do not depend on the day the test is run.
    Clock::Override at(QDateTime(QDate(2026, 12, 21), QTime(9, 0)));
    startWith({});
    ContractListModel *model = Form1->contractModel();
    const QColor red(0xFF, 0, 0), black(0, 0, 0);
    const int title = column(QStringLiteral("Vertragstitel"));
    // On 21.12.2026 the follow-up of beta, 1.12., has passed and the row is red. That of gamma,
    // 1.1.2027, is eleven days ahead and stays black, as does a row with no date.
    QCOMPARE(model->data(model->index(0, title), Qt::ForegroundRole).value<QColor>(), red);   // beta: 1.12.2026
    QCOMPARE(model->data(model->index(1, 0), Qt::ForegroundRole).value<QColor>(), black);     // no follow-up
    QCOMPARE(model->data(model->index(2, title), Qt::ForegroundRole).value<QColor>(), black); // 2027
    QCOMPARE(model->data(model->index(0, title)).toString(), QStringLiteral("beta"));
    QCOMPARE(model->data(model->index(1, column(QStringLiteral("KostenFormatiert")))).toString(),
             QStringLiteral("300,00 ")); // no currency set
}

void TstContractGrid::columnDialogShowsHidesAndMoves()
{
    startWith({});
    QHeaderView *h = byName<QTableView>(Form1, "DBAdvGrid1")->horizontalHeader();
    Form19->show();
    QListWidget *list = byName<QListWidget>(Form19, "lst_Columns");
    // One entry for each column of the table; the extra column for the follow-up flag is not
    // offered.
    QCOMPARE(list->count(), 37);
    QCOMPARE(list->item(2)->text(), QStringLiteral("Bezeichnung"));
    QCOMPARE(list->item(2)->checkState(), Qt::Checked);
    QCOMPARE(list->item(7)->checkState(), Qt::Unchecked); // Abteilung
    QCOMPARE(list->currentRow(), 0);

    // widened by the user, hidden, shown again: the stored width comes back
    h->resizeSection(2, 333);
    // A width dragged in the header reaches the column list at once, with no need to close the
    // dialog.
    QCOMPARE(Program.grid.ColumnList[2].width, 333);
    list->item(2)->setCheckState(Qt::Unchecked);
    QVERIFY(h->isSectionHidden(2));
    QVERIFY(!Program.grid.ColumnList[2].visible);
    list->item(2)->setCheckState(Qt::Checked);
    QVERIFY(!h->isSectionHidden(2));
    // 220 is the width in the table. The dragged 333 was never stored there, so it is lost by
    // hiding and showing the column.
    QCOMPARE(h->sectionSize(2), 220);
    QCOMPARE(Program.grid.ColumnList[2].width, 220);
    // The stored width is read from this dataset, which is closed again afterwards.
    QVERIFY(!DM->Columns->isActive());

    // moves: the entry stays selected and moves on with repeated clicks
    list->setCurrentRow(2);
    // Two clicks take the entry from row 2 by way of row 1 to row 0. That works only because the
    // selection moves along with it.
    Form19->btn_upClick();
    Form19->btn_upClick();
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Bezeichnung"));
    QCOMPARE(Program.grid.ColumnList[0].Fieldname, QStringLiteral("Vertragstitel"));
    QCOMPARE(Program.grid.ColumnList[0].Fieldname, QStringLiteral("Vertragstitel"));
    QCOMPARE(Form1->contractModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Bezeichnung"));
    // Heading and cells have to move together; checking the heading alone would miss values left
    // in the old place.
    QCOMPARE(Form1->contractModel()->data(Form1->contractModel()->index(0, 0)).toString(), QStringLiteral("beta"));
    // At either end a further click changes nothing, neither the order nor the selection.
    Form19->btn_upClick(); // already first
    QCOMPARE(list->item(0)->text(), QStringLiteral("Bezeichnung"));
    list->setCurrentRow(36);
    Form19->btn_downClick(); // already last
    QCOMPARE(list->currentRow(), 36);
    list->setCurrentRow(35);
    Form19->btn_downClick();
    // Moving row 35 down swaps the last two entries: Benutzerfeld 9 is now last and Benutzerfeld
    // 10 stands at 35, which the reopened dialog confirms.
    QCOMPARE(list->item(36)->text(), QStringLiteral("Benutzerfeld 9"));
    QCOMPARE(Program.grid.ColumnList[36].Fieldname, QStringLiteral("BenDef9"));
    QVERIFY(h->isSectionHidden(37)); // the follow-up flag stays last and hidden
    Form19->QVOfficeButton3Click();
    QCOMPARE(Form19->result(), int(QDialog::Accepted));

    // opened again: the grid's present order and check marks
    Form19->show();
    QCOMPARE(list->item(0)->text(), QStringLiteral("Bezeichnung"));
    QCOMPARE(list->item(35)->text(), QStringLiteral("Benutzerfeld 10"));
    Form19->hide();
}

// A column without a caption is left out of the dialog but stays in the grid. From there on list
// rows and grid columns differ by one, so the dialog must not take one number for the other.
void TstContractGrid::columnDialogWithBlankCaption()
{
    startWith({QStringLiteral("UPDATE Columns SET FieldTitle = '  ' WHERE Fieldname = 'VertragsNr'")});
    Form19->show();
    QListWidget *list = byName<QListWidget>(Form19, "lst_Columns");
    QCOMPARE(list->count(), 36);
    QCOMPARE(list->item(1)->text(), QStringLiteral("Bezeichnung"));
    // the entry after the blank one stands for its own column
    list->item(1)->setCheckState(Qt::Unchecked);
    // List row 1 stands for grid column 2 here. Using the row number directly would hide
    // VertragsNr instead, which the next check rules out.
    QVERIFY(byName<QTableView>(Form1, "DBAdvGrid1")
                ->horizontalHeader()
                ->isSectionHidden(column(QStringLiteral("Vertragstitel"))));
    QVERIFY(!byName<QTableView>(Form1, "DBAdvGrid1")
                 ->horizontalHeader()
                 ->isSectionHidden(column(QStringLiteral("VertragsNr"))));
    list->setCurrentRow(1);
    Form19->btn_upClick(); // past the blank column, before the first listed one
    // One step up in the list is two in the grid: Vertragstitel goes from 2 to 0, before
    // VertragsID, and the blank VertragsNr moves from 1 to 2.
    QCOMPARE(Program.grid.ColumnList[0].Fieldname, QStringLiteral("Vertragstitel"));
    QCOMPARE(Program.grid.ColumnList[1].Fieldname, QStringLiteral("VertragsID"));
    QCOMPARE(Program.grid.ColumnList[2].Fieldname, QStringLiteral("VertragsNr"));
    Form19->hide();
}

// Changes width, visibility and order once each, closes the window and reads the table from
// outside. The path of the database is needed for that, so startWith() is not used.
void TstContractGrid::closingStoresTheLayout()
{
    const QString db = m_run->prepareDatabase(Contracts);
    m_run->start();
    QHeaderView *h = byName<QTableView>(Form1, "DBAdvGrid1")->horizontalHeader();
    h->resizeSection(column(QStringLiteral("VertragsNr")), 150);
    Form1->contractGrid()->hideColumn(column(QStringLiteral("Vertragstitel")));
    Form1->contractGrid()->moveColumn(column(QStringLiteral("VEnde")), 0);
    // The layout is written on closing. The program is then stopped before the file is opened over
    // a second connection, which has its own name so as not to replace another.
    Form1->close();
    m_run->stop();
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_grid_check"));
    c.setDatabaseName(db);
    QVERIFY(c.open());
    // Gives position, visibility and width of one field. A field that is not found comes out as
    // three zeros, which none of the comparisons below expects. The query ends with the call, so
    // it does not hold the connection.
    auto row = [&](const QString &field) {
        QSqlQuery q(c);
        q.exec(QStringLiteral("SELECT Position, Visible, Width FROM Columns WHERE Fieldname = '%1'").arg(field));
        q.next();
        return QList<int>{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
    };
    // VEnde, moved to 0, pushes the three columns before it one place to the right: VertragsID
    // from 0 to 1, VertragsNr from 1 to 2, Vertragstitel from 2 to 3.
    QCOMPARE(row(QStringLiteral("VEnde")), (QList<int>{0, 1, 90}));
    QCOMPARE(row(QStringLiteral("VertragsID")), (QList<int>{1, 1, 50}));
    QCOMPARE(row(QStringLiteral("VertragsNr")), (QList<int>{2, 1, 150}));
    QCOMPARE(row(QStringLiteral("Vertragstitel")), (QList<int>{3, 0, 220})); // hidden: the width stays
    c.close();
    // Assigning an empty object gives up the last handle on the connection, which must happen
    // before it is removed by name.
    c = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("tst_grid_check"));
}

// A column may show another field than the one its row is named after. The grid then knows it by
// NewFieldName only, and storing has to find the row by that name, while Fieldname in the table
// stays as it was.
void TstContractGrid::newFieldNameIsShownAndStored()
{
    const QString db = m_run->prepareDatabase(
        Contracts +
        QStringList{
            QStringLiteral("UPDATE Columns SET NewFieldName = 'EskMail', Position = 0 WHERE Fieldname = 'VertragsNr'"),
            QStringLiteral("UPDATE Columns SET Position = 1 WHERE Fieldname = 'VertragsID'")});
    m_run->start();
    QCOMPARE(Program.grid.ColumnList[0].Fieldname, QStringLiteral("EskMail"));
    // The two columns change places, so a stored layout is told apart from the prepared one:
    // VertragsNr had position 0 and VertragsID 1.
    Form1->contractGrid()->moveColumn(0, 1);
    Form1->close();
    m_run->stop();
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_grid_check2"));
    c.setDatabaseName(db);
    QVERIFY(c.open());
    QSqlQuery q(c);
    QVERIFY(q.exec(QStringLiteral(
        "SELECT Fieldname, Position FROM Columns WHERE Fieldname IN ('VertragsNr', 'VertragsID') ORDER BY Fieldname")));
    QStringList got;
    while (q.next())
        got << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    // the row is found again by the field it shows
    QCOMPARE(got, (QStringList{"VertragsID=0", "VertragsNr=1"}));
    // The query still refers to the connection, so it is emptied first, then the handle, and only
    // then is the connection removed.
    q = QSqlQuery();
    c.close();
    c = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("tst_grid_check2"));
}

// QTEST_MAIN creates the application object the widgets need before the first test runs.
QTEST_MAIN(TstContractGrid)
#include "tst_contractgrid.moc"
