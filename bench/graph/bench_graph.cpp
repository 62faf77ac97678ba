#include "observer/graphseries.h"
#include "observer/graphview.h"
#include "platform/ExceptionLog.h"
#include "platform/connection/TcpClient.h"
#include "platform/chart/Chart.h"
#include "platform/chart/LineSeries.h"
#include "platform/chart/QCustomPlotInclude.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/TestSession.h"

#include <QAction>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

// The graph window of the demo's whole plate (VX-2026-0137 on device 5: 200 wells, 10,000
// rows, 2 million points), loaded from the stand-in server it starts: the time from the
// window's construction to its first view shown and painted, the median time of one redraw
// of the single view after each pan or zoom step (points shown, as the window opens them),
// the process's peak memory, and the time of a refresh that brings the same rows again.
// Prints on its last line: load_ms=N frame_ms=N peak_mb=N
// Usage: bench_graph [frames]
namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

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

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    ExceptionLog app(argc, argv);
    const int frames = argc > 1 ? std::max(4, std::atoi(argv[1])) : 40;

    NetserverProcess server;
    TestSession session;
    if (!startDemoAndLogOn(server, session.client))
        return 1;
    const double before = statusMegabytes("VmRSS:");

    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<TGraphForm> form(new TGraphForm(
        nullptr, false, QString(), 0, QStringLiteral("VX-2026-0137"), QStringLiteral("5"), false));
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
    if (curves->count() != 200 || points != 2000000 || !groups) {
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
                frames, median(designSize), median(large));
    std::printf("refresh with the same rows: %.0f ms\n", refreshMs);
    std::printf("load_ms=%.0f frame_ms=%.1f peak_mb=%.0f\n", loadMs, median(designSize),
                statusMegabytes("VmHWM:"));
    std::fflush(stdout);
    form.reset();
    return 0;
}
