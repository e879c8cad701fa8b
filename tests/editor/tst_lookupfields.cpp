// The twelve lookup fields on the contract editor of a running program, on
// SQLite and on the private MariaDB server, driven with keys and focus:
// completion, Return as Tab, Escape, the question before a new row, the
// drop-down list, the cascades and the dates, the length limits, that
// neither Return nor Escape nor a close request closes the editor, clicks on
// its two buttons while a field holds a new name, and the titles of the
// user-defined fields.
#include "tests/support/byname.h"
#include "tests/support/scripteddialogs.h"
#include "data/programstate.h"
#include "app/tform1.h"
#include "editor/lookuplists.h"
#include "data/connection.h"
#include "data/datamodule.h"
#include "widgets/dialogs.h"
#include "widgets/dateeditempty.h"
#include "editor/lookupcombo.h"
#include "editor/tform3.h"
#include "tests/support/fixtures.h"
#include "tests/support/testsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {
// Rows refer to their parents by fixed ids, so parents are listed before children: department 20
// belongs to company 10, clerk 30 to department 20. Contract 1 points at 10, 20, 30, 40, 50 and
// 60, and the tests compare against these numbers. Three storage names begin with M, which lets a
// test tell the last match from the first. The final statement switches on the derived dates with
// a period of 4, which the notice-period test relies on.
const QStringList Fixture = {
    QStringLiteral("INSERT INTO Unternehmen (UID, Bezeichnung) VALUES (10, 'Nord GmbH'), (11, 'Süd AG')"),
    QStringLiteral(
        "INSERT INTO Abteilungen (AID, UID, Bezeichnung) VALUES (20, 10, 'Einkauf'), (21, 10, 'Vertrieb'), (22, 11, 'Lager')"),
    QStringLiteral("INSERT INTO Bearbeiter (BID, AID, Nachname) VALUES (30, 20, 'Schulz'), (31, 22, 'Krause')"),
    QStringLiteral("INSERT INTO Vertragspartner (VPID, Bezeichnung) VALUES (40, 'Partner A'), (41, 'Partner B')"),
    QStringLiteral("INSERT INTO Ansprechpartner (APID, VPID, Nachname) VALUES (50, 40, 'Meier'), (51, 41, 'Berg')"),
    QStringLiteral(
        "INSERT INTO Lagerstellen (LID, Bezeichnung) VALUES (60, 'Keller'), (61, 'Maier'), (62, 'Meyer'), (63, 'Müller')"),
    QStringLiteral(
        "INSERT INTO Vertraege (VertragsID, Vertragstitel, Unternehmen, Abteilung, Bearbeiter, VPartner, "
        "Ansprechpartner, KFrist, Status, Lagerstelle, CurID) VALUES (1, 'Eins', 10, 20, 30, 40, 50, 1, 3, 60, 1)"),
    QStringLiteral("UPDATE Columns SET FieldTitle = 'Kostenstelle' WHERE Fieldname = 'BenDef1'"),
    QStringLiteral(
        "UPDATE Columns SET FieldTitle = 'Interne Kostenstellennummer der Abteilung' WHERE Fieldname = 'BenDef2'"),
    QStringLiteral("UPDATE optionen SET WVZeitraum = 4, AutoKTermin = 1, AutoWV = 1"),
};

// Takes a snapshot of the list in its order, so that a test can compare it later and see whether a
// key or a question added an entry.
QStringList itemsOf(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Reads the open dataset, not the table, so a test sees the id a field has resolved to while the
// contract is still being edited. A test of what was really stored has to query the database
// instead.
QVariant contract(const char *column) { return DM->Vertraege->value(QLatin1String(column)); }
} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so a test may change
// lists, options and records without affecting the next one. The provider is fixed per object, and
// the same slots therefore serve both databases.
class TstLookupFields : public QObject {
    Q_OBJECT
public:
    explicit TstLookupFields(Provider p) : m_provider(p) {}

private slots:
    void init();
    void cleanup();

    void twelveFieldsOnTheForm();
    void focusOnShow_data();
    void focusOnShow();
    void completionAndReturnAsTab();
    void typingWhereTheCaretStands_data();
    void typingWhereTheCaretStands();
    void noticePeriodDerivesTheDates();
    void escapeRestoresTheText();
    void escapeAndCloseKeepTheEdit_data();
    void escapeAndCloseKeepTheEdit();
    void returnPressesNoButton();
    void returnThatAnswersMovesOnce();
    void saveClickResolvesTheFieldAndSaves();
    void saveClickStopsWhenTheNameIsKept();
    void cancelClickAddsNothing();
    void unknownNameAskedAgainThenAdded();
    void dropDownKeepsATypedName();
    void cascadesOnTheForm();
    void titlesOfTheUserDefinedFields();

private:
    void showEditor();
    void enter(LookupComboBox *field);
    void tab(QWidget *from);
    void clickAt(LookupComboBox *field, int position);
    void closeList(LookupComboBox *field);
    // Gives access to the queue of scripted answers and the log of messages. It dereferences
    // m_run, so it may be called only between init and cleanup. An answer has to be queued before
    // the key or click that brings up the question.
    dialogs::ScriptedDialogs &dlg() { return m_run->dialogs(); }

