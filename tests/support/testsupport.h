#pragma once
// Helpers shared by the test programs: where the built resources are, and the
// private MariaDB server that the test command starts.
#include <QString>
#include <QSqlDatabase>

namespace testsupport {

// Resources/ of the build tree (template database, creation scripts).
QString resourcesDir();
// The source tree's root.
QString sourceDir();

// The private MariaDB server, described by the environment that the test
// command sets: QUORVANTA_TEST_MYSQL_HOST, _PORT, _USER, _PASSWORD (an account
// that may create and drop databases).
struct MariaDb {
    QString host;
    int port = 0;
    QString user;
    QString password;
};
bool mariaDbAvailable();
MariaDb mariaDb();

// Skips the current test when no server is configured, unless
// QUORVANTA_REQUIRE_MYSQL is set, in which case the test fails.
#define QV_REQUIRE_MARIADB()                                                                                           \
    do {                                                                                                               \
        if (!testsupport::mariaDbAvailable()) {                                                                        \
            if (qEnvironmentVariableIsSet("QUORVANTA_REQUIRE_MYSQL"))                                                  \
                QFAIL("the private MariaDB server is not configured");                                                 \
            QSKIP("no MariaDB server configured (QUORVANTA_TEST_MYSQL_HOST)");                                         \
        }                                                                                                              \
    } while (0)

// A fresh, empty database on the server with a unique name starting with
// prefix; dropped again by dropMariaDbDatabase.
QString createMariaDbDatabase(const QString &prefix);
void dropMariaDbDatabase(const QString &name);

// A QtSql connection (QMYSQL) to database name on the server, opened, under
// the unique connection name connName.
QSqlDatabase openMariaDb(const QString &connName, const QString &name);

// A new database on the server, made the way the database dialog makes one:
// created with the default character set latin1, then filled by
// Resources/CreateMySQL.sql with "%DBNAME%" replaced by its name, run
// statement by statement on a connection without a current database.
// Throws std::runtime_error naming the failing statement. Drop it with
// dropMariaDbDatabase.
QString createMariaDbFromScript(const QString &prefix);

// Copies the template database Resources/Quorvanta.sqlite into dir (as
// "Quorvanta.sqlite") and returns the copy's path; throws std::runtime_error
// when that fails.
QString copyTemplateDatabase(const QString &dir);

} // namespace testsupport

#include <QtTest>
#include "data/connection.h"

namespace testsupport {

// Runs the test class once on SQLite and once on the private MariaDB server
// (whose cases skip or fail as QV_REQUIRE_MARIADB says); the exit code is
// non-zero when either run failed.
template <typename TestClass> int runOnBothBackEnds(int argc, char **argv)
{
    int rc = 0;
    for (Provider p : {Provider::SQLite, Provider::MySQL}) {
        TestClass t(p);
        rc |= QTest::qExec(&t, argc, argv);
    }
    return rc;
}

} // namespace testsupport

// A test program's main for a class that runs on both back ends; App is
// QApplication for tests with widgets, QCoreApplication otherwise.
#define QV_MAIN_BOTH_BACKENDS(TestClass, App)                                                                          \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        App app(argc, argv);                                                                                           \
        return testsupport::runOnBothBackEnds<TestClass>(argc, argv);                                                  \
    }
