/*
 * Turns a failed Qt SQL statement into a logged DbError and tells from its native code whether a
 * unique key was broken.
 */
#include "data/dberror.h"

#include "data/sqldialect.h"

#include <QSqlError>

Q_LOGGING_CATEGORY(lcSqlFailure, "quorvanta.sql.failure")

DbError DbError::fromSql(const QSqlError &e, Provider provider, const QString &statement)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.driverText().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Unbekannter Datenbankfehler");
    const QString code = e.nativeErrorCode();
    qCWarning(lcSqlFailure).noquote().nospace() << "statement failed (code " << code << "): " << statement;
    return DbError(text, provider, code, statement);
}

bool DbError::isDuplicateKey() const
{
    // Without a provider or a code there is no dialect to ask, so the answer is false.
    return m_provider != Provider::None && !m_nativeCode.isEmpty() && SqlDialect::of(m_provider).isDuplicateKey(m_nativeCode);
}
