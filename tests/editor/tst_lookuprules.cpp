// The typing rules of the lookup fields as plain code: name comparison
// with ASCII-only case folding, the prefix on entry, and completion while
// typing, driven through a small stand-in for the field that inserts a
// character itself when the rules leave it to the field.
#include "editor/lookuprules.h"

#include <QtTest>

using lookup::EditState;

namespace {
// What the field does with keys the rules do not handle: inserts a
// character over the selection, deletes with Backspace, and after every key
// without a character takes its whole text as the prefix (key up).
struct Field {
    // The caret is selStart when selLength is 0. After a completion the selection covers the part
    // that was not typed.
    EditState state;
    QStringList items;
    QString remembered;
    // Kept apart from the text because the two differ after a completion: typing "m" shows
    // "Müller" while the prefix stays "m".
    QString prefix;

    // Has to run after state is set and before the first key, because both the text for Escape and
    // the starting prefix are taken from the state.
    void enter()
    {
        remembered = state.text;
        prefix = lookup::entryPrefix(state);
    }
    // Replaces the selection, or inserts at the caret if nothing is selected, and puts the caret
    // behind the new text. "12 Monate" with the caret at 3 and "X" becomes "12 XMonate" with the
    // caret at 4. An empty string just deletes the selection.
    void insert(const QString &s)
    {
        QString t = state.text;
        t.replace(state.selStart, state.selLength, s);
        state = {t, int(state.selStart + s.size()), 0};
    }
    void press(QChar c)
    {
        // Backspace bypasses typeAhead, so nothing is completed. A selection goes as a whole,
        // otherwise the character before the caret; at the start of the text nothing is removed,
        // but the prefix is still reset to the text.
        if (c == QLatin1Char('\b')) {
            if (state.selLength > 0)
                insert(QString());
            else if (state.selStart > 0)
                state = {state.text.remove(state.selStart - 1, 1), state.selStart - 1, 0};
            prefix = state.text;
            return;
        }
        // Goes back to the text the field had on entry, however many keys were typed since. The
        // caret ends up behind it and the prefix is the whole text, so the next character is
        // appended.
        if (c == QChar(0x1b)) {
            state = {remembered, int(remembered.size()), 0};
            prefix = state.text;
            return;
        }
        // typeAhead changes prefix through the reference even if it leaves the key to the field,
        // so prefix must not be extended again here.
        const lookup::Typed t = lookup::typeAhead(prefix, c, state, items);
        if (t.handled)
            state = t.state;
        else
            insert(QString(c));
    }
};

// The order matters: of several matches the last one wins, so "m" gives "Müller" at index 3.
const QStringList Names = {" ", "Maier", "Meyer", "Müller"};
} // namespace

class TstLookupRules : public QObject {
    Q_OBJECT
private slots:
    void folding_data();
    void folding();
    void prefixMatch_data();
    void prefixMatch();
    void entryPrefix_data();
    void entryPrefix();
    void typing_data();
    void typing();
    void completionSelectsTheEntryInTheList();
};

void TstLookupRules::folding_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("ASCII letters") << "Maier"
                                   << "MAIER" << true;
    QTest::newRow("digits and blanks") << "3 Monate"
                                       << "3 MONATE" << true;
    QTest::newRow("umlaut as it is") << "Müller"
                                     << "MüLLER" << true;
    // Only the umlaut makes the difference: the row above differs in ASCII letters alone and
    // matches, this one has Ü against ü and does not.
    QTest::newRow("umlaut not folded") << "Müller"
                                       << "MÜLLER" << false;
    QTest::newRow("sharp s not folded") << "Straße"
                                        << "STRASSE" << false;
    // A trailing blank counts; names are not trimmed before the comparison.
    QTest::newRow("longer") << "Maier"
                            << "Maier " << false;
    QTest::newRow("blank") << " "
                           << " " << true;
    QTest::newRow("empty and blank") << ""
                                     << " " << false;
}

void TstLookupRules::folding()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(lookup::sameName(a, b), same);
    // Compared in both directions, so the result may not depend on which name is the longer one.
    QCOMPARE(lookup::sameName(b, a), same);
}

