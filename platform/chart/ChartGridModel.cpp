/*
 * Keeps a snapshot of the chart's series, as guarded pointers, and of the longest series' point
 * count, and checks each new look at the chart against it in follow(). The constructor runs
 * follow() once and then on every seriesChanged signal. A column maps to a series by column / 2
 * and to its x or y by the column's parity. data() and headerData() read the series live, so the
 * snapshot only decides which change signals the views get.
 */
#include "platform/chart/ChartGridModel.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartPlot.h"
#include "platform/chart/LineSeries.h"

#include <QLocale>

#include <algorithm>

namespace {

QList<QPointer<LineSeries>> seriesOf(const Chart *chart)
{
    // Guarded pointers let a later comparison notice a series destroyed since the snapshot,
    // because its stored entry turns null.
    QList<QPointer<LineSeries>> list;
    if (chart) {
        for (LineSeries *s : chart->series())
            list.append(s);
    }
    return list;
}

int rowsOf(const QList<QPointer<LineSeries>> &series)
{
    // The longest series sets the row count; an empty chart, or one whose entries are all null,
    // gives 0 rows.
    int rows = 0;
    for (const QPointer<LineSeries> &s : series) {
        if (s)
            rows = std::max(rows, s->count());
    }
    return rows;
}

} // namespace

ChartGridModel::ChartGridModel(Chart *chart, QObject *parent)
    : QAbstractTableModel(parent)
    , m_chart(chart)
    , m_xText([](double x) {
        const QDateTime at = chartDateTime(x);
        return QLocale().toString(at.date(), QLocale::ShortFormat) + u' ' +
               at.time().toString(QStringLiteral("hh:mm:ss"));
    })
{
    if (chart)
        connect(chart, &Chart::seriesChanged, this, &ChartGridModel::follow);
    follow();
}

void ChartGridModel::follow()
{
    const QList<QPointer<LineSeries>> now = seriesOf(m_chart);
    const int rows = rowsOf(now);
    // A different series list, or fewer rows than the views hold, cannot be told to the views as
    // inserts, so the whole model resets.
    if (now != m_series || rows < m_rows) {
        beginResetModel();
        m_series = now;
        m_rows = rows;
        endResetModel();
        return;
    }
    const int known = m_rows;
    // With the same series, 10 rows known and 12 now, rows 10 to 11 are inserted, and then rows 0
    // to 9 are reported changed below.
    if (rows > known) {
        beginInsertRows(QModelIndex(), known, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    // The rows already shown may hold other values (a series cleared and filled again).
    const int columns = columnCount();
    if (known > 0 && columns > 0)
        Q_EMIT dataChanged(index(0, 0), index(known - 1, columns - 1));
    // Titles are read live, so the headers are refreshed on every change as well.
    if (columns > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columns - 1);
}

void ChartGridModel::setXFormatter(Formatter formatter)
{
    // The reset makes the views redraw every x cell with the new formatter.
    beginResetModel();
    m_xText = std::move(formatter);
    endResetModel();
}

LineSeries *ChartGridModel::seriesOfColumn(int column) const
{
    // With 3 series there are 6 columns: column 5 gives series 2 and its y, while column 6 or a
    // negative column gives nullptr.
    if (column < 0 || column / 2 >= m_series.size())
        return nullptr;
    return m_series.at(column / 2);
}

int ChartGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ChartGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_series.size()) * 2;
}

QVariant ChartGridModel::data(const QModelIndex &index, int role) const
{
    const LineSeries *series = seriesOfColumn(index.column());
    // Rows past a shorter series' last point stay empty.
    if (!series || index.row() >= series->count())
        return QVariant();
    const bool y = isYColumn(index.column());
    const double value = y ? series->y(index.row()) : series->x(index.row());
    // Only the y of a null point is hidden; its x still shows.
    if (y && series->isNull(index.row()))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return y ? QLocale().toString(value, 'g', QLocale::FloatingPointShortest) : m_xText(value);
    case Qt::EditRole:
        return value;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant ChartGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    const LineSeries *series = seriesOfColumn(section);
    if (!series || !m_chart)
        return QVariant();
    const ChartSettings &settings = m_chart->settings();
    const bool y = isYColumn(section);
    QString part = y ? settings.leftAxis.title : settings.bottomAxis.title;
    if (part.isEmpty())
        part = y ? QStringLiteral("Y") : QStringLiteral("X");
    return QStringLiteral("%1 %2").arg(series->title(), part);
}

Qt::ItemFlags ChartGridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
