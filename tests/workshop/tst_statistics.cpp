/*
 * Checks the workshop's statistics functions against values worked out by hand, using Qt Test's
 * data-driven slots. Each _data slot fills a table whose columns the matching slot fetches by
 * name. The slot builds StatSeries from plain y lists with series or sources, passes them to
 * ApplyStatistic or to a single Series function, and hands the result to verifySeries. A NaN in an
 * input list is a gap, and a NaN in an expected list must be matched by NaN. availability compares
 * the function indexes StatisticAvailable offers for a column count against a fixed list.
 */
#include "workshop/Statistics.h"

#include <QList>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Marks a gap in an input and an expected gap in a result. Since NaN never equals itself, close
// has to treat it separately.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// A series with the values ys at x = x0, x0 + step, ...
StatSeries series(const QList<double> &ys, double x0 = 1, double step = 1)
{
    StatSeries result;
    // Gaps keep their x, so later points keep their place. For example, ys {5, NaN, 1} with the
    // defaults gives (1, 5), (2, NaN), (3, 1).
    for (qsizetype i = 0; i < ys.size(); ++i)
        result.push_back({x0 + step * double(i), ys.at(i)});
    return result;
}

// Every source starts at x = 1 with step 1, so index i of each source shares x = 1 + i, which the
// point-by-point functions pair on.
std::vector<StatSeries> sources(const QList<QList<double>> &ys)
{
    std::vector<StatSeries> result;
    for (const QList<double> &y : ys)
        result.push_back(series(y));
    return result;
}

bool close(double a, double b)
{
    // Without this branch a NaN difference would compare false, and no expected gap could ever
    // match.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    // The tolerance is relative once |b| exceeds 1 and absolute below that. For b = 46000 a
    // difference up to 4.6e-5 passes.
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b));
}

QString describe(const StatSeries &s)
{
    QStringList points;
    for (const StatPoint &p : s)
        points << QStringLiteral("(%1, %2)").arg(p.x, 0, 'g', 15).arg(p.y, 0, 'g', 15);
    return points.join(QLatin1Char(' '));
}

// The series has the points (xs[i], ys[i]), to within rounding; NaN matches NaN.
void verifySeries(const StatSeries &actual, const QList<double> &xs, const QList<double> &ys)
{
    // A size mismatch stops the loop before xs.at is read. ys must be at least as long as xs.
    bool same = actual.size() == size_t(xs.size());
    for (size_t i = 0; same && i < actual.size(); ++i)
        same = close(actual[i].x, xs.at(qsizetype(i))) && close(actual[i].y, ys.at(qsizetype(i)));
    // On failure QVERIFY2 records it and returns from this helper; the message lists every point
    // received.
    QVERIFY2(same, qPrintable(QStringLiteral("got %1").arg(describe(actual))));
}

} // namespace

// The workshop's statistics functions against values worked out by hand.
class TestStatistics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneSource_data();
    void oneSource();
    void dayNumberTimesKeepTheirPrecision();
    void severalSources_data();
    void severalSources();
    void availability_data();
    void availability();
};

