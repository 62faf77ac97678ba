#include "common/GridFormats.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "tests/support/ProcessMemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// Fills a grid shaped like the measurement table of an experiment with 200 wells and 10,000
// measurements (206 columns: filter, date, time, blank, two temperatures, 200 wells), shown
// in its view, and times each of the six writers on it. Then writes the spreadsheet and the
// comma-separated text of the grid in turn, several rounds, and compares the spreadsheet's
// median time with the comma-separated text's, and the memory the spreadsheet's write adds
// to the process (its peak during the write over what it held before) with the size of the
// file. Prints on its last line the time of each writer and
// xls_ratio=N (spreadsheet time / comma-separated time) xls_extra_mb_per_file_mb=N.
// Usage: bench_gridexport [folder for the files]
namespace {

constexpr int Rounds = 5;

void fill(GridModel &model)
{
    const auto three = gridNumberFormat(QStringLiteral("0.000"));
    const auto temperature = gridNumberFormat(QStringLiteral("00.0"));
    QList<GridColumn> columns = {
        GridColumn::texts(QStringLiteral("Filter Type")),
        GridColumn::values(QStringLiteral("Date created"), gridDateFormat()),
        GridColumn::values(QStringLiteral("Time created"), gridTimeFormat()),
        GridColumn::values(QStringLiteral("Blank"), three),
        GridColumn::values(QStringLiteral("Cover C°"), temperature),
        GridColumn::values(QStringLiteral("Cassette C°"), temperature),
    };
    for (int well = 1; well <= 200; ++well)
        columns.append(GridColumn::values(QStringLiteral("Well %1").arg(well), three));
    model.setColumns(columns);
    const QString filter = QStringLiteral("#1: 405nm, Indigo");
    for (int r = 0; r < 10000; ++r) {
        GridRowEditor row = model.appendRow();
        row.setText(0, filter);
        row.setValue(1, 45270.0 + r / 1440);
        row.setValue(2, (r % 1440) / 1440.0);
        row.setValue(3, 0.0412);
        row.setValue(4, 37.1 + (r % 7) * 0.1);
        row.setValue(5, 38.0 - (r % 5) * 0.1);
        for (int well = 0; well < 200; ++well)
            row.setValue(6 + well, 0.1 + std::fmod(r * 0.00037 + well * 0.0113, 2.5));
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();

    Grid grid;
    grid.resize(900, 600);
    grid.show();
    QElapsedTimer timer;
    timer.start();
    fill(*grid.model());
    QApplication::processEvents();
    const qint64 fillMs = timer.elapsed();
    timer.restart();
    grid.view()->sizeColumnsToContents();
    const qint64 sizeMs = timer.elapsed();
    timer.restart();
    grid.copyToClipboard();
    const qint64 copyMs = timer.elapsed();
    std::printf("rows=%d columns=%d fill_shown_ms=%lld size_columns_ms=%lld copy_ms=%lld\n",
                grid.model()->rowCount(), grid.model()->columnCount(), fillMs, sizeMs, copyMs);

    const QList<std::pair<GridExportFormat, const char *>> order = {
        {GridExportFormat::Csv, "csv"}, {GridExportFormat::Ascii, "txt"},
        {GridExportFormat::Rtf, "rtf"}, {GridExportFormat::Html, "html"},
        {GridExportFormat::Xml, "xml"}, {GridExportFormat::Excel, "xls"},
    };
    QString line;
    for (const auto &[format, key] : order) {
        const QString path = folder + QStringLiteral("/bench.") + GridExport::extension(format);
        timer.restart();
        GridExport::write(format, path, grid, QStringLiteral("17"));
        const qint64 ms = timer.elapsed();
        std::printf("%s: %lld ms, %.1f MB\n", key, ms, QFileInfo(path).size() / 1048576.0);
        line += QStringLiteral("%1%2_ms=%3")
                    .arg(line.isEmpty() ? QString() : QStringLiteral(" "), QLatin1String(key),
                         QString::number(ms));
    }

    // The spreadsheet against the comma-separated text, in turns whose order swaps every
    // round, so that the machine's noise falls on both alike.
    const QString xls = folder + QStringLiteral("/round.xls");
    const QString csv = folder + QStringLiteral("/round.csv");
    std::vector<double> xlsMs;
    std::vector<double> csvMs;
    double extraMb = 0;
    double fileMb = 0;
    for (int round = 0; round < Rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            if ((round + turn) % 2 == 0) {
                timer.restart();
                GridExport::write(GridExportFormat::Csv, csv, grid, QStringLiteral("17"));
                csvMs.push_back(timer.nsecsElapsed() / 1e6);
                continue;
            }
            resetPeakMemory();
            const double before = statusMegabytes("VmRSS:");
            timer.restart();
            GridExport::write(GridExportFormat::Excel, xls, grid, QStringLiteral("17"));
            xlsMs.push_back(timer.nsecsElapsed() / 1e6);
            // The largest of the rounds: a peak is what the user's machine must have.
            extraMb = std::max(extraMb, statusMegabytes("VmHWM:") - before);
            fileMb = QFileInfo(xls).size() / 1048576.0;
        }
    }
    std::printf("rounds: %d; .xls median %.1f ms, .csv median %.1f ms; .xls adds at most %.1f MB "
                "for a %.1f MB file\n",
                Rounds, median(xlsMs), median(csvMs), extraMb, fileMb);
    std::printf("%s xls_ratio=%.2f xls_extra_mb_per_file_mb=%.3f\n", qPrintable(line),
                median(xlsMs) / median(csvMs), extraMb / fileMb);
    return 0;
}
