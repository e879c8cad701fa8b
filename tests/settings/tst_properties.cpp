// The settings dialog on a running program, on SQLite and on the private
// MariaDB server, driven through its widgets: the checks of "Schließen" in
// their order with nothing stored after a refusal, the program password
// and its mask, switching to user login with the administrator's password
// confirmed or not, the titles of the user-defined fields (no other row of
// Columns), the pages the login opened and the first page, the currency and
// company fields with their question and names that hold quotes, the
// rights-group buttons, and every page laid out.
#include "tests/support/byname.h"
#include "app/tform1.h"
#include "contractlist/autorefresh.h"
#include "data/datamodule.h"
#include "data/passwordhash.h"
#include "data/programstate.h"
#include "data/rightsgroupcheck.h"
#include "settings/namecombo.h"
#include "settings/tfrm_properties.h"
#include "tests/support/fixtures.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"
#include "users/tfrm_userpassword.h"
#include "users/useradministration.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

using fixtures::count;
using fixtures::dbValue;

// This text and the ones below are compared with the recorded messages letter by letter, so they
// have to be kept exactly as the dialog shows them.
const QString LeadTimeMissing = QStringLiteral(
    "Sie haben die automatische Wiedervrolage aktiviert, jedoch keinen Wiedervorlagezeitraum defeiniert!");
const QString SecondsMissing =
    QStringLiteral("Sie haben die automatische Aktualisierung aktiviert, jedoch keinen Zeit defeiniert!");
const QString NoCompany =
    QStringLiteral("Um die Mandantenfunktion zu deaktivieren müssen Sie ein Standardunternehmen definieren.");
// The line breaks belong to the compared text, the first as \r\n like the second.
const QString AddQuestion = QStringLiteral("ACHTUNG!\r\nIhre Eingabe existiert noch nicht in der Auswahl.\r\n"
                                           "Soll Ihre Eingabe hinzugefügt werden?");
const QString AdminInfo =
    QStringLiteral("Bitte definieren Sie noch das Passwort des Administratores (BenutzerID: Admin)");
const QString DeleteQuestion = QStringLiteral("Soll das ausgewählte Recht wirklch gelöscht werden?");
// Marks a field that a data row does not type into. typeInto compares the whole text, so "-1" is
// still typed and just a lone "-" means hands off.
const QString Untouched = QStringLiteral("-");

// Builds the message that names the field and its lowest allowed number. Lead time and refresh
// seconds pass 1; password age and lock minutes use the default 0, so there a zero is a valid
// entry.
QString atLeast(const QString &field, int minimum = 0)
{
    return QStringLiteral("Bitte geben Sie bei „%1“ eine ganze Zahl ab %2 ein.").arg(field).arg(minimum);
}
// The same for the two numbers that have an upper limit as well, the minimum password length and
// the password attempts.
QString upTo127(const QString &field)
{
    return QStringLiteral("Bitte geben Sie bei „%1“ eine ganze Zahl von 0 bis 127 ein.").arg(field);
}

void click(QAbstractButton *b)
{
    // QTest would send a click to a disabled button without any effect, and the test would fail
    // later and far from the cause; so the button is checked first and named in the failure. A
    // failed check leaves this helper, not the test that called it.
    QVERIFY2(b->isVisible() && b->isEnabled(), qPrintable(b->objectName()));
    // a box or radio button reacts on its indicator and text, at its left end
    const bool box = qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b);
    // With a wide box the centre can lie beyond its text, where a click does nothing; 8 pixels
    // from the left edge, at half height, hits the indicator.
    QTest::mouseClick(b, Qt::LeftButton, {}, box ? QPoint(8, b->height() / 2) : b->rect().center());
}

// Ticks or unticks a box with a click, as a person does.
void setTicked(QAbstractButton *box, bool on)
{
    // A click turns the state over, so a box that already stands right must not be clicked.
    // Whatever the dialog does on a change then does not run either.
    if (box->isChecked() != on)
        click(box);
}

void typeInto(QLineEdit *e, const QString &text)
{
    // An empty text is not the same as Untouched: it empties the field.
    if (text == Untouched)
        return;
    // Fields on a page that is not shown, or switched off by their box, fail here. The tests
    // therefore open the page and set the box before they type.
    QVERIFY2(e->isVisible() && e->isEnabled(), qPrintable(e->objectName()));
    modal::retype(e, text);
}