    Provider m_provider;
    // Owns the running program for one test. It is empty before init and again after cleanup.
    std::unique_ptr<fixtures::ProgramRun> m_run;
};

// The database is prepared before the program starts, because the start reads it. The editor is
// opened last, since showEditor needs the data module and both forms.
void TstLookupFields::init()
{
    if (m_provider == Provider::MySQL)
        QV_REQUIRE_MARIADB();
    m_run = std::make_unique<fixtures::ProgramRun>();
    m_run->prepare(m_provider, Fixture);
    m_run->start();
    // An unfinished start would leave the later checks looking at a half-built program, so the
    // test stops here in that case.
    QVERIFY(!Program.run.StartupPending);
    QCOMPARE(DM->ADOConnection1->provider(), m_provider);
    showEditor();
}

// Qt Test calls this even when init gave up early, so the editor may not exist yet; resetting an
// empty unique_ptr does no harm. The editor is hidden first, while the program it belongs to is
// still there.
void TstLookupFields::cleanup()
{
    if (Form3)
        Form3->hide();
    m_run.reset();
}

// What opening a contract does before the editor is shown.
void TstLookupFields::showEditor()
{
    Dataset *v = DM->Vertraege;
    // focusOnShow calls this function a second time while the dataset is open, so it is closed
    // before the statement and its parameter are set again.
    v->close();
    v->setSql(QStringLiteral("Select * From Vertraege where VertragsID=:id"));
    v->setParam(QStringLiteral("id"), 1);
    v->open();
    // The fields write their ids into this record, so it has to be in the edit state before the
    // user can leave a field. Several tests check afterwards that the state is still Edit.
    v->edit();
    // The order runs from parent to child: company, department, clerk, then partner and contact. A
    // child list depends on the id chosen in its parent.
    Form1->lookupLists()->cbb_Unternehmen();
    Form1->lookupLists()->cbb_Abteilung();
    Form1->lookupLists()->cbb_Bearbeiter();
    Form1->lookupLists()->cbb_Vertragspartner();
    Form1->lookupLists()->cbb_Ansprechpartner();
    // These texts are set by hand to agree with the ids in the contract row, for instance Keller
    // with 60. Escape and the check for a changed name start from them.
    byName<LookupComboBox>(Form3, "cmb_StatusBez")->setText(QStringLiteral("aktiv"));
    byName<LookupComboBox>(Form3, "cmb_LagerBez")->setText(QStringLiteral("Keller"));
    byName<LookupComboBox>(Form3, "cmb_Currency")->setText(QStringLiteral("EUR"));
    // The notice date is computed back from this end date. The other two dates are emptied so that
    // a value found there later must have been derived during the test.
    byName<DateEditEmpty>(Form3, "dtedt_VEnde")->setDate(QDate(2017, 5, 31));
    byName<DateEditEmpty>(Form3, "dtedt_KTermin")->clear();
    byName<DateEditEmpty>(Form3, "dtedt_WV")->clear();
    Form3->setWindowTitle(QStringLiteral("Eintrag ändern"));
    Form3->show();
    // Focus events reach a widget only in the active window, so the tests wait until the editor is
    // active before they send keys.
    QApplication::setActiveWindow(Form3);
    QVERIFY(QTest::qWaitForWindowActive(Form3));
}

void TstLookupFields::enter(LookupComboBox *field)
{
    // With the text selected, the first key replaces the old name: typing m over Keller gives a
    // search for m and not for Kellerm.
    field->setFocus(Qt::TabFocusReason); // the whole text selected, as after Tab
    QVERIFY(field->hasFocus());
}

// Tab as the keyboard sends it: the key comes up in the control that has
// the focus by then.
void TstLookupFields::tab(QWidget *from)
{
    QTest::keyPress(from, Qt::Key_Tab);
    // The press may have moved the focus or brought up a question and an answer, so the release
    // goes to whatever holds the focus now. A refused name gets its focus back a little later,
    // which is why callers wait with QTRY_VERIFY before they look.
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
}

