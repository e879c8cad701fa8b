#include "data/rightsgroupcheck.h"

#include "data/datamodule.h"

namespace rightsgroupcheck {

namespace {

int countOf(TDM &dm, const QString &sql, qint64 groupId)
{
    Dataset *q = dm.SuchQuery;
    q->close();
    q->setSql(sql);
    q->setParam(QStringLiteral("ID"), groupId);
    q->open();
    q->first();
    const int n = q->asInteger(QStringLiteral("N"));
    q->close();
    return n;
}

} // namespace

QString stillInUseMessage()
{
    return QStringLiteral("Die Rechtegruppe kann nicht gelöscht werden, weil ihr noch Benutzer angehören.");
}

QString lastAdministrationMessage()
{
    return QStringLiteral("Die Rechtegruppe kann nicht gelöscht werden, weil sie die letzte ist, die Rechte und "
                          "Sicherheit verwalten darf.");
}

QString deleteRefusal(TDM &dm, qint64 groupId)
{
    // an empty Boolean column counts as False
    const QString administers = QStringLiteral("Rights<>0 and Security<>0");
    const bool isAdministration =
        countOf(dm, QStringLiteral("Select count(*) as N From rights where ID=:ID and ") + administers, groupId) > 0;
    if (isAdministration &&
        countOf(dm, QStringLiteral("Select count(*) as N From rights where ID<>:ID and ") + administers, groupId) == 0)
        return lastAdministrationMessage();
    if (countOf(dm, QStringLiteral("Select count(*) as N From Users where Rights=:ID and deleted is null"), groupId) >
        0)
        return stillInUseMessage();
    return QString();
}

} // namespace rightsgroupcheck
