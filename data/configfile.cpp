/*
 * Keeps the file as a list of lines, each with its bytes, its line end and what was parsed from
 * it, so untouched lines go back unchanged. load() splits the bytes and classifies each piece with
 * parseLine(); the read methods search the list through findKey(); writeString() and deleteKey()
 * alter it and set the dirty flag. save() joins the list with serialize() and replaces the file,
 * or overwrites it in place when no new file can be opened beside it.
 */
#include "data/configfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

const QByteArray kBom("\xEF\xBB\xBF", 3);

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool hasLineBreak(const QString &s) { return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')); }

struct Owner {
    bool known = false;
    uint user = 0;
    uint group = 0;
};

Owner ownerOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {true, info.ownerId(), info.groupId()};
}

// The new file keeps the old one's mode (QSaveFile does that) and, where we
// may set it (as an administrator), its owner and group too.
void keepOwner(const QString &path, const Owner &before)
{
#ifdef Q_OS_UNIX
    // A file that did not exist before has no owner to restore.
    if (!before.known)
        return;
    const Owner after = ownerOf(path);
    if (after.user == before.user && after.group == before.group)
        return;
    const QByteArray name = QFile::encodeName(path);
    // The user id -1 tells chown() to leave the user as it is, so this second call changes just
    // the group.
    if (::chown(name.constData(), before.user, before.group) != 0)
        (void)::chown(name.constData(), uid_t(-1), before.group); // at least the group, where we belong to it
#else
    Q_UNUSED(path)
    Q_UNUSED(before)
#endif
}

// Writes the file itself: for a folder that takes no new file. A short
// write is seen; the file then holds what was written.
QString writeInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ReadWrite does not truncate on opening, so the old bytes stay until they are overwritten.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return file.errorString();
    if (file.write(bytes) != bytes.size())
        return file.error() != QFileDevice::NoError ? file.errorString()
                                                    : QStringLiteral("die Datei wurde nicht vollständig geschrieben");
    // Cuts off the rest of a longer old file: with 120 bytes before and 100 now, the last 20 would
    // otherwise remain behind the new text.
    if (!file.resize(bytes.size()))
        return file.errorString();
    // The null string means success; save() tests for it with isNull().
    return QString();
}

} // namespace

ConfigFile::ConfigFile(const QString &path) { load(path); }

ConfigFile::Line ConfigFile::parseLine(const QByteArray &raw, const QByteArray &eol, const QString &section)
{
    // Starts as Kind::Other, and each early return below leaves it so: such a line is kept for
    // serialize() but no lookup finds it.
    Line line;
    line.raw = raw;
    line.eol = eol;
    const QString text = QString::fromUtf8(raw).trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1Char(';')) || text.startsWith(QLatin1Char('#')))
        return line;
    if (text.startsWith(QLatin1Char('['))) {
        // A "[" without "]" stays an Other line. Text behind the bracket is ignored for the name
        // but survives in raw.
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close > 0) {
            line.kind = Kind::Section;
            line.name = text.mid(1, close - 1).trimmed();
        }
        return line;
    }
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    // Splits at the first "=", so "A=b=c" is key "A" with value "b=c". A line that starts with "="
    // has no name and stays Other.
    if (eq <= 0 || section.isNull())
        return line;
    const QString key = text.left(eq).trimmed();
    if (key.isEmpty())
        return line;
    line.kind = Kind::Key;
    line.name = key;
    line.value = text.mid(eq + 1).trimmed();
    line.section = section;
    return line;
}

