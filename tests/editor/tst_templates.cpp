// The template bar of the contract editor on a running program, on SQLite
// and on the private MariaDB server: a new contract stored as a template
// and a second one made from it, the marker and extension period both
// ways, keys of deleted categories, No to every question, overwrite and
// delete, and a category list too long for a template.
#include "tests/support/byname.h"
#include "app/tform1.h"
#include "data/clock.h"
#include "data/connection.h"
#include "data/datamodule.h"
#include "data/schema.h"
#include "widgets/amountedit.h"
#include "widgets/dateeditempty.h"
#include "widgets/dialogs.h"
#include "editor/contracttemplates.h"
#include "editor/lookupcombo.h"
#include "editor/tform3.h"
#include "tests/support/fixtures.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// init() holds the program's clock at this moment, so whatever depends on today gives the same
// result on any day the tests run.
const QDateTime Now(QDate(2026, 12, 21), QTime(10, 0));

// Looked up at every call and not kept, because each test starts the program anew.
QDialog *titleDialog() { return Form3->findChild<QDialog *>(QStringLiteral("frm_Templates")); }

// Asks for QAbstractButton so that one helper serves the push buttons and the tool buttons of the
// editor.
void click(const char *button) { QTest::mouseClick(byName<QAbstractButton>(Form3, button), Qt::LeftButton); }

// Works through mouse and key events, so the field gets the focus and sends the signals of real
// typing. An empty text just clears the field.
void typeInto(QLineEdit *edit, const QString &text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Types into a lookup field and leaves the focus there.
void typeIntoLookup(const char *field, const QString &text)
{
    auto *f = byName<LookupComboBox>(Form3, field);
    f->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f, text);
}

// The user picks the template at `index` with the arrow keys.
void chooseTemplate(int index)
{
    auto *c = byName<QComboBox>(Form3, "cbb_Templates");
    c->setFocus(Qt::TabFocusReason);
    // Down leads from no choice (-1) to 0 in one step, so chooseTemplate(0) raises one question
    // and needs one scripted answer. The list must hold an entry at `index`, as the loop ends only
    // when it is reached.
    while (c->currentIndex() < index)
        QTest::keyClick(c, Qt::Key_Down);
}

QStringList itemsOf(const char *list)
{
    QStringList out;
    auto *l = byName<QListWidget>(Form3, list);
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// A failed statement and an empty result both give an empty record. value() turns that into "NULL"
// and count() into 0.
QSqlRecord row(const QString &sql)
{
    QSqlQuery q(DM->ADOConnection1->db());
    if (!q.exec(sql) || !q.next())
        return QSqlRecord();
    return q.record();
}

// A column's value as text, "NULL" for NULL, dates as yyyy-MM-dd.
QString text(const QVariant &v)
{
    // Checked first because toString() would make NULL and an empty text look the same, and the
    // tests tell them apart.
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    // A date may arrive as plain text: "2028-12-31 00:00:00" becomes "2028-12-31". Text that does
    // not match the pattern exactly, such as "Heizung", is returned unchanged.
    const QDateTime stored = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss")); // SQLite
    return stored.isValid() ? stored.date().toString(Qt::ISODate) : v.toString();
}

QString value(const QString &sql) { return text(row(sql).value(0)); }

int count(const QString &sql) { return value(sql).toInt(); }

// Runs `inside` while the editor for a new contract is open; cancels it
// when `inside` left it open.
bool whileNewContract(const std::function<void()> &inside)
{
    bool shown = false;
    QObject step; // the handler goes when this returns
    // Registered before the action is triggered, so that the step is waiting when the editor
    // opens.
    modal::afterWaits(&step, [&] {
        shown = Form3->isVisible();
        QApplication::setActiveWindow(Form3); // as the window manager does for a new window
        // When the editor did not open, `inside` is skipped and false is returned, which the
        // callers check with QVERIFY.
        if (shown)
            inside();
        if (Form3->isVisible())
            Form3->QVOfficeButton3Click();
    });
    byName<QAction>(Form1, "mm_New")->trigger();
    // Pending events run while `step` and `shown`, which the handler refers to, still exist.
    QCoreApplication::processEvents();
    return shown;
}

// Runs `open`, which may show the title dialog, and `inside` once it shows
// (the command runs the event loop before it opens the dialog, so the step
// waits for it to show); a dialog left open is closed with reject().
bool whileTitleDialog(const std::function<void()> &open, const std::function<void()> &inside)
{
    QDialog *d = titleDialog();
    bool shown = false;
    QTimer poll;
    // An interval of 0 fires whenever the event loop has nothing else to do, so the dialog is
    // noticed soon after it shows.
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, d, [&] {
        if (!d->isVisible())
            return;
        // Stopped before `inside` runs, because its key and mouse events can let the event loop
        // run and the handler would be entered again.
        poll.stop();
        shown = true;
        QApplication::setActiveWindow(d);
        // An empty function may be passed when the dialog is expected not to show, and calling it
        // would throw. Should the dialog appear after all, it is rejected so that `open` can
        // return.
        if (inside)
            inside();
        if (d->isVisible())
            d->reject();
    });
    poll.start();
    open();
    // Needed when the dialog never showed, as the timer is then still running.
    poll.stop();
    QApplication::setActiveWindow(Form3); // the editor is active again
    QCoreApplication::processEvents();
    return shown;
}

