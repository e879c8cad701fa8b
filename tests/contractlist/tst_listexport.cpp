// The export of the contract list on a running program, on SQLite and on
// the private MariaDB server: the file's exact bytes, hidden and moved
// columns, the busy panel, cancelling, and failed writes that leave an
// existing file as it was.
#include "tests/support/byname.h"
#include "data/programstate.h"
#include "app/tform1.h"
#include "contractlist/contractgrid.h"
#include "contractlist/listexport.h"
#include "data/connection.h"
#include "data/datamodule.h"
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "widgets/dialogs.h"
#include "tests/support/fixtures.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QMenuBar>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A text with CR and LF in it, as SQL of the back end.
QString joined(Provider p, const QStringList &parts)
{
    // MySQL reads || as a logical OR by default, so the parts go through CONCAT there: 'nur' and
    // CHAR(13) become CONCAT('nur', CHAR(13)).
    if (p == Provider::MySQL)
        return QStringLiteral("CONCAT(%1)").arg(parts.join(QLatin1String(", ")));
    return parts.join(QLatin1String(" || "));
}

// Builds a new list for the back end on each call, so a test can append its own statements to the
// result. Order counts: the first UPDATE hides all columns and moves them up by 10, which frees
// positions 0 to 4 for the five shown afterwards, and partner 50 is inserted before contract 1,
// which refers to it.
QStringList fixture(Provider p)
{
    // The line breaks are made by the database from character codes, so the statement itself has
    // no raw CR or LF in it and the stored text has exactly the characters meant.
    const QString cr = p == Provider::MySQL ? QStringLiteral("CHAR(13)") : QStringLiteral("char(13)");
    const QString lf = p == Provider::MySQL ? QStringLiteral("CHAR(10)") : QStringLiteral("char(10)");
    return {
        // shown: number, title, partner, end, amount; everything else hidden
        QStringLiteral("UPDATE Columns SET Visible = 0, Position = Position + 10"),
        QStringLiteral("UPDATE Columns SET Visible = 1, Width = 90, Position = 0 WHERE Fieldname = 'VertragsNr'"),
        QStringLiteral("UPDATE Columns SET Visible = 1, Width = 200, Position = 1 WHERE Fieldname = 'Vertragstitel'"),
        QStringLiteral("UPDATE Columns SET Visible = 1, Width = 150, Position = 2 WHERE Fieldname = 'Bezeichnung'"),
        QStringLiteral("UPDATE Columns SET Visible = 1, Width = 120, Position = 3 WHERE Fieldname = 'VEnde'"),
        QStringLiteral(
            "UPDATE Columns SET Visible = 1, Width = 100, Position = 4 WHERE Fieldname = 'KostenFormatiert'"),
        QStringLiteral("INSERT INTO Vertragspartner (VPID, Bezeichnung) VALUES (50, 'Müller; Söhne')"),
        QStringLiteral(
            "INSERT INTO Vertraege (VertragsID, VertragsNr, Vertragstitel, VPartner, VEnde, Kosten, CurID, KEText) VALUES "
            "(1, 'A-1', 'Wartung \"Nord\"', 50, '2026-06-30 00:00:00', 1234.5, 1, 'Kosten')"),
        QStringLiteral(
            "INSERT INTO Vertraege (VertragsID, VertragsNr, Vertragstitel, VEnde) VALUES (2, 'B-2', %1, '2026-01-31 14:30:00')")
            .arg(joined(p, {QStringLiteral("'Zeile1'"), cr, lf, QStringLiteral("'Zeile2'")})),
        QStringLiteral("INSERT INTO Vertraege (VertragsID, VertragsNr, Vertragstitel) VALUES (3, 'C-3', %1)")
            .arg(joined(p, {QStringLiteral("'nur'"), cr, QStringLiteral("'CR und'"), lf, QStringLiteral("'LF'")})),
    };
}

// Starts with the UTF-8 byte order mark. A CR LF inside a field becomes a single LF (B-2), while a
// lone CR and a lone LF stay as they are (C-3), so CR LF is left to end the rows. Midnight is
// dropped from a date, any other time is shown: 30.06.2026 against 31.01.2026 14:30. The rows come
// in the order of VertragsID, which startWith() asks for.
const QByteArray ExpectedFile = "\xEF\xBB\xBF"
                                "\"Vertrags-Nr.\";\"Bezeichnung\";\"Vertragspartner\";\"Ende\";\"Betrag\"\r\n"
                                "\"A-1\";\"Wartung \"\"Nord\"\"\";\"Müller; Söhne\";\"30.06.2026\";\"1234,50 EUR\"\r\n"
                                "\"B-2\";\"Zeile1\nZeile2\";\"\";\"31.01.2026 14:30\";\"\"\r\n"
                                "\"C-3\";\"nur\rCR und\nLF\";\"\";\"\";\"\"\r\n";

