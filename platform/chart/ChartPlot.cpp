#include "platform/chart/ChartPlot.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartTools.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr qint64 MsecsPerDay = 86400000;
constexpr double SecondsPerDay = 86400.0;

// The boxes of the legend entries.
constexpr int CheckBoxSide = 10;
constexpr int SymbolSide = 9;
constexpr int EntryGap = 3;

// The width of a point marker, in pixels.
constexpr int DiamondSize = 7;

// The depth of the 3-D view at full angle, as a share of the smaller side of the plot.
constexpr double DepthShare = 0.32;
// A ribbon leaves this share of its slot free before and behind it, and is drawn only when
// it would be at least this many pixels deep.
constexpr double RibbonGap = 0.15;
constexpr double ThinnestRibbon = 3.0;
// A rotating drag turns the view by this many degrees per pixel.
constexpr double DegreesPerPixel = 0.5;
// The least room between a time label and the value axis's title or the next label, and
// between a time label and the chart's right edge or its legend, in pixels.
constexpr int LabelClearance = 6;
constexpr int EdgeClearance = 3;

// The length of an axis in pixels.
double axisPixels(const QCPAxis *axis)
{
    return std::abs(axis->coordToPixel(axis->range().upper) -
                    axis->coordToPixel(axis->range().lower));
}

// Walks the points first ... last - 1 of a series in columns `width` keys wide, counted from
// `origin`. Reports each column's lowest and highest value through column(low, high)
// (indices; -1 when the column holds no value) and each null point through gap(index), in
// the order they come; a null point ends the column's values so far. A whole bucket of
// points is read at once where one starts, and counts for the column where it starts: a
// bucket reaching into the next column is off by less than a pixel.
template <typename Column, typename Gap>
void walkColumns(const QCPGraphDataContainer &data,
                 const QList<SeriesBucket> &buckets,
                 int first,
                 int last,
                 double origin,
                 double width,
                 Column column,
                 Gap gap)
{
    constexpr int Size = SeriesBucket::Size;
    const auto base = data.constBegin();
    int i = first;
    while (i < last) {
        const double columnEnd =
            origin + (std::floor(((base + i)->key - origin) / width) + 1) * width;
        SeriesExtremes values;
        do {
            if (i % Size == 0 && i + Size <= last && i / Size < buckets.size()) {
                const SeriesBucket &bucket = buckets[i / Size];
                if (!bucket.hasNull) {
                    if (bucket.low >= 0) {
                        values.take(i + bucket.low, (base + i + bucket.low)->value);
                        values.take(i + bucket.high, (base + i + bucket.high)->value);
                    }
                    i += Size;
                    continue;
                }
            }
            const double value = (base + i)->value;
            if (std::isnan(value)) {
                column(values.low, values.high);
                values = SeriesExtremes();
                gap(i);
            } else {
                values.take(i, value);
            }
            ++i;
        } while (i < last && (base + i)->key < columnEnd);
        column(values.low, values.high);
    }
}

} // namespace

QDateTime chartDateTime(double dayNumber)
{
    static const QDate dayZero(1899, 12, 30);
    if (!std::isfinite(dayNumber) || std::fabs(dayNumber) > 3e6)
        return QDateTime();
    const qint64 msecs = std::llround(dayNumber * double(MsecsPerDay));
    // Whole days count towards zero; the time of day always counts forward from midnight.
    const qint64 days = msecs / MsecsPerDay;
    const qint64 timeOfDay = (msecs < 0 ? -msecs : msecs) % MsecsPerDay;
    return QDateTime(dayZero.addDays(days), QTime::fromMSecsSinceStartOfDay(int(timeOfDay)),
                     QTimeZone::utc());
}

// --- SeriesGraph ---------------------------------------------------------------------------

SeriesGraph::SeriesGraph(QCPAxis *keyAxis, QCPAxis *valueAxis, LineSeries *series)
    : QCPGraph(keyAxis, valueAxis)
    , m_series(series)
{
    setData(series->d->data);
    setAdaptiveSampling(true);
    applyLook();
}

void SeriesGraph::applyLook()
{
    const LineSeries::Private &s = *m_series->d;
    setName(s.title);
    setPen(QPen(s.color, 1));
    m_diamondShape = QCPScatterStyle(QCPScatterStyle::ssDiamond, QPen(s.color.darker(160), 1),
                                     QBrush(s.color), DiamondSize);
    m_stampRatio = 0;
    setScatterStyle(s.pointsVisible ? m_diamondShape : QCPScatterStyle(QCPScatterStyle::ssNone));
    setVisible(s.active);
}

void SeriesGraph::draw(QCPPainter *painter)
{
    const Chart *chart = m_series->d->chart;
    if (chart && chart->isView3D())
        return;
    drawFlat(painter);
}

void SeriesGraph::drawFlat(QCPPainter *painter)
{
    prepareDiamonds(painter);
    QCPGraph::draw(painter);
    if (m_series->d->marksVisible)
        drawMarks(painter);
}

