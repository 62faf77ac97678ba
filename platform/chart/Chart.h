#pragma once

#include "platform/chart/ChartSettings.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class ChartPlot;
class LineSeries;
class MarksTipTool;
class PageNumberTool;
class QIODevice;
class QPrinter;

// A line chart of date-time curves, drawn by QCustomPlot: line series over a date-time
// bottom axis and a value left axis, a title, a legend with an entry per series, page-wise
// viewing, mouse panning, zooming and rotating, a flat or a 3-D view, and output to
// pictures, PDF, printers and the clipboard. Each chart carries one page-number tool and
// one marks-tip tool.
//
// The chart kit, in brief (each header says more):
//   Chart                a chart widget; ChartSettings its look (Chart::assign copies it)
//   LineSeries           a curve; belongs to one chart at a time, keeps its points when moved
//   PageNumberTool       "Page %d of %d" in a callout at the chart's bottom left
//   MarksTipTool         a point's label or value as a tool tip when the mouse rests on it
//   ChartPageNavigator   first, previous, next and last page buttons for a chart
//   ChartGridNavigator   the same buttons for the rows of the data sheet's table
//   ChartCommander       the tool bar above a chart (pan, rotate, zoom, 3-D, print preview,
//                        copy, save, and a label that says what the mouse is over)
//   ChartTheme           named looks; ChartThemeSelector asks for one, ApplyChartTheme
//                        applies it and leaves the series' colours alone
//   ChartGridModel       every series' x and y as a table model for a QTableView
//   saveSeriesDataText   every series' x and y as a comma-separated file
//
// A window names the pieces as its design does (chart->setObjectName("Chart1"),
// chart->pageNumberTool()->setObjectName("ChartTool2"), ...). Everything runs on the GUI
// thread.
//
// A chart set up the way the observer's graphs look:
//   ChartSettings s = chart->settings();
//   s.backgroundStart = QColor(0xBC, 0xDB, 0xFF); s.backgroundEnd = QColor(128, 128, 128);
//   s.title = QStringLiteral("Real-Time Graph"); s.titleColor = Qt::white;
//   s.bottomAxis.title = QStringLiteral("Time"); s.bottomAxis.titleFont = chartFont(9, true);
//   s.leftAxis.title = QStringLiteral("Absorbance"); s.leftAxis.titleFont = chartFont(9, true);
//   s.labelsMultiLine = true; s.legend.title = QStringLiteral("Wells");
//   s.legend.checkBoxes = true;
//   chart->setSettings(s);
//   other->assign(*chart);                                 // the same look, no series
//
// Axis ranges follow the series by themselves (only active series count) until the user
// pans or zooms; "undo zoom" (a double click, or a zoom rectangle dragged to the left)
// returns to them. With paging on, the bottom axis shows one page of points.
//
// The 3-D view gives the plot depth in the manner of office charts: the axes stay on the
// front face, a back wall, a floor and a left wall with grid lines stand behind it, and
// each active series is a ribbon (a line where there is no room for ribbons) at a depth of
// its own, the first series in front. It is an oblique projection: the depth leans to the
// right by the rotation and upwards by the elevation. Charts start flat.
class Chart : public QWidget
{
    Q_OBJECT

public:
    explicit Chart(QWidget *parent = nullptr);
    ~Chart() override;

    // Puts the series on this chart, after the others, taking it off the chart it was on
    // (its points, colour, title and switches go with it). A series already here stays
    // where it is.
    void addSeries(LineSeries *series);
    // Takes the series off this chart; the series itself lives on.
    void removeSeries(LineSeries *series);
    const QList<LineSeries *> &series() const;

    const ChartSettings &settings() const;
    void setSettings(const ChartSettings &settings);
    // Takes over every setting of the other chart (look, axes, legend, titles); this
    // chart's series, page and zoom stay as they are.
    void assign(const Chart &source);

    // Paging: at most `points` points of each series per page (the bottom axis shows the
    // page of the series with the most points); 0 shows all points. The page is 1-based
    // and stays within 1 ... pageCount().
    void setPointsPerPage(int points);
    int pointsPerPage() const;
    int page() const;
    int pageCount() const;
    void setPage(int page);
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();

    // The legend lists the series shown in the legend from entry `index` on (for a legend
    // scroll bar), as many as fit.
    void setLegendFirstItem(int index);
    int legendFirstItem() const;
    // The series whose entries the legend shows now, top to bottom.
    QList<LineSeries *> legendEntries() const;
    // Where the series' legend entry is, in canvas() coordinates; empty when not shown.
    QRect legendEntryRect(const LineSeries *series) const;
    // A text the chart draws, and where, in canvas() coordinates.
    struct PlacedText
    {
        QString text;
        QRect rect;
    };
    // The left axis's turned title (an empty rect when not shown) and the bottom axis's
    // labels, left to right, as the chart places them now.
    PlacedText leftTitle() const;
    QList<PlacedText> bottomLabels() const;