// Copied cells of many rows: row r holds r, a text (with quotes and line
// breaks now and then), a date that moves on by a day and some hours, an
// amount, a flag, a NULL and stored bytes that are not all UTF-8.
std::unique_ptr<ExportSnapshot> manyRows(int rows)
{
    auto s = std::make_unique<ExportSnapshot>();
    s->header = {QStringLiteral("Nr."), QStringLiteral("Titel"), QStringLiteral("Ende"), QStringLiteral("Betrag"),
                 QStringLiteral("WV"),  QStringLiteral("leer"),  QStringLiteral("Daten")};
    // Must match the number of cells added between beginRow() and endRow() below: seven headings,
    // seven cells.
    s->columns = int(s->header.size());
    const QDateTime start(QDate(1998, 3, 1), QTime(0, 0));
    for (int r = 0; r < rows; ++r) {
        s->cells.beginRow();
        s->cells.addVariant(r);
        // Rows 0, 7, 14 and so on have quotes and a CR LF in the title, so fields that need
        // changing lie scattered among plain ones.
        s->cells.addVariant(r % 7 == 0 ? QStringLiteral("Vertrag \"%1\"\r\nZeile 2").arg(r)
                                       : QStringLiteral("Vertrag Nr. %1 über Größe").arg(r));
        // A multiple of 5 gets midnight, the form shown without a time. Other rows get a time that
        // is not midnight: row 7 is 8 March 1998, 07:07. Hours and minutes are both zero just for
        // multiples of 120, which are multiples of 5 already.
        s->cells.addVariant(r % 5 == 0 ? start.addDays(r) : start.addDays(r).addSecs(3600 * (r % 24) + 60 * (r % 60)));
        // Runs from -1000 in row 0 through zero: row 81 is still negative (-7.75), row 82 is 4.5.
        s->cells.addVariant(r * 12.25 - 1000.0);
        s->cells.addVariant(r % 3 == 0);
        s->cells.addNull();
        // The byte FF occurs in no valid UTF-8, so each eleventh row has bytes that cannot be
        // decoded as they stand; the others hold the row number as digits.
        s->cells.addVariant(r % 11 == 0 ? QByteArray("ab\xFF") : QByteArray::number(r));
        s->cells.endRow();
    }
    return s;
}

