// The rights editor on a running program, on SQLite and on the private
// MariaDB server: the tree and the column each check box stands for, a new
// group and a changed group saved through the check boxes and "Speichern",
// what every save writes False and what it keeps, "Abbrechen" and Escape,
// the refused title, a group that vanished meanwhile, the refusal without
// the page "Rechte", and the check that keeps the last administration group
// and groups with users from being deleted.
#include "tests/support/byname.h"
#include "data/datamodule.h"
#include "data/programstate.h"
#include "data/rightscaptions.h"
#include "data/rightsgroupcheck.h"
#include "tests/support/fixtures.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"
#include "app/tform1.h"
#include "users/rightsgroups.h"
#include "users/tfrm_rights.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

using fixtures::count;

// Both texts are compared whole with the recorded message boxes, so a change of wording in the
// program has to be made here too.
const QString Refused = QStringLiteral("Sie haben keine Berechtigung für diesen Befehl.");
const QString NoTitle = QStringLiteral("Es fehlt die Bezeichnung der Berechtigungen!");

// The rights editor's tree as a person sees it, with the column each box
// stands for.
struct Box {
    // The captions hold umlauts in UTF-8, so group and caption must go through QString::fromUtf8;
    // the column names are plain ASCII and use fromLatin1.
    const char *group;
    // The tests look an item up by this text alone, without its group, so a caption must not occur
    // under two nodes.
    const char *caption;
    // Spelled as in table rights, odd spellings included, because the name is used as the key into
    // a row read from the database.
    const char *column;
};
// The order counts. Rows of one group must stand together and in the order of the tree, because
// the tree test derives node and child positions by counting through this array, and the lists of
// ticked captions are compared in this order.
const Box Boxes[] = {
    {"Verträge", "Vertrag erstellen", "ContractNew"},
    {"Verträge", "Vertrag bearbeiten", "ContractEdit"},
    {"Verträge", "Vertrag löschen", "ContractDelete"},
    {"Verträge", "Vertrag drucken", "PrintItem"},
    {"Verträge", "Vertragsliste drucken", "PrintList"},
    {"Verträge", "Ablaufliste drucken", "PrintList2"},
    {"Verträge", "Datenexport", "Export"},
    {"Benutzer", "Benutzer erstellen", "UserNew"},
    {"Benutzer", "Benutzer ändern", "UserEdit"},
    {"Benutzer", "Benutzer löschen", "UserDelete"},
    {"Benutzer", "Benutzer entsperren", "UserUnlock"},
    {"Benutzer", "Benutzer sperren", "UserLock"},
    {"Benutzer", "Passwort ändern", "UserPWChnage"},
    {"Optionen", "Stammtabellen bearbeiten", "TablesEdit"},
    {"Optionen", "Benutzerdef. Felder", "UserDefinedValues"},
    {"Optionen", "Einstellungen", "Config"},
};
// Written False by every save: they have no box.
const QStringList AlwaysFalse = {"Design", "Filter", "GrpNew", "GrpEdit", "GrpDelete"};
// Never written by the editor.
const QStringList Kept = {"Rights",     "Security", "ContractData", "Options",
                          "Management", "Printing", "Mandant",      "MandantID"};

// Group 2 grants a few boxes and everything without a box; group 3 grants
// nothing and has empty columns.
const QStringList Groups = {
    QStringLiteral(
        "INSERT INTO rights (ID, Title, Mandant, MandantID, Design, Filter, ContractData, ContractNew, "
        "ContractDelete, ContractEdit, PrintItem, PrintList, PrintList2, Printing, Export, Options, TablesEdit, "
        "UserDefinedValues, Config, Management, UserNew, UserEdit, UserDelete, UserLock, UserUnlock, "
        "UserPWChnage, GrpNew, GrpEdit, GrpDelete, Rights, Security) VALUES "
        "(2, 'Sachbearbeiter', 'M', 7, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0)"),
    QStringLiteral("INSERT INTO rights (ID, Title) VALUES (3, 'Leser')"),
};

// The row of table rights with key id, by column name; empty without one.
QVariantHash rightsRow(qint64 id)
{
    // Reads with a query of its own on the same connection instead of through DM->tbl_rights, so
    // the tests see what is stored and leave the dataset's current row alone.
    QSqlQuery q(DM->ADOConnection1->db());
    q.prepare(QStringLiteral("SELECT * FROM rights WHERE ID = ?"));
    q.addBindValue(id);
    // The keys are stored in lower case, so every lookup must lower its column name first. A
    // failed query gives the same empty hash as a missing row.
    QVariantHash row;
    if (q.exec() && q.next())
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i).toLower(), q.value(i));
    return row;
}

