#include "app/zel.h"
#include "platform/ExceptionLog.h"
#include "platform/connection/TcpClient.h"
#include "platform/chart/Chart.h"
#include "platform/chart/LineSeries.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/Component.h"
#include "tests/support/ProcessMemory.h"
#include "workshop/workshop.h"
#include "workshop/worksheet.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>

#include <cstdio>
#include <memory>

// The workshop of the demo's whole plate (VX-2026-0137 on device 5: 200 wells, 10,000 rows),
// from the stand-in server it starts: the time from the window's construction to the window
// shown and painted; then 50 Data Sheet columns moved onto the Work Sheet and the time of Draw
// to the chart painted; the process's peak memory. Also the time of the Average laid over the
// 50 curves.
// Prints on its last line: open_ms=N draw_ms=N peak_mb=N

int main(int argc, char **argv)
{
    preferOffscreen();
    ExceptionLog app(argc, argv);

    NetserverProcess server;
    TZelForm zel;
    if (!startDemoAndLogOn(server, zel.connection()))
        return 1;
    const double before = statusMegabytes("VmRSS:");

    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<TWorkshopForm> form(
        new TWorkshopForm(&zel, false, QString(), QStringLiteral("VX-2026-0137")));
    if (form->LoadFailed)
        return 1;
    const double constructed = milliseconds(clock);
    GridModel *dataSheet = component<Grid>(form.get(), "ResultGrid1")->model();
    GridModel *workSheet = component<Grid>(form.get(), "WorkGrid1")->model();
    Chart *chart = component<Chart>(form.get(), "Chart1");
    PaintWatch sheetPainted(component<Grid>(form.get(), "ResultGrid1")->view()->viewport());
    form->show();
    sheetPainted.waitForPaint();
    const double openMs = milliseconds(clock);
    const int rows = dataSheet->rowCount();
    const int columns = dataSheet->columnCount();
    if (rows != 10000 || columns != 201) {
        std::fprintf(stderr, "unexpected Data Sheet: %d rows, %d columns\n", rows, columns);
        return 1;
    }

    // Fifty wells moved over, as the drops of fifty plain drags leave the two sheets.
    constexpr int Moved = 50;
    for (int i = 0; i < Moved; ++i) {
        workSheet->insertColumn(workSheet->columnCount(), dataSheet->column(1 + i * 3));
        dataSheet->removeColumns(1 + i * 3, 1);
    }
    if (workSheet->columnCount() != Moved + 1)
        return 1;

    PaintWatch chartPainted(chart->canvas());
    clock.restart();
    component<QPushButton>(form.get(), "btnDraw")->click();
    chart->replotNow();
    chartPainted.waitForPaint();
    const double drawMs = milliseconds(clock);
    qsizetype points = 0;
    for (const LineSeries *series : component<WorkSheet>(form.get(), "Panel1")->dataSeries())
        points += series->count();

    clock.restart();
    component<QAction>(form.get(), "Average1")->trigger();
    chart->replotNow();
    const double averageMs = milliseconds(clock);

    std::printf("Data Sheet: %d rows x %d columns; memory before construction %.0f MB\n", rows,
                columns, before);
    std::printf("construction (record, measurements, both sheets): %.0f ms\n", constructed);
    std::printf("Draw of %d columns (%lld points) to the chart painted: %.0f ms\n", Moved,
                static_cast<long long>(points), drawMs);
    std::printf("Average over the %d curves, drawn again and redrawn: %.0f ms\n", Moved, averageMs);
    std::printf("open_ms=%.0f draw_ms=%.0f peak_mb=%.0f\n", openMs, drawMs,
                statusMegabytes("VmHWM:"));
    std::fflush(stdout);
    form.reset();
    return 0;
}
