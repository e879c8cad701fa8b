/*
 * Shows message boxes and file or folder choosers, or lets an installed handler or the headless
 * fallback answer in their place. Both kinds of request take the same path: the handler is asked
 * first, then isHeadless() is checked, and only then is a real dialog opened over dialogParent().
 * Button sets travel as MsgButton bits, are normalized on entry and become Qt's buttons only at
 * the box itself. The public chooser functions just fill a ChooserRequest for runChooser(). The
 * two handlers are the only state kept between calls.
 */
#include "widgets/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <cstdio>

namespace dialogs {

namespace {

// Empty unless setMessageHandler() has installed one. It is tested before isHeadless(), so a
// handler also answers on a platform without a screen.
MessageHandler g_messageHandler;
ChooserHandler g_chooserHandler;

constexpr int kAllButtons = Yes | No | Ok | Cancel;
// The order in which buttons are added to a box and in which a default is looked for; changing it
// changes which button Return presses when the caller names none.
constexpr int kButtonOrder[] = {Yes, No, Ok, Cancel};

// Drops unknown bits and makes sure at least one button is left, since a box needs one to be
// answered. For example 18 (16 + No) becomes 2, while 16 or 0 becomes Ok.
int normalizedButtons(int buttons)
{
    buttons &= kAllButtons;
    return buttons == 0 ? int(Ok) : buttons;
}

// True for exactly one known bit: 2 passes, but 3 (Yes | No) and 0 do not, so a combination is
// never taken as a default button.
bool isSingleButton(int b) { return b == Yes || b == No || b == Ok || b == Cancel; }

QMessageBox::StandardButton standardButton(int b)
{
    switch (b) {
    case Yes: return QMessageBox::Yes;
    case No: return QMessageBox::No;
    case Ok: return QMessageBox::Ok;
    case Cancel: return QMessageBox::Cancel;
    }
    return QMessageBox::NoButton;
}

// Inverse of standardButton(). The 0 for any other button is no MsgButton value, and
// clickedButton() relies on that to fall back to the escape button.
int fromStandardButton(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    case QMessageBox::Ok: return Ok;
    case QMessageBox::Cancel: return Cancel;
    default: return 0;
    }
}

QString buttonText(int b)
{
    switch (b) {
    case Yes: return QStringLiteral("Ja");
    case No: return QStringLiteral("Nein");
    case Ok: return QStringLiteral("OK");
    case Cancel: return QStringLiteral("Abbrechen");
    }
    return QString();
}

QMessageBox::Icon iconFor(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Error: return QMessageBox::Critical;
    case MsgKind::Warning: return QMessageBox::Warning;
    case MsgKind::Information: return QMessageBox::Information;
    case MsgKind::Confirmation: return QMessageBox::Question;
    case MsgKind::Plain: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

const char *kindName(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Error: return "error";
    case MsgKind::Warning: return "warning";
    case MsgKind::Information: return "information";
    case MsgKind::Confirmation: return "confirmation";
    case MsgKind::Plain: return "notice";
    }
    return "message";
}

const char *chooserName(ChooserKind kind)
{
    switch (kind) {
    case ChooserKind::OpenFile: return "open file";
    case ChooserKind::OpenFiles: return "open files";
    case ChooserKind::SaveFile: return "save file";
    case ChooserKind::Folder: return "choose folder";
    }
    return "chooser";
}

void printToStderr(const QString &line)
{
    // The byte array needs a name here so that constData() stays valid during the print.
    const QByteArray utf8 = line.toUtf8();
    std::fprintf(stderr, "%s\n", utf8.constData());
    // Flushed at once, so the line is out even if the process ends abruptly afterwards.
    std::fflush(stderr);
}

// Answers a request from the handler, the headless fallback or the real dialog, in that order. An
// empty list means cancelled in all three cases.
QStringList runChooser(const ChooserRequest &r)
{
    if (g_chooserHandler) {
        // Runs a copy, because a handler that calls setChooserHandler() would otherwise destroy
        // the function object it is running in.
        const ChooserHandler handler = g_chooserHandler; // may replace itself
        QStringList paths = handler(r);
        // Single-path kinds keep only the first path, so a handler's answer has the same shape as
        // the real dialog's.
        if (r.kind != ChooserKind::OpenFiles && paths.size() > 1)
            paths = paths.mid(0, 1);
        return paths;
    }
    if (isHeadless()) {
        printToStderr(
            QStringLiteral("Quorvanta: %1 dialog not shown (no screen, no handler): \"%2\" in \"%3\" -> cancelled")
                .arg(QString::fromLatin1(chooserName(r.kind)), r.caption, r.folder));
        return {};
    }

    QWidget *parent = dialogParent();
    switch (r.kind) {
    case ChooserKind::OpenFile: {
        const QString path = QFileDialog::getOpenFileName(parent, r.caption, r.folder, r.filter);
        // A cancelled dialog gives an empty string; it must become an empty list, not a list
        // holding one empty path.
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    case ChooserKind::OpenFiles: return QFileDialog::getOpenFileNames(parent, r.caption, r.folder, r.filter);
    case ChooserKind::SaveFile: {
        // The start path carries both folder and name: "/tmp" and "a.csv" give "/tmp/a.csv".
        // Without a folder the bare name is passed, without a name just the folder.
        QString start = r.folder;
        if (!r.suggestedName.isEmpty())
            start = r.folder.isEmpty() ? r.suggestedName : QDir(r.folder).filePath(r.suggestedName);
        const QString path = QFileDialog::getSaveFileName(parent, r.caption, start, r.filter);
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    case ChooserKind::Folder: {
        const QString path = QFileDialog::getExistingDirectory(parent, r.caption, r.folder);
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    }
    return {};
}

QString firstOrEmpty(const QStringList &l) { return l.isEmpty() ? QString() : l.first(); }

} // namespace

// Tries the least committing button first: Yes | No (3) gives No, Yes | Ok (5) gives Ok, and Yes
// is returned only when it stands alone.
int escapeButton(int buttons)
{
    buttons = normalizedButtons(buttons);
    for (int b : {int(Cancel), int(No), int(Ok), int(Yes)})
        if (buttons & b)
            return b;
    return Ok;
}

// With Yes | No, a default of No is kept, while 0 or Cancel, which is not offered, gives Yes.
int effectiveDefaultButton(int buttons, int defaultButton)
{
    buttons = normalizedButtons(buttons);
    if (isSingleButton(defaultButton) && (buttons & defaultButton))
        return defaultButton;
    for (int b : kButtonOrder)
        if (buttons & b)
            return b;
    return Ok;
}

bool isHeadless()
{
    // The cast fails for a missing application object as well as for one without widgets. This
    // comes first because the platform name has a meaning only once a GUI application exists.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

QWidget *dialogParent()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    // A modal widget comes before the active window, so a box raised from within a dialog lies
    // over that dialog and not behind it.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // Right after a box has closed the window manager may not have given
    // the window back yet: the box that follows is still centred on it.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMainWindow *>(w))
            return w;
    return nullptr;
}

std::unique_ptr<QMessageBox> createMessageBox(const QString &text, MsgKind kind, int buttons, int defaultButton,
                                              QWidget *parent)
{
    buttons = normalizedButtons(buttons);
    auto box = std::make_unique<QMessageBox>(parent);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // A native box might not take our button texts.
    box->setOption(QMessageBox::Option::DontUseNativeDialog);
#endif
    box->setWindowTitle(QStringLiteral("Quorvanta"));
    box->setIcon(iconFor(kind));
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    for (int b : kButtonOrder) {
        if (buttons & b) {
            QPushButton *button = box->addButton(standardButton(b));
            // Adding a standard button gives it Qt's own label, so the German text has to be set
            // afterwards.
            button->setText(buttonText(b));
        }
    }
    box->setDefaultButton(standardButton(effectiveDefaultButton(buttons, defaultButton)));
    // Looks the button up in the box, so it must follow the loop that adds them. escapeButton()
    // picks from the same normalized set, so the button is there.
    box->setEscapeButton(box->button(standardButton(escapeButton(buttons))));
    return box;
}

int clickedButton(const QMessageBox &box)
{
    // The box does not keep the MsgButton bits, so the offered set is rebuilt from its buttons. It
    // is needed when nothing was clicked: a box with Yes and No then answers No.
    int offered = 0;
    for (int b : kButtonOrder)
        if (box.button(standardButton(b)))
            offered |= b;
    if (QAbstractButton *clicked = box.clickedButton()) {
        if (const int b = fromStandardButton(box.standardButton(clicked)))
            return b;
    }
    return escapeButton(offered);
}

int messageDlg(const QString &text, MsgKind kind, int buttons, int defaultButton)
{
    MessageRequest r;
    r.kind = kind;
    r.text = text;
    // Normalized before a handler sees them, so handler, fallback and real box work on the same
    // buttons and default.
    r.buttons = normalizedButtons(buttons);
    r.defaultButton = effectiveDefaultButton(r.buttons, defaultButton);

    if (g_messageHandler) {
        // Copied for the same reason as in runChooser(): the handler may install another one while
        // it runs.
        const MessageHandler handler = g_messageHandler; // may replace itself
        return handler(r);
    }
    if (isHeadless()) {
        const int answer = escapeButton(r.buttons);
        printToStderr(QStringLiteral("Quorvanta: %1 box not shown (no screen, no handler): %2 -> %3")
                          .arg(QString::fromLatin1(kindName(kind)), text, buttonText(answer)));
        return answer;
    }

    std::unique_ptr<QMessageBox> box = createMessageBox(r.text, r.kind, r.buttons, r.defaultButton, dialogParent());
    // exec() runs a nested event loop in which the parent, and with it the box, can be deleted.
    // The QPointer turns null then; without the release() below, the unique_ptr would delete the
    // box a second time.
    QPointer<QMessageBox> alive(box.get());
    box->exec();
    if (!alive) {
        // Its parent went away while the box was open and took it along.
        (void)box.release();
        return escapeButton(r.buttons);
    }
    return clickedButton(*box);
}

void showMessage(const QString &text) { messageDlg(text, MsgKind::Plain, Ok, Ok); }

QString failureText(const QString &whatFailed, const QString &reason)
{
    return whatFailed + QStringLiteral(":\n") + reason;
}

void reportFailure(const QString &whatFailed, const QString &reason, MsgKind kind)
{
    // No default is passed; the resulting 0 resolves to Ok, the only button. The answer is
    // dropped, as there is nothing to choose.
    messageDlg(failureText(whatFailed, reason), kind, Ok);
}

QString getOpenFileName(const QString &caption, const QString &folder, const QString &filter)
{
    ChooserRequest r;
    r.kind = ChooserKind::OpenFile;
    r.caption = caption;
    r.folder = folder;
    r.filter = filter;
    // A cancelled request becomes an empty string here, so callers test isEmpty() before using the
    // path.
    return firstOrEmpty(runChooser(r));
}

QStringList getOpenFileNames(const QString &caption, const QString &folder, const QString &filter)
{
    ChooserRequest r;
    r.kind = ChooserKind::OpenFiles;
    r.caption = caption;
    r.folder = folder;
    r.filter = filter;
    return runChooser(r);
}

QString getSaveFileName(const QString &caption, const QString &folder, const QString &suggestedName,
                        const QString &filter)
{
    ChooserRequest r;
    r.kind = ChooserKind::SaveFile;
    r.caption = caption;
    r.folder = folder;
    r.suggestedName = suggestedName;
    r.filter = filter;
    return firstOrEmpty(runChooser(r));
}

QString getExistingDirectory(const QString &caption, const QString &folder)
{
    ChooserRequest r;
    r.kind = ChooserKind::Folder;
    r.caption = caption;
    r.folder = folder;
    return firstOrEmpty(runChooser(r));
}

MessageHandler setMessageHandler(MessageHandler handler)
{
    // The old handler is moved out before the new one takes its place. A caller can pass the
    // returned one back in to restore it, even if it is empty.
    MessageHandler previous = std::move(g_messageHandler);
    g_messageHandler = std::move(handler);
    return previous;
}

ChooserHandler setChooserHandler(ChooserHandler handler)
{
    ChooserHandler previous = std::move(g_chooserHandler);
    g_chooserHandler = std::move(handler);
    return previous;
}

} // namespace dialogs