// An empty Boolean column counts as False.
bool isTrue(const QVariantHash &row, const QString &column)
{
    // A name the row does not have yields an invalid QVariant, which is null too and so reads as
    // False. Where a written False must be told from an empty column, the caller tests isNull
    // itself.
    const QVariant v = row.value(column.toLower());
    return !v.isNull() && v.toInt() != 0;
}

// Searches the children of the top nodes only and returns the first match. The result is null for
// an unknown caption, and most callers use it without a check.
QTreeWidgetItem *boxItem(QTreeWidget *tree, const QString &caption)
{
    for (int g = 0; g < tree->topLevelItemCount(); ++g)
        for (int i = 0; i < tree->topLevelItem(g)->childCount(); ++i)
            if (tree->topLevelItem(g)->child(i)->text(0) == caption)
                return tree->topLevelItem(g)->child(i);
    return nullptr;
}

// Returns the ticked captions in the order of Boxes, whatever order they were clicked in. That
// lets callers compare the list directly with one they built by walking Boxes.
QStringList tickedIn(QTreeWidget *tree)
{
    QStringList out;
    for (const Box &b : Boxes)
        if (QTreeWidgetItem *item = boxItem(tree, QString::fromUtf8(b.caption));
            item && item->checkState(0) == Qt::Checked)
            out << item->text(0);
    return out;
}

// Clicks an item's check box with the mouse, where the style draws it.
void clickBox(QTreeWidget *tree, QTreeWidgetItem *item)
{
    // The item must be in view before its rectangle is taken, since a click at a place outside the
    // viewport would not reach it.
    tree->scrollToItem(item);
    // The style works out where the check box lies from this option alone. It needs the item's
    // rectangle and the check indicator feature; without them the centre computed below would not
    // be the middle of the box.
    QStyleOptionViewItem opt;
    opt.initFrom(tree);
    opt.rect = tree->visualItemRect(item);
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opt.text = item->text(0);
    opt.checkState = item->checkState(0);
    const QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, tree);
    // visualItemRect gives viewport coordinates and item views take their mouse events there, so
    // the click goes to the viewport and not to the tree widget itself.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
}

void typeTitle(QLineEdit *edit, const QString &text) { modal::retype(edit, text); }

} // namespace

// Qt Test calls init before and cleanup after each data row, so every row works on its own
// ProgramRun and no row sees groups saved by another. The provider is fixed for the life of the
// object.
class TstRightsEditor : public QObject {
    Q_OBJECT
public:
    explicit TstRightsEditor(Provider p) : m_provider(p) {}

private slots:
    void init();
    void cleanup();

    void treeBoxesStandForTheirColumns_data();
    void treeBoxesStandForTheirColumns();
    void newGroup_data();
    void newGroup();
    void changeGroup_data();
    void changeGroup();
    void cancelLeavesTheRow_data();
    void cancelLeavesTheRow();
    void titleOfBlanksIsRefused();
    void vanishedGroupKeepsTheEditorOpen();
    void refusedWithoutTheRightsPage();
    void deleteCheck_data();
    void deleteCheck();
    void fromTheSettingsDialog();

private:
    // Not a slot, so Qt Test does not run it as a test. Each test that needs the running program
    // calls it first, because the extra statements differ from test to test.
    void start(const QStringList &more = {});
    // Opens the editor through the settings dialog's entry point and runs
    // inside while it shows; returns the editor's result.
    int openEditor(int mode, const std::function<void(Tfrm_Rights *)> &inside, bool *shown = nullptr);
    Provider m_provider;
    // Built in init and destroyed in cleanup; it is valid throughout a test function, but the
    // program behind it runs only after start.
    std::unique_ptr<fixtures::ProgramRun> m_run;
};

void TstRightsEditor::init()
{
    if (m_provider == Provider::MySQL)
        QV_REQUIRE_MARIADB();
    // Only creates the run. The database is filled in start, once the test knows which statements
    // it needs.
    m_run = std::make_unique<fixtures::ProgramRun>();
}

// Runs after a failed test as well, so the program is taken down before the next row builds a new
// one.
void TstRightsEditor::cleanup() { m_run.reset(); }

