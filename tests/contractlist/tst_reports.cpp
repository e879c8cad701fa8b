// The printouts on a running program, on SQLite and on the private MariaDB
// server: the contract sheet with its named values, the contract list, the
// expiry list with its period boundaries, the list print, the print menu,
// and the two dialogs as they look.
#include "tests/support/byname.h"
#include "data/programstate.h"
#include "app/tform1.h"
#include "contractlist/contractreports.h"
#include "contractlist/listexport.h"
#include "contractlist/reportlayouts.h"
#include "contractlist/tform21.h"
#include "contractlist/tform25.h"
#include "data/clock.h"
#include "data/connection.h"
#include "data/datamodule.h"
#include "data/dbworker.h"
#include "widgets/busynoticewidget.h"
#include "widgets/dialogs.h"
#include "tests/support/fixtures.h"
#include "tests/support/recordingprinter.h"
#include "tests/support/testsupport.h"

#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using printout::Printout;
using printout::Request;

namespace {
// The clock stands still at this moment, so the printed creation date is 21.12.26 in every run and
// the expiry dialog opens with a known day.
const QDateTime Now(QDate(2026, 12, 21), QTime(10, 0));

// Contract 1 has all its references filled, 2 has a partner without a contact, 3 points to partner
// 1, 4 holds NULL keys and 5 holds key 0. The end and notice dates sit on the edges of January
// 2026, such as 2025-12-31 23:59:59 just before it and 2026-01-31 18:30 on its last day. Changing
// one moves the expected lists further down.
const QStringList Fixture = {
    QStringLiteral(
        "INSERT INTO Vertragspartner (VPID, Bezeichnung, Strasse, PLZ, Ort) VALUES "
        "(50, 'Partner Nord GmbH', 'Hafenstr. 5', '20457', 'Hamburg'), (51, 'Ohne Kontakt AG', 'Ring 1', '10115', 'Berlin')"),
    QStringLiteral(
        "INSERT INTO Ansprechpartner (APID, VPID, Nachname, Vorname, Anrede) VALUES (50, 50, 'Meier', 'Anna', 2)"),
    QStringLiteral("INSERT INTO Vertragsarten (VAID, Bezeichnung) VALUES (50, 'Testart'), (51, 'Zweitart')"),
    QStringLiteral("INSERT INTO VertragsStatus (STID, Bezeichnung) VALUES (50, 'laufend')"),
    QStringLiteral("INSERT INTO Unternehmen (UID, Bezeichnung) VALUES (50, 'Eigen GmbH')"),
    QStringLiteral("INSERT INTO Abteilungen (AID, UID, Bezeichnung) VALUES (50, 50, 'Einkauf')"),
    QStringLiteral("INSERT INTO Bearbeiter (BID, AID, Nachname) VALUES (50, 50, 'Schulz')"),
    QStringLiteral("INSERT INTO Lagerstellen (LID, Bezeichnung) VALUES (50, 'Keller')"),
    QStringLiteral("INSERT INTO KFrist (KFID, Bezeichnung) VALUES (50, '3 Monate')"),
    QStringLiteral("INSERT INTO KMoeglich (KMID, Bezeichnung) VALUES (50, 'Quartalsende')"),
    QStringLiteral(
        "INSERT INTO Vertraege (VertragsID, VertragsNr, Vertragstitel, Beschreibung, VPartner, Ansprechpartner, Vertragsart, "
        "Status, Unternehmen, Abteilung, Bearbeiter, Lagerstelle, Stockwerk, RaumNr, AktenNr, KFrist, kmoeglichzum, Kosten, "
        "KEText, CurID, Zahlungsweise, Abschlussdatum, VBegin, VEnde, KTermin) VALUES "
        "(1, 'A-1', 'Wartung', 'Zwei Wartungen im Jahr.', 50, 50, 50, 50, 50, 50, 50, 50, '2. OG', 'R 2.1', 'AK-7', 50, 50, "
        "1234.5, 'Kosten', 1, 2, '2024-12-15 00:00:00', '2025-01-01 00:00:00', '2026-01-31 18:30:00', '2025-10-31 00:00:00')"),
    QStringLiteral(
        "INSERT INTO Vertraege (VertragsID, VertragsNr, Vertragstitel, VPartner, Ansprechpartner, Vertragsart, Kosten, KEText, "
        "CurID, VEnde, KTermin) VALUES "
        "(2, 'B-2', 'Miete', 51, NULL, 51, 99.99, 'Erträge', 2, '2026-01-01 00:00:00', '2026-01-31 12:00:00'), "
        "(3, 'C-3', 'Ohne Partner', 1, 1, 50, NULL, 'Kosten', 1, '2026-02-01 00:00:00', '2025-12-31 23:59:59'), "
        "(4, 'D-4', 'Ohne alles', NULL, NULL, NULL, NULL, NULL, NULL, '2025-12-31 23:59:59', '2026-01-01 00:00:00'), "
        "(5, 'E-5', 'Mitte', 0, 0, NULL, 0, 'Kosten', 1, '2026-01-15 00:00:00', NULL)"),
};

// value() gives an empty page for a number out of range, so a missing page shows up as a failed
// comparison and not as an index error.
QStringList lines(const Printout &p, int page) { return p.pages.value(page).text().split(QLatin1Char('\n')); }

// The first lines of the blocks ("number: title (status)"), in print order.
QStringList blockHeads(const Printout &p)
{
    // Matches one capital letter, a hyphen, digits and a colon, as in "A-1: Wartung (laufend)".
    // The column caption "Vertragsnummer: ..." does not match, and neither would a contract number
    // made of digits alone.
    static const QRegularExpression head(QStringLiteral("^[A-Z]-\\d+: "));
    QStringList out;
    for (int i = 0; i < p.pages.size(); ++i)
        for (const QString &l : lines(p, i))
            if (head.match(l).hasMatch())
                out << l;
    return out;
}

// The texts that would not print whole: for a one-line text, wider than
// its rect; for a wrapped one, taller. Measured at the preview's and the
// screenshots' resolution and at printer resolutions.
QStringList cutTexts(const Printout &p)
{
    QStringList cut;
    // 101.6 dpi is exactly 4 dots per millimetre (101.6 / 25.4), the scale the screenshots below
    // are painted with. Font metrics round differently at each resolution, so a text that fits at
    // one can be cut at another.
    for (const qreal dpi : {96.0, 101.6, 300.0, 600.0, 1200.0}) {
        QImage device(1, 1, QImage::Format_RGB32);
        // The one-pixel image serves just to carry the resolution, which Qt wants in dots per
        // metre: 300 dpi become 11811. It is set before the font metrics are made from the device.
        device.setDotsPerMeterX(qRound(dpi / 0.0254));
        device.setDotsPerMeterY(qRound(dpi / 0.0254));
        const qreal perMm = dpi / 25.4;
        for (const printout::Page &page : p.pages)
            for (const printout::Item &i : page.items) {
                if (i.kind != printout::Item::Text || i.text.isEmpty())
                    continue;
                QFont font;
                font.setPointSizeF(i.pointSize);
                font.setBold(i.bold);
                const QFontMetricsF fm(font, &device);
                // Item rectangles are in millimetres and the metrics in dots: a width of 20 mm is
                // about 236 dots at 300 dpi.
                const QRectF r(0, 0, i.rect.width() * perMm, i.rect.height() * perMm);
                const QRectF wrapped = fm.boundingRect(r, i.flags, i.text);
                // A wrapped text is checked in both directions, because a single word longer than
                // the column sticks out sideways without adding a line. A one-line text is checked
                // by its width alone.
                const bool whole = (i.flags & Qt::TextWordWrap)
                                       ? wrapped.height() <= r.height() && wrapped.width() <= r.width()
                                       : fm.horizontalAdvance(i.text) <= r.width();
                // A text is listed once for each resolution at which it is cut, with the
                // resolution in the entry.
                if (!whole)
                    cut << QStringLiteral("%1 at %2 dpi").arg(i.text).arg(dpi);
            }
    }
    return cut;
}

// A long list, every row with a text that wraps and is measured anew.
ExportTable wrappingList(int rows, int repeats)
{
    ExportTable table;
    table.header = QStringList{QStringLiteral("Vertrags-Nr."), QStringLiteral("Beschreibung")};
    const QString words = QStringLiteral("Wartung der Heizungsanlage und der Lüftung ").repeated(repeats);
    // The row number at the end makes each description different, so no two rows share a text that
    // could be measured once for both.
    for (int r = 0; r < rows; ++r)
        table.rows << QStringList{QString::number(r), words + QString::number(r)};
    return table;
}

int greyBlocks(const Printout &p)
{
    // Counts the boxes filled with the light grey that marks every second contract block: 35
    // contracts give 17 of them.
    int n = 0;
    for (const printout::Page &page : p.pages)
        for (const printout::Item &i : page.items)
            n += i.kind == printout::Item::Box && i.fill == QColor(0xEE, 0xEE, 0xEE) ? 1 : 0;
    return n;
}

// Picks an item of the print menu as the user does: the toolbar button,
// then a click on the item.
void pickFromPrintMenu(QAction *item)
{
    // This click has to return with the menu still open, otherwise the item could not be clicked
    // afterwards.
    QTest::mouseClick(byName<QToolButton>(Form1, "btn_print"), Qt::LeftButton);
    QMenu *menu = Form1->pm_print;
    QVERIFY(menu->isVisible());
    // The menu hangs from the button's lower left corner, here turned into screen coordinates.
    QCOMPARE(menu->pos(), byName<QToolButton>(Form1, "btn_print")
                              ->mapToGlobal(QPoint(0, byName<QToolButton>(Form1, "btn_print")->height())));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}
} // namespace

