// The page "Dateien" on a running program, on SQLite and on MariaDB: files
// chosen in the file chooser become rows, a row is removed after the
// question and the file stays, a double-click hands exactly the stored path
// to the system, and names that do not fit their columns are refused with a
// message.
#include "tests/support/byname.h"
#include "app/tform1.h"
#include "contractlist/attachedfiles.h"
#include "contractlist/detailpages.h"
#include "data/datamodule.h"
#include "data/programstate.h"
#include "tests/support/fixtures.h"
#include "tests/support/recordingopener.h"
#include "tests/support/testsupport.h"

#include <QHeaderView>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
// The keys are written out because later rows refer to them: VID 1 in table Dateien belongs to
// Wartung, VID 2 to Miete. start() runs these statements before a test's own.
const QStringList Fixture = {
    QStringLiteral(
        "INSERT INTO Vertraege (VertragsID, Vertragstitel, VertragsNr) VALUES (1, 'Wartung', 'W-1'), (2, 'Miete', 'M-2')"),
};

QTableView *grid() { return byName<QTableView>(Form1, "dbgrid_files"); }

// Goes through the list as a user would and then checks that the dataset has followed the click. A
// check that fails in here leaves only this helper, so the calling test still runs its next lines,
// although it counts as failed.
void selectContract(const QString &title)
{
    // indexOf gives -1 for a title that is not listed, so the row is checked before it is clicked.
    const int row = int(fixtures::listValues(QStringLiteral("Vertragstitel")).indexOf(title));
    QVERIFY(row >= 0);
    fixtures::clickListRow(row);
    QCOMPARE(DM->VTabelle->asString(QStringLiteral("Vertragstitel")), title);
}

void selectFilesPage()
{
    // The tab widget keeps its bar as an inner child, so the bar has to be searched for. tabRect()
    // is in the bar's own coordinates, which is why the click goes to the bar and not to the tab
    // widget.
    QTabBar *bar = byName<QTabWidget>(Form1, "AdvOfficePager1")->findChild<QTabBar *>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(DetailPages::FilesPage).center());
    QCOMPARE(byName<QTabWidget>(Form1, "AdvOfficePager1")->currentIndex(), int(DetailPages::FilesPage));
}

// visualRect() answers in viewport coordinates, so a click on this point must be sent to the
// viewport; on the view itself the headers would shift it.
QPoint cellCentre(int row, int column) { return grid()->visualRect(grid()->model()->index(row, column)).center(); }

// The first click of a double-click, then the second.
void doubleClickCell(int row, int column)
{
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(row, column));
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(row, column));
}

void touch(const QString &path) { fixtures::writeFile(path, "x"); }

// The rows of table Dateien as the database holds them, ordered by key.
QList<QStringList> storedRows()
{
    // The query object belongs to the data module and is shared, so it is closed before its SQL is
    // replaced and again after reading. Reading past qry_Files shows what was really stored and
    // not only what the grid holds.
    Dataset *q = DM->SuchQuery;
    q->close();
    // The column order fixes the places the tests index by: [1] is the name, [2] the folder, [3]
    // the extension and [4] the mark of origin.
    q->setSql(QStringLiteral("Select VID, Dateiname, Dateipfad, Dateiendung, Dateityp From Dateien order by ID"));
    q->open();
    QList<QStringList> rows;
    for (q->first(); !q->eof(); q->next())
        rows << QStringList{q->asString(QStringLiteral("VID")), q->asString(QStringLiteral("Dateiname")),
                            q->asString(QStringLiteral("Dateipfad")), q->asString(QStringLiteral("Dateiendung")),
                            q->asString(QStringLiteral("Dateityp"))};
    q->close();
    return rows;
}
} // namespace

class TstAttachedFiles : public QObject {
    Q_OBJECT
public:
    explicit TstAttachedFiles(Provider p) : m_provider(p) {}

private slots:
    void init();
    void cleanup();

