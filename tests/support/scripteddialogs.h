#pragma once
// The user, for tests: answers message boxes and choosers from scripts.
#include "widgets/dialogs.h"

namespace dialogs {

// Stands in for the user while it lives: installs itself as message and
// chooser handler, records every request, and answers from two queues of
// scripted answers, one for message boxes and one for choosers.
//
//     dialogs::ScriptedDialogs dlg;
//     dlg.answerNext(dialogs::Yes);
//     window.deleteContract();
//     QCOMPARE(dlg.messages().size(), 1);
//     QCOMPARE(dlg.messages()[0].text, QStringLiteral("Soll der Vertrag gelöscht werden?"));
//     QCOMPARE(dlg.unscripted(), 0);
//
// A request with no scripted answer left is answered with the escape button
// (choosers: cancelled) and counted in unscripted(). A scripted button that
// the box does not offer is a mistake in the test: it is used up, the escape
// button answers instead, and it counts as unscripted as well. When the
// recorder goes it puts back the handlers that were there before.
class ScriptedDialogs {
public:
    struct Message : MessageRequest {
        int answer = 0; // what the code under test got back
        bool scripted = false;
    };
    struct Chooser : ChooserRequest {
        QStringList answer;
        bool scripted = false;
    };

    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    // Queue the answer to the next message box.
    void answerNext(int button);
    // Queue the answer to the next chooser: one path, several paths (open
    // several files), or cancel.
    void answerNextFile(const QString &path);
    void answerNextFiles(const QStringList &paths);
    void cancelNextFile();

    const QList<Message> &messages() const { return m_messages; }
    const QList<Chooser> &choosers() const { return m_choosers; }
    // The texts of all message boxes so far, in order.
    QStringList messageTexts() const;

    // Requests answered without (fitting) script, and scripted answers not
    // used yet.
    int unscripted() const { return m_unscripted; }
    int pendingAnswers() const { return int(m_buttonQueue.size() + m_fileQueue.size()); }

    // Forgets the recorded requests and the count of unscripted ones (the
    // queues stay).
    void clearRecords();

private:
    int onMessage(const MessageRequest &r);
    QStringList onChooser(const ChooserRequest &r);

    MessageHandler m_previousMessage;
    ChooserHandler m_previousChooser;
    QList<int> m_buttonQueue;
    QList<QStringList> m_fileQueue;
    QList<Message> m_messages;
    QList<Chooser> m_choosers;
    int m_unscripted = 0;
};

} // namespace dialogs
