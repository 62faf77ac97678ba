/*
 * Wraps a ChartPlot canvas (a QCustomPlot) in a widget that owns the list of LineSeries, the chart
 * settings, paging, mouse mode and 3-D view state, all kept in a private struct. addSeries gives
 * each series a SeriesGraph on the canvas. Data or look changes go through seriesDataChanged and
 * scheduleUpdate, which throttle redraws with a single-shot timer that ends in applyUpdate.
 * applyUpdate sizes the canvas, recomputes automatic axis ranges, refreshes the page tool, reports
 * page changes and replots, or defers the replot until the widget is shown. Geometry queries force
 * an immediate replot first so that they read the current layout, and the output methods render
 * the same canvas to images, PDF or a printer.
 */
#include "platform/chart/Chart.h"
#include "platform/chart/ChartPlot.h"
#include "platform/chart/ChartTools.h"
#include "platform/chart/LineSeries.h"
#include "platform/files/SaveFile.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// A redraw waits this long after the previous one, so that a stream of new points is drawn
// a few times a second rather than once per point.
constexpr int UpdatePause = 200;

// A point counts as under the mouse within this many pixels.
constexpr double HitRadius = 6.0;

// Equal colours give a plain brush. Otherwise ObjectBoundingMode maps 0..1 onto the top and bottom
// of whatever area is filled, so one brush fits any size.
QBrush verticalGradient(const QColor &top, const QColor &bottom)
{
    if (top == bottom)
        return QBrush(top);
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return QBrush(gradient);
}

} // namespace

