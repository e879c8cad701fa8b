/*
 * Checks a SQLite file and copies it in chunks through a QSaveFile, so the target name changes
 * only at commit(). The checks run first and return before anything is written. A failure comes
 * back as message text, and an empty string means success.
 */
#include "settings/databasefilecopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace databasefilecopy {

bool isSqliteDatabase(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The length is given because the header's sixteenth byte is a NUL, at which a plain C string
    // would end. A file shorter than 16 bytes compares unequal.
    static const QByteArray header("SQLite format 3\0", 16);
    return f.read(16) == header;
}

QString copyDatabase(const QString &source, const QString &target)
{
    const QString shownSource = QDir::toNativeSeparators(QDir::cleanPath(source));
    const QString shownTarget = QDir::toNativeSeparators(QDir::cleanPath(target));
    const QFileInfo from(source);
    if (!from.isFile())
        return QStringLiteral("Die Datenbankdatei „%1“ wurde nicht gefunden.").arg(shownSource);
    if (!isSqliteDatabase(source))
        return QStringLiteral("Die Datei „%1“ ist keine SQLite-Datenbank.").arg(shownSource);
    const QFileInfo to(target);
    // Canonical paths resolve links and "..", so the same file is recognised under two spellings.
    if (to.exists() && to.canonicalFilePath() == from.canonicalFilePath())
        return QStringLiteral("Die Datenbank „%1“ liegt bereits in diesem Ordner.").arg(shownSource);
    if (!to.absoluteDir().exists())
        return QStringLiteral("Der Ordner „%1“ existiert nicht.").arg(QDir::toNativeSeparators(to.absolutePath()));

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2").arg(shownSource, in.errorString());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("Die Datei „%1“ kann nicht angelegt werden: %2").arg(shownTarget, out.errorString());
    QByteArray chunk;
    // Reads 1 MiB at a time: 2.5 MiB takes three reads. An empty chunk means the end or a read
    // error, which the check after the loop tells apart.
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden: %2")
                .arg(shownTarget, out.errorString());
        }
    }
    if (in.error() != QFile::NoError) {
        out.cancelWriting();
        return QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2").arg(shownSource, in.errorString());
    }
    if (!out.commit())
        return QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden: %2").arg(shownTarget, out.errorString());
    return QString();
}

} // namespace databasefilecopy
