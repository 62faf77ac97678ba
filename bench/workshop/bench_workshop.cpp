#include "app/zel.h"
#include "bench/reference/OpenRounds.h"
#include "net/netio.h"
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
#include <vector>

// The workshop of the demo's whole plate (VX-2026-0137 on device 5: 200 wells, 10,000 rows),
// from the stand-in server it starts: the time from the window's construction to the window
// shown and painted, against the bare table of the same measurement reply (bench/reference),
// opened in turn with it eleven times (the figures are medians); then 50 Data Sheet columns
// moved onto the Work Sheet and the time of Draw to the chart painted; the process's peak
// memory. Also the time of the Average laid over the 50 curves.
// Prints on its last line: open_ms=N bare_ms=N open_ratio=N (open over bare) draw_ms=N
// peak_mb=N

int main(int argc, char **argv)
{
    preferOffscreen();
    ExceptionLog app(argc, argv);

    NetserverProcess server;
    TZelForm zel;
    if (!startDemoAndLogOn(server, zel.connection()))
        return 1;
    BareTable bare;
    if (!bare.connect(server.port(), NetserverProcess::password()))
        return 1;
    const QByteArray request = DbapiRequest::measurements("VX-2026-0137", false, "5", "Primary");

    // The workshop and the bare table take turns; the last workshop stays for the rest.
    constexpr int Rounds = 11;
    OpenRounds opens;
    std::unique_ptr<TWorkshopForm> form;
    double constructed = 0;
    if (!timeOpensInTurn(
            bare, request, 10000, 206, Rounds, opens, [&] { form.reset(); },
            [&]() -> QAbstractItemView * {
                QElapsedTimer clock;
                clock.start();
                form.reset(
                    new TWorkshopForm(&zel, false, QString(), QStringLiteral("VX-2026-0137")));
                constructed = milliseconds(clock);
                if (form->LoadFailed)
                    return nullptr;
                return component<Grid>(form.get(), "ResultGrid1")->view();
            }))
        return 1;
    const double before = opens.memoryBefore;
    const double openMs = medianOf(opens.window);
    const double bareMs = medianOf(opens.bare);
    GridModel *dataSheet = component<Grid>(form.get(), "ResultGrid1")->model();
    GridModel *workSheet = component<Grid>(form.get(), "WorkGrid1")->model();
    Chart *chart = component<Chart>(form.get(), "Chart1");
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
    QElapsedTimer clock;
    clock.start();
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
    std::printf("construction (record, measurements, both sheets), the last: %.0f ms\n",
                constructed);
    printOpens("construction to painted (record, measurements, both sheets, first paint)", opens);
    std::printf("Draw of %d columns (%lld points) to the chart painted: %.0f ms\n", Moved,
                static_cast<long long>(points), drawMs);
    std::printf("Average over the %d curves, drawn again and redrawn: %.0f ms\n", Moved, averageMs);
    std::printf("open_ms=%.0f bare_ms=%.0f open_ratio=%.2f draw_ms=%.0f peak_mb=%.0f\n", openMs,
                bareMs, openMs / bareMs, drawMs, statusMegabytes("VmHWM:"));
    std::fflush(stdout);
    form.reset();
    return 0;
}
