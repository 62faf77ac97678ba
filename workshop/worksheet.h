// The workshop's Work Sheet with its chart and statistics functions.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class Chart;
class ChartCommander;
class ChartPageNavigator;
class Grid;
class GridCellFormat;
class GridSaveDialog;
class LineSeries;
class QAction;
class QMenu;
class QPushButton;
class QScrollBar;
class QSplitter;

// The tool bar of buttons under a sheet of the workshop, named name.
QWidget *SheetButtonBar(const char *name, const QList<QPushButton *> &buttons);

// The lower half of the workshop (`Panel1`): the Work Sheet that the user fills with Data Sheet
// columns, over the same rows as the Data Sheet, and beside it a chart that Draw fills with
// one curve per value column, its options, and the eight statistics functions laid over the
// curves just drawn. It keeps the time of each row, the x of every point. What the window
// brings: the commands run as its own, the Work Sheet exports through its save dialog under its
// experiment's name, and New is the window's reload.
class WorkSheet : public QWidget
{
    Q_OBJECT

public:
    struct WindowLinks
    {
        // The window whose commands the buttons, items and grid commands run as.
        QWidget *window = nullptr;
        GridSaveDialog *saveDialog = nullptr;
        // The name of an exported spreadsheet's one sheet.
        std::function<QString()> bookName;
        // What New does; it reads the sheets' channel from the server again.
        std::function<void()> newWork;
    };

    explicit WorkSheet(const WindowLinks &links);
    ~WorkSheet() override;

    // The Work Sheet's grid, for the column drag between the two sheets.
    Grid *grid() const { return WorkGrid1; }

    // Once per window: the chart takes the graph window's template, and the eight function
    // series go on it, inactive and out of the legend.
    void SetupWorkshopChart();
    void CreateFunctionSeries();

    // A load into the sheets starts: no rows, the time column alone. Answers the times of the
    // rows the sheet held, for restoreRowTimes.
    std::vector<double> startRows();
    // The grid shows again the rows it held before a load that broke off: their times too.
    void restoreRowTimes(std::vector<double> times);
    // A row of the load, at time `at` (a day number).
    void addRow(double at);
    // Makes the function series inactive and out of the legend, and frees the data series.
    void clearChart();
    // Takes every series off the chart and frees them (the window is closing).
    void freeSeries();

    // What the sheet holds and the chart draws: the time of each row, in row order; the curves
    // of the last Draw, by Work Sheet column; the eight function curves, by StatisticFunction.
    const std::vector<double> &rowTimes() const { return RowTimes; }
    QList<const LineSeries *> dataSeries() const;
    QList<const LineSeries *> functionSeries() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildChartArea(QWidget *window);
    QWidget *buildSheet(QWidget *window, const WindowLinks &links);

    void btnDrawClick();
    void CreateDataSeries();
    void FillDataSeries();
    void AddDataSeriesToChart();
    // The Show Points, Show Marks and Show Page Navigation ticks, applied to the chart.
    void applyChartOptions();
    void ShowMarks1Click();
    void ShowPoints1Click();
    void ShowPageNavigation1Click();
    void SelectTheme1Click();
    void DataSheet1Click();
    void LegendBar1Change();
    void Chart1Click();
    void btnOptionsClick();
    void btnFunctionsWorkClick();
    void WorkFunctionsPopup1Popup();
    // Lays function n (StatisticFunction) over the curves just drawn again.
    void ApplyFunction(int function);

    // The time column of the Work Sheet, as of the Data Sheet.
    std::shared_ptr<const GridCellFormat> m_timeFormat;
    bool m_splitAtShow = false;
    // The time of each row (day numbers), in row order.
    std::vector<double> RowTimes;
    // One curve per Work Sheet value column while drawn; the eight function curves, indexed
    // by StatisticFunction, for the sheet's lifetime.
    std::vector<std::unique_ptr<LineSeries>> DataSeries;
    std::vector<std::unique_ptr<LineSeries>> FunctionSeries;

    QSplitter *JvNetscapeSplitter3 = nullptr;
    ChartCommander *TC1 = nullptr;
    Chart *Chart1 = nullptr;
    ChartPageNavigator *CPN1 = nullptr;
    QScrollBar *LegendBar1 = nullptr;
    Grid *WorkGrid1 = nullptr;
    QMenu *Chart1Popup1 = nullptr;
    QAction *ShowMarks1 = nullptr;
    QAction *ShowPoints1 = nullptr;
    QAction *ShowPageNavigation1 = nullptr;
    QMenu *WorkFunctionsPopup1 = nullptr;
};