// "+" in the template bar, the title typed into the title dialog, "Speichern".
bool addTemplate(const QString &title)
{
    bool typed = false;
    const bool shown =
        whileTitleDialog([] { click("btn_add"); },
                         [&] {
                             auto *edit = byName<QLineEdit>(titleDialog(), "edt_TemplateTitle");
                             // Taken before anything is typed: the title must start empty and have
                             // the focus. The result is true only if this holds and the dialog
                             // really showed.
                             typed = edit->text().isEmpty() && edit->hasFocus();
                             QTest::keyClicks(edit, title);
                             QTest::mouseClick(byName<QPushButton>(titleDialog(), "btn_save"), Qt::LeftButton);
                         });
    return shown && typed;
}

// Compared word for word with the recorded messages, so it has to match the program's text
// exactly.
const QString ApplyQuestion =
    QStringLiteral("Wollen Sie wirklich diese Vorlage verwenden. Es gehen alle erfassten Daten verloren!");
const QString OverwriteQuestion = QStringLiteral("Wollen Sie die Vorlage wirklich mit den neuen Daten überschreiben?");
} // namespace

// Each test prepares rows with startWith() and then works inside whileNewContract(), which opens
// the editor from the main form. Answers to questions are queued with answerNext() before the
// click or key that raises them. Results are collected in locals while the editor is open and
// compared after it has closed.
class TstTemplates : public QObject {
    Q_OBJECT
public:
    explicit TstTemplates(Provider p) : m_provider(p) {}

private slots:
    void init();
    void cleanup();

    void packedCategories_data();
    void packedCategories();
    void roundTrip();
    void captureMarkerAndPeriod_data();
    void captureMarkerAndPeriod();
    void applyMarkerAndPeriod_data();
    void applyMarkerAndPeriod();
    void keysOfDeletedCategories();
    void noToEachQuestion_data();
    void noToEachQuestion();
    void overwriteAndDelete();
    void tooManyCategories();
    void lookupNameDeclinedStoresNothing();

private:
    void startWith(const QStringList &statements);
    Provider m_provider;
    // Declared before m_run so that it is destroyed after it: the program never outlives the clock
    // it was started with.
    std::unique_ptr<Clock::Override> m_clock;
    std::unique_ptr<fixtures::ProgramRun> m_run;
};

void TstTemplates::init()
{
    if (m_provider == Provider::MySQL)
        QV_REQUIRE_MARIADB();
    // Amounts are typed with a decimal comma, "1234,5" for 1234.5, so the locale must not depend
    // on the machine. It is set before the program is made.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    m_clock = std::make_unique<Clock::Override>(Now);
    m_run = std::make_unique<fixtures::ProgramRun>();
}

void TstTemplates::cleanup()
{
    // The reverse of init(): the program ends first, while the fixed clock is still in force.
    m_run.reset();
    m_clock.reset();
}

void TstTemplates::startWith(const QStringList &statements)
{
    // The keys are fixed so that the tests can name them: categories 50 to 52 and contract type
    // 70. Statements of a test follow these, so they can add to them or build on them.
    QStringList all = {
        QStringLiteral("INSERT INTO Kategorien (KID, Bezeichnung) VALUES (50, 'IT'), (51, 'Recht'), (52, 'Bau')"),
        QStringLiteral("INSERT INTO Vertragsarten (VAID, Bezeichnung) VALUES (70, 'Wartungsvertrag')"),
        QStringLiteral("UPDATE optionen SET RefreshTime = 0, StdUnternehmen = NULL"),
    };
    all += statements;
    if (m_provider == Provider::MySQL)
        m_run->prepareMariaDb(all);
    else
        m_run->prepareDatabase(all);
    m_run->start();
    // Guards against a run that silently uses the other backend.
    QCOMPARE(DM->ADOConnection1->provider(), m_provider);
    m_run->dialogs().clearRecords();
}