// One class runs against either database, chosen by the provider given to the constructor. A test
// fills the database and starts the program with startWith(), prints through the window as a user
// does, and then examines what the recording printer took down. No paper and no real preview are
// involved.
class TstReports : public QObject {
    Q_OBJECT
public:
    explicit TstReports(Provider p) : m_provider(p) {}

private slots:
    void init();
    void cleanup();

    void contractSheet_data();
    void contractSheet();
    void contractList();
    void expiryList_data();
    void expiryList();
    void expiryDialogKeepsChoicesAndCancels();
    void listPrint();
    void listPrintShowsEveryTextWhole_data();
    void listPrintShowsEveryTextWhole();
    void listPrintLeavesTheWindowAnswering();
    void listPrintCancelledShowsNoPreview();
    void listPrintBufferHoldsTheGridsTexts();
    void contractListLeavesTheWindowAnswering();
    void printButtonFollowsItsItems();
    void windowsAsTheyLook();

private:
    void startWith(int refreshSeconds, const QStringList &more = {});
    // Runs `inside` once the modal dialog opened by `open` shows.
    void whileModal(QWidget *dialog, const std::function<void()> &open, const std::function<void()> &inside);
    // Runs command with the busy notice coming up as soon as the window
    // waits; onShown runs whenever it comes up or changes.
    void withNotice(const std::function<void()> &command, const std::function<void(QFrame *)> &onShown);
    // "Drucken" in the list-print dialog on `table`, withNotice().
    void printWithNotice(const ExportTable &table, const std::function<void(QFrame *)> &onShown);
    // Picks the database for startWith() and decides in init() whether the MariaDB server is
    // needed.
    Provider m_provider;
    std::unique_ptr<Clock::Override> m_clock;
    std::unique_ptr<fixtures::ProgramRun> m_run;
    // Takes the place of the real printer while it exists. It keeps each printout with its kind of
    // request and can run a callback while the print or preview is open.
    std::unique_ptr<printout::RecordingPrinter> m_printer;
};

void TstReports::init()
{
    if (m_provider == Provider::MySQL)
        QV_REQUIRE_MARIADB();
    // The expected texts use German forms such as 1234,5, so the locale is fixed here and not
    // taken from the machine.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The clock is set before the program run is made, so the program already starts on the fixed
    // day.
    m_clock = std::make_unique<Clock::Override>(Now);
    m_run = std::make_unique<fixtures::ProgramRun>();
    m_printer = std::make_unique<printout::RecordingPrinter>();
}

void TstReports::cleanup()
{
    // Taken down in the reverse order of init(): the program ends while the clock is still fixed,
    // and the clock is given back last.
    m_printer.reset();
    m_run.reset();
    m_clock.reset();
}

// Brings the program up with the fixture, a refresh interval and extra statements. An interval of
// 0 keeps the refresh timer off, while 60 turns it on with ticks too far apart to disturb a short
// test.
void TstReports::startWith(int refreshSeconds, const QStringList &more)
{
    QStringList all = Fixture;
    all << QStringLiteral("UPDATE optionen SET RefreshTime = %1").arg(refreshSeconds);
    // The extra statements come last, so they can change fixture rows and settings that are
    // already there.
    all << more;
    m_run->prepare(m_provider, all);
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
    // Makes sure the run really uses the wanted database, or both runs could test the same one.
    QCOMPARE(DM->ADOConnection1->provider(), m_provider);
    // The list's own query is replaced by one ordered by key, so the tests know which contract
    // stands in which row.
    DM->VTabelle->setSql(QStringLiteral("Select * from Vertragstabelle order by VertragsID"));
    DM->VTabelle->open();
    m_run->dialogs().clearRecords();
}

// open() does not return until the dialog closes, so the steps to do inside it are handed over
// first and run from the dialog's own event loop. A failed check in `inside` leaves just that
// function, so the clean-up after it still runs.
void TstReports::whileModal(QWidget *dialog, const std::function<void()> &open, const std::function<void()> &inside)
{
    bool shown = false;
    QObject step; // the handler goes when this returns
    DbWorker::afterWaits(&step, [&] {
        shown = dialog->isVisible();
        if (shown)
            inside();
        // Queued, so the dialog is closed from its event loop after this handler has returned.
        if (dialog->isVisible())
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection); // never left hanging
    });
    open();
    // If the dialog never came up, `inside` did not run and its checks proved nothing, so this has
    // to fail.
    QVERIFY(shown);
    QVERIFY(!dialog->isVisible());
}

