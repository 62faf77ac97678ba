#include "platform/chart/Chart.h"
#include "platform/chart/ChartCommander.h"
#include "platform/chart/ChartNavigators.h"
#include "platform/chart/ChartTools.h"
#include "platform/chart/LineSeries.h"
#include "platform/chart/QCustomPlotInclude.h"
#include "tests/chart/ChartFixture.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <limits>

using namespace ChartFixture;

namespace {

const double Null = std::numeric_limits<double>::quiet_NaN();

// The number of points of the series whose x lies in the chart's bottom range.
int pointsInView(const Chart &chart, const LineSeries &series)
{
    const auto [low, high] = chart.xRange();
    int count = 0;
    for (int i = 0; i < series.count(); ++i)
        count += series.x(i) >= low && series.x(i) <= high;
    return count;
}

// The image column of x, and a band of rows around y.
QRect bandAround(Chart &chart, double fromX, double toX, double y)
{
    const QPointF from = chart.pixelOf(fromX, y);
    const QPointF to = chart.pixelOf(toX, y);
    return QRect(QPoint(int(from.x()), int(from.y()) - 3), QPoint(int(to.x()), int(to.y()) + 3));
}

// A shown chart with one red curve, drawn.
struct ShownCurve
{
    ShownCurve(const QString &title, const std::vector<double> &values)
        : curve(series(title, Red, values))
    {
        chart->addSeries(curve.get());
        chart->replotNow();
    }
    ShownChart shown;
    Chart *chart = shown.chart;
    std::unique_ptr<LineSeries> curve;
};

// Drags the left mouse button from one point of the canvas to another, as a hand would.
void drag(QWidget *canvas, QPoint from, QPoint to)
{
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas, (from + to) / 2);
    QTest::mouseMove(canvas, to);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
}

} // namespace

class TestChart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nullPointsLeaveGaps_data();
    void nullPointsLeaveGaps();
    void pointsOutOfOrderAreDrawnInPlace();
    void aLoneSpikeAmongThousandsIsDrawn_data();
    void aLoneSpikeAmongThousandsIsDrawn();
    void seriesSwitchesDrawMarkersAndMarks_data();
    void seriesSwitchesDrawMarkersAndMarks();
    void pagingShowsTenPointsAPage();
    void thePageBoxKeepsClearOfTheTimeTitle_data();
    void thePageBoxKeepsClearOfTheTimeTitle();
    void navigatorPagesThroughTheChart();
    void legendCheckBoxesHideAndShowSeries();
    void legendStartsAtTheItemAsked();
    void aNarrowChartLeavesItsWidthToThePlot();
    void truncateKeepsTheFirstPoints();
    void assignCopiesSettingsButNoSeries();
    void movingSeriesKeepsPointsColourAndTitle();
    void seriesAndChartOutliveEachOther();
    void appendedPointsRedrawOnceAndFollowTheAxes();
    void dragPansAndDoubleClickUndoes();
    void zoomRectangleZoomsInAndBackOut();
    void wheelZooms();
    void marksTipShowsLabelOrValueAfterTheDelay();
    void hoverTextSaysWhatIsUnderTheMouse();
    void view3DTurnsByADragAndLeavesTheDataAlone();
    void view3DStandsSeriesOneBehindTheOther();
};

void TestChart::nullPointsLeaveGaps_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("nullFrom");
    QTest::addColumn<int>("nullTo");
    // Few points: every point drawn; many points: the line is sampled per pixel column.
    QTest::newRow("sparse, one null") << 21 << 10 << 10;
    QTest::newRow("sparse, no null") << 21 << -1 << -1;
    QTest::newRow("dense, a run of nulls") << 3000 << 1000 << 1999;
    QTest::newRow("dense, no null") << 3000 << -1 << -1;
}

void TestChart::nullPointsLeaveGaps()
{
    QFETCH(int, count);
    QFETCH(int, nullFrom);
    QFETCH(int, nullTo);
    std::vector<double> values(size_t(count), 0.5);
    for (int i = nullFrom; i >= 0 && i <= nullTo; ++i)
        values[size_t(i)] = Null;
    // A second series sets the value range, so that the flat line lies mid-plot.
    auto flat = series(QStringLiteral("Well 1"), Red, values);
    auto frame = series(QStringLiteral("Well 2"), Blue, {0.2, 0.8});
    Chart chart;
    chart.resize(640, 400);
    chart.addSeries(flat.get());
    chart.addSeries(frame.get());
    const QImage image = chart.toImage();

    // Between the last point before the nulls and the first after them (kept clear of the
    // two points themselves), the line must not be drawn; without nulls it must.
    const int before = nullFrom > 0 ? nullFrom - 1 : count / 3;
    const int after = nullTo > 0 ? nullTo + 1 : 2 * count / 3;
    QRect gap = bandAround(chart, flat->x(before), flat->x(after), 0.5);
    gap.adjust(3, 0, -3, 0);
    QVERIFY(gap.width() > 10);
    if (nullFrom < 0)
        QVERIFY(pixelsNear(image, Red, gap) > gap.width() / 2);
    else
        QCOMPARE(pixelsNear(image, Red, gap), 0);
    // The line is there on both sides of the gap.
    QVERIFY(pixelsNear(image, Red, bandAround(chart, flat->x(0), flat->x(before), 0.5)) > 0);
    QVERIFY(pixelsNear(image, Red, bandAround(chart, flat->x(after), flat->x(count - 1), 0.5)) > 0);
    if (nullFrom >= 0) {
        QVERIFY(flat->isNull(nullFrom));
        QVERIFY(std::isnan(flat->y(nullFrom)));
        QCOMPARE(flat->label(nullFrom), QString());
        QCOMPARE(flat->label(0), QStringLiteral("Well 1"));
    }
}

