#include "app/zel.h"
#include "observer/results.h"
#include "platform/ExceptionLog.h"
#include "platform/connection/TcpClient.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/DemoPlate.h"
#include "tests/support/ProcessMemory.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

// The measurement table of the demo's whole plate (VX-2026-0137 on device 5: 200 wells,
// 10,000 rows, 206 columns), loaded from the stand-in server it starts: the time from the
// window's construction to the window shown and painted, the process's peak memory, the
// time of a page of scrolling, of a Refresh, the times to write the table as .xls and .csv,
// and the peak memory of each of the six exports against the peak once the table was shown.
// Prints on its last line: load_ms=N peak_mb=N xls_ms=N csv_ms=N shown_peak_mb=N
// export_peak_mb=N (the highest of the exports) export_peak_ratio=N (that over shown_peak_mb)
// Usage: bench_results [--rows N] [folder for the files]
// --rows gives the plate N rows (1 to 65,535) before the table is opened: its first rows, or
// its rows again, a week later each time, after its own.

int main(int argc, char **argv)
{
    preferOffscreen();
    ExceptionLog app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    int plateRows = DemoPlateRows;
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--rows")) {
        plateRows = arguments.at(1).toInt();
        arguments.remove(0, 2);
        if (plateRows < 1 || plateRows > 65535) {
            std::fprintf(stderr, "--rows expects a number from 1 to 65535\n");
            return 1;
        }
    }
    QTemporaryDir temporary;
    const QString folder = arguments.value(0, temporary.path());

    NetserverProcess server;
    TZelForm zel;
    if (!startDemoAndLogOn(server, zel.connection()))
        return 1;
    if (plateRows != DemoPlateRows && !resizeDemoPlate(server.databasePath(), plateRows))
        return 1;
    const double before = statusMegabytes("VmRSS:");

    QElapsedTimer clock;
    clock.start();
    const QString experimentId = QStringLiteral("VX-2026-0137");
    std::unique_ptr<TResultForm> form(
        new TResultForm(&zel, false, QString(), 0, experimentId, QStringLiteral("5")));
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
    if (rows != plateRows || columns != 206) {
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
    form->findChild<QAbstractButton *>(QStringLiteral("btnRefresh"))->click();
    const double refreshMs = milliseconds(clock);
    if (grid->model()->rowCount() != rows)
        return 1;

    const QString xls = folder + QStringLiteral("/results.xls");
    clock.restart();
    GridExport::write(GridExportFormat::Excel, xls, *grid, experimentId);
    const double xlsMs = milliseconds(clock);
    const QString csv = folder + QStringLiteral("/results.csv");
    clock.restart();
    GridExport::write(GridExportFormat::Csv, csv, *grid, experimentId);
    const double csvMs = milliseconds(clock);
    const double peakMb = statusMegabytes("VmHWM:");

    // Each export on its own: the peak it reaches from what the process holds once the
    // others are done.
    double exportPeak = 0;
    QStringList exportPeaks;
    for (const GridExportFormat format : GridExport::formats()) {
        const QString file = folder + QStringLiteral("/peak.") + GridExport::extension(format);
        resetPeakMemory();
        const double held = statusMegabytes("VmRSS:");
        GridExport::write(format, file, *grid, experimentId);
        const double peak = statusMegabytes("VmHWM:");
        QFile::remove(file);
        exportPeaks.append(QStringLiteral("%1 %2 MB (from %3 MB)")
                               .arg(GridExport::extension(format))
                               .arg(peak, 0, 'f', 0)
                               .arg(held, 0, 'f', 0));
        exportPeak = std::max(exportPeak, peak);
    }

    std::printf("table: %d rows x %d columns; memory before construction %.0f MB\n", rows, columns,
                before);
    std::printf("construction (request, reply, rows into the table): %.0f ms\n", constructed);
    std::printf("peak memory once shown: %.0f MB\n", shownPeak);
    std::printf("scrolling: %.1f ms per page step and repaint (%d steps)\n", scrollMs, Steps);
    std::printf("refresh of the shown table: %.0f ms\n", refreshMs);
    std::printf("files: %.1f MB .xls, %.1f MB .csv\n", QFileInfo(xls).size() / 1048576.0,
                QFileInfo(csv).size() / 1048576.0);
    std::printf("peak memory of each export: %s\n", qPrintable(exportPeaks.join(u", ")));
    std::printf("load_ms=%.0f peak_mb=%.0f xls_ms=%.0f csv_ms=%.0f shown_peak_mb=%.0f "
                "export_peak_mb=%.0f export_peak_ratio=%.2f\n",
                loadMs, peakMb, xlsMs, csvMs, shownPeak, exportPeak, exportPeak / shownPeak);
    std::fflush(stdout);
    form.reset();
    return 0;
}