// Starts from the application font so the family and other attributes follow the application; only
// size and weight are overridden.
QFont chartFont(int pointSize, bool bold)
{
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

struct Chart::Private
{
    // The canvas is a child widget; the destructor deletes it explicitly.
    ChartPlot *plot = nullptr;
    QList<LineSeries *> series;
    ChartSettings settings;
    PageNumberTool *pageTool = nullptr;
    MarksTipTool *tipTool = nullptr;
    int pointsPerPage = 0;
    // One-based and not clamped when stored; page() clamps it on every read because pageCount
    // shrinks when series shrink or turn inactive.
    int page = 1;
    int legendFirst = 0;
    MouseMode mouseMode = MouseMode::Normal;
    bool view3D = false;
    double rotation = DefaultRotation;
    double elevation = DefaultElevation;
    // The axes follow the series (or the page) until the user pans or zooms.
    bool autoRange = true;
    // True only while applyRanges sets the axes, so those rangeChanged signals do not count as a
    // user pan or zoom.
    bool settingRange = false;
    // Set by any series change and cleared by applyUpdate, so several changes before a redraw give
    // one seriesChanged signal.
    bool seriesDirty = false;
    // A replot asked for while the chart was hidden, done in showEvent.
    bool replotOnShow = false;
    QTimer updateTimer;
    // Time since the last applyUpdate; scheduleUpdate measures its wait from it.
    QElapsedTimer sinceUpdate;
    // The last page and count emitted; starting at 0 makes the first applyUpdate emit pageChanged.
    int lastPage = 0;
    int lastPageCount = 0;
    QString hoverText;
};

Chart::Chart(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    d->plot = new ChartPlot(this);
    // Keyboard focus given to the chart goes to the canvas, which handles the interaction.
    setFocusProxy(d->plot);
    setFocusPolicy(Qt::StrongFocus);

    d->updateTimer.setSingleShot(true);
    connect(&d->updateTimer, &QTimer::timeout, this, &Chart::applyUpdate);

    // Any axis range change not made by applyRanges (dragging, wheel zoom, rectangle zoom) turns
    // off automatic ranging, so new data no longer moves the user's view.
    for (QCPAxis *axis : {d->plot->xAxis, d->plot->yAxis}) {
        connect(axis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this, [this] {
            if (!d->settingRange)
                d->autoRange = false;
        });
    }
    connect(d->plot, &QCustomPlot::legendClick, this,
            [this](QCPLegend *, QCPAbstractLegendItem *item, QMouseEvent *) {
                // The cast returns null for legend items that are not series entries, so those
                // clicks are ignored, as are all clicks while the legend has no check boxes.
                auto *entry = qobject_cast<SeriesLegendItem *>(item);
                if (entry && d->settings.legend.checkBoxes)
                    entry->series()->setActive(!entry->series()->isActive());
            });
    // The selection rectangle is only active in Zoom mode, where setMouseMode sets srmCustom.
    connect(d->plot->selectionRect(), &QCPSelectionRect::accepted, this,
            [this](const QRect &rectangle, QMouseEvent *) { zoomToRectangle(rectangle); });

    d->pageTool = new PageNumberTool(this);
    d->tipTool = new MarksTipTool(this);
    // Both tools exist before this point, because applySettings schedules updates and applyRanges
    // sets the initial axes (0 to 1/24 and 0 to 1, padded) before any series is added.
    setMouseMode(MouseMode::Normal);
    applySettings();
    applyRanges();
}

Chart::~Chart()
{
    // The series outlive the chart; their graphs go with the canvas, which goes first, while
    // the chart it reports to is still whole.
    for (LineSeries *s : std::as_const(d->series)) {
        s->d->chart = nullptr;
        s->d->graph = nullptr;
    }
    d->updateTimer.stop();
    delete d->plot;
    d->plot = nullptr;
}

void Chart::addSeries(LineSeries *series)
{
    // Adding a series twice is a no-op. A series owned by another chart is removed from it first,
    // so a series belongs to at most one chart.
    if (!series || series->d->chart == this)
        return;
    if (series->d->chart)
        series->d->chart->removeSeries(series);
    series->d->chart = this;
    series->d->graph = new SeriesGraph(d->plot->xAxis, d->plot->yAxis, series);
    d->series.append(series);
    d->plot->invalidateLegend();
    // Marks the data dirty and schedules a throttled update instead of redrawing at once.
    seriesDataChanged();
}

void Chart::removeSeries(LineSeries *series)
{
    if (!series || series->d->chart != this)
        return;
    d->series.removeOne(series);
    // QCustomPlot deletes a removed plottable, so the graph pointer is cleared straight after.
    d->plot->removePlottable(series->d->graph);
    series->d->graph = nullptr;
    series->d->chart = nullptr;
    d->plot->dropLegendEntry(series);
    seriesDataChanged();
}

const QList<LineSeries *> &Chart::series() const
{
    return d->series;
}

const ChartSettings &Chart::settings() const
{
    return d->settings;
}

void Chart::setSettings(const ChartSettings &settings)
{
    d->settings = settings;
    applySettings();
}

void Chart::assign(const Chart &source)
{
    // Copies only the settings; series, page, zoom and 3-D state stay as they are.
    setSettings(source.settings());
}

void Chart::applySettings()
{
    const ChartSettings &s = d->settings;
    ChartPlot *plot = d->plot;
    plot->setBackground(verticalGradient(s.backgroundStart, s.backgroundEnd));
    // The 3-D view draws its own walls, grid and box in place of the flat plot's area,
    // grid and frame.
    const bool flat = !d->view3D;
    // The flat plot area is filled only when its colour is not fully transparent.
    plot->axisRect()->setBackground(flat && s.plotBackground.alpha() > 0 ? QBrush(s.plotBackground)
                                                                         : QBrush(Qt::NoBrush));

    // An empty title still keeps its line, as a blank would.
    plot->setTitleShown(s.titleVisible);
    plot->title->setText(s.title.isEmpty() ? QStringLiteral(" ") : s.title);
    plot->title->setFont(s.titleFont);
    plot->title->setTextColor(s.titleColor);

    const auto applyAxis = [flat](QCPAxis *axis, const ChartAxisSettings &a) {
        axis->setLabel(a.title);
        axis->setLabelFont(a.titleFont);
        axis->setLabelColor(a.titleColor);
        axis->setTickLabelFont(a.labelFont);
        axis->setTickLabelColor(a.labelColor);
        const QPen line(a.lineColor, 1);
        axis->setBasePen(line);
        axis->setTickPen(line);
        axis->setSubTickPen(line);
        axis->grid()->setVisible(flat && a.gridVisible);
        axis->grid()->setPen(QPen(a.gridColor, 1, a.gridStyle));
        axis->grid()->setZeroLinePen(Qt::NoPen);
    };
    applyAxis(plot->xAxis, s.bottomAxis);
    applyAxis(plot->yAxis, s.leftAxis);
    // The second axes serve only as the top and right frame lines, hidden in the 3-D view.
    for (QCPAxis *frame : {plot->xAxis2, plot->yAxis2}) {
        frame->setBasePen(QPen(s.frameColor, 1));
        frame->setVisible(flat);
    }
    plot->ticker->setFormat(s.dateTimeFormat);
    plot->ticker->setMultiLine(s.labelsMultiLine);

    QCPLegend *legend = plot->legend;
    plot->setLegendShown(s.legend.visible);
    legend->setBrush(verticalGradient(s.legend.backgroundStart, s.legend.backgroundEnd));
    legend->setBorderPen(QPen(s.legend.frameColor, 1));
    legend->setFont(s.legend.font);
    legend->setTextColor(s.legend.textColor);
    // The legend is rebuilt and the redraw goes through the throttled timer.
    plot->invalidateLegend();
    scheduleUpdate();
}

// --- Paging --------------------------------------------------------------------------------

void Chart::setPointsPerPage(int points)
{
    // A negative count becomes 0, which turns paging off (pageCount returns 1). Automatic ranging
    // is restored so the axes jump to the page, and the update runs at once rather than after the
    // pause.
    d->pointsPerPage = std::max(0, points);
    d->autoRange = true;
    applyUpdate();
}

int Chart::pointsPerPage() const
{
    return d->pointsPerPage;
}

int Chart::page() const
{
    return std::clamp(d->page, 1, pageCount());
}

int Chart::pageCount() const
{
    // Ceiling division of the longest active series: 250 points at 100 per page give (250 + 99) /
    // 100 = 3 pages. No points still give one page.
    if (d->pointsPerPage <= 0)
        return 1;
    int most = 0;
    for (LineSeries *s : d->series) {
        if (s->isActive())
            most = std::max(most, s->count());
    }
    return std::max(1, (most + d->pointsPerPage - 1) / d->pointsPerPage);
}

void Chart::setPage(int page)
{
    // Out-of-range pages clamp, so previousPage on page 1 and nextPage on the last page leave the
    // page unchanged but still reapply the automatic range.
    d->page = std::clamp(page, 1, pageCount());
    d->autoRange = true;
    applyUpdate();
}

void Chart::firstPage()
{
    setPage(1);
}

void Chart::previousPage()
{
    setPage(page() - 1);
}

void Chart::nextPage()
{
    setPage(page() + 1);
}

void Chart::lastPage()
{
    setPage(pageCount());
}

void Chart::emitPageIfChanged()
{
    const int current = page();
    const int count = pageCount();
    // Signals only when page or count differ from what was last emitted.
    if (current == d->lastPage && count == d->lastPageCount)
        return;
    d->lastPage = current;
    d->lastPageCount = count;
    Q_EMIT pageChanged(current, count);
}

// --- Legend --------------------------------------------------------------------------------

void Chart::setLegendFirstItem(int index)
{
    // Negative indexes become 0; there is no upper bound here.
    index = std::max(0, index);
    if (index == d->legendFirst)
        return;
    d->legendFirst = index;
    d->plot->invalidateLegend();
    scheduleUpdate();
}

int Chart::legendFirstItem() const
{
    return d->legendFirst;
}

QList<LineSeries *> Chart::legendEntries() const
{
    // The legend is laid out during a replot, so an immediate one runs first; const_cast allows it
    // from a const query.
    const_cast<Chart *>(this)->replotNow();
    QList<LineSeries *> entries;
    for (SeriesLegendItem *item : d->plot->legendItems())
        entries.append(item->series());
    return entries;
}

QRect Chart::legendEntryRect(const LineSeries *series) const
{
    const_cast<Chart *>(this)->replotNow();
    for (SeriesLegendItem *item : d->plot->legendItems()) {
        if (item->series() == series)
            return item->outerRect();
    }
    // An empty rectangle when no legend item belongs to the series.
    return QRect();
}

Chart::PlacedText Chart::leftTitle() const
{
    const_cast<Chart *>(this)->replotNow();
    return {d->plot->yAxis->label(), d->plot->leftTitleRect()};
}

QList<Chart::PlacedText> Chart::bottomLabels() const
{
    const_cast<Chart *>(this)->replotNow();
    const QList<QRect> rects = d->plot->bottomLabelRects();
    const QVector<QString> texts = d->plot->xAxis->tickVectorLabels();
    QList<PlacedText> labels;
    // Rectangles and tick labels are paired by index and the list stops at the shorter of the two.
    for (qsizetype i = 0; i < std::min(rects.size(), texts.size()); ++i)
        labels.append({texts.at(i), rects.at(i)});
    return labels;
}

// --- Mouse ---------------------------------------------------------------------------------

void Chart::setMouseMode(MouseMode mode)
{
    // The signal is emitted even when the mode does not change.
    d->mouseMode = mode;
    // Turning a flat chart starts with its 3-D view.
    if (mode == MouseMode::Rotate && !d->view3D)
        setView3D(true);
    // Zoom adds the custom selection rectangle to wheel zoom; Rotate turns off range drag and the
    // rectangle and shows an open hand; Normal drags to pan and zooms with the wheel.
    switch (mode) {
    case MouseMode::Zoom:
        d->plot->setInteractions(QCP::iRangeZoom);
        d->plot->setSelectionRectMode(QCP::srmCustom);
        d->plot->unsetCursor();
        break;
    case MouseMode::Rotate:
        d->plot->setInteractions(QCP::iRangeZoom);
        d->plot->setSelectionRectMode(QCP::srmNone);
        d->plot->setCursor(Qt::OpenHandCursor);
        break;
    case MouseMode::Normal:
        d->plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
        d->plot->setSelectionRectMode(QCP::srmNone);
        d->plot->unsetCursor();
        break;
    }
    Q_EMIT mouseModeChanged(mode);
}

void Chart::setView3D(bool on)
{
    if (on == d->view3D)
        return;
    d->view3D = on;
    // Going flat restores the default angles and leaves Rotate mode.
    if (!on) {
        d->rotation = DefaultRotation;
        d->elevation = DefaultElevation;
        // A flat chart has nothing to turn.
        if (d->mouseMode == MouseMode::Rotate)
            setMouseMode(MouseMode::Normal);
    }
    // applySettings runs because the plot background, grid and frame depend on the view.
    applySettings();
    applyUpdate();
    Q_EMIT view3DChanged(on);
}

bool Chart::isView3D() const
{
    return d->view3D;
}

void Chart::setViewAngles(double rotation, double elevation)
{
    // Both angles clamp to [0, MaxAngle]. They are stored even in the flat view but only redrawn
    // in the 3-D view; a hidden chart waits for showEvent.
    rotation = std::clamp(rotation, 0.0, MaxAngle);
    elevation = std::clamp(elevation, 0.0, MaxAngle);
    if (rotation == d->rotation && elevation == d->elevation)
        return;
    d->rotation = rotation;
    d->elevation = elevation;
    if (!d->view3D)
        return;
    if (isVisible())
        d->plot->replot(QCustomPlot::rpQueuedReplot);
    else
        d->replotOnShow = true;
}

double Chart::rotation() const
{
    return d->rotation;
}

double Chart::elevation() const
{
    return d->elevation;
}

Chart::MouseMode Chart::mouseMode() const
{
    return d->mouseMode;
}

void Chart::zoomToRectangle(const QRect &rectangle)
{
    // Drawn from right to left, the rectangle undoes the zoom.
    if (rectangle.width() < 0) {
        undoZoom();
        return;
    }
    const QRect area = rectangle.normalized();
    // A drag under 4 pixels either way counts as a click and is ignored.
    if (area.width() < 4 || area.height() < 4)
        return;
    // Changing the ranges here fires rangeChanged, which turns automatic ranging off.
    d->plot->axisRect()->zoom(QRectF(area));
    d->plot->replot(QCustomPlot::rpQueuedReplot);
}

void Chart::undoZoom()
{
    // Restores the automatic ranges and applies them at once.
    d->autoRange = true;
    applyUpdate();
}

bool Chart::isZoomed() const
{
    return !d->autoRange;
}

std::pair<double, double> Chart::xRange() const
{
    const QCPRange r = d->plot->xAxis->range();
    return {r.lower, r.upper};
}

std::pair<double, double> Chart::yRange() const
{
    const QCPRange r = d->plot->yAxis->range();
    return {r.lower, r.upper};
}

QPointF Chart::pixelOf(double x, double y) const
{
    return QPointF(d->plot->xAxis->coordToPixel(x), d->plot->yAxis->coordToPixel(y));
}

QPointF Chart::pixelOf(const LineSeries *series, int index) const
{
    // Adds the series' 3-D depth offset to the flat position; the offset is zero in the flat view.
    return pixelOf(series->x(index), series->y(index)) + depthOf(series).first;
}

std::pair<QPointF, QPointF> Chart::depthOf(const LineSeries *series) const
{
    if (!d->view3D)
        return {QPointF(), QPointF()};
    // A series' slot is the number of active series before it. With A and C active and B inactive,
    // C gets slot 1 of 2; inactive or unknown series get no offset.
    int slot = -1;
    int slots = 0;
    for (const LineSeries *s : d->series) {
        if (s == series)
            slot = slots;
        slots += s->isActive() ? 1 : 0;
    }
    if (slot < 0 || !series->isActive())
        return {QPointF(), QPointF()};
    return depthSlot(d->plot->depth(), slot, slots);
}

std::optional<Chart::PointHit> Chart::pointAt(const QPoint &pos) const
{
    QCPAxis *xAxis = d->plot->xAxis;
    QCPAxis *yAxis = d->plot->yAxis;
    const QRect face = d->plot->axisRect()->rect();
    std::optional<PointHit> best;
    // Squared distances are compared, so no square root is needed; a point must lie strictly
    // within HitRadius pixels.
    double bestDistance = HitRadius * HitRadius;
    // The series drawn last lies on top: it wins a tie. In the 3-D view that is the front
    // series, whose points are drawn on its front edge.
    const auto order = [this] {
        QList<LineSeries *> list = d->series;
        if (!d->view3D)
            std::reverse(list.begin(), list.end());
        return list;
    }();
    for (LineSeries *series : order) {
        if (!series->isActive())
            continue;
        // Where pos lies on the front face, seen through the series' depth.
        const QPointF onFace = QPointF(pos) - depthOf(series).first;
        if (!face.contains(onFace.toPoint()))
            continue;
        const double key = xAxis->pixelToCoord(onFace.x());
        // HitRadius pixels converted to key units bound the search to the keys near pos; fabs
        // keeps the reach positive whatever the axis direction.
        const double reach = std::fabs(xAxis->pixelToCoord(onFace.x() + HitRadius) - key);
        const QCPGraphDataContainer &data = *series->d->data;
        const auto begin = data.findBegin(key - reach, false);
        const auto end = data.findEnd(key + reach, false);
        for (auto it = begin; it != end; ++it) {
            // NaN values are gaps in the line and cannot be hit.
            if (std::isnan(it->value))
                continue;
            const double dx = xAxis->coordToPixel(it->key) - onFace.x();
            const double dy = yAxis->coordToPixel(it->value) - onFace.y();
            const double distance = dx * dx + dy * dy;
            // A strict comparison keeps the first hit at equal distance, which is why the series
            // order above decides ties.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = PointHit{series, int(it - data.constBegin())};
            }
        }
    }
    return best;
}