void TestChart::pointsOutOfOrderAreDrawnInPlace()
{
    // Thousands of points drawn from per-pixel summaries; a point that arrives out of order
    // lands in the middle of them and must still be drawn.
    auto s = series(QStringLiteral("Well 1"), Red, std::vector<double>(3000, 0.2));
    auto frame = series(QStringLiteral("Well 2"), Blue, {0.1, 1.0});
    Chart chart;
    chart.resize(640, 400);
    chart.addSeries(s.get());
    chart.addSeries(frame.get());
    chart.toImage();
    const double spikeX = (s->x(1500) + s->x(1501)) / 2;
    s->addPoint(spikeX, 0.9);
    QCOMPARE(s->count(), 3001);
    QCOMPARE(s->x(1501), spikeX);
    QCOMPARE(s->y(1501), 0.9);
    for (int i = 1; i < s->count(); ++i)
        QVERIFY(s->x(i - 1) <= s->x(i));
    const QImage image = chart.toImage();
    const QPointF spike = chart.pixelOf(spikeX, 0.85);
    QVERIFY(pixelsNear(image, Red, QRect(int(spike.x()) - 2, int(spike.y()) - 2, 5, 5)) > 0);
}

void TestChart::aLoneSpikeAmongThousandsIsDrawn_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("reserved");
    // Runs of eight points are summed up by their lowest and highest value: the spike at the
    // start, inside and at the end of its run, up and down, and in a series that made room
    // for its points first.
    QTest::newRow("up, first of its run") << 1504 << 0.9 << false;
    QTest::newRow("up, inside its run") << 1507 << 0.9 << false;
    QTest::newRow("up, last of its run") << 1511 << 0.9 << true;
    QTest::newRow("down, inside its run") << 1509 << 0.1 << false;
    QTest::newRow("down, last of its run") << 1503 << 0.1 << true;
}

void TestChart::aLoneSpikeAmongThousandsIsDrawn()
{
    QFETCH(int, at);
    QFETCH(double, value);
    QFETCH(bool, reserved);
    // Points arrive one by one in x order, as a reply brings them.
    LineSeries s;
    s.setColor(Red);
    if (reserved)
        s.reserve(3000);
    std::vector<double> values(3000, 0.5);
    values[size_t(at)] = value;
    // Values a little apart, so that the lowest and highest of a run are not its first.
    for (size_t i = 0; i < values.size(); ++i)
        s.addPoint(40197 + double(i) / 1440, values[i] + (i % 3) * 0.001);
    auto frame = series(QStringLiteral("Well 2"), Blue, {0.05, 0.95});
    Chart chart;
    chart.resize(640, 400);
    chart.addSeries(&s);
    chart.addSeries(frame.get());
    // Drawn without smoothing: the spike is a fraction of a pixel wide, and smoothed its tip
    // would blend into the background.
    static_cast<QCustomPlot *>(chart.canvas())->setNotAntialiasedElements(QCP::aeAll);
    const QImage image = chart.toImage();
    const QPointF tip = chart.pixelOf(s.x(at), value);
    QVERIFY(pixelsNear(image, Red, QRect(int(tip.x()) - 2, int(tip.y()) - 2, 5, 5)) > 0);
}

void TestChart::seriesSwitchesDrawMarkersAndMarks_data()
{
    QTest::addColumn<bool>("points");
    QTest::addColumn<bool>("marks");
    QTest::newRow("line only") << false << false;
    QTest::newRow("diamonds") << true << false;
    QTest::newRow("marks") << false << true;
    QTest::newRow("both") << true << true;
}

void TestChart::seriesSwitchesDrawMarkersAndMarks()
{
    QFETCH(bool, points);
    QFETCH(bool, marks);
    auto s = series(QStringLiteral("Well 1"), Red, {0.3, 0.5, 0.4, 0.6, 0.45});
    s->setPointsVisible(points);
    s->setMarksVisible(marks);
    Chart chart;
    chart.resize(640, 400);
    chart.addSeries(s.get());
    const QImage image = chart.toImage();
    // Diamonds carry a dark rim in the series' colour; marks are pale yellow boxes.
    const QColor rim = Red.darker(160);
    const QPointF p = chart.pixelOf(s->x(2), s->y(2));
    const QRect aroundPoint(int(p.x()) - 5, int(p.y()) - 5, 11, 11);
    QCOMPARE(pixelsNear(image, rim, aroundPoint, 25) > 0, points);
    QCOMPARE(pixelsNear(image, QColor(255, 255, 225), QRect(), 4) > 0, marks);
}

