// The grid model over a dataset against Qt's model contract: every change of
// the dataset's rows is announced while the old rows can still be read, and
// QAbstractItemModelTester finds no fault on the model itself nor through a
// sorting and filtering proxy.
#include "data/connection.h"
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/dberror.h"

#include <QAbstractItemModelTester>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using Change = std::function<void(Dataset &)>;
// Lets the std::function travel inside a QVariant, which QtTest uses to carry the values of a data
// table to QFETCH.
Q_DECLARE_METATYPE(Change)

class TstDatasetModel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void resetBeginsBeforeTheRowsChange_data();
    void resetBeginsBeforeTheRowsChange();
    void failedOpenStillEndsTheReset();
    void postedRowShowsAsChanged();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_conn;
    // Holds a plain pointer to the connection, so it is declared after m_conn and is destroyed
    // before it.
    std::unique_ptr<Dataset> m_ds;
};

void TstDatasetModel::init()
{
    const QString file = m_dir.filePath(QStringLiteral("m.sqlite"));
    // The directory lasts for the whole test object while init() runs before each test and each
    // data row, so the previous database has to go or CREATE TABLE would fail.
    QFile::remove(file);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    m_conn = std::make_unique<Connection>(QStringLiteral("tst_datasetmodel"));
    m_conn->setParams({Provider::SQLite, {}, 0, {}, {}, file});
    m_conn->open();
    QSqlQuery q(m_conn->db());
    QVERIFY(
        q.exec(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(50), UID INTEGER)")));
    // The expected row counts rest on these values: UID 1 occurs three times, UID 2 and UID 3 once
    // each. The names start with A to E, in ID order.
    QVERIFY(q.exec(QStringLiteral(
        "INSERT INTO T (Name, UID) VALUES ('Anton', 1), ('Berta', 2), ('Cäsar', 1), ('Dora', 3), ('Emil', 1)")));
    m_ds = std::make_unique<Dataset>(QStringLiteral("T"), Dataset::Kind::Table, m_conn.get());
    m_ds->setTableName(QStringLiteral("T"));
}

void TstDatasetModel::cleanup()
{
    // The dataset goes first because it was built on the raw connection pointer.
    m_ds.reset();
    m_conn.reset();
}

void TstDatasetModel::resetBeginsBeforeTheRowsChange_data()
{
    QTest::addColumn<bool>("openFirst");
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("open") << false << Change([](Dataset &d) { d.open(); }) << 5;
    QTest::newRow("close") << true << Change([](Dataset &d) { d.close(); }) << 0;
    QTest::newRow("reopen") << true << Change([](Dataset &d) { d.reopen(true); }) << 5;
    // UID=1 keeps Anton, Cäsar and Emil, hence 3 rows.
    QTest::newRow("filter") << true << Change([](Dataset &d) {
        d.setFilter(QStringLiteral("UID=1"));
        d.setFiltered(true);
    }) << 3;
    QTest::newRow("sort") << true << Change([](Dataset &d) { d.setSortOrder(QStringLiteral("Name DESC")); }) << 5;
    // The five inserted rows plus Friedrich make 6 in the model, although the proxy's name filter
    // ^[A-E] leaves him out.
    QTest::newRow("append") << true << Change([](Dataset &d) {
        d.append();
        d.setValue(QStringLiteral("Name"), QStringLiteral("Friedrich"));
        d.post();
    }) << 6;
    QTest::newRow("delete") << true << Change([](Dataset &d) {
        d.setRecNo(2);
        d.deleteRecord();
    }) << 4;
    // The filter changes while a record is in edit state, and cancel() ends the edit. Afterwards
    // only Dora has UID 3, so 1 row is left.
    QTest::newRow("filter set while editing") << true << Change([](Dataset &d) {
        d.edit();
        d.setFilter(QStringLiteral("UID=3"));
        d.setFiltered(true);
        d.cancel();
    }) << 1;
}

// Runs once per data row: records what the model shows, applies the change, then compares that
// record with what a listener could still read when the reset was announced.
void TstDatasetModel::resetBeginsBeforeTheRowsChange()
{
    QFETCH(bool, openFirst);
    QFETCH(Change, change);
    QFETCH(int, rowsAfter);
    if (openFirst)
        m_ds->open();
    DatasetModel model(m_ds.get());
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.sort(0, Qt::DescendingOrder);
    proxy.setFilterKeyColumn(1);
    proxy.setFilterRegularExpression(QStringLiteral("^[A-E]"));
    // Both testers stay attached during the change and recheck their model on its signals; in
    // QtTest mode a broken contract fails the test.
    QAbstractItemModelTester modelTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // a view keeps persistent indexes across the change
    QPersistentModelIndex kept = proxy.index(0, 1);

    const int rowsBefore = model.rowCount();
    QStringList namesBefore;
    for (int r = 0; r < rowsBefore; ++r)
        namesBefore << model.index(r, 1).data().toString();
    // Starting at -1 keeps a missing announcement distinct from one that saw an empty model.
    int announced = 0, seenRows = -1;
    QStringList seenNames;
    // The slot runs synchronously inside the signal, so it reads the model at the very moment of
    // the announcement.
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [&] {
        if (++announced > 1)
            return; // reopen: closed, then opened
        seenRows = model.rowCount();
        seenNames.clear();
        for (int r = 0; r < seenRows; ++r)
            seenNames << model.index(r, 1).data().toString();
    });
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    change(*m_ds);

    QVERIFY(announced >= 1);
    // Each announced reset must also be finished, however many the change causes.
    QCOMPARE(resets.count(), announced);
    // at the announcement the model still shows the rows as they were
    QCOMPARE(seenRows, rowsBefore);
    // Comparing names as well as counts matters for sorting, where there are 5 rows before and
    // after and only their order differs.
    QCOMPARE(seenNames, namesBefore);
    QCOMPARE(model.rowCount(), rowsAfter);
    QCOMPARE(model.rowCount(), m_ds->recordCount());
    QVERIFY(!kept.isValid()); // a reset invalidates what the views held
    // recNo() counts from 1 and model rows from 0, hence the -1. After closing there is no row to
    // compare.
    if (rowsAfter > 0)
        QCOMPARE(model.index(m_ds->recNo() - 1, 1).data().toString(), m_ds->asString(QStringLiteral("Name")));
}

