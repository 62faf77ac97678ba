#pragma once

// The chart kit's own drawing pieces on top of QCustomPlot. Only the kit's units include
// this header; windows use Chart and LineSeries.

#include "platform/chart/LineSeries.h"
#include "platform/chart/QCustomPlotInclude.h"

#include <QDateTime>
#include <QSharedPointer>

class Chart;

// A day number (days since 30 December 1899, the time of day as the fraction) as a date and
// time without a time zone.
QDateTime chartDateTime(double dayNumber);

// A run of Size points of a series: where in the run its lowest and its highest value lie.
// The values stay in the points, so a run costs three bytes beside its points' sixteen each.
struct SeriesBucket
{
    static constexpr int Size = 8;
    qint8 low = -1; // offset of the lowest value in the run, -1 while the run holds no value
    qint8 high = -1;
    bool hasNull = false;
};

// The lowest and highest value met among some points, by index.
struct SeriesExtremes
{
    int low = -1; // index of the lowest value, -1 while none has been met
    int high = -1;
    double lowValue = 0;
    double highValue = 0;

    // Counts the value of point index in.
    void take(int index, double value)
    {
        if (low < 0) {
            low = high = index;
            lowValue = highValue = value;
        } else if (value < lowValue) {
            low = index;
            lowValue = value;
        } else if (value > highValue) {
            high = index;
            highValue = value;
        }
    }
};

// QCustomPlot's container of a series' points, which can make room for points before they
// come: a series filled point by point then grows in one step instead of doubling its array
// again and again, which leaves the freed arrays behind as holes in the heap.
class SeriesPoints : public QCPGraphDataContainer
{
public:
    // Room for `count` points in all.
    void reserve(int count) { mData.reserve(mPreallocSize + count); }
};

// What a series holds, shared with the graph that draws it.
struct LineSeries::Private
{
    QSharedPointer<SeriesPoints> data = QSharedPointer<SeriesPoints>::create();
    QString title;
    QString pointLabel;
    QColor color = Qt::red;
    bool active = true;
    bool showInLegend = true;
    bool pointsVisible = false;
    bool marksVisible = false;
    Chart *chart = nullptr;
    class SeriesGraph *graph = nullptr;
    // The lowest and highest value of the non-null points, kept up to date as points are
    // appended so that following the data never reads every point again.
    double minY = 0;
    double maxY = 0;
    bool hasValues = false;

    // Every run of SeriesBucket::Size points, so that a redraw of a dense series reads a
    // bucket where it would read its points one by one. Kept up to date as points are
    // appended; rebuilt when points arrive out of order.
    QList<SeriesBucket> buckets;
    bool bucketsValid = true;

    void pointAdded(qsizetype index, double y, bool appended);
    void recompute();
    // The buckets, rebuilt first when points came out of order.
    const QList<SeriesBucket> &currentBuckets();
};

// The drawing of one series on one chart: QCustomPlot's graph (lines with adaptive sampling,
// gaps at NaN values, diamond markers) plus the series' marks.
class SeriesGraph : public QCPGraph
{
    Q_OBJECT

public:
    SeriesGraph(QCPAxis *keyAxis, QCPAxis *valueAxis, LineSeries *series);

    LineSeries *series() const { return m_series; }
    // Takes over the series' colour, markers and visibility.
    void applyLook();
    // Draws the series in the 3-D view, between the offsets front and back from the front
    // face: a ribbon, or a line where the two are the same. `face` is the front face.
    void drawInDepth(QCPPainter *painter, QPointF front, QPointF back, const QRectF &face);

protected:
    // Draws nothing in the 3-D view, whose scene draws the series in their depth order.
    void draw(QCPPainter *painter) override;
    void getOptimizedLineData(QVector<QCPGraphData> *lineData,
                              const QCPGraphDataContainer::const_iterator &begin,
                              const QCPGraphDataContainer::const_iterator &end) const override;
    void getOptimizedScatterData(QVector<QCPGraphData> *scatterData,
                                 QCPGraphDataContainer::const_iterator begin,
                                 QCPGraphDataContainer::const_iterator end) const override;

private:
    void drawFlat(QCPPainter *painter);
    // Chooses the diamond for the painter: a stamped picture on the screen, the shape itself
    // on printers and in files.
    void prepareDiamonds(QCPPainter *painter);
    void drawMarks(QCPPainter *painter) const;

    LineSeries *m_series = nullptr;
    // The diamond as vector shape (printing, exports) and as a ready-made picture (screen).
    QCPScatterStyle m_diamondShape;
    QCPScatterStyle m_diamondStamp;
    qreal m_stampRatio = 0;
};

// Where a series lies in the depth of the 3-D view, as offsets from the front face: its front
// and its back edge, `slot` of `slots` (0 in front) along `depth`, the whole depth of the
// view. Both edges are the middle of the slot where a ribbon would be too thin to see.
std::pair<QPointF, QPointF> depthSlot(QPointF depth, int slot, int slots);