void TestChart::pagingShowsTenPointsAPage()
{
    std::vector<double> values(25);
    for (int i = 0; i < 25; ++i)
        values[size_t(i)] = 0.1 + i * 0.01;
    auto s = series(QStringLiteral("Well 1"), Red, values);
    Chart chart;
    chart.resize(640, 400);
    chart.addSeries(s.get());
    QSignalSpy pages(&chart, &Chart::pageChanged);
    chart.pageNumberTool()->setActive(true);

    chart.setPointsPerPage(10);
    QCOMPARE(chart.pageCount(), 3);
    QCOMPARE(chart.page(), 1);
    QCOMPARE(pages.last(), QVariantList({1, 3}));
    const int expected[] = {10, 10, 5};
    for (int page = 1; page <= 3; ++page) {
        chart.setPage(page);
        QCOMPARE(pointsInView(chart, *s), expected[page - 1]);
        QVERIFY(chart.xRange().first <= s->x((page - 1) * 10));
        QCOMPARE(chart.pageNumberTool()->text(), QStringLiteral("Page %1 of 3").arg(page));
    }
    chart.setPage(7);
    QCOMPARE(chart.page(), 3);

    // New points make new pages; the page shown stays.
    for (int i = 25; i < 31; ++i)
        s->addPoint(at(i), 0.2);
    chart.replotNow();
    QCOMPARE(chart.pageCount(), 4);
    QCOMPARE(chart.page(), 3);
    QCOMPARE(pages.last(), QVariantList({3, 4}));

    // Paging off: one page with every point.
    chart.setPointsPerPage(0);
    QCOMPARE(chart.pageCount(), 1);
    QCOMPARE(chart.page(), 1);
    QCOMPARE(pointsInView(chart, *s), 31);
    QCOMPARE(chart.pageNumberTool()->text(), QStringLiteral("Page 1 of 1"));
}

void TestChart::thePageBoxKeepsClearOfTheTimeTitle_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("plotKeepsItsHeight");
    // A group panel's chart of the graph window, and a roomy one.
    QTest::newRow("panel, three pages") << QSize(193, 130) << 25 << "Page 1 of 3" << false;
    QTest::newRow("panel, a thousand pages")
        << QSize(193, 130) << 10000 << "Page 1 of 1000" << false;
    QTest::newRow("roomy, a thousand pages")
        << QSize(640, 400) << 10000 << "Page 1 of 1000" << true;
}

void TestChart::thePageBoxKeepsClearOfTheTimeTitle()
{
    QFETCH(QSize, size);
    QFETCH(int, points);
    QFETCH(QString, text);
    QFETCH(bool, plotKeepsItsHeight);
    ShownChart shown(size);
    Chart *chart = shown.chart;
    auto s = series(QStringLiteral("Well 1"), Red, std::vector<double>(size_t(points), 0.3));
    chart->addSeries(s.get());
    chart->setPointsPerPage(10);
    chart->replotNow();
    auto *plot = static_cast<QCustomPlot *>(chart->canvas());
    const int plotHeight = plot->axisRect()->height();

    chart->pageNumberTool()->setActive(true);
    chart->replotNow();
    QCOMPARE(chart->pageNumberTool()->text(), text);
    const QRect box = chart->pageNumberTool()->boxRect();
    QVERIFY(plot->rect().contains(box));
    // The title is centred under the plot, in the bottom axis' margin.
    const QRect area = plot->axisRect()->rect();
    const int titleWidth =
        QFontMetrics(plot->xAxis->labelFont()).horizontalAdvance(plot->xAxis->label());
    const QRect title(area.center().x() - titleWidth / 2, area.bottom() + 1, titleWidth,
                      plot->axisRect()->margins().bottom());
    QVERIFY2(!box.intersects(title), qPrintable(QStringLiteral("box %1,%2 %3x%4 title %5,%6 %7x%8")
                                                    .arg(box.x())
                                                    .arg(box.y())
                                                    .arg(box.width())
                                                    .arg(box.height())
                                                    .arg(title.x())
                                                    .arg(title.y())
                                                    .arg(title.width())
                                                    .arg(title.height())));
    // Where the box fits beside the title, the plot gives up no room for it.
    QCOMPARE(plot->axisRect()->height() == plotHeight, plotKeepsItsHeight);

    // Paging off gives the room back.
    chart->pageNumberTool()->setActive(false);
    chart->replotNow();
    QCOMPARE(plot->axisRect()->height(), plotHeight);
}