QString Chart::textAt(const QPoint &pos) const
{
    ChartPlot *plot = d->plot;
    // Checks run in a fixed order: legend entries, the legend frame, data points, the axes, then
    // the title.
    for (SeriesLegendItem *item : plot->legendItems()) {
        if (item->outerRect().contains(pos))
            return QStringLiteral("Legend: %1").arg(item->series()->title());
    }
    if (plot->legend->realVisibility() && plot->legend->outerRect().contains(pos))
        return QStringLiteral("Legend");
    if (const std::optional<PointHit> hit = pointAt(pos)) {
        const LineSeries *s = hit->series;
        return QStringLiteral("%1: %2  %3")
            .arg(s->title(), chartDateTime(s->x(hit->index)).toString(plot->ticker->format()),
                 chartValueText(s->y(hit->index)))
            .replace(u'\n', u' ');
    }
    const auto onAxis = [&pos](QCPAxis *axis) { return axis->selectTest(pos, false) >= 0; };
    if (onAxis(plot->xAxis))
        return QStringLiteral("Bottom axis: %1").arg(d->settings.bottomAxis.title).trimmed();
    if (onAxis(plot->yAxis))
        return QStringLiteral("Left axis: %1").arg(d->settings.leftAxis.title).trimmed();
    if (plot->title->realVisibility() && plot->title->outerRect().contains(pos) &&
        !d->settings.title.trimmed().isEmpty())
        return QStringLiteral("Title");
    return QString();
}