// A click into a field's text that puts the caret before character
// `position` (-1: behind the text).
void TstLookupFields::clickAt(LookupComboBox *field, int position)
{
    QLineEdit *le = field->lineEdit();
    // The starting point is three pixels inside the right edge at half height, which lies behind a
    // text shorter than the field. It is used unchanged for position -1.
    QPoint at(le->width() - 3, le->height() / 2);
    if (position >= 0) {
        int first = -1, last = -1; // the x range that puts the caret there
        // Tries each pixel column and keeps the first and last that map to the wanted caret
        // position. If columns 20 to 27 all give position 3, the click goes to (20 + 27) / 2 = 23,
        // well away from the borders where the position changes.
        for (int x = 0; x < le->width(); ++x) {
            if (le->cursorPositionAt(QPoint(x, at.y())) == position) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        // A position beyond the end of the text is not returned for any column, so first stays -1
        // and the test fails here instead of clicking somewhere arbitrary.
        QVERIFY2(first >= 0, "no place in the field for that caret position");
        at.setX((first + last) / 2);
    }
    // The click goes to the inner line edit, as a real one would, but the combo box is its focus
    // proxy and is therefore the widget that reports the focus.
    QTest::mouseClick(le, Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(field->hasFocus());
}

// Closes a field's list; the offscreen platform leaves the list's window
// active, so the editor is made active again as a desktop does.
void TstLookupFields::closeList(LookupComboBox *field)
{
    field->hidePopup();
    // Closing the list can leave work in the event queue, and the field has to see it before the
    // editor is activated again.
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(Form3);
    QVERIFY(QTest::qWaitForWindowActive(Form3));
}

// Walks the slot table and checks that the control found by name is the same object the form hands
// out for that slot, so that table and form cannot drift apart.
void TstLookupFields::twelveFieldsOnTheForm()
{
    for (int slot = 0; slot < lookup::SlotCount; ++slot) {
        const lookup::FieldSpec &s = lookup::fieldSpec(slot);
        auto *f = Form3->findChild<LookupComboBox *>(QLatin1String(s.control));
        QVERIFY2(f, s.control);
        QCOMPARE(f, Form3->lookupField(slot));
        QVERIFY(f->isEditable());
        // Qt gives an editable combo box a completer of its own, which would compete with the
        // form's completion for the same keys.
        QVERIFY(!f->completer());
        // With another policy Qt itself would put typed text into the list on Return, without a
        // question and without a row in the table.
        QCOMPARE(f->insertPolicy(), QComboBox::NoInsert);
        QCOMPARE(f->maxNameLength(), slot == lookup::Currency ? 10 : 255);
        QVERIFY(byName<QFrame>(Form3, "QVOfficeButton1")->isAncestorOf(f));
    }
    // The limits are also tried with real keys: of 14 letters the first 10 stay in the currency
    // field, and of 300 the storage field keeps 255.
    enter(byName<LookupComboBox>(Form3, "cmb_Currency"));
    QTest::keyClicks(byName<LookupComboBox>(Form3, "cmb_Currency"), QStringLiteral("ABCDEFGHIJKLMN"));
    QCOMPARE(byName<LookupComboBox>(Form3, "cmb_Currency")->text(), QStringLiteral("ABCDEFGHIJ"));
    enter(byName<LookupComboBox>(Form3, "cmb_LagerBez"));
    QTest::keyClicks(byName<LookupComboBox>(Form3, "cmb_LagerBez"), QString(300, QLatin1Char('x')));
    QCOMPARE(byName<LookupComboBox>(Form3, "cmb_LagerBez")->text().size(), 255);
}

void TstLookupFields::focusOnShow_data()
{
    QTest::addColumn<bool>("mandanten");
    QTest::newRow("several companies") << true;
    QTest::newRow("one company") << false;
}

void TstLookupFields::focusOnShow()
{
    QFETCH(bool, mandanten);
    // init has already shown the editor with the option as it was then. It must be hidden and
    // shown again for the changed option to take effect.
    Form3->hide();
    Program.options.Mandanten = mandanten;
    // A marker in all slots shows which fields were entered. After the show the focused field's
    // slot holds its own text, while the status slot, not entered, still holds the marker.
    ComboOldText.fill(QStringLiteral("alt"));
    showEditor();
    LookupComboBox *first = mandanten ? byName<LookupComboBox>(Form3, "cmb_UnternehmenBez")
                                      : byName<LookupComboBox>(Form3, "cmb_AbteilungenBez");
    // With one company there is nothing to choose, so the company field is disabled and the focus
    // goes to the department instead.
    QCOMPARE(byName<LookupComboBox>(Form3, "cmb_UnternehmenBez")->isEnabled(), mandanten);
    QTRY_VERIFY(first->hasFocus());
    // the focus arriving was the field's entry
    const int slot = mandanten ? lookup::Company : lookup::Department;
    QCOMPARE(ComboOldText[size_t(slot)], first->text());
    QCOMPARE(ComboOldText[size_t(lookup::Status)], QStringLiteral("alt"));
}

void TstLookupFields::completionAndReturnAsTab()
{
    LookupComboBox *f = byName<LookupComboBox>(Form3, "cmb_LagerBez");
    const QStringList items = itemsOf(f);
    enter(f);
    // Maier, Meyer and Müller all match m, and the last one is shown. The part the user did not
    // type is selected, so the next key replaces it, and the search text keeps just the typed
    // letter.
    QTest::keyClicks(f, QStringLiteral("m"));
    QCOMPARE(f->text(), QStringLiteral("Müller")); // the last match
    QCOMPARE(f->lineEdit()->selectedText(), QStringLiteral("üller"));
    QCOMPARE(Form3->searchText(), QStringLiteral("m"));
    // Backspace removes the selection "üller" and leaves the capital M taken from the list entry.
    // The following e makes "Me", which fits Meyer alone.
    QTest::keyClick(f, Qt::Key_Backspace); // the completed part goes
    QCOMPARE(f->text(), QStringLiteral("M"));
    QTest::keyClicks(f, QStringLiteral("e"));
    QCOMPARE(f->text(), QStringLiteral("Meyer"));

    // A dialog normally turns Return into a click on its default button. The spy shows that Return
    // in the field moves on and does not save.
    QSignalSpy saved(byName<QPushButton>(Form3, "AdvGlowButton1"), &QPushButton::clicked);
    QTest::keyClick(f, Qt::Key_Return);
    QTRY_VERIFY(byName<QLineEdit>(Form3, "edt_Stockwerk")->hasFocus()); // the next control in tab order
    // 62 is the id of Meyer, so leaving the field by Return resolved the completed name and not
    // the earlier match Müller.
    QCOMPARE(contract("Lagerstelle").toInt(), 62);
    QCOMPARE(itemsOf(f), items); // nothing inserted into the list
    QVERIFY(Form3->isVisible());
    QCOMPARE(saved.size(), 0);
    QCOMPARE(dlg().messages().size(), 0);
}

// Position counts characters before the caret: with 3 in "12 Monate" the X lands before the M. A
// match completes when typing at the end, so "Ma" plus i shows Maier with "er" selected. In the
// middle the rest of the text is already there, so nothing is added or selected: "Mier" with a
// after the M simply becomes Maier.
void TstLookupFields::typingWhereTheCaretStands_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before"); // the field's text before it is entered
    QTest::addColumn<QString>("how");    // click, tab, or question (a new name typed and added first)
    QTest::addColumn<int>("position");   // where the click puts the caret, -1 behind the text
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("table"); // where a name that is not in the list is added on leaving
    QTest::addColumn<QString>("column");

    const QString status = QStringLiteral("cmb_StatusBez"), period = QStringLiteral("cmb_KFrist"),
                  storage = QStringLiteral("cmb_LagerBez"), partner = QStringLiteral("cmb_VPartnerBez");
    QTest::newRow("click at the end, no match") << status << "in Vorbereitung"
                                                << "click" << -1 << "X"
                                                << "in VorbereitungX"
                                                << ""
                                                << "VertragsStatus"
                                                << "Bezeichnung";
    QTest::newRow("click in the middle, no match") << period << "12 Monate"
                                                   << "click" << 3 << "X"
                                                   << "12 XMonate"
                                                   << ""
                                                   << "KFrist"
                                                   << "Bezeichnung";
    QTest::newRow("click at the end, a match") << storage << "Ma"
                                               << "click" << -1 << "i"
                                               << "Maier"
                                               << "er"
                                               << "Lagerstellen"
                                               << "Bezeichnung";
    QTest::newRow("click in the middle, a match") << storage << "Mier"
                                                  << "click" << 1 << "a"
                                                  << "Maier"
                                                  << ""
                                                  << "Lagerstellen"
                                                  << "Bezeichnung";
    QTest::newRow("click after a completion") << storage << "Maier"
                                              << "click" << 3 << "x"
                                              << "Maixer"
                                              << ""
                                              << "Lagerstellen"
                                              << "Bezeichnung";
    QTest::newRow("after Tab, a match") << storage << "Keller"
                                        << "tab" << -1 << "m"
                                        << "Müller"
                                        << "üller"
                                        << "Lagerstellen"
                                        << "Bezeichnung";
    // The m first completes to Müller, then x replaces the selected part and nothing matches any
    // more. The field must show what was typed, "mx", and not "Mx" with the capital of the
    // abandoned match.
    QTest::newRow("after Tab, no match") << storage << "Keller"
                                         << "tab" << -1 << "mx"
                                         << "mx"
                                         << ""
                                         << "Lagerstellen"
                                         << "Bezeichnung";
    QTest::newRow("after a question") << partner << "Telekom Deutschland"
                                      << "question" << -1 << " AG"
                                      << "Telekom Deutschland AG"
                                      << ""
                                      << "Vertragspartner"
                                      << "Bezeichnung";
}

// Wherever the caret stands when the user types, the character goes there
// and none the user did not delete is lost; leaving the field then resolves
// or offers to add exactly what it shows.
void TstLookupFields::typingWhereTheCaretStands()
{
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, how);
    QFETCH(int, position);
    QFETCH(QString, keys);
    QFETCH(QString, shows);
    QFETCH(QString, selected);
    QFETCH(QString, table);
    QFETCH(QString, column);
    LookupComboBox *f = byName<LookupComboBox>(Form3, field.toLatin1().constData());

    // This case needs a field that has just gone through a question. The name is typed, accepted
    // and left, so that the later click comes back to a field whose list has grown by that name.
    if (how == QLatin1String("question")) {
        enter(f);
        QTest::keyClicks(f, before);
        QCOMPARE(f->text(), before);
        dlg().answerNext(dialogs::Yes);
        tab(f);
        QTRY_VERIFY(!f->hasFocus());
        QCOMPARE(dlg().messages().size(), 1);
    } else {
        // Set directly rather than typed, because keys would trigger completion and "Ma" would not
        // stay "Ma".
        f->setText(before);
    }
    // Going back by Backtab from the next control lets the focus arrive through the keyboard, so
    // the field selects its text as it does for a user.
    if (how == QLatin1String("tab")) { // back from the field after it
        QLineEdit *next = byName<QLineEdit>(Form3, "edt_Stockwerk");
        next->setFocus();
        QTest::keyClick(next, Qt::Key_Backtab);
        QVERIFY(f->hasFocus());
    } else {
        // If the field already had the focus, the click would only move the caret. Parking the
        // focus elsewhere makes the click the field's entry as well. After a question the focus
        // has already moved away.
        if (how == QLatin1String("click"))
            byName<QLineEdit>(Form3, "edt_Bezeichnung")->setFocus(); // the focus comes from elsewhere
        clickAt(f, position);
    }
    QTest::keyClicks(f, keys);
    QCOMPARE(f->text(), shows);
    QCOMPARE(f->lineEdit()->selectedText(), selected);

    // Has to be read before the field is left, since an accepted name is then in the list and
    // would look known.
    const bool known = itemsOf(f).contains(shows);
    const qsizetype asked = dlg().messages().size();
    // The answer is queued in either case. For a known name it stays unused, and the unchanged
    // message count shows that nobody asked.
    dlg().answerNext(dialogs::Yes);
    tab(f);
    QTRY_VERIFY(!f->hasFocus());
    QCOMPARE(dlg().messages().size(), asked + (known ? 0 : 1));
    QSqlQuery q(DM->ADOConnection1->db());
    // Table and column names cannot be bound as parameters and are put into the text, while the
    // name itself is bound. A count of exactly one means that the shown text exists unshortened
    // and was not added twice.
    QVERIFY(q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, column)));
    q.addBindValue(shows);
    QVERIFY(q.exec() && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    if (!known)
        QCOMPARE(itemsOf(f).last(), shows);
}