// Puts a notice of its own in place of the current one and sets both waiting times to 0, so even a
// short wait brings it up. The old notice and times are put back after the command, because later
// tests share them.
void TstReports::withNotice(const std::function<void()> &command, const std::function<void(QFrame *)> &onShown)
{
    BusyNoticeWidget notice;
    BusyNotice *before = BusyNotice::install(&notice);
    const int delay = DbWorker::NoticeDelayMs, firstWait = DbWorker::FirstWaitMs;
    DbWorker::NoticeDelayMs = DbWorker::FirstWaitMs = 0;
    // The connection ends with the local notice, so onShown may refer to variables of the calling
    // test.
    connect(&notice, &BusyNoticeWidget::shown, this, onShown);
    command();
    DbWorker::NoticeDelayMs = delay;
    DbWorker::FirstWaitMs = firstWait;
    // Has to happen before `notice` goes out of scope, since the program would otherwise keep a
    // pointer to it.
    BusyNotice::install(before);
    QVERIFY(!notice.box());
}

void TstReports::printWithNotice(const ExportTable &table, const std::function<void(QFrame *)> &onShown)
{
    TForm25 *dlg = Form1->contractReports()->form25();
    // The table goes straight into the dialog, past the grid and the database, so a test can print
    // thousands of rows without inserting them.
    dlg->setTable(table);
    // The notice wraps the whole dialog, because the layout starts with the click inside it and
    // runs before exec() returns.
    withNotice(
        [&] {
            whileModal(
                dlg, [dlg] { dlg->exec(); },
                [&] { QTest::mouseClick(byName<QPushButton>(dlg, "AdvGlowButton1"), Qt::LeftButton); });
        },
        onShown);
}

void TstReports::contractSheet_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("printed");
    // The eight values stand in the order of the `names` list in contractSheet(); the two lists
    // have to change together.
    QTest::addColumn<QStringList>("named"); // VPStrasse VPPLZ VPOrt APAnrede APNachname APVorname KostenErtraege Betrag
    QTest::addColumn<QString>("partnerName");
    QTest::newRow("partner and contact") << 1 << true << QStringList{"Hafenstr. 5", "20457", "Hamburg", "Frau",
                                                                     "Meier",       "Anna",  "Kosten:", "1234,5 EUR"}
                                         << "Partner Nord GmbH";
    QTest::newRow("partner without contact, print cancelled")
        << 2 << false << QStringList{"Ring 1", "10115", "Berlin", "", "", "", "Erträge:", "99,99 USD"}
        << "Ohne Kontakt AG";
    // The amount is NULL but the currency is set, which leaves " EUR" with its blank in front.
    // Partner key 1 prints no partner data at all.
    QTest::newRow("partner key 1") << 3 << true << QStringList{"", "", "", "", "", "", "Kosten:", " EUR"} << "";
    // With text, amount and currency all NULL, just the fixed characters remain: the colon and the
    // blank.
    QTest::newRow("partner key NULL") << 4 << true << QStringList{"", "", "", "", "", "", ":", " "} << "";
    // An amount of 0 is printed as "0 EUR", unlike the NULL amount two rows above.
    QTest::newRow("partner key 0, amount 0")
        << 5 << true << QStringList{"", "", "", "", "", "", "Kosten:", "0 EUR"} << "";
}