// While it lives, no file of the process may grow beyond `bytes`.
class FileSizeLimit {
public:
    // The limit holds for the whole process, the program's own database files included, so keep
    // the object's scope as tight as the write under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process. Once it is ignored, a write beyond the limit fails
        // with an error that the writer can report. This has to come before the limit is lowered.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit l = m_old;
        // The soft limit alone is lowered. The hard limit stays, because an ordinary user could
        // not raise that one again in the destructor.
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit()
    {
        // The limit goes back up before the old handler returns; the other way round, a write in
        // between could end the process.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

// One object tests one back end: the provider given at construction picks both the SQL of the
// fixture and the database a test is prepared on. Qt Test calls init() and cleanup() around each
// test function and each of its data rows, so every case has its own program run and its own
// folder. A test that needs the contract list calls startWith() first.
class TstListExport : public QObject {
    Q_OBJECT
public:
    explicit TstListExport(Provider p) : m_provider(p) {}

private slots:
    void init();
    void cleanup();

    void fileFormat_data();
    void fileFormat();
    void exportThroughTheToolbar_data();
    void exportThroughTheToolbar();
    void hiddenAndMovedColumns();
    void everyKindOfColumn();
    void manyRowsInTheirOrder();
    void failedWriteAfterTheFirstRows();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void cancelRestoresTheTimer_data();
    void cancelRestoresTheTimer();
    void heldWindowRunsNoCommand_data();
    void heldWindowRunsNoCommand();

private:
    // Its checks return from startWith() alone when they fail; the calling test runs on after a
    // failed start.
    void startWith(int refreshSeconds);
    // Clicks "Exportieren" with the save dialog answered by `file`, waits
    // for the end and returns the error the export reported.
    QString exportTo(const QString &file);
    Provider m_provider;
    // Ends before m_tmp in cleanup(), so the program is gone by the time the folder it wrote to is
    // deleted.
    std::unique_ptr<fixtures::ProgramRun> m_run;
    std::unique_ptr<QTemporaryDir> m_tmp;
    // A path into m_tmp and no owner of it: the folder goes when m_tmp is reset, and init() points
    // this to the next one.
    QDir m_dir;
};

void TstListExport::init()
{
    // fileFormat() works on texts and a plain file without any database, so it also runs where
    // there is no MariaDB server. currentTestFunction() returns a char pointer; the QByteArray
    // makes this a comparison of the names and not of addresses.
    if (m_provider == Provider::MySQL && QByteArray(QTest::currentTestFunction()) != "fileFormat")
        QV_REQUIRE_MARIADB();
    // The expected files have German amounts and dates such as 1234,50 and 30.06.2026, so the
    // locale is fixed here and not taken from the machine.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    m_run = std::make_unique<fixtures::ProgramRun>();
    m_tmp = std::make_unique<QTemporaryDir>();
    m_dir = QDir(m_tmp->path());
}

void TstListExport::cleanup()
{
    m_run.reset();
    m_tmp.reset();
}

void TstListExport::startWith(int refreshSeconds)
{
    QStringList all = fixture(m_provider);
    // Given in seconds. With 0 the refresh timer stays off, which cancelRestoresTheTimer() checks;
    // with 60 it is active, but its first tick is a minute away and does not disturb a short test.
    all << QStringLiteral("UPDATE optionen SET RefreshTime = %1").arg(refreshSeconds);
    m_run->prepare(m_provider, all);
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
    QCOMPARE(DM->ADOConnection1->provider(), m_provider);
    // The order by VertragsID fixes the row order A-1, B-2, C-3, without which the byte
    // comparisons would depend on how the database returns the rows.
    DM->VTabelle->setSql(QStringLiteral("Select * from Vertragstabelle order by VertragsID"));
    DM->VTabelle->open();
    // Dialogs recorded while starting are dropped, so the counts of choosers and messages in the
    // tests begin at zero.
    m_run->dialogs().clearRecords();
}

QString TstListExport::exportTo(const QString &file)
{
    // An empty string stands for success, so the start value must not be empty: if the signal does
    // not come, a caller that expects success still fails.
    QString error = QStringLiteral("<not finished>");
    const auto c = connect(Form1->listExport(), &ListExport::exportFinished, this,
                           [&error](const QString &, const QString &e) { error = e; });
    // The answer is queued before the click, since the save dialog is asked for while the click is
    // being handled.
    m_run->dialogs().answerNextFile(file);
    QTest::mouseClick(byName<QToolButton>(Form1, "btn_export"), Qt::LeftButton);
    // On failure the macro executes a plain return, which does not compile in a function returning
    // QString. The lambda takes that return; after a timeout the failure is recorded and
    // exportTo() continues to the disconnect.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(byName<QPushButton>(Form1, "btn_ExportOK")->isVisible(), 10000); }();
    // The slot writes to the local variable error by reference, so the connection must not outlive
    // this call.
    disconnect(c);
    return error;
}

void TstListExport::fileFormat_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray bom = "\xEF\xBB\xBF";
    // A quote inside a field is doubled: x"y" becomes x""y"" and then gets its outer quotes. The
    // semicolon in 1;2 needs nothing more than those outer quotes.
    QTest::newRow("quotes and separators") << QStringList{"a", "b"} << QList<QStringList>{{"x\"y\"", "1;2"}}
                                           << bom + "\"a\";\"b\"\r\n\"x\"\"y\"\"\";\"1;2\"\r\n";
    // The last row shows that the text is converted in one pass. In 7 CR CR LF 8 CR LF the first
    // CR stays, each CR LF becomes LF, and the result is 7 CR LF 8 LF. The CR LF left there is not
    // converted again.
    QTest::newRow("line breaks") << QStringList{"a"}
                                 << QList<QStringList>{{"1\r\n2"}, {"3\r4"}, {"5\n6"}, {"7\r\r\n8\r\n"}}
                                 << bom + "\"a\"\r\n\"1\n2\"\r\n\"3\r4\"\r\n\"5\n6\"\r\n\"7\r\n8\n\"\r\n";
    QTest::newRow("empty fields") << QStringList{"", "b"} << QList<QStringList>{{"", ""}}
                                  << bom + "\"\";\"b\"\r\n\"\";\"\"\r\n";
    // Without any rows the file still has its mark and the heading line.
    QTest::newRow("empty list") << QStringList{"Nr.", "Bezeichnung"} << QList<QStringList>{}
                                << bom + "\"Nr.\";\"Bezeichnung\"\r\n";
    // The literal is cut after \x9F because the following e is itself a hexadecimal digit and
    // would be read as part of the escape.
    QTest::newRow("umlauts in UTF-8") << QStringList{"Kündigung"} << QList<QStringList>{{"Größe €"}}
                                      << bom + "\"K\xC3\xBC"
                                               "ndigung\"\r\n\"Gr\xC3\xB6\xC3\x9F"
                                               "e \xE2\x82\xAC\"\r\n";
}

void TstListExport::fileFormat()
{
    QFETCH(QStringList, header);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QByteArray, bytes);
    // The same input goes two ways, into memory and into a file, and both must give the same
    // bytes. writeCsv() returns its error text, so the empty string below means that the file was
    // written.
    QCOMPARE(ListExport::csv({header, rows}), bytes);
    const QString file = m_dir.filePath(QStringLiteral("format.csv"));
    QCOMPARE(ListExport::writeCsv(file, {header, rows}), QString());
    QCOMPARE(fixtures::readFile(file), bytes);
}