// The 3-D view's scene, drawn in place of the flat plot's grid, frame and curves: the back
// wall, the floor and the left wall with their grid lines, and the active series from the
// back to the front.
class DepthScene : public QCPLayerable
{
    Q_OBJECT

public:
    DepthScene(QCustomPlot *plot, Chart *chart);

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;

private:
    void drawWalls(QCPPainter *painter, const QRectF &front, QPointF depth) const;

    Chart *m_chart = nullptr;
};

// One legend entry: a check box when the legend has them, a square in the series' colour and
// the series' title.
class SeriesLegendItem : public QCPAbstractLegendItem
{
    Q_OBJECT

public:
    SeriesLegendItem(QCPLegend *legend, LineSeries *series, bool checkBox);

    LineSeries *series() const { return m_series; }
    QSize minimumOuterSizeHint() const override;

protected:
    void draw(QCPPainter *painter) override;

private:
    LineSeries *m_series = nullptr;
    bool m_checkBox = false;
};

// Ticks and labels of a bottom axis whose keys are day numbers: steps of whole seconds,
// minutes, hours or days, labels written with a QDateTime format.
class DateTimeTicker : public QCPAxisTicker
{
public:
    QString format() const { return m_format; }
    void setFormat(const QString &format) { m_format = format; }
    // Labels on several lines: the format's blanks break lines, and ticks a day or more
    // apart get their date as a first line when the format shows none.
    void setMultiLine(bool multiLine) { m_multiLine = multiLine; }

protected:
    double getTickStep(const QCPRange &range) override;
    int getSubTickCount(double tickStep) override;
    QString
    getTickLabel(double tick, const QLocale &locale, QChar formatChar, int precision) override;
    QVector<double> createTickVector(double tickStep, const QCPRange &range) override;

private:
    // The steps a clock reads easily, in days, shortest first.
    static const QList<double> &clockSteps();

    QString m_format = QStringLiteral("hh:mm:ss");
    bool m_multiLine = false;
    double m_step = 0;
};

// The QCustomPlot widget inside a Chart: lays out the legend so that it shows as many entries
// as fit, and tells the chart about clicks.
class ChartPlot : public QCustomPlot
{
    Q_OBJECT

public:
    explicit ChartPlot(Chart *chart);

    QCPTextElement *title = nullptr;
    QSharedPointer<DateTimeTicker> ticker;

    // Puts the title line and the legend into the layout or takes them out of it.
    void setTitleShown(bool shown);
    void setLegendShown(bool shown);
    // Rebuilds the legend's entries (from the chart's first item, as many as fit).
    void invalidateLegend() { m_legendDirty = true; }
    // The entries the legend shows now; none while it is not shown.
    QList<SeriesLegendItem *> legendItems() const
    {
        return legend->visible() ? m_legendItems : QList<SeriesLegendItem *>();
    }
    // Takes the series' entry out of the legend at once (the series is going away).
    void dropLegendEntry(const LineSeries *series);
    // Draws the chart on painter at size, as replot() draws it on the screen.
    void render(QCPPainter *painter, const QSize &size);
    // From the front face to the back wall of the 3-D view, in pixels (up is negative); null
    // in the flat view. Follows the layout.
    QPointF depth() const { return m_depth; }
    // Where the value axis's turned title stands, and each time label of the bottom axis (a
    // date line, when it has one, above the time), as the last layout placed them; empty
    // when not shown.
    QRect leftTitleRect() const;
    QList<QRect> bottomLabelRects() const;

protected:
    void updateLayout() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool fitLegend();
    int legendRoom() const;
    // Shows the legend when the settings ask for it and the chart is wide enough for it
    // beside a plot; true when that changed.
    bool fitLegendWidth();
    // The width the legend's column asks for.
    int legendColumnWidth() const;
    // The width the plot asks for with its axes, without the room given to time labels.
    int plotLeastWidth() const;
    // Asks for as many value labels as the left axis has room for; true when that changed.
    bool fitValueTicks();
    // Makes room above and right of the front face for the 3-D view's depth (none when
    // flat); true when that changed.
    bool fitDepth();
    // Asks for as many time labels as the bottom axis has room for side by side; true when
    // that changed.
    bool fitTimeLabelCount();
    // Gives the time labels room where they reach past the ends of the plot: clear of the
    // value axis's title on the left, of the legend or the edge on the right; true when that
    // changed.
    bool fitTimeLabels();

    Chart *m_chart = nullptr;
    // Below the title: the plot, and the legend's column on its right.
    QCPLayoutGrid *m_body = nullptr;
    QCPLayoutGrid *m_legendColumn = nullptr;
    QList<SeriesLegendItem *> m_legendItems;
    bool m_legendDirty = true;
    DepthScene *m_scene = nullptr;
    QMargins m_flatMargins;
    // The value axis's own room between its labels and its title; fitTimeLabels adds to it.
    int m_titlePadding = 0;
    // The least right margin the time labels ask for (0: none of their own).
    int m_labelRoom = 0;
    QPointF m_depth;
    // The 3-D view's angles when a rotating drag began.
    double m_pressRotation = 0;
    double m_pressElevation = 0;
    QPoint m_pressPos;
    bool m_pressed = false;
    bool m_dragged = false;
};