void TestChart::navigatorPagesThroughTheChart()
{
    auto s = series(QStringLiteral("Well 1"), Red, std::vector<double>(25, 0.3));
    Chart chart;
    chart.addSeries(s.get());
    chart.setPointsPerPage(10);
    ChartPageNavigator navigator;
    navigator.setChart(&chart);
    QCOMPARE(enabledButtons(navigator), QList<bool>({false, false, true, true}));
    press(navigator, "btnNext");
    QCOMPARE(chart.page(), 2);
    QCOMPARE(enabledButtons(navigator), QList<bool>({true, true, true, true}));
    press(navigator, "btnLast");
    QCOMPARE(chart.page(), 3);
    QCOMPARE(enabledButtons(navigator), QList<bool>({true, true, false, false}));
    press(navigator, "btnPrior");
    QCOMPARE(chart.page(), 2);
    press(navigator, "btnFirst");
    QCOMPARE(chart.page(), 1);
    chart.setPointsPerPage(0);
    QCOMPARE(enabledButtons(navigator), QList<bool>({false, false, false, false}));
}

void TestChart::legendCheckBoxesHideAndShowSeries()
{
    for (const bool checkBoxes : {true, false}) {
        ShownChart shown;
        Chart *chart = shown.chart;
        ChartSettings look = chart->settings();
        look.legend.checkBoxes = checkBoxes;
        chart->setSettings(look);
        auto red = series(QStringLiteral("Well 1"), Red, {0.2, 0.3, 0.4});
        auto blue = series(QStringLiteral("Well 2"), Blue, {0.5, 0.6, 0.7});
        chart->addSeries(red.get());
        chart->addSeries(blue.get());
        QVERIFY(pixelsNear(chart->toImage(), Blue) > 0);

        const QRect entry = chart->legendEntryRect(blue.get());
        QVERIFY(!entry.isEmpty());
        QTest::mouseClick(chart->canvas(), Qt::LeftButton, {}, entry.center());
        QCOMPARE(blue->isActive(), !checkBoxes);
        QCOMPARE(red->isActive(), true);
        if (checkBoxes) {
            // Hidden from the plot; its legend entry stays, unticked.
            const QImage image = chart->toImage();
            QCOMPARE(pixelsNear(image, Blue, QRect(0, 0, entry.left() - 10, image.height())), 0);
            QVERIFY(pixelsNear(image, Red) > 0);
            QCOMPARE(chart->legendEntries(), QList<LineSeries *>({red.get(), blue.get()}));
            QTest::mouseClick(chart->canvas(), Qt::LeftButton, {}, entry.center());
            QVERIFY(blue->isActive());
            QVERIFY(pixelsNear(chart->toImage(), Blue) > 0);
        }
    }
}

void TestChart::legendStartsAtTheItemAsked()
{
    std::vector<std::unique_ptr<LineSeries>> all;
    Chart chart;
    chart.resize(640, 300);
    for (int i = 0; i < 30; ++i) {
        all.push_back(series(QStringLiteral("Well %1").arg(i + 1),
                             QColor::fromHsv(i * 12, 200, 200), {0.1 + i * 0.01}));
        chart.addSeries(all.back().get());
    }
    const auto seriesFrom = [&all](int first, int count) {
        QList<LineSeries *> list;
        for (int i = first; i < first + count && i < 30; ++i)
            list.append(all[size_t(i)].get());
        return list;
    };
    const QList<LineSeries *> fromStart = chart.legendEntries();
    const int fitting = int(fromStart.size());
    QVERIFY2(fitting > 3 && fitting < 30, qPrintable(QString::number(fitting)));
    QCOMPARE(fromStart, seriesFrom(0, fitting));

    chart.setLegendFirstItem(5);
    QCOMPARE(chart.legendEntries(), seriesFrom(5, fitting));
    chart.setLegendFirstItem(28);
    QCOMPARE(chart.legendEntries(), seriesFrom(28, 2));
    // A scroll bar's position past the last entry shows the last one.
    chart.setLegendFirstItem(99);
    QCOMPARE(chart.legendEntries(), seriesFrom(29, 1));

    // Series left out of the legend are not counted.
    all[5]->setShowInLegend(false);
    chart.setLegendFirstItem(5);
    QCOMPARE(chart.legendEntries().first(), all[6].get());
    QVERIFY(!chart.legendEntries().contains(all[5].get()));

    // A taller chart shows more entries from the same start.
    chart.setLegendFirstItem(0);
    chart.resize(640, 600);
    QVERIFY(chart.legendEntries().size() > fitting);
}