void TstRightsEditor::start(const QStringList &more)
{
    // The additional statements come after Groups in the list, so they can change groups 2 and 3
    // as well as add rows.
    m_run->prepare(m_provider, Groups + more);
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
    QCOMPARE(DM->ADOConnection1->provider(), m_provider);
    QVERIFY(frm_Rights);
    // The tests position this dataset with locate and read its current row, so it must be open
    // before they begin.
    DM->tbl_rights->open();
    // Drops what was recorded during the start, so that the later comparisons of message texts
    // cover only what the test itself caused.
    m_run->dialogs().clearRecords();
}

// Mode 1 is used for a new group and mode 2 for changing the current row of DM->tbl_rights. No key
// is passed, so a test of mode 2 has to locate its group first.
int TstRightsEditor::openEditor(int mode, const std::function<void(Tfrm_Rights *)> &inside, bool *shown)
{
    // Set up before the editor opens, because the call below returns only when the dialog has
    // closed. The object is held in a variable so that it lasts until then.
    const auto handler = modal::onNextModal(
        [&](QDialog *d) {
            // If another dialog comes up instead, inside is not run. The flags a test sets in
            // there then keep their first values, and its checks after the call fail.
            if (d != frm_Rights)
                return;
            inside(frm_Rights);
        },
        shown);
    return rightsgroups::editRightsGroup(*frm_Rights, mode);
}

void TstRightsEditor::treeBoxesStandForTheirColumns_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("groupText");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("column");
    // Starting at -1 lets the first box open node 0. "Vertrag erstellen" gets 0/0 and "Vertrag
    // bearbeiten" 0/1; at "Benutzer erstellen" the group text changes, which gives 1/0, and
    // "Einstellungen" ends at 2/2.
    int group = -1, index = 0;
    QString last;
    for (const Box &b : Boxes) {
        if (last != QString::fromUtf8(b.group)) {
            last = QString::fromUtf8(b.group);
            ++group;
            index = 0;
        }
        QTest::newRow(b.caption) << group << index++ << last << QString::fromUtf8(b.caption)
                                 << QString::fromLatin1(b.column);
    }
}

void TstRightsEditor::treeBoxesStandForTheirColumns()
{
    QFETCH(int, group);
    QFETCH(int, index);
    QFETCH(QString, groupText);
    QFETCH(QString, caption);
    QFETCH(QString, column);
    TDM dm; // no database needed for the tree
    // A separate editor on the stack, never shown: the test reads the tree just as the constructor
    // leaves it, so start is not needed here.
    Tfrm_Rights editor(dm);
    QCOMPARE(editor.windowTitle(), QStringLiteral("Rechte:"));
    auto *tree = byName<QTreeWidget>(&editor, "tv_Rights");
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("Rechte:"));
    QCOMPARE(tree->topLevelItemCount(), 3);
    QTreeWidgetItem *node = tree->topLevelItem(group);
    QCOMPARE(node->text(0), groupText);
    // The other tests click the boxes with the mouse, which needs open nodes: an item under a
    // collapsed node has no visible rectangle.
    QVERIFY(node->isExpanded());
    // A node has no column behind it, so a tick on it could not be saved.
    QVERIFY(!(node->flags() & Qt::ItemIsUserCheckable));
    QTreeWidgetItem *box = node->child(index);
    // child returns null for an index past the end, so this check must come before the item is
    // used.
    QVERIFY(box);
    QCOMPARE(box->text(0), caption);
    QVERIFY(box->flags() & Qt::ItemIsUserCheckable);
    QCOMPARE(box->childCount(), 0);
    // the table finds the box's column, whatever the letter case
    QStringList columns;
    for (const rightscaptions::RightsCaption &e : rightscaptions::RightsCaptionTable)
        if (rightscaptions::caption(e) == caption)
            columns << rightscaptions::column(e);
    // Demands that the caption stands in the program's table exactly once, and also guards the
    // access to the first element below.
    QCOMPARE(columns.size(), 1);
    QCOMPARE(columns[0].toLower(), column.toLower());
    // the three nodes hold exactly the boxes of the table above
    int boxes = 0;
    for (int g = 0; g < tree->topLevelItemCount(); ++g)
        boxes += tree->topLevelItem(g)->childCount();
    // The rows only look at positions they know, so an extra box at the end of a node would pass
    // them. The sum catches it: 7 + 6 + 3 must be 16.
    QCOMPARE(boxes, int(std::size(Boxes)));
}

