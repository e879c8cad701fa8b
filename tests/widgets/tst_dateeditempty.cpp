// The date edit with an empty state: date and NULL value, the clear button,
// typed dates, and the calendar that opens at today when the edit is empty.
#include "data/clock.h"
#include "widgets/dateeditempty.h"
#include "tests/support/scripteddialogs.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

// Drives a DateEditEmpty through its setters, its line edit, its clear button and its calendar,
// then compares the date, the variant value, the shown text and the clear button's visibility,
// which must agree with each other. Each test builds its own widget, so nothing carries over from
// one to the next. The table tests take their rows from the slot of the same name ending in _data.
// Tests that depend on today pin it with a Clock::Override created before the widget, and typing()
// also keeps a dialog recorder alive to catch the message for rejected text.
class TstDateEditEmpty : public QObject {
    Q_OBJECT
private slots:
    void emptyUntilADateIsSet();
    void values_data();
    void values();
    void todayThenEmpty();
    void clearButton();
    void typing_data();
    void typing();
    void calendarOpensAtToday();
    void calendarOpensAtTheDate();
    void calendarChoosesADate();
};

void TstDateEditEmpty::emptyUntilADateIsSet()
{
    DateEditEmpty e;
    QVERIFY(e.isEmpty());
    QVERIFY(!e.date().isValid());
    QVERIFY(e.value().isNull());
    QCOMPARE(e.lineEdit()->text(), QString());
    // isVisibleTo() tells whether the button would show if the edit were shown. The edit is never
    // shown here, so isVisible() would be false in any case and prove nothing.
    QVERIFY(!e.clearButton()->isVisibleTo(&e));
    // The mask drops the vertical flags, so only the horizontal part is compared.
    QCOMPARE(e.lineEdit()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

void TstDateEditEmpty::values_data()
{
    QTest::addColumn<QVariant>("given");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    // The time of day is dropped: 14:30 goes in, and values() expects midnight of the same day
    // back.
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2017, 5, 31), QTime(14, 30))) << QDate(2017, 5, 31)
                               << "31.05.2017";
    QTest::newRow("date") << QVariant(QDate(2016, 2, 29)) << QDate(2016, 2, 29) << "29.02.2016";
    QTest::newRow("text from the database")
        << QVariant(QStringLiteral("2026-12-21 00:00:00")) << QDate(2026, 12, 21) << "21.12.2026";
    // Three kinds of nothing must all empty the edit: a null that knows its type, a variant
    // without a type, and a null string.
    QTest::newRow("NULL") << QVariant(QMetaType::fromType<QDateTime>()) << QDate() << "";
    QTest::newRow("nothing") << QVariant() << QDate() << "";
    QTest::newRow("empty text") << QVariant(QString()) << QDate() << "";
}

void TstDateEditEmpty::values()
{
    QFETCH(QVariant, given);
    QFETCH(QDate, date);
    DateEditEmpty e;
    // Without a date to start from, the rows that expect an empty edit would pass even if
    // setValue() did nothing.
    e.setDate(QDate(2000, 1, 1)); // something to replace
    e.setValue(given);
    QCOMPARE(e.date(), date);
    QCOMPARE(e.isEmpty(), !date.isValid());
    // QTEST fetches the "text" column itself, which is why there is no QFETCH for it above.
    QTEST(e.lineEdit()->text(), "text");
    const QVariant v = e.value();
    if (date.isValid()) {
        QCOMPARE(v.toDateTime(), QDateTime(date, QTime(0, 0)));
    } else {
        QVERIFY(v.isNull());
        QCOMPARE(v.metaType(), QMetaType::fromType<QDateTime>()); // a typed NULL for the column
    }
    QCOMPARE(e.clearButton()->isVisibleTo(&e), date.isValid());
}

void TstDateEditEmpty::todayThenEmpty()
{
    // how the editor prepares its date edits before a contract is shown
    Clock::Override at(QDateTime(QDate(2026, 12, 21), QTime(9, 0)));
    DateEditEmpty e;
    // The spy is attached before the first change so that it counts both: one signal for setting
    // today, one for clearing.
    QSignalSpy changed(&e, &DateEditEmpty::dateChanged);
    e.setDate(Clock::today());
    e.clear();
    QVERIFY(e.isEmpty());
    QVERIFY(e.value().isNull());
    QCOMPARE(changed.size(), 2);
    // The second signal carries an invalid date, which is how listeners learn that the edit is now
    // empty.
    QCOMPARE(changed[1][0].toDate(), QDate());
    e.clear();
    QCOMPARE(changed.size(), 2); // no change, no signal
}

void TstDateEditEmpty::clearButton()
{
    DateEditEmpty e;
    e.setDate(QDate(2017, 5, 31));
    QVERIFY(e.clearButton()->isVisibleTo(&e));
    QTest::mouseClick(e.clearButton(), Qt::LeftButton);
    QVERIFY(e.isEmpty());
    QVERIFY(e.value().isNull());
    QCOMPARE(e.lineEdit()->text(), QString());
    QVERIFY(!e.clearButton()->isVisibleTo(&e));
}

