// The pictures of the user manual (resources/manual/bilder/): the real
// windows over a small sample database, each at the size it has on screen.
// The test checks that every window still comes out at the size of its
// picture in the manual; with QUORVANTA_MANUAL_PICTURES set to a folder it
// writes the pictures there, which is how they are renewed:
//
//   QUORVANTA_MANUAL_PICTURES=$PWD/resources/manual/bilder tools/test.sh -R manualpictures
#include "tests/support/byname.h"
#include "app/tform1.h"
#include "data/clock.h"
#include "data/datamodule.h"
#include "data/programstate.h"
#include "editor/tform3.h"
#include "settings/tfrm_properties.h"
#include "tests/support/fixtures.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"
#include "widgets/dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

// A few contracts as an office keeps them; "today" is 4 January 2027, so
// that two follow-ups are due and their rows show red.
const QStringList SampleData = {
    QStringLiteral("UPDATE Unternehmen SET Bezeichnung = 'Muster GmbH', Strasse = 'Marktplatz 4', PLZ = '34117', "
                   "Ort = 'Kassel', Land = 'DE', Telefon = '0561 40 80-0' WHERE UID = 1"),
    QStringLiteral("UPDATE Abteilungen SET Bezeichnung = 'Verwaltung' WHERE AID = 1"),
    QStringLiteral("UPDATE Bearbeiter SET Nachname = 'Berger', Vorname = 'Lena', Anrede = 2 WHERE BID = 1"),
    QStringLiteral(
        "INSERT INTO Vertragspartner (VPID, Bezeichnung, Strasse, PLZ, Ort, Land, Telefon, Email) VALUES "
        "(2, 'Stadtwerke Nordheim', 'Am Wasserturm 1', '37154', 'Nordheim', 'DE', '05551 700-0', 'service@stadtwerke-nordheim.example'), "
        "(3, 'Bürotechnik Krause KG', 'Gewerbering 12', '34123', 'Kassel', 'DE', '0561 55 21', 'info@krause.example'), "
        "(4, 'Rheinland Versicherung AG', 'Domplatz 9', '50667', 'Köln', 'DE', '0221 90 00', 'kontakt@rheinland-vers.example'), "
        "(5, 'Softwarehaus Lindner', 'Lindenallee 3', '34131', 'Kassel', 'DE', '0561 31 31', 'support@lindner.example'), "
        "(6, 'Immobilien Hartmann', 'Ständeplatz 2', '34117', 'Kassel', 'DE', '0561 77 10', '')"),
    QStringLiteral("INSERT INTO Ansprechpartner (APID, VPID, Nachname, Vorname, Anrede, Telefon, Email) VALUES "
                   "(2, 3, 'Krause', 'Thomas', 1, '0561 55 21-14', 't.krause@krause.example')"),
    QStringLiteral("INSERT INTO Lagerstellen (LID, Bezeichnung, Strasse, PLZ, Ort, Land) VALUES "
                   "(2, 'Archiv Hauptgebäude', 'Marktplatz 4', '34117', 'Kassel', 'DE')"),
    QStringLiteral("INSERT INTO Kategorien (KID, Bezeichnung) VALUES (50, 'Büro'), (51, 'IT'), (52, 'Gebäude')"),
    QStringLiteral(
        "INSERT INTO Vertraege (VertragsID, VertragsNr, Vertragstitel, Vertragsart, Status, VPartner, Ansprechpartner, "
        "Unternehmen, Abteilung, Bearbeiter, Lagerstelle, Stockwerk, RaumNr, AktenNr, Abschlussdatum, VBegin, VEnde, "
        "KFrist, kmoeglichzum, KTermin, Wiedervorlage, Kosten, KEText, CurID, Zahlungsweise, autoverl, Beschreibung) VALUES "
        "(1, 'W-2024-017', 'Wartung Kopiersysteme', 4, 3, 3, 2, 1, 1, 1, 2, 'EG', '012', 'A-17', "
        "'2024-02-12 00:00:00', '2024-03-01 00:00:00', '2027-02-28 00:00:00', 5, 6, '2026-11-30 00:00:00', "
        "'2026-12-28 00:00:00', 189.5, 'Kosten', 1, 2, 'J1', 'Wartung und Toner für vier Kopiersysteme im Hauptgebäude.'), "
        "(2, 'S-2021-003', 'Stromlieferung Hauptgebäude', 7, 3, 2, NULL, 1, 1, 1, 2, NULL, NULL, 'A-3', "
        "'2020-11-20 00:00:00', '2021-01-01 00:00:00', '2027-12-31 00:00:00', 5, 5, '2027-09-30 00:00:00', "
        "'2027-09-02 00:00:00', 1250, 'Kosten', 1, 2, 'J1', NULL), "
        "(3, 'V-88412', 'Gebäudeversicherung', 5, 3, 4, NULL, 1, 1, 1, 2, NULL, NULL, 'V-1', "
        "'2019-05-02 00:00:00', '2019-06-01 00:00:00', '2027-05-31 00:00:00', 5, 6, '2027-02-28 00:00:00', "
        "'2027-01-04 00:00:00', 2310, 'Kosten', 1, 5, 'J1', NULL), "
        "(4, 'L-2025-044', 'Lizenz Buchhaltungssoftware', 6, 3, 5, NULL, 1, 1, 1, 2, NULL, NULL, 'L-44', "
        "'2025-03-10 00:00:00', '2025-04-01 00:00:00', '2028-03-31 00:00:00', 7, 6, '2027-03-31 00:00:00', "
        "'2027-02-26 00:00:00', 4800, 'Kosten', 1, 5, NULL, NULL), "
        "(5, 'M-2018-002', 'Miete Lagerhalle Süd', 3, 3, 6, NULL, 1, 1, 1, 2, NULL, NULL, 'M-2', "
        "'2018-06-15 00:00:00', '2018-07-01 00:00:00', '2028-06-30 00:00:00', 6, 6, '2027-12-31 00:00:00', "
        "NULL, 3400, 'Kosten', 1, 2, NULL, NULL), "
        "(6, 'D-2026-011', 'Untervermietung Büroetage', 3, 2, 6, NULL, 1, 1, 1, NULL, NULL, NULL, NULL, "
        "NULL, '2027-04-01 00:00:00', '2029-03-31 00:00:00', 6, 2, NULL, NULL, 900, 'Erträge', 1, 2, NULL, NULL)"),
    QStringLiteral(
        "INSERT INTO KatZuordnung (VID, KIH) VALUES (1, 50), (1, 51), (2, 52), (3, 52), (4, 51), (5, 52), (6, 52)"),
    QStringLiteral("UPDATE optionen SET RefreshTime = 0, StdUnternehmen = 1"),
};

