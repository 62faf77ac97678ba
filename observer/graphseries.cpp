#include "observer/graphseries.h"

#include "common/MeasurementRecord.h"
#include "common/RegionalFormat.h"
#include "platform/chart/LineSeries.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double NoX = std::numeric_limits<double>::quiet_NaN();

// The same number, a null point matching a null point.
bool samePoint(double a, double b)
{
    return std::isnan(a) ? std::isnan(b) : a == b;
}

// What a value of a row becomes: itself when above 0, else a gap.
double plotted(double value)
{
    return value > 0 ? value : NoX;
}

} // namespace

GraphSeriesStore::GraphSeriesStore(const QStringList &wells, QObject *parent)
    : QObject(parent)
    , m_wells(wells)
{
    m_series.reserve(size_t(wells.size()));
    for (const QString &well : wells) {
        auto series = std::make_unique<LineSeries>();
        series->setPointLabel(QStringLiteral("Well ") + well);
        m_series.push_back(std::move(series));
    }
}

GraphSeriesStore::~GraphSeriesStore() = default;

GraphSeriesStore::RowTrace GraphSeriesStore::traceOf(const TMeasurementRecord &row) const
{
    RowTrace trace;
    if (!row.timeOfDay.isValid()) {
        trace.x = NoX;
        trace.failed = true;
        return trace;
    }
    trace.x = replaceTimeOfDay(row.date, row.timeOfDay);
    trace.points = int(std::min(row.values.size(), m_series.size()));
    trace.failed = row.values.size() > m_series.size();
    return trace;
}

bool GraphSeriesStore::addRow(const TMeasurementRecord &row)
{
    const RowTrace trace = traceOf(row);
    // The first row of the first load says how many rows its reply brings: every series makes
    // room for its points at once instead of growing point by point, which would leave each
    // series' outgrown arrays behind as holes in the heap.
    if (!m_walk.open && m_rows.empty() && row.replyRows > 0)
        reserveRows(std::min(row.replyRows, MaxRowsAhead));
    if (!m_walk.open) {
        appendRow(trace, row.values.data());
    } else if (m_walk.matching && m_walk.row < m_rows.size() && rowMatches(trace, row)) {
        for (int j = 0; j < trace.points; ++j)
            ++m_walk.next[size_t(j)];
        ++m_walk.row;
    } else {
        m_walk.matching = false;
        holdRow(trace, row);
    }
    return !trace.failed;
}

bool GraphSeriesStore::rowMatches(const RowTrace &trace, const TMeasurementRecord &row) const
{
    const RowTrace &drawn = m_rows[m_walk.row];
    if (drawn.points != trace.points || drawn.failed != trace.failed ||
        !samePoint(drawn.x, trace.x))
        return false;
    for (int j = 0; j < trace.points; ++j) {
        const LineSeries &series = *m_series[size_t(j)];
        const int at = m_walk.next[size_t(j)];
        if (at >= series.count() || series.x(at) != trace.x ||
            !samePoint(series.y(at), plotted(row.values[size_t(j)])))
            return false;
    }
    return true;
}

void GraphSeriesStore::holdRow(const RowTrace &trace, const TMeasurementRecord &row)
{
    m_walk.heldRows.push_back(trace);
    m_walk.heldValues.insert(m_walk.heldValues.end(), row.values.begin(),
                             row.values.begin() + trace.points);
}

void GraphSeriesStore::appendRow(const RowTrace &trace, const double *values)
{
    for (int j = 0; j < trace.points; ++j) {
        const double y = plotted(values[j]);
        if (std::isnan(y))
            m_series[size_t(j)]->addNull(trace.x);
        else
            m_series[size_t(j)]->addPoint(trace.x, y);
    }
    if (trace.points > 0) {
        if (trace.x < m_lastX)
            m_rowsInOrder = false;
        m_lastX = std::max(m_lastX, trace.x);
    }
    m_rows.push_back(trace);
}

void GraphSeriesStore::reserveRows(int rows)
{
    for (const auto &series : m_series)
        series->reserve(series->count() + rows);
    m_rows.reserve(m_rows.size() + size_t(rows));
}

void GraphSeriesStore::beginRefresh()
{
    m_walk = RefreshWalk();
    m_walk.open = true;
    // The rows drawn so far are walked as the reply brings them again; only what differs is
    // drawn anew. Rows that came out of time order were put in place among the points, so
    // the walk cannot follow them: the whole reply is drawn afresh.
    m_walk.matching = m_rowsInOrder;
    m_walk.next.assign(m_series.size(), 0);
}

void GraphSeriesStore::commitRefresh()
{
    // The drawn rows before the walk's position stay; those that did not come again (a
    // shorter reply, or rows from the first one that differs) give way to the held ones.
    for (size_t j = 0; j < m_series.size(); ++j)
        m_series[j]->truncate(m_walk.next[j]);
    m_rows.resize(m_walk.row);
    m_rowsInOrder = true;
    m_lastX = -std::numeric_limits<double>::infinity();
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        if (it->points > 0) {
            m_lastX = it->x;
            break;
        }
    }
    const RefreshWalk walk = std::exchange(m_walk, RefreshWalk());
    const double *values = walk.heldValues.data();
    for (const RowTrace &trace : walk.heldRows) {
        appendRow(trace, values);
        values += trace.points;
    }
}

void GraphSeriesStore::abandonRefresh()
{
    m_walk = RefreshWalk();
}