    // What a left drag does: Normal pans, Zoom draws a rectangle to zoom into (dragged to
    // the left it undoes the zoom), Rotate turns the 3-D view (and switches it on). The
    // wheel zooms in every mode.
    enum class MouseMode { Normal, Rotate, Zoom };
    void setMouseMode(MouseMode mode);
    MouseMode mouseMode() const;
    // The 3-D view. Switching it off returns the angles to their defaults (and a rotating
    // mouse to Normal); while it is on the angles stay as the user turned them.
    void setView3D(bool on);
    bool isView3D() const;
    // The angles of the 3-D view, in degrees, each kept within 0 ... MaxAngle: the rotation
    // about the vertical axis (how far the depth leans right) and the elevation (how far
    // the view looks down on the floor).
    static constexpr double MaxAngle = 80;
    static constexpr double DefaultRotation = 25;
    static constexpr double DefaultElevation = 20;
    void setViewAngles(double rotation, double elevation);
    double rotation() const;
    double elevation() const;

    // Returns from a pan or zoom to the ranges that follow the series (or to the page).
    void undoZoom();
    bool isZoomed() const;
    // The ranges the axes show now, as {lower, upper}.
    std::pair<double, double> xRange() const;
    std::pair<double, double> yRange() const;

    // Where the chart draws the value (x, y), in canvas() coordinates; in the 3-D view, on
    // the front face.
    QPointF pixelOf(double x, double y) const;
    // Where the chart draws point index of the series, at the series' own depth in the 3-D
    // view.
    QPointF pixelOf(const LineSeries *series, int index) const;
    // The point under pos (canvas() coordinates), within a few pixels, of an active series.
    struct PointHit
    {
        LineSeries *series = nullptr;
        int index = -1;
    };
    std::optional<PointHit> pointAt(const QPoint &pos) const;
    // A short description of what is under pos: a point, a legend entry, an axis, the
    // title; empty over nothing in particular.
    QString textAt(const QPoint &pos) const;

    PageNumberTool *pageNumberTool() const;
    MarksTipTool *marksTipTool() const;

    // The chart drawn at `size` (its own size when empty).
    QImage toImage(QSize size = QSize());
    // Writes the chart to a PNG, JPEG, BMP or PDF file, chosen by the name's suffix
    // (.png, .jpg or .jpeg, .bmp, .pdf), replacing the file only once it is complete. Raises
    // SaveError for another suffix or a failed write; the file then stays as it was.
    void saveAs(const QString &fileName);
    // Prints the chart on one page, as large as the page allows with the chart's shape. The
    // printer is set to the screen's resolution (its fonts then match the chart's layout);
    // everything is drawn as vectors.
    void print(QPrinter *printer);
    // Puts the chart on the clipboard as a picture.
    void copyToClipboard();

    // Applies changes still waiting for the event loop and draws the chart now.
    void replotNow();
    // The widget that draws the chart and takes the mouse (for tests and tools).
    QWidget *canvas() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A click (press and release without a drag) on the chart.
    void clicked();
    // The page or the number of pages changed.
    void pageChanged(int page, int pageCount);
    // Series came, went or changed their points or titles (at most a few times a second).
    void seriesChanged();
    // What the mouse is over changed (textAt of the mouse position).
    void hoverTextChanged(const QString &text);
    // The mouse mode changed.
    void mouseModeChanged(Chart::MouseMode mode);
    // The 3-D view was switched on or off.
    void view3DChanged(bool on);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class LineSeries;
    friend class ChartPlot;
    friend class DepthScene;
    friend class PageNumberTool;
    friend class MarksTipTool;
    // Called by a series whose points, look or visibility changed.
    void seriesDataChanged();
    void seriesLookChanged(LineSeries *series);
    void scheduleUpdate();
    void applyUpdate();
    void applyRanges();
    void applySettings();
    void emitPageIfChanged();
    void setHoverText(const QString &text);
    void fitCanvas();
    void zoomToRectangle(const QRect &rectangle);
    // How far the series is drawn from the front face in the 3-D view, in pixels: its
    // front edge and its back edge (the same for a line); nothing in the flat view.
    std::pair<QPointF, QPointF> depthOf(const LineSeries *series) const;
    // A PDF document of one page with the chart at its own size.
    void writePdf(QIODevice &device);
    int screenDpi() const;
    // Draws the chart at size as vector graphics on a printer or PDF page.
    void paintVectors(QPaintDevice *device, const QSize &size);

    struct Private;
    std::unique_ptr<Private> d;
};
