#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class Chart;

// One curve: its points, colour, title, point markers, marks and visibility. The series
// lives on its own: it belongs to at most one chart at a time, and moving it to another
// chart (Chart::addSeries) keeps all of it. Whoever created it owns it; deleting it takes it
// off its chart.
//
// Points are kept sorted by x in QCustomPlot's own data container, as plain numbers: x is a
// date-time given as a day number (whole days since 30 December 1899, the time of day as
// the fraction), y the value. A null point holds its place at x but draws nothing, so the
// curve has a gap there. Adding points redraws the chart once the event loop runs again, at
// most a few times a second however many points arrive.
class LineSeries : public QObject
{
    Q_OBJECT

public:
    explicit LineSeries(QObject *parent = nullptr);
    ~LineSeries() override;

    // The chart the series is on, or null.
    Chart *chart() const;

    QString title() const;
    void setTitle(const QString &title);
    QColor color() const;
    void setColor(const QColor &color);

    // Appends a point; a point whose x lies before the last one is put in its place.
    void addPoint(double x, double y);
    // Appends a null point at x: a gap in the curve.
    void addNull(double x);
    // Makes room for `count` points in all, for a series whose size is known before its
    // points come.
    void reserve(int count);
    // Replaces every point at once; ys[i] NaN is a null point. xs and ys have one size;
    // sorted says xs is already in ascending order (it is sorted otherwise).
    void setPoints(const QList<double> &xs, const QList<double> &ys, bool sorted);
    // Removes every point; the series keeps its chart, title and colour.
    void clear();
    // Keeps the first `count` points (in x order) and removes the others.
    void truncate(int count);

    int count() const;
    double x(int index) const;
    // The value of point index; NaN for a null point.
    double y(int index) const;
    bool isNull(int index) const;
    // The label that every point but a null one carries (one text for the whole series).
    QString pointLabel() const;
    void setPointLabel(const QString &label);
    // The label of point index: the series' point label, empty for a null point.
    QString label(int index) const;

    // An inactive series is hidden; the legend's check box shows and hides it.
    bool isActive() const;
    void setActive(bool active);
    // Whether the legend has an entry for the series.
    bool showInLegend() const;
    void setShowInLegend(bool show);
    // Point markers: a diamond at every point.
    bool pointsVisible() const;
    void setPointsVisible(bool visible);
    // Marks: each point's value written in a small box above it, clipped to the plot.
    bool marksVisible() const;
    void setMarksVisible(bool visible);

Q_SIGNALS:
    void activeChanged(bool active);

private:
    // Sets one of the things that change how the series is drawn.
    template <typename T> void setLook(T &field, const T &value);
    // Takes in points that were replaced as a whole (set, cleared, cut short).
    void pointsReplaced();

    friend class Chart;
    friend class ChartPlot;
    friend class SeriesGraph;
    friend class DepthScene;
    struct Private;
    std::unique_ptr<Private> d;
};

// A value as marks, tips and labels write it: up to three decimals, the locale's marks.
QString chartValueText(double value);
