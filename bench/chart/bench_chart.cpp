#include "platform/chart/Chart.h"
#include "platform/chart/LineSeries.h"
#include "platform/chart/QCustomPlotInclude.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

// Builds a chart of 200 series x 10,000 points (2 million points) the way a loading window
// does, one measurement row at a time, shows it, then pans and zooms it step by step and
// times each redraw; then turns its 3-D view step by step, as a rotating drag does, and
// times each redraw again. Prints the build time (to the first picture), the median time of
// one flat redraw, the 3-D redraw's median against it, and the peak memory.
// Usage: bench_chart [series] [points] [frames]   (QT_QPA_PLATFORM=offscreen is fine).
namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The process' peak resident memory, in MB.
long peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int seriesCount = argc > 1 ? std::atoi(argv[1]) : 200;
    const int points = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int frames = argc > 3 ? std::atoi(argv[3]) : 30;

    QElapsedTimer clock;
    clock.start();
    Chart chart;
    ChartSettings look = chart.settings();
    look.backgroundStart = QColor(0xBC, 0xDB, 0xFF);
    look.backgroundEnd = Qt::gray;
    look.bottomAxis.title = QStringLiteral("Time");
    look.leftAxis.title = QStringLiteral("Absorbance");
    look.legend.title = QStringLiteral("Wells");
    look.legend.checkBoxes = true;
    chart.setSettings(look);
    std::vector<std::unique_ptr<LineSeries>> series;
    for (int i = 0; i < seriesCount; ++i) {
        series.push_back(std::make_unique<LineSeries>());
        LineSeries *s = series.back().get();
        s->setTitle(QStringLiteral("Well %1").arg(i + 1));
        s->setColor(QColor::fromHsv((i * 37) % 360, 200, 200));
        s->setPointLabel(s->title());
        s->setPointsVisible(true);
        chart.addSeries(s);
    }
    // One row a minute, as a long run of measurements; every 97th value of a well missing.
    for (int row = 0; row < points; ++row) {
        const double x = 45000 + row / 1440.0;
        for (int i = 0; i < seriesCount; ++i) {
            if ((row + i) % 97 == 0)
                series[i]->addNull(x);
            else
                series[i]->addPoint(x, 0.1 + 0.004 * i + 0.05 * std::sin(row / 300.0 + i));
        }
    }
    chart.resize(1000, 600);
    chart.show();
    chart.replotNow();
    const double buildMs = clock.nsecsElapsed() / 1e6;

    auto *plot = static_cast<QCustomPlot *>(chart.canvas());
    // Pans by a twentieth of the range and wheel steps in and out, one redraw each.
    const auto frameTimes = [&] {
        std::vector<double> times;
        for (int f = 0; f < frames; ++f) {
            if (f % 2 == 0)
                plot->xAxis->moveRange(plot->xAxis->range().size() * (f % 4 == 0 ? 0.05 : -0.05));
            else
                plot->xAxis->scaleRange(f % 4 == 1 ? 0.85 : 1 / 0.85);
            QElapsedTimer frame;
            frame.start();
            plot->replot(QCustomPlot::rpImmediateRefresh);
            times.push_back(frame.nsecsElapsed() / 1e6);
        }
        return times;
    };
    // The graph window opens with point markers shown: the figure that counts. Lines
    // alone for comparison.
    const std::vector<double> withPoints = frameTimes();
    // A rotating drag: the angles move a few degrees a step, back and forth, one redraw each.
    chart.setView3D(true);
    chart.replotNow();
    std::vector<double> turning;
    for (int f = 0; f < frames; ++f) {
        const double step = (f % 20 < 10 ? f % 10 : 10 - f % 10) * 3.0;
        chart.setViewAngles(Chart::DefaultRotation + step, Chart::DefaultElevation + step / 2);
        QElapsedTimer frame;
        frame.start();
        plot->replot(QCustomPlot::rpImmediateRefresh);
        turning.push_back(frame.nsecsElapsed() / 1e6);
    }
    chart.setView3D(false);
    for (const auto &s : series)
        s->setPointsVisible(false);
    chart.replotNow();
    const std::vector<double> linesOnly = frameTimes();
    std::printf("series=%d points=%d frames=%d lines_only_frame_ms=%.1f fastest_frame_ms=%.1f\n",
                seriesCount, points, frames, median(linesOnly),
                *std::min_element(withPoints.begin(), withPoints.end()));
    std::printf("frame3d_ms=%.1f\n", median(turning));
    std::printf("build_ms=%.0f frame_ms=%.1f frame3d_ratio=%.2f peak_mb=%ld\n", buildMs,
                median(withPoints), median(turning) / median(withPoints), peakMegabytes());
    return 0;
}