void TstListExport::exportThroughTheToolbar_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("existing");
    // Both rows expect the same bytes: the ending chosen in the dialog does not change the
    // content, and liste.xls holds CSV text too.
    QTest::newRow("csv") << QStringLiteral("liste.csv") << false;
    QTest::newRow("excel name, csv content, replaces a file") << QStringLiteral("liste.xls") << true;
}

void TstListExport::exportThroughTheToolbar()
{
    QFETCH(QString, name);
    QFETCH(bool, existing);
    // A refresh time other than 0 is needed here, as the test follows the timer going off with the
    // click and on again with OK.
    startWith(60);
    const QString file = m_dir.filePath(name);
    if (existing)
        fixtures::writeFile(file, "an old export that is longer than the new one will be, by quite a few bytes, "
                                  "so that a file only overwritten in place would keep a tail of it .........");
    m_run->dialogs().answerNextFile(file);
    QTest::mouseClick(byName<QToolButton>(Form1, "btn_export"), Qt::LeftButton);

    // the save dialog as the user sees it
    QCOMPARE(m_run->dialogs().choosers().size(), 1);
    const auto &chooser = m_run->dialogs().choosers()[0];
    QCOMPARE(chooser.kind, dialogs::ChooserKind::SaveFile);
    QCOMPARE(chooser.suggestedName, QString());
    QCOMPARE(chooser.filter,
             QStringLiteral("Trennzeichen-getrennt (*.csv);;Excel-Arbeitsmappe (*.xls);;Webseite (*.html);;"
                            "Word-Dokument (*.doc)"));
    // busy: the panel over the window, the window disabled, the timer off
    QVERIFY(byName<QFrame>(Form1, "pnl_export")->isVisible());
    // The panel measures 300 by 200 and sits in the middle of the central widget. With an area of
    // 1000 by 700 its corner is at (350, 250); an odd remainder is cut off by the integer
    // division.
    QCOMPARE(byName<QFrame>(Form1, "pnl_export")->pos(),
             QPoint((byName<QWidget>(Form1, "centralwidget")->width() - 300) / 2,
                    (byName<QWidget>(Form1, "centralwidget")->height() - 200) / 2));
    QCOMPARE(byName<QLabel>(Form1, "lbl_bez")->text(), QStringLiteral("Exportiere Daten...!"));
    // The checks of the busy state must stand before the QTRY_VERIFY below. That one runs the
    // event loop until the export has ended, and by then the label, the indicator and this button
    // have changed.
    QVERIFY(!byName<QPushButton>(Form1, "btn_ExportOK")->isVisible());
    QVERIFY(byName<QProgressBar>(Form1, "AniIndicator1")->isVisible());
    QVERIFY(!byName<QFrame>(Form1, "pnl_topbar")->isEnabled());
    QVERIFY(!byName<QTableView>(Form1, "DBAdvGrid1")->isEnabled());
    QVERIFY(!byName<QTabWidget>(Form1, "AdvOfficePager1")->isEnabled());
    QVERIFY(!Form1->tmr_refresh->isActive());

    QTRY_VERIFY_WITH_TIMEOUT(byName<QPushButton>(Form1, "btn_ExportOK")->isVisible(), 10000);
    QCOMPARE(byName<QLabel>(Form1, "lbl_bez")->text(), QStringLiteral("Export erfolgreich durchgeführt!"));
    QVERIFY(!byName<QProgressBar>(Form1, "AniIndicator1")->isVisible());
    QCOMPARE(fixtures::readFile(file), ExpectedFile);
    QCOMPARE(m_dir.entryList(QDir::Files), QStringList{name}); // no temporary file left
    QVERIFY(!Form1->tmr_refresh->isActive());                  // off until OK
    QCOMPARE(m_run->dialogs().messages().size(), 0);

    QTest::mouseClick(byName<QPushButton>(Form1, "btn_ExportOK"), Qt::LeftButton);
    QVERIFY(!byName<QFrame>(Form1, "pnl_export")->isVisible());
    QVERIFY(byName<QFrame>(Form1, "pnl_topbar")->isEnabled());
    QVERIFY(byName<QTableView>(Form1, "DBAdvGrid1")->isEnabled());
    QVERIFY(byName<QTabWidget>(Form1, "AdvOfficePager1")->isEnabled());
    QVERIFY(Form1->tmr_refresh->isActive());
    QCOMPARE(m_run->dialogs().unscripted(), 0);
}