void TstRightsEditor::newGroup_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("saveBy"); // "click", or the widget Return is pressed in
    QStringList all, everySecond, contracts, users, options;
    for (const Box &b : Boxes) {
        const QString c = QString::fromUtf8(b.caption);
        all << c;
        // Tested after the append, so odd sizes count: the 1st, 3rd, 5th and so on up to the 15th
        // caption, 8 of the 16.
        if (all.size() % 2)
            everySecond << c;
        (QString::fromUtf8(b.group) == QStringLiteral("Verträge")   ? contracts
         : QString::fromUtf8(b.group) == QStringLiteral("Benutzer") ? users
                                                                    : options)
            << c;
    }
    QTest::newRow("nothing ticked") << "Gäste" << QStringList() << "click";
    QTest::newRow("everything ticked") << "Alle" << all << "click";
    QTest::newRow("every second box") << "Halb" << everySecond << "click";
    QTest::newRow("contracts only") << "Verträge" << contracts << "click";
    QTest::newRow("users only") << "Benutzerpflege" << users << "click";
    // The saved title is compared with the typed one unchanged, so the blanks around it must be
    // stored too. Only a title of nothing but blanks is refused.
    QTest::newRow("options only, title with blanks around it") << "  Optionen " << options << "click";
    // Group 3 is already called "Leser", so this row also shows that a title may occur twice.
    QTest::newRow("Return in the title saves") << "Leser" << QStringList() << "dbedt_title";
    QTest::newRow("Return in the tree saves") << "Drucker" << contracts << "tv_Rights";
}

void TstRightsEditor::newGroup()
{
    QFETCH(QString, title);
    QFETCH(QStringList, ticked);
    QFETCH(QString, saveBy);
    start();
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM rights"));
    // The program keeps using the one form frm_Rights, so a title and a tick are left in it on
    // purpose. Opening it for a new group must clear both.
    byName<QLineEdit>(frm_Rights, "dbedt_title")->setText(QStringLiteral("left from before"));
    boxItem(byName<QTreeWidget>(frm_Rights, "tv_Rights"), QStringLiteral("Datenexport"))->setCheckState(0, Qt::Checked);
    QString shownTitle;
    QStringList shownTicked;
    bool focusOnTitle = false, closed = false;
    const int result = openEditor(1, [&](Tfrm_Rights *form) {
        QTreeWidget *tree = byName<QTreeWidget>(form, "tv_Rights");
        // What the editor shows is noted before anything is typed or clicked, and compared once
        // the editor has closed.
        shownTitle = byName<QLineEdit>(form, "dbedt_title")->text();
        shownTicked = tickedIn(tree);
        focusOnTitle = QApplication::focusWidget() == byName<QLineEdit>(form, "dbedt_title");
        typeTitle(byName<QLineEdit>(form, "dbedt_title"), title);
        for (const QString &caption : ticked) {
            QTreeWidgetItem *item = boxItem(tree, caption);
            clickBox(tree, item);
            // A click beside the box would change nothing, and the test would then blame the save.
            // Checking each box at once keeps the two apart.
            QCOMPARE(item->checkState(0), Qt::Checked);
        }
        if (saveBy == QStringLiteral("click")) {
            QTest::mouseClick(byName<QPushButton>(form, "btn_save"), Qt::LeftButton);
        } else {
            // Looked up as a plain QWidget because the name can be that of the title field or of
            // the tree.
            QWidget *in = byName<QWidget>(frm_Rights, qPrintable(saveBy));
            in->setFocus();
            QTest::keyClick(in, Qt::Key_Return);
        }
        // Taken while the callback still runs, so it proves that the save itself closed the editor
        // and not something that happened afterwards.
        closed = !frm_Rights->isVisible();
    });
    QVERIFY(shownTitle.isEmpty());
    QCOMPARE(shownTicked, QStringList());
    QVERIFY(focusOnTitle);
    QVERIFY(closed);
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(Program.modes.RightsEditorMode, 1);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rights")), before + 1);
    // Exactly one row was added, and the groups there before have the keys 1 to 3. The new row is
    // taken to be the one with the highest key.
    const qint64 id = count(QStringLiteral("SELECT MAX(ID) FROM rights"));
    // the rights grid sees the new group at once, as the current row
    QCOMPARE(DM->tbl_rights->value(QStringLiteral("ID")).toLongLong(), id);
    const QVariantHash row = rightsRow(id);
    QCOMPARE(row.value(QStringLiteral("title")).toString(), title);
    // Compares both ways: a ticked box must be stored True, and one left alone must not be. In the
    // row with nothing ticked, all 16 columns must read False.
    for (const Box &b : Boxes)
        QVERIFY2(isTrue(row, QString::fromLatin1(b.column)) == ticked.contains(QString::fromUtf8(b.caption)), b.column);
    for (const QString &column : AlwaysFalse) {
        // isTrue would let an empty column pass as False, so this line makes sure that the save
        // really wrote a value.
        QVERIFY2(!row.value(column.toLower()).isNull(), qPrintable(column));
        QVERIFY2(!isTrue(row, column), qPrintable(column));
    }
    // a new group has no administration rights: the editor never writes them
    QVERIFY(row.value(QStringLiteral("rights")).isNull());
    QVERIFY(row.value(QStringLiteral("security")).isNull());
}