void TstLookupRules::prefixMatch_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("matches");
    QTest::newRow("lower case prefix") << "Müller"
                                       << "mü" << true;
    QTest::newRow("capital umlaut") << "Müller"
                                    << "MÜ" << false;
    // A prefix as long as the entry still matches, which lets a fully typed name complete to
    // itself with nothing selected.
    QTest::newRow("whole entry") << "Maier"
                                 << "MAIER" << true;
    QTest::newRow("longer than the entry") << "Maier"
                                           << "Maiers" << false;
    // Without this rule an empty prefix would match every entry, since any text starts with the
    // empty string.
    QTest::newRow("empty prefix matches nothing") << "Maier"
                                                  << "" << false;
}

void TstLookupRules::prefixMatch()
{
    QFETCH(QString, entry);
    QFETCH(QString, prefix);
    QFETCH(bool, matches);
    QCOMPARE(lookup::matchesPrefix(entry, prefix), matches);
}

// Without a selection the whole text counts, wherever the caret stands. A selection that runs to
// the end leaves the part before it, "Mü" for start 2 and length 4, and nothing if it covers the
// whole text. With just the start selected, the whole text counts again.
void TstLookupRules::entryPrefix_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("empty") << "" << 0 << 0 << "";
    QTest::newRow("all selected") << "Müller" << 0 << 6 << "";
    QTest::newRow("caret at the end") << "Müller" << 6 << 0 << "Müller";
    QTest::newRow("caret after three") << "Müller" << 3 << 0 << "Müller";
    QTest::newRow("selection from two") << "Müller" << 2 << 4 << "Mü";
    QTest::newRow("caret at the start") << "Müller" << 0 << 0 << "Müller";
    QTest::newRow("caret after one") << "Müller" << 1 << 0 << "Müller";
    QTest::newRow("start selected") << "Müller" << 0 << 3 << "Müller";
    QTest::newRow("after one, rest selected") << "Müller" << 1 << 5 << "M";
}

void TstLookupRules::entryPrefix()
{
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, prefix);
    QCOMPARE(lookup::entryPrefix({text, selStart, selLength}), prefix);
}

