// The amount edit in the user's locale: empty is NULL, an unchanged text
// keeps the given amount unrounded, a typed amount is read in the locale.
#include "widgets/amountedit.h"

#include <QLocale>
#include <QtTest>

// Checks an amount edit that shows two decimals but can hand back more than it shows. The
// table-driven tests set or type one row's amount and compare the text and the value; the rest
// cover a kept amount, rejected keys and a second locale. Edits are built inside each test, after
// init() has made German the default locale, and cleanupTestCase() leaves the C locale behind.
class TstAmountEdit : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    void shown_data();
    void shown();
    void unchangedTextKeepsTheAmount();
    void typed_data();
    void typed();
    void sameTextTypedAgainKeepsTheAmount();
    void onlyAmountCharacters();
    void otherLocale();
};

void TstAmountEdit::shown_data()
{
    QTest::addColumn<QVariant>("given");
    QTest::addColumn<QString>("text");
    QTest::newRow("amount") << QVariant(1234.5) << "1234,50";
    QTest::newRow("more decimals") << QVariant(12.345678) << "12,35";
    QTest::newRow("negative") << QVariant(-3) << "-3,00";
    QTest::newRow("zero is an amount") << QVariant(0.0) << "0,00";
    // Database text uses a point whatever the locale, so "99.9" must come out as 99,90 although
    // the point groups digits in German.
    QTest::newRow("text from the database") << QVariant(QStringLiteral("99.9")) << "99,90";
    // A NULL variant still converts to 0.0, so the edit has to ask isNull() first; otherwise this
    // row would look like the zero row above.
    QTest::newRow("NULL") << QVariant(QMetaType::fromType<double>()) << "";
    QTest::newRow("nothing") << QVariant() << "";
}

void TstAmountEdit::shown()
{
    QFETCH(QVariant, given);
    AmountEdit e;
    e.setValue(given);
    QTEST(e.text(), "text");
    QCOMPARE(e.isEmpty(), e.text().isEmpty());
    if (e.isEmpty())
        QVERIFY(e.value().isNull());
    QCOMPARE(e.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

void TstAmountEdit::unchangedTextKeepsTheAmount()
{
    AmountEdit e;
    e.setValue(12.345678);
    QCOMPARE(e.value().toDouble(), 12.345678);
    e.setFocus();
    // Emitting the signal stands in for leaving the edit, so the test needs no second widget to
    // take the focus.
    emit e.editingFinished(); // left without a change
    QCOMPARE(e.text(), QStringLiteral("12,35"));
    // Reading the shown text back would give 12.35 here, far enough from 12.345678 for QCOMPARE's
    // fuzzy comparison of doubles to fail.
    QCOMPARE(e.value().toDouble(), 12.345678);
}

void TstAmountEdit::typed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("value"); // NULL: empty
    QTest::addColumn<QString>("shows");  // after leaving the edit
    QTest::newRow("decimal comma") << "12,5" << QVariant(12.5) << "12,50";
    QTest::newRow("group separator") << "1.234,56" << QVariant(1234.56) << "1234,56";
    // The point is accepted as a decimal sign too: "12.50" is 12.5 and not 1250, while "1.234,56"
    // above uses it for grouping.
    QTest::newRow("decimal point") << "12.50" << QVariant(12.5) << "12,50";
    QTest::newRow("rounded to cents") << "12,345" << QVariant(12.35) << "12,35";
    QTest::newRow("negative") << "-7" << QVariant(-7.0) << "-7,00";
    QTest::newRow("emptied") << "" << QVariant(QMetaType::fromType<double>()) << "";
}

void TstAmountEdit::typed()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, value);
    AmountEdit e;
    // The starting amount shows as 100,00, which no row types, so the rule for unchanged text
    // cannot supply the expected value.
    e.setValue(99.999);
    e.selectAll();
    QTest::keyClick(&e, Qt::Key_Delete);
    QTest::keyClicks(&e, typed);
    // The value is read once before Return and once after it: typing alone already changes it, and
    // the reformatting on Return must not change it again.
    if (value.isNull()) {
        QVERIFY(e.value().isNull());
        QCOMPARE(e.value().metaType(), QMetaType::fromType<double>());
    } else {
        QCOMPARE(e.value().toDouble(), value.toDouble());
    }
    QTest::keyClick(&e, Qt::Key_Return);
    QTEST(e.text(), "shows");
    if (!value.isNull())
        QCOMPARE(e.value().toDouble(), value.toDouble());
    else
        QVERIFY(e.value().isNull());
}

void TstAmountEdit::sameTextTypedAgainKeepsTheAmount()
{
    AmountEdit e;
    e.setValue(12.345678);
    e.selectAll();
    QTest::keyClick(&e, Qt::Key_Delete);
    // The edit is really empty in between, yet typing the shown text again brings back all
    // decimals of the given amount.
    QVERIFY(e.value().isNull());
    QTest::keyClicks(&e, QStringLiteral("12,35"));
    QCOMPARE(e.value().toDouble(), 12.345678);
    // The cursor stands at the end, so the text becomes "12,351"; it no longer matches the shown
    // text and is rounded as typed.
    QTest::keyClicks(&e, QStringLiteral("1"));
    QCOMPARE(e.value().toDouble(), 12.35); // 12,351 in cents
}

void TstAmountEdit::onlyAmountCharacters()
{
    AmountEdit e;
    QTest::keyClicks(&e, QStringLiteral("1a23,4"));
    // The euro sign has no key code of its own here, so the event is built by hand with key 0 and
    // only the text.
    QKeyEvent euro(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("€"));
    QApplication::sendEvent(&e, &euro);
    QTest::keyClicks(&e, QStringLiteral("x5"));
    QCOMPARE(e.text(), QStringLiteral("123,45"));
    QCOMPARE(e.value().toDouble(), 123.45);
}

void TstAmountEdit::otherLocale()
{
    // The locale changes before the edit is built, so its text and its reading both follow it;
    // init() sets German again for a later test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    AmountEdit e;
    e.setValue(1234.5);
    QCOMPARE(e.text(), QStringLiteral("1234.50"));
    e.selectAll();
    QTest::keyClick(&e, Qt::Key_Delete);
    // The signs swap roles: the comma now groups and the point is decimal, giving 1234.25.
    QTest::keyClicks(&e, QStringLiteral("1,234.25"));
    QCOMPARE(e.value().toDouble(), 1234.25);
}

QTEST_MAIN(TstAmountEdit)
#include "tst_amountedit.moc"
