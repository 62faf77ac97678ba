#include "platform/chart/SeriesDataText.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartGridModel.h"
#include "platform/chart/ChartPlot.h"
#include "platform/files/SaveFile.h"
#include "platform/text/AnsiText.h"

namespace {

QByteArray field(const QString &text)
{
    QByteArray bytes = toAnsi(text);
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') ||
        bytes.contains('\r')) {
        bytes.replace("\"", "\"\"");
        bytes = '"' + bytes + '"';
    }
    return bytes;
}

QByteArray xText(double x)
{
    const QDateTime at = chartDateTime(x);
    return toAnsi(at.toString(at.time().msec() == 0 ? QStringLiteral("yyyy-MM-dd hh:mm:ss")
                                                    : QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
}

// Stops at the first failed write, which the file keeps for its commit.
void writeSeriesDataText(const Chart &chart, QIODevice &device)
{
    // The grid's own view of the chart, so that the table and the file always agree.
    ChartGridModel grid(const_cast<Chart *>(&chart));
    const int columns = grid.columnCount();
    const int rows = grid.rowCount();
    QByteArray line;
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            line += ',';
        line += field(grid.headerData(c, Qt::Horizontal).toString());
    }
    line += "\r\n";
    // Written in blocks of lines: a data sheet of two million values never sits in memory
    // as one text.
    QByteArray block = line;
    for (int r = 0; r < rows; ++r) {
        line.clear();
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                line += ',';
            const QVariant value = grid.data(grid.index(r, c), Qt::EditRole);
            if (!value.isValid())
                continue;
            line += ChartGridModel::isYColumn(c)
                        ? QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest)
                        : xText(value.toDouble());
        }
        block += line;
        block += "\r\n";
        if (block.size() > (1 << 16)) {
            if (device.write(block) != block.size())
                return;
            block.clear();
        }
    }
    device.write(block);
}

} // namespace

void saveSeriesDataText(const Chart &chart, const QString &fileName)
{
    SaveFile file(fileName);
    writeSeriesDataText(chart, file);
    file.commit();
}