void TstRightsEditor::changeGroup_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QStringList>("clicked"); // boxes clicked once each
    QTest::addColumn<QString>("title");       // empty: left as shown
    // Saving without a change is not without effect: group 2 starts with Design, Filter, GrpNew,
    // GrpEdit and GrpDelete at 1, and all five must be 0 afterwards.
    QTest::newRow("group 2, nothing clicked") << qint64(2) << QStringList() << "";
    // Two of these boxes start ticked in group 2, "Vertrag erstellen" and "Passwort ändern", and
    // two do not, so the four clicks cover both directions.
    QTest::newRow("group 2, boxes switched on and off")
        << qint64(2) << QStringList{"Vertrag erstellen", "Vertrag löschen", "Passwort ändern", "Einstellungen"}
        << "Team";
    // The list is empty here because the test fills in all captions itself when the key is 3.
    QTest::newRow("empty group, every box switched on") << qint64(3) << QStringList() << "Lesende";
    // Group 1 does not come from Groups but is in the prepared database. Its columns in Kept,
    // among them Rights and Security, must survive the save.
    QTest::newRow("administrators lose the settings boxes")
        << qint64(1) << QStringList{"Stammtabellen bearbeiten", "Benutzerdef. Felder", "Einstellungen"} << "";
}

void TstRightsEditor::changeGroup()
{
    QFETCH(qint64, id);
    QFETCH(QStringList, clicked);
    QFETCH(QString, title);
    if (id == 3)
        for (const Box &b : Boxes)
            clicked << QString::fromUtf8(b.caption);
    start();
    const QVariantHash before = rightsRow(id);
    QHash<qint64, QVariantHash> others;
    // Snapshots of the two groups not being edited, to show later that the save touched one row
    // only.
    for (qint64 other : {1, 2, 3})
        if (other != id)
            others.insert(other, rightsRow(other));
    // Built by walking Boxes, the same order in which tickedIn lists the captions, so the two
    // lists can be compared as they are.
    QStringList expected; // the captions whose column is True before
    for (const Box &b : Boxes)
        if (isTrue(before, QString::fromLatin1(b.column)))
            expected << QString::fromUtf8(b.caption);
    // The editor changes whichever row is current in the dataset, so this decides which group is
    // edited.
    QVERIFY(DM->tbl_rights->locate(QStringLiteral("ID"), id));
    QString shownTitle;
    QStringList shownTicked;
    const int result = openEditor(2, [&](Tfrm_Rights *form) {
        QTreeWidget *tree = byName<QTreeWidget>(form, "tv_Rights");
        shownTitle = byName<QLineEdit>(form, "dbedt_title")->text();
        shownTicked = tickedIn(tree);
        if (!title.isEmpty())
            typeTitle(byName<QLineEdit>(form, "dbedt_title"), title);
        for (const QString &caption : clicked)
            clickBox(tree, boxItem(tree, caption));
        QTest::mouseClick(byName<QPushButton>(form, "btn_save"), Qt::LeftButton);
    });
    QCOMPARE(shownTitle, before.value(QStringLiteral("title")).toString());
    QCOMPARE(shownTicked, expected);
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(Program.modes.RightsEditorMode, 2);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rights")), 3);

    const QVariantHash after = rightsRow(id);
    // With no title typed, the one the editor showed must come back unchanged.
    QCOMPARE(after.value(QStringLiteral("title")).toString(), title.isEmpty() ? shownTitle : title);
    for (const Box &b : Boxes) {
        const QString caption = QString::fromUtf8(b.caption);
        // A click flips a box, so the wanted value is "was True" exclusive-or "was clicked". In
        // group 2 "Vertrag erstellen" was True and clicked, so False; "Vertrag löschen" was False
        // and clicked, so True; "Vertrag bearbeiten" was True and not clicked, so it stays True.
        const bool wanted = expected.contains(caption) != clicked.contains(caption);
        QVERIFY2(isTrue(after, QString::fromLatin1(b.column)) == wanted, b.column);
    }
    for (const QString &column : AlwaysFalse)
        QVERIFY2(!isTrue(after, column) && !after.value(column.toLower()).isNull(), qPrintable(column));
    for (const QString &column : Kept)
        QVERIFY2(after.value(column.toLower()) == before.value(column.toLower()), qPrintable(column));
    // the other groups are untouched
    for (auto it = others.cbegin(); it != others.cend(); ++it)
        QCOMPARE(rightsRow(it.key()), it.value());
}