void TestChart::aNarrowChartLeavesItsWidthToThePlot()
{
    ShownCurve shown(QStringLiteral("Well 101 - Sample 33"), {0.1, 0.5, 0.9, 1.3, 1.5});
    Chart *chart = shown.chart;
    ChartSettings settings = chart->settings();
    settings.legend.yieldsToPlot = true;
    chart->setSettings(settings);
    QCOMPARE(chart->legendEntries(), QList<LineSeries *>{shown.curve.get()});
    const QRect entry = chart->legendEntryRect(shown.curve.get());
    QVERIFY(chart->textAt(entry.center()).startsWith(QStringLiteral("Legend")));

    // A panel of a small window: the legend would take most of the width.
    shown.shown.window.resize(190, 140);
    QTRY_COMPARE(chart->width(), 190);
    QVERIFY(chart->legendEntries().isEmpty());
    QCOMPARE(chart->legendEntryRect(shown.curve.get()), QRect());
    const QImage small = chart->toImage();
    // The curve has the room, and the left axis writes only as many values as fit.
    QVERIFY(chart->pixelOf(chart->xRange().second, 1.0).x() > 150);
    QVERIFY(pixelsNear(small, Red) > 20);
    auto *plot = static_cast<QCustomPlot *>(chart->canvas());
    QVERIFY(plot->yAxis->tickVector().size() <= 3);

    shown.shown.window.resize(640, 400);
    QTRY_COMPARE(chart->legendEntries(), QList<LineSeries *>{shown.curve.get()});

    // A chart that does not ask for it keeps its legend however narrow it is.
    settings.legend.yieldsToPlot = false;
    chart->setSettings(settings);
    shown.shown.window.resize(190, 140);
    QTRY_COMPARE(chart->width(), 190);
    QCOMPARE(chart->legendEntries(), QList<LineSeries *>{shown.curve.get()});
}

void TestChart::truncateKeepsTheFirstPoints()
{
    ShownCurve shown(QStringLiteral("Well 1"), {0.1, Null, 0.3, 2.0, 0.2});
    LineSeries &curve = *shown.curve;
    curve.truncate(3);
    QCOMPARE(curve.count(), 3);
    QVERIFY(curve.isNull(1));
    QCOMPARE(curve.y(2), 0.3);
    // The axis follows what is left: the 2.0 is gone.
    shown.chart->replotNow();
    QVERIFY(shown.chart->yRange().second < 1.0);
    // New points go on after the kept ones.
    curve.addPoint(at(3), 0.4);
    QCOMPARE(curve.count(), 4);
    QCOMPARE(curve.x(3), at(3));
    curve.truncate(10);
    QCOMPARE(curve.count(), 4);
    curve.truncate(0);
    QCOMPARE(curve.count(), 0);
}

void TestChart::assignCopiesSettingsButNoSeries()
{
    Chart source;
    source.resize(400, 300);
    ChartSettings look = graphLook(source.settings());
    look.legend.backgroundEnd = QColor(0xDC, 0xE8, 0xF8);
    look.bottomAxis.gridStyle = Qt::DashLine;
    source.setSettings(look);
    auto red = series(QStringLiteral("Well 1"), Red, {0.2, 0.3});
    source.addSeries(red.get());

    Chart target;
    target.resize(400, 300);
    auto blue = series(QStringLiteral("Well 2"), Blue, {0.4, 0.5, 0.6});
    target.addSeries(blue.get());
    target.setPointsPerPage(2);
    QVERIFY(target.settings() != source.settings());

    target.assign(source);
    QCOMPARE(target.settings(), source.settings());
    QCOMPARE(target.series(), QList<LineSeries *>({blue.get()}));
    QCOMPARE(source.series(), QList<LineSeries *>({red.get()}));
    QCOMPARE(target.pointsPerPage(), 2);
    // The look reaches the picture: the background's top colour and the title.
    const QImage image = target.toImage();
    QVERIFY(pixelsNear(image, look.backgroundStart, QRect(0, 0, 400, 3), 6) > 300);
    QCOMPARE(pixelsNear(image, Red), 0);
    QVERIFY(pixelsNear(image, Blue) > 0);
}

void TestChart::movingSeriesKeepsPointsColourAndTitle()
{
    Chart first;
    Chart second;
    first.resize(400, 300);
    second.resize(400, 300);
    auto moved = series(QStringLiteral("Well 7 - control"), Red, {0.2, Null, 0.4, 0.5});
    auto stays = series(QStringLiteral("Well 8"), Blue, {0.3, 0.3});
    moved->setPointsVisible(true);
    moved->setActive(false);
    first.addSeries(moved.get());
    first.addSeries(stays.get());
    auto other = series(QStringLiteral("Well 1"), Blue, {0.1});
    second.addSeries(other.get());

    second.addSeries(moved.get());
    QCOMPARE(moved->chart(), &second);
    QCOMPARE(first.series(), QList<LineSeries *>({stays.get()}));
    QCOMPARE(second.series(), QList<LineSeries *>({other.get(), moved.get()}));
    QCOMPARE(moved->count(), 4);
    QCOMPARE(moved->x(2), at(2));
    QCOMPARE(moved->y(3), 0.5);
    QVERIFY(moved->isNull(1));
    QCOMPARE(moved->color(), Red);
    QCOMPARE(moved->title(), QStringLiteral("Well 7 - control"));
    QVERIFY(moved->pointsVisible());
    QVERIFY(!moved->isActive());

    moved->setActive(true);
    QVERIFY(pixelsNear(second.toImage(), Red) > 0);
    QCOMPARE(pixelsNear(first.toImage(), Red), 0);
    QVERIFY(second.legendEntries().contains(moved.get()));
    QVERIFY(!first.legendEntries().contains(moved.get()));

    // Adding a series to its own chart leaves the order alone.
    second.addSeries(other.get());
    QCOMPARE(second.series(), QList<LineSeries *>({other.get(), moved.get()}));
}

