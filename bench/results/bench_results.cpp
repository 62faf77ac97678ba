#include "app/zel.h"
#include "bench/reference/OpenRounds.h"
#include "net/netio.h"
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
#include <vector>

// The measurement table of the demo's whole plate (VX-2026-0137 on device 5: 200 wells,
// 10,000 rows, 206 columns), loaded from the stand-in server it starts: the time from the
// window's construction to the window shown and painted, against the bare table of the same
// reply (bench/reference) opened in turn with it; the process's peak memory; the time of a
// page of scrolling; a Refresh of the shown table to painted against a Refresh of the same
// window hidden; the times to write the table as .xls and .csv; and the peak memory of each
// of the six exports against the peak once the table was shown. Opens and refreshes run
// eleven times each, in turn; their figures are medians.
// Prints on its last line: load_ms=N bare_ms=N open_ratio=N (load over bare)
// refresh_shown_ms=N refresh_hidden_ms=N refresh_shown_ratio=N (shown over hidden) peak_mb=N
// xls_ms=N csv_ms=N shown_peak_mb=N export_peak_mb=N (the highest of the exports)
// export_peak_ratio=N (that over shown_peak_mb)
// Usage: bench_results [--rows N] [folder for the files]
// --rows gives the plate N rows (1 to 65,535) before the table is opened: its first rows, or
// its rows again, a week later each time, after its own.

namespace {

// Opens and refreshes timed, each; their medians are the figures.
constexpr int Rounds = 11;

} // namespace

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
    BareTable bare;
    if (!bare.connect(server.port(), NetserverProcess::password()))
        return 1;
    const QString experimentId = QStringLiteral("VX-2026-0137");
    const QByteArray request =
        DbapiRequest::measurements(experimentId.toLatin1(), false, "5", "Primary");

    // The window and the bare table take turns; the last window stays for the rest.
    OpenRounds opens;
    std::unique_ptr<TResultForm> form;
    if (!timeOpensInTurn(
            bare, request, plateRows, 206, Rounds, opens, [&] { form.reset(); },
            [&]() -> QAbstractItemView * {
                form.reset(new TResultForm(
                    &zel, MeasurementQuery::forChannel(experimentId, QStringLiteral("5"), 0, false,
                                                       QString())));
                if (form->LoadFailed)
                    return nullptr;
                return form->findChild<Grid *>(QStringLiteral("ResultGrid1"))->view();
            }))
        return 1;
    const double before = opens.memoryBefore;
    const double shownPeak = statusMegabytes("VmHWM:");
    Grid *grid = form->findChild<Grid *>(QStringLiteral("ResultGrid1"));
    GridView *view = grid->view();
    QElapsedTimer clock;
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

    // Refresh: the same rows again, the header rebuilt by the first; of the shown window to
    // the table painted, and of the same window hidden, which paints nothing.
    auto *refresh = form->findChild<QAbstractButton *>(QStringLiteral("btnRefresh"));
    std::vector<double> shownRefreshes;
    std::vector<double> hiddenRefreshes;
    for (int round = 0; round < Rounds; ++round) {
        drainPaints(view->viewport());
        // To the table painted with the new rows, and painted again for whatever the Refresh
        // left to draw.
        PaintWatch painted(view->viewport());
        clock.restart();
        refresh->click();
        painted.waitForPaint();
        drainPaints(view->viewport());
        shownRefreshes.push_back(milliseconds(clock));
        if (grid->model()->rowCount() != rows)
            return 1;
        form->hide();
        clock.restart();
        refresh->click();
        hiddenRefreshes.push_back(milliseconds(clock));
        form->show();
        if (grid->model()->rowCount() != rows)
            return 1;
    }
    drainPaints(view->viewport());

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

    const double loadMs = medianOf(opens.window);
    const double bareMs = medianOf(opens.bare);
    const double shownRefreshMs = medianOf(shownRefreshes);
    const double hiddenRefreshMs = medianOf(hiddenRefreshes);
    std::printf("table: %d rows x %d columns; memory before construction %.0f MB\n", rows, columns,
                before);
    printOpens("construction to painted (request, reply, rows into the table, first paint)", opens);
    std::printf("peak memory once shown: %.0f MB\n", shownPeak);
    std::printf("scrolling: %.1f ms per page step and repaint (%d steps)\n", scrollMs, Steps);
    std::printf("refresh, median of %d: %.0f ms shown (to painted), %.0f ms hidden\n", Rounds,
                shownRefreshMs, hiddenRefreshMs);
    std::printf("  shown:  %s\n  hidden: %s\n", qPrintable(roundFigures(shownRefreshes)),
                qPrintable(roundFigures(hiddenRefreshes)));
    std::printf("files: %.1f MB .xls, %.1f MB .csv\n", QFileInfo(xls).size() / 1048576.0,
                QFileInfo(csv).size() / 1048576.0);
    std::printf("peak memory of each export: %s\n", qPrintable(exportPeaks.join(u", ")));
    std::printf("load_ms=%.0f bare_ms=%.0f open_ratio=%.2f refresh_shown_ms=%.0f "
                "refresh_hidden_ms=%.0f refresh_shown_ratio=%.2f peak_mb=%.0f xls_ms=%.0f "
                "csv_ms=%.0f shown_peak_mb=%.0f export_peak_mb=%.0f export_peak_ratio=%.2f\n",
                loadMs, bareMs, loadMs / bareMs, shownRefreshMs, hiddenRefreshMs,
                shownRefreshMs / hiddenRefreshMs, peakMb, xlsMs, csvMs, shownPeak, exportPeak,
                exportPeak / shownPeak);
    std::fflush(stdout);
    form.reset();
    return 0;
}