void TstRightsEditor::cancelLeavesTheRow_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Abbrechen") << "click";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Return on the focused Abbrechen") << "Return";
}

void TstRightsEditor::cancelLeavesTheRow()
{
    QFETCH(QString, how);
    start();
    const QVariantHash before = rightsRow(2);
    QVERIFY(DM->tbl_rights->locate(QStringLiteral("ID"), 2));
    const int result = openEditor(2, [&](Tfrm_Rights *form) {
        QTreeWidget *tree = byName<QTreeWidget>(form, "tv_Rights");
        typeTitle(byName<QLineEdit>(form, "dbedt_title"), QStringLiteral("Anders"));
        // In group 2 this box starts ticked and "Datenexport" does not. If "Abbrechen" saved
        // anything, one column would drop to False and the other rise to True.
        clickBox(tree, boxItem(tree, QStringLiteral("Vertrag erstellen")));
        clickBox(tree, boxItem(tree, QStringLiteral("Datenexport")));
        if (how == QStringLiteral("Escape")) {
            QTest::keyClick(tree, Qt::Key_Escape);
        } else if (how == QStringLiteral("Return")) {
            // Tab from the tree passes "Speichern" and reaches "Abbrechen"
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Must hold before Return is pressed, because Return in the tree saves and would turn
            // this case into its opposite.
            QCOMPARE(QApplication::focusWidget(), byName<QPushButton>(form, "btn_cancel"));
            QTest::keyClick(byName<QPushButton>(form, "btn_cancel"), Qt::Key_Return);
        } else {
            QTest::mouseClick(byName<QPushButton>(form, "btn_cancel"), Qt::LeftButton);
        }
        QVERIFY(!frm_Rights->isVisible());
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(rightsRow(2), before);
    // The dataset must not be left in the middle of an edit. The next line reads the title from
    // the dataset, not from the table, so a changed value lingering there would show as well.
    QCOMPARE(DM->tbl_rights->state(), Dataset::State::Browse);
    QCOMPARE(DM->tbl_rights->asString(QStringLiteral("Title")), QStringLiteral("Sachbearbeiter"));
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
}

void TstRightsEditor::titleOfBlanksIsRefused()
{
    start();
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM rights"));
    bool stillOpen = false;
    QStringList keptTicked;
    const int result = openEditor(1, [&](Tfrm_Rights *form) {
        QTreeWidget *tree = byName<QTreeWidget>(form, "tv_Rights");
        typeTitle(byName<QLineEdit>(form, "dbedt_title"), QStringLiteral("   "));
        clickBox(tree, boxItem(tree, QStringLiteral("Benutzer sperren")));
        QTest::mouseClick(byName<QPushButton>(form, "btn_save"), Qt::LeftButton);
        // Taken between the two saves: the refused one must leave the editor open with its ticks,
        // so that the user only has to correct the title.
        stillOpen = frm_Rights->isVisible();
        keptTicked = tickedIn(tree);
        // corrected, it saves
        typeTitle(byName<QLineEdit>(form, "dbedt_title"), QStringLiteral("Sperrer"));
        QTest::mouseClick(byName<QPushButton>(form, "btn_save"), Qt::LeftButton);
    });
    QVERIFY(stillOpen);
    QCOMPARE(keptTicked, QStringList{QStringLiteral("Benutzer sperren")});
    // Both saves happen in the same session of the editor, so exactly one message means that the
    // second went through without complaint.
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{NoTitle});
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Error);
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rights")), before + 1);
    // The box was ticked before the refusal and not clicked again, so its value must have lasted
    // until the corrected save.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rights WHERE Title = 'Sperrer' AND UserLock <> 0")), 1);
}