void TstReports::contractSheet()
{
    QFETCH(int, key);
    QFETCH(bool, printed);
    QFETCH(QStringList, named);
    QFETCH(QString, partnerName);
    // The interval has to be above 0 here, because the test checks that the timer pauses during
    // the print and runs again afterwards.
    startWith(60);
    // The sheet prints the current record of the list, so the contract is selected first.
    QVERIFY(DM->VTabelle->locate(QStringLiteral("VertragsID"), key));
    m_printer->setPrintResult(printed);
    bool timerOffWhilePrinting = false;
    // Looked at while the printer is busy, the one moment at which the pause can be seen from
    // outside.
    m_printer->whileOpen = [&](const Printout &, Request) { timerOffWhilePrinting = !Form1->tmr_refresh->isActive(); };
    pickFromPrintMenu(Form1->Eintragdrucken1);

    QCOMPARE(m_printer->entries().size(), 1);
    QCOMPARE(m_printer->entries()[0].request, Request::Print); // no preview
    QVERIFY(timerOffWhilePrinting);
    QVERIFY(Form1->tmr_refresh->isActive()); // back on, printed or cancelled
    const QStringList names = {"VPStrasse",  "VPPLZ",     "VPOrt",          "APAnrede",
                               "APNachname", "APVorname", "KostenErtraege", "Betrag"};
    for (int i = 0; i < names.size(); ++i) {
        // The start value tells a value that was set to empty apart from one that was not set.
        QString v = QStringLiteral("<untouched>");
        Form1->contractReports()->fruds_myvariablesGetValue(names[i], v);
        QCOMPARE(v, named[i]);
    }
    QString unknown = QStringLiteral("<untouched>");
    Form1->contractReports()->fruds_myvariablesGetValue(QStringLiteral("vpstrasse"), unknown);
    QCOMPARE(unknown, QString()); // names are compared case-sensitively

    const Printout &p = m_printer->entries()[0].printout;
    QCOMPARE(p.pages.size(), 1);
    QCOMPARE(p.pageSize.id(), QPageSize::A4);
    const QString text = p.pages[0].text();
    QCOMPARE(lines(p, 0).mid(0, 2), (QStringList{"Vertragsdaten:", DM->VTabelle->asString("Vertragstitel")}));
    // the heading prints whole, the title after it
    QCOMPARE(cutTexts(p), QStringList());
    // The next line takes the items at 0 and 1, so there must be at least two.
    QVERIFY(p.pages[0].items.size() > 1);
    const printout::Item &heading = p.pages[0].items[0], &title = p.pages[0].items[1];
    QCOMPARE(title.rect.top(), heading.rect.top());
    // Both start at the same height, and the title begins where the heading's rectangle ends, so
    // they cannot overlap.
    QVERIFY(title.rect.left() >= heading.rect.right());
    // Captions and values follow each other in item order, so a value under the wrong caption
    // breaks the match. The call with several strings fills all places in one pass, so a value
    // with a percent sign is not taken for a place.
    QVERIFY2(text.contains(QStringLiteral("Vertragspartner\nBezeichnung:\n%1\nStrasse:\n%2\nPLZ:\n%3\nOrt:\n%4\n"
                                          "Ansprechpartner:\nAnrede:\n%5\nNachname:\n%6\nVorname:\n%7\n")
                               .arg(partnerName, named[0], named[1], named[2], named[3], named[4], named[5])),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Kosten\n%1\n%2\nZahlungsweise:\n").arg(named[6], named[7])),
             qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral("erstellt am:  21.12.26\nSeite 1 von 1")));
    // Contract 1 is the one with company, department, storage place and notice period filled, so
    // these blocks are checked for it alone.
    if (key == 1) {
        QVERIFY2(text.contains(QStringLiteral(
                     "Eigenes Unternehmen\nBezeichnung:\nEigen GmbH\nAbteilung:\nEinkauf\nBearbeiter:\nSchulz\n")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Vertragsbeginn:\n01.01.2025\nVertragsende:\n31.01.2026 18:30\n")));
        QVERIFY(text.contains(QStringLiteral("Kündigungsfrist:\n3 Monate\nmöglich zum:\nQuartalsende\n")));
        QVERIFY(text.contains(
            QStringLiteral("Lagerort\nBezeichnung:\nKeller\nStockwerk:\n2. OG\nRaumNr.:\nR 2.1\nAktenNr.\nAK-7\n")));
        QVERIFY(text.contains(QStringLiteral("Vertragsbeschreibung\nZwei Wartungen im Jahr.\n")));
    }
    // as a PDF
    QTemporaryDir dir;
    QVERIFY(printout::writePdf(p, dir.filePath(QStringLiteral("sheet.pdf"))));
    QCOMPARE(printout::pdfPageCount(fixtures::readFile(dir.filePath(QStringLiteral("sheet.pdf")))), 1);
    // No dialog came up that the test had not prepared an answer for.
    QCOMPARE(m_run->dialogs().unscripted(), 0);
}

void TstReports::contractList()
{
    QStringList more;
    // Thirty contracts more, with keys 10 to 39; with the five of the fixture that makes 35.
    for (int i = 10; i < 40; ++i)
        more
            << QStringLiteral(
                   "INSERT INTO Vertraege (VertragsID, VertragsNr, Vertragstitel, Vertragsart) VALUES (%1, 'Z-%1', 'Nummer %1', 50)")
                   .arg(i);
    startWith(60, more);
    Dataset *list = DM->VTabelle;
    // The order is turned round to show that the print follows the list's current order: Z-39
    // comes first and A-1 last.
    list->setSql(QStringLiteral("Select * from Vertragstabelle order by VertragsID desc"));
    list->open();
    // Standing on row 7, the print still has to begin with the first row and cover all 35.
    list->setRecNo(7);
    const int rows = list->recordCount();
    QCOMPARE(rows, 35);
    // a refresh while the preview is open brings a new contract into the list
    m_printer->whileOpen = [](const Printout &, Request) {
        QSqlQuery q(DM->ADOConnection1->db());
        // Key 99 would come first in the descending order, so a print that read the list again
        // would show it at the top.
        QVERIFY(q.exec(QStringLiteral(
            "INSERT INTO Vertraege (VertragsID, VertragsNr, Vertragstitel) VALUES (99, 'N-99', 'Neu')")));
        // Calls the timer's handler directly, so the refresh falls exactly into the time the
        // preview is open.
        Form1->tmr_refreshTimer();
        QCOMPARE(DM->VTabelle->recordCount(), 36);
    };
    pickFromPrintMenu(Form1->Listedrucken1);

    QCOMPARE(m_printer->count(Request::Preview), 1);
    const Printout &p = m_printer->entries()[0].printout;
    QCOMPARE(p.pageSize.id(), QPageSize::Letter);
    QVERIFY2(p.pages.size() >= 3, qPrintable(QString::number(p.pages.size())));
    const QStringList heads = blockHeads(p);
    QCOMPARE(heads.size(), rows); // what it drew was laid out before the refresh
    QCOMPARE(heads.first(), QStringLiteral("Z-39: Nummer 39 ()"));
    QCOMPARE(heads.last(), QStringLiteral("A-1: Wartung (laufend)"));
    // Integer division: 35 / 2 = 17, so the shading begins with the second block and the first
    // stays white.
    QCOMPARE(greyBlocks(p), rows / 2);
    for (int i = 0; i < p.pages.size(); ++i) {
        const QStringList l = lines(p, i);
        QCOMPARE(l.contains(QStringLiteral("Vertragsliste")), i == 0); // the title on the first page only
        const int header = l.indexOf(QStringLiteral("Vertragsnummer: Bezeichnung (Status)"));
        QVERIFY(header >= 0);
        // The captions are repeated on each page, in the order in which the values of a block
        // follow.
        QCOMPARE(l.mid(header, 8), (QStringList{"Vertragsnummer: Bezeichnung (Status)", "Vertragsart",
                                                "Vertragspartner", "Vertragsbeginn", "Vertragsende", "Kündigungsfrist",
                                                "Kosten/Ertrag", "Kosten - Zahlungsweise"}));
        // The list numbers its pages without a total, unlike the contract sheet with its "Seite 1
        // von 1".
        QCOMPARE(l.mid(l.size() - 2), (QStringList{"erstellt am: 21.12.26", QStringLiteral("Seite %1").arg(i + 1)}));
    }
    const QStringList last = lines(p, int(p.pages.size()) - 1);
    const int a1 = last.indexOf(QStringLiteral("A-1: Wartung (laufend)"));
    // The list shows the amount with two decimals, 1234,50, where the sheet prints 1234,5. The end
    // date keeps its time because it is not midnight.
    QCOMPARE(last.mid(a1, 8),
             (QStringList{"A-1: Wartung (laufend)", "Testart", "Partner Nord GmbH", "01.01.2025", "31.01.2026 18:30",
                          "3 Monate zum Quartalsende", "Kosten:", "1234,50 EUR - monatlich"}));
    // afterwards the list stands on its first row
    QCOMPARE(list->recNo(), 1);
    QTemporaryDir dir;
    QVERIFY(printout::writePdf(p, dir.filePath(QStringLiteral("list.pdf"))));
    QCOMPARE(printout::pdfPageCount(fixtures::readFile(dir.filePath(QStringLiteral("list.pdf")))), int(p.pages.size()));
    QVERIFY(Form1->tmr_refresh->isActive()); // not touched
}

void TstReports::expiryList_data()
{
    QTest::addColumn<bool>("byEnd");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("heads");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("period");
    const QDate first(2026, 1, 1), last(2026, 1, 31);
    // The last day counts in full: A-1 ends on 31.01. at 18:30 and is listed. C-3 at midnight on
    // 01.02. and D-4 one second before 01.01. are left out. The blocks are sorted by date and not
    // by key.
    QTest::newRow("by end date, both ends of the month")
        << true << first << last << QStringList{"B-2: Miete ()", "E-5: Mitte ()", "A-1: Wartung (laufend)"}
        << "Ablaufliste nach Vertragsende"
        << "Zeitraum vom 01.01.26 bis 31.01.26";
    // Here KTermin decides: D-4 at 00:00 on the first day is in, C-3 one second earlier is out,
    // and E-5 without a notice date is out too.
    QTest::newRow("by notice date") << false << first << last << QStringList{"D-4: Ohne alles ()", "B-2: Miete ()"}
                                    << "Ablaufliste nach Kündigungstermin"
                                    << "Zeitraum vom 01.01.26 bis 31.01.26";
    // The same day twice still covers that whole day, so the end at 18:30 is found.
    QTest::newRow("one day") << true << QDate(2026, 1, 31) << QDate(2026, 1, 31)
                             << QStringList{"A-1: Wartung (laufend)"} << "Ablaufliste nach Vertragsende"
                             << "Zeitraum vom 31.01.26 bis 31.01.26";
    // A reversed period finds nothing, but the preview still comes, with one page of title, period
    // and captions.
    QTest::newRow("start after end") << true << last << first << QStringList{} << "Ablaufliste nach Vertragsende"
                                     << "Zeitraum vom 31.01.26 bis 01.01.26";
}

void TstReports::expiryList()
{
    QFETCH(bool, byEnd);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, heads);
    QFETCH(QString, title);
    QFETCH(QString, period);
    startWith(60);
    QVERIFY(DM->VTabelle->locate(QStringLiteral("VertragsID"), 1)); // the selected contract is not what the blocks show
    TForm21 *dlg = Form1->contractReports()->form21();
    bool timerOff = false;
    // The menu action opens the dialog and blocks, so the choices are made from the second
    // function while it is open.
    whileModal(
        dlg, [] { byName<QAction>(Form1, "mm_ablaufliste")->trigger(); },
        [&] {
            timerOff = !Form1->tmr_refresh->isActive();
            QTest::mouseClick(byName<QRadioButton>(dlg, byEnd ? "rb_Vertragsende" : "rb_Kuendigungstermin"),
                              Qt::LeftButton);
            // Set after the choice and before the print button, which reads both dates when it is
            // clicked.
            byName<QDateEdit>(dlg, "DateTimePicker1")->setDate(from);
            byName<QDateEdit>(dlg, "DateTimePicker2")->setDate(to);
            QTest::mouseClick(byName<QPushButton>(dlg, "QVOfficeButton2"), Qt::LeftButton);
        });
    QVERIFY(timerOff);
    QVERIFY(Form1->tmr_refresh->isActive());
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    // The title and period are kept in the shared program state; the last checks of this test ask
    // for the title by name.
    QCOMPARE(Program.report.ReportTitle, title);
    QCOMPARE(Program.report.ReportPeriod, period);
    QCOMPARE(m_printer->count(Request::Preview), 1);
    const Printout &p = m_printer->entries()[0].printout;
    QCOMPARE(p.pageSize.id(), QPageSize::Letter);
    QCOMPARE(p.pages.size(), 1);
    const QStringList l = lines(p, 0);
    QCOMPARE(l.mid(0, 8), (QStringList{title, period, "Vertragsnummer: Bezeichnung (Status)", "Vertragsart",
                                       "Vertragspartner", "Vertragsbeginn", "Vertragsende", "Gekündigt am"}));
    QCOMPARE(blockHeads(p), heads);
    QCOMPARE(l.mid(l.size() - 2), (QStringList{"erstellt am: 21.12.26", "Seite 1"}));
    if (heads.contains(QStringLiteral("B-2: Miete ()"))) {
        const int b2 = l.indexOf(QStringLiteral("B-2: Miete ()"));
        // The start date is NULL and leaves an empty line, which holds the place of its column. An
        // end at midnight prints without a time, a notice date at noon with 12:00.
        QCOMPARE(l.mid(b2, 6),
                 (QStringList{"B-2: Miete ()", "Zweitart", "Ohne Kontakt AG", "", "01.01.2026", "31.01.2026 12:00"}));
    }
    QString untouched = QStringLiteral("x");
    // An unknown name leaves the value alone here, whereas the contract sheet's handler sets it to
    // empty.
    Form1->contractReports()->fruds_AblauflisteGetValue(QStringLiteral("ReportTitle3"), untouched);
    QCOMPARE(untouched, QStringLiteral("x"));
    QString t1;
    Form1->contractReports()->fruds_AblauflisteGetValue(QStringLiteral("ReportTitle1"), t1);
    QCOMPARE(t1, title);
    QTemporaryDir dir;
    QVERIFY(printout::writePdf(p, dir.filePath(QStringLiteral("expiry.pdf"))));
    QCOMPARE(printout::pdfPageCount(fixtures::readFile(dir.filePath(QStringLiteral("expiry.pdf")))), 1);
}

