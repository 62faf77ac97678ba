#include "observer/graphseries.h"
#include "observer/graphview.h"
#include "platform/ExceptionLog.h"
#include "platform/connection/TcpClient.h"
#include "platform/chart/Chart.h"
#include "platform/chart/LineSeries.h"
#include "platform/chart/QCustomPlotInclude.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/DemoPlate.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/TestSession.h"

#include <QAction>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <malloc.h>

// The graph window of the demo's whole plate (VX-2026-0137 on device 5: 200 wells, 10,000
// rows, 2 million points), loaded from the stand-in server it starts: the time from the
// window's construction to its first view shown and painted, the median time of one redraw
// of the single view after each pan or zoom step (points shown, as the window opens them),
// the process's peak memory, and the time of a refresh that brings the same rows again.
//
// And the memory a point costs the window, against a bare program's: the window of the plate
// at 2,000 and at 10,000 rows, each in a process of its own (this program started with
// --window ROWS), measured from before its construction to its first view painted; what the
// 1.6 million points between the two add, per point, is the cost of a point whatever the
// window's widgets cost at any size. The bare program (--bare ROWS) holds the same points as
// 200 arrays of x and y doubles, each sized once and filled row by row.
//
// Prints on its last line: load_ms=N frame_ms=N peak_mb=N bytes_per_point=N
// bare_bytes_per_point=N memory_ratio=N (bytes_per_point over bare_bytes_per_point)
// Usage: bench_graph [frames]
namespace {

constexpr int Series = 200;
constexpr int FewRows = 2000;

// Pans by a twentieth of the range and zooms by wheel steps, in and out, one redraw each.
std::vector<double> frameTimes(Chart *chart, int frames)
{
    auto *plot = static_cast<QCustomPlot *>(chart->canvas());
    std::vector<double> times;
    for (int f = 0; f < frames; ++f) {
        // Right, in, left by as much, out again: the view stays over the whole run.
        switch (f % 4) {
        case 0:
            plot->xAxis->moveRange(plot->xAxis->range().size() * 0.05);
            break;
        case 1:
            plot->xAxis->scaleRange(0.85);
            break;
        case 2:
            plot->xAxis->moveRange(-plot->xAxis->range().size() * 0.05 / 0.85);
            break;
        default:
            plot->xAxis->scaleRange(1 / 0.85);
            break;
        }
        QElapsedTimer frame;
        frame.start();
        plot->replot(QCustomPlot::rpImmediateRefresh);
        times.push_back(milliseconds(frame));
    }
    return times;
}

// What the process holds now, in megabytes, the heap's free memory given back first.
double heldMegabytes()
{
    ::malloc_trim(0);
    return statusMegabytes("VmRSS:");
}

// The bare program: what 200 arrays of (x, y) pairs for `rows` rows add to the process.
double bareMegabytes(int rows)
{
    const double before = heldMegabytes();
    std::vector<std::vector<std::array<double, 2>>> series(Series);
    for (auto &points : series)
        points.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        for (auto &points : series)
            points.push_back({40197.0 + row / 1440.0, 0.001 * row});
    }
    return heldMegabytes() - before;
}

// What the graph window of the plate with `rows` rows holds once its first view is painted;
// negative when it could not be opened.
double windowMegabytes(int rows)
{
    NetserverProcess server;
    TestSession session;
    if (!startDemoAndLogOn(server, session.client))
        return -1;
    if (rows != DemoPlateRows && !resizeDemoPlate(server.databasePath(), rows))
        return -1;
    const double before = heldMegabytes();
    TGraphForm form(nullptr,
                    MeasurementQuery::forChannel(QStringLiteral("VX-2026-0137"),
                                                 QStringLiteral("5"), 0, false, QString()),
                    false);
    if (form.LoadFailed)
        return -1;
    PaintWatch watch(form.findChild<Chart *>(QStringLiteral("Chart10"))->canvas());
    form.show();
    watch.waitForPaint();
    return heldMegabytes() - before;
}

// Runs this program in a process of its own with the arguments; the number it prints.
double measuredApart(const QStringList &arguments)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble();
}

