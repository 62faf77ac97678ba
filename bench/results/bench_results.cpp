#include "app/zel.h"
#include "observer/results.h"
#include "platform/ExceptionLog.h"
#include "platform/TcpClient.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/ProcessMemory.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

// The measurement table of the demo's whole plate (VX-2026-0137 on device 5: 200 wells,
// 10,000 rows, 206 columns), loaded from the stand-in server it starts: the time from the
// window's construction to the window shown and painted, the process's peak memory, the
// time of a page of scrolling, of a Refresh, and the times to write the table as .xls and .csv.
// Prints on its last line: load_ms=N peak_mb=N xls_ms=N csv_ms=N
// Usage: bench_results [folder for the files]

int main(int argc, char **argv)
{
    preferOffscreen();
    ExceptionLog app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();

    NetserverProcess server;
    TZelForm zel;
    if (!startDemoAndLogOn(server, *zel.tcpClient))
        return 1;
    const double before = statusMegabytes("VmRSS:");

    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<TResultForm> form(new TResultForm(
        &zel, false, QString(), 0, QStringLiteral("VX-2026-0137"), QStringLiteral("5")));
    if (form->LoadFailed)
        return 1;
    const double constructed = milliseconds(clock);
    Grid *grid = form->findChild<Grid *>(QStringLiteral("ResultGrid1"));
    GridView *view = grid->view();
    PaintWatch watch(view->viewport());
    form->show();
    watch.waitForPaint();
    const double loadMs = milliseconds(clock);
    const double shownPeak = statusMegabytes("VmHWM:");
    const int rows = grid->model()->rowCount();
    const int columns = grid->model()->columnCount();
    if (rows != 10000 || columns != 206) {
        std::fprintf(stderr, "unexpected table: %d rows, %d columns\n", rows, columns);
        return 1;
    }

    // Scrolling: a page down and a page right, each repainted at once, many times over.
    constexpr int Steps = 200;
    clock.restart();
    for (int step = 0; step < Steps; ++step) {
        QScrollBar *bar = step % 2 ? view->horizontalScrollBar() : view->verticalScrollBar();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        view->viewport()->repaint();
    }
    const double scrollMs = milliseconds(clock) / Steps;

    // Refresh of the shown window: the same rows again, the header rebuilt by the first.
    clock.restart();
    form->btnRefreshClick();
    const double refreshMs = milliseconds(clock);
    if (grid->model()->rowCount() != rows)
        return 1;

    const QString xls = folder + QStringLiteral("/results.xls");
    clock.restart();
    GridExport::write(GridExportFormat::Excel, xls, *grid, form->ExperimentId);
    const double xlsMs = milliseconds(clock);
    const QString csv = folder + QStringLiteral("/results.csv");
    clock.restart();
    GridExport::write(GridExportFormat::Csv, csv, *grid, form->ExperimentId);
    const double csvMs = milliseconds(clock);

    std::printf("table: %d rows x %d columns; memory before construction %.0f MB\n", rows, columns,
                before);
    std::printf("construction (request, reply, rows into the table): %.0f ms\n", constructed);
    std::printf("peak memory once shown: %.0f MB\n", shownPeak);
    std::printf("scrolling: %.1f ms per page step and repaint (%d steps)\n", scrollMs, Steps);
    std::printf("refresh of the shown table: %.0f ms\n", refreshMs);
    std::printf("files: %.1f MB .xls, %.1f MB .csv\n", QFileInfo(xls).size() / 1048576.0,
                QFileInfo(csv).size() / 1048576.0);
    std::printf("load_ms=%.0f peak_mb=%.0f xls_ms=%.0f csv_ms=%.0f\n", loadMs,
                statusMegabytes("VmHWM:"), xlsMs, csvMs);
    std::fflush(stdout);
    form.reset();
    return 0;
}
