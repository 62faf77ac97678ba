#include "common/GridFormats.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

// Fills a grid shaped like the measurement table of an experiment with 200 wells and 10,000
// measurements (206 columns: filter, date, time, blank, two temperatures, 200 wells), shown
// in its view, and times each of the six writers on it. Prints the time of each writer on
// its last line. Usage: bench_gridexport [folder for the files]
namespace {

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
    std::printf("%s\n", qPrintable(line));
    return 0;
}
