#include "observer/graphseries.h"
#include "common/MeasurementRecord.h"
#include "platform/chart/LineSeries.h"
#include "tests/graph/SeriesPoints.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double NoNumber = std::numeric_limits<double>::quiet_NaN();
// The day number of 19 January 2010.
constexpr double Day = 40197;

// A measurement row at 10:mm on the day, its date number carrying a fraction the time of day
// replaces; an invalid time stands for one that could not be read.
struct Row
{
    int minute = 0; // -1: an unreadable time
    std::vector<double> values;
};

TMeasurementRecord record(const Row &row)
{
    TMeasurementRecord r;
    r.date = Day + 0.5;
    if (row.minute >= 0)
        r.timeOfDay = QTime(10, row.minute);
    r.values = row.values;
    return r;
}

double at(int minute)
{
    return Day + (600 + minute) / 1440.0;
}

// Feeds rows; how many of them could not be plotted.
int feed(GraphSeriesStore &store, const QList<Row> &rows)
{
    int failed = 0;
    for (const Row &row : rows)
        failed += store.addRow(record(row)) ? 0 : 1;
    return failed;
}

const QStringList TwoWells = {QStringLiteral("1"), QStringLiteral("2")};

} // namespace

Q_DECLARE_METATYPE(Row)
Q_DECLARE_METATYPE(QList<Row>)