void TstLookupFields::noticePeriodDerivesTheDates()
{
    LookupComboBox *f = byName<LookupComboBox>(Form3, "cmb_KFrist");
    enter(f);
    // The digit completes to "3 Monate", whose id is 5; the contract started with 1, so the change
    // is visible.
    QTest::keyClicks(f, QStringLiteral("3"));
    QCOMPARE(f->text(), QStringLiteral("3 Monate"));
    QTest::keyClick(f, Qt::Key_Return);
    QTRY_VERIFY(byName<LookupComboBox>(Form3, "cmb_moeglich")->hasFocus());
    QCOMPARE(contract("KFrist").toInt(), 5);
    // Three months before 31 May would be 31 February, so the date falls on the last day of that
    // month, the 28th. The 28 days of the four weeks are then counted from there and give 31
    // January.
    QCOMPARE(byName<DateEditEmpty>(Form3, "dtedt_KTermin")->date(), QDate(2017, 2, 28));
    QCOMPARE(byName<DateEditEmpty>(Form3, "dtedt_WV")->date(), QDate(2017, 1, 31)); // four weeks before
    QVERIFY(byName<DateEditEmpty>(Form3, "dtedt_KTermin")->clearButton()->isVisibleTo(Form3));
}

void TstLookupFields::escapeRestoresTheText()
{
    LookupComboBox *f = byName<LookupComboBox>(Form3, "cmb_StatusBez");
    enter(f);
    QTest::keyClicks(f, QStringLiteral("be"));
    QCOMPARE(f->text(), QStringLiteral("beendet"));
    // The first Escape goes to the field and brings back the text it had on entry. Were it passed
    // on, the dialog would treat it as a rejection and close.
    QTest::keyClick(f, Qt::Key_Escape);
    QCOMPARE(f->text(), QStringLiteral("aktiv"));
    QVERIFY(Form3->isVisible());
    tab(f);
    QTRY_VERIFY(!f->hasFocus());
    // The restored name resolves to the id the contract already had, so leaving brings neither a
    // change nor a question.
    QCOMPARE(contract("Status").toInt(), 3);
    QCOMPARE(dlg().messages().size(), 0);
    QVERIFY(Form3->isVisible());
}