void TestStatistics::oneSource_data()
{
    // The function is stored as an int and cast back to StatisticFunction when fetched.
    QTest::addColumn<int>("function");
    QTest::addColumn<QList<double>>("ys");
    QTest::addColumn<double>("x0");
    QTest::addColumn<QList<double>>("expectedX");
    QTest::addColumn<QList<double>>("expectedY");
    using F = StatisticFunction;
    // Values 1, 3, 4, 8 with gaps at x = 3 and x = 6: mean 4, median (3 + 4) / 2, squared
    // deviations 9 + 1 + 0 + 16 = 26 over n - 1 = 3. Drawn across x = 1 to 6, gaps included.
    const QList<double> gapped = {1, 3, NaN, 4, 8, NaN};
    // Average draws a flat two-point line across the whole x range: it ends at x = 6 although that
    // point is a gap.
    QTest::newRow("average leaves gaps out")
        << int(F::Average) << gapped << 1.0 << QList<double>{1, 6} << QList<double>{4, 4};
    QTest::newRow("median of an even count")
        << int(F::Median) << gapped << 1.0 << QList<double>{1, 6} << QList<double>{3.5, 3.5};
    // The values 5, 1, 3 sort to 1, 3, 5, so the median is 3, drawn from x 1 to 4.
    QTest::newRow("median of an odd count") << int(F::Median) << QList<double>{5, NaN, 1, 3} << 1.0
                                            << QList<double>{1, 4} << QList<double>{3, 3};
    QTest::newRow("variance of a sample")
        << int(F::Variance) << gapped << 1.0 << QList<double>{1, 6}
        << QList<double>{26.0 / 3, 26.0 / 3};
    QTest::newRow("standard deviation of a sample")
        << int(F::StandardDeviation) << gapped << 1.0 << QList<double>{1, 6}
        << QList<double>{2.943920288775949, 2.943920288775949};
    // x 1..4 and y 1, 3, 2, 4: deviations (-1.5, -0.5, 0.5, 1.5) and (-1.5, 0.5, -0.5, 1.5),
    // products 4 over sqrt(5 * 5).
    QTest::newRow("correlation with time") << int(F::Correlation) << QList<double>{1, 3, 2, 4}
                                           << 1.0 << QList<double>{1, 4} << QList<double>{0.8, 0.8};
    // The running sum is 1, 1 + 3 = 4, a gap, then 4 + 4 = 8; the gap adds nothing.
    QTest::newRow("cumulative: a gap adds nothing and stays a gap")
        << int(F::Cumulative) << QList<double>{1, 3, NaN, 4} << 1.0 << QList<double>{1, 2, 3, 4}
        << QList<double>{1, 4, NaN, 8};
    // With one source Subtract has nothing to take away, so the input comes back, gap included.
    QTest::newRow("subtract of one source is the source")
        << int(F::Subtract) << QList<double>{1, NaN, 2} << 1.0 << QList<double>{1, 2, 3}
        << QList<double>{1, NaN, 2};
    // y = x^4 at x = -2..2: by symmetry the cubic's odd terms vanish, and a + c x^2 solves
    // 5a + 10c = 34, 10a + 34c = 130, so c = 31/7 and a = -72/35.
    QTest::newRow("curve fitting: least-squares cubic")
        << int(F::CurveFitting) << QList<double>{16, 1, 0, 1, 16} << -2.0
        << QList<double>{-2, -1, 0, 1, 2}
        << QList<double>{548.0 / 35, 83.0 / 35, -72.0 / 35, 83.0 / 35, 548.0 / 35};
    // Three values determine a parabola through them; the gap is not drawn.
    QTest::newRow("curve fitting leaves gaps out")
        << int(F::CurveFitting) << QList<double>{2, NaN, 4, 6} << 1.0 << QList<double>{1, 3, 4}
        << QList<double>{2, 4, 6};
    // A single value gives a single point rather than a line.
    QTest::newRow("one value: one point")
        << int(F::Average) << QList<double>{7} << 1.0 << QList<double>{1} << QList<double>{7};
    // With no values at all, an empty series is expected rather than NaN points.
    QTest::newRow("only gaps: nothing drawn")
        << int(F::Average) << QList<double>{NaN, NaN} << 1.0 << QList<double>{} << QList<double>{};
    // The one remaining value leaves n - 1 = 0, so there is no sample variance and nothing is
    // drawn.
    QTest::newRow("one value has no sample variance")
        << int(F::Variance) << QList<double>{NaN, 5} << 1.0 << QList<double>{} << QList<double>{};
    // The y deviations are all zero, so the denominator is zero and an empty result is expected.
    QTest::newRow("constant values have no correlation")
        << int(F::Correlation) << QList<double>{2, 2, 2} << 1.0 << QList<double>{}
        << QList<double>{};
}

void TestStatistics::oneSource()
{
    QFETCH(int, function);
    QFETCH(QList<double>, ys);
    QFETCH(double, x0);
    QFETCH(QList<double>, expectedX);
    QFETCH(QList<double>, expectedY);
    // One source is passed inside a braced vector, through the same entry point the several-source
    // rows use.
    verifySeries(ApplyStatistic(StatisticFunction(function), {series(ys, x0)}), expectedX,
                 expectedY);
}

void TestStatistics::dayNumberTimesKeepTheirPrecision()
{
    // Times are day numbers near 46000 that differ by hours: a fit on raw powers of x loses
    // every digit. A cubic in the elapsed days must come back as it is.
    const auto cubic = [](double t) { return 0.1 + 0.5 * t - 0.2 * t * t + 0.05 * t * t * t; };
    StatSeries hourly;
    QList<double> xs;
    QList<double> ys;
    // Nine points a quarter day apart, t = 0 to 2. A cubic fit must reproduce them within close's
    // relative tolerance.
    for (int i = 0; i < 9; ++i) {
        const double t = i * 0.25;
        hourly.push_back({46000 + t, cubic(t)});
        xs << 46000 + t;
        ys << cubic(t);
    }
    verifySeries(SeriesCurveFitting(hourly), xs, ys);

    // These are the oneSource correlation values, an hour apart from 46000. Shifting and scaling x
    // leave correlation unchanged, so 0.8 is expected again.
    const StatSeries correlated = series({1, 3, 2, 4}, 46000, 1.0 / 24);
    verifySeries(SeriesCorrelation(correlated), {46000, 46000 + 3.0 / 24}, {0.8, 0.8});
}