// Types a name into a name field and leaves it with Tab.
void typeName(NameCombo *c, const QString &text)
{
    QTest::mouseClick(c->lineEdit(), Qt::LeftButton);
    // An editable combo box is the focus proxy of its line edit, so the focus lies on the box
    // although the line edit was clicked. Tab is sent to the focused widget for the same reason.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(c));
    modal::retype(c->lineEdit(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents(); // a field given the focus back gets it now
}

QString focusName()
{
    // Gives an empty name when nothing has the focus, so that a comparison fails with a readable
    // text and not with a null pointer.
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

// The options row as text, column by column.
QStringList optionsRow()
{
    // Tests take this list before and after a refused or failed store and compare the two. It
    // reads the database and not Program.options, which some controls change at once.
    QSqlQuery q(DM->ADOConnection1->db());
    // The loop below reads 14 values; a column added to or removed from this statement needs the
    // same change there. A query that fails gives an empty list.
    q.exec(QStringLiteral(
        "SELECT WVZeitraum, RefreshTime, DefaultCur, Login, minpasswordlength, maxpasswordage, maxlogon, "
        "unlockcontract, StdUnternehmen, AutoWV, complexpassword, Mandanten, ShowFiles, Login1Password "
        "FROM optionen"));
    QStringList out;
    while (q.next())
        for (int i = 0; i < 14; ++i)
            out << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
    return out;
}

// Every row of Columns as "ID|Fieldname|FieldTitle|Width|Position|Visible".
QStringList columnsTable()
{
    QSqlQuery q(DM->ADOConnection1->db());
    // Sorted by ID so that two snapshots line up row by row whatever order the back end returns.
    q.exec(QStringLiteral("SELECT ID, Fieldname, FieldTitle, Width, Position, Visible FROM Columns ORDER BY ID"));
    QStringList out;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < 6; ++i)
            row << q.value(i).toString();
        // titlesOfTheUserDefinedFields splits the rows at this character again, so no title used
        // in the tests may contain it.
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// Gives the stored hash, or an empty text when the column is NULL.
QString storedPassword() { return dbValue(QStringLiteral("SELECT Login1Password FROM optionen")).toString(); }

} // namespace

class TstProperties : public QObject {
    Q_OBJECT
public:
    // The back end is kept for the object's life and handed to each run by startWith.
    explicit TstProperties(Provider p) : m_provider(p) {}

private slots:
    void init();
    void cleanup();

    void closeChecksEveryField_data();
    void closeChecksEveryField();
    void boxesTakeEffectAtOnce();
    void multiCompanyNeedsACompany();
    void failedStoreKeepsEverything();
    void unreadableSettingsCloseTheDialog();
    void programPassword_data();
    void programPassword();
    void loginModeNotSet();
    void switchToUserLogin_data();
    void switchToUserLogin();
    void titlesOfTheUserDefinedFields_data();
    void titlesOfTheUserDefinedFields();
    void pagesOfTheLogin_data();
    void pagesOfTheLogin();
    void ctrlTabPassesOverPages_data();
    void ctrlTabPassesOverPages();
    void nameFields_data();
    void nameFields();
    void escapeGivesTheNameBack();
    void rightsGroups();
    void everyPageLaidOut();

private:
    // Prepares the database with the statements, starts the program on it and drops the messages
    // recorded so far. Each test calls it once and first; everything that uses DM, Form1 or
    // frm_Properties comes after it.
    void startWith(const QStringList &statements = {});
    // Opens the dialog from the menu and runs the steps while it shows;
    // false when it did not show.
    bool openDialog(const std::function<void()> &steps);
    void asUser(int rightsId);
    // The settings pages a login opened: "1" or "0" per page, 0 to 4, and
    // the page shown first; under user login as a user of group 1.
    void grantPages(bool userLogin, const QString &pages, int startTab);

    Provider m_provider;
    // Made new by init for each test and data row, so that dropped tables and changed options end
    // with the test that made them.
    std::unique_ptr<fixtures::ProgramRun> m_run;
};

void TstProperties::init()
{
    if (m_provider == Provider::MySQL)
        QV_REQUIRE_MARIADB();
    // Creates the run but does not start it: the tests bring their own statements, which have to
    // be in the database before the program starts.
    m_run = std::make_unique<fixtures::ProgramRun>();
}

void TstProperties::cleanup() { m_run.reset(); }

void TstProperties::startWith(const QStringList &statements)
{
    // The order matters: statements first, then the start that reads them. A test that wants to
    // change the database behind the running program does so after this call.
    m_run->prepare(m_provider, statements);
    m_run->start();
    QCOMPARE(DM->ADOConnection1->provider(), m_provider);
    // From here on the record holds just the messages the test itself causes, which lets tests
    // compare the complete list.
    m_run->dialogs().clearRecords();
}

bool TstProperties::openDialog(const std::function<void()> &steps)
{
    // Stays false when no modal dialog came up. Tests that need the dialog check it, so that a
    // test cannot pass because its steps did not run.
    bool ran = false;
    // Set up before the menu is triggered, because trigger() comes back only after the modal
    // dialog has ended. Whatever a test wants to know about the open dialog it has to read inside
    // the steps and carry out in variables.
    const auto handler = modal::onNextModal(
        [&](QDialog *d) {
            // If another dialog came up, the comparison fails and leaves the lambda, so the steps
            // do not run on the wrong window.
            QCOMPARE(d, static_cast<QDialog *>(frm_Properties));
            steps();
        },
        &ran);
    QAction *menu = byName<QAction>(Form1, "mm_Properties");
    // Wrapped in a lambda because QVERIFY returns without a value on failure, which does not
    // compile in a function that returns bool.
    [&] { QVERIFY(menu->isEnabled()); }();
    menu->trigger();
    return ran;
}

// A logged-in user of the rights group, as a successful user login leaves it.
void TstProperties::asUser(int rightsId)
{
    // The stored row and the running program are set to the same login mode, so that a snapshot of
    // the row taken afterwards already has Login = 2 and a later comparison is not upset by it.
    fixtures::execAll(*DM, {QStringLiteral("UPDATE optionen SET Login = 2")});
    Program.options.LoginMode = quint8(LoginKind::UserLogin);
    // User 1 is logged in whatever the group is; rightsId alone decides what that user may do.
    Program.user.CurrentUserId = 1;
    Program.user.CurrentRightsId = rightsId;
    // what the login grants that group
    fixtures::grantRightsOfGroup(rightsId);
}

void TstProperties::grantPages(bool userLogin, const QString &pages, int startTab)
{
    // Comes before the flags are set, so that the pages named by the test have the last word over
    // those that the group's rights grant.
    if (userLogin)
        asUser(1);
    // Reads five characters, one per page: "10011" opens the pages 0, 3 and 4. A shorter text
    // would be read beyond its end.
    for (int i = 0; i < 5; ++i)
        Program.user.SettingsPages[size_t(i)] = pages.at(i) == QLatin1Char('1');
    // Taken as given, even if the page is not among the opened ones; the data rows use -1 when
    // there is no page at all.
    Program.user.PropertiesStartTab = startTab;
}

// ---- "Schließen" --------------------------------------------------------------------

void TstProperties::closeChecksEveryField_data()
{
    QTest::addColumn<int>("mode"); // 1 program password; 2 user login, a user logged in
    QTest::addColumn<bool>("autoWV");
    QTest::addColumn<QString>("lead");
    QTest::addColumn<QString>("seconds"); // empty: the refresh box unticked
    QTest::addColumn<QString>("minLength");
    QTest::addColumn<QString>("age");
    QTest::addColumn<QString>("attempts");
    QTest::addColumn<QString>("unlock");
    QTest::addColumn<QString>("pw");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<bool>("complex");
    QTest::addColumn<QString>("message"); // empty: stored and closed
    QTest::addColumn<QString>("focus");

    // Ten characters long, which just meets the minimum of 10 used by most rows and falls short of
    // the 12 in the row on the new minimum.
    const QString pw = QStringLiteral("Neu-Pass22");
    // The tag decides the first column: names that begin with "lock" run under user login (2), all
    // others with the program password (1). The lock minutes can be typed under user login only,
    // so a row on them needs such a name, and renaming a row can change its mode.
    auto row = [&](const char *tag) -> QTestData & {
        return QTest::newRow(tag) << (QByteArray(tag).startsWith("lock") ? 2 : 1);
    };
    // The base case. The rows that refuse something differ from it in the field under test, so the
    // expected message can come from that field alone.
    row("all fine") << true << "4"
                    << "60"
                    << "10"
                    << "30"
                    << "3"
                    << "20" << pw << pw << true << ""
                    << "";
    // Blanks before and after a number are accepted and have to be stored without them; the test
    // trims its own expectation the same way.
    row("blanks around numbers") << true << " 4 "
                                 << "60 "
                                 << " 10"
                                 << "30"
                                 << "3"
                                 << " 20 " << pw << pw << true << ""
                                 << "";
    // With the box off, the field is not typed into, and the stored lead time of 2 weeks has to
    // stay.
    row("lead time of a box not ticked is not read") << false << Untouched << "60"
                                                     << "10"
                                                     << "30"
                                                     << "3"
                                                     << "20" << pw << pw << true << ""
                                                     << "";
    // An empty lead time and one of zero, also written "00", both count as missing and get the
    // message without a range.
    row("lead time empty") << true << ""
                           << "60"
                           << "10"
                           << "30"
                           << "3"
                           << "20" << pw << pw << true << LeadTimeMissing << "edt_WVSetzen";
    row("lead time 00") << true << "00"
                        << "60"
                        << "10"
                        << "30"
                        << "3"
                        << "20" << pw << pw << true << LeadTimeMissing << "edt_WVSetzen";
    // A negative number and a text with a word after the number get the other message, the one
    // that names the field and its lowest value 1.
    row("lead time negative") << true << "-1"
                              << "60"
                              << "10"
                              << "30"
                              << "3"
                              << "20" << pw << pw << true << atLeast("Wochen vor Kündigungstermin", 1)
                              << "edt_WVSetzen";
    row("lead time no number") << true << "4 Wochen"
                               << "60"
                               << "10"
                               << "30"
                               << "3"
                               << "20" << pw << pw << true << atLeast("Wochen vor Kündigungstermin", 1)
                               << "edt_WVSetzen";
    // Zero seconds count as missing although the box is ticked; a negative number, in the next
    // row, gets the message with the range.
    row("seconds 0") << true << "4"
                     << "0"
                     << "10"
                     << "30"
                     << "3"
                     << "20" << pw << pw << true << SecondsMissing << "edt_Aktualisierug";
    row("seconds negative") << true << "4"
                            << "-5"
                            << "10"
                            << "30"
                            << "3"
                            << "20" << pw << pw << true << atLeast("Anzeige automatisch aktualisieren … Sekunden", 1)
                            << "edt_Aktualisierug";
    // 128 is the first number above the limit of 127.
    row("minimum length 128") << true << "4"
                              << "60"
                              << "128"
                              << "30"
                              << "3"
                              << "20" << pw << pw << true << upTo127("minimale Passwortlänge") << "edt_PWLength";
    row("minimum length negative") << true << "4"
                                   << "60"
                                   << "-1"
                                   << "30"
                                   << "3"
                                   << "20" << pw << pw << true << upTo127("minimale Passwortlänge") << "edt_PWLength";
    row("password age negative") << true << "4"
                                 << "60"
                                 << "10"
                                 << "-3"
                                 << "3"
                                 << "20" << pw << pw << true << atLeast("Passwortablauf nach … Tage(n)") << "edt_PWage";
    // 300 is above the limit of 127. Cut down to 8 bits it would read as 44 and look valid, so the
    // check has to see the full number.
    row("attempts beyond 8 bits") << true << "4"
                                  << "60"
                                  << "10"
                                  << "30"
                                  << "300"
                                  << "20" << pw << pw << true << upTo127("Sperren nach … Passwortversuchen")
                                  << "edt_PWCount";
    // Here an empty field is refused, while empty password rules are taken as 0.
    row("lock minutes empty") << true << "4"
                              << "60"
                              << "10"
                              << "30"
                              << "3"
                              << "" << pw << pw << true << atLeast("Vertragssperren nach … Minuten aufheben")
                              << "edt_unlockcontract";
    // Zero lies within the allowed range and is stored, which sets this field apart from lead time
    // and seconds.
    row("lock minutes 0 is allowed") << true << "4"
                                     << "60"
                                     << "10"
                                     << "30"
                                     << "3"
                                     << "0" << pw << pw << true << ""
                                     << "";
    row("lock minutes negative") << true << "4"
                                 << "60"
                                 << "10"
                                 << "30"
                                 << "3"
                                 << "-20" << pw << pw << true << atLeast("Vertragssperren nach … Minuten aufheben")
                                 << "edt_unlockcontract";
    // Minimum length, password age and attempts are left empty, and each has to be stored as 0.
    row("empty numbers of the rules are 0") << true << "4"
                                            << "60"
                                            << ""
                                            << ""
                                            << ""
                                            << "20" << pw << pw << true << ""
                                            << "";
    // Both password fields are empty. The missing password is reported and not its length,
    // although an empty text is shorter than 10 as well.
    row("password missing") << true << "4"
                            << "60"
                            << "10"
                            << "30"
                            << "3"
                            << "20"
                            << ""
                            << "" << true << "Passwort fehlt!"
                            << "edt_PW";
    // The minimum typed in the same dialog, 12, already applies to the password with its 10
    // characters, before anything is stored.
    row("too short under the new minimum")
        << true << "4"
        << "60"
        << "12"
        << "30"
        << "3"
        << "20" << pw << pw << true << "Das neue Passwort unterschreitet die minimale Passwortlänge von 12 Zeichen."
        << "edt_PW";
    // Two things are wrong, a password of three characters and no repetition; the length has to be
    // named first.
    row("length before repetition") << true << "4"
                                    << "60"
                                    << "10"
                                    << "30"
                                    << "3"
                                    << "20"
                                    << "Ab1"
                                    << "" << true
                                    << "Das neue Passwort unterschreitet die minimale Passwortlänge von 10 Zeichen."
                                    << "edt_PW";
    // An empty repetition has its own message and takes the focus to the repetition field, while
    // two different passwords lead back to the first field.
    row("repetition missing") << true << "4"
                              << "60"
                              << "10"
                              << "30"
                              << "3"
                              << "20" << pw << "" << true << "Passwort Wiederholung fehlt!"
                              << "edt_PWWiederholung";
    row("passwords differ") << true << "4"
                            << "60"
                            << "10"
                            << "30"
                            << "3"
                            << "20" << pw << "Neu-Pass23" << true << "Passwöter stimmen nicht überein!"
                            << "edt_PW";
    // Eleven characters, so the length of 10 is met and just the rules for complex passwords can
    // refuse it. The next row stores the same password with these rules off.
    row("rules") << true << "4"
                 << "60"
                 << "10"
                 << "30"
                 << "3"
                 << "20"
                 << "neupasswort"
                 << "neupasswort" << true << "Das neue Passwort entspricht nicht den Passwortregeln!"
                 << "edt_PW";
    row("rules off") << true << "4"
                     << "60"
                     << "10"
                     << "30"
                     << "3"
                     << "20"
                     << "neupasswort"
                     << "neupasswort" << false << ""
                     << "";
    // Several fields are wrong at once, among them lead time, seconds, minimum length and
    // attempts. One message is expected, for the lead time, so the checks stop at the first field
    // they refuse.
    row("lock minutes: the first bad field wins")
        << true << "-1"
        << "0"
        << "200"
        << "-1"
        << "300"
        << ""
        << ""
        << "" << true << atLeast("Wochen vor Kündigungstermin", 1) << "edt_WVSetzen";
}

void TstProperties::closeChecksEveryField()
{
    QFETCH(int, mode);
    QFETCH(bool, autoWV);
    QFETCH(QString, lead);
    QFETCH(QString, seconds);
    QFETCH(QString, minLength);
    QFETCH(QString, age);
    QFETCH(QString, attempts);
    QFETCH(QString, unlock);
    QFETCH(QString, pw);
    QFETCH(QString, repeat);
    QFETCH(bool, complex);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // Comes before the snapshots, and so does asUser: both change the options row, and the
    // comparison has to see just what the dialog did.
    startWith();
    if (mode == 2)
        asUser(1);
    const QStringList rowBefore = optionsRow();
    const QStringList columnsBefore = columnsTable();
    // A copy, not a reference, so that it keeps the old values while the dialog works on
    // Program.options.
    const ProgramOptions optionsBefore = Program.options;

    bool stillOpen = false;
    QString focusAfter;
    QVERIFY(openDialog([&] {
        click(byName<QToolButton>(frm_Properties, "btn_config"));
        // The box goes before its field, because an unticked box switches the field off and
        // typeInto would refuse it.
        setTicked(byName<QCheckBox>(frm_Properties, "chk_SetzeWV"), autoWV);
        typeInto(byName<QLineEdit>(frm_Properties, "edt_WVSetzen"), lead);
        setTicked(byName<QCheckBox>(frm_Properties, "chk_Aktualisierung"), !seconds.isEmpty());
        if (!seconds.isEmpty())
            typeInto(byName<QLineEdit>(frm_Properties, "edt_Aktualisierug"), seconds);
        click(byName<QToolButton>(frm_Properties, "btn_UserDefined"));
        // Typed in every row: after a refusal the title must be neither in the table nor in the
        // program, after a store in both.
        typeInto(byName<QLineEdit>(frm_Properties, "edt_UDef2"), QStringLiteral("Neuer Titel"));
        click(byName<QToolButton>(frm_Properties, "btn_Security"));
        // Under user login the radio button is already set by asUser and the program password's
        // fields are not in use, so this part is left out.
        if (mode == 1) {
            click(byName<QRadioButton>(frm_Properties, "rbtn_simplelogin"));
            typeInto(byName<QLineEdit>(frm_Properties, "edt_PW"), pw);
            typeInto(byName<QLineEdit>(frm_Properties, "edt_PWWiederholung"), repeat);
        }
        // The minimum is typed after the password, so the length can be judged correctly only when
        // "Schließen" reads all the fields.
        typeInto(byName<QLineEdit>(frm_Properties, "edt_PWLength"), minLength);
        typeInto(byName<QLineEdit>(frm_Properties, "edt_PWage"), age);
        typeInto(byName<QLineEdit>(frm_Properties, "edt_PWCount"), attempts);
        if (mode == 2)
            typeInto(byName<QLineEdit>(frm_Properties, "edt_unlockcontract"), unlock); // usable under user login only
        setTicked(byName<QCheckBox>(frm_Properties, "chkbx_complex"), complex);
        click(byName<QPushButton>(frm_Properties, "btn_Close"));
        // Read here because the dialog is over once openDialog returns, whether or not "Schließen"
        // had closed it.
        stillOpen = frm_Properties->isVisible();
        focusAfter = focusName();
    }));

    // A refusal leaves everything as it was: one message, the focus in the field it names, the
    // database and the values of the running program unchanged.
    if (!message.isEmpty()) {
        QCOMPARE(m_run->dialogs().messageTexts(), QStringList{message});
        QVERIFY(stillOpen);
        QCOMPARE(focusAfter, focus);
        QCOMPARE(optionsRow(), rowBefore);
        QCOMPARE(columnsTable(), columnsBefore);
        QCOMPARE(Program.options.MinPasswordLength, optionsBefore.MinPasswordLength);
        QCOMPARE(Program.options.UnlockContractMinutes, optionsBefore.UnlockContractMinutes);
        // Index 1 is the second field, as the titles are counted from 0.
        QCOMPARE(Program.grid.BenDefTitles[1], QStringLiteral("Benutzerfeld 2"));
        return;
    }
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
    QVERIFY(!stillOpen);
    QCOMPARE(frm_Properties->result(), int(QDialog::Accepted));
    // With the box off the stored lead time of 2 remains; otherwise the typed number counts, for
    // example " 4 " as 4.
    const int wv = autoWV ? lead.trimmed().toInt() : 2;
    QCOMPARE(dbValue(QStringLiteral("SELECT WVZeitraum FROM optionen")).toInt(), wv);
    QCOMPARE(dbValue(QStringLiteral("SELECT RefreshTime FROM optionen")).toInt(), seconds.trimmed().toInt());
    QCOMPARE(dbValue(QStringLiteral("SELECT Login FROM optionen")).toInt(), mode);
    QCOMPARE(dbValue(QStringLiteral("SELECT minpasswordlength FROM optionen")).toInt(), minLength.trimmed().toInt());
    QCOMPARE(dbValue(QStringLiteral("SELECT maxpasswordage FROM optionen")).toInt(), age.trimmed().toInt());
    QCOMPARE(dbValue(QStringLiteral("SELECT maxlogon FROM optionen")).toInt(), attempts.trimmed().toInt());
    // Under the program password the lock minutes are not typed, and the 15 already stored have to
    // stay.
    const int unlockMinutes = mode == 2 ? unlock.trimmed().toInt() : 15;
    QCOMPARE(dbValue(QStringLiteral("SELECT unlockcontract FROM optionen")).toInt(), unlockMinutes);
    QCOMPARE(dbValue(QStringLiteral("SELECT complexpassword FROM optionen")).toBool(), complex);
    // The password must not be readable in the stored text, and the stored hash has to verify it.
    // Under user login no program password was typed, so nothing is checked.
    const QString hash = storedPassword();
    if (mode == 1) {
        QVERIFY(!hash.contains(pw));
        QCOMPARE(VerifyPassword(pw, hash), PasswordMatch::Match);
    }
    QCOMPARE(dbValue(QStringLiteral("SELECT FieldTitle FROM Columns WHERE Fieldname = 'BenDef2'")).toString(),
             QStringLiteral("Neuer Titel"));
    // the program-wide values and the timer follow
    QCOMPARE(Program.options.WVZeitraum, wv);
    QCOMPARE(int(Program.options.MinPasswordLength), minLength.trimmed().toInt());
    QCOMPARE(Program.options.UnlockContractMinutes, unlockMinutes);
    // Every row that is stored types 60 seconds, so 60 can stand here as a fixed number; the timer
    // counts in milliseconds and runs at 60000.
    QCOMPARE(Program.options.RefreshSeconds, 60);
    QVERIFY(Form1->tmr_refresh->isActive());
    QCOMPARE(Form1->tmr_refresh->interval(), 60000);
    QCOMPARE(Program.grid.BenDefTitles[1], QStringLiteral("Neuer Titel"));
}

void TstProperties::multiCompanyNeedsACompany()
{
    startWith({QStringLiteral("INSERT INTO Unternehmen (UID, Bezeichnung) VALUES (5, 'Acme')")});
    // Taken before the first dialog and compared after it, since that one ends with a refusal.
    const QStringList rowBefore = optionsRow();
    bool tickedAgain = false, stillOpen = false;
    QStringList firstMessages;
    QVERIFY(openDialog([&] {
        // the reserved first entry is selected: the box cannot be unticked
        QCOMPARE(byName<NameCombo>(frm_Properties, "cbb__UnternehmenBez")->currentIndex(), 0);
        // The click takes the tick away, the dialog shows its message and sets the tick again;
        // state and messages are read at once, before the next step adds to them.
        click(byName<QCheckBox>(frm_Properties, "chk_Mandantfaehig"));
        tickedAgain = byName<QCheckBox>(frm_Properties, "chk_Mandantfaehig")->isChecked();
        firstMessages = m_run->dialogs().messageTexts();
        // with a company it can; a name field emptied afterwards names none
        typeName(byName<NameCombo>(frm_Properties, "cbb__UnternehmenBez"), QStringLiteral("acme"));
        // The name was typed in small letters and the field shows it as it is stored, so the
        // company was found and not asked about.
        QCOMPARE(byName<NameCombo>(frm_Properties, "cbb__UnternehmenBez")->currentText(), QStringLiteral("Acme"));
        click(byName<QCheckBox>(frm_Properties, "chk_Mandantfaehig"));
        QVERIFY(!byName<QCheckBox>(frm_Properties, "chk_Mandantfaehig")->isChecked());
        // The box is already off when the company is taken away again, so it is up to "Schließen"
        // to notice that no standard company is left.
        typeName(byName<NameCombo>(frm_Properties, "cbb__UnternehmenBez"), QString());
        click(byName<QPushButton>(frm_Properties, "btn_Close"));
        stillOpen = frm_Properties->isVisible();
    }));
    QVERIFY(tickedAgain);
    QCOMPARE(firstMessages, QStringList{NoCompany});
    // The first message comes from the box, the second from "Schließen". The extra parentheses
    // keep the macro from taking the comma inside the braces for one between its arguments.
    QCOMPARE(m_run->dialogs().messageTexts(), (QStringList{NoCompany, NoCompany}));
    QVERIFY(stillOpen);
    QCOMPARE(optionsRow(), rowBefore);

    // chosen again and closed: stored
    QVERIFY(openDialog([&] {
        typeName(byName<NameCombo>(frm_Properties, "cbb__UnternehmenBez"), QStringLiteral("Acme"));
        click(byName<QCheckBox>(frm_Properties, "chk_Mandantfaehig"));
        click(byName<QPushButton>(frm_Properties, "btn_Close"));
    }));
    // In the second dialog company and box are both set properly, so the key 5 of 'Acme' and the
    // switched-off box arrive in the database and in the running program.
    QCOMPARE(dbValue(QStringLiteral("SELECT StdUnternehmen FROM optionen")).toInt(), 5);
    QCOMPARE(dbValue(QStringLiteral("SELECT Mandanten FROM optionen")).toBool(), false);
    QCOMPARE(Program.options.StdUnternehmen, 5);
    QVERIFY(!Program.options.Mandanten);
}

void TstProperties::boxesTakeEffectAtOnce()
{
    startWith({QStringLiteral("UPDATE optionen SET RefreshTime = 30")});
    // The program's value is set to the stored one, so that the dialog opens with its refresh box
    // ticked and 30 in the field.
    Program.options.RefreshSeconds = 30;
    // Each control's effect is read straight after its click and compared after the dialog is
    // over, since later clicks overwrite it.
    QString leadOff, leadOn, secondsOff, secondsOn;
    bool autoWVOff = true, leadEnabledOff = true;
    int secondsAtOnce = -1;
    QVERIFY(openDialog([&] {
        QCOMPARE(byName<QLineEdit>(frm_Properties, "edt_Aktualisierug")->text(), QStringLiteral("30"));
        // The box is ticked when the dialog opens. This click takes the tick away, which has to
        // show 0, switch the field off and clear Program.options.AutoWV before "Schließen".
        click(byName<QCheckBox>(frm_Properties, "chk_SetzeWV"));
        leadOff = byName<QLineEdit>(frm_Properties, "edt_WVSetzen")->text();
        leadEnabledOff = byName<QLineEdit>(frm_Properties, "edt_WVSetzen")->isEnabled();
        autoWVOff = Program.options.AutoWV;
        click(byName<QCheckBox>(frm_Properties, "chk_SetzeWV"));
        leadOn = byName<QLineEdit>(frm_Properties, "edt_WVSetzen")->text();
        click(byName<QCheckBox>(frm_Properties, "chk_Aktualisierung"));
        secondsOff = byName<QLineEdit>(frm_Properties, "edt_Aktualisierug")->text();
        // The running program stops refreshing at once, without waiting for a store.
        secondsAtOnce = Program.options.RefreshSeconds;
        click(byName<QCheckBox>(frm_Properties, "chk_Aktualisierung"));
        // Unlike the lead time, the old 30 does not come back: the program's value was already set
        // to 0 by the click before, and that is what the field shows.
        secondsOn = byName<QLineEdit>(frm_Properties, "edt_Aktualisierug")->text();
        click(byName<QPushButton>(frm_Properties, "btn_Close")); // "0" seconds are refused
        // Takes the tick off again, so the seconds are no longer needed and the second "Schließen"
        // goes through.
        click(byName<QCheckBox>(frm_Properties, "chk_Aktualisierung"));
        click(byName<QPushButton>(frm_Properties, "btn_Close"));
    }));
    QCOMPARE(leadOff, QStringLiteral("0"));
    QVERIFY(!leadEnabledOff);
    QVERIFY(!autoWVOff);
    QCOMPARE(leadOn, QStringLiteral("2")); // the stored lead time is still there
    QCOMPARE(secondsOff, QString());
    QCOMPARE(secondsAtOnce, 0);
    QCOMPARE(secondsOn, QStringLiteral("0"));
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{SecondsMissing});
    // An unticked refresh is stored as 0 seconds, while the lead time whose box was ticked again
    // is stored as the 2 it had before.
    QCOMPARE(dbValue(QStringLiteral("SELECT RefreshTime FROM optionen")).toInt(), 0);
    QCOMPARE(dbValue(QStringLiteral("SELECT WVZeitraum FROM optionen")).toInt(), 2);
    QVERIFY(!Form1->tmr_refresh->isActive());
}

void TstProperties::failedStoreKeepsEverything()
{
    startWith();
    const QStringList rowBefore = optionsRow();
    bool stillOpen = false;
    QString lead, title;
    QVERIFY(openDialog([&] {
        // The change on the first page goes to the options row, the one on the titles' page to the
        // table that is about to vanish, so one part of the store could succeed and the other has
        // to fail.
        typeInto(byName<QLineEdit>(frm_Properties, "edt_WVSetzen"), QStringLiteral("5"));
        click(byName<QToolButton>(frm_Properties, "btn_UserDefined"));
        typeInto(byName<QLineEdit>(frm_Properties, "edt_UDef4"), QStringLiteral("Kostenstelle"));
        // the titles' table goes away while the dialog is open
        fixtures::execAll(*DM, {QStringLiteral("DROP TABLE Columns")});
        click(byName<QPushButton>(frm_Properties, "btn_Close"));
        // After the failure the dialog stays open and both fields keep what was typed, so nothing
        // has to be entered again.
        stillOpen = frm_Properties->isVisible();
        lead = byName<QLineEdit>(frm_Properties, "edt_WVSetzen")->text();
        title = byName<QLineEdit>(frm_Properties, "edt_UDef4")->text();
    }));
    QVERIFY(stillOpen);
    const QStringList messages = m_run->dialogs().messageTexts();
    QCOMPARE(messages.size(), 1);
    // Just the beginning is compared; the rest of the message is shown as part of the failure
    // text.
    QVERIFY2(messages[0].startsWith(QLatin1String("Die Einstellungen konnten nicht gespeichert werden:\n")),
             qPrintable(messages[0]));
    // the options row written first is rolled back with the titles
    QCOMPARE(optionsRow(), rowBefore);
    // The program goes on with its old values, as they may change only after the whole store has
    // succeeded.
    QCOMPARE(Program.options.WVZeitraum, 2);
    QCOMPARE(Program.grid.BenDefTitles[3], QStringLiteral("Benutzerfeld 4"));
    QCOMPARE(lead, QStringLiteral("5"));
    QCOMPARE(title, QStringLiteral("Kostenstelle"));
}

void TstProperties::unreadableSettingsCloseTheDialog()
{
    startWith();
    // Dropped after the start, so the program itself comes up normally and the first thing to miss
    // the table is the dialog.
    fixtures::execAll(*DM, {QStringLiteral("DROP TABLE Waehrung")});
    const QStringList rowBefore = optionsRow();
    // The result is not checked and the steps are empty: what counts is that the dialog ends by
    // itself, with or without having been seen.
    openDialog([] {});
    // Gives a close that is still waiting in the event queue the chance to happen before the
    // dialog is looked at.
    QCoreApplication::processEvents();
    QVERIFY(!frm_Properties->isVisible());
    // Abort sets this end apart from a stored one, which leaves QDialog::Accepted.
    QCOMPARE(frm_Properties->result(), Tfrm_Properties::Abort);
    const QStringList messages = m_run->dialogs().messageTexts();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith(QLatin1String("Die Einstellungen konnten nicht gelesen werden:\n")),
             qPrintable(messages[0]));
    QCOMPARE(optionsRow(), rowBefore);
}