// One control of each kind is tried because a key the control does not use travels up to its
// parents, and a QDialog closes on Escape when it reaches it.
void TstLookupFields::escapeAndCloseKeepTheEdit_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("text field") << "edt_Bezeichnung";
    QTest::newRow("description") << "mem_Beschreibung";
    QTest::newRow("date edit") << "dtedt_VBegin";
    QTest::newRow("plain list") << "cbb_KE";
}

void TstLookupFields::escapeAndCloseKeepTheEdit()
{
    QFETCH(QString, control);
    QWidget *w = Form3->findChild<QWidget *>(control);
    QVERIFY(w);
    // The composite date control takes its keys in the inner line edit, so focus and key are sent
    // there.
    if (auto *d = qobject_cast<DateEditEmpty *>(w))
        w = d->lineEdit();
    w->setFocus(Qt::TabFocusReason);
    QVERIFY(w->hasFocus());
    // The text is changed before Escape and close, so that a silent reset of the input would show
    // as a lost "getippt".
    byName<QLineEdit>(Form3, "edt_Bezeichnung")->setText(QStringLiteral("getippt"));
    QSignalSpy finished(Form3, &QDialog::finished);
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(Form3->isVisible());
    // the window manager's close button, or Alt+F4
    QVERIFY(!Form3->close());
    QVERIFY(Form3->isVisible());
    QCOMPARE(finished.size(), 0);
    QCOMPARE(byName<QLineEdit>(Form3, "edt_Bezeichnung")->text(), QStringLiteral("getippt"));
    QCOMPARE(DM->Vertraege->state(), Dataset::State::Edit);
    // no title-bar buttons are asked for
    const Qt::WindowFlags f = Form3->windowFlags();
    // Without this hint Qt adds the usual title-bar buttons by itself, even though none of their
    // flags was requested.
    QVERIFY(f.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!f.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!f.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!f.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!f.testFlag(Qt::WindowSystemMenuHint));
    QCOMPARE(dlg().messages().size(), 0);
}