// Drives the real windows one after another, grabs each into a Picture and compares its size with
// the file of the same name in the manual's folder. init() fixes locale, clock and data before the
// program starts, and cleanup() takes the program down before the clock. The take functions share
// Form1 and append to m_pictures; their order matters, since the editor opens the contract that
// takeMainWindow() selected. Writing comes before comparing, so pictures renewed straight into the
// manual's folder are compared as fresh files.
struct Picture {
    // Points to a string literal, so nothing has to own it. It names both the file written and the
    // file looked up in the manual.
    const char *file;
    QImage image;
};

// Finds the record in the data set first, then clicks its row in the list as a user would. recNo()
// counts from 1 and the rows from 0, so the third record is clicked at row 2. The last check
// catches a click that landed on another contract.
void selectContract(int contractId)
{
    QVERIFY(DM->VTabelle->locate(QStringLiteral("VertragsID"), contractId));
    fixtures::clickListRow(DM->VTabelle->recNo() - 1);
    QCOMPARE(DM->VTabelle->asInteger(QStringLiteral("VertragsID")), contractId);
}

} // namespace

class TstManualPictures : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowsAsInTheManual();

private:
    void takeMainWindow();
    void takeEditor();
    void takeDatabaseDialog();
    void takeSettings();

    // Declared before m_run, so that even without cleanup() the program is destroyed while the
    // clock override still stands.
    std::unique_ptr<Clock::Override> m_clock;
    std::unique_ptr<fixtures::ProgramRun> m_run;
    QList<Picture> m_pictures;
};