void SeriesGraph::drawInDepth(QCPPainter *painter, QPointF front, QPointF back, const QRectF &face)
{
    painter->save();
    // The slice of the box the series stands in (its corners a little generous).
    painter->setClipRect(face.translated(front).united(face.translated(back)).toAlignedRect());
    painter->translate(front);
    if (front == back) {
        drawFlat(painter);
        painter->restore();
        return;
    }
    // The ribbon: the sampled line swept back through the depth. Pieces that show their
    // upper side are drawn in the series' colour, those that show their under side darker.
    // A run of pieces that show the same side is one polygon, the line there and back along
    // the sweep, whose pieces all turn the same way: filled by winding, they fill wherever
    // they overlap rather than cancel.
    const QPointF sweep = back - front;
    QVector<QPointF> lines;
    getLines(&lines, QCPDataRange(0, dataCount()));
    QList<QPolygonF> upper;
    QList<QPolygonF> under;
    QPolygonF run;
    bool runShowsUpper = true;
    const auto endRun = [&] {
        if (run.size() >= 2) {
            for (qsizetype i = run.size() - 1; i >= 0; --i)
                run.append(run[i] + sweep);
            (runShowsUpper ? upper : under).append(run);
        }
        run.clear();
    };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QPointF a = lines[i - 1];
        const QPointF b = lines[i];
        if (std::isnan(a.x()) || std::isnan(a.y()) || std::isnan(b.x()) || std::isnan(b.y())) {
            endRun();
            continue;
        }
        const QPointF piece = b - a;
        const bool showsUpper = piece.x() * sweep.y() - piece.y() * sweep.x() <= 0;
        if (!run.isEmpty() && showsUpper != runShowsUpper)
            endRun();
        if (run.isEmpty()) {
            run.append(a);
            runShowsUpper = showsUpper;
        }
        run.append(b);
    }
    endRun();
    const QColor colour = m_series->d->color;
    painter->setAntialiasing(false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour.darker(150));
    for (const QPolygonF &polygon : std::as_const(under))
        painter->drawPolygon(polygon, Qt::WindingFill);
    painter->setBrush(colour);
    for (const QPolygonF &polygon : std::as_const(upper))
        painter->drawPolygon(polygon, Qt::WindingFill);
    // The front edge darker, so the ribbon's shape reads against its own colour.
    painter->setPen(QPen(colour.darker(170), 1));
    drawLinePlot(painter, lines);
    if (m_series->d->pointsVisible) {
        prepareDiamonds(painter);
        QVector<QPointF> scatters;
        getScatters(&scatters, QCPDataRange(0, dataCount()));
        drawScatterPlot(painter, scatters, mScatterStyle);
    }
    if (m_series->d->marksVisible)
        drawMarks(painter);
    painter->restore();
}

void SeriesGraph::prepareDiamonds(QCPPainter *painter)
{
    if (m_series->d->pointsVisible) {
        // On the screen tens of thousands of diamonds are stamped from one small picture;
        // printers and files get the shape itself.
        const bool exact = painter->modes().testFlag(QCPPainter::pmVectorized) ||
                           painter->modes().testFlag(QCPPainter::pmNoCaching);
        if (exact) {
            setScatterStyle(m_diamondShape);
        } else {
            const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
            if (ratio != m_stampRatio) {
                const int side = int(std::ceil(9 * ratio));
                QPixmap stamp(side, side);
                stamp.fill(Qt::transparent);
                QCPPainter stampPainter(&stamp);
                stampPainter.setAntialiasing(true);
                stampPainter.scale(ratio, ratio);
                m_diamondShape.applyTo(&stampPainter, m_diamondShape.pen());
                m_diamondShape.drawShape(&stampPainter, 4.5, 4.5);
                stampPainter.end();
                stamp.setDevicePixelRatio(ratio);
                m_diamondStamp = QCPScatterStyle(stamp);
                m_stampRatio = ratio;
            }
            setScatterStyle(m_diamondStamp);
        }
    }
}

void SeriesGraph::getOptimizedLineData(QVector<QCPGraphData> *lineData,
                                       const QCPGraphDataContainer::const_iterator &begin,
                                       const QCPGraphDataContainer::const_iterator &end) const
{
    if (!lineData)
        return;
    lineData->clear();
    const QCPAxis *keys = keyAxis();
    const double pixels = axisPixels(keys);
    // With fewer points than about two per pixel every point is drawn.
    if (end - begin < 2 * pixels + 2 || keys->range().size() <= 0) {
        lineData->reserve(end - begin);
        for (auto it = begin; it != end; ++it)
            lineData->append(*it);
        return;
    }
    // Otherwise each pixel column keeps its lowest and highest value, in the order they
    // come (one of them when they are less than a pixel apart): the same picture from a few
    // thousand points however many the series holds. A null point breaks the line.
    const QCPAxis *values = valueAxis();
    const double sameValue = values->range().size() / std::max(1.0, axisPixels(values));
    const auto base = mDataContainer->constBegin();
    lineData->reserve(qsizetype(2 * pixels) + 16);
    walkColumns(
        *mDataContainer, m_series->d->currentBuckets(), int(begin - base), int(end - base),
        keys->range().lower, keys->range().size() / pixels,
        [&](int low, int high) {
            if (low < 0)
                return;
            const QCPGraphData &lowest = *(base + low);
            const QCPGraphData &highest = *(base + high);
            lineData->append(low <= high ? lowest : highest);
            if (highest.value - lowest.value >= sameValue)
                lineData->append(low <= high ? highest : lowest);
        },
        [&](int gap) { lineData->append(*(base + gap)); });
}

