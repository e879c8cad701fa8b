/*
 * Turns a database driver's error into the text shown to the user and answers what kind of failure
 * it was. textOf() takes the database's message, causeOf() looks for a common cause first by
 * native code and then by wording, and a German sentence is put before the message, which follows
 * in parentheses on a new line. detailOf() undoes that layout, and the functions that build errors
 * for lost connections depend on it to wrap a message again without stacking sentences. The
 * questions about duplicate keys and lost connections are passed to the SqlDialect of the stored
 * provider.
 */
#include "data/dberror.h"

#include "data/sqldialect.h"

#include <QSqlError>

Q_LOGGING_CATEGORY(lcSqlFailure, "quorvanta.sql.failure")

namespace {

// None means that no cause was recognised; from causeByCode() it makes causeOf() go on to the
// text.
enum class Cause { None, Locked, ReadOnly, DiskFull, Lost, Unreachable, Timeout, Denied, UnknownDatabase };

Cause causeByCode(Provider provider, const QString &nativeCode)
{
    bool ok = false;
    const int code = nativeCode.trimmed().toInt(&ok);
    // An empty or non-numeric code ends here, and the wording has to decide.
    if (!ok)
        return Cause::None;
    // Codes mean something only together with their provider: 1205 is a lock wait timeout for
    // MySQL but a deadlock victim for SQL Server.
    switch (provider) {
    case Provider::SQLite:
        // Extended codes carry the primary one in the low byte: 261 is 0x105 and gives 5, so
        // Locked; 2067 gives 19, which is not listed, so None.
        switch (code & 0xff) {           // the primary result code of an extended one
        case 5:                          // SQLITE_BUSY
        case 6: return Cause::Locked;    // SQLITE_LOCKED
        case 8: return Cause::ReadOnly;  // SQLITE_READONLY
        case 13: return Cause::DiskFull; // SQLITE_FULL
        case 23: return Cause::Denied;   // SQLITE_AUTH
        default: return Cause::None;
        }
    case Provider::MySQL:
        switch (code) {
        case 1205:                         // lock wait timeout
        case 1213: return Cause::Locked;   // deadlock
        case 1036:                         // table is read only
        case 1290:                         // server runs with --read-only
        case 1792: return Cause::ReadOnly; // read-only transaction
        case 1021:                         // disk full
        case 1114: return Cause::DiskFull; // table is full
        case 2006:
        case 2013:
        case 4031:
        case 1927:
        case 1053: return Cause::Lost;
        case 2002:
        case 2003:
        case 2005: return Cause::Unreachable;
        case 1969: // MariaDB: max_statement_time exceeded
        case 3024: return Cause::Timeout;
        case 1044:
        case 1045:
        case 1142:
        case 1227: return Cause::Denied;
        case 1049: return Cause::UnknownDatabase;
        default: return Cause::None;
        }
    case Provider::SQLServer:
        switch (code) {
        case 1205: return Cause::Locked;   // deadlock victim
        case 3906: return Cause::ReadOnly; // database is read-only
        case 1101:
        case 1105:
        case 9002: return Cause::DiskFull;
        case 18456: return Cause::Denied;         // login failed
        case 4060: return Cause::UnknownDatabase; // cannot open database
        default: return Cause::None;
        }
    case Provider::None: break;
    }
    return Cause::None;
}

// Of a code that does not tell, or none at all: what the text says.
Cause causeByText(const QString &text)
{
    // Matches parts of the text regardless of case. The first group that matches wins, so the
    // order of the tests counts: a text with both "login failed" and "cannot open database" gives
    // Denied, not UnknownDatabase.
    const auto has = [&text](const char *part) { return text.contains(QLatin1String(part), Qt::CaseInsensitive); };
    if (has("database is locked") || has("database table is locked") || has("lock wait timeout") || has("deadlock"))
        return Cause::Locked;
    if (has("readonly database") || has("read-only file system") || has("is read-only") || has("--read-only"))
        return Cause::ReadOnly;
    if (has("disk is full") || has("no space left on device") || has("disk full"))
        return Cause::DiskFull;
    // 08S01 is the ODBC state for a communication link failure; it is found even when the message
    // around it is translated.
    if (has("lost connection") || has("server has gone away") || has("communication link failure") || has("08S01"))
        return Cause::Lost;
    if (has("can't connect") || has("unknown server host") || has("connection refused"))
        return Cause::Unreachable;
    // HYT00 is the ODBC state for an expired timeout.
    if (has("timed out") || has("timeout expired") || has("HYT00"))
        return Cause::Timeout;
    if (has("access denied") || has("login failed") || has("permission denied"))
        return Cause::Denied;
    if (has("unknown database") || has("cannot open database"))
        return Cause::UnknownDatabase;
    return Cause::None;
}

} // namespace

QString DbError::detailOf(const QString &text)
{
    // The first "\n(" and the last character mark the detail, so parentheses inside it survive.
    const qsizetype open = text.indexOf(QStringLiteral("\n("));
    if (open < 0 || !text.endsWith(QLatin1Char(')')))
        return text;
    // The 3 stands for the two opening characters and the closing parenthesis: for "A.\n(x)" open
    // is 2 and the size 6, so mid(4, 1) gives "x".
    return text.mid(open + 2, text.size() - open - 3);
}