void TstManualPictures::init()
{
    // Keeps the language and formats of the machine running the test out of the pictures.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Has to stand before the program starts, because the due follow-ups depend on the day. On 4
    // January 2027 contract 1 (28 December) and contract 3 (4 January itself) are due, while
    // contract 4 (26 February) is not.
    m_clock = std::make_unique<Clock::Override>(QDateTime(QDate(2027, 1, 4), QTime(9, 0)));
    m_run = std::make_unique<fixtures::ProgramRun>();
    m_run->prepareDatabase(SampleData);
    // Queued before start(), since the question comes up while the program is starting.
    m_run->dialogs().answerNext(dialogs::No); // the due follow-ups: the whole list
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
}

void TstManualPictures::cleanup()
{
    m_pictures.clear();
    m_run.reset();
    m_clock.reset();
}

// The main window at its smallest size, a contract chosen in the list.
void TstManualPictures::takeMainWindow()
{
    // The minimum size gives the picture a fixed size that does not depend on a remembered or
    // screen-dependent window size.
    Form1->resize(Form1->minimumSize());
    QApplication::processEvents();
    QCOMPARE(Form1->size(), QSize(850, 640));
    selectContract(1);
    // The tab bar is a child inside the tab widget; clicking the middle of its first tab brings up
    // the first page, whichever was current.
    QTabBar *pages = byName<QTabWidget>(Form1, "AdvOfficePager1")->findChild<QTabBar *>();
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(0).center());
    QApplication::processEvents();
    // grab() renders the widget without the frame drawn by the window system, so the desktop's
    // decorations do not count towards the size.
    m_pictures << Picture{"hauptfenster.png", Form1->grab().toImage()};
}

