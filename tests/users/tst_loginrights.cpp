// A rights group applied at a user login, on SQLite and on the private
// MariaDB server: each column of table rights alone enables exactly its
// commands of the main window, the change command reads "Vertrag ändern"
// or "Vertrag ansehen", the settings pages and their start page, the filter
// bar, a group that no longer exists, and a changed group counting from the
// next login.
#include "tests/support/byname.h"
#include "app/tform1.h"
#include "data/clock.h"
#include "data/datamodule.h"
#include "data/passwordhash.h"
#include "data/programstate.h"
#include "tests/support/fixtures.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"
#include "users/tfrm_userdata.h"
#include "users/useradministration.h"

#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {

// The clock stands here for the whole run. The user's PWChange in startAndLogin() is 2026-12-01,
// twenty days earlier, so the age of her password is the same on each run.
const QDateTime Now(QDate(2026, 12, 21), QTime(10, 0));
// Both the stored hash and the typed password come from this constant, so the two can't drift
// apart.
const QString Password = QStringLiteral("Rita-Pw1");

// These names go unchanged into the INSERT of groupWith(), so each must be spelled as the table
// spells it, "UserPWChnage" included. A column left out here would not be set to 0 explicitly and
// would drop out of the "every column" row.
const QStringList Columns = {
    "Design",       "Filter",     "ContractNew",       "ContractEdit", "ContractDelete", "PrintItem",  "PrintList",
    "PrintList2",   "Export",     "UserNew",           "UserEdit",     "UserDelete",     "UserUnlock", "UserLock",
    "UserPWChnage", "TablesEdit", "UserDefinedValues", "Config",       "Rights",         "Security"};

// Every command of the main window that a login switches.
const QStringList Commands = {
    "mm_New",          "btn_contractnew",
    "mm_edit",         "btn_contractchange",
    "mm_delete",       "btn_Contractdelete",
    "mm_print",        "Eintragdrucken1",
    "mm_printlist",    "Listedrucken1",
    "mm_ablaufliste",  "Ablauflistedrucken1",
    "btn_print",       "mm_export",
    "btn_export",      "mm_refresh",
    "btn_refresh",     "mm_UserNew",
    "mm_UserEdit",     "mm_UserDelete",
    "mm_UserLock",     "mm_UserUnlock",
    "mm_UserChangePW", "mm_ChangePW",
    "mm_Logoff",       "mm_DB",
    "mm_Properties",   "AdvGlowButton6",
    "AdvGlowButton7",  "AdvGlowButton1",
    "AdvGlowButton2",  "AdvGlowButton3",
    "AdvGlowButton8",  "AdvGlowButton10",
    "AdvGlowButton12", "AdvGlowButton14",
    "AdvGlowButton16", "AdvGlowButton18",
    "AdvGlowButton19",
};
// What every user login enables.
const QStringList Always = {"mm_edit",     "btn_contractchange", "mm_refresh", "btn_refresh",
                            "mm_ChangePW", "mm_Logoff",          "mm_DB"};
// What ContractEdit adds. Each name has to stand in Commands as well, because ordered() drops a
// name it doesn't find there and the expectation would shrink without notice.
const QStringList DetailButtons = {"AdvGlowButton6",  "AdvGlowButton7",  "AdvGlowButton1",  "AdvGlowButton2",
                                   "AdvGlowButton3",  "AdvGlowButton8",  "AdvGlowButton10", "AdvGlowButton12",
                                   "AdvGlowButton14", "AdvGlowButton16", "AdvGlowButton18", "AdvGlowButton19"};

// Looks a control up by its object name anywhere below the main window. Commands mixes menu
// actions and buttons, and QAction is not a QWidget, so both casts are needed.
bool enabled(const QString &name)
{
    // findChild() gives null for an unknown name. Both casts then give null too, and control
    // reaches qFatal().
    QObject *o = Form1->findChild<QObject *>(name);
    if (auto *a = qobject_cast<QAction *>(o))
        return a->isEnabled();
    // A widget also counts as disabled while one of its parents is disabled, so this is the state
    // the user meets, not just the button's own flag.
    if (auto *w = qobject_cast<QWidget *>(o))
        return w->isEnabled();
    // Ends the test program, so a misspelled or renamed control can't pass as a disabled command.
    qFatal("no control %s", qPrintable(name));
}

QStringList enabledCommands()
{
    // The result follows the order of Commands, which lets the caller compare it with ordered() as
    // a plain list.
    QStringList out;
    for (const QString &c : Commands)
        if (enabled(c))
            out << c;
    return out;
}

// The commands in the order of Commands.
QStringList ordered(const QStringList &names)
{
    // Walking Commands instead of the argument also removes duplicates. For "every column" the
    // argument is Always plus Commands, so "mm_edit" comes in twice and goes out once.
    QStringList out;
    for (const QString &c : Commands)
        if (names.contains(c))
            out << c;
    return out;
}