void TestChart::seriesAndChartOutliveEachOther()
{
    auto s = series(QStringLiteral("Well 1"), Red, {0.2, 0.3});
    {
        Chart chart;
        chart.addSeries(s.get());
        chart.resize(400, 300);
        auto gone = series(QStringLiteral("Well 2"), Blue, {0.4});
        chart.addSeries(gone.get());
        const QPoint entry = chart.legendEntryRect(gone.get()).center();
        gone.reset();
        // Its legend entry went with it, before the chart was drawn again.
        QVERIFY(!chart.textAt(entry).contains(QLatin1String("Well 2")));
        QCOMPARE(chart.series(), QList<LineSeries *>({s.get()}));
        QCOMPARE(chart.legendEntries(), QList<LineSeries *>({s.get()}));
    }
    QCOMPARE(s->chart(), nullptr);
    QCOMPARE(s->count(), 2);
    Chart again;
    again.addSeries(s.get());
    QVERIFY(pixelsNear(again.toImage(QSize(300, 200)), Red) > 0);
}

void TestChart::appendedPointsRedrawOnceAndFollowTheAxes()
{
    ShownCurve shown(QStringLiteral("Well 1"), {0.2, 0.3});
    Chart *chart = shown.chart;
    LineSeries *s = shown.curve.get();
    QSignalSpy changed(chart, &Chart::seriesChanged);

    // A new measurement's thousand points are one change, not a thousand.
    for (int i = 2; i < 1002; ++i)
        s->addPoint(at(i), 0.2 + (i % 7) * 0.05);
    QTRY_COMPARE(changed.count(), 1);
    QVERIFY(chart->xRange().second >= at(1001));
    QVERIFY(chart->yRange().second >= 0.5);

    // Once the user has zoomed, new points leave the view alone until the zoom is undone.
    const QPoint middle = chart->pixelOf(at(500), 0.3).toPoint();
    drag(chart->canvas(), middle, middle + QPoint(-80, 0));
    QVERIFY(chart->isZoomed());
    const auto view = chart->xRange();
    s->addPoint(at(3000), 0.25);
    QTRY_COMPARE(changed.count(), 2);
    QCOMPARE(chart->xRange(), view);
    chart->undoZoom();
    QVERIFY(chart->xRange().second >= at(3000));
}

void TestChart::dragPansAndDoubleClickUndoes()
{
    ShownCurve shown(QStringLiteral("Well 1"), {0.2, 0.6, 0.4, 0.8, 0.3});
    Chart *chart = shown.chart;
    const auto before = chart->xRange();
    const QPoint start = chart->pixelOf(at(2), 0.5).toPoint();
    drag(chart->canvas(), start, start + QPoint(100, 0));
    const auto after = chart->xRange();
    // Dragged to the right, the view moves to earlier times by the same width.
    QVERIFY(after.first < before.first);
    QVERIFY(std::abs((after.second - after.first) - (before.second - before.first)) < 1e-9);
    QVERIFY(chart->isZoomed());
    QTest::mouseDClick(chart->canvas(), Qt::LeftButton, {}, start);
    QVERIFY(!chart->isZoomed());
    QCOMPARE(chart->xRange(), before);
}

void TestChart::zoomRectangleZoomsInAndBackOut()
{
    ShownCurve shown(QStringLiteral("Well 1"), {0.2, 0.6, 0.4, 0.8, 0.3, 0.5, 0.7});
    Chart *chart = shown.chart;
    chart->setMouseMode(Chart::MouseMode::Zoom);
    const auto before = chart->xRange();
    const QPoint from = chart->pixelOf(at(1), 0.7).toPoint();
    const QPoint to = chart->pixelOf(at(3), 0.4).toPoint();
    drag(chart->canvas(), from, to);
    QVERIFY(chart->isZoomed());
    QVERIFY(std::abs(chart->xRange().first - at(1)) < 1.0 / 86400 * 5);
    QVERIFY(std::abs(chart->xRange().second - at(3)) < 1.0 / 86400 * 5);
    QVERIFY(std::abs(chart->yRange().first - 0.4) < 0.01);
    QVERIFY(std::abs(chart->yRange().second - 0.7) < 0.01);

    // A rectangle dragged from right to left returns to the whole view.
    drag(chart->canvas(), to, from);
    QVERIFY(!chart->isZoomed());
    QCOMPARE(chart->xRange(), before);
}