void Chart::setHoverText(const QString &text)
{
    // Emits only when the text changes.
    if (text == d->hoverText)
        return;
    d->hoverText = text;
    Q_EMIT hoverTextChanged(text);
}

// --- Tools and output ----------------------------------------------------------------------

PageNumberTool *Chart::pageNumberTool() const
{
    return d->pageTool;
}

MarksTipTool *Chart::marksTipTool() const
{
    return d->tipTool;
}

QImage Chart::toImage(QSize size)
{
    // Pending data and ranges are applied first. An empty size falls back to the widget's size,
    // and the white fill lies under the canvas.
    applyUpdate();
    if (size.isEmpty())
        size = this->size();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QCPPainter painter(&image);
    d->plot->render(&painter, size);
    painter.end();
    return image;
}

void Chart::saveAs(const QString &fileName)
{
    // The suffix is compared in lower case; any suffix other than pdf, png, jpg, jpeg or bmp
    // throws SaveError.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf")) {
        SaveFile file(fileName);
        writePdf(file);
        // The PDF is written to the SaveFile and committed only after writePdf returns.
        file.commit();
        return;
    }
    const char *format = nullptr;
    if (suffix == QLatin1String("png"))
        format = "png";
    else if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        format = "jpeg";
    else if (suffix == QLatin1String("bmp"))
        format = "bmp";
    if (!format) {
        throw SaveError(fileName,
                        QStringLiteral("A chart is saved as a PNG, JPEG, bitmap or PDF file."));
    }
    // The background covers every pixel: no alpha channel, which bitmap and JPEG readers do
    // not expect; the screen's 96 dots per inch recorded, as the chart is laid out for it.
    QImage image = toImage().convertToFormat(QImage::Format_RGB32);
    // 96 dots per inch is 96 / 0.0254 ≈ 3779.5, rounded to 3780 dots per metre.
    const int dotsPerMeter = qRound(96 / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // JPEG is written at quality 92; -1 keeps the writer's default for the other formats.
    SaveFile::saveImage(fileName, image, format, qstrcmp(format, "jpeg") == 0 ? 92 : -1);
}