void TstReports::expiryDialogKeepsChoicesAndCancels()
{
    // With the interval 0 the timer is off from the start, so the test can see that closing the
    // dialog does not turn it on.
    startWith(0);
    TForm21 *dlg = Form1->contractReports()->form21();
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Ablaufliste drucken:"));
    QVERIFY(byName<QRadioButton>(dlg, "rb_Vertragsende")->isChecked());
    // Both dates start on the fixed clock's day, 21.12.2026, and not on the machine's date.
    QCOMPARE(byName<QDateEdit>(dlg, "DateTimePicker1")->date(), Clock::today());
    QCOMPARE(byName<QDateEdit>(dlg, "DateTimePicker2")->date(), Clock::today());
    // chosen and cancelled from the print menu
    whileModal(
        dlg, [] { pickFromPrintMenu(Form1->Ablauflistedrucken1); },
        [&] {
            QTest::mouseClick(byName<QRadioButton>(dlg, "rb_Kuendigungstermin"), Qt::LeftButton);
            byName<QDateEdit>(dlg, "DateTimePicker1")->setDate(QDate(2026, 3, 1));
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
    QCOMPARE(m_printer->entries().size(), 0);
    QVERIFY(!Form1->tmr_refresh->isActive()); // no interval: stays off
    // the next showing keeps the choice; "Abbrechen" closes it
    whileModal(
        dlg, [] { byName<QAction>(Form1, "mm_ablaufliste")->trigger(); },
        [&] {
            // form21() is the same dialog object each time, so the radio button and the date still
            // stand as they did when it was cancelled.
            QVERIFY(byName<QRadioButton>(dlg, "rb_Kuendigungstermin")->isChecked());
            QCOMPARE(byName<QDateEdit>(dlg, "DateTimePicker1")->date(), QDate(2026, 3, 1));
            QTest::mouseClick(byName<QPushButton>(dlg, "QVOfficeButton3"), Qt::LeftButton);
        });
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    QCOMPARE(m_printer->entries().size(), 0);
    // Return on a focused "Abbrechen" cancels too, and does not print
    whileModal(
        dlg, [] { byName<QAction>(Form1, "mm_ablaufliste")->trigger(); },
        [&] {
            byName<QPushButton>(dlg, "QVOfficeButton3")->setFocus();
            QTest::keyClick(byName<QPushButton>(dlg, "QVOfficeButton3"), Qt::Key_Return);
        });
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    QCOMPARE(m_printer->entries().size(), 0);
}

void TstReports::listPrint()
{
    // All columns are hidden and moved back by 10 first, which frees positions 0 to 2 for the
    // three columns shown next. In another order the first statement would hide them again.
    startWith(
        0,
        {QStringLiteral("UPDATE Columns SET Visible = 0, Position = Position + 10"),
         QStringLiteral("UPDATE Columns SET Visible = 1, Width = 90, Position = 0 WHERE Fieldname = 'VertragsNr'"),
         QStringLiteral("UPDATE Columns SET Visible = 1, Width = 200, Position = 1 WHERE Fieldname = 'Vertragstitel'"),
         QStringLiteral("UPDATE Columns SET Visible = 1, Width = 100, Position = 2 WHERE Fieldname = 'VEnde'")});
    // an earlier export
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("liste.csv"));
    // The file name is queued before the click, because the question for it comes up during the
    // export.
    m_run->dialogs().answerNextFile(file);
    QTest::mouseClick(byName<QToolButton>(Form1, "btn_export"), Qt::LeftButton);
    // The export goes on after the click has returned; its OK button appears once it is done.
    QTRY_VERIFY_WITH_TIMEOUT(byName<QPushButton>(Form1, "btn_ExportOK")->isVisible(), 10000);
    QTest::mouseClick(byName<QPushButton>(Form1, "btn_ExportOK"), Qt::LeftButton);
    // Kept to show later that printing the list leaves the exported file byte for byte as it was.
    const QByteArray exported = fixtures::readFile(file);
    // The file begins with the UTF-8 byte order mark, followed by quoted captions, semicolons and
    // a Windows line end.
    QVERIFY(exported.startsWith("\xEF\xBB\xBF\"Vertrags-Nr.\";\"Bezeichnung\";\"Ende\"\r\n"));

    TForm25 *dlg = Form1->contractReports()->form25();
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Vertragsliste drucken"));
    // "Abbrechen" prints nothing
    whileModal(
        dlg, [] { byName<QAction>(Form1, "mm_printlist")->trigger(); },
        [&] { QTest::mouseClick(byName<QPushButton>(dlg, "AdvGlowButton2"), Qt::LeftButton); });
    QCOMPARE(m_printer->entries().size(), 0);
    // and so does Return on it when it has the focus
    whileModal(
        dlg, [] { byName<QAction>(Form1, "mm_printlist")->trigger(); },
        [&] {
            byName<QPushButton>(dlg, "AdvGlowButton2")->setFocus();
            QTest::keyClick(byName<QPushButton>(dlg, "AdvGlowButton2"), Qt::Key_Return);
        });
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    QCOMPARE(m_printer->entries().size(), 0);
    QSqlQuery q(DM->ADOConnection1->db());
    // Changed in the database after the export and then refreshed, so the print has to show
    // "Geändert" and cannot come from the texts exported earlier.
    QVERIFY(q.exec(QStringLiteral("UPDATE Vertraege SET Vertragstitel = 'Geändert' WHERE VertragsID = 3")));
    Form1->btn_refreshClick();
    whileModal(
        dlg, [] { byName<QAction>(Form1, "mm_printlist")->trigger(); },
        [&] { QTest::mouseClick(byName<QPushButton>(dlg, "AdvGlowButton1"), Qt::LeftButton); });
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QCOMPARE(m_printer->count(Request::Preview), 1);
    const Printout &p = m_printer->entries()[0].printout;
    QCOMPARE(p.orientation, QPageLayout::Landscape);
    QCOMPARE(p.pages.size(), 1);
    // One row of three captions and five rows of three values, read from left to right. The time
    // is left out at midnight and printed without seconds otherwise: 23:59:59 becomes 23:59.
    QCOMPARE(lines(p, 0), (QStringList{"Vertrags-Nr.", "Bezeichnung", "Ende", "A-1", "Wartung", "31.01.2026 18:30",
                                       "B-2", "Miete", "01.01.2026", "C-3", "Geändert", "01.02.2026", "D-4",
                                       "Ohne alles", "31.12.2025 23:59", "E-5", "Mitte", "15.01.2026"}));
    QCOMPARE(fixtures::readFile(file), exported); // the list print writes no file
    // and keeps none of the texts once the preview closed
    QVERIFY(Form1->listExport()->buffer().rows.isEmpty());
    QVERIFY(dlg->table().rows.isEmpty());
    // columns side by side, each as wide on every row
    QList<qreal> xs;
    // The first three texts are the captions, so their left edges give the positions of the
    // columns.
    for (const printout::Item &i : p.pages[0].items)
        if (i.kind == printout::Item::Text && xs.size() < 3)
            xs << i.rect.x();
    QVERIFY(xs[0] < xs[1] && xs[1] < xs[2]);
    QCOMPARE(cutTexts(p), QStringList());
}

void TstReports::listPrintShowsEveryTextWhole_data()
{
    QTest::addColumn<QStringList>("setUp");
    QTest::addColumn<bool>("smaller"); // the font is made smaller to fit
    // A width of 20 is too narrow for a date or an amount, so the print has to give these columns
    // more room than the grid does. Three columns still fit at the normal font size.
    QTest::newRow("dates and amounts")
        << QStringList{QStringLiteral("UPDATE Columns SET Visible = 0, Position = Position + 40"),
                       QStringLiteral(
                           "UPDATE Columns SET Visible = 1, Width = 20, Position = 0 WHERE Fieldname = 'VEnde'"),
                       QStringLiteral(
                           "UPDATE Columns SET Visible = 1, Width = 20, Position = 1 WHERE Fieldname = 'KostenFormatiert'"),
                       QStringLiteral(
                           "UPDATE Columns SET Visible = 1, Width = 20, Position = 2 WHERE Fieldname = 'Vertragstitel'")}
        << false;
    // With all columns visible and one long description the paper is too narrow at the normal
    // size, so the smaller font is expected.
    QTest::newRow("every column")
        << QStringList{QStringLiteral("UPDATE Columns SET Visible = 1, Width = 30"),
                       QStringLiteral(
                           "UPDATE Vertraege SET Beschreibung = 'Wartung der Heizungsanlage, der Lüftung und der "
                           "Klimaanlage im Haupthaus und in beiden Nebengebäuden, zweimal im Jahr' WHERE VertragsID = 1")}
        << true;
}

void TstReports::listPrintShowsEveryTextWhole()
{
    QFETCH(QStringList, setUp);
    QFETCH(bool, smaller);
    startWith(0, setUp);
    Form1->activateWindow();
    TForm25 *dlg = Form1->contractReports()->form25();
    whileModal(
        dlg, [] { byName<QAction>(Form1, "mm_printlist")->trigger(); },
        [&] { QTest::mouseClick(byName<QPushButton>(dlg, "AdvGlowButton1"), Qt::LeftButton); });
    QCOMPARE(m_printer->count(Request::Preview), 1);
    const Printout &p = m_printer->entries()[0].printout;
    QCOMPARE(p.orientation, QPageLayout::Landscape);
    QVERIFY(!p.pages.isEmpty());
    // A text that is cut at just one of the resolutions is enough to fail, and the message names
    // the text and the resolution.
    const QStringList cut = cutTexts(p);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
    // every column on the paper, the captions and values all there
    const qreal right = p.paperMm().width() - 10 + 0.01;
    // Starts above any size in use, so the first text sets it.
    qreal smallest = 100;
    for (const printout::Page &page : p.pages)
        for (const printout::Item &i : page.items) {
            QVERIFY2(i.rect.right() <= right, qPrintable(i.text));
            if (i.kind == printout::Item::Text)
                smallest = std::min(smallest, i.pointSize);
        }
    // 8 points is the normal size. The font may shrink for a wide list, but the next check sets 6
    // as the lower limit.
    QCOMPARE(smallest < 8, smaller);
    QVERIFY(smallest >= 6);
    QString all; // columns that do not fit side by side go on to further pages
    for (const printout::Page &page : p.pages)
        all += page.text() + QLatin1Char('\n');
    // every caption on a page of its band, each band starting with captions
    for (const QString &caption : {QStringLiteral("Bezeichnung"), QStringLiteral("Ende"), QStringLiteral("Betrag")})
        QVERIFY2(all.contains(caption + QLatin1Char('\n')), qPrintable(caption));
    QVERIFY2(all.contains(QStringLiteral("31.01.2026 18:30")), qPrintable(all));
    // The amount is accepted with or without the dot between the thousands.
    QVERIFY2(all.contains(QStringLiteral("1234,50 EUR")) || all.contains(QStringLiteral("1.234,50 EUR")),
             qPrintable(all));
    QCOMPARE(m_run->dialogs().unscripted(), 0);
    // The variable names a folder for pictures. Without it the tests write no picture, and their
    // checks stay the same.
    const QByteArray shots = qgetenv("QUORVANTA_SCREENSHOTS");
    if (!shots.isEmpty()) {
        // the first page, at about 100 dpi
        QImage img((p.paperMm() * 4).toSize(), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        // Paints at 4 pixels per millimetre, the same factor that gave the image its size above.
        printout::paintPage(p, 0, painter, 4);
        painter.end();
        img.save(QStringLiteral("%1/gridprint-%2.png")
                     .arg(QString::fromLocal8Bit(shots),
                          QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
    }
}

void TstReports::printButtonFollowsItsItems()
{
    startWith(0);
    QVERIFY(byName<QToolButton>(Form1, "btn_print")->isEnabled());
    QVERIFY(byName<QAction>(Form1, "mm_export")->isEnabled() && byName<QToolButton>(Form1, "btn_export")->isEnabled());
    for (QAction *a : {byName<QAction>(Form1, "mm_print"), byName<QAction>(Form1, "mm_printlist"),
                       byName<QAction>(Form1, "mm_ablaufliste")})
        QVERIFY(a->isEnabled());
    // The items are switched off one after the other: the button stays usable as long as one is
    // left, and goes off with the third.
    Form1->Eintragdrucken1->setEnabled(false);
    Form1->Listedrucken1->setEnabled(false);
    QVERIFY(byName<QToolButton>(Form1, "btn_print")->isEnabled()); // one item left
    Form1->Ablauflistedrucken1->setEnabled(false);
    QVERIFY(!byName<QToolButton>(Form1, "btn_print")->isEnabled());
    // The button also has to come back as soon as a single item is usable again.
    Form1->Listedrucken1->setEnabled(true);
    QVERIFY(byName<QToolButton>(Form1, "btn_print")->isEnabled());
    // the toolbar's print button looks like its neighbours
    QCOMPARE(byName<QToolButton>(Form1, "btn_print")->iconSize(), byName<QToolButton>(Form1, "btn_export")->iconSize());
    QCOMPARE(byName<QToolButton>(Form1, "btn_print")->toolButtonStyle(),
             byName<QToolButton>(Form1, "btn_export")->toolButtonStyle());
    QCOMPARE(byName<QToolButton>(Form1, "btn_print")->height(), byName<QToolButton>(Form1, "btn_export")->height());
    QVERIFY(!byName<QToolButton>(Form1, "btn_print")->icon().isNull());
}

void TstReports::windowsAsTheyLook()
{
    startWith(0);
    const QByteArray shots = qgetenv("QUORVANTA_SCREENSHOTS");
    const struct {
        QWidget *w;
        const char *name;
    } windows[] = {{Form1->contractReports()->form21(), "TForm21"}, {Form1->contractReports()->form25(), "TForm25"}};
    for (const auto &win : windows) {
        win.w->show();
        // Sizes and positions are settled once the window is really on the screen, so the
        // measuring waits for that.
        QVERIFY(QTest::qWaitForWindowExposed(win.w));
        for (QWidget *c : win.w->findChildren<QWidget *>()) {
            // Skips the calendar that belongs to a date field, widgets in a window of their own
            // and hidden ones, whose position in this dialog means nothing.
            if (c->inherits("QCalendarWidget") || c->window() != win.w || !c->isVisibleTo(win.w))
                continue;
            // Turned into the dialog's coordinates, since a child's own position counts from its
            // direct parent.
            const QRect r(c->mapTo(win.w, QPoint(0, 0)), c->size());
            QVERIFY2(win.w->rect().contains(r), qPrintable(c->objectName()));
            // A control narrower than its minimum hint would cut its caption.
            if (qobject_cast<QAbstractButton *>(c) || qobject_cast<QLabel *>(c) || qobject_cast<QDateEdit *>(c))
                QVERIFY2(c->width() >= c->minimumSizeHint().width(), qPrintable(c->objectName()));
        }
        if (!shots.isEmpty())
            win.w->grab().save(QString::fromLocal8Bit(shots) + QLatin1Char('/') + QLatin1String(win.name) +
                               QStringLiteral(".png"));
        win.w->hide();
    }
    if (!shots.isEmpty()) {
        // the printouts' first pages, at about 100 dpi
        QVERIFY(DM->VTabelle->locate(QStringLiteral("VertragsID"), 1));
        // Run before the array below is filled, because its last entry takes the printer's most
        // recent printout.
        Form1->contractReports()->printExpiryList(true, QDate(2025, 1, 1), QDate(2026, 12, 31));
        const struct {
            Printout p;
            const char *name;
        } prints[] = {{Form1->contractReports()->contractSheet(), "sheet"},
                      {Form1->contractReports()->contractList(), "list"},
                      {m_printer->entries().last().printout, "expiry"}};
        for (const auto &pr : prints) {
            QImage img((pr.p.paperMm() * 4).toSize(), QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter painter(&img);
            printout::paintPage(pr.p, 0, painter, 4);
            painter.end();
            img.save(QString::fromLocal8Bit(shots) + QLatin1Char('/') + QLatin1String(pr.name) +
                     QStringLiteral(".png"));
        }
    }
    if (!shots.isEmpty()) {
        byName<QFrame>(Form1, "pnl_topbar")
            ->grab()
            .save(QString::fromLocal8Bit(shots) + QStringLiteral("/toolbar.png"));
        // the main window with a contract selected, on each detail page, and the export's busy panel
        QVERIFY(DM->VTabelle->locate(QStringLiteral("VertragsID"), 1));
        // Each page is brought to the front before its picture is taken, and the first one is put
        // back afterwards.
        auto *pages = byName<QTabWidget>(Form1, "AdvOfficePager1");
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            Form1->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/main-page%1.png").arg(i));
        }
        pages->setCurrentIndex(0);
        byName<QFrame>(Form1, "pnl_export")->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/export.png"));
    }
    // tab order: choice, period, then the buttons
    TForm21 *d = Form1->contractReports()->form21();
    d->show();
    // Tab moves the focus in the active window, so the dialog is made active and waited for before
    // any key is sent.
    QApplication::setActiveWindow(d);
    QVERIFY(QTest::qWaitForWindowActive(d));
    // Tab stops at the checked button of a radio group, so the expected round passes
    // rb_Vertragsende alone and ends there again.
    byName<QRadioButton>(d, "rb_Vertragsende")->setChecked(true);
    byName<QRadioButton>(d, "rb_Vertragsende")->setFocus();
    for (const char *name :
         {"DateTimePicker1", "DateTimePicker2", "QVOfficeButton2", "QVOfficeButton3", "rb_Vertragsende"}) {
        QWidget *next = byName<QWidget>(d, name);
        // a date field takes Tab through its day, month and year first
        QWidget *from = QApplication::focusWidget();
        // Day, month and year take up to three Tabs before the focus leaves the field. The limit
        // of 4 ends the loop if it never does.
        for (int i = 0; i < 4 && QApplication::focusWidget() == from; ++i)
            QTest::keyClick(from, Qt::Key_Tab);
        QWidget *f = QApplication::focusWidget();
        // The focus may sit on a part inside the expected field, which counts as well.
        QVERIFY2(f == next || next->isAncestorOf(f),
                 qPrintable(next->objectName() + QStringLiteral(" expected, focus on ") +
                            (f ? f->objectName() : QStringLiteral("nothing"))));
    }
    d->hide();
}

// Starts the test object with its provider argument. The test functions defined after it are
// already declared in the class, so they run like the others.
QV_MAIN_BOTH_BACKENDS(TstReports, QApplication)
void TstReports::listPrintLeavesTheWindowAnswering()
{
    startWith(0, {});
    // a long list, every row with a text that wraps and is measured anew
    ExportTable table;
    table.header = QStringList{QStringLiteral("Vertrags-Nr."), QStringLiteral("Beschreibung")};
    // The phrase has 43 characters, so 12 repeats give about 516 in each row, enough to wrap over
    // several lines.
    const QString words = QStringLiteral("Wartung der Heizungsanlage und der Lüftung ").repeated(12);
    for (int r = 0; r < 4000; ++r)
        table.rows << QStringList{QString::number(r), words + QString::number(r)};
    QStringList noticeTexts;
    printWithNotice(table,
                    [&noticeTexts](QFrame *box) { noticeTexts << byName<QLabel>(box, "busyNoticeText")->text(); });
    // the window ran its events while the list was laid out: the notice came up
    QVERIFY(!noticeTexts.isEmpty());
    QCOMPARE(noticeTexts.first(), QStringLiteral("Die Liste wird für den Druck aufbereitet …"));
    QCOMPARE(Form1->contractReports()->form25()->result(), int(QDialog::Accepted));
    // and the preview got the same printout as a layout in one go
    QCOMPARE(m_printer->count(Request::Preview), 1);
    const Printout &p = m_printer->entries()[0].printout;
    // Laid out again from the test's own table, since the dialog's copy is emptied once the
    // preview has closed.
    const Printout direct = reports::gridPrint(table);
    QCOMPARE(p.pages.size(), direct.pages.size());
    QVERIFY(p.pages.size() > 1);
    for (qsizetype i = 0; i < p.pages.size(); ++i) {
        QCOMPARE(p.pages[i].text(), direct.pages[i].text());
        QCOMPARE(p.pages[i].items.size(), direct.pages[i].items.size());
        // The last item's rectangle shows a shift anywhere above it that moves the rest of the
        // page down.
        QCOMPARE(p.pages[i].items.last().rect, direct.pages[i].items.last().rect);
    }
}

void TstReports::listPrintCancelledShowsNoPreview()
{
    startWith(0, {});
    // a list that takes a while to lay out
    QString noticeText;
    bool cancelled = false;
    printWithNotice(wrappingList(20000, 20), [&](QFrame *box) {
        // The notice reports each change, and the cancel button need not be there at the first
        // one, so the handler waits for the button and clicks it once.
        auto *cancel = byName<QPushButton>(box, "busyNoticeCancel");
        if (cancelled || !cancel->isVisible())
            return;
        noticeText = byName<QLabel>(box, "busyNoticeText")->text();
        // Set before the click, so that a change of the notice during the click does not lead to a
        // second one.
        cancelled = true;
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    // "Abbrechen" on the notice: no preview, the dialog closed as after one
    QVERIFY(cancelled);
    QCOMPARE(noticeText, QStringLiteral("Die Liste wird für den Druck aufbereitet …"));
    QCOMPARE(m_printer->count(Request::Preview), 0);
    // Cancelling the layout is not the same as cancelling the dialog: it ends as accepted, just
    // without a preview.
    QCOMPARE(Form1->contractReports()->form25()->result(), int(QDialog::Accepted));
    QCOMPARE(m_run->dialogs().unscripted(), 0);
}

void TstReports::listPrintBufferHoldsTheGridsTexts()
{
    // every column, and rows enough for several runs of texts
    QStringList rows;
    // Each row differs in all its values: for i = 1 it is N-1, 2026-03-02 01:15:00 and 1.25. Days
    // run from 01 to 28 and hours from 00 to 09, so all dates are valid.
    for (int i = 1; i <= 9000; ++i)
        rows << QStringLiteral("('N-%1', 'Vertrag Ä %1', '2026-03-%2 0%3:15:00', %4.25)")
                    .arg(i)
                    .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                    .arg(i % 10)
                    .arg(i);
    // All rows go into one INSERT, which spares the server 9000 separate statements.
    startWith(0, {QStringLiteral("UPDATE Columns SET Visible = 1, Width = 30"),
                  QStringLiteral("INSERT INTO Vertraege (VertragsNr, Vertragstitel, VEnde, Kosten) VALUES ") +
                      rows.join(QLatin1Char(','))});
    ListExport *e = Form1->listExport();
    e->fillBuffer();
    // Read straight from the grid as the standard: the buffer filled in several runs must hold the
    // same texts in the same order.
    const ExportTable expected = ListExport::shownColumns(byName<QTableView>(Form1, "DBAdvGrid1"));
    // 9000 new contracts and the five of the fixture.
    QCOMPARE(expected.rows.size(), 9005);
    QVERIFY(expected.header.size() > 20);
    QCOMPARE(e->buffer().header, expected.header);
    QCOMPARE(e->buffer().rows.size(), expected.rows.size());
    for (qsizetype r = 0; r < expected.rows.size(); ++r)
        QCOMPARE(e->buffer().rows[r], expected.rows[r]);
    // The texts are held until released, so the buffer has to be empty after this call.
    e->releaseBuffer();
    QVERIFY(e->buffer().rows.isEmpty());
}

void TstReports::contractListLeavesTheWindowAnswering()
{
    // many thousand contracts, thousands of pages
    QStringList rows;
    for (int i = 1; i <= 50000; ++i)
        rows << QStringLiteral("('%1', 'Vertrag %1')").arg(i);
    // With the interval 0 no refresh can change the list between the printed pages and the second
    // layout they are compared with.
    startWith(
        0, {QStringLiteral("INSERT INTO Vertraege (VertragsNr, Vertragstitel) VALUES ") + rows.join(QLatin1Char(','))});
    QVERIFY(DM->VTabelle->recordCount() > 50000);
    QStringList noticeTexts;
    withNotice([] { pickFromPrintMenu(Form1->Listedrucken1); },
               [&noticeTexts](QFrame *box) { noticeTexts << byName<QLabel>(box, "busyNoticeText")->text(); });
    // the window ran its events while the pages were laid out
    QCOMPARE(noticeTexts.value(0), QStringLiteral("Die Liste wird für den Druck aufbereitet …"));
    // and the preview got the pages a layout in one go makes
    QCOMPARE(m_printer->count(Request::Preview), 1);
    const Printout &p = m_printer->entries()[0].printout;
    const Printout direct = Form1->contractReports()->contractList();
    // More than 5000 pages for 50005 contracts means fewer than ten on a page on average.
    QVERIFY(p.pages.size() > 5000);
    QCOMPARE(p.pages.size(), direct.pages.size());
    for (qsizetype i = 0; i < p.pages.size(); ++i)
        QCOMPARE(p.pages[i].text(), direct.pages[i].text());
    // The list is ordered by key, so the contract inserted last has to be on the last page; this
    // shows that the layout ran to the end.
    QVERIFY(p.pages.last().text().contains(QStringLiteral("50000: Vertrag 50000 ()")));
}

#include "tst_reports.moc"