void TstLookupRules::typing_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("text"); // when the field is entered
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("keys"); // \b Backspace, \x1b Escape
    QTest::addColumn<QString>("shows");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("prefix");

    // "12 Monate" is the one entry starting with "1", so a single digit is enough to complete it.
    const QStringList periods = {" ", "2 Wochen", "3 Monate", "12 Monate"};
    const QStringList marks = {" ", "A-Team", "A+B"};
    QTest::newRow("m shows the last match") << Names << "" << 0 << 0 << "m"
                                            << "Müller" << 1 << 5 << "m";
    QTest::newRow("ma narrows to Maier") << Names << "" << 0 << 0 << "ma"
                                         << "Maier" << 2 << 3 << "ma";
    // The field takes the spelling of the entry, while the prefix keeps the letters as typed.
    QTest::newRow("capitals") << Names << "" << 0 << 0 << "ME"
                              << "Meyer" << 2 << 3 << "ME";
    QTest::newRow("whole name typed") << Names << "" << 0 << 0 << "meyer"
                                      << "Meyer" << 5 << 0 << "meyer";
    QTest::newRow("umlaut first completes nothing") << Names << "" << 0 << 0 << "ü"
                                                    << "ü" << 1 << 0 << "ü";
    // The ü is left to the field, which puts it over the selected rest and shows "Mü". The prefix
    // still grows to "Mü", so "l" completes again with the caret at 3 and 3 characters selected.
    QTest::newRow("M ü l completes again") << Names << "" << 0 << 0 << "Mül"
                                           << "Müller" << 3 << 3 << "Mül";
    QTest::newRow("capital umlaut does not match") << Names << "" << 0 << 0 << "MÜl"
                                                   << "MÜl" << 3 << 0 << "MÜl";
    // The prefix replaces the text as typed. Inserting "x" over the selection in "Müller" would
    // have given "Mx" instead.
    QTest::newRow("no match shows the prefix") << Names << "" << 0 << 0 << "mx"
                                               << "mx" << 2 << 0 << "mx";
    QTest::newRow("all selected starts afresh") << Names << "Meyer" << 0 << 5 << "ma"
                                                << "Maier" << 2 << 3 << "ma";
    // Backspace removes the selected "üller" and leaves "M", which becomes the prefix. That is why
    // the final prefix is "Ma" with a capital although "m" was typed.
    QTest::newRow("Backspace goes on from the text") << Names << "" << 0 << 0 << "m\ba"
                                                     << "Maier" << 2 << 3 << "Ma";
    // The ü has already replaced the selected rest, so the text is "Mü" without a selection, and
    // the two Backspaces take one character each.
    QTest::newRow("Backspace in a completion") << Names << "" << 0 << 0 << "mü\b\b"
                                               << "" << 0 << 0 << "";
    QTest::newRow("Escape restores the entry") << Names << "Meyer" << 0 << 5 << "ma\x1b"
                                               << "Meyer" << 5 << 0 << "Meyer";
    QTest::newRow("Escape, then typing") << Names << "Meyer" << 0 << 5 << "ma\x1bx"
                                         << "Meyerx" << 6 << 0 << "Meyerx";
    // The character goes in at the caret first, and the whole result "Maier" is then matched. It
    // equals an entry, so the caret moves to the end with nothing selected.
    QTest::newRow("typed inside the text") << Names << "Mier" << 1 << 0 << "a"
                                           << "Maier" << 5 << 0 << "Maier";
    QTest::newRow("inside, no match: caret one on") << Names << "Mxer" << 1 << 0 << "q"
                                                    << "Mqxer" << 2 << 0 << "Mqxer";
    QTest::newRow("caret at the end: appended") << Names << "Maier" << 5 << 0 << "X"
                                                << "MaierX" << 6 << 0 << "MaierX";
    QTest::newRow("caret inside a period: inserted") << periods << "12 Monate" << 3 << 0 << "X"
                                                     << "12 XMonate" << 4 << 0 << "12 XMonate";
    QTest::newRow("caret at the end, then a match") << periods << "12" << 2 << 0 << " "
                                                    << "12 Monate" << 3 << 6 << "12 ";
    // Replacing "ai" gives "Meer", and that whole text becomes the prefix. Taking just "Me" would
    // have completed to "Meyer".
    QTest::newRow("a selection inside is replaced") << Names << "Maier" << 1 << 2 << "e"
                                                    << "Meer" << 2 << 0 << "Meer";
    QTest::newRow("digits complete") << periods << "" << 0 << 0 << "1"
                                     << "12 Monate" << 1 << 8 << "1";
    QTest::newRow("a blank completes to the blank entry") << periods << "" << 0 << 0 << " "
                                                          << " " << 1 << 0 << " ";
    // "A" first completes to "A+B", the last match. The hyphen is then typed over the selected
    // "+B", which leaves "A-" even though "A-Team" would match.
    QTest::newRow("punctuation is typed, not completed") << marks << "" << 0 << 0 << "A-"
                                                         << "A-" << 2 << 0 << "A-";
    QTest::newRow("and completes with the next letter") << marks << "" << 0 << 0 << "A-T"
                                                        << "A-Team" << 3 << 3 << "A-T";
    QTest::newRow("empty list") << QStringList() << "" << 0 << 0 << "ab"
                                << "ab" << 2 << 0 << "ab";
}

void TstLookupRules::typing()
{
    QFETCH(QStringList, items);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, keys);
    Field f;
    f.items = items;
    f.state = {text, selStart, selLength};
    f.enter();
    // One character of the string stands for one key press, control characters included.
    for (const QChar c : keys)
        f.press(c);
    QTEST(f.state.text, "shows");
    QTEST(f.state.selStart, "caret");
    QTEST(f.state.selLength, "selected");
    QTEST(f.prefix, "prefix");
}

void TstLookupRules::completionSelectsTheEntryInTheList()
{
    QString prefix;
    lookup::Typed t = lookup::typeAhead(prefix, QLatin1Char('m'), {}, Names);
    QVERIFY(t.handled);
    QCOMPARE(t.index, 3); // Müller, not Maier
    // The state returned by the previous call is passed on, as a real field would hold it, with
    // "üller" still selected.
    t = lookup::typeAhead(prefix, QLatin1Char('x'), t.state, Names);
    QVERIFY(t.handled);
    // A key can be handled without a match: the prefix is shown and no entry of the list is
    // selected.
    QCOMPARE(t.index, -1);
    t = lookup::typeAhead(prefix, QChar(0xfc), t.state, Names); // ü
    QVERIFY(!t.handled);
    // The prefix has taken in the ü although the key was not handled; the next letter is matched
    // against this longer prefix.
    QCOMPARE(prefix, QStringLiteral("mxü"));
}

// The rules work on plain values without widgets or events, so no application object is created.
QTEST_APPLESS_MAIN(TstLookupRules)
#include "tst_lookuprules.moc"