// The series store on its own: how rows become points, and how a refresh reads a new reply
// against the rows drawn.
class TestGraphSeries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seriesFollowTheWells()
    {
        const GraphSeriesStore store({QStringLiteral("3"), QStringLiteral("250")});
        QCOMPARE(store.count(), 2);
        QCOMPARE(store.wells(), (QStringList{QStringLiteral("3"), QStringLiteral("250")}));
        QCOMPARE(store.series(1)->pointLabel(), QStringLiteral("Well 250"));
        QCOMPARE(store.series(0)->count(), 0);
    }

    void rowsBecomePoints_data()
    {
        QTest::addColumn<Row>("row");
        QTest::addColumn<QStringList>("points");
        QTest::addColumn<bool>("plotted");
        const auto point = [](int series, double y) {
            return QStringLiteral("%1/%2:%3")
                .arg(series)
                .arg(at(30), 0, 'g', 17)
                .arg(std::isnan(y) ? QStringLiteral("-") : QString::number(y, 'g', 17));
        };
        QTest::newRow("a value above 0 is a point, the rest gaps")
            << Row{30, {0.512, 0, -0.003, NoNumber}}
            << QStringList{point(0, 0.512), point(1, NoNumber), point(2, NoNumber),
                           point(3, NoNumber)}
            << true;
        QTest::newRow("fewer values than wells")
            << Row{30, {0.25}} << QStringList{point(0, 0.25)} << true;
        QTest::newRow("values past the last well are dropped")
            << Row{30, {0.1, 0.2, 0.3, 0.4, 0.5}}
            << QStringList{point(0, 0.1), point(1, 0.2), point(2, 0.3), point(3, 0.4)} << false;
        QTest::newRow("an unreadable time gives no point")
            << Row{-1, {0.1, 0.2}} << QStringList() << false;
    }
    void rowsBecomePoints()
    {
        QFETCH(Row, row);
        QFETCH(QStringList, points);
        QFETCH(bool, plotted);
        GraphSeriesStore store(
            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
        QCOMPARE(store.addRow(record(row)), plotted);
        // The day of the date number with the row's time of day, its fraction dropped.
        QCOMPARE(allPoints(store), points);
    }

    // However a refresh's reply compares with the rows drawn, the curves stay as they were
    // while it is read and when it fails, and end as a fresh load of the reply would draw them
    // once it came whole. Rows that cannot be plotted are reported again.
    void refreshEndsAsAFreshLoad_data()
    {
        QTest::addColumn<QList<Row>>("before");
        QTest::addColumn<QList<Row>>("reply");
        QTest::addColumn<int>("reported");
        const QList<Row> drawn = {{0, {0.1, 0.2}}, {1, {0.3, 0}}, {2, {0.5, 0.6}}};
        QTest::newRow("the same rows") << drawn << drawn << 0;
        QTest::newRow("one row more") << drawn << drawn + QList<Row>{{3, {0.7, 0.8}}} << 0;
        QTest::newRow("fewer rows") << drawn << drawn.mid(0, 2) << 0;
        QTest::newRow("an earlier row changed")
            << drawn << QList<Row>{drawn[0], {1, {0.35, 0.45}}, drawn[2]} << 0;
        QTest::newRow("a row with fewer values")
            << drawn << QList<Row>{drawn[0], {1, {0.3}}, drawn[2]} << 0;
        QTest::newRow("a row that cannot be plotted comes again")
            << QList<Row>{drawn[0], {1, {0.9, 0.9, 0.9}}}
            << QList<Row>{drawn[0], {1, {0.9, 0.9, 0.9}}, drawn[2]} << 1;
        QTest::newRow("an unreadable time comes again")
            << QList<Row>{drawn[0], {-1, {0.9, 0.9}}} << QList<Row>{drawn[0], {-1, {0.9, 0.9}}}
            << 1;
        QTest::newRow("rows that came out of time order")
            << QList<Row>{drawn[2], drawn[0]} << QList<Row>{drawn[2], drawn[0], drawn[1]} << 0;
        QTest::newRow("no rows drawn before") << QList<Row>() << drawn << 0;
        QTest::newRow("a reply without rows") << drawn << QList<Row>() << 0;
    }
    void refreshEndsAsAFreshLoad()
    {
        QFETCH(QList<Row>, before);
        QFETCH(QList<Row>, reply);
        QFETCH(int, reported);
        GraphSeriesStore fresh(TwoWells);
        feed(fresh, reply);

        GraphSeriesStore store(TwoWells);
        feed(store, before);
        const QStringList drawn = allPoints(store);

        // A refresh that fails, however far its reply came.
        store.beginRefresh();
        QCOMPARE(feed(store, reply), reported);
        QCOMPARE(allPoints(store), drawn);
        store.abandonRefresh();
        QCOMPARE(allPoints(store), drawn);

        // The same reply, whole.
        store.beginRefresh();
        QCOMPARE(feed(store, reply), reported);
        QCOMPARE(allPoints(store), drawn);
        store.commitRefresh();
        QCOMPARE(allPoints(store), allPoints(fresh));

        // Rows that arrive after the refresh follow on from what it drew.
        const Row later{9, {0.95, 0.05}};
        QVERIFY(store.addRow(record(later)));
        QVERIFY(fresh.addRow(record(later)));
        QCOMPARE(allPoints(store), allPoints(fresh));
    }

    void aRowCountThatIsWrongCostsNoMoreThanTheRows()
    {
        // The rows a reply announces are only what its first number says.
        GraphSeriesStore store(TwoWells);
        TMeasurementRecord first = record({0, {0.1, 0.2}});
        first.replyRows = std::numeric_limits<int>::max();
        QVERIFY(store.addRow(first));
        QVERIFY(store.addRow(record({1, {0.3, 0.4}})));
        QCOMPARE(store.series(1)->count(), 2);
        QCOMPARE(store.series(1)->y(1), 0.4);
    }

    void refreshesInARow()
    {
        GraphSeriesStore store(TwoWells);
        feed(store, {{0, {0.1, 0.2}}});
        // Each refresh brings one row more: the curves grow by that row each time.
        QList<Row> reply = {{0, {0.1, 0.2}}};
        for (int minute = 1; minute <= 3; ++minute) {
            reply.append({minute, {0.1 * minute, 0.2 * minute}});
            store.beginRefresh();
            feed(store, reply);
            store.commitRefresh();
            QCOMPARE(store.series(0)->count(), minute + 1);
            QCOMPARE(store.series(1)->x(minute), at(minute));
        }
    }
};

QTEST_MAIN(TestGraphSeries)
#include "tst_graphseries.moc"