void TstRightsEditor::vanishedGroupKeepsTheEditorOpen()
{
    start();
    // The group still exists at this point and is loaded into the editor; it is deleted only once
    // the dialog is open.
    QVERIFY(DM->tbl_rights->locate(QStringLiteral("ID"), 3));
    bool stillOpen = false;
    QString keptTitle;
    const int result = openEditor(2, [&](Tfrm_Rights *form) {
        // another program deletes the group meanwhile
        fixtures::execAll(*DM, {QStringLiteral("DELETE FROM rights WHERE ID = 3")});
        typeTitle(byName<QLineEdit>(form, "dbedt_title"), QStringLiteral("Neu"));
        QTest::mouseClick(byName<QPushButton>(form, "btn_save"), Qt::LeftButton);
        stillOpen = frm_Rights->isVisible();
        // Read after the failed save, to show that the typed title is not lost.
        keptTitle = byName<QLineEdit>(form, "dbedt_title")->text();
    });
    QVERIFY(stillOpen);
    QCOMPARE(keptTitle, QStringLiteral("Neu"));
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Error);
    // Only the part up to the line break is compared; the test leaves open what follows it.
    QVERIFY(m_run->dialogs().messages()[0].text.startsWith(
        QStringLiteral("Die Rechtegruppe konnte nicht gespeichert werden:\n")));
    // Groups 1 and 2 are left. The failed save must not bring the deleted group back as a new row.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rights")), 2);
    QCOMPARE(DM->tbl_rights->state(), Dataset::State::Browse);
}

void TstRightsEditor::refusedWithoutTheRightsPage()
{
    start();
    Program.options.LoginMode = 2;
    Program.user.CurrentUserId = 1;
    // The last entry, index 4, is the page "Rechte". The other four are granted, which shows that
    // they do not open the editor.
    Program.user.SettingsPages = {true, true, true, true, false};
    bool shown = false;
    QCOMPARE(openEditor(
                 1, [](Tfrm_Rights *) {}, &shown),
             int(QDialog::Rejected));
    QVERIFY(!shown);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{Refused});
    // with the page, the same user may
    Program.user.SettingsPages[4] = true;
    // Without this the refusal recorded above would still be in the list when it is compared with
    // an empty one below.
    m_run->dialogs().clearRecords();
    QCOMPARE(openEditor(
                 1,
                 [](Tfrm_Rights *form) { QTest::mouseClick(byName<QPushButton>(form, "btn_cancel"), Qt::LeftButton); },
                 &shown),
             int(QDialog::Rejected));
    // Both calls return Rejected, the first by refusal and the second by "Abbrechen", so only this
    // flag tells them apart.
    QVERIFY(shown);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
}

void TstRightsEditor::deleteCheck_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("refusal"); // empty: may be deleted
    // Taken from the check itself, so the rows tell the two refusals apart without fixing their
    // wording.
    const QString last = rightsgroupcheck::lastAdministrationMessage();
    const QString inUse = rightsgroupcheck::stillInUseMessage();
    const QString secondAdmins =
        QStringLiteral("INSERT INTO rights (ID, Title, Rights, Security) VALUES (4, 'Admins 2', 1, 1)");
    // The start of an INSERT that the rows below complete. In their value lists the fifth value is
    // the group, and the last two are Locked and deleted.
    const QString user =
        QStringLiteral("INSERT INTO Users (ID, UserID, Lastname, Firstname, Rights, PW, Locked, deleted) VALUES ");
    // Group 1 also has a user, as the third row shows, yet the message about the last
    // administration group is expected: that reason comes before the one about users.
    QTest::newRow("the only administration group") << QStringList() << qint64(1) << last;
    QTest::newRow("the only administration group, without users")
        << QStringList{QStringLiteral("UPDATE Users SET Rights = 3")} << qint64(1) << last;
    QTest::newRow("one of two administration groups, with a user") << QStringList{secondAdmins} << qint64(1) << inUse;
    QTest::newRow("one of two administration groups, without users") << QStringList{secondAdmins} << qint64(4) << "";
    // Group 2 keeps Rights without Security, and group 3 gets Security without Rights. The users
    // move to group 2, so only the administration rule can refuse: the two rights must be together
    // in one group to count as a replacement.
    QTest::newRow("Rights and Security in two different groups")
        << QStringList{QStringLiteral("UPDATE rights SET Security = 0 WHERE ID = 2"),
                       QStringLiteral("UPDATE rights SET Rights = 0, Security = 1 WHERE ID = 3"),
                       QStringLiteral("UPDATE Users SET Rights = 2")}
        << qint64(1) << last;
    // Group 2 has Rights but not Security, so it is no administration group and may go.
    QTest::newRow("a group without users") << QStringList() << qint64(2) << "";
    QTest::newRow("a group with empty columns") << QStringList() << qint64(3) << "";
    QTest::newRow("a group with an active user")
        << QStringList{user + QStringLiteral("(2, 'anna', 'Arm', 'Anna', 2, '', NULL, NULL)")} << qint64(2) << inUse;
    // A locked user still belongs to the group and blocks the deletion; in the next row the date
    // stands in deleted instead, and that user no longer counts.
    QTest::newRow("a group with a locked user")
        << QStringList{user + QStringLiteral("(2, 'anna', 'Arm', 'Anna', 2, '', '2026-12-01 08:00:00', NULL)")}
        << qint64(2) << inUse;
    QTest::newRow("a group with deleted users only")
        << QStringList{user + QStringLiteral("(2, 'anna', 'Arm', 'Anna', 2, '', NULL, '2026-12-01 08:00:00')")}
        << qint64(2) << "";
}