// Both buttons and the end of the dialog are watched, since Return could trigger either one or
// close the editor directly. Counts cannot be negative, so a sum of zero means that none of the
// three happened.
void TstLookupFields::returnPressesNoButton()
{
    QSignalSpy saved(byName<QPushButton>(Form3, "AdvGlowButton1"), &QPushButton::clicked);
    QSignalSpy cancelled(byName<QPushButton>(Form3, "AdvGlowButton2"), &QPushButton::clicked);
    QSignalSpy finished(Form3, &QDialog::finished);
    byName<QLineEdit>(Form3, "edt_Bezeichnung")->setFocus();
    QTest::keyClick(byName<QLineEdit>(Form3, "edt_Bezeichnung"), Qt::Key_Return);
    byName<DateEditEmpty>(Form3, "dtedt_VBegin")->setFocus();
    // Key_Enter is the key on the number pad, which Qt reports separately from Return and which a
    // dialog also treats as a press of its default button.
    QTest::keyClick(byName<DateEditEmpty>(Form3, "dtedt_VBegin")->lineEdit(), Qt::Key_Enter);
    // the currency field keeps the focus and its list
    LookupComboBox *c = byName<LookupComboBox>(Form3, "cmb_Currency");
    const QStringList items = itemsOf(c);
    enter(c);
    QTest::keyClicks(c, QStringLiteral("Yen"));
    QTest::keyClick(c, Qt::Key_Return);
    QVERIFY(c->hasFocus());
    // The unknown name must not slip into the list through Return.
    QCOMPARE(itemsOf(c), items);
    QVERIFY(Form3->isVisible());
    QCOMPARE(saved.size() + cancelled.size() + finished.size(), 0);
}

void TstLookupFields::returnThatAnswersMovesOnce()
{
    LookupComboBox *partner = byName<LookupComboBox>(Form3, "cmb_VPartnerBez");
    LookupComboBox *contact = byName<LookupComboBox>(Form3, "cmb_AnsprechpartnerBez");
    enter(partner);
    QTest::keyClicks(partner, QStringLiteral("Partner C"));
    dlg().answerNext(dialogs::Yes);
    // The question appears and is answered while this key press is still being handled. By the
    // time it returns, the focus is on its way to the contact field.
    QTest::keyClick(partner, Qt::Key_Return); // Return as Tab: the question comes
    QTRY_VERIFY(contact->hasFocus());
    QCOMPARE(dlg().messages().size(), 1);
    // The Return that answered "Ja" went down in the question; it comes up
    // in the field that has the focus now.
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(contact->hasFocus());
    // a Return of the field's own still moves on
    QTest::keyClick(contact, Qt::Key_Return);
    QTRY_VERIFY(!contact->hasFocus());
    QCOMPARE(dlg().messages().size(), 1);
}