    void splitPath_data();
    void splitPath();
    void chosenFilesBecomeRows();
    void tooLongForTheColumns_data();
    void tooLongForTheColumns();
    void nothingWithoutAContract();
    void refusedInsertIsReported();
    void cancelAddsNothing();
    void removalAsksAndKeepsTheFile();
    void doubleClickOpensExactlyTheStoredPath();
    void missingFileIsReported();
    void iconsByOrigin();
    void emptyListLayout();

private:
    // Kept apart from init() so that a test can prepare files or an opener first and can pass rows
    // or a trigger that must exist before the program starts.
    void start(const QStringList &statements = {});
    // Fixed for the whole object: it decides whether init() asks for MariaDB, which database
    // start() prepares and which trigger syntax is used.
    Provider m_provider;
    std::unique_ptr<fixtures::ProgramRun> m_run;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstAttachedFiles::init()
{
    if (m_provider == Provider::MySQL)
        QV_REQUIRE_MARIADB();
    m_run = std::make_unique<fixtures::ProgramRun>();
    m_dir = std::make_unique<QTemporaryDir>();
}

void TstAttachedFiles::cleanup()
{
    // The program goes before the folder. Destroying the QTemporaryDir deletes the files in it,
    // and no running program should still be pointing at them then.
    m_run.reset();
    m_dir.reset();
}

void TstAttachedFiles::start(const QStringList &statements)
{
    // The contracts come first in the list, so that the added statements can refer to them.
    m_run->prepare(m_provider, Fixture + statements);
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
    QCOMPARE(DM->ADOConnection1->provider(), m_provider);
    // Click positions are worked out from the layout, so the window gets a fixed size and the
    // pending events are handled before a test asks for a rectangle.
    Form1->resize(1100, 720);
    QCoreApplication::processEvents();
    // Whatever was recorded during the start is dropped, so a test's message and chooser counts
    // begin at zero.
    m_run->dialogs().clearRecords();
}

// The extension runs from the last dot of the name and includes that dot; the folder keeps its
// closing slash. So "Angebot 2017.final.pdf" gives ".pdf" and not ".final.pdf".
void TstAttachedFiles::splitPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("extension");
    QTest::newRow("blanks, umlaut, several dots")
        << QStringLiteral("/Users/Shared/Akten Prüfung/Angebot 2017.final.pdf")
        << QStringLiteral("Angebot 2017.final.pdf") << QStringLiteral("/Users/Shared/Akten Prüfung/")
        << QStringLiteral(".pdf");
    QTest::newRow("no dot") << "/home/a/README"
                            << "README"
                            << "/home/a/"
                            << "";
    // The dot is looked for in the name only. A search through the whole path would find the one
    // in "a.b" and give ".b/Makefile" as the extension.
    QTest::newRow("dot in the folder only") << "/home/a.b/Makefile"
                                            << "Makefile"
                                            << "/home/a.b/"
                                            << "";
    // With a leading dot and no other, the whole name is also the extension; the name itself is
    // still kept complete.
    QTest::newRow("hidden file") << "/home/a/.profile"
                                 << ".profile"
                                 << "/home/a/"
                                 << ".profile";
    QTest::newRow("in the root") << "/Vertrag.odt"
                                 << "Vertrag.odt"
                                 << "/"
                                 << ".odt";
}

void TstAttachedFiles::splitPath()
{
    QFETCH(QString, path);
    const AttachedFiles::StoredPath p = AttachedFiles::splitPath(path);
    QTEST(p.name, "name");
    QTEST(p.folder, "folder");
    QTEST(p.extension, "extension");
    // Folder and name joined without a separator must give the path back. That holds only because
    // the folder keeps its slash, in the root too: "/" and "Vertrag.odt".
    QCOMPARE(p.folder + p.name, path);
}

