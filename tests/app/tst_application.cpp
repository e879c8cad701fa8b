// The application object: an exception escaping an event handler shows its
// message in an error box and the program goes on; Qt's German texts.
#include "tests/support/scripteddialogs.h"
#include "app/application.h"
#include "data/dberror.h"
#include "widgets/dialogs.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <stdexcept>

using dialogs::MsgKind;
using dialogs::ScriptedDialogs;

// Throws exceptions of several types out of a queued slot, a button handler and a timer callback,
// and checks through ScriptedDialogs that their texts arrive as messages while later events are
// still delivered. The metatype declaration lets the throwing functions travel through QTest's
// data table, from addColumn() to QFETCH. main() builds a QuorvantaApplication itself instead of
// using a QTEST macro, because the tests depend on that class being the running application.
Q_DECLARE_METATYPE(std::function<void()>)

// Runs a function when its slot is invoked.
class Thrower : public QObject {
    Q_OBJECT
public:
    // Has to be set before fire() runs: an empty std::function throws std::bad_function_call, and
    // that would be reported instead of the expected text.
    std::function<void()> action;
public slots:
    void fire() { action(); }
};

class TstApplication : public QObject {
    Q_OBJECT
private slots:
    void exceptionInQueuedCallShowsItsMessage_data();
    void exceptionInQueuedCallShowsItsMessage();
    void throwingButtonLeavesTheOthersWorking();
    void eventLoopGoesOnAfterATimerThrows();
    void germanTranslationsAndName();
};

void TstApplication::exceptionInQueuedCallShowsItsMessage_data()
{
    QTest::addColumn<std::function<void()>>("thrower");
    QTest::addColumn<QString>("message");

    // what() returns plain bytes, so the quotes, dash and umlauts survive only if they are read as
    // UTF-8.
    QTest::newRow("std::runtime_error, UTF-8")
        << std::function<void()>([] { throw std::runtime_error("Tabelle »DBVersion« fehlt – Größe"); })
        << QStringLiteral("Tabelle »DBVersion« fehlt – Größe");
    QTest::newRow("DbError") << std::function<void()>([] {
        throw DbError(QStringLiteral("Keine Verbindung zu „Vertragsdatenbank“"));
    }) << QStringLiteral("Keine Verbindung zu „Vertragsdatenbank“");
    QTest::newRow("QString") << std::function<void()>([] {
        throw QStringLiteral("Ungültiger Schlüssel für Kündigung");
    }) << QStringLiteral("Ungültiger Schlüssel für Kündigung");
    QTest::newRow("C string") << std::function<void()>([] { throw "Fehler beim Öffnen"; })
                              << QStringLiteral("Fehler beim Öffnen");
    // An int carries no text, so a fixed sentence is expected.
    QTest::newRow("anything else") << std::function<void()>([] { throw 42; })
                                   << QStringLiteral("Ein unbekannter Fehler ist aufgetreten.");
}

void TstApplication::exceptionInQueuedCallShowsItsMessage()
{
    QFETCH(std::function<void()>, thrower);
    QFETCH(QString, message);

    ScriptedDialogs dlg;
    Thrower t;
    t.action = thrower;
    bool after = false;
    // Both calls are queued for the same object, so they are delivered in posting order: fire()
    // throws first, then the lambda sets the flag. The flag therefore shows that the queue went on
    // past the exception.
    QMetaObject::invokeMethod(&t, "fire", Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        &t, [&] { after = true; }, Qt::QueuedConnection);

    QTRY_VERIFY(after);
    QCOMPARE(dlg.messages().size(), 1);
    QCOMPARE(dlg.messages()[0].kind, MsgKind::Error);
    QCOMPARE(dlg.messages()[0].buttons, int(dialogs::Ok));
    QCOMPARE(dlg.messages()[0].text, message);
}

void TstApplication::throwingButtonLeavesTheOthersWorking()
{
    ScriptedDialogs dlg;
    QWidget window;
    auto *failing = new QPushButton(QStringLiteral("Prüfen"), &window);
    auto *working = new QPushButton(QStringLiteral("Aktualisieren"), &window);
    // Without a layout both buttons would sit at (0, 0).
    working->move(0, 40);
    int clicks = 0;
    connect(failing, &QPushButton::clicked, [] { throw DbError(QStringLiteral("Tabelle fehlt")); });
    connect(working, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(failing, Qt::LeftButton);
    QCOMPARE(dlg.messageTexts(), QStringList{QStringLiteral("Tabelle fehlt")});
    QVERIFY(!failing->isDown());

    QTest::mouseClick(working, Qt::LeftButton);
    QCOMPARE(clicks, 1);
    QTest::mouseClick(failing, Qt::LeftButton);
    QCOMPARE(dlg.messages().size(), 2);
    QCOMPARE(dlg.unscripted(), 2); // OK is the only answer; nobody scripted it
}

void TstApplication::eventLoopGoesOnAfterATimerThrows()
{
    ScriptedDialogs dlg;
    QEventLoop loop;
    QTimer ticker;
    int ticks = 0;
    // The first tick throws, the second does nothing and the third ends the loop with 7. The third
    // is reached only if the repeating timer and the loop both outlive the exception.
    connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        if (ticks == 1)
            throw std::runtime_error("erster Lauf fehlgeschlagen");
        if (ticks == 3)
            loop.exit(7);
    });
    // Ends the loop with -1 after five seconds, so that a stopped ticker fails the comparison
    // below instead of hanging the test.
    QTimer::singleShot(5000, &loop, [&] { loop.exit(-1); });
    ticker.start(5);

    QCOMPARE(loop.exec(), 7);
    QCOMPARE(ticks, 3);
    QCOMPARE(dlg.messageTexts(), QStringList{QStringLiteral("erster Lauf fehlgeschlagen")});
}

void TstApplication::germanTranslationsAndName()
{
    // Comes before the button box is built, because the standard buttons take their texts from the
    // translators installed at that moment.
    QVERIFY(setUpApplication(*qApp));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Quorvanta"));
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    QCOMPARE(box.button(QDialogButtonBox::Open)->text(), QStringLiteral("Öffnen"));
}

int main(int argc, char **argv)
{
    QuorvantaApplication app(argc, argv);
    TstApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