void TestStatistics::severalSources_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<QList<QList<double>>>("ys");
    QTest::addColumn<QList<double>>("expectedX");
    QTest::addColumn<QList<double>>("expectedY");
    using F = StatisticFunction;
    // At x = 1 the mean of 2 and 4 is 3. At x = 2 only 6 counts. At x = 3 both sources are gaps,
    // giving NaN.
    QTest::newRow("average point by point, gaps take no part")
        << int(F::Average) << QList<QList<double>>{{2, NaN, NaN}, {4, 6, NaN}}
        << QList<double>{1, 2, 3} << QList<double>{3, 6, NaN};
    // 5 - 1 - 1 = 3 and 7 - 2 - 1 = 4. At x = 3 the first source is a gap, and at x = 4 the
    // second.
    QTest::newRow("subtract: first minus the others, unknown beside a gap")
        << int(F::Subtract) << QList<QList<double>>{{5, 7, NaN, 9}, {1, 2, 3, NaN}, {1, 1, 1, 1}}
        << QList<double>{1, 2, 3, 4} << QList<double>{3, 4, NaN, NaN};
    // The result is as long as the shortest source: 1 - 1 = 0 and 2 - 1 = 1.
    QTest::newRow("as long as the shortest source")
        << int(F::Subtract) << QList<QList<double>>{{1, 2, 3}, {1, 1}} << QList<double>{1, 2}
        << QList<double>{0, 1};
    // Shared points (1, 1), (2, 3), (4, 2), (5, 4): deviations (-2, -1, 1, 2) and
    // (-1.5, 0.5, -0.5, 1.5), products 5 over sqrt(10 * 5).
    QTest::newRow("correlation of two over their shared points")
        << int(F::Correlation) << QList<QList<double>>{{1, 2, 3, 4, 5}, {1, 3, NaN, 2, 4}}
        << QList<double>{1, 5} << QList<double>{0.7071067811865476, 0.7071067811865476};
    // Pairs: 0.8, -1 and -0.8.
    QTest::newRow("correlation of three: the mean over the pairs")
        << int(F::Correlation) << QList<QList<double>>{{1, 2, 3, 4}, {1, 3, 2, 4}, {4, 3, 2, 1}}
        << QList<double>{1, 4} << QList<double>{-1.0 / 3, -1.0 / 3};
    // With two sources Median yields an empty series.
    QTest::newRow("median is not offered for two")
        << int(F::Median) << QList<QList<double>>{{1, 2}, {3, 4}} << QList<double>{}
        << QList<double>{};
}

void TestStatistics::severalSources()
{
    QFETCH(int, function);
    QFETCH(QList<QList<double>>, ys);
    QFETCH(QList<double>, expectedX);
    QFETCH(QList<double>, expectedY);
    verifySeries(ApplyStatistic(StatisticFunction(function), sources(ys)), expectedX, expectedY);
}

void TestStatistics::availability_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("offered");
    using F = StatisticFunction;
    // columns counts the time column, so 1 means no value column and 2 means one value column,
    // which offers indexes 0 to 7.
    QTest::newRow("time only") << 1 << QList<int>{};
    QTest::newRow("one value column") << 2 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
    // The three functions that still work on several value columns, expected the same for any
    // count from two upward.
    const QList<int> combining = {int(F::Average), int(F::Correlation), int(F::Subtract)};
    QTest::newRow("two value columns") << 3 << combining;
    QTest::newRow("fifty value columns") << 51 << combining;
}

void TestStatistics::availability()
{
    QFETCH(int, columns);
    QFETCH(QList<int>, offered);
    QList<int> actual;
    // actual fills in ascending index order, so offered lists must follow the enum's order for
    // QCOMPARE to match.
    for (int f = 0; f < StatisticFunctionCount; ++f) {
        if (StatisticAvailable(StatisticFunction(f), columns))
            actual << f;
    }
    QCOMPARE(actual, offered);
}

// The tests run without an application object, since only the statistics functions are called.
QTEST_APPLESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
