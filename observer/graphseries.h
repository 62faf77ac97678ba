// The series store of the graph window: its curves and the rule that turns rows into points.
#pragma once

#include <QObject>
#include <QStringList>

#include <limits>
#include <memory>
#include <vector>

class LineSeries;
struct TMeasurementRecord;

// The curves of one experiment's graph: one line series per selected well, in the order of
// the wells, and the rule that turns measurement rows into their points. A refresh walks the
// rows drawn so far while its reply brings the same ones again, holds aside the rows from the
// first one that differs, and changes the curves only once the whole reply has come: a
// refresh that fails leaves every point as it was.
class GraphSeriesStore : public QObject
{
    Q_OBJECT

public:
    // One series per well text, its points labelled "Well " and the text.
    explicit GraphSeriesStore(const QStringList &wells, QObject *parent = nullptr);
    ~GraphSeriesStore() override;

    int count() const { return int(m_series.size()); }
    LineSeries *series(int index) const { return m_series[size_t(index)].get(); }
    // The well of each series, in order.
    const QStringList &wells() const { return m_wells; }

    // The row sink: a point per value up to the last series, at the day of the row's date
    // with its time of day; a value of 0 or less, or none, leaves a gap. False for a row that
    // cannot be plotted (an unreadable time gives no point; values past the last series are
    // dropped), which the caller reports.
    bool addRow(const TMeasurementRecord &row);

    // A refresh: begin, feed the reply's rows through addRow, then commit once the reply came
    // whole, or abandon when it failed. Until the commit the curves keep what they show.
    void beginRefresh();
    void commitRefresh();
    void abandonRefresh();

private:
    // What one measurement row put into the series, kept so that a refresh can tell the rows
    // it has drawn already.
    struct RowTrace
    {
        double x = 0;        // NaN for a row whose time could not be read
        int points = 0;      // series 0 ... points - 1 got one point each
        bool failed = false; // the row cannot be plotted
    };
    struct RefreshWalk
    {
        bool open = false;     // a refresh is reading its reply
        bool matching = false; // every row so far was one drawn already
        size_t row = 0;        // how many of the drawn rows came again
        std::vector<int> next; // per series: the index of its next point already drawn
        std::vector<RowTrace> heldRows;
        std::vector<double> heldValues; // the held rows' values, trace.points of each in turn
    };

    RowTrace traceOf(const TMeasurementRecord &row) const;
    // Whether the row brings what the walk's next drawn row holds.
    bool rowMatches(const RowTrace &trace, const TMeasurementRecord &row) const;
    void holdRow(const RowTrace &trace, const TMeasurementRecord &row);
    // Draws a row's points; values holds trace.points values.
    void appendRow(const RowTrace &trace, const double *values);
    // Makes room for `rows` more rows in every series.
    void reserveRows(int rows);

    // The most rows room is made for ahead of their coming: a count that is wrong costs no
    // more than this.
    static constexpr int MaxRowsAhead = 1 << 16;

    QStringList m_wells;
    std::vector<std::unique_ptr<LineSeries>> m_series;
    std::vector<RowTrace> m_rows;
    // Every row's x at or after the one before: each row's points went to the ends of the
    // series, which a refresh relies on to keep what it has drawn.
    bool m_rowsInOrder = true;
    double m_lastX = -std::numeric_limits<double>::infinity();
    RefreshWalk m_walk;
};