// The megabytes of `kind` ("--window" or "--bare") at the two sizes, as bytes per point.
double bytesPerPoint(const char *kind)
{
    const double few = measuredApart({QLatin1String(kind), QString::number(FewRows)});
    const double all = measuredApart({QLatin1String(kind), QString::number(DemoPlateRows)});
    if (few < 0 || all < 0)
        return -1;
    return (all - few) * 1024 * 1024 / (double(DemoPlateRows - FewRows) * Series);
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    ExceptionLog app(argc, argv);
    const bool window = argc > 2 && std::strcmp(argv[1], "--window") == 0;
    const bool bare = argc > 2 && std::strcmp(argv[1], "--bare") == 0;
    if (window || bare) {
        const int rows = std::atoi(argv[2]);
        const double megabytes = window ? windowMegabytes(rows) : bareMegabytes(rows);
        std::printf("%.3f\n", megabytes);
        return megabytes < 0 ? 1 : 0;
    }
    const int frames = argc > 1 ? std::max(4, std::atoi(argv[1])) : 40;
    const double windowBytes = bytesPerPoint("--window");
    const double bareBytes = bytesPerPoint("--bare");
    if (windowBytes <= 0 || bareBytes <= 0) {
        std::fprintf(stderr, "the memory of the window or of the bare program was not measured\n");
        return 1;
    }

    NetserverProcess server;
    TestSession session;
    if (!startDemoAndLogOn(server, session.client))
        return 1;
    const double before = statusMegabytes("VmRSS:");

    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<TGraphForm> form(
        new TGraphForm(nullptr,
                       MeasurementQuery::forChannel(QStringLiteral("VX-2026-0137"),
                                                    QStringLiteral("5"), 0, false, QString()),
                       false));
    if (form->LoadFailed)
        return 1;
    const double constructed = milliseconds(clock);
    // The first view is the ten group charts; the last of them painted means all are.
    PaintWatch watch(form->findChild<Chart *>(QStringLiteral("Chart10"))->canvas());
    form->show();
    watch.waitForPaint();
    const double loadMs = milliseconds(clock);
    const GraphSeriesStore *curves =
        form->findChild<GraphSeriesStore *>(QStringLiteral("SeriesList"));
    long points = 0;
    for (int i = 0; i < curves->count(); ++i)
        points += curves->series(i)->count();
    const bool groups = form->findChild<QAction *>(QStringLiteral("MultiWindowView1"))->isChecked();
    if (curves->count() != Series || points != long(Series) * DemoPlateRows || !groups) {
        std::fprintf(stderr, "unexpected window: %d series, %ld points, groups view %d\n",
                     curves->count(), points, int(groups));
        return 1;
    }

    // The single view: every series on one chart, filling the window.
    clock.restart();
    form->findChild<QAction *>(QStringLiteral("SingleWindow1"))->trigger();
    Chart *single = form->findChild<Chart *>(QStringLiteral("ChartSingle1"));
    single->replotNow();
    const double switchMs = milliseconds(clock);
    const std::vector<double> designSize = frameTimes(single, frames);
    form->resize(1600, 900);
    QCoreApplication::processEvents();
    single->replotNow();
    const std::vector<double> large = frameTimes(single, frames);

    // A refresh that brings the same 10,000 rows again.
    clock.restart();
    form->findChild<QAction *>(QStringLiteral("RefreshNow1"))->trigger();
    const double refreshMs = milliseconds(clock);

    std::printf("window: %d series, %ld points; memory before construction %.0f MB\n",
                curves->count(), points, before);
    std::printf("construction (two requests, rows into the series): %.0f ms\n", constructed);
    std::printf("first view (ten group charts) shown and painted: %.0f ms\n", loadMs);
    std::printf("switch to the single view and draw it: %.0f ms\n", switchMs);
    std::printf("single view redraw after a pan or zoom step, median of %d: %.1f ms at 1010 x 556,"
                " %.1f ms at 1600 x 900\n",
                frames, medianOf(designSize), medianOf(large));
    std::printf("refresh with the same rows: %.0f ms\n", refreshMs);
    std::printf("memory a point costs: the window %.1f bytes, the bare program %.1f bytes\n",
                windowBytes, bareBytes);
    std::printf("load_ms=%.0f frame_ms=%.1f peak_mb=%.0f bytes_per_point=%.1f "
                "bare_bytes_per_point=%.1f memory_ratio=%.2f\n",
                loadMs, medianOf(designSize), statusMegabytes("VmHWM:"), windowBytes, bareBytes,
                windowBytes / bareBytes);
    std::fflush(stdout);
    form.reset();
    return 0;
}