void TstRightsEditor::deleteCheck()
{
    QFETCH(QStringList, statements);
    QFETCH(qint64, id);
    QFETCH(QString, refusal);
    start(statements);
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM rights"));
    // The key is passed in directly, so the current row of tbl_rights plays no part here.
    QCOMPARE(rightsgroupcheck::deleteRefusal(*DM, id), refusal);
    // the check deletes nothing itself
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rights")), before);
}

QV_MAIN_BOTH_BACKENDS(TstRightsEditor, QApplication)
// The way a user takes: "Einstellungen", the page "Rechte", the button of a
// new group, a title typed and a box ticked, "Speichern", then "Schließen".
void TstRightsEditor::fromTheSettingsDialog()
{
    start();
    fixtures::execAll(*DM, {QStringLiteral("UPDATE optionen SET Login = 2")});
    Program.options.LoginMode = quint8(LoginKind::UserLogin);
    // The logged-in user and group are set directly in the program state, so no login dialog has
    // to be gone through.
    Program.user.CurrentUserId = 1;
    Program.user.CurrentRightsId = 1;
    fixtures::grantRightsOfGroup(1);
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM rights"));
    // Empty when the variable is not set; no picture is saved then.
    const QString grabDir = qEnvironmentVariable("QUORVANTA_GRAB_DIR");
    bool settingsShown = false, editorShown = false;
    const auto handler = modal::onNextModal(
        [&](QDialog *settings) {
            QTest::mouseClick(byName<QToolButton>(settings, "btn_Rights"), Qt::LeftButton);
            // Set up inside the outer callback and before the button is clicked, because that
            // click returns only after the editor has closed. The inner handler hides the outer
            // one of the same name, which stays in force.
            const auto handler = modal::onNextModal(
                [&](QDialog *editor) {
                    // QCOMPARE needs both sides to have the same type, hence the cast to the base
                    // class.
                    QCOMPARE(editor, static_cast<QDialog *>(frm_Rights));
                    QTest::keyClicks(byName<QLineEdit>(editor, "dbedt_title"), QStringLiteral("Leser"));
                    auto *tree = byName<QTreeWidget>(editor, "tv_Rights");
                    QTreeWidgetItem *box = boxItem(tree, QStringLiteral("Vertrag erstellen"));
                    clickBox(tree, box);
                    QCOMPARE(box->checkState(0), Qt::Checked);
                    if (!grabDir.isEmpty())
                        editor->grab().save(grabDir + QStringLiteral("/rights-editor.png"));
                    QTest::mouseClick(byName<QPushButton>(editor, "btn_save"), Qt::LeftButton);
                },
                &editorShown);
            QTest::mouseClick(byName<QToolButton>(settings, "AdvGlowButton3"), Qt::LeftButton);
            QVERIFY(!frm_Rights->isVisible());
            // the new group is in the page's list
            auto *groups = byName<QTableView>(settings, "dbgrid_rights");
            QStringList titles;
            for (int row = 0; row < groups->model()->rowCount(); ++row)
                titles << groups->model()->index(row, 0).data().toString();
            QVERIFY2(titles.contains(QStringLiteral("Leser")), qPrintable(titles.join(QLatin1Char(','))));
            // Has to happen within the callback: the menu action below comes back only when the
            // settings dialog is closed.
            QTest::mouseClick(byName<QPushButton>(settings, "btn_Close"), Qt::LeftButton);
        },
        &settingsShown);
    byName<QAction>(Form1, "mm_Properties")->trigger();
    // The checks inside the callbacks run only if the dialogs came up. These two flags make the
    // test fail when one of them never appeared.
    QVERIFY(settingsShown);
    QVERIFY(editorShown);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rights")), before + 1);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
}

#include "tst_rightseditor.moc"
