/*
 * Computes the chart statistics over series of (time, value) points. Points whose x or y is not
 * finite are filtered out first; the values left are either reduced to one number, which across()
 * draws as a flat line over the series' finite x range, or mapped point by point (running sum,
 * fitted polynomial, multi-source mean or difference). An empty optional from a reducing helper
 * passes through across() as an empty series, which is how "no value" reaches the caller.
 * ApplyStatistic checks that a function is offered for the number of sources before it dispatches,
 * so the one-source functions only see the first source.
 */
#include "workshop/Statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

bool hasValue(const StatPoint &point)
{
    // A non-finite x drops the point as well, not only a NaN y.
    return std::isfinite(point.x) && std::isfinite(point.y);
}

std::vector<double> valuesOf(const StatSeries &series)
{
    std::vector<double> values;
    // The full series length is an upper bound on the values kept.
    values.reserve(series.size());
    for (const StatPoint &point : series) {
        if (hasValue(point))
            values.push_back(point.y);
    }
    return values;
}

// The times and the values of the points that have a value, in order.
void pointsWithValues(const StatSeries &series,
                      std::vector<double> &times,
                      std::vector<double> &values)
{
    for (const StatPoint &point : series) {
        if (hasValue(point)) {
            times.push_back(point.x);
            values.push_back(point.y);
        }
    }
}

double mean(const std::vector<double> &values)
{
    double sum = 0;
    for (const double v : values)
        sum += v;
    // An empty list gives 0 / 0, NaN; every caller checks for values first.
    return sum / double(values.size());
}

// The sum of squared deviations from the mean, in two passes (no cancellation between large
// sums of squares).
double squaredDeviations(const std::vector<double> &values)
{
    // For 1e9+1, 1e9+2, 1e9+3 the deviations are -1, 0, 1, giving 2 exactly; a one-pass sum of
    // squares would subtract numbers near 3e18, where doubles are 512 apart.
    const double m = mean(values);
    double sum = 0;
    for (const double v : values)
        sum += (v - m) * (v - m);
    return sum;
}

std::optional<double> sampleVariance(const StatSeries &series)
{
    const std::vector<double> values = valuesOf(series);
    // Dividing by n - 1 needs at least two values.
    if (values.size() < 2)
        return std::nullopt;
    // For 2, 4, 6: mean 4, squared deviations 4 + 0 + 4 = 8, divided by 2 gives 4.
    return squaredDeviations(values) / double(values.size() - 1);
}

// One value drawn across the series' time range.
StatSeries across(const StatSeries &series, std::optional<double> value)
{
    if (!value)
        return {};
    // Starting from +infinity and -infinity, the first finite x replaces both; with none, first
    // stays above last and the result is empty.
    double first = std::numeric_limits<double>::infinity();
    double last = -first;
    for (const StatPoint &point : series) {
        // Only x is tested, so gap points (NaN y) still stretch the range.
        if (std::isfinite(point.x)) {
            first = std::min(first, point.x);
            last = std::max(last, point.x);
        }
    }
    if (first > last)
        return {};
    if (first == last)
        return {{first, *value}};
    return {{first, *value}, {last, *value}};
}

// Pearson's coefficient of paired values; none when fewer than two pairs or either side does
// not vary.
std::optional<double> pearson(const std::vector<double> &a, const std::vector<double> &b)
{
    // a and b must be equally long; every caller pushes their elements in pairs.
    if (a.size() < 2)
        return std::nullopt;
    const double ma = mean(a);
    const double mb = mean(b);
    double sab = 0;
    double saa = 0;
    double sbb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    // A side whose values are all equal has no spread, and the coefficient would divide by zero.
    if (saa <= 0 || sbb <= 0)
        return std::nullopt;
    // Rounding can push a perfectly linear set just past 1 or -1; the clamp keeps the result
    // within range.
    return std::clamp(sab / std::sqrt(saa * sbb), -1.0, 1.0);
}

size_t shortest(const std::vector<StatSeries> &sources)
{
    // No sources give length 0; otherwise the minimum starts from the first source's size.
    size_t length = sources.empty() ? 0 : sources.front().size();
    for (const StatSeries &source : sources)
        length = std::min(length, source.size());
    return length;
}