void TestChart::wheelZooms()
{
    ShownCurve shown(QStringLiteral("Well 1"), {0.2, 0.6, 0.4, 0.8, 0.3});
    Chart *chart = shown.chart;
    for (const Chart::MouseMode mode : {Chart::MouseMode::Normal, Chart::MouseMode::Zoom}) {
        chart->undoZoom();
        chart->setMouseMode(mode);
        const auto before = chart->xRange();
        const QPointF at2 = chart->pixelOf(at(2), 0.5);
        QWheelEvent wheel(at2, chart->canvas()->mapToGlobal(at2), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart->canvas(), &wheel);
        const auto after = chart->xRange();
        QVERIFY(after.second - after.first < before.second - before.first);
        QVERIFY(after.first < at(2) && after.second > at(2));
        QVERIFY(chart->isZoomed());
    }
}

void TestChart::marksTipShowsLabelOrValueAfterTheDelay()
{
    ShownCurve shown(QStringLiteral("Well 12"), {0.2, 0.6, 0.45, 0.8});
    Chart *chart = shown.chart;
    LineSeries *s = shown.curve.get();
    // The delay is read from the tool's own timer, not measured on a busy machine's clock.
    QCOMPARE(chart->marksTipTool()->delay(), 250);
    auto *delay = chart->marksTipTool()->findChild<QTimer *>(QStringLiteral("MouseDelay"));
    QVERIFY(delay);
    QCOMPARE(delay->interval(), 250);
    QVERIFY(delay->isSingleShot());
    struct Case
    {
        MarksTipTool::Style style;
        int point;
        QString tip;
    };
    const Case cases[] = {{MarksTipTool::Style::Label, 1, QStringLiteral("Well 12")},
                          {MarksTipTool::Style::Value, 2, QStringLiteral("0.45")}};
    for (const Case &c : cases) {
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        chart->marksTipTool()->setStyle(c.style);
        QSignalSpy ranOut(delay, &QTimer::timeout);
        QTest::mouseMove(chart->canvas(), chart->pixelOf(s->x(c.point), s->y(c.point)).toPoint());
        // The move starts the delay; no tip shows before it has run out.
        QVERIFY(delay->isActive() || ranOut.count() == 1);
        QVERIFY(!QToolTip::isVisible() || ranOut.count() == 1);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(ranOut.count(), 1);
        QCOMPARE(QToolTip::text(), c.tip);
    }
    // Away from every point there is no tip.
    QCOMPARE(chart->marksTipTool()->tipAt(chart->pixelOf(at(0.5), 0.9).toPoint()), QString());
}

void TestChart::hoverTextSaysWhatIsUnderTheMouse()
{
    ShownCurve shown(QStringLiteral("Well 3"), {0.2, 0.6, 0.45, 0.8});
    Chart *chart = shown.chart;
    LineSeries *s = shown.curve.get();
    const QPoint point = chart->pixelOf(s->x(2), s->y(2)).toPoint();
    QCOMPARE(chart->textAt(point), QStringLiteral("Well 3: 10:02:00  0.45"));
    QCOMPARE(chart->textAt(chart->legendEntryRect(s).center()), QStringLiteral("Legend: Well 3"));
    const QPoint belowPlot = chart->pixelOf(at(1.5), chart->yRange().first).toPoint();
    QCOMPARE(chart->textAt(belowPlot + QPoint(0, 12)), QStringLiteral("Bottom axis: Time"));
    QCOMPARE(chart->textAt(chart->pixelOf(at(0.5), 0.9).toPoint()), QString());

    QSignalSpy hover(chart, &Chart::hoverTextChanged);
    QTest::mouseMove(chart->canvas(), point);
    QTRY_COMPARE(hover.last().first().toString(), QStringLiteral("Well 3: 10:02:00  0.45"));
}