// Follows three files from the chooser into the table and the grid. The names hold blanks,
// umlauts, an ampersand and quotation marks, which would show any trouble with quoting on the way
// into the SQL.
void TstAttachedFiles::chosenFilesBecomeRows()
{
    start();
    const QString folder = m_dir->filePath(QStringLiteral("Akten Prüfung"));
    const QStringList chosen = {folder + QStringLiteral("/Angebot 2017.final.pdf"), folder + QStringLiteral("/README"),
                                folder + QStringLiteral("/Grüße & \"Zitat\".v2.docx")};
    for (const QString &p : chosen)
        touch(p);
    selectContract(QStringLiteral("Miete"));
    selectFilesPage();
    // The answer is queued before the click, because the click itself opens the chooser and needs
    // the answer there and then.
    m_run->dialogs().answerNextFiles(chosen);
    QTest::mouseClick(byName<QPushButton>(Form1, "AdvGlowButton18"), Qt::LeftButton);

    QCOMPARE(m_run->dialogs().choosers().size(), 1);
    QCOMPARE(m_run->dialogs().choosers()[0].kind, dialogs::ChooserKind::OpenFiles);
    QCOMPARE(m_run->dialogs().choosers()[0].filter, QString());
    const QString stored = folder + QLatin1Char('/');
    // All three rows carry key 2, the contract selected at the click. README has no dot and is
    // stored with an empty extension, and the rows keep the order in which the files were chosen.
    QCOMPARE(storedRows(), (QList<QStringList>{
                               {"2", "Angebot 2017.final.pdf", stored, ".pdf", "macOS"},
                               {"2", "README", stored, "", "macOS"},
                               {"2", QStringLiteral("Grüße & \"Zitat\".v2.docx"), stored, ".docx", "macOS"},
                           }));
    QCOMPARE(grid()->model()->rowCount(), 3);
    // Column 3 of the grid's model is the name and column 4 the folder; the clicks in the other
    // tests use the same numbers.
    QCOMPARE(grid()->model()->index(0, 3).data().toString(), QStringLiteral("Angebot 2017.final.pdf"));
    QCOMPARE(grid()->model()->index(0, 4).data().toString(), stored);
    // the other contract has none, and coming back shows all three again
    selectContract(QStringLiteral("Wartung"));
    // The file list follows the selected contract: no rows for Wartung, although the table still
    // holds three for Miete.
    QCOMPARE(grid()->model()->rowCount(), 0);
    selectContract(QStringLiteral("Miete"));
    QCOMPARE(grid()->model()->rowCount(), 3);
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

// Each path breaks just one limit by one character, so the reason is unambiguous. The name has 252
// + 4 = 256 characters, the folder 1 + 254 + 1 = 256, and the extension a dot and ten letters, 11.
void TstAttachedFiles::tooLongForTheColumns_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("reason");
    QTest::newRow("name of 256") << QStringLiteral("/tmp/") + QString(252, QLatin1Char('n')) + QStringLiteral(".txt")
                                 << "Der Dateiname ist länger als 255 Zeichen.";
    QTest::newRow("folder of 256") << QLatin1Char('/') + QString(254, QLatin1Char('f')) + QStringLiteral("/a.txt")
                                   << "Der Ordnerpfad ist länger als 255 Zeichen.";
    QTest::newRow("extension of 11") << "/tmp/Vertrag.abcdefghij"
                                     << "Die Dateiendung ist länger als 10 Zeichen.";
}

void TstAttachedFiles::tooLongForTheColumns()
{
    QFETCH(QString, refused);
    QFETCH(QString, reason);
    start();
    // The longest path that is still allowed: the folder has 1 + 253 + 1 = 255 characters, the
    // name 245 + 10 = 255, and the extension a dot and nine letters, 10.
    const QString fits = QLatin1Char('/') + QString(253, QLatin1Char('f')) + QLatin1Char('/') +
                         QString(245, QLatin1Char('n')) + QStringLiteral(".abcdefghi");
    QCOMPARE(AttachedFiles::tooLong(AttachedFiles::splitPath(fits)), QString()); // every column exactly full
    selectContract(QStringLiteral("Wartung"));
    selectFilesPage();
    // The refused path stands first, so the row for the second one proves that a refusal does not
    // end the loop over the chosen files. Neither file exists on disk; adding does not depend on
    // that.
    m_run->dialogs().answerNextFiles({refused, fits});
    QTest::mouseClick(byName<QPushButton>(Form1, "AdvGlowButton18"), Qt::LeftButton);
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    const QString text = m_run->dialogs().messages()[0].text;
    QVERIFY2(text.contains(refused) && text.contains(reason), qPrintable(text));
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Warning);
    const QList<QStringList> rows = storedRows();
    QCOMPARE(rows.size(), 1); // only the one that fits, unshortened
    // Comparing the joined columns with the full path would reveal a value that was cut on
    // storing.
    QCOMPARE(rows[0][2] + rows[0][1], fits);
}