// The least-squares coefficients c of sum c[k] t^k over the points (t, y), by Householder QR
// of the Vandermonde matrix, which stays well conditioned where t lies within [-1, 1].
std::vector<double>
leastSquaresPolynomial(const std::vector<double> &t, const std::vector<double> &y, int degree)
{
    const size_t rows = t.size();
    const size_t columns = size_t(degree) + 1;
    // Column-major matrix A (rows x columns) and right-hand side b.
    std::vector<double> a(rows * columns);
    for (size_t r = 0; r < rows; ++r) {
        double power = 1;
        for (size_t c = 0; c < columns; ++c) {
            a[c * rows + r] = power;
            power *= t[r];
        }
    }
    std::vector<double> b = y;
    // Each step reflects rows k onward so that column k becomes zero below the diagonal; applying
    // the same reflection to b keeps R c = Q^T b. The caller guarantees at least as many rows as
    // columns.
    for (size_t k = 0; k < columns; ++k) {
        double norm = 0;
        for (size_t r = k; r < rows; ++r)
            norm += a[k * rows + r] * a[k * rows + r];
        norm = std::sqrt(norm);
        // A column already zero from the diagonal down needs no reflection; its diagonal stays 0,
        // and back substitution then gives that coefficient 0.
        if (norm == 0)
            continue;
        // Taking alpha opposite in sign to the diagonal entry makes v[0] = x0 - alpha a sum of two
        // magnitudes, never a cancelling difference.
        const double alpha = a[k * rows + k] > 0 ? -norm : norm;
        // v = x - alpha e1, stored in place of column k below the diagonal.
        std::vector<double> v(rows - k);
        for (size_t r = k; r < rows; ++r)
            v[r - k] = a[k * rows + r];
        v[0] -= alpha;
        double vv = 0;
        for (const double e : v)
            vv += e * e;
        if (vv == 0)
            continue;
        // Applies H = I - 2 v v^T / (v^T v) to rows k onward of one column; rows above k are left
        // alone.
        const auto reflect = [&](double *column) {
            double dot = 0;
            for (size_t r = k; r < rows; ++r)
                dot += v[r - k] * column[r];
            const double f = 2 * dot / vv;
            for (size_t r = k; r < rows; ++r)
                column[r] -= f * v[r - k];
        };
        // Columns before k are already zero below their diagonal, and H does not change rows above
        // k, so only columns k onward need the reflection.
        for (size_t c = k; c < columns; ++c)
            reflect(&a[c * rows]);
        reflect(b.data());
    }
    std::vector<double> coefficients(columns, 0.0);
    // Back substitution through the upper triangle R, from the last coefficient up to the constant
    // term.
    for (size_t k = columns; k-- > 0;) {
        double sum = b[k];
        for (size_t c = k + 1; c < columns; ++c)
            sum -= a[c * rows + k] * coefficients[c];
        const double diagonal = a[k * rows + k];
        // A zero diagonal, left by a skipped column, gives a coefficient of 0 instead of a
        // division by zero.
        coefficients[k] = diagonal != 0 ? sum / diagonal : 0;
    }
    return coefficients;
}

} // namespace

bool StatisticAvailable(StatisticFunction function, int workSheetColumns)
{
    // One column is only "Time", with no values to work on.
    if (workSheetColumns < 2)
        return false;
    if (workSheetColumns == 2)
        return true;
    return function == StatisticFunction::Average || function == StatisticFunction::Correlation ||
           function == StatisticFunction::Subtract;
}

StatSeries ApplyStatistic(StatisticFunction function, const std::vector<StatSeries> &sources)
{
    // The count adds the Time column back; no sources give 1 column and fail here, so
    // sources.front() below never reads an empty vector.
    if (!StatisticAvailable(function, int(sources.size()) + 1))
        return {};
    // Several sources are offered only Average, Correlation and Subtract.
    const bool several = sources.size() > 1;
    const StatSeries &series = sources.front();
    switch (function) {
    case StatisticFunction::Average:
        return several ? PointAverage(sources) : SeriesAverage(series);
    case StatisticFunction::Correlation:
        return several ? SourcesCorrelation(sources) : SeriesCorrelation(series);
    case StatisticFunction::Cumulative:
        return SeriesCumulative(series);
    case StatisticFunction::CurveFitting:
        return SeriesCurveFitting(series);
    case StatisticFunction::Median:
        return SeriesMedian(series);
    case StatisticFunction::StandardDeviation:
        return SeriesStandardDeviation(series);
    case StatisticFunction::Subtract:
        return PointSubtract(sources);
    case StatisticFunction::Variance:
        return SeriesVariance(series);
    }
    // Reached only for a value outside the named functions, such as a number cast from a menu
    // index of 8 or more.
    return {};
}

StatSeries SeriesAverage(const StatSeries &series)
{
    const std::vector<double> values = valuesOf(series);
    if (values.empty())
        return {};
    return across(series, mean(values));
}

StatSeries SeriesMedian(const StatSeries &series)
{
    std::vector<double> values = valuesOf(series);
    if (values.empty())
        return {};
    // A sorted copy: 5, 1, 3, 2 becomes 1, 2, 3, 5; middle is 2 and the count is even, so the
    // median is (2 + 3) / 2 = 2.5.
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    const double median =
        values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return across(series, median);
}

StatSeries SeriesVariance(const StatSeries &series)
{
    return across(series, sampleVariance(series));
}

StatSeries SeriesStandardDeviation(const StatSeries &series)
{
    const std::optional<double> variance = sampleVariance(series);
    // The square root is taken only when a variance exists; otherwise the empty optional gives an
    // empty series.
    return across(series, variance ? std::optional<double>(std::sqrt(*variance)) : std::nullopt);
}

