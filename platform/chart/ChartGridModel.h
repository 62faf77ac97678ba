#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

#include <functional>

class Chart;
class LineSeries;

// Every series of a chart as a read-only table for a QTableView: two columns per series, in
// the chart's order (the point's x as a date and time, then its y), and one row per point
// index. A null point leaves its y cell empty, and a series with fewer points leaves its
// cells empty below its last point. Headers are the series title and the axis title ("Well 3
// Time", "Well 3 Absorbance"; "X" and "Y" for an axis without a title). The display role
// gives the written text, the edit role the number itself (none for an empty cell). The
// model follows the chart: new points arrive as inserted rows (a view keeps its current
// cell), other changes reset it.
class ChartGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using Formatter = std::function<QString(double)>;

    explicit ChartGridModel(Chart *chart, QObject *parent = nullptr);

    Chart *chart() const { return m_chart; }
    // How x values are written; by default the locale's short date and the time as hh:mm:ss.
    // y values are written with every digit they hold, in the locale's marks.
    void setXFormatter(Formatter formatter);

    // The series of a column, and whether the column holds its y (else its x).
    LineSeries *seriesOfColumn(int column) const;
    static bool isYColumn(int column) { return column % 2 == 1; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant
    headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    // Takes in what changed on the chart since the last look.
    void follow();

    QPointer<Chart> m_chart;
    // The series and the row count as the views know them.
    QList<QPointer<LineSeries>> m_series;
    int m_rows = 0;
    Formatter m_xText;
};