void TstListExport::hiddenAndMovedColumns()
{
    startWith(0);
    int partner = -1;
    // hideColumn() is given the index in ColumnList, so the partner column is looked up by its
    // field name and not assumed at a fixed place.
    for (int i = 0; i < Program.grid.ColumnList.size(); ++i)
        if (Program.grid.ColumnList[i].Fieldname == QLatin1String("Bezeichnung"))
            partner = i;
    QVERIFY(partner >= 0);
    Form1->contractGrid()->hideColumn(partner); // its data stays in the list
    QHeaderView *h = byName<QTableView>(Form1, "DBAdvGrid1")->horizontalHeader();
    // moveSection() takes visual positions, while 3 is the logical index of the end date (number
    // 0, title 1, partner 2, end 3). Hiding the partner leaves the logical numbers alone, so 3
    // still means the end date.
    h->moveSection(h->visualIndex(3), 0); // the end date dragged to the front
    // the menu item runs the same command as the toolbar button
    m_run->dialogs().answerNextFile(m_dir.filePath(QStringLiteral("moved.csv")));
    byName<QAction>(Form1, "mm_export")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(byName<QPushButton>(Form1, "btn_ExportOK")->isVisible(), 10000);
    QCOMPARE(fixtures::readFile(m_dir.filePath(QStringLiteral("moved.csv"))),
             QByteArray("\xEF\xBB\xBF"
                        "\"Ende\";\"Vertrags-Nr.\";\"Bezeichnung\";\"Betrag\"\r\n"
                        "\"30.06.2026\";\"A-1\";\"Wartung \"\"Nord\"\"\";\"1234,50 EUR\"\r\n"
                        "\"31.01.2026 14:30\";\"B-2\";\"Zeile1\nZeile2\";\"\"\r\n"
                        "\"\";\"C-3\";\"nur\rCR und\nLF\";\"\"\r\n"));
    // a second export while the panel is up is no second export
    byName<QAction>(Form1, "mm_export")->trigger();
    // Still the one save dialog of the first export: the second trigger did not get as far as
    // asking for a name.
    QCOMPARE(m_run->dialogs().choosers().size(), 1);
    QTest::mouseClick(byName<QPushButton>(Form1, "btn_ExportOK"), Qt::LeftButton);
    QVERIFY(!byName<QFrame>(Form1, "pnl_export")->isVisible());
}

