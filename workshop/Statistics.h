#pragma once

#include <vector>

// The statistics functions that the workshop lays over its chart, as numbers: each takes the
// drawn series (x a day number, y a value, NaN for a gap) and answers the series to draw.
// A gap takes no part in any statistic. Where a function has no value (no points, or too few
// for the statistic), it answers an empty series: nothing is drawn.

// One point of a series; y is NaN for a gap (no value at that time).
struct StatPoint
{
    double x = 0;
    double y = 0;
};
using StatSeries = std::vector<StatPoint>;

// The functions in the order of the workshop's menu; the value is the function's number.
enum class StatisticFunction {
    Average = 0,
    Correlation = 1,
    Cumulative = 2,
    CurveFitting = 3,
    Median = 4,
    StandardDeviation = 5,
    Subtract = 6,
    Variance = 7,
};
inline constexpr int StatisticFunctionCount = 8;

// Whether the function is offered for a Work Sheet of that many columns, "Time" included:
// none for one column, all eight for two (one value column), and only Average, Correlation
// and Subtract for three or more.
bool StatisticAvailable(StatisticFunction function, int workSheetColumns);

// The function over its sources, as the workshop applies it: a function that is not offered
// for that many sources (see StatisticAvailable) answers an empty series.
StatSeries ApplyStatistic(StatisticFunction function, const std::vector<StatSeries> &sources);

// The degree of the polynomial that CurveFitting fits: a cubic, the lowest degree that
// follows the one bend of a growth curve, without the wiggles at the ends that higher
// degrees add. Fewer distinct times than four lower it to what they determine.
inline constexpr int CurveFittingDegree = 3;

// ---- one source --------------------------------------------------------------------------
// The aggregates are drawn as one value across the series' time range: a point at its
// earliest and one at its latest x (one point when they are the same). The time range is
// that of every point of the series, gaps included.

// The arithmetic mean of the values.
StatSeries SeriesAverage(const StatSeries &series);
// The middle value; for an even count the mean of the two middle values.
StatSeries SeriesMedian(const StatSeries &series);
// The sample variance (divided by n - 1); no value for fewer than two values.
StatSeries SeriesVariance(const StatSeries &series);
// The square root of the sample variance.
StatSeries SeriesStandardDeviation(const StatSeries &series);
// Pearson's coefficient of the values against time; no value for fewer than two points, or
// when time or the values do not vary.
StatSeries SeriesCorrelation(const StatSeries &series);
// The running sum at each point of the series; a gap stays a gap and adds nothing.
StatSeries SeriesCumulative(const StatSeries &series);
// The least-squares polynomial of CurveFittingDegree through the values, at the time of each
// value (gaps are left out, and the curve is not drawn past the first or the last value).
StatSeries SeriesCurveFitting(const StatSeries &series, int degree = CurveFittingDegree);

// ---- several sources, point by point -------------------------------------------------------
// Point i combines point i of every source, at the x of the first source; the result is as
// long as the shortest source.

// The mean of the sources that have a value at the point; a gap where none has one.
StatSeries PointAverage(const std::vector<StatSeries> &sources);
// The first source minus every other one; a gap where any source has one (a difference with
// a missing term is unknown). One source answers itself.
StatSeries PointSubtract(const std::vector<StatSeries> &sources);
// Pearson's coefficient of the sources' values, each pair over the points where both have a
// value; for more than two sources, the mean of the coefficients of every pair that has one.
// Drawn as one value across the first source's time range.
StatSeries SourcesCorrelation(const std::vector<StatSeries> &sources);