void Chart::writePdf(QIODevice &device)
{
    applyUpdate();
    const int dpi = screenDpi();
    // A chart with no size yet is drawn at 800 by 500 pixels.
    const QSize shape = size().isEmpty() ? QSize(800, 500) : size();
    QPdfWriter pdf(&device);
    pdf.setCreator(QApplication::applicationName());
    pdf.setTitle(d->settings.title);
    pdf.setResolution(dpi);
    // One page of the chart's own size, its pixels at the screen's resolution, no margins.
    pdf.setPageLayout(QPageLayout(
        QPageSize(QSizeF(shape) * 72.0 / dpi, QPageSize::Point, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF()));
    paintVectors(&pdf, shape);
}

void Chart::print(QPrinter *printer)
{
    applyUpdate();
    // The chart is laid out with the screen's font metrics, so the printer resolves font
    // sizes at the screen's resolution too; the output stays vector graphics.
    const int dpi = screenDpi();
    if (printer->resolution() != dpi)
        printer->setResolution(dpi);
    // As large as the page allows, in the chart's own shape.
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    QSizeF shape = size().isEmpty() ? QSizeF(800, 500) : QSizeF(size());
    // Scales the chart's shape to the largest size the page rectangle allows: 800 × 500 into a
    // 1000 × 1400 page gives 1000 × 625.
    shape.scale(page.size(), Qt::KeepAspectRatio);
    paintVectors(printer, shape.toSize());
}

int Chart::screenDpi() const
{
    // Falls back to 96 when the widget reports no positive logical resolution.
    return logicalDpiY() > 0 ? logicalDpiY() : 96;
}

void Chart::paintVectors(QPaintDevice *device, const QSize &size)
{
    QCPPainter painter(device);
    // Vectorized mode with caching off keeps the canvas drawn as vector paths instead of cached
    // pixmaps.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    d->plot->render(&painter, size);
    painter.end();
}

void Chart::copyToClipboard()
{
    QApplication::clipboard()->setImage(toImage());
}

void Chart::replotNow()
{
    applyUpdate();
    // Unlike the queued replots elsewhere, this one draws before returning, so layout queries see
    // current geometry.
    d->plot->replot(QCustomPlot::rpImmediateRefresh);
}

QWidget *Chart::canvas() const
{
    return d->plot;
}

QSize Chart::sizeHint() const
{
    return static_cast<const QWidget *>(d->plot)->sizeHint();
}

QSize Chart::minimumSizeHint() const
{
    return static_cast<const QWidget *>(d->plot)->minimumSizeHint();
}

void Chart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitCanvas();
}