QString DbError::causeOf(Provider provider, const QString &nativeCode, const QString &text)
{
    // The code goes first because it does not depend on the server's language or wording; the text
    // is searched only when the code gives no cause.
    Cause c = causeByCode(provider, nativeCode);
    if (c == Cause::None)
        c = causeByText(text);
    switch (c) {
    case Cause::None: return QString();
    case Cause::Locked:
        return QStringLiteral("Die Datenbank ist gerade durch einen anderen Zugriff gesperrt. Bitte versuchen Sie es "
                              "in einem Moment noch einmal.");
    case Cause::ReadOnly:
        return QStringLiteral("Die Datenbank kann nur gelesen, nicht geschrieben werden. Bitte prüfen Sie die "
                              "Schreibrechte der Datenbank und ihres Ordners.");
    case Cause::DiskFull: return QStringLiteral("Auf dem Datenträger der Datenbank ist kein Platz mehr frei.");
    case Cause::Lost: return QStringLiteral("Die Verbindung zum Datenbankserver ist abgebrochen.");
    case Cause::Unreachable:
        return QStringLiteral("Der Datenbankserver ist nicht erreichbar. Bitte prüfen Sie Servername und Port.");
    case Cause::Timeout: return QStringLiteral("Der Datenbankserver hat nicht rechtzeitig geantwortet.");
    case Cause::Denied:
        return QStringLiteral("Der Zugriff auf die Datenbank wurde verweigert. Bitte prüfen Sie Benutzername, "
                              "Passwort und Rechte.");
    case Cause::UnknownDatabase:
        return QStringLiteral("Die angegebene Datenbank gibt es nicht. Bitte prüfen Sie den Datenbanknamen.");
    }
    return QString();
}

QString DbError::textOf(const QSqlError &e, Provider provider, const QString &fallback)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    // Without any text the fallback is returned alone, even if the error has a native code. With
    // text but Provider::None, the cause can come only from the wording.
    if (t.isEmpty())
        return fallback;
    const QString cause = causeOf(provider, e.nativeErrorCode(), t);
    return cause.isEmpty() ? t : cause + QStringLiteral("\n(") + t + QLatin1Char(')');
}

DbError DbError::fromSql(const QSqlError &e, Provider provider, const QString &statement)
{
    // No fallback is passed, so an error without text gets the default one from the declaration.
    const QString text = textOf(e, provider);
    const QString code = e.nativeErrorCode();
    qCWarning(lcSqlFailure).noquote().nospace() << "statement failed (code " << code << "): " << statement;
    return DbError(text, provider, code, statement);
}

bool DbError::isDuplicateKey() const
{
    // An error made from a text alone has Provider::None and so no dialect to ask; it is never a
    // duplicate key.
    return m_provider != Provider::None && !m_nativeCode.isEmpty() &&
           SqlDialect::of(m_provider).isDuplicateKey(m_nativeCode);
}

bool DbError::isConnectionLost() const
{
    // An empty native code is allowed here, unlike in isDuplicateKey(), because the dialect also
    // gets the text. That text includes the German sentence when textOf() added one.
    return m_provider != Provider::None && SqlDialect::of(m_provider).isConnectionLost(m_nativeCode, text());
}

DbError DbError::reconnectFailed(const DbError &lost, const DbError &failure)
{
    // detailOf() drops the German sentence of failure: "Der Datenbankserver ist nicht erreichbar.
    // …\n(Can't connect)" adds only "Can't connect", so the result again has one sentence part and
    // one detail.
    return DbError(
        QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen und konnte nicht wiederhergestellt "
                       "werden. Bitte prüfen Sie, ob der Server erreichbar ist, und versuchen Sie es erneut.\n(%1)")
            .arg(detailOf(failure.text())),
        lost.provider(), lost.nativeCode(), lost.statement());
}

bool DbError::mayHaveRun() const
{
    // isConnectionLost() must come first: it is false for Provider::None, so the dialect is not
    // looked up without a provider.
    return isConnectionLost() && SqlDialect::of(m_provider).lostAfterSending(m_nativeCode, text());
}

DbError DbError::lostWhileRunning(const DbError &lost)
{
    // There is no second error here, so the detail comes from lost itself. Code, provider and
    // statement are carried over so that callers can still examine the original failure.
    return DbError(
        QStringLiteral("Die Verbindung zum Datenbankserver wurde während der Änderung unterbrochen; ob sie "
                       "gespeichert wurde, ist nicht bekannt. Bitte aktualisieren Sie die Anzeige und prüfen "
                       "Sie die Daten.\n(%1)")
            .arg(detailOf(lost.text())),
        lost.provider(), lost.nativeCode(), lost.statement());
}

DbError DbError::lostInTransaction(const DbError &lost)
{
    // Keeps the layout of textOf(), so detailOf() also works on this text.
    return DbError(QStringLiteral("Die Verbindung zum Datenbankserver wurde unterbrochen; die begonnenen Änderungen "
                                  "wurden nicht gespeichert.\n(%1)")
                       .arg(detailOf(lost.text())),
                   lost.provider(), lost.nativeCode(), lost.statement());
}