void ConfigFile::load(const QString &path)
{
    m_path = path;
    // The state is reset before anything can throw, so a failed load leaves an empty configuration
    // under the new path, not the lines of the previous file.
    m_lines.clear();
    m_eol = "\n";
    m_dirty = false;
    m_existed = false;

    const QFileInfo info(path);
    if (!info.exists())
        return;
    if (info.isDir())
        throw ConfigFileError(QStringLiteral("Die Konfigurationsdatei „%1“ kann nicht gelesen werden: "
                                             "an ihrer Stelle liegt ein Ordner.")
                                  .arg(path),
                              path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ConfigFileError(
            QStringLiteral("Die Konfigurationsdatei „%1“ kann nicht gelesen werden: %2").arg(path, file.errorString()),
            path);
    QByteArray data = file.readAll();
    // readAll() returns what it got even when reading fails. Without this check a partial file
    // would pass for the whole one, and a later save() would drop the rest.
    if (file.error() != QFileDevice::NoError)
        throw ConfigFileError(
            QStringLiteral("Die Konfigurationsdatei „%1“ kann nicht gelesen werden: %2").arg(path, file.errorString()),
            path);
    m_existed = true;

    // The mark would otherwise stick to the first line and hide a section header there;
    // serialize() puts it back.
    if (data.startsWith(kBom))
        data.remove(0, kBom.size());

    bool eolKnown = false;
    QString section; // null until the first section line
    qsizetype pos = 0;
    while (pos < data.size()) {
        // Lines end in LF, CR LF or CR alone (as older editors write).
        qsizetype nl = pos;
        while (nl < data.size() && data[nl] != '\n' && data[nl] != '\r')
            ++nl;
        QByteArray raw = data.mid(pos, nl - pos);
        QByteArray eol;
        if (nl < data.size()) {
            // The pair is tested first, since a CR taken alone would leave the LF to form an extra
            // blank line.
            if (data[nl] == '\r' && nl + 1 < data.size() && data[nl + 1] == '\n')
                eol = "\r\n";
            else
                eol = QByteArray(1, data[nl]);
        }
        // For "A\r\nB" the first line ends at 1 and pos becomes 3; the second ends at the data's
        // end with an empty eol, which stops the loop. A file that ends in a line break gets no
        // extra empty line.
        pos = nl + eol.size();
        // The first line end found becomes the one for new lines, whatever later lines use.
        if (!eolKnown && !eol.isEmpty()) {
            m_eol = eol;
            eolKnown = true;
        }
        Line line = parseLine(raw, eol, section);
        if (line.kind == Kind::Section)
            section = line.name;
        m_lines.push_back(std::move(line));
    }
}

int ConfigFile::findKey(const QString &section, const QString &key) const
{
    // Searches from the top, so the first of several equal keys wins, also across repeated
    // sections.
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines[i];
        if (l.kind == Kind::Key && sameName(l.section, section) && sameName(l.name, key))
            return int(i);
    }
    return -1;
}

bool ConfigFile::sectionExists(const QString &section) const
{
    for (const Line &l : m_lines)
        if (l.kind == Kind::Section && sameName(l.name, section))
            return true;
    return false;
}

bool ConfigFile::valueExists(const QString &section, const QString &key) const { return findKey(section, key) >= 0; }

QStringList ConfigFile::sections() const
{
    QStringList result;
    for (const Line &l : m_lines) {
        if (l.kind != Kind::Section)
            continue;
        if (!result.contains(l.name, Qt::CaseInsensitive))
            result << l.name;
    }
    return result;
}

QString ConfigFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const int i = findKey(section, key);
    return i < 0 ? def : m_lines[size_t(i)].value;
}

int ConfigFile::readInteger(const QString &section, const QString &key, int def) const
{
    const QString text = readString(section, key, QString());
    // A missing key arrives here as an empty text, which fails to convert just like "12abc", so
    // one test covers both.
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : def;
}

bool ConfigFile::readBool(const QString &section, const QString &key, bool def) const
{
    const QString text = readString(section, key, QString());
    bool ok = false;
    // "2" and "-1" are true and "0" is false; a word such as "true" is no number and gives def.
    const int value = text.toInt(&ok, 10);
    return ok ? value != 0 : def;
}

void ConfigFile::checkNames(const QString &section, const QString &key) const
{
    const auto bad = [this](const QString &name) {
        return ConfigFileError(QStringLiteral("Der Name „%1“ kann in der Konfigurationsdatei „%2“ "
                                              "nicht gespeichert werden.")
                                   .arg(name, m_path),
                               m_path);
    };
    // Refuses names that parseLine() would read back differently: "a]b" would return as section
    // "a", and a name with outer blanks would return trimmed.
    if (section.isEmpty() || section != section.trimmed() || section.contains(QLatin1Char(']')) ||
        hasLineBreak(section))
        throw bad(section);
    // A key "A=B" would come back as "A", and one that starts with "[", ";" or "#" would no longer
    // be read as a key line.
    if (key.isEmpty() || key != key.trimmed() || key.contains(QLatin1Char('=')) || hasLineBreak(key) ||
        key.startsWith(QLatin1Char('[')) || key.startsWith(QLatin1Char(';')) || key.startsWith(QLatin1Char('#')))
        throw bad(key);
}

int ConfigFile::insertionPointFor(const QString &section) const
{
    // After the last key line of the section's first block, or right after
    // its header when it has no keys yet; -1 when there is no such section.
    int header = -1;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines[i];
        if (l.kind != Kind::Section)
            continue;
        if (header >= 0)
            break;
        if (sameName(l.name, section))
            header = int(i);
    }
    if (header < 0)
        return -1;
    // With the header at index 4, keys at 5 and 7 and a blank line at 8, the result is 8: the new
    // key stands directly below the last one, and trailing blank lines or comments stay beneath
    // it.
    int at = header + 1;
    for (size_t i = size_t(header) + 1; i < m_lines.size() && m_lines[i].kind != Kind::Section; ++i)
        if (m_lines[i].kind == Kind::Key)
            at = int(i) + 1;
    return at;
}

