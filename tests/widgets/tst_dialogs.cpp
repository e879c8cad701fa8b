// The message-box and chooser seam: what ScriptedDialogs records and answers,
// the escape and default buttons, the real QMessageBox (German buttons, icon,
// title, plain text) and the headless fallback that never blocks.
#include "tests/support/scripteddialogs.h"
#include "widgets/dialogs.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryFile>
#include <QtTest>
#include <unistd.h>

using namespace dialogs;

// Lets MsgKind travel in a QVariant, so that realBox_data() can have a column of this type and
// realBox() can fetch it.
Q_DECLARE_METATYPE(dialogs::MsgKind)

namespace {

// Everything written to stderr while it lives.
class StderrCapture {
public:
    // Points the stderr descriptor itself at a temporary file, so output is caught whether it
    // comes through stdio or is written directly. The duplicate in m_saved is the way back.
    StderrCapture()
    {
        m_file.open();
        // Text still buffered from before would otherwise end up in the capture file.
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    // Gives stderr back even when a failed check leaves the test early and text() was never
    // called.
    ~StderrCapture() { restore(); }
    // Ends the capture before it reads, so anything written to stderr afterwards is not included.
    // A second call reads the same file again from the start.
    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void restore()
    {
        // Makes a repeated call harmless: text() restores first, and the destructor then finds
        // nothing left to do.
        if (m_saved < 0)
            return;
        // Flushed while the descriptor still leads to the file; later, the buffered rest would go
        // to the real stderr and be lacking in text().
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    // Members are destroyed after the destructor's body, so the file outlives the redirection to
    // it.
    QTemporaryFile m_file;
    // A negative value means that stderr is not redirected.
    int m_saved = -1;
};

// Sorted because the order of the buttons in a box follows the platform's layout. Expected lists
// must therefore be in sorted order too, such as "Abbrechen", "Ja", "Nein".
QStringList buttonTexts(const QMessageBox &box)
{
    QStringList texts;
    for (QAbstractButton *b : box.buttons())
        texts << b->text();
    texts.sort();
    return texts;
}

// Gives nullptr when no button has exactly this text, so callers check before they click. The
// button still belongs to the box.
QAbstractButton *buttonWithText(const QMessageBox &box, const QString &text)
{
    for (QAbstractButton *b : box.buttons())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

// Checks the same rules on two routes: messageDlg() and the choosers answered by a ScriptedDialogs
// recorder, and real boxes from createMessageBox(), which are shown at most and never run modally.
// A recorder works for as long as it lives, so each test makes its own as a local variable. Only
// the headless test calls messageDlg() with no recorder alive.
class TstDialogs : public QObject {
    Q_OBJECT
private slots:
    void recorderAnswersInOrderAndRecords();
    void unansweredGetsEscapeButton_data();
    void unansweredGetsEscapeButton();
    void answerNotOfferedIsAMistake();
    void defaultButton_data();
    void defaultButton();
    void choosers();
    void nestedRecordersRestoreEachOther();
    void headlessWithoutHandlerDoesNotBlock();
    void realBox_data();
    void realBox();
    void realBoxReportsThePressedButton();
    void dialogParentIsTheActiveWindow();
    void boxRightAfterABoxIsCentredOnTheMainWindow();
};

void TstDialogs::recorderAnswersInOrderAndRecords()
{
    ScriptedDialogs dlg;
    // Answers are used first in, first out: Yes goes to the first box, Cancel to the second, and
    // the notice finds none.
    dlg.answerNext(Yes);
    dlg.answerNext(Cancel);
    QCOMPARE(dlg.pendingAnswers(), 2);

    // messageDlg() returns an int, and QCOMPARE wants the same type on both sides, hence the cast.
    QCOMPARE(messageDlg(QStringLiteral("Löschen?"), MsgKind::Confirmation, Yes | No), int(Yes));
    QCOMPARE(messageDlg(QStringLiteral("Weiter?"), MsgKind::Information, Ok | Cancel), int(Cancel));
    showMessage(QStringLiteral("Fertig."));

    QCOMPARE(dlg.messageTexts(),
             (QStringList{QStringLiteral("Löschen?"), QStringLiteral("Weiter?"), QStringLiteral("Fertig.")}));
    const auto &m = dlg.messages();
    QCOMPARE(m[0].kind, MsgKind::Confirmation);
    QCOMPARE(m[0].buttons, Yes | No);
    QCOMPARE(m[1].kind, MsgKind::Information);
    QCOMPARE(m[1].buttons, Ok | Cancel);
    QCOMPARE(m[1].answer, int(Cancel));
    QVERIFY(m[1].scripted);
    QCOMPARE(m[2].kind, MsgKind::Plain);
    QCOMPARE(m[2].buttons, int(Ok));
    // The notice had no answer left: it is answered, but counted.
    QVERIFY(!m[2].scripted);
    // OK is the only button of a notice, so it is also what an unanswered one gets.
    QCOMPARE(m[2].answer, int(Ok));
    QCOMPARE(dlg.unscripted(), 1);
    QCOMPARE(dlg.pendingAnswers(), 0);

    // Resets the count of unscripted answers along with the records.
    dlg.clearRecords();
    QVERIFY(dlg.messages().isEmpty());
    QCOMPARE(dlg.unscripted(), 0);
}

// The rows fix the order of choice: Cancel if offered, then No, otherwise the single button there
// is. Yes, No and Cancel together thus give Cancel.
void TstDialogs::unansweredGetsEscapeButton_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("escape");
    QTest::addColumn<QString>("escapeText");

    // The parentheses are needed because << binds tighter than |.
    QTest::newRow("Yes/No") << (Yes | No) << int(No) << "Nein";
    QTest::newRow("OK/Cancel") << (Ok | Cancel) << int(Cancel) << "Abbrechen";
    QTest::newRow("Yes/No/Cancel") << (Yes | No | Cancel) << int(Cancel) << "Abbrechen";
    QTest::newRow("OK") << int(Ok) << int(Ok) << "OK";
    QTest::newRow("Yes alone") << int(Yes) << int(Yes) << "Ja";
    // An empty set of buttons is treated as OK alone, so a box can always be closed.
    QTest::newRow("no buttons means OK") << 0 << int(Ok) << "OK";
}

void TstDialogs::unansweredGetsEscapeButton()
{
    QFETCH(int, buttons);
    QFETCH(int, escape);
    QFETCH(QString, escapeText);

    // The rule is checked three times per row: in the function itself, in the answer of a recorder
    // with nothing scripted, and in the real box.
    QCOMPARE(escapeButton(buttons), escape);

    ScriptedDialogs dlg;
    QCOMPARE(messageDlg(QStringLiteral("?"), MsgKind::Confirmation, buttons), escape);
    QCOMPARE(dlg.unscripted(), 1);
    QVERIFY(!dlg.messages()[0].scripted);

    // The real box closes with the same button.
    const auto box = createMessageBox(QStringLiteral("?"), MsgKind::Confirmation, buttons, 0);
    QVERIFY(box->escapeButton());
    QCOMPARE(box->escapeButton()->text(), escapeText);
}

void TstDialogs::answerNotOfferedIsAMistake()
{
    ScriptedDialogs dlg;
    // Yes is not among OK and Cancel, the buttons of the first box below.
    dlg.answerNext(Yes);
    dlg.answerNext(Ok);
    // Must be announced before the call that warns. The test also fails if the warning never
    // comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a button of the box \"Speichern\\?\""));
    // The unusable answer is replaced by the escape button and counted as unscripted, as if
    // nothing had been queued.
    QCOMPARE(messageDlg(QStringLiteral("Speichern?"), MsgKind::Information, Ok | Cancel), int(Cancel));
    QCOMPARE(dlg.unscripted(), 1);
    // The wrong answer is used up; the next box gets the next one.
    QCOMPARE(messageDlg(QStringLiteral("Gespeichert."), MsgKind::Information, Ok), int(Ok));
    QCOMPARE(dlg.unscripted(), 1);
    // Two answers queued and two boxes shown: the wrong one was consumed too, so none is left
    // over.
    QCOMPARE(dlg.pendingAnswers(), 0);
}

// A request of 0 leaves the choice to the code, which takes Yes or OK. The last two rows ask for
// something that is not exactly one offered button and get that same automatic choice.
void TstDialogs::defaultButton_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("expectedText");

    QTest::newRow("Yes/No, automatic") << (Yes | No) << 0 << int(Yes) << "Ja";
    QTest::newRow("Yes/No, No") << (Yes | No) << int(No) << int(No) << "Nein";
    QTest::newRow("OK/Cancel, automatic") << (Ok | Cancel) << 0 << int(Ok) << "OK";
    QTest::newRow("OK/Cancel, Cancel") << (Ok | Cancel) << int(Cancel) << int(Cancel) << "Abbrechen";
    QTest::newRow("OK/Cancel, Yes not offered") << (Ok | Cancel) << int(Yes) << int(Ok) << "OK";
    QTest::newRow("OK/Cancel, two buttons asked") << (Ok | Cancel) << (Ok | Cancel) << int(Ok) << "OK";
}

void TstDialogs::defaultButton()
{
    QFETCH(int, buttons);
    QFETCH(int, requested);
    QFETCH(int, expected);
    QFETCH(QString, expectedText);

    ScriptedDialogs dlg;
    // Scripted only so that the call has a valid answer; the check is on the recorded default
    // button, not on the return value.
    dlg.answerNext(expected);
    messageDlg(QStringLiteral("?"), MsgKind::Confirmation, buttons, requested);
    QCOMPARE(dlg.messages()[0].defaultButton, expected);

    const auto box = createMessageBox(QStringLiteral("?"), MsgKind::Confirmation, buttons, requested);
    // Stops the test here if the box has no default button, before the next line uses the pointer.
    QVERIFY(box->defaultButton());
    QCOMPARE(box->defaultButton()->text(), expectedText);
}

void TstDialogs::choosers()
{
    // File answers form one queue whichever chooser asks, so they must be scripted in the order of
    // the calls: one file, two files, a cancel, a folder.
    ScriptedDialogs dlg;
    dlg.answerNextFile(QStringLiteral("/tmp/a b.pdf"));
    dlg.answerNextFiles({QStringLiteral("/tmp/1.pdf"), QStringLiteral("/tmp/2.pdf")});
    dlg.cancelNextFile();
    dlg.answerNextFile(QStringLiteral("/tmp/ablage"));

    QCOMPARE(getOpenFileName(QStringLiteral("Datei öffnen"), QStringLiteral("/home"), QStringLiteral("PDF (*.pdf)")),
             QStringLiteral("/tmp/a b.pdf"));
    QCOMPARE(getOpenFileNames(QStringLiteral("Dateien hinzufügen"), QString(), QString()),
             (QStringList{QStringLiteral("/tmp/1.pdf"), QStringLiteral("/tmp/2.pdf")}));
    // Meets the scripted cancel: the caller gets an empty name although a name was suggested.
    QCOMPARE(getSaveFileName(QStringLiteral("Export"), QStringLiteral("/tmp"), QStringLiteral("Vertraege.csv"),
                             QStringLiteral("CSV (*.csv)")),
             QString());
    QCOMPARE(getExistingDirectory(QStringLiteral("Ordner wählen"), QStringLiteral("/tmp")),
             QStringLiteral("/tmp/ablage"));
    // A scripted cancel is an answer like the others and does not raise the count.
    QCOMPARE(dlg.unscripted(), 0);

    // Nothing scripted any more: cancelled, and counted.
    QCOMPARE(getOpenFileName(QStringLiteral("Noch eine"), QString(), QString()), QString());
    QCOMPARE(dlg.unscripted(), 1);

    const auto &c = dlg.choosers();
    // The unanswered chooser is recorded as well: four scripted calls and one without an answer.
    QCOMPARE(c.size(), 5);
    QCOMPARE(c[0].kind, ChooserKind::OpenFile);
    QCOMPARE(c[0].caption, QStringLiteral("Datei öffnen"));
    QCOMPARE(c[0].folder, QStringLiteral("/home"));
    QCOMPARE(c[0].filter, QStringLiteral("PDF (*.pdf)"));
    QCOMPARE(c[1].kind, ChooserKind::OpenFiles);
    QCOMPARE(c[2].kind, ChooserKind::SaveFile);
    QCOMPARE(c[2].folder, QStringLiteral("/tmp"));
    QCOMPARE(c[2].suggestedName, QStringLiteral("Vertraege.csv"));
    QCOMPARE(c[2].filter, QStringLiteral("CSV (*.csv)"));
    QVERIFY(c[2].scripted);
    QCOMPARE(c[3].kind, ChooserKind::Folder);
    QVERIFY(!c[4].scripted);
    // Choosers and messages are recorded apart; a chooser leaves no entry among the messages.
    QVERIFY(dlg.messages().isEmpty());
}

void TstDialogs::nestedRecordersRestoreEachOther()
{
    ScriptedDialogs outer;
    {
        // Takes over from the outer recorder until the end of this block, where its destruction
        // hands the calls back.
        ScriptedDialogs inner;
        inner.answerNext(Yes);
        QCOMPARE(messageDlg(QStringLiteral("innen"), MsgKind::Confirmation, Yes | No), int(Yes));
        QCOMPARE(inner.messages().size(), 1);
    }
    outer.answerNext(Yes);
    QCOMPARE(messageDlg(QStringLiteral("außen"), MsgKind::Confirmation, Yes | No), int(Yes));
    // Only the second box is here; the one shown inside the block went to the inner recorder
    // alone.
    QCOMPARE(outer.messageTexts(), QStringList{QStringLiteral("außen")});
    QCOMPARE(outer.unscripted(), 0);
}

void TstDialogs::headlessWithoutHandlerDoesNotBlock()
{
    // With a screen, a real box would open here and wait for someone to press a button.
    if (!isHeadless())
        QSKIP("needs a run without screen (QT_QPA_PLATFORM=offscreen)");

    StderrCapture err;
    QElapsedTimer t;
    t.start();
    const int answer = messageDlg(QStringLiteral("Vertrag »K-17« löschen?"), MsgKind::Confirmation, Yes | No);
    const QString file = getOpenFileName(QStringLiteral("Datei wählen"), QStringLiteral("/tmp"), QString());
    showMessage(QStringLiteral("Hinweis"));
    // Also puts the real stderr back, so the checks below run without the redirection.
    const QString out = err.text();

    // With nobody to ask, the answer is the escape button: No for a box with Yes and No, so
    // nothing gets confirmed by default.
    QCOMPARE(answer, int(No));
    QVERIFY(file.isEmpty());
    // The question must still reach the log. On failure, the captured text is printed with the
    // message.
    QVERIFY2(out.contains(QStringLiteral("Vertrag »K-17« löschen?")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("Datei wählen")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("Hinweis")), qPrintable(out));
    QVERIFY(t.elapsed() < 5000);
}

void TstDialogs::realBox_data()
{
    QTest::addColumn<MsgKind>("kind");
    QTest::addColumn<int>("buttons");
    // The icon is kept as an int, so this column needs no metatype declaration of its own.
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("error") << MsgKind::Error << int(Ok) << int(QMessageBox::Critical) << QStringList{"OK"};
    QTest::newRow("warning") << MsgKind::Warning << int(Ok) << int(QMessageBox::Warning) << QStringList{"OK"};
    // The button texts are listed in sorted order to match buttonTexts().
    QTest::newRow("information OK/Cancel")
        << MsgKind::Information << (Ok | Cancel) << int(QMessageBox::Information) << QStringList{"Abbrechen", "OK"};
    QTest::newRow("confirmation Yes/No") << MsgKind::Confirmation << (Yes | No) << int(QMessageBox::Question)
                                         << QStringList{"Ja", "Nein"};
    QTest::newRow("confirmation Yes/No/Cancel") << MsgKind::Confirmation << (Yes | No | Cancel)
                                                << int(QMessageBox::Question) << QStringList{"Abbrechen", "Ja", "Nein"};
    QTest::newRow("plain notice") << MsgKind::Plain << int(Ok) << int(QMessageBox::NoIcon) << QStringList{"OK"};
}

void TstDialogs::realBox()
{
    QFETCH(MsgKind, kind);
    QFETCH(int, buttons);
    QFETCH(int, icon);
    QFETCH(QStringList, texts);

    // User data with markup in it must show as typed.
    const QString text = QStringLiteral("<b>Müller & Söhne</b>\r\nZeile 2");
    const auto box = createMessageBox(text, kind, buttons, 0);
    QCOMPARE(box->windowTitle(), QStringLiteral("Quorvanta"));
    QCOMPARE(int(box->icon()), icon);
    // With Qt's automatic format, text that looks like HTML would be rendered: the tags would
    // vanish and the name turn bold.
    QCOMPARE(box->textFormat(), Qt::PlainText);
    // The box must hand back the same string, with tags, ampersand and line break unchanged.
    QCOMPARE(box->text(), text);
    QCOMPARE(buttonTexts(*box), texts);
}

void TstDialogs::realBoxReportsThePressedButton()
{
    {
        const auto box = createMessageBox(QStringLiteral("Löschen?"), MsgKind::Confirmation, Yes | No, 0);
        QCOMPARE(clickedButton(*box), int(No)); // nothing pressed yet: the escape button
        // show() returns at once, whereas exec() would wait for a press that comes only in the
        // lines below.
        box->show();
        QAbstractButton *nein = buttonWithText(*box, QStringLiteral("Nein"));
        QVERIFY(nein);
        nein->click();
        // The result is the same as before the click; the next block, where Ja is pressed, shows
        // that the press itself is read.
        QCOMPARE(clickedButton(*box), int(No));
    }
    {
        // No is both the default and the escape button here, so a result of Yes can come only from
        // the click.
        const auto box = createMessageBox(QStringLiteral("Löschen?"), MsgKind::Confirmation, Yes | No, No);
        box->show();
        QAbstractButton *ja = buttonWithText(*box, QStringLiteral("Ja"));
        QVERIFY(ja);
        ja->click();
        QCOMPARE(clickedButton(*box), int(Yes));
    }
    {
        const auto box = createMessageBox(QStringLiteral("Weiter?"), MsgKind::Information, Ok | Cancel, 0);
        box->show();
        // Escape presses the button that escapeButton() names for this set, Cancel.
        QTest::keyClick(box.get(), Qt::Key_Escape);
        QCOMPARE(clickedButton(*box), int(Cancel));
    }
    {
        const auto box = createMessageBox(QStringLiteral("Weiter?"), MsgKind::Information, Ok | Cancel, 0);
        box->show();
        // Return presses the default button, which is OK since none was requested.
        QTest::keyClick(box.get(), Qt::Key_Return);
        QCOMPARE(clickedButton(*box), int(Ok));
    }
    {
        const auto box = createMessageBox(QStringLiteral("Ja oder nein?"), MsgKind::Confirmation, Yes | No, 0);
        box->show();
        // Closing the window without pressing a button counts as the escape button.
        box->close();
        QCOMPARE(clickedButton(*box), int(No));
    }
}

void TstDialogs::dialogParentIsTheActiveWindow()
{
    QWidget window;
    window.show();
    window.activateWindow();
    // Activation comes from the window system some time after the request, so the test has to wait
    // for it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(dialogParent(), &window);
}

void TstDialogs::boxRightAfterABoxIsCentredOnTheMainWindow()
{
    QMainWindow main;
    main.resize(900, 640);
    main.move(200, 100);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // the first box has closed, the window manager has not activated the
    // window again yet
    QApplication::setActiveWindow(nullptr);
    // With no active window, the parent is the main window that is still shown.
    QCOMPARE(dialogParent(), &main);
    // Declared after the main window and so destroyed before it. In the other order, the parent
    // would delete its child box and the unique_ptr would delete it again.
    const std::unique_ptr<QMessageBox> box =
        createMessageBox(QStringLiteral("Aufgrund zuviel durchgeführter Anmeldeversuche wurde der Benutzer gesperrt!"),
                         MsgKind::Error, Ok, 0, dialogParent());
    QCOMPARE(box->parentWidget(), &main);
    // with no window shown there is nothing to centre on
    main.hide();
    // A hidden main window is no parent either; a box opened now would stand on its own.
    QCOMPARE(dialogParent(), nullptr);
}

// Creates the QApplication that widgets need before any test runs.
QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