// ---- the program password ---------------------------------------------------------------

void TstProperties::programPassword_data()
{
    QTest::addColumn<bool>("stored");   // a program password is stored
    QTest::addColumn<bool>("away");     // to "Ohne Anmeldung" and back first
    QTest::addColumn<QString>("typed"); // "-": the fields untouched
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("verifies"); // the password the stored hash then verifies

    // The text the dialog puts into both fields in place of a stored password. Taken from the
    // dialog itself, so the rows follow if it changes.
    const QString mask = Tfrm_Properties::passwordMask();
    // Leaving the mask alone keeps the stored password, and typing the very same text again does
    // too, because the dialog goes by what the field holds.
    QTest::newRow("mask kept") << true << false << Untouched << ""
                               << "Alt-Pass1";
    QTest::newRow("mask typed again") << true << false << mask << ""
                                      << "Alt-Pass1";
    QTest::newRow("new password") << true << false << "Neu-Pass2"
                                  << ""
                                  << "Neu-Pass2";
    // Choosing no login empties both fields, so returning to the program password needs a new one.
    // The refusal leaves the old hash in place.
    QTest::newRow("away and back empties the fields") << true << true << Untouched << "Passwort fehlt!"
                                                      << "Alt-Pass1";
    // With nothing stored the fields start empty, and closing without typing is refused.
    QTest::newRow("no mask without a stored password") << false << false << Untouched << "Passwort fehlt!"
                                                       << "";
    // Without a stored password the same text has no special meaning and becomes the password
    // itself.
    QTest::newRow("the mask is a password when none is stored") << false << false << mask << "" << mask;
}

