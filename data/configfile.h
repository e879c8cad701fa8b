#pragma once
// The configuration file: a small INI file that is loaded as a whole,
// changed in memory and written back as a whole.
//
// Reading
// - UTF-8, with or without a byte-order mark. Lines end in "\n" or "\r\n".
// - A section line is "[Name]" (blanks around it allowed); a key line is
//   "Name=Value". Section and key names are compared without regard to case.
// - Names and values are trimmed: "  Port = 1433  " is key "Port", value
//   "1433". A value therefore cannot keep leading or trailing blanks; quotes
//   are not special and stay part of the value.
// - Lines starting with ";" or "#", blank lines, key lines before the first
//   section and anything else that is neither a section nor a key line are
//   kept as they are, byte for byte, also when they are not valid UTF-8.
// - A key that occurs more than once in a section (or in two sections of the
//   same name) is read from its first occurrence.
// - A missing file is an empty one.
//
// Writing
// - save() writes only when a key was written or deleted since load(); it
//   writes UTF-8 with a byte-order mark, through a temporary file in the same
//   folder that then replaces the file, so a failed write leaves the old file
//   intact.
// - Untouched lines keep their bytes and their own line ends. Changed and new
//   lines end like the file's first line ("\r\n" if that ends so, else "\n").
// - writeString changes the first occurrence of a key in place, keeping the
//   key's own spelling; a new key goes after the last key of its section, a
//   new section to the end of the file, after a blank line.
//
// Failures throw ConfigFileError with a German text that names the file.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include "data/error.h"
#include <vector>

class ConfigFileError : public ProgramError {
public:
    ConfigFileError(const QString &text, const QString &fileName) : ProgramError(text), m_fileName(fileName) {}
    const QString &fileName() const noexcept { return m_fileName; }

private:
    QString m_fileName;
};

class ConfigFile {
public:
    ConfigFile() = default;
    // Loads path (see load()).
    explicit ConfigFile(const QString &path);

    // Reads the whole file and forgets earlier changes. A missing file gives
    // an empty configuration; an existing file that cannot be read throws.
    void load(const QString &path);

    QString path() const { return m_path; }
    // Whether the file existed when it was loaded or last saved.
    bool existed() const { return m_existed; }
    // Whether a key was written or deleted since load() or save().
    bool isDirty() const { return m_dirty; }

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // The section names in file order, each once, as first spelled.
    QStringList sections() const;

    // The key's value, or def when the key is missing. A key that is present
    // with an empty value gives the empty string.
    QString readString(const QString &section, const QString &key, const QString &def) const;
    // A decimal integer (optional sign). A missing or empty key, text that is
    // no integer ("12abc", "0x10") or a number outside int gives def.
    int readInteger(const QString &section, const QString &key, int def) const;
    // An integer other than 0 is true; anything that is no integer gives def.
    bool readBool(const QString &section, const QString &key, bool def) const;

    // Set a key (creating section and key when missing); always marks the
    // file dirty, also when the value does not change. Throws on a value with
    // a line break and on names that cannot be stored.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    // Removes every occurrence of the key in the section; marks the file
    // dirty when there was one.
    void deleteKey(const QString &section, const QString &key);

    // Writes the file back when it is dirty; returns whether it wrote.
    bool save();

    // The bytes save() would write.
    QByteArray serialize() const;

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        Kind kind = Kind::Other;
        QByteArray raw;  // the line without its end
        QByteArray eol;  // "\n", "\r\n" or "" (last line without an end)
        QString name;    // section or key name, trimmed
        QString value;   // key lines: the trimmed value
        QString section; // key lines: the section they belong to
    };

    int findKey(const QString &section, const QString &key) const;
    int insertionPointFor(const QString &section) const;
    void checkNames(const QString &section, const QString &key) const;
    static Line parseLine(const QByteArray &raw, const QByteArray &eol, const QString &section);

    QString m_path;
    std::vector<Line> m_lines;
    QByteArray m_eol = "\n";
    bool m_existed = false;
    bool m_dirty = false;
};