void Chart::fitCanvas()
{
    // The canvas fills the chart, shown or not (a hidden widget hears of no resize), so that
    // a hidden chart lays out, draws and exports at its own size.
    if (d->plot->geometry() == rect() && d->plot->viewport() == QRect(QPoint(), size()))
        return;
    d->plot->setGeometry(rect());
    d->plot->setViewport(QRect(QPoint(), size()));
}

void Chart::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Performs the replot deferred while the chart was hidden.
    if (d->replotOnShow) {
        d->replotOnShow = false;
        d->plot->replot(QCustomPlot::rpQueuedReplot);
    }
}

// --- Updates -------------------------------------------------------------------------------

void Chart::seriesDataChanged()
{
    // Only marks the data dirty; seriesChanged waits for the next applyUpdate.
    d->seriesDirty = true;
    scheduleUpdate();
}

void Chart::seriesLookChanged(LineSeries *series)
{
    // A series detached from the canvas has no graph to restyle.
    if (series->d->graph)
        series->d->graph->applyLook();
    d->plot->invalidateLegend();
    seriesDataChanged();
}

void Chart::scheduleUpdate()
{
    // A running timer already covers this change.
    if (d->updateTimer.isActive())
        return;
    // The wait is the pause minus the time since the last update, never below 0: 50 ms after an
    // update the timer waits 150 ms, 300 ms after it fires on the next pass of the event loop.
    // With no update yet the wait is 0.
    const qint64 since = d->sinceUpdate.isValid() ? d->sinceUpdate.elapsed() : UpdatePause;
    d->updateTimer.start(int(std::max<qint64>(0, UpdatePause - since)));
}

