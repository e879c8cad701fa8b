/*
 * Cuts a script into single statements with a hand-written scanner and runs them through QtSql
 * until one fails. Splitter walks the text once: each step recognises one comment, quote, word,
 * delimiter or other character at the cursor, adds it to the current statement or drops it, and
 * moves the cursor past it. The first words of a statement choose a mode, which decides whether a
 * delimiter may end it. executeScript() splits the whole script before the first statement runs;
 * execute() turns the failure that tryExecute() returns into a logged ScriptError.
 */
#include "data/sqlscript.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace sqlscript {
namespace {

// Good for one run() only, since the cursor and the result list are never reset. It keeps a
// reference to the script, which must therefore outlive it.
class Splitter {
public:
    Splitter(const QString &script, Dialect dialect) : m_s(script), m_d(dialect), m_n(int(script.size())) {}

    // The order of the tests matters. Comments and quotes are skipped whole, so a delimiter or a
    // GO line inside them is never seen. The delimiter is tested before words because one such as
    // "$$" consists of word characters.
    QStringList run()
    {
        while (m_i < m_n) {
            if (atLineStart() && lineCommand())
                continue;
            const QChar c = m_s[m_i];
            if (isLineCommentStart()) {
                int j = m_i;
                while (j < m_n && m_s[j] != QLatin1Char('\n'))
                    ++j;
                // The newline is left for the next step, which adds it as a blank. A "--" comment
                // kept inside a statement so stays closed and does not swallow the line after it.
                appendInsignificant(m_i, j);
                m_i = j;
            } else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('*')) {
                const int j = blockCommentEnd(m_i);
                // MySQL runs the text of "/*! ... */" comments: keep them as content.
                if (m_d == Dialect::MySQL && peek(2) == QLatin1Char('!'))
                    appendSignificant(m_i, j);
                else
                    appendInsignificant(m_i, j);
                // An unclosed comment gives j == m_n, which ends the loop.
                m_i = j;
            } else if (m_mode != Mode::Module && m_depth == 0 && startsWithDelimiter(m_i)) {
                finish();
                m_i += int(m_delimiter.size());
            } else if (isQuote(c)) {
                const int j = quoteEnd(m_i);
                appendSignificant(m_i, j);
                m_i = j;
            } else if (isWordChar(c)) {
                int j = m_i + 1;
                // With "$$" as delimiter, "END$$" must stop after END, or the delimiter would be
                // taken as part of the word. The default ";" is no word character and needs no
                // such test.
                while (j < m_n && isWordChar(m_s[j]) && !(m_customDelimiter && startsWithDelimiter(j)))
                    ++j;
                word(m_s.mid(m_i, j - m_i));
                appendSignificant(m_i, j);
                m_i = j;
            } else if (c.isSpace()) {
                appendInsignificant(m_i, m_i + 1);
                ++m_i;
            } else {
                appendSignificant(m_i, m_i + 1);
                ++m_i;
            }
        }
        // The last statement needs no delimiter after it.
        finish();
        return m_out;
    }

private:
    // Normal ends at any delimiter, Trigger only at one outside BEGIN/CASE ... END, Module at
    // none: just a GO line or the end of the script closes it.
    enum class Mode { Normal, Trigger, Module };

    // Past the end this is a null QChar, which matches none of the characters compared with it;
    // isLineCommentStart() relies on it to accept a "--" that ends the script.
    QChar peek(int ahead) const
    {
        const int k = m_i + ahead;
        return k < m_n ? m_s[k] : QChar();
    }

    bool atLineStart() const { return m_i == 0 || m_s[m_i - 1] == QLatin1Char('\n'); }