void TstProperties::programPassword()
{
    QFETCH(bool, stored);
    QFETCH(bool, away);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, verifies);
    // Hashed once and kept, so the test can later tell the old stored text from a new hash of the
    // same password.
    const QString old = HashPassword(QStringLiteral("Alt-Pass1"));
    startWith();
    // as after the program password's login
    fixtures::execAll(*DM,
                      {QStringLiteral("UPDATE optionen SET Login = 1, minpasswordlength = 0, Login1Password = '%1'")
                           .arg(stored ? old : QString())});
    // Row and program are both set to the program password and a minimum of 0, so that no password
    // in the rows is refused for its length.
    Program.options.LoginMode = quint8(LoginKind::ProgramPassword);
    Program.options.MinPasswordLength = 0;

    QString shownPw, shownRepeat;
    bool stillOpen = false;
    QVERIFY(openDialog([&] {
        click(byName<QToolButton>(frm_Properties, "btn_Security"));
        QVERIFY(byName<QRadioButton>(frm_Properties, "rbtn_simplelogin")->isChecked());
        QVERIFY(byName<QLineEdit>(frm_Properties, "edt_PW")->isEnabled());
        QCOMPARE(byName<QLineEdit>(frm_Properties, "edt_PW")->echoMode(), QLineEdit::Password);
        // The fields are read before anything is typed, as this is what tells whether the mask was
        // shown.
        shownPw = byName<QLineEdit>(frm_Properties, "edt_PW")->text();
        shownRepeat = byName<QLineEdit>(frm_Properties, "edt_PWWiederholung")->text();
        // Without login the password field is switched off. Coming back switches it on again but
        // must not bring the mask back.
        if (away) {
            click(byName<QRadioButton>(frm_Properties, "rbtn_withoutlogin"));
            QVERIFY(!byName<QLineEdit>(frm_Properties, "edt_PW")->isEnabled());
            click(byName<QRadioButton>(frm_Properties, "rbtn_simplelogin"));
            QVERIFY(byName<QLineEdit>(frm_Properties, "edt_PW")->text().isEmpty());
        }
        // An Untouched row leaves the mask, or the emptied field, as it is; any other text goes
        // into both fields alike.
        typeInto(byName<QLineEdit>(frm_Properties, "edt_PW"), typed);
        typeInto(byName<QLineEdit>(frm_Properties, "edt_PWWiederholung"), typed);
        click(byName<QPushButton>(frm_Properties, "btn_Close"));
        stillOpen = frm_Properties->isVisible();
    }));
    const QString shown = stored ? Tfrm_Properties::passwordMask() : QString();
    QCOMPARE(shownPw, shown);
    QCOMPARE(shownRepeat, shown);
    QCOMPARE(m_run->dialogs().messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    // A row with a message is a refusal and leaves the dialog open; one without is stored and
    // closes it.
    QCOMPARE(stillOpen, !message.isEmpty());
    // An empty expectation means that no password may be stored at all, so there is nothing to
    // verify.
    if (verifies.isEmpty()) {
        QVERIFY(storedPassword().isEmpty());
    } else {
        QCOMPARE(VerifyPassword(verifies, storedPassword()), PasswordMatch::Match);
        // The stored text names its method at the front, so a password kept as plain text would
        // fail here even if it were accepted as a match.
        QVERIFY(storedPassword().startsWith(QLatin1String("pbkdf2-sha256$")));
        if (verifies == QLatin1String("Alt-Pass1"))
            QCOMPARE(storedPassword(), old); // not even written again
    }
}

