/*
 * Turns a URL or a path into a Request and passes it to dispatch(), which takes one of three ways:
 * the installed handler, a refusal on stderr when headless, or the desktop's own opener.
 */
#include "widgets/opener.h"

#include "widgets/dialogs.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <cstdio>

namespace opener {

namespace {

Handler g_handler;

bool dispatch(const Request &r)
{
    if (g_handler) {
        const Handler handler = g_handler; // may replace itself
        return handler(r);
    }
    if (dialogs::isHeadless()) {
        const QByteArray line =
            QStringLiteral("Quorvanta: not opened (no screen, no handler): %1").arg(r.url.toString()).toUtf8();
        std::fprintf(stderr, "%s\n", line.constData());
        std::fflush(stderr);
        return false;
    }
    return QDesktopServices::openUrl(r.url);
}

} // namespace

bool openUrl(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    return dispatch(Request{url, false});
}

bool openFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    // Made absolute first, since a file URL has no current folder to resolve against.
    return dispatch(Request{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), true});
}

Handler setHandler(Handler handler)
{
    Handler previous = std::move(g_handler);
    // A moved-from std::function has an unspecified state; g_handler is defined again from here
    // on.
    g_handler = std::move(handler);
    return previous;
}

} // namespace opener