StatSeries SeriesCorrelation(const StatSeries &series)
{
    std::vector<double> times;
    std::vector<double> values;
    // Times and values are paired from the same points, so a gap removes both.
    pointsWithValues(series, times, values);
    return across(series, pearson(times, values));
}

StatSeries SeriesCumulative(const StatSeries &series)
{
    StatSeries result;
    result.reserve(series.size());
    double sum = 0;
    for (const StatPoint &point : series) {
        // A gap keeps its x with NaN y, so the result is as long as the input and the running sum
        // carries over the gap: 1, gap, 2 gives 1, gap, 3.
        if (hasValue(point)) {
            sum += point.y;
            result.push_back({point.x, sum});
        } else {
            result.push_back({point.x, NaN});
        }
    }
    return result;
}

StatSeries SeriesCurveFitting(const StatSeries &series, int degree)
{
    std::vector<double> times;
    std::vector<double> values;
    pointsWithValues(series, times, values);
    // With no values there is nothing to fit.
    if (times.empty())
        return {};
    // Repeated times count once: n distinct times determine at most degree n - 1, so three
    // distinct times lower a cubic to a quadratic, and one gives a constant.
    std::vector<double> distinct = times;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    degree = std::clamp(degree, 0, int(distinct.size()) - 1);

    // Times as day numbers sit far from zero with a small spread: the fit runs on them mapped
    // onto [-1, 1], where the powers stay of a size.
    const double centre = (distinct.front() + distinct.back()) / 2;
    const double halfSpan = (distinct.back() - distinct.front()) / 2;
    // Times 100 to 110 have centre 105 and half span 5, so 108 maps to 0.6. With a single distinct
    // time every t is 0 and the degree is 0, so the fit is the mean of the values.
    const auto scaled = [&](double x) { return halfSpan > 0 ? (x - centre) / halfSpan : 0.0; };
    std::vector<double> t(times.size());
    std::transform(times.begin(), times.end(), t.begin(), scaled);
    const std::vector<double> coefficients = leastSquaresPolynomial(t, values, degree);

    StatSeries result;
    result.reserve(times.size());
    for (size_t i = 0; i < times.size(); ++i) {
        double y = 0;
        // Horner's rule on the scaled t: the coefficients belong to t, not to the raw day numbers.
        for (size_t k = coefficients.size(); k-- > 0;)
            y = y * t[i] + coefficients[k];
        // One fitted point for each value, at its original time; repeated times give repeated
        // points.
        result.push_back({times[i], y});
    }
    return result;
}

StatSeries PointAverage(const std::vector<StatSeries> &sources)
{
    const size_t length = shortest(sources);
    StatSeries result;
    result.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        double sum = 0;
        int count = 0;
        for (const StatSeries &source : sources) {
            // Indexing is in range because i stays below the shortest length.
            if (hasValue(source[i])) {
                sum += source[i].y;
                ++count;
            }
        }
        // Values 2, gap, 4 at a point give 3; a point where every source has a gap becomes a gap.
        result.push_back({sources.front()[i].x, count ? sum / count : NaN});
    }
    return result;
}

StatSeries PointSubtract(const std::vector<StatSeries> &sources)
{
    const size_t length = shortest(sources);
    StatSeries result;
    result.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        double difference = sources.front()[i].y;
        // The first gap met ends the loop, and the partial difference is then dropped.
        bool known = hasValue(sources.front()[i]);
        // For 10, 3 and 2 the difference is 10 - 3 - 2 = 5; a single source skips the loop and
        // keeps its own value.
        for (size_t s = 1; s < sources.size() && known; ++s) {
            known = hasValue(sources[s][i]);
            difference -= sources[s][i].y;
        }
        result.push_back({sources.front()[i].x, known ? difference : NaN});
    }
    return result;
}

StatSeries SourcesCorrelation(const std::vector<StatSeries> &sources)
{
    // At least two sources are needed to form a pair.
    if (sources.size() < 2)
        return {};
    const size_t length = shortest(sources);
    double sum = 0;
    int pairs = 0;
    // Each unordered pair once: three sources give the pairs (0, 1), (0, 2) and (1, 2).
    for (size_t first = 0; first < sources.size(); ++first) {
        for (size_t second = first + 1; second < sources.size(); ++second) {
            std::vector<double> a;
            std::vector<double> b;
            for (size_t i = 0; i < length; ++i) {
                // Point i of one source is paired only with point i of the other, and only when
                // both have a value there.
                if (hasValue(sources[first][i]) && hasValue(sources[second][i])) {
                    a.push_back(sources[first][i].y);
                    b.push_back(sources[second][i].y);
                }
            }
            // A pair without a coefficient (fewer than two shared values, or no spread) is left
            // out of the mean, not counted as zero.
            if (const std::optional<double> r = pearson(a, b)) {
                sum += *r;
                ++pairs;
            }
        }
    }
    // Drawn over the first source's time range only.
    return across(sources.front(), pairs ? std::optional<double>(sum / pairs) : std::nullopt);
}