void TstAttachedFiles::nothingWithoutAContract()
{
    start();
    // No contract has a negative key, so the list opens empty and there is no current contract for
    // files to belong to.
    DM->VTabelle->setSql(QStringLiteral("Select * from Vertragstabelle where VertragsID < 0"));
    DM->VTabelle->open();
    selectFilesPage();
    QVERIFY(!DM->qry_Files->isActive()); // no query for no contract
    QTest::mouseClick(byName<QPushButton>(Form1, "AdvGlowButton18"), Qt::LeftButton);
    QCOMPARE(m_run->dialogs().choosers().size(), 0); // not even asked
    QCOMPARE(storedRows().size(), 0);
    QCOMPARE(grid()->model()->rowCount(), 0);
}

// The trigger makes the database itself refuse the insert, which no check of lengths can foresee.
// Both variants raise the same text, so the message can be compared alike on both backends.
void TstAttachedFiles::refusedInsertIsReported()
{
    const QString trigger =
        m_provider == Provider::MySQL
            ? QStringLiteral("CREATE TRIGGER nope BEFORE INSERT ON Dateien FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Dateien gesperrt'")
            : QStringLiteral(
                  "CREATE TRIGGER nope BEFORE INSERT ON Dateien BEGIN SELECT RAISE(ABORT, 'Dateien gesperrt'); END");
    start({trigger});
    selectContract(QStringLiteral("Wartung"));
    selectFilesPage();
    const QString a = m_dir->filePath(QStringLiteral("a.pdf"));
    // Two files are chosen and both would fail. The single message names the first, so the first
    // database error ends the loop, unlike a name that is too long, which only skips its own file.
    m_run->dialogs().answerNextFiles({a, m_dir->filePath(QStringLiteral("b.pdf"))});
    QTest::mouseClick(byName<QPushButton>(Form1, "AdvGlowButton18"), Qt::LeftButton);
    QCOMPARE(m_run->dialogs().messages().size(), 1); // one message, not one per file
    const QString text = m_run->dialogs().messages()[0].text;
    QVERIFY2(text.startsWith(QStringLiteral("Die Datei \"%1\" konnte nicht angehängt werden").arg(a)),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Dateien gesperrt")), qPrintable(text));
    // The failed insert must not leave a half-made record behind: the dataset is back in Browse
    // and the grid shows no extra row.
    QCOMPARE(DM->qry_Files->state(), Dataset::State::Browse);
    QCOMPARE(grid()->model()->rowCount(), 0);
    QCOMPARE(storedRows().size(), 0);
    // the page goes on working
    selectContract(QStringLiteral("Miete"));
    QCOMPARE(grid()->model()->rowCount(), 0);
}

void TstAttachedFiles::cancelAddsNothing()
{
    start();
    selectFilesPage();
    m_run->dialogs().cancelNextFile();
    QTest::mouseClick(byName<QPushButton>(Form1, "AdvGlowButton18"), Qt::LeftButton);
    // One recorded chooser shows that the click really got as far as asking; without it, the empty
    // table would prove nothing about cancelling. No contract is clicked here, as one is already
    // current after the start.
    QCOMPARE(m_run->dialogs().choosers().size(), 1);
    QCOMPARE(storedRows().size(), 0);
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstAttachedFiles::removalAsksAndKeepsTheFile()
{
    const QString a = m_dir->filePath(QStringLiteral("a.pdf")), b = m_dir->filePath(QStringLiteral("b.pdf"));
    touch(a);
    touch(b);
    // QTemporaryDir gives its path without a closing slash, while the stored folder needs one.
    // arg() below puts it in at both places marked %1.
    const QString folder = m_dir->path() + QLatin1Char('/');
    start({QStringLiteral("INSERT INTO Dateien (VID, Dateiname, Dateipfad, Dateiendung, Dateityp) VALUES "
                          "(1, 'a.pdf', '%1', '.pdf', 'macOS'), (1, 'b.pdf', '%1', '.pdf', 'macOS')")
               .arg(folder)});
    selectContract(QStringLiteral("Wartung"));
    selectFilesPage();
    QCOMPARE(grid()->model()->rowCount(), 2);
    // The removal works on the dataset's current record, so the click has to move it to the second
    // row first. With the record still on a.pdf the wrong row would go.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(1, 3));
    QCOMPARE(DM->qry_Files->asString(QStringLiteral("Dateiname")), QStringLiteral("b.pdf"));

    // First the answer No, after which both rows must still be there. The selection stays on
    // b.pdf, so the second round with Yes needs no new click.
    m_run->dialogs().answerNext(dialogs::No);
    QTest::mouseClick(byName<QPushButton>(Form1, "AdvGlowButton19"), Qt::LeftButton);
    QCOMPARE(m_run->dialogs().messageTexts(),
             QStringList{QStringLiteral("Wollen Sie wirklich die ausgewählte Datei löschen aus der Tabelle löschen?")});
    QCOMPARE(m_run->dialogs().messages()[0].buttons, int(dialogs::Yes | dialogs::No));
    QCOMPARE(storedRows().size(), 2);

    m_run->dialogs().answerNext(dialogs::Yes);
    QTest::mouseClick(byName<QPushButton>(Form1, "AdvGlowButton19"), Qt::LeftButton);
    const QList<QStringList> rows = storedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][1], QStringLiteral("a.pdf"));
    QCOMPARE(grid()->model()->rowCount(), 1);
    QVERIFY(QFile::exists(a));
    QVERIFY(QFile::exists(b)); // only the row went

    // an empty list asks nothing and deletes nothing
    selectContract(QStringLiteral("Miete"));
    // The two questions from above are still recorded and would spoil the count of zero below.
    m_run->dialogs().clearRecords();
    QTest::mouseClick(byName<QPushButton>(Form1, "AdvGlowButton19"), Qt::LeftButton);
    QCOMPARE(m_run->dialogs().messages().size(), 0);
    QCOMPARE(storedRows().size(), 1);
}