    // "GO" on SQL Server and "DELIMITER" on MySQL are lines of their own,
    // read by the client, never sent to the server.
    bool lineCommand()
    {
        if (m_d != Dialect::SQLServer && m_d != Dialect::MySQL)
            return false;
        int end = int(m_s.indexOf(QLatin1Char('\n'), m_i));
        const int next = end < 0 ? m_n : end + 1;
        if (end < 0)
            end = m_n;
        const QString line = m_s.mid(m_i, end - m_i);
        if (m_d == Dialect::SQLServer) {
            static const QRegularExpression go(QStringLiteral("^\\s*GO\\s*(--.*)?$"),
                                               QRegularExpression::CaseInsensitiveOption);
            if (!go.match(line).hasMatch())
                return false;
            finish();
        } else {
            // Within a statement, a line that looks like DELIMITER is ordinary text.
            if (m_significant)
                return false;
            static const QRegularExpression delim(QStringLiteral("^\\s*DELIMITER\\s+(\\S+)\\s*$"),
                                                  QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch m = delim.match(line);
            if (!m.hasMatch())
                return false;
            // The pattern captures at least one character. An empty delimiter would match
            // everywhere without moving the cursor, and run() would never end. finish() leaves the
            // delimiter alone, so it holds across statements.
            m_delimiter = m.captured(1);
            m_customDelimiter = m_delimiter != QLatin1String(";");
        }
        m_i = next;
        return true;
    }

    bool isLineCommentStart() const
    {
        const QChar c = m_s[m_i];
        if (m_d == Dialect::MySQL && c == QLatin1Char('#'))
            return true;
        if (c != QLatin1Char('-') || peek(1) != QLatin1Char('-'))
            return false;
        if (m_d != Dialect::MySQL)
            return true;
        // MySQL: "--" opens a comment only when a blank or control character
        // (or the end) follows; "1--1" is arithmetic.
        const QChar after = peek(2);
        return after.isNull() || after.isSpace() || after.category() == QChar::Other_Control;
    }

    int blockCommentEnd(int from) const
    {
        const bool nests = m_d == Dialect::SQLServer;
        int depth = 0;
        int j = from;
        while (j < m_n) {
            if (m_s[j] == QLatin1Char('/') && j + 1 < m_n && m_s[j + 1] == QLatin1Char('*')) {
                if (depth == 0 || nests)
                    ++depth;
                j += 2;
            } else if (m_s[j] == QLatin1Char('*') && j + 1 < m_n && m_s[j + 1] == QLatin1Char('/')) {
                j += 2;
                if (--depth == 0)
                    return j;
            } else {
                ++j;
            }
        }
        return m_n;
    }

    bool isQuote(QChar c) const
    {
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            return true;
        if (c == QLatin1Char('`'))
            return m_d != Dialect::SQLServer;
        if (c == QLatin1Char('['))
            return m_d != Dialect::MySQL;
        return false;
    }

    // The position after the quoted text that starts at from; a doubled
    // closing character stays inside (except SQLite's [...]), and on MySQL a
    // backslash escapes the next character inside strings.
    int quoteEnd(int from) const
    {
        const QChar open = m_s[from];
        const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : open;
        const bool doubles = !(open == QLatin1Char('[') && m_d == Dialect::SQLite);
        const bool backslash = m_d == Dialect::MySQL && (open == QLatin1Char('\'') || open == QLatin1Char('"'));
        int j = from + 1;
        while (j < m_n) {
            const QChar c = m_s[j];
            if (backslash && c == QLatin1Char('\\')) {
                // May step past m_n when the backslash is the last character; the loop then ends
                // and m_n is returned.
                j += 2;
                continue;
            }
            if (c == close) {
                // In 'it''s' the quotes at 3 and 4 are skipped as a pair, and the one at 6 closes,
                // giving 7.
                if (doubles && j + 1 < m_n && m_s[j + 1] == close) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return m_n;
    }

    // Underscore and digits belong to the word, so END_DATE or END2 is not counted as an END.
    bool isWordChar(QChar c) const
    {
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'))
            return true;
        return m_d == Dialect::SQLServer && (c == QLatin1Char('@') || c == QLatin1Char('#'));
    }

    bool startsWithDelimiter(int at) const { return QStringView(m_s).mid(at).startsWith(m_delimiter); }

    // Reads the statement's first words to recognise statements with a body
    // of their own statements, and counts the body's BEGIN/CASE ... END.
    void word(const QString &w)
    {
        const QString u = w.toUpper();
        // "BEGIN SELECT CASE WHEN 1 THEN 2 END; END;" takes the depth to 1, 2, 1, so the first ";"
        // stays inside, then to 0, so the second ends the statement. A stray END must not make the
        // depth negative, as run() splits only at exactly 0.
        if (m_mode == Mode::Trigger) {
            if (u == QLatin1String("BEGIN") || u == QLatin1String("CASE"))
                ++m_depth;
            else if (u == QLatin1String("END") && m_depth > 0)
                --m_depth;
            return;
        }
        // Four words suffice for the longest form recognised, CREATE OR ALTER PROCEDURE.
        if (m_mode != Mode::Normal || m_lead.size() >= 4)
            return;
        m_lead << u;
        // Compares the whole list, so a form matches only at the moment its last word arrives;
        // CREATE TABLE TRIGGER does not match.
        const auto lead = [&](std::initializer_list<const char *> words) {
            if (qsizetype(words.size()) != m_lead.size())
                return false;
            qsizetype k = 0;
            for (const char *x : words)
                if (m_lead[k++] != QLatin1String(x))
                    return false;
            return true;
        };
        if (m_d == Dialect::SQLite) {
            if (lead({"CREATE", "TRIGGER"}) || lead({"CREATE", "TEMP", "TRIGGER"}) ||
                lead({"CREATE", "TEMPORARY", "TRIGGER"}))
                m_mode = Mode::Trigger;
        } else if (m_d == Dialect::SQLServer) {
            const QString &last = m_lead.last();
            const bool body = last == QLatin1String("TRIGGER") || last == QLatin1String("PROCEDURE") ||
                              last == QLatin1String("PROC") || last == QLatin1String("FUNCTION");
            const qsizetype n = m_lead.size();
            if (body && n == 2 && (m_lead[0] == QLatin1String("CREATE") || m_lead[0] == QLatin1String("ALTER")))
                m_mode = Mode::Module;
            else if (body && n == 4 && m_lead[0] == QLatin1String("CREATE") && m_lead[1] == QLatin1String("OR") &&
                     m_lead[2] == QLatin1String("ALTER"))
                m_mode = Mode::Module;
        }
    }

    void appendSignificant(int from, int to)
    {
        m_cur += QStringView(m_s).mid(from, to - from);
        // Marks where the statement would end now. For "SELECT 1 -- x" it stays at 8, and finish()
        // cuts the comment off; a later token moves it on, which keeps the comment.
        m_sigEnd = m_cur.size();
        m_significant = true;
    }

    // Blanks and comments: dropped before a statement's first token, cut off
    // after its last when the statement ends.
    void appendInsignificant(int from, int to)
    {
        if (m_significant)
            m_cur += QStringView(m_s).mid(from, to - from);
    }

    // Also called with nothing collected, as for ";;" or a GO after a ";": then no statement is
    // added, but the state is still reset.
    void finish()
    {
        if (m_significant)
            m_out << m_cur.left(m_sigEnd);
        m_cur.clear();
        m_sigEnd = 0;
        m_significant = false;
        m_lead.clear();
        m_mode = Mode::Normal;
        m_depth = 0;
    }

    const QString &m_s;
    const Dialect m_d;
    const int m_n;
    int m_i = 0;
    QString m_delimiter = QStringLiteral(";");
    bool m_customDelimiter = false;
    QString m_cur;
    qsizetype m_sigEnd = 0;
    bool m_significant = false;
    QStringList m_lead;
    Mode m_mode = Mode::Normal;
    int m_depth = 0;
    QStringList m_out;
};

// Tells DbError whose error codes it gets. Any ODBC connection counts as SQL Server.
Provider providerOf(const QSqlDatabase &db)
{
    const QString d = db.driverName();
    if (d == QLatin1String("QSQLITE"))
        return Provider::SQLite;
    if (d == QLatin1String("QMYSQL"))
        return Provider::MySQL;
    if (d == QLatin1String("QODBC"))
        return Provider::SQLServer;
    return Provider::None;
}

} // namespace

QStringList splitStatements(const QString &script, Dialect dialect) { return Splitter(script, dialect).run(); }

// Opens no transaction and undoes nothing: when statement 2 fails, the work of 0 and 1 is left to
// whatever transaction the caller or the script began. An empty list counts as success.
std::optional<Failure> tryExecute(const QSqlDatabase &db, const QStringList &statements)
{
    for (int k = 0; k < statements.size(); ++k) {
        QSqlQuery q(db);
        if (!q.exec(statements[k]))
            return Failure{k, statements[k], DbError::textOf(q.lastError(), providerOf(db)),
                           q.lastError().nativeErrorCode()};
    }
    return std::nullopt;
}

void execute(const QSqlDatabase &db, const QStringList &statements)
{
    if (auto f = tryExecute(db, statements)) {
        // Logged before the throw, which moves the failure's texts away.
        qCWarning(lcSqlFailure).noquote().nospace()
            << "statement failed (code " << f->nativeCode << "): " << f->statement;
        throw ScriptError(std::move(*f), providerOf(db));
    }
}

void executeScript(const QSqlDatabase &db, const QString &script, Dialect dialect)
{
    execute(db, splitStatements(script, dialect));
}

} // namespace sqlscript