void SeriesGraph::getOptimizedScatterData(QVector<QCPGraphData> *scatterData,
                                          QCPGraphDataContainer::const_iterator begin,
                                          QCPGraphDataContainer::const_iterator end) const
{
    if (!scatterData)
        return;
    scatterData->clear();
    const QCPAxis *keys = keyAxis();
    const QCPAxis *values = valueAxis();
    const double pixels = axisPixels(keys);
    const double cell = DiamondSize;
    if (end - begin <= 2 * pixels / cell || keys->range().size() <= 0) {
        for (auto it = begin; it != end; ++it) {
            if (!std::isnan(it->value))
                scatterData->append(*it);
        }
        return;
    }
    // Where diamonds would lie on top of each other, one per marker-wide column is drawn at
    // the column's lowest value, and one at its highest when the two are a marker apart:
    // the same band of markers at a fraction of the cost.
    const double apart = values->range().size() * cell / std::max(1.0, axisPixels(values));
    const auto base = mDataContainer->constBegin();
    scatterData->reserve(qsizetype(2 * pixels / cell) + 4);
    walkColumns(
        *mDataContainer, m_series->d->currentBuckets(), int(begin - base), int(end - base),
        keys->range().lower, keys->range().size() / pixels * cell,
        [&](int low, int high) {
            if (low < 0)
                return;
            scatterData->append(*(base + low));
            if ((base + high)->value - (base + low)->value > apart)
                scatterData->append(*(base + high));
        },
        [](int) {});
}

void SeriesGraph::drawMarks(QCPPainter *painter) const
{
    const QCPRange range = keyAxis()->range();
    auto it = mDataContainer->findBegin(range.lower, false);
    const auto end = mDataContainer->findEnd(range.upper, false);
    const QFont font = chartFont(7);
    const QFontMetrics metrics(font);
    const double height = metrics.height() + 2;
    const double narrowest = metrics.horizontalAdvance(u'0') * 2 + 6;
    painter->setFont(font);
    painter->setAntialiasing(false);
    // Marks are written left to right; one that would cover the previous is left out, so a
    // dense curve shows as many marks as there is room for and costs no more than that.
    double lastRight = -std::numeric_limits<double>::infinity();
    for (; it != end; ++it) {
        if (std::isnan(it->value))
            continue;
        const QPointF point = coordsToPixels(it->key, it->value);
        if (point.x() - narrowest / 2 < lastRight + 2)
            continue;
        const QString text = chartValueText(it->value);
        const double width = metrics.horizontalAdvance(text) + 6;
        const QRectF box(point.x() - width / 2, point.y() - height - 8, width, height);
        if (box.left() < lastRight + 2)
            continue;
        lastRight = box.right();
        painter->setPen(QPen(QColor(96, 96, 96), 1));
        painter->drawLine(QPointF(point.x(), point.y() - 2), QPointF(point.x(), box.bottom()));
        painter->setBrush(QColor(255, 255, 225));
        painter->drawRect(box);
        painter->setPen(Qt::black);
        painter->drawText(box, Qt::AlignCenter, text);
    }
}

// --- The 3-D view --------------------------------------------------------------------------

std::pair<QPointF, QPointF> depthSlot(QPointF depth, int slot, int slots)
{
    if (slots <= 0 || depth.isNull())
        return {QPointF(), QPointF()};
    // Whole pixels: the curves keep their crisp look, and the clip stays a plain rectangle.
    const auto at = [share = depth / slots](double place) {
        return QPointF(std::round(share.x() * place), std::round(share.y() * place));
    };
    const QPointF front = at(slot + RibbonGap);
    const QPointF back = at(slot + 1 - RibbonGap);
    const QPointF width = back - front;
    if (std::hypot(width.x(), width.y()) < ThinnestRibbon) {
        const QPointF middle = at(slot + 0.5);
        return {middle, middle};
    }
    return {front, back};
}

DepthScene::DepthScene(QCustomPlot *plot, Chart *chart)
    : QCPLayerable(plot, QStringLiteral("main"))
    , m_chart(chart)
{}

void DepthScene::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    painter->setAntialiasing(false);
}

void DepthScene::draw(QCPPainter *painter)
{
    if (!m_chart->isView3D())
        return;
    auto *plot = static_cast<ChartPlot *>(mParentPlot);
    // The face as the axes draw its edges: on the last row and column of the axis rectangle.
    const QRect face = plot->axisRect()->rect();
    const QRectF front(QPointF(face.left(), face.top()), QPointF(face.right(), face.bottom()));
    const QPointF depth = plot->depth();
    drawWalls(painter, front, depth);
    // From the back to the front, so that nearer series cover farther ones; each at the
    // depth the chart finds its points at.
    const QList<LineSeries *> &series = m_chart->series();
    for (auto s = series.crbegin(); s != series.crend(); ++s) {
        SeriesGraph *graph = (*s)->d->graph;
        if (!(*s)->isActive() || !graph)
            continue;
        const auto [near, far] = m_chart->depthOf(*s);
        graph->drawInDepth(painter, near, far, front);
    }
}