void TstDateEditEmpty::typing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("shows");
    QTest::addColumn<bool>("told"); // a message says the text was no date
    // Must be the date that typing() sets before it types, because rejected rows expect to fall
    // back to it.
    const QDate before(2017, 5, 31);
    QTest::newRow("full date") << "21.12.2026" << QDate(2026, 12, 21) << "21.12.2026" << false;
    QTest::newRow("short day and month") << "1.2.2024" << QDate(2024, 2, 1) << "01.02.2024" << false;
    QTest::newRow("two-digit year") << "1.2.24" << QDate(2024, 2, 1) << "01.02.2024" << false;
    QTest::newRow("two-digit year of the last century") << "15.03.98" << QDate(1998, 3, 15) << "15.03.1998" << false;
    // This row and the next mark the border for two-digit years. With today pinned to 2026, 46
    // becomes 2046, twenty years ahead; 47 would be twenty-one ahead, so it becomes 1947.
    QTest::newRow("twenty years ahead") << "1.1.46" << QDate(2046, 1, 1) << "01.01.2046" << false;
    QTest::newRow("seventy-nine years back") << "1.1.47" << QDate(1947, 1, 1) << "01.01.1947" << false;
    QTest::newRow("leap day") << "29.02.2016" << QDate(2016, 2, 29) << "29.02.2016" << false;
    // 2017 is no leap year, so the day accepted for 2016 in the row above is refused here.
    QTest::newRow("no such day keeps the date") << "29.02.2017" << before << "31.05.2017" << true;
    QTest::newRow("31 February") << "31.02.2025" << before << "31.05.2017" << true;
    QTest::newRow("month 13") << "15.13.2025" << before << "31.05.2017" << true;
    QTest::newRow("no date keeps the date") << "morgen" << before << "31.05.2017" << true;
    // Empty or blank text clears the edit; it does not count as a mistyped date, so no message is
    // expected.
    QTest::newRow("emptied") << "" << QDate() << "" << false;
    QTest::newRow("blanks only") << "   " << QDate() << "" << false;
}

void TstDateEditEmpty::typing()
{
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QFETCH(bool, told);
    // The rows with two-digit years hold only for this pinned year; with the real clock the border
    // between 46 and 47 would move.
    Clock::Override at(QDateTime(QDate(2026, 12, 21), QTime(9, 0)));
    // Takes the message about a bad date, so no box waits for a click.
    dialogs::ScriptedDialogs dlg;
    DateEditEmpty e;
    QSignalSpy rejected(&e, &DateEditEmpty::typedDateRejected);
    e.setDate(QDate(2017, 5, 31));
    // Removes the text of the date set above, or the typed characters would be mixed into it. In
    // the "emptied" row this deletion is the whole edit.
    e.lineEdit()->selectAll();
    QTest::keyClick(e.lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(e.lineEdit(), typed);
    QTest::keyClick(e.lineEdit(), Qt::Key_Return);
    QCOMPARE(e.date(), date);
    QTEST(e.lineEdit()->text(), "shows");
    QCOMPARE(e.clearButton()->isVisibleTo(&e), date.isValid());
    // one message, although Return and the edit's end of editing both read the text
    QCOMPARE(dlg.messages().size(), told ? 1 : 0);
    QCOMPARE(rejected.size(), told ? 1 : 0);
    if (told) {
        // The message quotes the text as typed and names the date that stays in force.
        QCOMPARE(dlg.messages()[0].text,
                 QStringLiteral("„%1“ ist kein gültiges Datum. Es gilt weiter der 31.05.2017.").arg(typed));
    }
}

void TstDateEditEmpty::calendarOpensAtToday()
{
    Clock::Override at(QDateTime(QDate(2026, 12, 21), QTime(9, 0)));
    DateEditEmpty e;
    e.show();
    QTest::keyClick(e.lineEdit(), Qt::Key_F4);
    QVERIFY(e.isCalendarOpen());
    QCOMPARE(e.calendar()->selectedDate(), QDate(2026, 12, 21));
    QCOMPARE(e.calendar()->monthShown(), 12);
    QCOMPARE(e.calendar()->yearShown(), 2026);
    QVERIFY(e.isEmpty()); // opening chooses nothing
    // Escape goes to the calendar, not to the line edit, and closes it without choosing a date.
    QTest::keyClick(e.calendar(), Qt::Key_Escape);
    QVERIFY(!e.isCalendarOpen());
    QVERIFY(e.isEmpty());
}

void TstDateEditEmpty::calendarOpensAtTheDate()
{
    // Today is far from the date in the edit, so the checks can tell which of the two the calendar
    // opened at.
    Clock::Override at(QDateTime(QDate(2026, 12, 21), QTime(9, 0)));
    DateEditEmpty e;
    e.setDate(QDate(2016, 2, 29));
    e.show();
    QTest::mouseClick(e.calendarButton(), Qt::LeftButton);
    QVERIFY(e.isCalendarOpen());
    QCOMPARE(e.calendar()->selectedDate(), QDate(2016, 2, 29));
    QCOMPARE(e.calendar()->monthShown(), 2);
}

void TstDateEditEmpty::calendarChoosesADate()
{
    DateEditEmpty e;
    e.show();
    e.showCalendar();
    QCalendarWidget *cal = e.calendar();
    QVERIFY(cal);
    // Attached after the calendar has opened, so the count below covers the choice alone.
    QSignalSpy changed(&e, &DateEditEmpty::dateChanged);
    // Emits the calendar's own signal instead of clicking a day cell, whose position depends on
    // style and locale.
    emit cal->clicked(QDate(2017, 5, 31));
    QCOMPARE(e.date(), QDate(2017, 5, 31));
    QCOMPARE(e.lineEdit()->text(), QStringLiteral("31.05.2017"));
    QVERIFY(!e.isCalendarOpen());
    QCOMPARE(changed.size(), 1);
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstDateEditEmpty)
#include "tst_dateeditempty.moc"