void TstProperties::loginModeNotSet()
{
    startWith();
    // The stored mode and the mode of the running program are both set to none, as if no choice
    // had been made yet.
    fixtures::execAll(*DM, {QStringLiteral("UPDATE optionen SET Login = NULL")});
    Program.options.LoginMode = quint8(LoginKind::Unset);
    bool noneTicked = false, rightsHidden = false;
    QVERIFY(openDialog([&] {
        click(byName<QToolButton>(frm_Properties, "btn_Security"));
        // All three buttons have to be open: showing one of them as chosen would claim a mode that
        // is not set.
        noneTicked = !byName<QRadioButton>(frm_Properties, "rbtn_withoutlogin")->isChecked() &&
                     !byName<QRadioButton>(frm_Properties, "rbtn_simplelogin")->isChecked() &&
                     !byName<QRadioButton>(frm_Properties, "rbtn_UserLogin")->isChecked();
        rightsHidden = !byName<QToolButton>(frm_Properties, "btn_Rights")->isVisible();
        click(byName<QPushButton>(frm_Properties, "btn_Close"));
    }));
    QVERIFY(noneTicked);
    QVERIFY(rightsHidden);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
    // Closing without a choice is allowed. The column that held NULL then holds 99, not one of the
    // three modes.
    QCOMPARE(dbValue(QStringLiteral("SELECT Login FROM optionen")).toInt(), 99);
}

// ---- switching to user login -------------------------------------------------------------

void TstProperties::switchToUserLogin_data()
{
    QTest::addColumn<QString>("minLength");
    QTest::addColumn<QString>("adminPw");
    QTest::addColumn<bool>("confirm"); // "Speichern" in the set-password dialog, else "Abbrechen"
    QTest::addColumn<QStringList>("passwordMessages");
    QTest::addColumn<bool>("stored");

    // Nine characters against a minimum of 8: the password would do, so in the first two rows the
    // button alone decides between stored and not stored.
    QTest::newRow("confirmed") << "8"
                               << "Admin-Pw1" << true << QStringList() << true;
    QTest::newRow("cancelled") << "8"
                               << "Admin-Pw1" << false << QStringList() << false;
    // The minimum of 12 is typed in the settings dialog and not stored yet, but it already has to
    // refuse the nine characters in the password dialog.
    QTest::newRow("the new minimum rules the administrator's password")
        << "12"
        << "Admin-Pw1" << true
        << QStringList{"Das neue Passwort unterschreitet die minimale Passwortlänge von 12 Zeichen."} << false;
}

void TstProperties::switchToUserLogin()
{
    QFETCH(QString, minLength);
    QFETCH(QString, adminPw);
    QFETCH(bool, confirm);
    QFETCH(QStringList, passwordMessages);
    QFETCH(bool, stored);
    startWith();
    // Taken while no login is set up, so the row also shows whether the login mode itself was
    // stored.
    const QStringList rowBefore = optionsRow();
    const QStringList columnsBefore = columnsTable();
    QMenu *userMenu = byName<QMenu>(Form1, "mm_Benutzer");
    // Without user login the menu is hidden; the later checks would mean nothing if it were
    // visible from the start.
    QVERIFY(!userMenu->menuAction()->isVisible());
    // Fetched before it is shown, so the test can put old text into it and recognise it when it
    // comes up.
    Tfrm_UserPassword *pwDialog = Form1->users->frm_UserPassword();

    bool rightsButton = false, unlockEnabled = false, stillOpen = false, passwordShown = false, fieldsEmpty = false;
    bool rightsUsable = false, menuWhileAsked = false;
    QStringList messagesInside;
    QVERIFY(openDialog([&] {
        // A title is changed along with the login mode, to show that a cancelled password holds
        // back the other pages as well.
        click(byName<QToolButton>(frm_Properties, "btn_UserDefined"));
        typeInto(byName<QLineEdit>(frm_Properties, "edt_UDef5"), QStringLiteral("Kostenstelle"));
        click(byName<QToolButton>(frm_Properties, "btn_Security"));
        QVERIFY(!byName<QToolButton>(frm_Properties, "btn_Rights")->isVisible());
        click(byName<QRadioButton>(frm_Properties, "rbtn_UserLogin"));
        rightsButton = byName<QToolButton>(frm_Properties, "btn_Rights")->isVisible();
        rightsUsable = byName<QToolButton>(frm_Properties, "btn_Rights")->isEnabled();
        unlockEnabled = byName<QLineEdit>(frm_Properties, "edt_unlockcontract")->isEnabled();
        QCOMPARE(Program.options.LoginMode, quint8(2)); // at once
        typeInto(byName<QLineEdit>(frm_Properties, "edt_PWLength"), minLength);
        // Puts a remainder into the field while the dialog is still hidden. If it came up without
        // emptying its fields, the check of fieldsEmpty would catch it.
        byName<QLineEdit>(pwDialog, "Edit2")->setText(QStringLiteral("left from before"));
        m_run->dialogs().answerNext(dialogs::Ok); // the information
        // A second modal dialog opens out of the click on "Schließen", which does not return until
        // that one is done; so its handler, and the answer to the information before it, have to
        // be ready first.
        const auto handler = modal::onNextModal([&](QDialog *d) {
            // Recorded and not verified here, so the dialog is still worked through and closed
            // when something is wrong.
            passwordShown = d == pwDialog;
            menuWhileAsked = userMenu->menuAction()->isVisible();
            fieldsEmpty = byName<QLineEdit>(pwDialog, "Edit2")->text().isEmpty() &&
                          byName<QLineEdit>(pwDialog, "Edit3")->text().isEmpty();
            typeInto(byName<QLineEdit>(pwDialog, "Edit2"), adminPw);
            typeInto(byName<QLineEdit>(pwDialog, "Edit3"), adminPw);
            // The first button stores the password, the second gives up.
            click(confirm ? byName<QPushButton>(pwDialog, "AdvGlowButton1")
                          : byName<QPushButton>(pwDialog, "AdvGlowButton4"));
            // Read inside, to show that the information and the refusal of the password came
            // before this dialog was over.
            messagesInside = m_run->dialogs().messageTexts();
        });
        click(byName<QPushButton>(frm_Properties, "btn_Close"));
        stillOpen = frm_Properties->isVisible();
    }));
    QVERIFY(rightsButton);
    QVERIFY(rightsUsable);   // at once, not only after a restart
    QVERIFY(menuWhileAsked); // the menu comes before the administrator's password
    QVERIFY(unlockEnabled);
    QVERIFY(passwordShown);
    QVERIFY(fieldsEmpty);
    // The information comes first, then what the password dialog had to say, and nothing else.
    QCOMPARE(messagesInside, QStringList{AdminInfo} + passwordMessages);
    // The settings dialog closes only when the administrator's password was stored; otherwise it
    // stays open with its entries.
    QCOMPARE(stillOpen, !stored);
    const QString adminHash = dbValue(QStringLiteral("SELECT PW FROM Users WHERE ID = 1")).toString();
    if (stored) {
        QCOMPARE(VerifyPassword(adminPw, adminHash), PasswordMatch::Match);
        QCOMPARE(dbValue(QStringLiteral("SELECT Login FROM optionen")).toInt(), 2);
        QCOMPARE(dbValue(QStringLiteral("SELECT FieldTitle FROM Columns WHERE Fieldname = 'BenDef5'")).toString(),
                 QStringLiteral("Kostenstelle"));
        QVERIFY(userMenu->menuAction()->isVisible());
        // shown again in the same run, the rights groups can be edited
        int page = -1;
        bool closed = false;
        QVERIFY(openDialog([&] {
            click(byName<QToolButton>(frm_Properties, "btn_Rights"));
            page = frm_Properties->currentPage();
            // This second "Schließen" must not ask for the administrator's password again; the
            // list of messages compared below is still the one from before.
            click(byName<QPushButton>(frm_Properties, "btn_Close"));
            closed = !frm_Properties->isVisible();
        }));
        QCOMPARE(page, 4);
        QVERIFY(closed);
        QCOMPARE(m_run->dialogs().messageTexts(), QStringList{AdminInfo} + passwordMessages);
        return;
    }
    // nothing of the dialog stored, the menu still hidden
    QVERIFY(adminHash.isEmpty());
    // The password rules, the login mode and the title typed above have all stayed out of the
    // database, and the menu that was visible during the question is hidden again.
    QCOMPARE(optionsRow(), rowBefore);
    QCOMPARE(columnsTable(), columnsBefore);
    QVERIFY(!userMenu->menuAction()->isVisible());
}