// A group 3 with the given columns True and every other one False.
QString groupWith(const QStringList &trueColumns)
{
    // Builds one value per column in the same order as the names. For {"UserNew"}, the tenth of
    // the 20 columns, that is nine 0s, a 1 and ten 0s. A name that isn't in Columns has no effect.
    QStringList values;
    for (const QString &c : Columns)
        values << (trueColumns.contains(c) ? QStringLiteral("1") : QStringLiteral("0"));
    // The names and the values are filled in together by a single arg() call; both lists must have
    // the same length or the INSERT fails.
    return QStringLiteral("INSERT INTO rights (ID, Title, %1) VALUES (3, 'Probe', %2)")
        .arg(Columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

} // namespace

// The provider is fixed when the object is made, so the same test functions serve both databases.
// Each test function goes through startAndLogin() before it checks anything.
class TstLoginRights : public QObject {
    Q_OBJECT
public:
    explicit TstLoginRights(Provider p) : m_provider(p) {}

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for columnAlone()
    // around each data row, so no row sees the login or the group of the row before.
    void init();
    void cleanup();

    void columnAlone_data();
    void columnAlone();
    void groupChangeCountsAtNextLogin();

private:
    // Starts in user login with rita in group `group`, and logs her in.
    void startAndLogin(const QStringList &statements, int group);
    Provider m_provider;
    // Declared before m_run, so that it is also destroyed after it if the object goes away without
    // cleanup().
    std::unique_ptr<Clock::Override> m_clock;
    std::unique_ptr<fixtures::ProgramRun> m_run;
};

void TstLoginRights::init()
{
    // The database is asked for before anything is created. If the function ends here both
    // pointers stay empty, and resetting them in cleanup() does nothing.
    if (m_provider == Provider::MySQL)
        QV_REQUIRE_MARIADB();
    // The clock must be set before the program run exists, or times taken while it starts would
    // come from the real clock.
    m_clock = std::make_unique<Clock::Override>(Now);
    m_run = std::make_unique<fixtures::ProgramRun>();
}

void TstLoginRights::cleanup()
{
    // The reverse order of init(): the program goes first, so it never runs on the real clock
    // while it shuts down.
    m_run.reset();
    m_clock.reset();
}

void TstLoginRights::startAndLogin(const QStringList &statements, int group)
{
    // The fixed salt of sixteen 'r' bytes makes the stored text the same on each run.
    const QString pw = passwordhash::hashWithSalt(Password, QByteArray(16, 'r'), 1000);
    // The caller's statements come first, so the group row is there before the user row that
    // refers to it. All rows have to be written before start(), because the login below depends on
    // them.
    m_run->prepare(m_provider,
                   statements +
                       QStringList{QStringLiteral("UPDATE optionen SET Login = 2, RefreshTime = 0, maxpasswordage = 0"),
                                   QStringLiteral("INSERT INTO Users (ID, UserID, Lastname, Firstname, Rights, PW, "
                                                  "PWChange, logoncount) VALUES (2, 'rita', 'Rot', 'Rita', %1, '%2', "
                                                  "'2026-12-01 08:00:00', 0)")
                                       .arg(group)
                                       .arg(pw)});
    m_run->start();
    // Without this check a run meant for MariaDB could pass on SQLite unnoticed.
    QCOMPARE(DM->ADOConnection1->provider(), m_provider);
    // Key events and focus depend on the active window, which a test run doesn't get reliably from
    // the desktop.
    QApplication::setActiveWindow(Form1);
    modal::retype(byName<QLineEdit>(Form1, "Edit3"), QStringLiteral("rita"));
    modal::retype(byName<QLineEdit>(Form1, "Edit2"), Password);
    // Return in the password field logs in. The login button is the other way, used in
    // groupChangeCountsAtNextLogin().
    QTest::keyClick(byName<QLineEdit>(Form1, "Edit2"), Qt::Key_Return);
    // A refused login or any other message at the start stops here, before it can look like a
    // missing right.
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
    QVERIFY(!Program.run.StartupPending);
    QVERIFY(byName<QFrame>(Form1, "pnl_MainGrid")->isVisible());
}

void TstLoginRights::columnAlone_data()
{
    QTest::addColumn<QStringList>("columns");  // True in the group; "-" for a group that does not exist
    QTest::addColumn<QStringList>("commands"); // enabled beyond those of every login
    // Index into the five pages named below, from 0 for Allgemein to 4 for Rechte; -1 when no page
    // is granted.
    QTest::addColumn<int>("startTab");
    QTest::addColumn<QString>("pages"); // Allgemein, Ben. Felder, Stammtabellen, Sicherheit, Rechte
    QTest::addColumn<bool>("filter");

    // The baseline: a group that exists but grants nothing leaves just the commands of Always. The
    // next row expects the same from a group without a row.
    QTest::newRow("none") << QStringList() << QStringList() << -1 << "00000" << false;
    QTest::newRow("no such group") << QStringList{"-"} << QStringList() << -1 << "00000" << false;
    QTest::newRow("Design (no design menu here)") << QStringList{"Design"} << QStringList() << -1 << "00000" << false;
    QTest::newRow("Filter") << QStringList{"Filter"} << QStringList() << -1 << "00000" << true;
    QTest::newRow("ContractNew") << QStringList{"ContractNew"} << QStringList{"mm_New", "btn_contractnew"} << -1
                                 << "00000" << false;
    // The change command isn't listed, because each login has it. This right changes its text
    // instead, which columnAlone() checks separately.
    QTest::newRow("ContractEdit") << QStringList{"ContractEdit"} << DetailButtons << -1 << "00000" << false;
    QTest::newRow("ContractDelete") << QStringList{"ContractDelete"} << QStringList{"mm_delete", "btn_Contractdelete"}
                                    << -1 << "00000" << false;
    // "btn_print" is shared: PrintItem, PrintList and PrintList2 each enable it on their own, next
    // to their own menu entries.
    QTest::newRow("PrintItem") << QStringList{"PrintItem"} << QStringList{"mm_print", "Eintragdrucken1", "btn_print"}
                               << -1 << "00000" << false;
    QTest::newRow("PrintList") << QStringList{"PrintList"} << QStringList{"mm_printlist", "Listedrucken1", "btn_print"}
                               << -1 << "00000" << false;
    QTest::newRow("PrintList2") << QStringList{"PrintList2"}
                                << QStringList{"mm_ablaufliste", "Ablauflistedrucken1", "btn_print"} << -1 << "00000"
                                << false;
    QTest::newRow("Export") << QStringList{"Export"} << QStringList{"mm_export", "btn_export"} << -1 << "00000"
                            << false;
    QTest::newRow("UserNew") << QStringList{"UserNew"} << QStringList{"mm_UserNew"} << -1 << "00000" << false;
    QTest::newRow("UserEdit") << QStringList{"UserEdit"} << QStringList{"mm_UserEdit"} << -1 << "00000" << false;
    QTest::newRow("UserDelete") << QStringList{"UserDelete"} << QStringList{"mm_UserDelete"} << -1 << "00000" << false;
    QTest::newRow("UserUnlock") << QStringList{"UserUnlock"} << QStringList{"mm_UserUnlock"} << -1 << "00000" << false;
    QTest::newRow("UserLock") << QStringList{"UserLock"} << QStringList{"mm_UserLock"} << -1 << "00000" << false;
    QTest::newRow("UserPWChnage") << QStringList{"UserPWChnage"} << QStringList{"mm_UserChangePW"} << -1 << "00000"
                                  << false;
    // The first of the settings rights. Each of the five enables the same command and differs in
    // page and start tab: here "00100" and tab 2, Stammtabellen.
    QTest::newRow("TablesEdit") << QStringList{"TablesEdit"} << QStringList{"mm_Properties"} << 2 << "00100" << false;
    QTest::newRow("UserDefinedValues") << QStringList{"UserDefinedValues"} << QStringList{"mm_Properties"} << 1
                                       << "01000" << false;
    QTest::newRow("Config") << QStringList{"Config"} << QStringList{"mm_Properties"} << 0 << "10000" << false;
    QTest::newRow("Security") << QStringList{"Security"} << QStringList{"mm_Properties"} << 3 << "00010" << false;
    QTest::newRow("Rights") << QStringList{"Rights"} << QStringList{"mm_Properties"} << 4 << "00001" << false;
    // The start page is not simply the first granted one: with all five granted it is 3, although
    // page 0 is granted too. The next row shows that 0 goes before 1 when Sicherheit is missing.
    QTest::newRow("all five settings start on Sicherheit")
        << QStringList{"TablesEdit", "UserDefinedValues", "Config", "Rights", "Security"}
        << QStringList{"mm_Properties"} << 3 << "11111" << false;
    QTest::newRow("Config and Ben. Felder start on Allgemein")
        << QStringList{"UserDefinedValues", "Config"} << QStringList{"mm_Properties"} << 0 << "11000" << false;
    // Commands already contains the names of Always; ordered() reduces the doubled names to one
    // each.
    QTest::newRow("every column") << Columns << Commands << 3 << "11111" << true;
}

void TstLoginRights::columnAlone()
{
    QFETCH(QStringList, columns);
    QFETCH(QStringList, commands);
    QFETCH(int, startTab);
    QFETCH(QString, pages);
    QFETCH(bool, filter);
    // For the "-" row no group is inserted and the user gets group 99, so her rights lead to no
    // row of this test.
    const bool noGroup = columns == QStringList{"-"};
    startAndLogin(noGroup ? QStringList() : QStringList{groupWith(columns)}, noGroup ? 99 : 3);

    // Compares the whole list, so one command too many fails just like one missing.
    QCOMPARE(enabledCommands(), ordered(Always + commands));
    const bool mayEdit = columns.contains(QStringLiteral("ContractEdit"));
    QCOMPARE(Program.user.MayEditContracts, mayEdit);
    const QString changeText = mayEdit ? QStringLiteral("Vertrag ändern") : QStringLiteral("Vertrag ansehen");
    QCOMPARE(byName<QAction>(Form1, "mm_edit")->text(), changeText);
    QCOMPARE(byName<QToolButton>(Form1, "btn_contractchange")->text(), changeText);
    QCOMPARE(Program.user.PropertiesStartTab, startTab);
    // Turns the flags into the notation of the data rows: Config and UserDefinedValues give
    // "11000". A changed number of pages fails as well.
    QString shown;
    for (bool p : Program.user.SettingsPages)
        shown += p ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(shown, pages);
    QCOMPARE(byName<QWidget>(Form1, "lyt_Filter")->isVisible(), filter);
    QVERIFY(byName<QWidget>(Form1, "lyt_User")->isVisible());
    QVERIFY(byName<QMenu>(Form1, "mm_Benutzer")->menuAction()->isVisible());

    // the settings dialog opens by its shortcut exactly when it is granted
    QString opened;
    // Must be set up before the key press, because a modal dialog keeps control until it closes.
    // The handler therefore closes it itself; without a dialog, `opened` stays empty.
    const auto handler = modal::onNextModal([&](QDialog *d) {
        opened = d->objectName();
        QTest::mouseClick(byName<QPushButton>(d, "btn_Close"), Qt::LeftButton);
    });
    QTest::keyClick(Form1, Qt::Key_Comma, Qt::ControlModifier);
    // Lets an opening that was only queued happen, so that an empty `opened` really means that no
    // dialog came.
    QCoreApplication::processEvents();
    QCOMPARE(opened, startTab >= 0 ? QStringLiteral("frm_Properties") : QString());
}

void TstLoginRights::groupChangeCountsAtNextLogin()
{
    startAndLogin({groupWith({"UserNew"})}, 3);
    QVERIFY(enabled(QStringLiteral("mm_UserNew")));
    // Changes the group on the program's own connection while rita is logged in, as an
    // administrator might do during her session.
    QSqlQuery q(DM->ADOConnection1->db());
    QVERIFY(q.exec(QStringLiteral("UPDATE rights SET UserNew = 0, UserEdit = 1 WHERE ID = 3")));

    // the login's rights hold: the new-user dialog still opens
    QDialog *userData = Form1->users->frm_UserData();
    QVERIFY(modal::whileShown(userData, [] { byName<QAction>(Form1, "mm_UserNew")->trigger(); }, {}));
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());

    // A logoff and a second login on the same running program, so what changes afterwards comes
    // from the login and not from a restart.
    QTest::mouseClick(byName<QToolButton>(Form1, "btn_logoff"), Qt::LeftButton);
    modal::retype(byName<QLineEdit>(Form1, "Edit3"), QStringLiteral("rita"));
    modal::retype(byName<QLineEdit>(Form1, "Edit2"), Password);
    QTest::mouseClick(byName<QPushButton>(Form1, "BTN_Anmeldung"), Qt::LeftButton);
    // isHidden() asks just about the panel's own state, not whether its parents are on screen.
    QVERIFY(!byName<QFrame>(Form1, "pnl_MainGrid")->isHidden());
    // The two rights have changed places since the first login, which shows that the old ones were
    // replaced and not added to.
    QVERIFY(!enabled(QStringLiteral("mm_UserNew")));
    QVERIFY(enabled(QStringLiteral("mm_UserEdit")));
    // an enabled-by-hand command still refuses what the group no longer grants
    byName<QAction>(Form1, "mm_UserNew")->setEnabled(true);
    // The action was just enabled by hand because trigger() does nothing on a disabled one. The
    // command's own check of the right is what is tested here.
    bool shown = false;
    const auto handler = modal::onNextModal([](QDialog *) {}, &shown);
    byName<QAction>(Form1, "mm_UserNew")->trigger();
    QCoreApplication::processEvents();
    QVERIFY(!shown);
    // The list was still empty before the logoff, so this one message belongs to the second login.
    QCOMPARE(m_run->dialogs().messageTexts(),
             QStringList{QStringLiteral("Sie haben keine Berechtigung für diesen Befehl.")});
}

QV_MAIN_BOTH_BACKENDS(TstLoginRights, QApplication)
#include "tst_loginrights.moc"