// A grid over the contracts with a column of every kind a dataset shows:
// numbers, texts (quotes, line breaks, umlauts, NULL), dates with and
// without a time, amounts, a lookup, calculated texts and flags. The file
// made from the copied cells is the one their texts give, byte for byte.
void TstListExport::everyKindOfColumn()
{
    // Contract 4 brings what the other three lack: a contract type for the lookup, a negative
    // amount, a past follow-up date, a set flag and a start 30 seconds after midnight.
    m_run->prepare(
        m_provider,
        fixture(m_provider) << QStringLiteral(
            "INSERT INTO Vertraege (VertragsID, VertragsNr, Vertragstitel, Vertragsart, VBegin, Kosten, CurID, "
            "Wiedervorlage, Autoverlaengerung) VALUES (4, 'D-4', 'Größe € – Ähre', 4, '2026-01-01 00:00:30', "
            "-0.5, 1, '2020-01-01 00:00:00', 1)"));
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
    // The lookup column takes its texts from this dataset, so it has to be open before ds is.
    if (!DM->VertragsArt->isActive())
        DM->VertragsArt->open();
    // Dataset, model and view are declared in this order because each uses the one before; they
    // are destroyed in reverse, the view first.
    Dataset ds(QStringLiteral("export"), Dataset::Kind::Query, DM->ADOConnection1);
    ds.setSql(QStringLiteral("Select * from Vertragstabelle order by VertragsID"));
    ds.addLookupField(QStringLiteral("Art"), QStringLiteral("Vertragsart"), DM->VertragsArt, QStringLiteral("VAID"),
                      QStringLiteral("Bezeichnung"));
    ds.addCalculatedField(QStringLiteral("KostenFormatiert"), FieldType::Text, 15);
    ds.addCalculatedField(QStringLiteral("ShowWV"), FieldType::Boolean);
    ds.setOnCalcFields(&TDM::VTabelleCalcFields);
    ds.open();
    QCOMPARE(ds.recordCount(), 4);
    DatasetModel model(&ds);
    // The headings are cut to four letters, so VertragsID and Vertragstitel are both called Vert.
    // Columns of equal name must still come out as separate ones, each with its own values.
    QList<DatasetModel::Column> columns;
    for (const char *field : {"VertragsID", "Vertragstitel", "Bezeichnung", "Art", "VBegin", "VEnde", "Kosten",
                              "KostenFormatiert", "ShowWV", "Autoverlaengerung", "Beschreibung"})
        columns << DatasetModel::Column{QLatin1String(field), QLatin1String(field).left(4)};
    model.setColumns(columns);
    QTableView view;
    view.setModel(&model);

    // The amount shows two forms side by side: the stored number is grouped (1.234,5), the
    // calculated text is not (1234,50 EUR). The start of contract 4 is 00:00:30 and is written as
    // 00:00: the seconds are cut, yet the time remains because it is not exactly midnight.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "\"Vert\";\"Vert\";\"Beze\";\"Art\";\"VBeg\";\"VEnd\";\"Kost\";\"Kost\";\"Show\";"
        "\"Auto\";\"Besc\"\r\n"
        "\"1\";\"Wartung \"\"Nord\"\"\";\"Müller; Söhne\";\"\";\"\";\"30.06.2026\";\"1.234,5\";"
        "\"1234,50 EUR\";\"FALSE\";\"\";\"\"\r\n"
        "\"2\";\"Zeile1\nZeile2\";\"\";\"\";\"\";\"31.01.2026 14:30\";\"\";\"\";\"FALSE\";\"\";\"\"\r\n"
        "\"3\";\"nur\rCR und\nLF\";\"\";\"\";\"\";\"\";\"\";\"\";\"FALSE\";\"\";\"\"\r\n"
        "\"4\";\"Größe € – Ähre\";\"\";\"Wartung\";\"01.01.2026 00:00\";\"\";\"-0,5\";"
        "\"-0,50 EUR\";\"TRUE\";\"1\";\"\"\r\n";
    const std::unique_ptr<ExportSnapshot> atOnce = ListExport::snapshot(&view);
    // Two routes to one file: first through the texts of all cells, then straight from the copied
    // cells. Comparing both with the same literal keeps them from drifting apart.
    QCOMPARE(ListExport::csv(atOnce->texts()), expected);
    QCOMPARE(ListExport::csv(*atOnce), expected);
    const QString file = m_dir.filePath(QStringLiteral("alle.csv"));
    QCOMPARE(ListExport::writeCsv(file, *atOnce), QString());
    QCOMPARE(fixtures::readFile(file), expected);
}

// Many rows are made in ranges at the same time; the file keeps their
// order and is the one their texts give.
void TstListExport::manyRowsInTheirOrder()
{
    const int rows = 20000;
    const std::unique_ptr<ExportSnapshot> cells = manyRows(rows);
    const QByteArray bytes = ListExport::csv(*cells);
    QCOMPARE(bytes, ListExport::csv(cells->texts()));
    // no field has a CR of its own: every CR ends a row, each row in its place
    const QList<QByteArray> lines = bytes.split('\r');
    // The heading and the 20000 rows end in one CR each, 20001 in all, so the split gives 20002
    // pieces. Each piece after the first begins with the LF of the line before it, and the last
    // one is that LF alone.
    QCOMPARE(lines.size(), rows + 2);
    QVERIFY(lines.last() == "\n");
    // Row r is in piece r + 1, behind the heading: piece 1 begins with LF and "0";. A range of
    // rows put in the wrong place would show here with the first number that is off.
    for (int r = 0; r < rows; ++r)
        QVERIFY2(lines[r + 1].startsWith("\n\"" + QByteArray::number(r) + "\";"), lines[r + 1].constData());
    const QString file = m_dir.filePath(QStringLiteral("viele.csv"));
    QCOMPARE(ListExport::writeCsv(file, *cells), QString());
    QCOMPARE(fixtures::readFile(file), bytes);
}

