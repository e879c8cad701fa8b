/*
 * Takes the place of the message and chooser handlers and answers from two independent first-in,
 * first-out queues, so a test must queue its answers before the action that opens the box. Each
 * request is stored together with the answer given, whether that came from a queue or from the
 * fallback.
 */
#include "tests/support/scripteddialogs.h"

#include <QtGlobal>

namespace dialogs {

namespace {
bool isSingleButton(int b) { return b == Yes || b == No || b == Ok || b == Cancel; }
} // namespace

ScriptedDialogs::ScriptedDialogs()
{
    m_previousMessage = setMessageHandler([this](const MessageRequest &r) { return onMessage(r); });
    m_previousChooser = setChooserHandler([this](const ChooserRequest &r) { return onChooser(r); });
}

ScriptedDialogs::~ScriptedDialogs()
{
    setMessageHandler(std::move(m_previousMessage));
    setChooserHandler(std::move(m_previousChooser));
    // Leftover answers mean that an expected box never appeared; this only warns and does not fail
    // the test.
    if (pendingAnswers() > 0)
        qWarning("ScriptedDialogs: %d scripted answer(s) were never asked for", pendingAnswers());
}

void ScriptedDialogs::answerNext(int button) { m_buttonQueue.append(button); }

void ScriptedDialogs::answerNextFile(const QString &path)
{
    // An empty path is queued as an empty list, the same entry that cancelNextFile() makes.
    m_fileQueue.append(path.isEmpty() ? QStringList() : QStringList{path});
}

void ScriptedDialogs::answerNextFiles(const QStringList &paths) { m_fileQueue.append(paths); }

void ScriptedDialogs::cancelNextFile() { m_fileQueue.append(QStringList()); }

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList texts;
    for (const Message &m : m_messages)
        texts.append(m.text);
    return texts;
}

void ScriptedDialogs::clearRecords()
{
    m_messages.clear();
    m_choosers.clear();
    m_unscripted = 0;
}

int ScriptedDialogs::onMessage(const MessageRequest &r)
{
    Message m;
    static_cast<MessageRequest &>(m) = r;
    if (!m_buttonQueue.isEmpty()) {
        const int scripted = m_buttonQueue.takeFirst();
        // Combined flags such as Yes | No would pass the mask test alone, so the answer must also
        // be exactly one button.
        if (isSingleButton(scripted) && (r.buttons & scripted)) {
            m.answer = scripted;
            m.scripted = true;
        } else {
            qWarning("ScriptedDialogs: scripted answer %d is not a button of the box \"%s\"", scripted,
                     qUtf8Printable(r.text));
        }
    }
    if (!m.scripted) {
        m.answer = escapeButton(r.buttons);
        ++m_unscripted;
    }
    m_messages.append(m);
    return m.answer;
}

QStringList ScriptedDialogs::onChooser(const ChooserRequest &r)
{
    Chooser c;
    static_cast<ChooserRequest &>(c) = r;
    if (!m_fileQueue.isEmpty()) {
        c.answer = m_fileQueue.takeFirst();
        c.scripted = true;
    } else {
        // The answer stays an empty list, which stands for a cancelled chooser.
        ++m_unscripted;
    }
    m_choosers.append(c);
    return c.answer;
}

} // namespace dialogs