void TstAttachedFiles::doubleClickOpensExactlyTheStoredPath()
{
    // These characters mean something in a URL or a command line: read as URL text, "#1" would
    // begin a fragment and "?" a query, and the path would be cut there. It must arrive unchanged.
    const QString folder = m_dir->filePath(QStringLiteral("Verträge 2026; \"alt\" #1")) + QLatin1Char('/');
    const QString name = QStringLiteral("Kündigung v1.2 & Anlage?.final.pdf");
    // The file is really created, because a path that leads nowhere is answered with a message and
    // never reaches the opener.
    touch(folder + name);
    // Set up before the program starts; it records the requests to open something, and the checks
    // below read them from it.
    opener::RecordingOpener opened;
    start();
    selectContract(QStringLiteral("Wartung"));
    selectFilesPage();
    m_run->dialogs().answerNextFiles({folder + name});
    QTest::mouseClick(byName<QPushButton>(Form1, "AdvGlowButton18"), Qt::LeftButton);
    QCOMPARE(grid()->model()->rowCount(), 1);
    doubleClickCell(0, 3);
    QCOMPARE(opened.requests().size(), 1);
    QVERIFY(opened.requests()[0].isFile);
    QCOMPARE(opened.files(), QStringList{folder + name});
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstAttachedFiles::missingFileIsReported()
{
    const QString gone = m_dir->filePath(QStringLiteral("verschoben.pdf"));
    // The folder exists but the file was never written. The slash after %1 is needed because
    // path() ends without one.
    start({QStringLiteral("INSERT INTO Dateien (VID, Dateiname, Dateipfad, Dateiendung, Dateityp) VALUES "
                          "(1, 'verschoben.pdf', '%1/', '.pdf', 'macOS')")
               .arg(m_dir->path())});
    opener::RecordingOpener opened;
    selectContract(QStringLiteral("Wartung"));
    selectFilesPage();
    // This double-click lands on the folder column, where the previous test used the name: both
    // columns lead to the file of the row.
    doubleClickCell(0, 4);
    QVERIFY(opened.requests().isEmpty());
    QCOMPARE(m_run->dialogs().messageTexts(),
             QStringList{QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(gone)});
}

void TstAttachedFiles::iconsByOrigin()
{
    // Three marks of origin: an empty one, "macOS" and two blanks. They decide the icon; the drive
    // letter or slash in the folder plays no part in what is expected for the third row.
    start({QStringLiteral("INSERT INTO Dateien (VID, Dateiname, Dateipfad, Dateiendung, Dateityp) VALUES "
                          "(1, 'alt.doc', 'C:/Akten/', '.doc', ''), (1, 'neu.pdf', '/Akten/', '.pdf', 'macOS'), "
                          "(1, 'leer.txt', '/Akten/', '.txt', '  ')")});
    selectContract(QStringLiteral("Wartung"));
    selectFilesPage();
    // Copies of a pixmap share its cache key, so equal keys show that the grid hands out the very
    // pictures held by the two labels.
    const qint64 win = byName<QLabel>(Form1, "img_WIN")->pixmap().cacheKey(),
                 apple = byName<QLabel>(Form1, "img_Apple")->pixmap().cacheKey();
    // Without this check, two equal or two missing pictures, whose key is 0, would let the
    // comparisons below pass for any choice of icon.
    QVERIFY(win != apple);
    const auto icon = [](int row) {
        return grid()->model()->index(row, 2).data(Qt::DecorationRole).value<QPixmap>().cacheKey();
    };
    QCOMPARE(icon(0), win);
    QCOMPARE(icon(1), apple);
    QCOMPARE(icon(2), win); // blanks only count as no mark
    // laid out: a narrow first column, the mark hidden, the icon, the name, the folder stretched
    QHeaderView *h = grid()->horizontalHeader();
    QCOMPARE(h->sectionSize(0), 10);
    QVERIFY(h->isSectionHidden(1));
    QCOMPARE(h->sectionSize(2), 20);
    // Only a lower bound, since the name column grows with its longest entry; 100 is the width it
    // has with no rows.
    QVERIFY(h->sectionSize(3) >= 100);
    QVERIFY(h->stretchLastSection());
}

// Shows a long name first and an empty list after it. In this order the fixed widths have to be
// set again; starting with the empty list would not show whether a former width lingers.
void TstAttachedFiles::emptyListLayout()
{
    // 120 + 4 = 124 characters: wide enough to push the column far beyond 100, yet within the 255
    // the name may have.
    const QString longName = QString(120, QLatin1Char('x')) + QStringLiteral(".pdf");
    start({QStringLiteral("INSERT INTO Dateien (VID, Dateiname, Dateipfad, Dateiendung, Dateityp) VALUES "
                          "(1, '%1', '/a/', '.pdf', 'macOS')")
               .arg(longName)});
    selectContract(QStringLiteral("Wartung"));
    selectFilesPage();
    QHeaderView *h = grid()->horizontalHeader();
    const int fitted = grid()->fontMetrics().horizontalAdvance(longName);
    QVERIFY(h->sectionSize(3) > fitted); // the name column fits the long name
    selectContract(QStringLiteral("Miete"));
    QCOMPARE(grid()->model()->rowCount(), 0);
    QCOMPARE(h->sectionSize(0), 10);
    QVERIFY(h->isSectionHidden(1));
    QCOMPARE(h->sectionSize(2), 20);
    // Back at 100, although the long name had widened the column just before.
    QCOMPARE(h->sectionSize(3), 100);
    QVERIFY(h->stretchLastSection());
}

// The test class is declared in this .cpp, so the output of moc has to be included after it;
// otherwise the code behind Q_OBJECT is missing when linking.
QV_MAIN_BOTH_BACKENDS(TstAttachedFiles, QApplication)
#include "tst_attachedfiles.moc"