// An exception thrown in the middle of opening must not leave the model between the begin and the
// end of a reset, since views would then wait for an end that never comes.
void TstDatasetModel::failedOpenStillEndsTheReset()
{
    m_ds->setSortOrder(QStringLiteral("Gibts")); // refused only when the fields are known
    DatasetModel model(m_ds.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy begun(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy ended(&model, &QAbstractItemModel::modelReset);
    QVERIFY_THROWS_EXCEPTION(DbError, m_ds->open());
    QCOMPARE(begun.count(), 1);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(model.rowCount(), 0);
    // Dropping the bad sort order lets the same dataset open, which shows that the model recovers
    // from the failed attempt.
    m_ds->setSortOrder(QString());
    m_ds->open();
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(begun.count(), ended.count());
}

// Posting an edit to an existing row, with no filter or sort order set, is reported through
// dataChanged alone, so views keep their selection and persistent indexes.
void TstDatasetModel::postedRowShowsAsChanged()
{
    m_ds->open();
    DatasetModel model(m_ds.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelAboutToBeReset);
    // Record 3 is Cäsar, which the model shows in row 2.
    m_ds->setRecNo(3);
    m_ds->edit();
    m_ds->setValue(QStringLiteral("Name"), QStringLiteral("Cornelia"));
    m_ds->post();
    QCOMPARE(resets.count(), 0);
    QCOMPARE(changed.count(), 1);
    // Argument 0 of dataChanged is the top left index of the changed range.
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 2);
    QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("Cornelia"));
}

QTEST_GUILESS_MAIN(TstDatasetModel)
#include "tst_datasetmodel.moc"
