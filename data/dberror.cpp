#include "data/dberror.h"

#include "data/sqldialect.h"

#include <QSqlError>

Q_LOGGING_CATEGORY(lcSqlFailure, "quorvanta.sql.failure")

QString DbError::textOf(const QSqlError &e, const QString &fallback)
{
    const QString t = e.databaseText().trimmed();
    if (!t.isEmpty())
        return t;
    const QString d = e.driverText().trimmed();
    return d.isEmpty() ? fallback : d;
}

DbError DbError::fromSql(const QSqlError &e, Provider provider, const QString &statement)
{
    const QString text = textOf(e);
    const QString code = e.nativeErrorCode();
    qCWarning(lcSqlFailure).noquote().nospace() << "statement failed (code " << code << "): " << statement;
    return DbError(text, provider, code, statement);
}

bool DbError::isDuplicateKey() const
{
    return m_provider != Provider::None && !m_nativeCode.isEmpty() && SqlDialect::of(m_provider).isDuplicateKey(m_nativeCode);
}

bool DbError::isConnectionLost() const
{
    return m_provider != Provider::None && SqlDialect::of(m_provider).isConnectionLost(m_nativeCode, text());
}

DbError DbError::reconnectFailed(const DbError &lost, const DbError &failure)
{
    return DbError(QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen und konnte nicht wiederhergestellt "
                                  "werden. Bitte prüfen Sie, ob der Server erreichbar ist, und versuchen Sie es erneut.\n(%1)")
                       .arg(failure.text()),
                   lost.provider(), lost.nativeCode(), lost.statement());
}

bool DbError::mayHaveRun() const
{
    return isConnectionLost() && SqlDialect::of(m_provider).lostAfterSending(m_nativeCode, text());
}

DbError DbError::lostWhileRunning(const DbError &lost)
{
    return DbError(QStringLiteral("Die Verbindung zum Datenbankserver wurde während der Änderung unterbrochen; ob sie "
                                  "gespeichert wurde, ist nicht bekannt. Bitte aktualisieren Sie die Anzeige und prüfen "
                                  "Sie die Daten.\n(%1)")
                       .arg(lost.text()),
                   lost.provider(), lost.nativeCode(), lost.statement());
}

DbError DbError::lostInTransaction(const DbError &lost)
{
    return DbError(QStringLiteral("Die Verbindung zum Datenbankserver wurde unterbrochen; die begonnenen Änderungen "
                                  "wurden nicht gespeichert.\n(%1)")
                       .arg(lost.text()),
                   lost.provider(), lost.nativeCode(), lost.statement());
}