// ---- titles of the user-defined fields ------------------------------------------------------

void TstProperties::titlesOfTheUserDefinedFields_data()
{
    QTest::addColumn<bool>("byReturn"); // Return on the focused "Schließen", else a click
    QTest::newRow("click") << false;
    QTest::newRow("Return on the focused Schließen") << true;
}

void TstProperties::titlesOfTheUserDefinedFields()
{
    // Both ways have to store the same titles; they differ just in how "Schließen" is pressed.
    QFETCH(bool, byReturn);
    // an ordinary column with a title like a user-defined one, a row that
    // only looks like one, and the ten rows in another order than their numbers
    startWith({QStringLiteral("UPDATE Columns SET FieldTitle = 'Benutzerfeld 3' WHERE Fieldname = 'VertragsNr'"),
               QStringLiteral("INSERT INTO Columns (ID, Fieldname, FieldTitle, Width, Position, Visible, NewFieldName) "
                              "VALUES (90, 'BenDef11', 'Benutzerfeld 3', 100, 40, 0, '')"),
               QStringLiteral("UPDATE Columns SET Fieldname = 'BenDefTmp' WHERE Fieldname = 'BenDef3'"),
               QStringLiteral("UPDATE Columns SET Fieldname = 'BenDef3' WHERE Fieldname = 'BenDef10'"),
               QStringLiteral("UPDATE Columns SET Fieldname = 'BenDef10', FieldTitle = 'Benutzerfeld 10' "
                              "WHERE Fieldname = 'BenDefTmp'"),
               QStringLiteral("UPDATE Columns SET FieldTitle = 'Benutzerfeld 3' WHERE Fieldname = 'BenDef3'")});
    Form1->BenDefFelderaktualisieren();
    // A snapshot of the prepared table, in which the two changed titles are put in below. All the
    // rest of it has to come back unchanged.
    QStringList expected = columnsTable();
    QStringList shown;
    bool openAfterReturnInField = false, focusOnClose = false, closedByReturn = false;
    QVERIFY(openDialog([&] {
        click(byName<QToolButton>(frm_Properties, "btn_UserDefined"));
        // The names are spelled as the controls carry them, with Udef and UDEF among the UDef. The
        // order gives the field number, so index 2 is field 3.
        for (const char *name : {"edt_Udef1", "edt_UDef2", "edt_UDef3", "edt_UDef4", "edt_UDef5", "edt_UDEF6",
                                 "edt_UDef7", "edt_UDef8", "edt_UDef9", "edt_UDef10"})
            shown << byName<QLineEdit>(frm_Properties, name)->text();
        typeInto(byName<QLineEdit>(frm_Properties, "edt_UDef3"), QStringLiteral("Kostenstelle"));
        typeInto(byName<QLineEdit>(frm_Properties, "edt_UDef10"), QStringLiteral("Projekt „Nord“"));
        // Return in a field leaves the dialog open: only "Schließen" closes it
        QTest::keyClick(byName<QLineEdit>(frm_Properties, "edt_UDef10"), Qt::Key_Return);
        // Return was pressed in a field; a dialog with a default button would have closed here.
        openAfterReturnInField = frm_Properties->isVisible();
        if (byReturn) {
            // Tab from the last field of the page reaches "Schließen"
            QTest::keyClick(byName<QLineEdit>(frm_Properties, "edt_UDef10"), Qt::Key_Tab);
            // The key is pressed only after this, so the test separates the tab order from what
            // Return does on the button.
            focusOnClose = QApplication::focusWidget() == byName<QPushButton>(frm_Properties, "btn_Close");
            QTest::keyClick(byName<QPushButton>(frm_Properties, "btn_Close"), Qt::Key_Return);
            closedByReturn = !frm_Properties->isVisible();
        }
        // In the run with Return the dialog should already be closed, and click would fail on a
        // button that is no longer visible.
        if (frm_Properties->isVisible())
            click(byName<QPushButton>(frm_Properties, "btn_Close"));
    }));
    QVERIFY(openAfterReturnInField);
    if (byReturn) {
        QVERIFY(focusOnClose);
        QVERIFY(closedByReturn);
    }
    // The rows of fields 3 and 10 were exchanged in the table by the statements, so these two
    // texts show that the fields are filled by Fieldname and not by the order of the rows.
    QCOMPARE(shown.at(2), QStringLiteral("Benutzerfeld 3"));
    QCOMPARE(shown.at(9), QStringLiteral("Benutzerfeld 10"));
    // Goes by Fieldname (f.at(1)) and replaces the title (f.at(2)) alone; number, width, position
    // and visibility are put back as they were. 'BenDef11' and 'VertragsNr' carry the old title
    // "Benutzerfeld 3" too and are left alone.
    for (QString &row : expected) {
        const QStringList f = row.split(QLatin1Char('|'));
        if (f.at(1) == QLatin1String("BenDef3"))
            row = QStringList{f.at(0), f.at(1), QStringLiteral("Kostenstelle"), f.at(3), f.at(4), f.at(5)}.join(
                QLatin1Char('|'));
        else if (f.at(1) == QLatin1String("BenDef10"))
            row = QStringList{f.at(0), f.at(1), QStringLiteral("Projekt „Nord“"), f.at(3), f.at(4), f.at(5)}.join(
                QLatin1Char('|'));
    }
    // Compares every row, so a statement that searched by title, or by the beginning of the field
    // name, would be noticed.
    QCOMPARE(columnsTable(), expected);
    QCOMPARE(Program.grid.BenDefTitles[2], QStringLiteral("Kostenstelle"));
    QCOMPARE(Program.grid.BenDefTitles[9], QStringLiteral("Projekt „Nord“"));
    // The main window follows as well: its label shows the new title with a colon behind it.
    QCOMPARE(byName<QLabel>(Form1, "Label69")->text(), QStringLiteral("Kostenstelle:"));
}

// ---- pages -------------------------------------------------------------------------------------

void TstProperties::pagesOfTheLogin_data()
{
    // Each row pairs the pages a login opened with the state that the five buttons should show, in
    // the same order.
    QTest::addColumn<QString>("pages"); // "1" or "0" per page, 0 to 4
    QTest::addColumn<int>("startTab");
    QTest::addColumn<bool>("userLogin");
    QTest::addColumn<int>("shownPage");   // -1: none; -2: the dialog closed at once
    QTest::addColumn<QString>("enabled"); // the page buttons usable, "1"/"0"; "-" hidden

    QTest::newRow("no login") << "11111" << 0 << false << 0 << "1111-";
    // Page 4 is asked for but is not available without user login, so no page is shown, its button
    // is hidden and the other four remain usable.
    QTest::newRow("the rights page belongs to user login") << "11111" << 4 << false << -1 << "1111-";
    QTest::newRow("user login, all five") << "11111" << 3 << true << 3 << "11111";
    QTest::newRow("user login, rights page first") << "10011" << 4 << true << 4 << "10011";
    QTest::newRow("user login, only the titles") << "01000" << 1 << true << 1 << "01000";
    // Without a single page there is nothing to show and the dialog ends at once; the state of the
    // buttons is not looked at and stays empty.
    QTest::newRow("user login, no page") << "00000" << -1 << true << -2 << "";
}

void TstProperties::pagesOfTheLogin()
{
    QFETCH(QString, pages);
    QFETCH(int, startTab);
    QFETCH(bool, userLogin);
    QFETCH(int, shownPage);
    QFETCH(QString, enabled);
    startWith();
    grantPages(userLogin, pages, startTab);
    // values that only the security page writes
    Program.options.MaxPasswordAge = 99;
    const QStringList rowBefore = optionsRow();

    // In the order of the page numbers, so an index here is a page number in all the comparisons
    // below.
    QAbstractButton *buttons[] = {
        byName<QToolButton>(frm_Properties, "btn_config"), byName<QToolButton>(frm_Properties, "btn_UserDefined"),
        byName<QToolButton>(frm_Properties, "btn_TablesEdit"), byName<QToolButton>(frm_Properties, "btn_Security"),
        byName<QToolButton>(frm_Properties, "btn_Rights")};
    QString usable;
    // -3 is a value no data row expects, so it shows that the steps did not run.
    int current = -3, afterDisabledClick = -3;
    QList<bool> pressed;
    const bool shown = openDialog([&] {
        current = frm_Properties->currentPage();
        // The pages as a whole are hidden when none is chosen, so no empty or forbidden page can
        // be seen.
        QCOMPARE(byName<QTabWidget>(frm_Properties, "tbc_properties")->isVisible(), current >= 0);
        for (QAbstractButton *b : buttons) {
            // Hidden is asked first, as a hidden button could be enabled or not and should give
            // "-" either way.
            usable += !b->isVisible()  ? QStringLiteral("-")
                      : b->isEnabled() ? QStringLiteral("1")
                                       : QStringLiteral("0");
            pressed << b->isChecked();
        }
        // a page the login did not open cannot be chosen
        for (QAbstractButton *b : buttons)
            if (b->isVisible() && !b->isEnabled())
                QTest::mouseClick(b, Qt::LeftButton);
        // Must still be the page from the beginning. The clicks above are sent directly to the
        // disabled buttons, because the helper click would fail on them.
        afterDisabledClick = frm_Properties->currentPage();
        // Just the row with the titles' page goes on to store something, to show that an allowed
        // page is written while the others are not.
        if (userLogin && pages == QLatin1String("01000")) {
            typeInto(byName<QLineEdit>(frm_Properties, "edt_Udef1"), QStringLiteral("Kostenstelle"));
            click(byName<QPushButton>(frm_Properties, "btn_Close"));
        }
    });
    // The dialog may end before it is seen, so this case is settled before shown is checked.
    if (shownPage == -2) {
        QCoreApplication::processEvents();
        QVERIFY(!frm_Properties->isVisible());
        QCOMPARE(frm_Properties->result(), Tfrm_Properties::Abort);
        return;
    }
    QVERIFY(shown);
    QCOMPARE(current, shownPage);
    QCOMPARE(afterDisabledClick, shownPage);
    QCOMPARE(usable, enabled);
    // With shownPage -1 no button may be pressed, otherwise exactly the one of the shown page.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(pressed.at(i), i == shownPage);
    if (pages == QLatin1String("01000")) {
        // the titles are stored, the pages the user may not use are not
        QCOMPARE(dbValue(QStringLiteral("SELECT FieldTitle FROM Columns WHERE Fieldname = 'BenDef1'")).toString(),
                 QStringLiteral("Kostenstelle"));
        // The stored options are the same as before, so the 99 and all other values of the
        // forbidden pages stayed out.
        QCOMPARE(optionsRow(), rowBefore);
    }
}