// The disk is full after the first rows: the export says why, and neither
// a part of the new file nor a temporary file is left; the old one stays.
void TstListExport::failedWriteAfterTheFirstRows()
{
    // Surely more than the 256 KiB allowed below: quotes, semicolons and the row end alone take 22
    // bytes per row of seven fields, which makes 440000 bytes for 20000 rows against a limit of
    // 262144.
    const std::unique_ptr<ExportSnapshot> cells = manyRows(20000);
    const QString file = m_dir.filePath(QStringLiteral("liste.csv"));
    fixtures::writeFile(file, "die alte Datei");
    QString error;
    {
        // The block ends the limit right after the write, before the test reads files or reports
        // anything itself.
        FileSizeLimit limit(256 * 1024);
        error = ListExport::writeCsv(file, *cells);
    }
    QVERIFY(!error.isEmpty());
    QCOMPARE(fixtures::readFile(file), QByteArray("die alte Datei"));
    QCOMPARE(m_dir.entryList(QDir::Files), QStringList{QStringLiteral("liste.csv")});
    // The second round starts without an old file, where a failed write has to leave the folder
    // empty.
    QFile::remove(file);
    {
        FileSizeLimit limit(256 * 1024);
        QVERIFY(!ListExport::writeCsv(file, *cells).isEmpty());
    }
    QCOMPARE(m_dir.entryList(QDir::Files), QStringList());
}

void TstListExport::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("read-only folder") << QStringLiteral("read-only");
    QTest::newRow("folder is a file") << QStringLiteral("not a folder");
    QTest::newRow("disk full while writing") << QStringLiteral("limit");
}

void TstListExport::failedWriteKeepsTheOldFile()
{
    QFETCH(QString, how);
    // File permissions do not bind the superuser, so the write would succeed and the case would
    // prove nothing.
    if (how == QLatin1String("read-only") && ::geteuid() == 0)
        QSKIP("the superuser writes into read-only folders");
    startWith(60);
    // A folder of its own, because one case takes away the right to write in it.
    QTemporaryDir dir;
    const QByteArray old = "die alte Datei";
    QString file = dir.filePath(QStringLiteral("liste.csv"));
    fixtures::writeFile(file, old);
    // The path leads through liste.csv as if that were a folder, so no file can be created there.
    if (how == QLatin1String("not a folder"))
        file = dir.filePath(QStringLiteral("liste.csv/neu.csv"));
    if (how == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    QString error;
    {
        // Held by a pointer because just one of the three cases has a limit. When it is set, it
        // lasts through the whole of exportTo(), including the wait for the end.
        std::unique_ptr<FileSizeLimit> limit;
        // 20 bytes are fewer than the heading line needs: the mark takes 3 and the first heading
        // with its quotes and semicolon 15, so the second heading already crosses the limit.
        if (how == QLatin1String("limit"))
            limit = std::make_unique<FileSizeLimit>(20);
        error = exportTo(file);
    }
    // Comes before the checks, since a failing check leaves the function at once and QTemporaryDir
    // can delete its content only in a folder that is writable again.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(!error.isEmpty());
    QCOMPARE(fixtures::readFile(dir.filePath(QStringLiteral("liste.csv"))), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("liste.csv")});
    QCOMPARE(byName<QLabel>(Form1, "lbl_bez")->text(), QStringLiteral("Export fehlgeschlagen!"));
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Error);
    // The text is compared up to the file name; what follows is the reason, which differs between
    // the three cases.
    QVERIFY2(m_run->dialogs().messages()[0].text.startsWith(
                 QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(file)),
             qPrintable(m_run->dialogs().messages()[0].text));
    // OK gives the window back
    QTest::mouseClick(byName<QPushButton>(Form1, "btn_ExportOK"), Qt::LeftButton);
    QVERIFY(byName<QFrame>(Form1, "pnl_topbar")->isEnabled());
    QVERIFY(Form1->tmr_refresh->isActive());
}

void TstListExport::cancelRestoresTheTimer_data()
{
    QTest::addColumn<int>("refreshSeconds");
    QTest::newRow("no refresh") << 0;
    QTest::newRow("refresh every minute") << 60;
}