// The contract editor with the chosen contract, opened as a user does.
void TstManualPictures::takeEditor()
{
    bool shown = false;
    QObject step; // the handler goes when this returns
    // Installed before the click below, which may not return while the editor is open. If Form3 is
    // still hidden when the step runs, no picture is taken and the flag stays false, which the
    // check after the click reports.
    modal::afterWaits(&step, [&] {
        shown = Form3->isVisible();
        if (!shown)
            return;
        QApplication::processEvents();
        m_pictures << Picture{"vertragseditor.png", Form3->grab().toImage()};
        Form3->QVOfficeButton3Click(); // "Abbrechen"
    });
    QTest::mouseClick(byName<QToolButton>(Form1, "btn_contractchange"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(shown);
    QVERIFY(!Form3->isVisible());
}

// The database dialog on its MySQL page, filled in for a server.
void TstManualPictures::takeDatabaseDialog()
{
    byName<QAction>(Form1, "mm_DB")->trigger();
    // trigger() returns with this dialog still open, so it can be worked on step by step here,
    // unlike the settings, which need a handler.
    QWidget *dialog = Form1->frm_DB;
    QVERIFY(dialog && dialog->isVisible());
    QApplication::setActiveWindow(dialog);
    auto *kind = byName<QComboBox>(dialog, "cbb_DBType");
    kind->setFocus();
    // A key press makes the combo box emit activated() as it does for a user; setCurrentIndex()
    // would not.
    QTest::keyClick(kind, Qt::Key_Down); // SQLite -> MySQL
    QCOMPARE(kind->currentText(), QStringLiteral("MySQL"));
    const struct {
        const char *field;
        const char *text;
    } fields[] = {{"edt_MySQLServername", "db.muster.example"},
                  {"edt_MySQLDatenbankname", "quorvanta"},
                  {"edt_MySQLBenutzername", "vertraege"},
                  {"edt_MySQLPasswort", "geheim2027"},
                  {"edt_MySQLPort", "3306"}};
    // fromLatin1() is enough because these entries are plain ASCII; an umlaut from this UTF-8
    // source would come out garbled.
    for (const auto &f : fields)
        modal::retype(byName<QLineEdit>(dialog, f.field), QString::fromLatin1(f.text));
    QApplication::processEvents();
    m_pictures << Picture{"datenbankverbindung.png", dialog->grab().toImage()};
    // Leaves by cancelling instead of confirming the invented server, since the settings are still
    // to be taken from the running program.
    QTest::mouseClick(byName<QPushButton>(dialog, "btn_cancel"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
}

// The settings on their page "Sicherheit".
void TstManualPictures::takeSettings()
{
    bool ran = false;
    // Set up before the action is triggered, because trigger() does not return until the dialog
    // closes. The handler therefore has to click btn_Close itself.
    const auto handler = modal::onNextModal(
        [&](QDialog *d) {
            QTest::mouseClick(byName<QToolButton>(d, "btn_Security"), Qt::LeftButton);
            QApplication::processEvents();
            QCOMPARE(frm_Properties->currentPage(), 3);
            m_pictures << Picture{"einstellungen-sicherheit.png", d->grab().toImage()};
            QTest::mouseClick(byName<QPushButton>(d, "btn_Close"), Qt::LeftButton);
        },
        &ran);
    byName<QAction>(Form1, "mm_Properties")->trigger();
    QVERIFY(ran);
}

void TstManualPictures::windowsAsInTheManual()
{
    takeMainWindow();
    takeEditor();
    takeDatabaseDialog();
    takeSettings();
    // A check that fails inside a take function leaves only that function, so the run can get here
    // with fewer pictures. The count stops it before an incomplete set is written or compared.
    QCOMPARE(m_pictures.size(), 4);

    // Empty when the variable is not set, so an ordinary run writes nothing and only compares.
    const QString renewTo = qEnvironmentVariable("QUORVANTA_MANUAL_PICTURES");
    const QDir manual(testsupport::sourceDir() + QStringLiteral("/resources/manual/bilder"));
    for (const Picture &p : std::as_const(m_pictures)) {
        const QString name = QLatin1String(p.file);
        QVERIFY2(!p.image.isNull(), qPrintable(name));
        if (!renewTo.isEmpty()) {
            // the strongest compression: the pictures ship inside the manual
            QVERIFY(QDir().mkpath(renewTo));
            // RGB32 drops the alpha channel, which an opaque window does not need. PNG stays
            // lossless at quality 0, which only trades time for a smaller file.
            QVERIFY2(p.image.convertToFormat(QImage::Format_RGB32).save(QDir(renewTo).filePath(name), "PNG", 0),
                     qPrintable(name));
        }
    }
    for (const Picture &p : std::as_const(m_pictures)) {
        const QString name = QLatin1String(p.file);
        // The manual shows the window as it is: a window that changed its
        // size needs its picture renewed.
        const QImage inManual(manual.filePath(name));
        // A QImage is null when its file is absent and also when it cannot be read as a picture.
        QVERIFY2(!inManual.isNull(), qPrintable(manual.filePath(name) + QStringLiteral(" is missing")));
        // Only width and height are compared, so changed colours or texts pass as long as the size
        // stays. A picture of 850×600 against a window of 850×640 fails and names both sizes.
        QVERIFY2(inManual.size() == p.image.size(),
                 qPrintable(QStringLiteral("%1 is %2×%3, the window %4×%5: renew the pictures")
                                .arg(name)
                                .arg(inManual.width())
                                .arg(inManual.height())
                                .arg(p.image.width())
                                .arg(p.image.height())));
    }
}

// Creates a QApplication, which the widgets need; a guiless main would not do.
QTEST_MAIN(TstManualPictures)
#include "tst_manualpictures.moc"