// Looks in the table itself, so that it finds a name only if a row was really written. The result
// is 0 when no row comes back.
static int lagerstelleNamed(const QString &name)
{
    QSqlQuery q(DM->ADOConnection1->db());
    q.prepare(QStringLiteral("SELECT LID FROM Lagerstellen WHERE Bezeichnung = ?"));
    q.addBindValue(name);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

void TstLookupFields::saveClickResolvesTheFieldAndSaves()
{
    LookupComboBox *f = byName<LookupComboBox>(Form3, "cmb_LagerBez");
    QPushButton *save = byName<QPushButton>(Form3, "AdvGlowButton1");
    enter(f);
    QTest::keyClicks(f, QStringLiteral("Dachboden"));
    // Queued before the press on purpose: a question asked too early would be answered at once and
    // show up in the message count checked between press and release.
    dlg().answerNext(dialogs::Yes);
    // A button emits clicked at the release. Splitting the click shows that the press does not
    // take the focus from the field, which would bring the question before the button has done its
    // part.
    QTest::mousePress(save, Qt::LeftButton);
    // the press alone does nothing: the field keeps the focus, nobody asks
    QVERIFY(f->hasFocus());
    QCOMPARE(dlg().messages().size(), 0);
    QTest::mouseRelease(save, Qt::LeftButton);
    // one click: the question, then the save
    QCOMPARE(dlg().messages().size(), 1);
    QCOMPARE(dlg().messages()[0].text, lookup::addQuestion());
    QVERIFY(!Form3->isVisible());
    QCOMPARE(Form3->result(), int(QDialog::Accepted));
    const int lid = lagerstelleNamed(QStringLiteral("Dachboden"));
    QVERIFY(lid > 0);
    QSqlQuery q(DM->ADOConnection1->db());
    // Read from the database and not from the dataset, because the click must have stored the new
    // storage id with the contract and not just set it in the record being edited.
    QVERIFY(q.exec(QStringLiteral("SELECT Lagerstelle FROM Vertraege WHERE VertragsID = 1")) && q.next());
    QCOMPARE(q.value(0).toInt(), lid);
}

void TstLookupFields::saveClickStopsWhenTheNameIsKept()
{
    LookupComboBox *f = byName<LookupComboBox>(Form3, "cmb_LagerBez");
    enter(f);
    QTest::keyClicks(f, QStringLiteral("Dachboden"));
    // Refusing to add the name has to stop the save that the same click began. Otherwise the
    // contract would be stored with an id that does not fit the name shown.
    dlg().answerNext(dialogs::No);
    QTest::mouseClick(byName<QPushButton>(Form3, "AdvGlowButton1"), Qt::LeftButton);
    // the user keeps the unknown name: nothing is saved, he can correct it
    QVERIFY(Form3->isVisible());
    QTRY_VERIFY(f->hasFocus());
    QCOMPARE(f->text(), QStringLiteral("Dachboden"));
    QCOMPARE(dlg().messages().size(), 1);
    QCOMPARE(DM->Vertraege->state(), Dataset::State::Edit);
    QCOMPARE(lagerstelleNamed(QStringLiteral("Dachboden")), 0);
}

void TstLookupFields::cancelClickAddsNothing()
{
    LookupComboBox *f = byName<LookupComboBox>(Form3, "cmb_LagerBez");
    enter(f);
    QTest::keyClicks(f, QStringLiteral("Dachboden"));
    // Yes is the answer that would do damage: if cancelling asked after all, the row would be
    // written. The answer still waiting in the queue confirms that no question used it.
    dlg().answerNext(dialogs::Yes); // what the user would answer, were he asked
    QTest::mouseClick(byName<QPushButton>(Form3, "AdvGlowButton2"), Qt::LeftButton);
    // Gives a delayed reaction to the lost focus its chance to run, so that a late question would
    // be caught by the checks below.
    QCoreApplication::processEvents();
    QVERIFY(!Form3->isVisible());
    QCOMPARE(Form3->result(), int(QDialog::Rejected));
    QCOMPARE(dlg().messages().size(), 0);
    QCOMPARE(dlg().pendingAnswers(), 1);
    QCOMPARE(lagerstelleNamed(QStringLiteral("Dachboden")), 0);
}

void TstLookupFields::unknownNameAskedAgainThenAdded()
{
    LookupComboBox *f = byName<LookupComboBox>(Form3, "cmb_LagerBez");
    enter(f);
    QTest::keyClicks(f, QStringLiteral("Dachboden"));
    QCOMPARE(f->text(), QStringLiteral("Dachboden"));
    dlg().answerNext(dialogs::No);
    tab(f);
    QTRY_VERIFY(f->hasFocus()); // back into the field
    QCOMPARE(dlg().messages().size(), 1);
    QCOMPARE(dlg().messages()[0].text, lookup::addQuestion());
    QCOMPARE(f->text(), QStringLiteral("Dachboden"));
    // After a refusal the remembered text and the id stay at Keller and 60. The field still
    // differs from what it remembers, so the next attempt to leave asks again.
    QCOMPARE(ComboOldText[lookup::Storage], QStringLiteral("Keller"));
    QCOMPARE(contract("Lagerstelle").toInt(), 60);

    dlg().answerNext(dialogs::Yes);
    tab(f);
    QTRY_VERIFY(byName<QLineEdit>(Form3, "edt_Stockwerk")->hasFocus());
    QCOMPARE(dlg().messages().size(), 2);
    // A newly added name goes to the end of the list, and the contract takes the id the database
    // gave it.
    QCOMPARE(itemsOf(f).last(), QStringLiteral("Dachboden"));
    QSqlQuery q(DM->ADOConnection1->db());
    QVERIFY(q.exec(QStringLiteral("SELECT LID FROM Lagerstellen WHERE Bezeichnung = 'Dachboden'")) && q.next());
    QCOMPARE(contract("Lagerstelle").toInt(), q.value(0).toInt());
    QCOMPARE(dlg().unscripted(), 0);
}

void TstLookupFields::dropDownKeepsATypedName()
{
    LookupComboBox *f = byName<LookupComboBox>(Form3, "cmb_StatusBez");
    enter(f);
    QTest::keyClicks(f, QStringLiteral("beendet"));
    // opening and closing the list resolves the name typed before
    f->showPopup();
    closeList(f);
    QTRY_COMPARE(contract("Status").toInt(), 5);
    QVERIFY(f->hasFocus());

    // a name chosen in the list is resolved when the list closes
    f->showPopup();
    // Stands in for a choice made in the list. The change of index alone is not the end of it; the
    // id is checked after the list has closed.
    f->setCurrentIndex(f->findText(QStringLiteral("gekündigt")));
    closeList(f);
    QTRY_COMPARE(contract("Status").toInt(), 4);
    QCOMPARE(f->text(), QStringLiteral("gekündigt"));
    QCOMPARE(dlg().messages().size(), 0);

    // an unknown name typed before the list opened is asked about
    f->lineEdit()->selectAll();
    QTest::keyClicks(f, QStringLiteral("Ruhend"));
    dlg().answerNext(dialogs::No);
    f->showPopup();
    closeList(f);
    QTRY_COMPARE(dlg().messages().size(), 1);
    // Refusing the name leaves the last resolved id in the record while the field goes on showing
    // the typed text for correction.
    QCOMPARE(contract("Status").toInt(), 4);
    QCOMPARE(f->text(), QStringLiteral("Ruhend"));
}

void TstLookupFields::cascadesOnTheForm()
{
    Program.options.Mandanten = true;
    LookupComboBox *company = byName<LookupComboBox>(Form3, "cmb_UnternehmenBez");
    enter(company);
    QTest::keyClicks(company, QStringLiteral("S"));
    QCOMPARE(company->text(), QStringLiteral("Süd AG"));
    tab(company);
    QTRY_VERIFY(byName<LookupComboBox>(Form3, "cmb_AbteilungenBez")->hasFocus());
    QCOMPARE(contract("Unternehmen").toInt(), 11);
    // A null and a stored 0 both read as 0 here, so these two checks accept either form of an
    // emptied reference. For the contact further down, null is required.
    QCOMPARE(contract("Abteilung").toInt(), 0);
    QCOMPARE(contract("Bearbeiter").toInt(), 0);
    QCOMPARE(byName<LookupComboBox>(Form3, "cmb_AbteilungenBez")->text(), QString());
    // The list starts with a blank entry for "no choice", followed by the departments of company
    // 11. The clerk list is completely empty, without even the blank, because no department is
    // chosen yet.
    QCOMPARE(itemsOf(byName<LookupComboBox>(Form3, "cmb_AbteilungenBez")), (QStringList{" ", "Lager"}));
    QCOMPARE(byName<LookupComboBox>(Form3, "cmb_BearbeiterBez")->text(), QString());
    QCOMPARE(byName<LookupComboBox>(Form3, "cmb_BearbeiterBez")->count(), 0);

    QTest::keyClicks(byName<LookupComboBox>(Form3, "cmb_AbteilungenBez"), QStringLiteral("l"));
    QCOMPARE(byName<LookupComboBox>(Form3, "cmb_AbteilungenBez")->text(), QStringLiteral("Lager"));
    tab(byName<LookupComboBox>(Form3, "cmb_AbteilungenBez"));
    QTRY_VERIFY(byName<LookupComboBox>(Form3, "cmb_BearbeiterBez")->hasFocus());
    QCOMPARE(contract("Abteilung").toInt(), 22);
    QCOMPARE(itemsOf(byName<LookupComboBox>(Form3, "cmb_BearbeiterBez")), (QStringList{" ", "Krause"}));

    LookupComboBox *partner = byName<LookupComboBox>(Form3, "cmb_VPartnerBez");
    // Puts the name of the old partner's contact into the field, so that its disappearance after
    // the change of partner is a visible effect.
    byName<LookupComboBox>(Form3, "cmb_AnsprechpartnerBez")->setText(QStringLiteral("Meier"));
    enter(partner);
    QTest::keyClicks(partner, QStringLiteral("Partner B"));
    tab(partner);
    QTRY_VERIFY(byName<LookupComboBox>(Form3, "cmb_AnsprechpartnerBez")->hasFocus());
    QCOMPARE(contract("VPartner").toInt(), 41);
    QVERIFY(contract("Ansprechpartner").isNull());
    QCOMPARE(byName<LookupComboBox>(Form3, "cmb_AnsprechpartnerBez")->text(), QString());
    QCOMPARE(itemsOf(byName<LookupComboBox>(Form3, "cmb_AnsprechpartnerBez")), (QStringList{" ", "Berg"}));
    // Berg is the only contact of partner 41. Completing and resolving to 51 shows that the list
    // was refilled and is used, not merely displayed.
    QTest::keyClicks(byName<LookupComboBox>(Form3, "cmb_AnsprechpartnerBez"), QStringLiteral("b"));
    QTest::keyClick(byName<LookupComboBox>(Form3, "cmb_AnsprechpartnerBez"), Qt::Key_Return);
    QTRY_COMPARE(contract("Ansprechpartner").toInt(), 51);
    QCOMPARE(dlg().messages().size(), 0);
}

void TstLookupFields::titlesOfTheUserDefinedFields()
{
    QCOMPARE(byName<QLabel>(Form3, "Label25")->text(), QStringLiteral("Kostenstelle:"));
    QVERIFY(byName<QLabel>(Form3, "Label25")->toolTip().isEmpty());
    // The titles are refreshed a second time, which must not append another colon to a title that
    // already has one.
    Form1->BenDefFelderaktualisieren();
    QCOMPARE(byName<QLabel>(Form3, "Label25")->text(), QStringLiteral("Kostenstelle:"));
    QVERIFY(byName<QLabel>(Form3, "Label34")->text().endsWith(QLatin1Char(':')));
    QVERIFY(byName<QLabel>(Form3, "Label34")->text() != QStringLiteral("Benutzer definiert10:"));

    // a title longer than its label: its start shows, the whole as tooltip
    const QString full = QStringLiteral("Interne Kostenstellennummer der Abteilung:");
    auto *label = byName<QLabel>(Form3, "Label26");
    // Makes sure that the title is really too wide for the label with the font in use. If it
    // fitted, the checks below would say nothing about shortening.
    QVERIFY(label->fontMetrics().horizontalAdvance(full) > label->contentsRect().width()); // the case at hand
    QVERIFY2(label->text().startsWith(QStringLiteral("Interne")), qPrintable(label->text()));
    QVERIFY(label->text().endsWith(QChar(0x2026)));
    // The ellipsis counts towards the width as well, so the shortened text is measured as a whole.
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
    QCOMPARE(label->toolTip(), full);
}

// Widgets need a QApplication, not just a QCoreApplication. The test class is declared in a source
// file, so the generated moc code has to be included after it.
QV_MAIN_BOTH_BACKENDS(TstLookupFields, QApplication)

#include "tst_lookupfields.moc"