void TstProperties::ctrlTabPassesOverPages_data()
{
    // visited has one digit per key press and so also sets how often the key is pressed.
    QTest::addColumn<QString>("pages"); // "1" or "0" per page, 0 to 4
    QTest::addColumn<bool>("userLogin");
    QTest::addColumn<int>("startTab");
    QTest::addColumn<QString>("visited"); // the page after each Ctrl+Tab

    // From page 0 over 1, 2 and 3 back to 0: page 4 needs user login and is passed over.
    QTest::newRow("no login: not the rights page") << "11111" << false << 0 << "12301";
    QTest::newRow("user login, all five") << "11111" << true << 3 << "40123";
    // Only 0, 3 and 4 are open. Starting on 4, the first step wraps round to 0, the next jumps
    // over 1 and 2 to 3, then 4 follows, and so on.
    QTest::newRow("user login, three pages") << "10011" << true << 4 << "03403";
    // With a single page each press leads back to that page.
    QTest::newRow("user login, one page") << "01000" << true << 1 << "11111";
}

// Ctrl+Tab goes on to the next page the login allows, and its button shows
// pressed, as if it had been clicked.
void TstProperties::ctrlTabPassesOverPages()
{
    QFETCH(QString, pages);
    QFETCH(bool, userLogin);
    QFETCH(int, startTab);
    QFETCH(QString, visited);
    startWith();
    grantPages(userLogin, pages, startTab);
    // Ordered by page number, so the position of the "1" in the collected text can be compared
    // with the page.
    const char *buttons[] = {"btn_config", "btn_UserDefined", "btn_TablesEdit", "btn_Security", "btn_Rights"};
    QString seen;
    QStringList pressed;
    QVERIFY(openDialog([&] {
        auto *tabs = byName<QTabWidget>(frm_Properties, "tbc_properties");
        // The first page is not part of visited, so it is checked on its own before the first key
        // press.
        QCOMPARE(frm_Properties->currentPage(), startTab);
        for (int step = 0; step < visited.size(); ++step) {
            // the key goes to a control of the page and on to the pages
            QTest::keyClick(tabs->currentWidget(), Qt::Key_Tab, Qt::ControlModifier);
            const int page = frm_Properties->currentPage();
            seen += QString::number(page);
            QString down;
            // All five buttons are noted after every step, to catch one that stays pressed next to
            // the new one.
            for (int b = 0; b < 5; ++b)
                down += byName<QAbstractButton>(frm_Properties, buttons[b])->isChecked() ? QStringLiteral("1")
                                                                                         : QStringLiteral("0");
            pressed << down;
        }
        click(byName<QPushButton>(frm_Properties, "btn_Close"));
    }));
    QCOMPARE(seen, visited);
    for (int step = 0; step < visited.size(); ++step) {
        // For page 3 this gives "00010": the button of the shown page pressed and the other four
        // not.
        QString expected(5, QLatin1Char('0'));
        expected[visited.at(step).digitValue()] = QLatin1Char('1');
        QCOMPARE(pressed.at(step), expected);
    }
}

// ---- the currency and company fields ---------------------------------------------------------

void TstProperties::nameFields_data()
{
    // shown is the text right after the field is left, key the number that counts after
    // "Schließen". For a new row the key is not known in advance, so -1 has the test look it up.
    QTest::addColumn<bool>("currency");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");    // to the question; 0: none asked
    QTest::addColumn<QString>("shown"); // the field's text afterwards
    QTest::addColumn<int>("key");       // the standard one after "Schließen"; -1: a new row
    QTest::addColumn<int>("added");     // rows added to the table

    // stored: currencies 1 EUR .. 4 GBP, 7 "O'Reilly", 8 "\' OR 1=1", 9 "' OR ''='";
    // companies 5 "O'Reilly", 6 "\' OR 1=1 -- ", 7 "x' OR 'x'='x"
    QTest::newRow("currency in another letter case") << true << "eur" << 0 << "EUR" << 1 << 0;
    // The blank entry is a choice of its own: it is not asked about and stands for key 0.
    QTest::newRow("the blank currency is none") << true << " " << 0 << " " << 0 << 0;
    QTest::newRow("currency with a quote") << true << "O'Reilly" << 0 << "O'Reilly" << 7 << 0;
    QTest::newRow("currency like an injection") << true << "\\' OR 1=1" << 0 << "\\' OR 1=1" << 8 << 0;
    // The two quotes have to stay two, in the field and in the table; a name that went through
    // quoting by hand could lose or gain one.
    QTest::newRow("new currency added") << true << "O''Neil" << int(dialogs::Yes) << "O''Neil" << -1 << 1;
    // After No the typed name is still in the field, but the standard currency stays 2.
    QTest::newRow("new currency declined") << true << "SEK" << int(dialogs::No) << "SEK" << 2 << 0;
    QTest::newRow("company in another letter case") << false << "o'reilly" << 0 << "O'Reilly" << 5 << 0;
    // The blank at the end belongs to the name and has to survive typing, searching and comparing.
    QTest::newRow("company like an injection") << false << "\\' OR 1=1 -- " << 0 << "\\' OR 1=1 -- " << 6 << 0;
    QTest::newRow("new company with quotes added")
        << false << "Müller's \"Bau\" ' OR 1=1 -- " << int(dialogs::Yes) << "Müller's \"Bau\" ' OR 1=1 -- " << -1 << 1;
    QTest::newRow("new company declined") << false << "Neu GmbH" << int(dialogs::No) << "Neu GmbH" << 3 << 0;
}

void TstProperties::nameFields()
{
    QFETCH(bool, currency);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QString, shown);
    QFETCH(int, key);
    QFETCH(int, added);
    // Currency 2 is "USD" and company 3 becomes "Acme" further down, so both fields open with a
    // name other than the ones typed.
    startWith({QStringLiteral("UPDATE optionen SET DefaultCur = 2, StdUnternehmen = 3")});
    // the names go in as bound values, the way no back end reads them as SQL
    const struct {
        const char *table, *key;
        int id;
        QString name;
    } rows[] = {
        {"Waehrung", "CID", 7, QStringLiteral("O'Reilly")},
        {"Waehrung", "CID", 8, QStringLiteral("\\' OR 1=1")},
        {"Waehrung", "CID", 9, QStringLiteral("' OR ''='")},
        {"Unternehmen", "UID", 3, QStringLiteral("Acme")},
        {"Unternehmen", "UID", 5, QStringLiteral("O'Reilly")},
        {"Unternehmen", "UID", 6, QStringLiteral("\\' OR 1=1 -- ")},
        {"Unternehmen", "UID", 7, QStringLiteral("x' OR 'x'='x")},
    };
    for (const auto &r : rows) {
        QSqlQuery q(DM->ADOConnection1->db());
        // Table and column names cannot be bound, so they are put into the text; they come from
        // the fixed list above. Key and name are bound.
        q.prepare(QStringLiteral("INSERT INTO %1 (%2, Bezeichnung) VALUES (?, ?)")
                      .arg(QLatin1String(r.table), QLatin1String(r.key)));
        q.addBindValue(r.id);
        q.addBindValue(r.name);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    // Confirms that backslash, quote and closing blank arrived as written; otherwise a failure
    // later could come from the preparation and not from the dialog.
    QCOMPARE(dbValue(QStringLiteral("SELECT Bezeichnung FROM Unternehmen WHERE UID = 6")).toString(),
             QStringLiteral("\\' OR 1=1 -- "));
    // The rows changed in the database are matched in the running program, which is where the
    // dialog's immediate changes go.
    Program.options.DefaultCur = 2;
    Program.options.StdUnternehmen = 3;
    const char *table = currency ? "Waehrung" : "Unternehmen";
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
    // The highest key before the dialog, so that a new row can be recognised by a higher one.
    const int maxKey = count(
        QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(currency ? "CID" : "UID"), QLatin1String(table)));

    // Queued just for rows that expect a question; the others must get by without one, which the
    // list of messages proves at the end.
    if (answer != 0)
        m_run->dialogs().answerNext(answer);
    QString text, focusAfter;
    int defaultCurAtOnce = -1;
    QVERIFY(openDialog([&] {
        click(byName<QToolButton>(frm_Properties, "btn_config"));
        NameCombo *field = byName<NameCombo>(frm_Properties, currency ? "cmb_Currency" : "cbb__UnternehmenBez");
        QCOMPARE(field->currentText(), QLatin1String(currency ? "USD" : "Acme"));
        typeName(field, typed);
        // Read before "Schließen" and, after No, before the field is given up, so it is the text
        // that leaving the field produced.
        text = field->currentText();
        focusAfter = focusName();
        defaultCurAtOnce = Program.options.DefaultCur;
        // After No the focus is back in the field with the refused name, and "Schließen" could not
        // be reached without another question. So the test leaves it once more with No and then
        // gives it up with Escape.
        if (answer == dialogs::No) {
            // back in the field; leaving it again asks again
            QCOMPARE(focusAfter, field->objectName());
            m_run->dialogs().answerNext(dialogs::No);
            QTest::keyClick(field, Qt::Key_Tab);
            QCoreApplication::processEvents();
            // the field is given up: the stored name back, then closing
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        click(byName<QPushButton>(frm_Properties, "btn_Close"));
    }));
    // Yes gives one question; No gives two, one for each time the field was left with the unknown
    // name.
    const QStringList asked = answer == 0             ? QStringList()
                              : answer == dialogs::No ? QStringList{AddQuestion, AddQuestion}
                                                      : QStringList{AddQuestion};
    QCOMPARE(m_run->dialogs().messageTexts(), asked);
    QCOMPARE(text, shown);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), before + added);
    int expectedKey = key;
    // The new row has the highest key. It has to lie above the highest one from before and carry
    // the name exactly as typed.
    if (key == -1) {
        expectedKey = count(QStringLiteral("SELECT MAX(%1) FROM %2")
                                .arg(QLatin1String(currency ? "CID" : "UID"), QLatin1String(table)));
        QVERIFY(expectedKey > maxKey);
        QCOMPARE(dbValue(QStringLiteral("SELECT Bezeichnung FROM %1 WHERE %2 = %3")
                             .arg(QLatin1String(table), QLatin1String(currency ? "CID" : "UID"))
                             .arg(expectedKey))
                     .toString(),
                 typed);
    }
    if (currency) {
        // The currency takes effect when the field is left, and again after No it is still 2. Row
        // and program have to agree after closing.
        QCOMPARE(defaultCurAtOnce, expectedKey); // before any save
        QCOMPARE(dbValue(QStringLiteral("SELECT DefaultCur FROM optionen")).toInt(), expectedKey);
        QCOMPARE(Program.options.DefaultCur, expectedKey);
    } else {
        // A company typed in must not touch the currency; the standard company itself is compared
        // only after the dialog was closed.
        QCOMPARE(defaultCurAtOnce, 2);
        QCOMPARE(dbValue(QStringLiteral("SELECT StdUnternehmen FROM optionen")).toInt(), expectedKey);
        QCOMPARE(Program.options.StdUnternehmen, expectedKey);
    }
}