void TstTemplates::packedCategories_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("packed");
    QTest::addColumn<bool>("fits");
    QStringList fiftyOne; // 51 keys of four digits: 254 characters
    for (int k = 1000; k <= 1050; ++k)
        fiftyOne << QString::number(k);
    QTest::newRow("none") << QStringList{} << "" << true;
    QTest::newRow("in list order") << QStringList{"3", "12", "7"} << "3|12|7" << true;
    // A blank counts as empty, and a key left out leaves no separator behind, neither at the ends
    // nor between two others.
    QTest::newRow("empty keys left out") << QStringList{"", "3", " ", "7", ""} << "3|7" << true;
    QTest::newRow("255 characters") << (fiftyOne + QStringList{""}) << fiftyOne.join('|') << true;
    // The 254 characters plus "|9" make 256, one more than the limit of 255. The packed text is
    // still expected whole; only the flag says that it does not fit.
    QTest::newRow("256 characters") << (fiftyOne + QStringList{"9"}) << (fiftyOne.join('|') + "|9") << false;
}

void TstTemplates::packedCategories()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, packed);
    QFETCH(bool, fits);
    // Starts as the opposite of what is expected, so the test fails if packCategories() does not
    // set it.
    bool f = !fits;
    QCOMPARE(ContractTemplates::packCategories(keys, &f), packed);
    QCOMPARE(f, fits);
}