void ConfigFile::writeString(const QString &section, const QString &key, const QString &value)
{
    checkNames(section, key);
    if (hasLineBreak(value))
        throw ConfigFileError(QStringLiteral("Der Wert von „%1“ im Abschnitt „%2“ der Konfigurationsdatei "
                                             "„%3“ darf keinen Zeilenumbruch enthalten.")
                                  .arg(key, section, m_path),
                              m_path);
    // Set after the checks, so a refused name or value does not mark the file as changed.
    m_dirty = true;

    const int existing = findKey(section, key);
    if (existing >= 0) {
        Line &l = m_lines[size_t(existing)];
        if (l.value == value)
            return; // the line stays exactly as it was
        l.value = value;
        // The line is rebuilt without its old spacing: "  Port = 1433" becomes "Port=1500". Its
        // line end is left alone.
        l.raw = (l.name + QLatin1Char('=') + value).toUtf8();
        return;
    }

    Line line;
    line.kind = Kind::Key;
    line.name = key;
    line.value = value;
    line.raw = (key + QLatin1Char('=') + value).toUtf8();
    line.eol = m_eol;

    // Takes the caller's spelling, which may differ in case from the header; lookups ignore case,
    // so both match.
    line.section = section;
    const int at = insertionPointFor(section);
    if (at >= 0) {
        m_lines.insert(m_lines.begin() + at, std::move(line));
        return;
    }

    // A new section at the end, set off by a blank line.
    if (!m_lines.empty() && !QString::fromUtf8(m_lines.back().raw).trimmed().isEmpty()) {
        // The separator is added only behind a line with text, so a file that already ends in a
        // blank line does not gain a second one.
        Line blank;
        blank.eol = m_eol;
        m_lines.push_back(std::move(blank));
    }
    Line header;
    header.kind = Kind::Section;
    header.name = section;
    header.raw = (QLatin1Char('[') + section + QLatin1Char(']')).toUtf8();
    header.eol = m_eol;
    m_lines.push_back(std::move(header));
    m_lines.push_back(std::move(line));
}

void ConfigFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void ConfigFile::deleteKey(const QString &section, const QString &key)
{
    // Goes through the whole list because a duplicate left behind would become the first
    // occurrence, and its value would show up in place of the deleted one. erase() returns the
    // next line, so the iterator advances only in the other branch.
    for (auto it = m_lines.begin(); it != m_lines.end();) {
        if (it->kind == Kind::Key && sameName(it->section, section) && sameName(it->name, key)) {
            it = m_lines.erase(it);
            m_dirty = true;
        } else {
            ++it;
        }
    }
}

QByteArray ConfigFile::serialize() const
{
    // The mark is written even when the loaded file had none.
    QByteArray out = kBom;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines[i];
        out += l.raw;
        if (!l.eol.isEmpty())
            out += l.eol;
        else if (i + 1 < m_lines.size())
            out += m_eol; // the old last line, now followed by new ones
    }
    return out;
}

bool ConfigFile::save()
{
    // An unchanged configuration does not touch the disk, so a missing file is not created either.
    if (!m_dirty)
        return false;
    const auto failed = [this](const QString &reason) {
        return ConfigFileError(
            QStringLiteral("Die Konfigurationsdatei „%1“ kann nicht geschrieben werden: %2").arg(m_path, reason),
            m_path);
    };
    if (m_path.isEmpty())
        throw failed(QStringLiteral("kein Dateiname"));

    // Unbuffered, so that a short write (disk full, size limit) is seen
    // here: a buffered QSaveFile would commit the truncated file.
    // Replaced through a new file where the folder allows it; where only the
    // file may be written (an administrator's grant on the all-users file)
    // it is written in place.
    const Owner before = ownerOf(m_path);
    // The owner above has to be read before commit(), which puts the new file in the old one's
    // place. The bytes are made once and serve both ways of writing.
    const QByteArray bytes = serialize();
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QString reason = file.errorString();
        // Writing in place needs an existing, writable file; otherwise the error from opening the
        // new file is reported.
        if (!before.known || !QFileInfo(m_path).isWritable())
            throw failed(reason);
        const QString inPlace = writeInPlace(m_path, bytes);
        if (!inPlace.isNull())
            throw failed(inPlace);
        m_dirty = false;
        return true;
    }
    // Besides the count that write() reports, the size of the new file must match before it may
    // replace the old one.
    if (file.write(bytes) != bytes.size() || file.size() != bytes.size()) {
        const QString reason = file.error() != QFileDevice::NoError
                                   ? file.errorString()
                                   : QStringLiteral("die Datei wurde nicht vollständig geschrieben");
        // Discards the new file, so the old one stays as it was. The reason is taken before this
        // call.
        file.cancelWriting();
        throw failed(reason);
    }
    if (!file.commit())
        throw failed(file.errorString());
    // Runs after commit(), because only then does the path name the new file. The result of
    // chown() is not reported: the contents are already saved.
    keepOwner(m_path, before);
    m_dirty = false;
    m_existed = true;
    return true;
}
