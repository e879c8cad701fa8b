#pragma once
// Hands web addresses, "mailto:" links and files to the system, which opens
// them with the user's default application. A file goes as one file URL
// (never through a shell), so blanks, quotes or semicolons in its name are
// just part of the name.
//
// Tests replace the system with RecordingOpener:
//
//     opener::RecordingOpener opened;
//     window.openAttachment();
//     QCOMPARE(opened.files(), QStringList{dir.filePath("Vertrag 7.pdf")});
//
// With no handler and no screen (see dialogs::isHeadless()) nothing is
// launched: the request goes to stderr and fails.
//
// For the user-interface thread only.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace opener {

// Opens a URL with its default application; false when it is invalid or the
// system could not open it.
bool openUrl(const QUrl &url);

// Opens a local file with its default application. A relative path is taken
// relative to the current folder. False for an empty path or when the system
// could not open it.
bool openFile(const QString &path);

// What openUrl() and openFile() hand on: the URL (for a file, its file URL)
// and whether it came as a file.
struct Request {
    QUrl url;
    bool isFile = false;
};

// Replaces the system; an empty std::function restores it. Returns the
// handler it replaces.
using Handler = std::function<bool(const Request &)>;
Handler setHandler(Handler handler);

} // namespace opener