// Fills a new contract, stores it as a template and saves the contract; then opens a second one,
// applies the template and saves that too. The template row is checked in between, and at the end
// the two contracts are compared column by column.
void TstTemplates::roundTrip()
{
    startWith({});
    auto &dlg = m_run->dialogs();
    bool added = false;
    int templatesShown = -1, chosen = 0;
    bool delEnabled = true;
    QVERIFY(whileNewContract([&] {
        typeInto(byName<QLineEdit>(Form3, "edt_Bezeichnung"), QStringLiteral("Heizung Nordbau"));
        typeInto(byName<QLineEdit>(Form3, "edt_VertragsNr"), QStringLiteral("W-7"));
        typeInto(byName<QLineEdit>(Form3, "edt_BenDef3"), QStringLiteral("Keller"));
        byName<QPlainTextEdit>(Form3, "mem_Beschreibung")->setFocus();
        modal::type(byName<QPlainTextEdit>(Form3, "mem_Beschreibung"), QStringLiteral("jährlich"));
        byName<AmountEdit>(Form3, "edt_Betrag")->setText(QStringLiteral("1234,5"));
        byName<DateEditEmpty>(Form3, "dtedt_VBegin")->setDate(QDate(2027, 1, 1));
        byName<DateEditEmpty>(Form3, "dtedt_VEnde")->setDate(QDate(2028, 12, 31));
        typeInto(byName<QLineEdit>(Form3, "edt_autoverl"), QStringLiteral("6"));
        byName<QComboBox>(Form3, "cbb_autoverl")->setCurrentIndex(1);
        byName<QComboBox>(Form3, "cbb_KE")->setCurrentIndex(1);
        // Added against the order of their keys, so the stored "51|50" proves that the order of
        // the list is kept and nothing is sorted.
        Form3->categories.add(QStringLiteral("Recht"), 51);
        Form3->categories.add(QStringLiteral("IT"), 50);
        typeIntoLookup("cmb_VArtBez", QStringLiteral("Wartungsvertrag"));
        // the currency is typed and the field still has the focus when "+" is clicked
        typeIntoLookup("cmb_Currency", QStringLiteral("USD"));
        // The click on "+" takes the focus from the currency field, and the typed "USD" has to be
        // taken over by then; it is checked below as CurID 2.
        added = addTemplate(QStringLiteral("Heizung"));
        templatesShown = byName<QComboBox>(Form3, "cbb_Templates")->count();
        chosen = byName<QComboBox>(Form3, "cbb_Templates")->currentIndex();
        delEnabled = byName<QToolButton>(Form3, "btn_del")->isEnabled();
        click("AdvGlowButton1");
    }));
    QVERIFY(added);
    QCOMPARE(templatesShown, 1);
    // The new template is in the list but not chosen, which is why the delete button stays
    // disabled.
    QCOMPARE(chosen, -1);
    QVERIFY(!delEnabled);
    QCOMPARE(dlg.messages().size(), 0);
    // Read before the second contract is saved, because the same dataset then stands on that one.
    const int first = DM->VTabelle->asInteger(QStringLiteral("VertragsID"));

    const QSqlRecord t = row(QStringLiteral("SELECT * FROM ContractTemplates"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ContractTemplates")), 1);
    QCOMPARE(text(t.value("Title")), QStringLiteral("Heizung"));
    // A template keeps no link to the contract it was made from.
    QCOMPARE(text(t.value("VertragsID")), QStringLiteral("NULL"));
    QCOMPARE(text(t.value("Vertragstitel")), QStringLiteral("Heizung Nordbau"));
    QCOMPARE(text(t.value("Kats")), QStringLiteral("51|50"));
    // The template stores the count and the unit in two columns, "6" and 1, while the contract
    // joins them to "J6", as checked near the end.
    QCOMPARE(text(t.value("autoverl")), QStringLiteral("6"));
    QCOMPARE(t.value("Autoverlaengerung").toInt(), 1);
    QCOMPARE(text(t.value("KEText")), QStringLiteral("Erträge"));
    QCOMPARE(t.value("CurID").toInt(), 2);
    QCOMPARE(t.value("Vertragsart").toInt(), 70);
    QCOMPARE(text(t.value("VEnde")), QStringLiteral("2028-12-31"));
    QCOMPARE(text(t.value("Abschlussdatum")), QStringLiteral("NULL"));
    QCOMPARE(t.value("Kosten").toDouble(), 1234.5);

    QStringList names, keys;
    // The underscore keeps the local name from hiding the function count(), which is called
    // further down.
    QString title, type, currency, count_;
    // -1 is a real answer here, a combo box without a choice, so -2 marks a value that was never
    // read.
    int unit = -2, ke = -2;
    bool delAfter = false;
    QVERIFY(whileNewContract([&] {
        // Queued before the key is pressed, because the question comes up while that key is being
        // handled.
        dlg.answerNext(dialogs::Yes);
        chooseTemplate(0);
        names = itemsOf("ListBox1");
        keys = itemsOf("ListBox2");
        title = byName<QLineEdit>(Form3, "edt_Bezeichnung")->text();
        type = byName<LookupComboBox>(Form3, "cmb_VArtBez")->text();
        currency = byName<LookupComboBox>(Form3, "cmb_Currency")->text();
        count_ = byName<QLineEdit>(Form3, "edt_autoverl")->text();
        unit = byName<QComboBox>(Form3, "cbb_autoverl")->currentIndex();
        ke = byName<QComboBox>(Form3, "cbb_KE")->currentIndex();
        delAfter = byName<QToolButton>(Form3, "btn_del")->isEnabled();
        click("AdvGlowButton1");
    }));
    QCOMPARE(dlg.messageTexts(), QStringList{ApplyQuestion});
    QCOMPARE(dlg.messages()[0].buttons, int(dialogs::Yes | dialogs::No));
    QCOMPARE(names, (QStringList{"Recht", "IT"}));
    QCOMPARE(keys, (QStringList{"51", "50"}));
    QCOMPARE(title, QStringLiteral("Heizung Nordbau"));
    QCOMPARE(type, QStringLiteral("Wartungsvertrag"));
    QCOMPARE(currency, QStringLiteral("USD"));
    QCOMPARE(count_, QStringLiteral("6"));
    QCOMPARE(unit, 1);
    QCOMPARE(ke, 1);
    QVERIFY(delAfter);
    const int second = DM->VTabelle->asInteger(QStringLiteral("VertragsID"));
    QVERIFY(second != first);

    // the contract made from the template is the one the template was made from
    const QSqlRecord a = row(QStringLiteral("SELECT * FROM Vertraege WHERE VertragsID=%1").arg(first));
    const QSqlRecord b = row(QStringLiteral("SELECT * FROM Vertraege WHERE VertragsID=%1").arg(second));
    // The columns come from the schema, so a column added later is compared too. The key alone is
    // skipped, as it must differ.
    for (const QString &column : schema::columns(QStringLiteral("Vertraege"))) {
        if (column == QLatin1String("VertragsID"))
            continue;
        QVERIFY2(text(a.value(column)) == text(b.value(column)),
                 qPrintable(column + ": " + text(a.value(column)) + " / " + text(b.value(column))));
    }
    QCOMPARE(text(a.value("autoverl")), QStringLiteral("J6"));
    const QString cats = QStringLiteral("SELECT COUNT(*) FROM KatZuordnung WHERE VID=%1 AND KIH IN (50, 51)");
    // Two rows with the expected keys and, by the next check, two rows in all: both categories
    // were assigned and nothing else.
    QCOMPARE(count(cats.arg(second)), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KatZuordnung WHERE VID=%1").arg(second)), 2);
    QCOMPARE(dlg.unscripted(), 0);
}

void TstTemplates::captureMarkerAndPeriod_data()
{
    QTest::addColumn<int>("keIndex");
    QTest::addColumn<QString>("typedCount");
    QTest::addColumn<int>("unitIndex");
    QTest::addColumn<QString>("keText");
    QTest::addColumn<QString>("autoverl");
    QTest::addColumn<int>("unit");
    QTest::newRow("costs, months") << 0 << "6" << 0 << "Kosten"
                                   << "6" << 0;
    QTest::newRow("revenue, years") << 1 << "12" << 1 << "Erträge"
                                    << "12" << 1;
    // An index of -1 is treated in two ways: the marker is stored as NULL, while the unit is
    // stored as the number -1.
    QTest::newRow("no marker, no period") << -1 << "" << -1 << "NULL"
                                          << "NULL" << -1;
    // A count of 0 gives NULL just like an empty field, but the chosen unit is stored all the
    // same.
    QTest::newRow("count 0 is no period") << 0 << "0" << 1 << "Kosten"
                                          << "NULL" << 1;
}

void TstTemplates::captureMarkerAndPeriod()
{
    QFETCH(int, keIndex);
    QFETCH(QString, typedCount);
    QFETCH(int, unitIndex);
    QFETCH(QString, keText);
    QFETCH(QString, autoverl);
    QFETCH(int, unit);
    startWith({});
    bool added = false;
    QVERIFY(whileNewContract([&] {
        byName<QComboBox>(Form3, "cbb_KE")->setCurrentIndex(keIndex);
        typeInto(byName<QLineEdit>(Form3, "edt_autoverl"), typedCount);
        byName<QComboBox>(Form3, "cbb_autoverl")->setCurrentIndex(unitIndex);
        added = addTemplate(QString()); // an empty title is accepted
    }));
    QVERIFY(added);
    const QSqlRecord t = row(QStringLiteral("SELECT * FROM ContractTemplates"));
    // text() would give "NULL" for a missing title, so the empty result means that an empty text
    // was stored.
    QCOMPARE(text(t.value("Title")), QString());
    QCOMPARE(text(t.value("KEText")), keText);
    QCOMPARE(text(t.value("autoverl")), autoverl);
    QCOMPARE(t.value("Autoverlaengerung").toInt(), unit);
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstTemplates::applyMarkerAndPeriod_data()
{
    QTest::addColumn<QString>("values"); // KEText, Autoverlaengerung, autoverl as SQL
    QTest::addColumn<int>("keIndex");
    QTest::addColumn<int>("unitIndex");
    QTest::addColumn<QString>("count");
    QTest::newRow("costs, months") << "'Kosten', 0, '6'" << 0 << 0 << "6";
    QTest::newRow("revenue, years") << "'Erträge', 1, '2'" << 1 << 1 << "2";
    // NULL does not leave the fields as they were: the marker goes to index 1, the unit to index 0
    // and the count is emptied.
    QTest::newRow("nothing stored") << "NULL, NULL, NULL" << 1 << 0 << "";
    // Only the exact "Kosten" gives index 0. The lower-case spelling falls to index 1 like any
    // other text, and a unit of -1 shows no unit.
    QTest::newRow("other marker, no unit") << "'kosten', -1, '3'" << 1 << -1 << "3";
}

void TstTemplates::applyMarkerAndPeriod()
{
    QFETCH(QString, values);
    QFETCH(int, keIndex);
    QFETCH(int, unitIndex);
    QFETCH(QString, count);
    startWith(
        {QStringLiteral(
             "INSERT INTO ContractTemplates (ID, Title, KEText, Autoverlaengerung, autoverl) VALUES (7, 'Miete', %1)")
             .arg(values)});
    int ke = -2, unit = -2;
    QString shown;
    QVERIFY(whileNewContract([&] {
        byName<QComboBox>(Form3, "cbb_KE")->setCurrentIndex(keIndex == 0 ? 1 : 0); // the opposite first
        m_run->dialogs().answerNext(dialogs::Yes);
        chooseTemplate(0);
        ke = byName<QComboBox>(Form3, "cbb_KE")->currentIndex();
        unit = byName<QComboBox>(Form3, "cbb_autoverl")->currentIndex();
        shown = byName<QLineEdit>(Form3, "edt_autoverl")->text();
    }));
    QCOMPARE(ke, keIndex);
    QCOMPARE(unit, unitIndex);
    QCOMPARE(shown, count);
    QCOMPARE(m_run->dialogs().unscripted(), 0);
}

// The template lists 51, 99, 53 and 50. Key 99 has no category and is dropped, while 53 exists
// with an empty name and is kept as an empty line, so that names and keys still match line by
// line.
void TstTemplates::keysOfDeletedCategories()
{
    startWith(
        {QStringLiteral("INSERT INTO Kategorien (KID, Bezeichnung) VALUES (53, '')"),
         QStringLiteral(
             "INSERT INTO ContractTemplates (ID, Title, Vertragstitel, Kats) VALUES (7, 'Miete', 'Halle', '51|99|53|50')")});
    QStringList names, keys;
    QString filter;
    bool filtered = false;
    QVERIFY(whileNewContract([&] {
        Form3->categories.add(QStringLiteral("Bau"), 52); // typed before: replaced
        m_run->dialogs().answerNext(dialogs::Yes);
        chooseTemplate(0);
        names = itemsOf("ListBox1");
        keys = itemsOf("ListBox2");
        // This filter hides category 53, and yet applying the template found it. The check makes
        // sure that the filter is on and unchanged afterwards.
        filter = DM->Kategorien->filter();
        filtered = DM->Kategorien->filtered();
        click("AdvGlowButton1");
    }));
    QCOMPARE(names, (QStringList{"Recht", "", "IT"}));
    QCOMPARE(keys, (QStringList{"51", "53", "50"}));
    QVERIFY(filtered);
    QCOMPARE(filter, QStringLiteral("Bezeichnung<>''"));
    const int vid = DM->VTabelle->asInteger(QStringLiteral("VertragsID"));
    QCOMPARE(value(QStringLiteral("SELECT Vertragstitel FROM Vertraege WHERE VertragsID=%1").arg(vid)),
             QStringLiteral("Halle"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KatZuordnung WHERE VID=%1").arg(vid)), 3);
    // 99 was dropped, and 52 was in the list before the template replaced it; neither may reach
    // the saved contract.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KatZuordnung WHERE VID=%1 AND KIH IN (99, 52)").arg(vid)), 0);
}

void TstTemplates::noToEachQuestion_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("questions");
    QTest::newRow("apply") << "apply" << QStringList{ApplyQuestion};
    // A template has to be chosen before it can be overwritten or deleted, so the question about
    // applying it comes first in these rows.
    QTest::newRow("overwrite") << "overwrite" << QStringList{ApplyQuestion, OverwriteQuestion};
    QTest::newRow("delete") << "delete"
                            << QStringList{ApplyQuestion,
                                           QStringLiteral("Soll die Vorlage \"Miete\" wirklich gelöscht werden?")};
    QTest::newRow("title dialog cancelled") << "add" << QStringList{};
    QTest::newRow("title dialog cancelled by Return on Abbrechen") << "add by Return" << QStringList{};
}

void TstTemplates::noToEachQuestion()
{
    QFETCH(QString, command);
    QFETCH(QStringList, questions);
    startWith({QStringLiteral(
        "INSERT INTO ContractTemplates (ID, Title, Vertragstitel, Kats) VALUES (7, 'Miete', 'Halle', '50')")});
    auto &dlg = m_run->dialogs();
    QString title;
    int chosen = -2;
    bool delEnabled = false, saveEnabled = false, dialogShown = false;
    QVERIFY(whileNewContract([&] {
        typeInto(byName<QLineEdit>(Form3, "edt_Bezeichnung"), QStringLiteral("neu"));
        Form3->categories.add(QStringLiteral("Bau"), 52);
        if (command.startsWith(QLatin1String("add"))) {
            const bool byReturn = command.endsWith(QLatin1String("Return"));
            dialogShown = whileTitleDialog([] { click("btn_add"); },
                                           [byReturn] {
                                               // Text is typed before cancelling, so that there is
                                               // a title the dialog has to throw away.
                                               QTest::keyClicks(byName<QLineEdit>(titleDialog(), "edt_TemplateTitle"),
                                                                QStringLiteral("Neu"));
                                               auto *cancel = byName<QPushButton>(titleDialog(), "btn_cancel");
                                               if (byReturn) {
                                                   cancel->setFocus();
                                                   // Return on the focused "Abbrechen" has to press
                                                   // that button, even though a title has been typed.
                                                   QTest::keyClick(cancel, Qt::Key_Return);
                                               } else {
                                                   QTest::mouseClick(cancel, Qt::LeftButton);
                                               }
                                           });
        } else {
            // No keeps the typed data but leaves the template chosen, which is what enables the
            // buttons for overwriting and deleting.
            dlg.answerNext(dialogs::No);
            chooseTemplate(0);
            if (command == QLatin1String("overwrite")) {
                dlg.answerNext(dialogs::No);
                click("btn_save");
            } else if (command == QLatin1String("delete")) {
                dlg.answerNext(dialogs::No);
                click("btn_del");
            }
        }
        title = byName<QLineEdit>(Form3, "edt_Bezeichnung")->text();
        chosen = byName<QComboBox>(Form3, "cbb_Templates")->currentIndex();
        delEnabled = byName<QToolButton>(Form3, "btn_del")->isEnabled();
        saveEnabled = byName<QToolButton>(Form3, "btn_save")->isEnabled();
    }));
    // The whole list is compared, so a question too many, one missing or a wrong order fails.
    QCOMPARE(dlg.messageTexts(), questions);
    QCOMPARE(dlg.unscripted(), 0);
    QCOMPARE(title, QStringLiteral("neu"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ContractTemplates")), 1);
    QCOMPARE(value(QStringLiteral("SELECT Vertragstitel FROM ContractTemplates WHERE ID=7")), QStringLiteral("Halle"));
    QCOMPARE(value(QStringLiteral("SELECT Kats FROM ContractTemplates WHERE ID=7")), QStringLiteral("50"));
    if (command.startsWith(QLatin1String("add"))) {
        QVERIFY(dialogShown);
        QCOMPARE(chosen, -1);
        QVERIFY(!delEnabled && !saveEnabled);
    } else {
        QCOMPARE(chosen, 0); // the template stays chosen
        QVERIFY(delEnabled && saveEnabled);
    }
}

void TstTemplates::overwriteAndDelete()
{
    // The second template is there to show that deleting number 7 leaves its neighbour alone.
    startWith({QStringLiteral("INSERT INTO ContractTemplates (ID, Title, Vertragstitel, Kats, KEText) VALUES "
                              "(7, 'Miete', 'Halle', '50', 'Kosten'), (8, 'Wartung', 'Pumpe', NULL, NULL)")});
    auto &dlg = m_run->dialogs();
    QStringList afterDelete;
    int chosen = -2;
    bool delEnabled = true;
    QVERIFY(whileNewContract([&] {
        dlg.answerNext(dialogs::No); // keeps what is typed
        chooseTemplate(0);           // "Miete"
        typeInto(byName<QLineEdit>(Form3, "edt_Bezeichnung"), QStringLiteral("Lagerhalle"));
        Form3->categories.add(QStringLiteral("Recht"), 51);
        byName<QComboBox>(Form3, "cbb_KE")->setCurrentIndex(1);
        dlg.answerNext(dialogs::Yes);
        click("btn_save");
        // Nothing is chosen again between the two commands: after overwriting, the same template
        // has to be still selected.
        dlg.answerNext(dialogs::Yes);
        click("btn_del");
        for (int i = 0; i < byName<QComboBox>(Form3, "cbb_Templates")->count(); ++i)
            afterDelete << byName<QComboBox>(Form3, "cbb_Templates")->itemText(i);
        chosen = byName<QComboBox>(Form3, "cbb_Templates")->currentIndex();
        delEnabled = byName<QToolButton>(Form3, "btn_del")->isEnabled();
    }));
    // The question about deleting still says "Miete", although the contract title was overwritten
    // with "Lagerhalle": overwriting leaves the name of the template alone.
    QCOMPARE(dlg.messageTexts(), (QStringList{ApplyQuestion, OverwriteQuestion,
                                              QStringLiteral("Soll die Vorlage \"Miete\" wirklich gelöscht werden?")}));
    QCOMPARE(dlg.messages()[2].kind, dialogs::MsgKind::Confirmation);
    QCOMPARE(dlg.unscripted(), 0);
    QCOMPARE(afterDelete, QStringList{"Wartung"});
    QCOMPARE(chosen, -1);
    QVERIFY(!delEnabled);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ContractTemplates WHERE ID=7")), 0);
    QCOMPARE(value(QStringLiteral("SELECT Vertragstitel FROM ContractTemplates WHERE ID=8")), QStringLiteral("Pumpe"));
}

void TstTemplates::tooManyCategories()
{
    QStringList values;
    // Sixty keys of four digits and 59 separators make 299 characters, well over the limit of 255.
    // Each value reads like (1000, 'K1000'), as arg() replaces both places of %1.
    for (int k = 1000; k < 1060; ++k)
        values << QStringLiteral("(%1, 'K%1')").arg(k);
    startWith({QStringLiteral("INSERT INTO Kategorien (KID, Bezeichnung) VALUES ") + values.join(','),
               QStringLiteral("INSERT INTO ContractTemplates (ID, Title, Kats) VALUES (7, 'Miete', '50')")});
    auto &dlg = m_run->dialogs();
    // Starts as true, so the false expected below has to come from whileTitleDialog().
    bool dialogShown = true, stillOpen = false;
    QVERIFY(whileNewContract([&] {
        for (int k = 1000; k < 1060; ++k)
            Form3->categories.add(QStringLiteral("K%1").arg(k), k);
        dialogShown = whileTitleDialog([] { click("btn_add"); }, {});
        // Applying the template would replace the sixty categories with the single one it holds,
        // so the answer has to be No for the list to stay too long.
        dlg.answerNext(dialogs::No);
        chooseTemplate(0);
        click("btn_save"); // overwriting is refused before its question
        stillOpen = Form3->isVisible();
    }));
    QVERIFY(!dialogShown);
    QVERIFY(stillOpen);
    const QStringList texts = dlg.messageTexts();
    QCOMPARE(texts.size(), 3);
    QVERIFY2(texts[0].contains(QStringLiteral("höchstens 255 Zeichen")), qPrintable(texts[0]));
    QCOMPARE(dlg.messages()[0].kind, dialogs::MsgKind::Error);
    QCOMPARE(texts[1], ApplyQuestion);
    // Adding and overwriting are refused with the same text, and the question about overwriting is
    // not among the three messages.
    QCOMPARE(texts[2], texts[0]);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ContractTemplates")), 1);
    QCOMPARE(value(QStringLiteral("SELECT Kats FROM ContractTemplates WHERE ID=7")), QStringLiteral("50"));
}

void TstTemplates::lookupNameDeclinedStoresNothing()
{
    // The focused field is left before the template takes the input: a new
    // name the user does not want added keeps the template from being made.
    startWith({});
    auto &dlg = m_run->dialogs();
    bool dialogShown = true;
    QString typed;
    QVERIFY(whileNewContract([&] {
        typeIntoLookup("cmb_VArtBez", QStringLiteral("Qxz Sonderart"));
        // Read before "+" is clicked, to show that the field really held the unknown name when it
        // was left.
        typed = byName<LookupComboBox>(Form3, "cmb_VArtBez")->text();
        dlg.answerNext(dialogs::No);
        // The click moves the focus out of the lookup field, which raises the question about
        // adding the name. After No the command ends without showing the title dialog.
        dialogShown = whileTitleDialog([] { click("btn_add"); }, {});
    }));
    QCOMPARE(typed, QStringLiteral("Qxz Sonderart"));
    QVERIFY(!dialogShown);
    QCOMPARE(dlg.messages().size(), 1);
    QVERIFY2(dlg.messages()[0].text.contains(QStringLiteral("Soll Ihre Eingabe hinzugefügt werden?")),
             qPrintable(dlg.messages()[0].text));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ContractTemplates")), 0);
}

QV_MAIN_BOTH_BACKENDS(TstTemplates, QApplication)
#include "tst_templates.moc"
