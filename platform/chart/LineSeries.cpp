/*
 * Keeps a series' points in a QCustomPlot data container, together with the lowest and highest
 * non-null y and a list of buckets. Each bucket covers SeriesBucket::Size consecutive points and
 * holds the offsets of its lowest and highest point, plus whether it holds a null. Appends extend
 * the buckets as they arrive. An insert before the end marks them stale, and currentBuckets
 * rebuilds them on demand. Replacing points as a whole rebuilds everything at once. Changes to the
 * look reach the chart through seriesLookChanged, and changes to the data through
 * seriesDataChanged.
 */
#include "platform/chart/LineSeries.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartPlot.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

void LineSeries::Private::pointAdded(qsizetype index, double y, bool appended)
{
    if (!std::isnan(y)) {
        // The first non-null value sets both bounds; NaN never enters them.
        minY = hasValues ? std::min(minY, y) : y;
        maxY = hasValues ? std::max(maxY, y) : y;
        hasValues = true;
    }
    // An insert before the end shifts the indexes of later points, so the stored offsets no longer
    // match. The bounds still hold, because a value was only added.
    if (!appended) {
        bucketsValid = false;
        return;
    }
    // Stale buckets stay stale until recompute; appends do not patch them.
    if (!bucketsValid)
        return;
    // Offset 0 starts a new bucket: with index 2*Size+3 the point lands at offset 3 of the third
    // bucket. This relies on an appended point having index size-1.
    const qsizetype offset = index % SeriesBucket::Size;
    if (offset == 0)
        buckets.append(SeriesBucket());
    SeriesBucket &bucket = buckets.last();
    if (std::isnan(y)) {
        bucket.hasNull = true;
        return;
    }
    // The bucket's first point; low and high are offsets from it. The strict comparisons keep the
    // earlier point on a tie.
    const auto run = data->constBegin() + (index - offset);
    // A low below 0 means the bucket has no non-null point yet.
    if (bucket.low < 0)
        bucket.low = bucket.high = qint8(offset);
    else if (y < (run + bucket.low)->value)
        bucket.low = qint8(offset);
    else if (y > (run + bucket.high)->value)
        bucket.high = qint8(offset);
}

void LineSeries::Private::recompute()
{
    // Clearing hasValues lets the first replayed value overwrite the old bounds.
    hasValues = false;
    buckets.clear();
    bucketsValid = true;
    // One bucket for each full run of Size points, plus one for a partial run.
    buckets.reserve(data->size() / SeriesBucket::Size + 1);
    qsizetype index = 0;
    for (auto it = data->constBegin(); it != data->constEnd(); ++it, ++index)
        pointAdded(index, it->value, true);
}

const QList<SeriesBucket> &LineSeries::Private::currentBuckets()
{
    if (!bucketsValid)
        recompute();
    return buckets;
}

LineSeries::LineSeries(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{}

LineSeries::~LineSeries()
{
    if (d->chart)
        d->chart->removeSeries(this);
}

template <typename T> void LineSeries::setLook(T &field, const T &value)
{
    // Setting a value it already has does not disturb the chart.
    if (field == value)
        return;
    field = value;
    if (d->chart)
        d->chart->seriesLookChanged(this);
}

Chart *LineSeries::chart() const
{
    return d->chart;
}

QString LineSeries::title() const
{
    return d->title;
}

void LineSeries::setTitle(const QString &title)
{
    setLook(d->title, title);
}

QColor LineSeries::color() const
{
    return d->color;
}

void LineSeries::setColor(const QColor &color)
{
    setLook(d->color, color);
}

void LineSeries::addPoint(double x, double y)
{
    // An x equal to the last counts as an append, so the new point is the last and its index is
    // size-1.
    const bool appended = d->data->isEmpty() || x >= (d->data->constEnd() - 1)->key;
    d->data->add(QCPGraphData(x, y));
    d->pointAdded(d->data->size() - 1, y, appended);
    if (d->chart)
        d->chart->seriesDataChanged();
}

void LineSeries::reserve(int count)
{
    d->data->reserve(count);
    // Stale buckets are not worth growing: recompute reserves its own.
    if (d->bucketsValid)
        d->buckets.reserve(count / SeriesBucket::Size + 1);
}

void LineSeries::addNull(double x)
{
    addPoint(x, std::nan(""));
}

void LineSeries::setPoints(const QList<double> &xs, const QList<double> &ys, bool sorted)
{
    Q_ASSERT(xs.size() == ys.size());
    // Keeps release builds, where the assert is gone, within the shorter list.
    const qsizetype n = std::min(xs.size(), ys.size());
    QList<QCPGraphData> points(n);
    for (qsizetype i = 0; i < n; ++i)
        points[i] = QCPGraphData(xs[i], ys[i]);
    d->data->set(points, sorted);
    pointsReplaced();
}

void LineSeries::clear()
{
    d->data->clear();
    pointsReplaced();
}

void LineSeries::truncate(int count)
{
    // A count of size or more keeps everything; a negative count clears the series.
    if (count >= d->data->size())
        return;
    const QList<QCPGraphData> kept(d->data->constBegin(),
                                   d->data->constBegin() + std::max(0, count));
    d->data->set(kept, true);
    pointsReplaced();
}

void LineSeries::pointsReplaced()
{
    d->recompute();
    if (d->chart)
        d->chart->seriesDataChanged();
}

int LineSeries::count() const
{
    return d->data->size();
}

double LineSeries::x(int index) const
{
    Q_ASSERT(index >= 0 && index < count());
    return d->data->at(index)->key;
}

double LineSeries::y(int index) const
{
    Q_ASSERT(index >= 0 && index < count());
    return d->data->at(index)->value;
}

bool LineSeries::isNull(int index) const
{
    return std::isnan(y(index));
}

QString LineSeries::pointLabel() const
{
    return d->pointLabel;
}

void LineSeries::setPointLabel(const QString &label)
{
    d->pointLabel = label;
}

QString LineSeries::label(int index) const
{
    return isNull(index) ? QString() : d->pointLabel;
}

bool LineSeries::isActive() const
{
    return d->active;
}

void LineSeries::setActive(bool active)
{
    if (d->active == active)
        return;
    d->active = active;
    // Unlike setLook, this also emits activeChanged.
    if (d->chart)
        d->chart->seriesLookChanged(this);
    Q_EMIT activeChanged(active);
}

bool LineSeries::showInLegend() const
{
    return d->showInLegend;
}

void LineSeries::setShowInLegend(bool show)
{
    setLook(d->showInLegend, show);
}

bool LineSeries::pointsVisible() const
{
    return d->pointsVisible;
}

void LineSeries::setPointsVisible(bool visible)
{
    setLook(d->pointsVisible, visible);
}

bool LineSeries::marksVisible() const
{
    return d->marksVisible;
}

void LineSeries::setMarksVisible(bool visible)
{
    setLook(d->marksVisible, visible);
}

// Trims the fixed three decimals: 2.500 gives "2.5" and 3.000 gives "3".
QString chartValueText(double value)
{
    QString text = QLocale().toString(value, 'f', 3);
    const QChar point = QLocale().decimalPoint().front();
    if (text.contains(point)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(1);
    }
    return text;
}