void Chart::applyUpdate()
{
    // The canvas is sized before the ranges are set and the replot is asked for, so a hidden chart
    // also lays out at its own size.
    fitCanvas();
    // Stopping the timer and restarting the clock make this update cancel a scheduled one, and the
    // next scheduled one wait a full pause.
    d->updateTimer.stop();
    d->sinceUpdate.restart();
    applyRanges();
    d->pageTool->update();
    emitPageIfChanged();
    if (isVisible())
        d->plot->replot(QCustomPlot::rpQueuedReplot);
    else
        d->replotOnShow = true;
    if (d->seriesDirty) {
        d->seriesDirty = false;
        Q_EMIT seriesChanged();
    }
}

void Chart::applyRanges()
{
    // Once the user pans or zooms, the axes keep their range until paging or undoZoom restore
    // automatic ranging.
    if (!d->autoRange)
        return;
    bool hasKeys = false;
    bool hasValues = false;
    double xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
    const LineSeries *longest = nullptr;
    for (const LineSeries *s : std::as_const(d->series)) {
        if (!s->isActive() || s->count() == 0)
            continue;
        if (!longest || s->count() > longest->count())
            longest = s;
        // The keys of a series are taken as ascending: its first and last points give its x
        // extent, while y uses the cached minimum and maximum of its values.
        const double first = s->x(0);
        const double last = s->x(s->count() - 1);
        xLow = hasKeys ? std::min(xLow, first) : first;
        xHigh = hasKeys ? std::max(xHigh, last) : last;
        hasKeys = true;
        if (s->d->hasValues) {
            yLow = hasValues ? std::min(yLow, s->d->minY) : s->d->minY;
            yHigh = hasValues ? std::max(yHigh, s->d->maxY) : s->d->maxY;
            hasValues = true;
        }
    }
    // With paging, x covers one page of the longest active series: 250 points at 100 per page,
    // page 3, give indexes 200 to min(250, 300) − 1 = 249.
    if (longest && d->pointsPerPage > 0) {
        const int first = (page() - 1) * d->pointsPerPage;
        const int last = std::min(longest->count(), first + d->pointsPerPage) - 1;
        xLow = longest->x(first);
        xHigh = longest->x(last);
    }
    if (!hasKeys) {
        xLow = 0;
        xHigh = 1.0 / 24;
    }
    // A little room around the points, so that no marker is cut in half by the frame.
    double xSpan = xHigh - xLow;
    // A single key gives zero span; it becomes 60/86400 and half of it is added on each side.
    if (xSpan <= 0)
        xSpan = 60.0 / 86400;
    const double xPad = xSpan * 0.02;
    if (!hasValues) {
        yLow = 0;
        yHigh = 1;
    }
    double ySpan = yHigh - yLow;
    // Equal values get a span of 20% of their size, at least 1e-3: all values 5 give a span of 1,
    // so the range is 4.5 to 5.5.
    if (ySpan <= 0)
        ySpan = std::max(std::fabs(yHigh) * 0.2, 1e-3);
    const double yPad = ySpan * 0.05;
    // settingRange brackets the setRange calls so the rangeChanged handlers leave autoRange on.
    d->settingRange = true;
    d->plot->xAxis->setRange(xLow - (xHigh > xLow ? xPad : xSpan / 2),
                             xHigh + (xHigh > xLow ? xPad : xSpan / 2));
    d->plot->yAxis->setRange(yLow - (yHigh > yLow ? yPad : ySpan / 2),
                             yHigh + (yHigh > yLow ? yPad : ySpan / 2));
    d->settingRange = false;
}