void TstProperties::escapeGivesTheNameBack()
{
    startWith();
    QString afterEscape;
    bool stillOpen = false;
    QVERIFY(openDialog([&] {
        // The currency field stands on "EUR", key 1, when the dialog opens.
        NameCombo *field = byName<NameCombo>(frm_Properties, "cmb_Currency");
        QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
        // "CHF" is an existing currency, so without Escape it would simply be taken when the field
        // is left.
        modal::retype(field->lineEdit(), QStringLiteral("CHF"));
        QTest::keyClick(field, Qt::Key_Escape);
        afterEscape = field->currentText();
        // Escape normally rejects a QDialog, so this shows that the field used the key up and the
        // dialog stayed.
        stillOpen = frm_Properties->isVisible();
        // nor does Escape anywhere else leave the dialog
        byName<QCheckBox>(frm_Properties, "chk_Mandantfaehig")->setFocus();
        // The same key on a control that has nothing to give back; both results are joined in
        // stillOpen.
        QTest::keyClick(byName<QCheckBox>(frm_Properties, "chk_Mandantfaehig"), Qt::Key_Escape);
        stillOpen = stillOpen && frm_Properties->isVisible();
        click(byName<QPushButton>(frm_Properties, "btn_Close"));
    }));
    QCOMPARE(afterEscape, QStringLiteral("EUR"));
    QVERIFY(stillOpen);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
    // The name that was typed and given up has not become the standard currency either.
    QCOMPARE(Program.options.DefaultCur, 1);
}

// ---- rights groups -------------------------------------------------------------------------------

void TstProperties::rightsGroups()
{
    // group 2 still has a user, so the delete check refuses it
    startWith({QStringLiteral("INSERT INTO rights (ID, Title) VALUES (2, 'Sachbearbeiter'), (3, 'Gäste')"),
               QStringLiteral("INSERT INTO Users (ID, UserID, Lastname, Firstname, Rights, PW, Locked) "
                              "VALUES (2, 'mm', 'Muster', 'Max', 2, '', 0)")});
    // The group page needs user login, and group 1 is the one that may use it here.
    asUser(1);
    QList<int> modes, editorModes, rowsAtOpen;
    // Stands in for the editor: it notes how it was called and opens no window. The lists are
    // captured by reference, so the hook may be called only while this test runs.
    frm_Properties->hooks.openRightsEditor = [&](int mode) {
        modes << mode;
        // Noted inside the hook, to prove that the mode is already set when the editor would open.
        editorModes << Program.modes.RightsEditorMode;
        // In mode 2 the dataset has to stand on the selected group before the hook is called; in
        // mode 1 there is no group yet, and 0 is noted.
        rowsAtOpen << (mode == 2 ? DM->tbl_rights->asInteger(QStringLiteral("ID")) : 0);
    };
    QStringList titles;
    QString focusAfterDelete;
    QVERIFY(openDialog([&] {
        click(byName<QToolButton>(frm_Properties, "btn_Rights"));
        QTableView *grid = byName<QTableView>(frm_Properties, "dbgrid_rights");
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            titles << grid->model()->index(r, 0).data().toString();
        // This button is pressed before any row is selected and has to call the hook with mode 1.
        click(byName<QToolButton>(frm_Properties, "AdvGlowButton3"));
        auto select = [&](int row) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(row, 0)).center());
        };
        // Row 2 is the third group, 'Gäste' with ID 3, so the next button reports mode 2 and ID 3.
        select(2);
        click(byName<QToolButton>(frm_Properties, "AdvGlowButton7"));
        select(1);
        click(byName<QToolButton>(frm_Properties, "AdvGlowButton6")); // refused by the check
        // The same group is deleted twice: after No it is still there for the second try, which
        // answers Yes.
        select(2);
        m_run->dialogs().answerNext(dialogs::No);
        click(byName<QToolButton>(frm_Properties, "AdvGlowButton6"));
        m_run->dialogs().answerNext(dialogs::Yes);
        click(byName<QToolButton>(frm_Properties, "AdvGlowButton6"));
        focusAfterDelete = focusName();
    }));
    QCOMPARE(titles, (QStringList{"Administratoren", "Sachbearbeiter", "Gäste"}));
    QCOMPARE(modes, (QList<int>{1, 2}));
    QCOMPARE(editorModes, (QList<int>{1, 2}));
    QCOMPARE(rowsAtOpen, (QList<int>{0, 3}));
    // The group in use is refused without a question, and the other one is asked about twice,
    // which makes three messages in this order.
    QCOMPARE(m_run->dialogs().messageTexts(),
             (QStringList{rightsgroupcheck::stillInUseMessage(), DeleteQuestion, DeleteQuestion}));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rights WHERE ID = 2")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rights WHERE ID = 3")), 0);
    // After the deletion the focus is on the list and not left on the button.
    QCOMPARE(focusAfterDelete, QStringLiteral("dbgrid_rights"));
}

// ---- layout -------------------------------------------------------------------------------------

void TstProperties::everyPageLaidOut()
{
    startWith();
    // All five pages are open to group 1 under user login, so each of the buttons can be clicked
    // below.
    asUser(1);
    // If the variable is set, a picture of each page is saved into that folder for looking at;
    // without it the test just measures.
    const QString grabDir = qEnvironmentVariable("QUORVANTA_GRAB_DIR");
    QVERIFY(openDialog([&] {
        QAbstractButton *buttons[] = {
            byName<QToolButton>(frm_Properties, "btn_config"), byName<QToolButton>(frm_Properties, "btn_UserDefined"),
            byName<QToolButton>(frm_Properties, "btn_TablesEdit"), byName<QToolButton>(frm_Properties, "btn_Security"),
            byName<QToolButton>(frm_Properties, "btn_Rights")};
        for (int page = 0; page < 5; ++page) {
            click(buttons[page]);
            QCOMPARE(frm_Properties->currentPage(), page);
            // Lets the layout of the newly shown page settle, since sizes and positions are
            // measured next.
            QApplication::processEvents();
            const QRect inside = frm_Properties->rect();
            for (QWidget *w : frm_Properties->findChildren<QWidget *>()) {
                // Leaves out what is not on the current page, the tab bar, and helper widgets that
                // Qt names with "qt_" itself.
                if (!w->isVisible() || qobject_cast<QTabBar *>(w) || w->objectName().startsWith(QLatin1String("qt_")))
                    continue;
                // the parts of a grid (headers, corner) are the grid's own
                bool insideGrid = false;
                // Climbs from the parent upwards and stops at the first item view, so parts nested
                // more deeply are recognised too. The grid itself has no such parent and is still
                // measured.
                for (QWidget *p = w->parentWidget(); p && !insideGrid; p = p->parentWidget())
                    insideGrid = qobject_cast<QAbstractItemView *>(p) != nullptr;
                if (insideGrid)
                    continue;
                // Position turned into the dialog's own coordinates, as each widget's geometry is
                // relative to its parent. The whole rectangle has to lie inside, not just its
                // corner.
                const QRect r(w->mapTo(frm_Properties, QPoint(0, 0)), w->size());
                QVERIFY2(inside.contains(r),
                         qPrintable(QStringLiteral("%1 (%2) on page %3")
                                        .arg(w->objectName(), QLatin1String(w->metaObject()->className()))
                                        .arg(page)));
                // A label without word wrap needs the width of its text, or the text is cut off;
                // one with word wrap may be narrower and is not checked.
                if (auto *l = qobject_cast<QLabel *>(w); l && !l->wordWrap())
                    QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->objectName()));
                if (auto *b = qobject_cast<QAbstractButton *>(w); b && !b->text().isEmpty())
                    QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->objectName()));
            }
            // Gives properties-0.png to properties-4.png, taken after the checks of that page have
            // passed.
            if (!grabDir.isEmpty())
                frm_Properties->grab().save(QStringLiteral("%1/properties-%2.png").arg(grabDir).arg(page));
        }
        click(byName<QPushButton>(frm_Properties, "btn_Close"));
    }));
}

// Needs a QApplication because the tests open real dialogs and send them mouse and key events.
QV_MAIN_BOTH_BACKENDS(TstProperties, QApplication)
#include "tst_properties.moc"