void TestChart::view3DTurnsByADragAndLeavesTheDataAlone()
{
    ShownChart shown;
    Chart *chart = shown.chart;
    auto red = series(QStringLiteral("Well 1"), Red, {0.2, 0.6, 0.4, 0.8, 0.3});
    auto blue = series(QStringLiteral("Well 2"), Blue, {0.5, 0.3, 0.7, 0.2, 0.6});
    chart->addSeries(red.get());
    chart->addSeries(blue.get());
    ChartCommander commander;
    commander.setChart(chart);
    const auto button = [&commander](ChartCommander::Button kind) {
        return commander.button(kind);
    };
    const auto points = [&] {
        QList<double> values;
        for (const LineSeries *s : {red.get(), blue.get()}) {
            for (int i = 0; i < s->count(); ++i)
                values << s->x(i) << s->y(i);
        }
        return values;
    };
    chart->replotNow();
    const QList<double> before = points();
    const auto xRange = chart->xRange();
    const auto yRange = chart->yRange();
    const QImage flat = chart->toImage();
    QCOMPARE(chart->isView3D(), false);

    // Switched on, the chart gets its depth at the first angles; two series have room for
    // ribbons, far more of their colour than two lines.
    button(ChartCommander::Button::View3D)->click();
    QVERIFY(chart->isView3D());
    QVERIFY(button(ChartCommander::Button::View3D)->isChecked());
    QCOMPARE(chart->rotation(), Chart::DefaultRotation);
    QCOMPARE(chart->elevation(), Chart::DefaultElevation);
    const QImage deep = chart->toImage();
    QVERIFY(pixelsNear(deep, Red) > 3 * pixelsNear(flat, Red));
    QVERIFY(pixelsNear(deep, Blue) > 3 * pixelsNear(flat, Blue));

    // Rotating: right turns the depth further right, down looks further down; the angles
    // stop at their bounds.
    button(ChartCommander::Button::Rotate)->click();
    QCOMPARE(chart->mouseMode(), Chart::MouseMode::Rotate);
    const QPoint middle = chart->canvas()->rect().center();
    drag(chart->canvas(), middle, middle + QPoint(40, 30));
    QVERIFY(chart->rotation() > Chart::DefaultRotation);
    QVERIFY(chart->elevation() > Chart::DefaultElevation);
    const QImage turned = chart->toImage();
    QVERIFY(turned != deep);
    drag(chart->canvas(), middle, middle + QPoint(-1000, 1000));
    QCOMPARE(chart->rotation(), 0.0);
    QCOMPARE(chart->elevation(), Chart::MaxAngle);
    drag(chart->canvas(), middle, middle + QPoint(1000, -1000));
    QCOMPARE(chart->rotation(), Chart::MaxAngle);
    QCOMPARE(chart->elevation(), 0.0);
    QVERIFY(chart->toImage() != turned);
    // Turning moves neither the data nor the axes' ranges.
    QCOMPARE(points(), before);
    QCOMPARE(chart->xRange(), xRange);
    QCOMPARE(chart->yRange(), yRange);
    QVERIFY(!chart->isZoomed());

    // Normal leaves rotating: the view keeps its angles, and a drag pans again.
    button(ChartCommander::Button::Normal)->click();
    QVERIFY(chart->isView3D());
    drag(chart->canvas(), middle, middle + QPoint(60, 0));
    QVERIFY(chart->isZoomed());
    QCOMPARE(chart->rotation(), Chart::MaxAngle);
    QCOMPARE(chart->elevation(), 0.0);

    // Switched off, the chart is flat as it was, and the angles start afresh.
    button(ChartCommander::Button::View3D)->click();
    QVERIFY(!chart->isView3D());
    QCOMPARE(chart->rotation(), Chart::DefaultRotation);
    QCOMPARE(chart->elevation(), Chart::DefaultElevation);
    chart->undoZoom();
    QCOMPARE(chart->toImage(), flat);
    QCOMPARE(points(), before);

    // Rotate pressed on a flat chart switches the 3-D view on; switching it off while
    // rotating puts the mouse back to Normal.
    button(ChartCommander::Button::Rotate)->click();
    QVERIFY(chart->isView3D());
    QVERIFY(button(ChartCommander::Button::View3D)->isChecked());
    button(ChartCommander::Button::View3D)->click();
    QCOMPARE(chart->mouseMode(), Chart::MouseMode::Normal);
    QVERIFY(button(ChartCommander::Button::Normal)->isChecked());
}

void TestChart::view3DStandsSeriesOneBehindTheOther()
{
    ShownChart shown;
    Chart *chart = shown.chart;
    // The same values: where they are drawn differs only by their depth.
    auto first = series(QStringLiteral("Well 1"), Red, {0.3, 0.5, 0.4});
    auto second = series(QStringLiteral("Well 2"), Blue, {0.3, 0.5, 0.4});
    chart->addSeries(first.get());
    chart->addSeries(second.get());
    chart->setView3D(true);
    chart->replotNow();

    // The first series stands in front; the second behind it, to the right and higher up.
    const QPointF front = chart->pixelOf(first.get(), 1);
    const QPointF back = chart->pixelOf(second.get(), 1);
    QVERIFY(back.x() > front.x() + 5);
    QVERIFY(back.y() < front.y() - 5);
    // Each point is found where it is drawn.
    QCOMPARE(chart->textAt(front.toPoint()), QStringLiteral("Well 1: 10:01:00  0.5"));
    QCOMPARE(chart->textAt(back.toPoint()), QStringLiteral("Well 2: 10:01:00  0.5"));
    QCOMPARE(chart->marksTipTool()->tipAt(back.toPoint()), QStringLiteral("Well 2"));

    // The legend's check box hides a series in the 3-D view too.
    const QRect entry = chart->legendEntryRect(first.get());
    QTest::mouseClick(chart->canvas(), Qt::LeftButton, {}, entry.center());
    QVERIFY(!first->isActive());
    const QImage image = chart->toImage();
    const QRect plot(0, 0, entry.left() - 10, image.height());
    QCOMPARE(pixelsNear(image, Red, plot), 0);
    QVERIFY(pixelsNear(image, Blue, plot) > 0);
    QCOMPARE(chart->textAt(front.toPoint()).startsWith(QLatin1String("Well 1")), false);
}

QTEST_MAIN(TestChart)
#include "tst_chart.moc"