void DepthScene::drawWalls(QCPPainter *painter, const QRectF &front, QPointF depth) const
{
    const ChartSettings &s = m_chart->settings();
    const QRectF back = front.translated(depth);
    // The walls: a light pane over the chart's background unless the plot has a colour of
    // its own; the floor and the side a shade darker than the back.
    const QColor wall =
        s.plotBackground.alpha() > 0 ? s.plotBackground : QColor(255, 255, 255, 120);
    const QPolygonF floor(
        {front.bottomLeft(), front.bottomRight(), back.bottomRight(), back.bottomLeft()});
    const QPolygonF side({front.bottomLeft(), front.topLeft(), back.topLeft(), back.bottomLeft()});
    painter->setAntialiasing(false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(wall);
    painter->drawRect(back);
    painter->setAntialiasing(true);
    painter->setBrush(wall.darker(112));
    painter->drawPolygon(floor);
    painter->setBrush(wall.darker(106));
    painter->drawPolygon(side);

    // Grid lines: the bottom axis' ticks across the floor and up the back wall, the left
    // axis' ticks across the side wall and along the back wall.
    const auto gridLines = [&](const QCPAxis *axis, const ChartAxisSettings &look, bool across) {
        if (!look.gridVisible)
            return;
        painter->setPen(QPen(look.gridColor, 1, look.gridStyle));
        const QCPRange range = axis->range();
        for (const double tick : axis->tickVector()) {
            if (!range.contains(tick))
                continue;
            const double at = axis->coordToPixel(tick);
            if (across) {
                const QPointF onFloor(at, front.bottom());
                painter->setAntialiasing(true);
                painter->drawLine(onFloor, onFloor + depth);
                painter->setAntialiasing(false);
                painter->drawLine(QPointF(at, back.bottom()) + QPointF(depth.x(), 0),
                                  QPointF(at, back.top()) + QPointF(depth.x(), 0));
            } else {
                const QPointF onSide(front.left(), at);
                painter->setAntialiasing(true);
                painter->drawLine(onSide, onSide + depth);
                painter->setAntialiasing(false);
                painter->drawLine(QPointF(back.left(), at + depth.y()),
                                  QPointF(back.right(), at + depth.y()));
            }
        }
    };
    gridLines(mParentPlot->xAxis, s.bottomAxis, true);
    gridLines(mParentPlot->yAxis, s.leftAxis, false);

    // The edges of the box; the axes draw the front face's left and bottom edges.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(s.frameColor, 1));
    painter->setAntialiasing(false);
    painter->drawRect(back);
    painter->setAntialiasing(true);
    painter->drawLine(front.topLeft(), back.topLeft());
    painter->drawLine(front.bottomLeft(), back.bottomLeft());
    painter->drawLine(front.bottomRight(), back.bottomRight());
}

// --- SeriesLegendItem ----------------------------------------------------------------------

SeriesLegendItem::SeriesLegendItem(QCPLegend *legend, LineSeries *series, bool checkBox)
    : QCPAbstractLegendItem(legend)
    , m_series(series)
    , m_checkBox(checkBox)
{
    setAntialiased(false);
    setSelectable(false);
}

QSize SeriesLegendItem::minimumOuterSizeHint() const
{
    const QFontMetrics metrics(mFont);
    int width = SymbolSide + EntryGap + metrics.horizontalAdvance(m_series->title());
    if (m_checkBox)
        width += CheckBoxSide + EntryGap;
    const int height = std::max({metrics.height(), CheckBoxSide, SymbolSide});
    return QSize(width + mMargins.left() + mMargins.right(),
                 height + mMargins.top() + mMargins.bottom());
}

void SeriesLegendItem::draw(QCPPainter *painter)
{
    const QRect area = mRect;
    int x = area.left();
    const int middle = area.center().y();
    painter->setAntialiasing(false);
    if (m_checkBox) {
        const QRect box(x, middle - CheckBoxSide / 2, CheckBoxSide, CheckBoxSide);
        painter->setPen(QPen(QColor(64, 64, 64), 1));
        painter->setBrush(Qt::white);
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        if (m_series->isActive()) {
            painter->setAntialiasing(true);
            painter->setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            const QPointF tick[] = {QPointF(box.left() + 2, middle),
                                    QPointF(box.left() + 4, middle + 2.5),
                                    QPointF(box.right() - 1.5, middle - 3)};
            painter->drawPolyline(tick, 3);
            painter->setAntialiasing(false);
        }
        x += CheckBoxSide + EntryGap;
    }
    const QRect symbol(x, middle - SymbolSide / 2, SymbolSide, SymbolSide);
    painter->setPen(QPen(m_series->color().darker(170), 1, Qt::SolidLine, Qt::SquareCap));
    painter->setBrush(m_series->color());
    painter->drawRect(symbol.adjusted(0, 0, -1, -1));
    x += SymbolSide + EntryGap;
    painter->setFont(mFont);
    painter->setPen(mTextColor);
    painter->drawText(QRect(x, area.top(), area.right() - x + 1, area.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, m_series->title());
}

// --- DateTimeTicker ------------------------------------------------------------------------

double DateTimeTicker::getTickStep(const QCPRange &range)
{
    // The smallest step a clock reads easily that gives no more ticks than asked for: the
    // layout asks for as many as it has room for, so their labels never run into each other.
    const double wanted = range.size() / std::max(1, mTickCount);
    const QList<double> &steps = clockSteps();
    const auto step =
        std::find_if(steps.cbegin(), steps.cend(), [wanted](double s) { return s >= wanted; });
    m_step = std::isfinite(wanted) && wanted > 0 && step != steps.cend()
                 ? *step
                 : std::max(1.0, QCPAxisTicker::getTickStep(range));
    return m_step;
}

QVector<double> DateTimeTicker::createTickVector(double tickStep, const QCPRange &range)
{
    QVector<double> ticks = QCPAxisTicker::createTickVector(tickStep, range);
    const auto inside = [&range](double tick) { return range.contains(tick); };
    if (std::any_of(ticks.cbegin(), ticks.cend(), inside))
        return ticks;
    // A step as long as the range may leave no tick inside it: then one all the same, at the
    // roundest time inside the range (nearest its middle when there are several).
    const QList<double> &steps = clockSteps();
    for (auto step = steps.crbegin(); step != steps.crend(); ++step) {
        if (*step >= tickStep)
            continue;
        const double first = std::ceil(range.lower / *step) * *step;
        const double last = std::floor(range.upper / *step) * *step;
        if (first <= last)
            return {std::clamp(std::round(range.center() / *step) * *step, first, last)};
    }
    return ticks;
}

const QList<double> &DateTimeTicker::clockSteps()
{
    // Whole seconds, minutes and hours; past a day, 1, 2 or 5 days times a power of ten. In
    // days, the unit of the axis.
    static const QList<double> steps = [] {
        QList<double> list;
        for (const double seconds :
             {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200})
            list.append(seconds / SecondsPerDay);
        for (double scale = 1; scale <= 1e6; scale *= 10) {
            for (const double multiple : {1.0, 2.0, 5.0})
                list.append(multiple * scale);
        }
        return list;
    }();
    return steps;
}

int DateTimeTicker::getSubTickCount(double tickStep)
{
    const double seconds = std::round(tickStep * SecondsPerDay);
    for (const double divisor : {5.0, 4.0, 3.0, 2.0}) {
        if (std::fmod(seconds, divisor) == 0 && seconds / divisor >= 1)
            return int(divisor) - 1;
    }
    return 0;
}

QString DateTimeTicker::getTickLabel(double tick, const QLocale &, QChar, int)
{
    const QDateTime at = chartDateTime(tick);
    QString label = at.toString(m_multiLine ? QString(m_format).replace(u' ', u'\n') : m_format);
    // A time of day alone would read the same under every tick of a days-long run.
    static const QRegularExpression dateLetters(QStringLiteral("[dMy]"));
    if (m_multiLine && m_step >= 1 && !m_format.contains(dateLetters))
        label = QLocale().toString(at.date(), QLocale::ShortFormat) + u'\n' + label;
    return label;
}

// --- ChartPlot -----------------------------------------------------------------------------

ChartPlot::ChartPlot(Chart *chart)
    : QCustomPlot(chart)
    , ticker(QSharedPointer<DateTimeTicker>::create())
    , m_chart(chart)
{
    setAutoAddPlottableToLegend(false);
    // Long polylines in one call: far faster than QCustomPlot's line-by-line fast mode here.
    setPlottingHints(QCP::phCacheLabels);
    setNoAntialiasingOnDrag(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    // Title above everything; below it the plot with the legend on its right.
    QCPAxisRect *rect = axisRect();
    plotLayout()->take(rect);
    plotLayout()->simplify();
    title = new QCPTextElement(this);
    title->setMargins(QMargins(4, 4, 4, 2));
    plotLayout()->addElement(0, 0, title);
    m_body = new QCPLayoutGrid;
    plotLayout()->addElement(1, 0, m_body);
    plotLayout()->setRowSpacing(0);
    m_body->addElement(0, 0, rect);
    m_body->setColumnSpacing(0);

    rect->insetLayout()->take(legend);
    m_legendColumn = new QCPLayoutGrid;
    m_legendColumn->setMargins(QMargins(2, 6, 5, 6));
    m_legendColumn->addElement(0, 0, legend);
    m_legendColumn->addElement(1, 0, new QCPLayoutElement(this));
    m_legendColumn->setRowSpacing(0);
    m_body->addElement(0, 1, m_legendColumn);
    m_body->setColumnStretchFactor(0, 1);
    m_body->setColumnStretchFactor(1, 0.0001);
    legend->setVisible(true);
    legend->setSelectableParts(QCPLegend::spNone);
    legend->setRowSpacing(1);
    legend->setMargins(QMargins(4, 3, 5, 3));
    legend->setLayer(QStringLiteral("legend"));
    legend->setSizeConstraintRect(QCPLayoutElement::scrOuterRect);

    xAxis->setTicker(ticker);
    xAxis2->setVisible(true);
    yAxis2->setVisible(true);
    for (QCPAxis *frame : {xAxis2, yAxis2}) {
        frame->setTicks(false);
        frame->setTickLabels(false);
    }
    xAxis->grid()->setSubGridVisible(false);
    yAxis->grid()->setSubGridVisible(false);
    xAxis->setSubTicks(true);

    m_scene = new DepthScene(this, chart);
    m_flatMargins = rect->minimumMargins();
    m_titlePadding = yAxis->labelPadding();
}

void ChartPlot::setTitleShown(bool shown)
{
    title->setVisible(shown);
    if (shown == (title->layout() != nullptr))
        return;
    if (shown) {
        plotLayout()->insertRow(0);
        plotLayout()->addElement(0, 0, title);
    } else {
        plotLayout()->take(title);
        plotLayout()->simplify();
    }
}

void ChartPlot::setLegendShown(bool shown)
{
    legend->setVisible(shown);
    if (shown == (m_legendColumn->layout() != nullptr))
        return;
    if (shown) {
        m_body->addElement(0, 1, m_legendColumn);
        m_body->setColumnStretchFactor(1, 0.0001);
    } else {
        m_body->take(m_legendColumn);
        m_body->simplify();
    }
}

void ChartPlot::render(QCPPainter *painter, const QSize &size)
{
    toPainter(painter, size.width(), size.height());
    // The layout now fits the picture; the screen gets its own back on the next replot.
    replot(rpQueuedReplot);
}

void ChartPlot::updateLayout()
{
    if (m_chart->pageNumberTool())
        m_chart->pageNumberTool()->update();
    if (m_legendDirty)
        fitLegend();
    // The time labels' room is worked out afresh at every layout, so that the same data at
    // the same size is always laid out the same, whatever the chart showed before.
    yAxis->setLabelPadding(m_titlePadding);
    m_labelRoom = 0;
    fitLegendWidth();
    fitDepth();
    QCustomPlot::updateLayout();
    // The legend's room and the axes' lengths are known only now: when the legend holds
    // another number of entries than fit, or an axis has room for another number of labels,
    // lay out once more.
    bool again = fitLegend();
    again = fitLegendWidth() || again;
    again = fitTimeLabelCount() || again;
    again = fitValueTicks() || again;
    again = fitDepth() || again;
    if (m_chart->pageNumberTool())
        again = m_chart->pageNumberTool()->fitStrip() || again;
    if (again)
        QCustomPlot::updateLayout();
    // Room for the time labels narrows the plot, which moves them: a few rounds settle it.
    for (int round = 0; round < 4 && fitTimeLabels(); ++round)
        QCustomPlot::updateLayout();
}

QRect ChartPlot::leftTitleRect() const
{
    if (!yAxis->visible() || yAxis->label().isEmpty())
        return QRect();
    // The axis lays its parts out from its line outwards: ticks, their labels, the title,
    // which is turned to read upwards and centred on the plot's height.
    int labelsWidth = 0;
    if (yAxis->tickLabels()) {
        const QFontMetrics metrics(yAxis->tickLabelFont());
        for (const QString &text : yAxis->tickVectorLabels()) {
            labelsWidth = std::max(
                labelsWidth, metrics.boundingRect(0, 0, 0, 0, Qt::TextDontClip, text).width());
        }
        labelsWidth += yAxis->tickLabelPadding();
    }
    const int ticks = std::max({0, yAxis->tickLengthOut(), yAxis->subTickLengthOut()});
    const int right =
        axisRect()->left() - yAxis->offset() - ticks - labelsWidth - yAxis->labelPadding();
    const QFontMetrics metrics(yAxis->labelFont());
    const QRect text = metrics.boundingRect(0, 0, 0, 0, Qt::TextDontClip, yAxis->label());
    const QRect plot = axisRect()->rect();
    return QRect(right - text.height(), plot.top() + (plot.height() - text.width()) / 2,
                 text.height(), text.width());
}

QList<QRect> ChartPlot::bottomLabelRects() const
{
    QList<QRect> rects;
    if (!xAxis->visible() || !xAxis->tickLabels())
        return rects;
    // Each label is centred on its tick, its lines centred on each other.
    const QFontMetrics metrics(xAxis->tickLabelFont());
    const int ticks = std::max({0, xAxis->tickLengthOut(), xAxis->subTickLengthOut()});
    const int top = axisRect()->bottom() + xAxis->offset() + ticks + xAxis->tickLabelPadding();
    const QVector<double> at = xAxis->tickVector();
    const QVector<QString> texts = xAxis->tickVectorLabels();
    for (qsizetype i = 0; i < std::min(at.size(), texts.size()); ++i) {
        const QRect text = metrics.boundingRect(0, 0, 0, 0, Qt::TextDontClip, texts.at(i));
        const double x = xAxis->coordToPixel(at.at(i));
        rects.append(
            QRect(int(std::lround(x - text.width() / 2.0)), top, text.width(), text.height()));
    }
    return rects;
}

bool ChartPlot::fitTimeLabelCount()
{
    // About one time label per 100 pixels, fewer when they are wider than that.
    int spacing = 100;
    for (const QRect &label : bottomLabelRects())
        spacing = std::max(spacing, label.width() + LabelClearance);
    const int labels = std::clamp(axisRect()->width() / spacing, 1, 8);
    if (labels == ticker->tickCount())
        return false;
    ticker->setTickCount(labels);
    return true;
}

bool ChartPlot::fitTimeLabels()
{
    // Each label is centred on its tick, so the first and the last may reach past the ends of
    // the plot. On the left the value axis's title moves out from the axis (by its label
    // padding) until a label that shares rows with it is clear of it; on the right the plot
    // ends short of the legend or the chart's edge by as much as a label reaches past it.
    // Giving up a pixel of width on one side moves a label by its share of the plot's width
    // from the other side, so each side's room is worked out from that share.
    bool changed = fitTimeLabelCount();
    const QRect plot = axisRect()->rect();
    const QRect outer = axisRect()->outerRect();
    const QRect title = leftTitleRect();
    const int padding = yAxis->labelPadding() - m_titlePadding;
    const int rightMargin = axisRect()->margins().right();
    int wantedPadding = 0;
    int wantedRoom = 0;
    for (const QRect &label : bottomLabelRects()) {
        const double share =
            plot.width() > 0
                ? std::clamp((label.center().x() - plot.left()) / double(plot.width()), 0.0, 1.0)
                : 0.0;
        if (!title.isEmpty() && label.top() <= title.bottom() && label.bottom() >= title.top() &&
            share < 1) {
            const int missing = LabelClearance - (label.left() - title.right() - 1);
            wantedPadding =
                std::max(wantedPadding, padding + int(std::ceil(missing / (1 - share))));
        }
        if (share > 0) {
            const int missing = label.right() + EdgeClearance - outer.right();
            wantedRoom = std::max(wantedRoom, rightMargin + int(std::ceil(missing / share)));
        }
    }
    // The room comes out of the plot's width, as far as the plot keeps its least width and a
    // legend beside it its own.
    const int legendWidth = legend->visible() ? legendColumnWidth() : 0;
    const int spare = std::max(0, viewport().width() - legendWidth - plotLeastWidth());
    wantedPadding = std::clamp(wantedPadding, 0, spare);
    const int flatRight = m_flatMargins.right() + int(m_depth.x());
    wantedRoom = std::clamp(wantedRoom, 0, flatRight + spare - wantedPadding);
    if (wantedPadding != padding) {
        yAxis->setLabelPadding(m_titlePadding + wantedPadding);
        changed = true;
    }
    if (wantedRoom != m_labelRoom) {
        m_labelRoom = wantedRoom;
        changed = true;
    }
    return fitDepth() || changed;
}

bool ChartPlot::fitDepth()
{
    QPointF depth;
    if (m_chart->isView3D()) {
        // The depth is measured on the room the flat plot would have, so that turning the
        // view moves the walls but never changes how deep the box is.
        const QRect outer = axisRect()->outerRect();
        const QMargins margins = axisRect()->margins();
        const int width = outer.width() - margins.left() - m_flatMargins.right();
        const int height = outer.height() - margins.bottom() - m_flatMargins.top();
        const double length = DepthShare * std::max(0, std::min(width, height));
        constexpr double Radians = std::numbers::pi / 180;
        depth = QPointF(std::round(length * std::sin(m_chart->rotation() * Radians)),
                        -std::round(length * std::sin(m_chart->elevation() * Radians)));
    }
    QMargins wanted = m_flatMargins + QMargins(0, int(-depth.y()), int(depth.x()), 0);
    wanted.setRight(std::max(wanted.right(), m_labelRoom));
    if (depth == m_depth && axisRect()->minimumMargins() == wanted)
        return false;
    m_depth = depth;
    axisRect()->setMinimumMargins(wanted);
    return true;
}

int ChartPlot::legendColumnWidth() const
{
    const QMargins column = m_legendColumn->margins();
    return legend->minimumOuterSizeHint().width() + column.left() + column.right();
}

int ChartPlot::plotLeastWidth() const
{
    const QCPAxisRect *rect = axisRect();
    const int labelRoom = yAxis->labelPadding() - m_titlePadding;
    return rect->minimumSize().width() + rect->margins().left() - labelRoom +
           m_flatMargins.right() + int(m_depth.x());
}

bool ChartPlot::fitLegendWidth()
{
    // A legend that would take more than this share of the chart's width, or beside which the
    // plot would not keep its least width, leaves the chart to its plot (a small panel); the
    // chart shows it again once it is wide enough.
    constexpr double MostOfWidth = 0.45;
    const int width = legendColumnWidth();
    const bool roomy =
        width <= MostOfWidth * viewport().width() && width + plotLeastWidth() <= viewport().width();
    const ChartLegendSettings &settings = m_chart->settings().legend;
    const bool shown = settings.visible && (!settings.yieldsToPlot || roomy);
    if (shown == legend->visible())
        return false;
    setLegendShown(shown);
    return true;
}

bool ChartPlot::fitValueTicks()
{
    // About one value label for every 30 pixels of the axis, so that a short axis does not
    // write its labels over each other.
    const int labels = std::clamp(axisRect()->height() / 30, 2, 5);
    if (labels == yAxis->ticker()->tickCount())
        return false;
    yAxis->ticker()->setTickCount(labels);
    return true;
}

void ChartPlot::dropLegendEntry(const LineSeries *series)
{
    for (SeriesLegendItem *item : std::as_const(m_legendItems)) {
        if (item->series() == series) {
            m_legendItems.removeOne(item);
            legend->remove(item);
            break;
        }
    }
    m_legendDirty = true;
}

int ChartPlot::legendRoom() const
{
    const QRect column = m_legendColumn->rect();
    return column.height() > 0 ? column.height() : viewport().height() - 40;
}

bool ChartPlot::fitLegend()
{
    const ChartLegendSettings &look = m_chart->settings().legend;
    const QList<LineSeries *> entries = [this] {
        QList<LineSeries *> list;
        for (LineSeries *s : m_chart->series()) {
            if (s->showInLegend())
                list.append(s);
        }
        return list;
    }();
    const int first =
        std::clamp(m_chart->legendFirstItem(), 0, std::max(0, int(entries.size()) - 1));

    // How many entries fit under the title.
    const QFontMetrics metrics(look.font);
    const QMargins itemMargins(2, 1, 2, 1);
    const int entryHeight = std::max({metrics.height(), CheckBoxSide, SymbolSide}) +
                            itemMargins.top() + itemMargins.bottom() + legend->rowSpacing();
    int room = legendRoom() - legend->margins().top() - legend->margins().bottom();
    if (!look.title.isEmpty())
        room -= QFontMetrics(look.titleFont).height() + 4 + legend->rowSpacing();
    const int fitting = std::max(1, room / entryHeight);
    const int shown = std::max(0, std::min(fitting, int(entries.size()) - first));

    QList<LineSeries *> wanted = entries.mid(first, shown);
    QList<LineSeries *> current;
    for (SeriesLegendItem *item : std::as_const(m_legendItems))
        current.append(item->series());
    if (!m_legendDirty && wanted == current)
        return false;
    m_legendDirty = false;

    for (int i = legend->elementCount() - 1; i >= 0; --i) {
        if (legend->elementAt(i))
            legend->removeAt(i);
    }
    legend->simplify();
    m_legendItems.clear();

    int row = 0;
    if (!look.title.isEmpty()) {
        auto *legendTitle = new QCPTextElement(this, look.title, look.titleFont);
        legendTitle->setTextColor(look.titleColor);
        legendTitle->setMargins(QMargins(2, 2, 2, 2));
        legendTitle->setLayer(QStringLiteral("legend"));
        legend->addElement(row++, 0, legendTitle);
    }
    // Every entry as wide as the widest title, so the legend keeps its width while it scrolls.
    int widest = 0;
    for (LineSeries *s : entries)
        widest = std::max(widest, metrics.horizontalAdvance(s->title()));
    for (LineSeries *s : std::as_const(wanted)) {
        auto *item = new SeriesLegendItem(legend, s, look.checkBoxes);
        item->setFont(look.font);
        item->setTextColor(look.textColor);
        item->setMargins(itemMargins);
        const int extra = widest - metrics.horizontalAdvance(s->title());
        item->setMinimumSize(item->minimumOuterSizeHint().width() + extra - itemMargins.left() -
                                 itemMargins.right(),
                             0);
        legend->addElement(row++, 0, item);
        m_legendItems.append(item);
    }
    // The legend's frame closes under its last entry; the room below stays empty.
    legend->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    legend->setMaximumSize(legend->minimumOuterSizeHint());
    return true;
}

void ChartPlot::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->pos();
    m_pressed = true;
    m_dragged = false;
    m_pressRotation = m_chart->rotation();
    m_pressElevation = m_chart->elevation();
    if (m_chart->mouseMode() == Chart::MouseMode::Rotate && event->button() == Qt::LeftButton)
        setCursor(Qt::ClosedHandCursor);
    QCustomPlot::mousePressEvent(event);
}

void ChartPlot::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && (event->pos() - m_pressPos).manhattanLength() > 3)
        m_dragged = true;
    if (m_pressed && m_chart->mouseMode() == Chart::MouseMode::Rotate &&
        event->buttons().testFlag(Qt::LeftButton)) {
        // Right turns the depth further right, down looks further down on the floor.
        const QPoint moved = event->pos() - m_pressPos;
        m_chart->setViewAngles(m_pressRotation + moved.x() * DegreesPerPixel,
                               m_pressElevation + moved.y() * DegreesPerPixel);
    }
    QCustomPlot::mouseMoveEvent(event);
    m_chart->setHoverText(m_chart->textAt(event->pos()));
}

void ChartPlot::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && !m_dragged;
    m_pressed = false;
    if (m_chart->mouseMode() == Chart::MouseMode::Rotate)
        setCursor(Qt::OpenHandCursor);
    QCustomPlot::mouseReleaseEvent(event);
    if (click)
        Q_EMIT m_chart->clicked();
}

void ChartPlot::mouseDoubleClickEvent(QMouseEvent *event)
{
    QCustomPlot::mouseDoubleClickEvent(event);
    if (axisRect()->rect().contains(event->pos()))
        m_chart->undoZoom();
}

void ChartPlot::leaveEvent(QEvent *event)
{
    QCustomPlot::leaveEvent(event);
    m_chart->setHoverText(QString());
}