void TstListExport::cancelRestoresTheTimer()
{
    QFETCH(int, refreshSeconds);
    startWith(refreshSeconds);
    m_run->dialogs().cancelNextFile();
    QTest::mouseClick(byName<QToolButton>(Form1, "btn_export"), Qt::LeftButton);
    QCOMPARE(m_run->dialogs().choosers().size(), 1);
    QVERIFY(!byName<QFrame>(Form1, "pnl_export")->isVisible());
    QVERIFY(byName<QFrame>(Form1, "pnl_topbar")->isEnabled());
    // Cancelling puts the timer back to what it was and does not simply start it: with a refresh
    // time of 0 it has to stay off.
    QCOMPARE(Form1->tmr_refresh->isActive(), refreshSeconds != 0);
    QCOMPARE(m_dir.entryList(QDir::Files), QStringList());
    QCOMPARE(m_run->dialogs().unscripted(), 0);
}

void TstListExport::heldWindowRunsNoCommand_data()
{
    QTest::addColumn<bool>("databaseDialog"); // else the export panel
    QTest::newRow("export panel") << false;
    QTest::newRow("database dialog") << true;
}

void TstListExport::heldWindowRunsNoCommand()
{
    QFETCH(bool, databaseDialog);
    startWith(0);
    Form1->activateWindow();
    // Shortcuts go to the active window. Without this wait the keys below could do nothing for the
    // wrong reason, and the test would pass without showing anything.
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    const int contracts = DM->VTabelle->recordCount();
    QVERIFY(contracts > 0);
    if (databaseDialog) {
        byName<QAction>(Form1, "mm_DB")->trigger();
        QVERIFY(byName<QDialog>(Form1, "frm_DB")->isVisible());
        QApplication::setActiveWindow(Form1); // the user clicks on the main window
    } else {
        // exportTo() returns when the OK button appears and does not click it, so the panel still
        // holds the window during the key presses.
        QCOMPARE(exportTo(m_dir.filePath(QStringLiteral("liste.csv"))), QString());
        QVERIFY(byName<QPushButton>(Form1, "btn_ExportOK")->hasFocus());
    }
    QCOMPARE(Form1->menuBar()->isEnabled(), databaseDialog); // the database dialog leaves the main menu usable
    bool opened = false;
    const auto handler = modal::onNextModal([](QDialog *) {}, &opened);
    for (const QKeyCombination key :
         {Qt::CTRL | Qt::Key_D, Qt::CTRL | Qt::Key_E, Qt::CTRL | Qt::Key_N, Qt::CTRL | Qt::Key_R})
        QTest::keyClick(Form1, key.key(), key.keyboardModifiers());
    byName<QAction>(Form1, "mm_New")->trigger(); // Bearbeiten > "Neuer Vertrag"
    byName<QAction>(Form1, "mm_delete")->trigger();
    // Lets anything the commands may have queued come up before the checks that nothing happened.
    QCoreApplication::processEvents();
    QVERIFY(!opened);
    QCOMPARE(m_run->dialogs().messages().size(), 0);
    QCOMPARE(DM->VTabelle->recordCount(), contracts);
    // Counted in the table itself as well: the list could still show its old rows after a contract
    // had been added or deleted.
    QSqlQuery q(DM->ADOConnection1->db());
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Vertraege")) && q.next());
    QCOMPARE(q.value(0).toInt(), contracts);

    if (databaseDialog) {
        QApplication::setActiveWindow(byName<QDialog>(Form1, "frm_DB"));
        QTest::mouseClick(byName<QPushButton>(byName<QDialog>(Form1, "frm_DB"), "btn_cancel"), Qt::LeftButton);
    } else {
        // Return on the focused "OK" closes the panel
        QTest::keyClick(byName<QPushButton>(Form1, "btn_ExportOK"), Qt::Key_Return);
        QVERIFY(!byName<QFrame>(Form1, "pnl_export")->isVisible());
    }
    QVERIFY(Form1->menuBar()->isEnabled());
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    // the window is free again: the commands run
    m_run->dialogs().clearRecords();
    // The delete command asks first. Answering No proves that the command ran, by its one message,
    // and leaves the number of contracts unchanged.
    m_run->dialogs().answerNext(dialogs::No);
    QTest::keyClick(Form1, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QCOMPARE(DM->VTabelle->recordCount(), contracts);
}

// The test object needs a provider, while QTEST_MAIN creates its object without arguments and so
// cannot be used for this class.
QV_MAIN_BOTH_BACKENDS(TstListExport, QApplication)
#include "tst_listexport.moc"
