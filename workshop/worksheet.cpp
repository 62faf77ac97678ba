// The workshop's Work Sheet with its chart and statistics functions.
#include "workshop/worksheet.h"

#include "common/GridFormats.h"
#include "common/WellColors.h"
#include "controls/GraphChart.h"
#include "observer/graphdata.h"
#include "platform/Errors.h"
#include "platform/MessageBox.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartCommander.h"
#include "platform/chart/ChartNavigators.h"
#include "platform/chart/ChartThemes.h"
#include "platform/chart/ChartTools.h"
#include "platform/chart/LineSeries.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "windowkit/commandrunner.h"
#include "windowkit/gridcommands.h"
#include "windowkit/windowparts.h"
#include "workshop/Statistics.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// The points per chart page while Show Page Navigation is ticked; applyChartOptions passes it to
// the chart then, and passes 0 when the tick is off.
constexpr int PagePoints = 10;

// One row per statistics function: the Functions menu item's object name, its menu caption, and
// the title its result curve carries on the chart and in the legend.
struct FunctionItem
{
    const char *name;
    const char *caption;
    const char *title;
};

// By StatisticFunction.
constexpr FunctionItem FunctionItems[StatisticFunctionCount] = {
    {"Average1", "Average", "Average"},
    {"Correlation1", "Correlation", "Correlation"},
    {"Cumulative1", "Cumulative", "Cumulative"},
    {"CurveFitting1", "Curve Fitting", "Curve Fitting"},
    {"Median1", "Median", "Median"},
    {"StandardDeviation1", "Standard Deviation", "Std. Deviation"},
    {"Subtract1", "Subtract", "Subtract"},
    {"Variance1", "Variance", "Variance"},
};

// The colour of the statistics curves: the colour table's lime.
constexpr int FunctionColor = 10;

// Copies every point of the series, in index order, into a StatSeries of the same count, the form
// ApplyStatistic takes its sources in.
StatSeries statPoints(const LineSeries &series)
{
    StatSeries points(size_t(series.count()));
    for (int i = 0; i < series.count(); ++i)
        points[size_t(i)] = {series.x(i), series.y(i)};
    return points;
}

// Non-owning pointers in the vector's order; they stay valid only while the vector keeps its
// series, so pointers to data series go stale at the next Draw or clearChart.
QList<const LineSeries *> seriesList(const std::vector<std::unique_ptr<LineSeries>> &owned)
{
    QList<const LineSeries *> list;
    list.reserve(qsizetype(owned.size()));
    for (const auto &series : owned)
        list.append(series.get());
    return list;
}

} // namespace

WorkSheet::WorkSheet(const WindowLinks &links)
    : m_timeFormat(gridDateTimeFormat())
{
    setObjectName(QStringLiteral("Panel1"));
    // Without a window in the links, the sheet's own commands run as the sheet itself.
    QWidget *window = links.window ? links.window : this;

    // The chart area is the splitter's first pane and the Work Sheet the second; with stretch
    // factors 5 and 4, extra width goes to them in that ratio.
    JvNetscapeSplitter3 = new QSplitter(Qt::Horizontal, this);
    JvNetscapeSplitter3->setObjectName(QStringLiteral("JvNetscapeSplitter3"));
    JvNetscapeSplitter3->setChildrenCollapsible(false);
    JvNetscapeSplitter3->setHandleWidth(7);
    JvNetscapeSplitter3->addWidget(buildChartArea(window));
    JvNetscapeSplitter3->addWidget(buildSheet(window, links));
    JvNetscapeSplitter3->setStretchFactor(0, 5);
    JvNetscapeSplitter3->setStretchFactor(1, 4);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(JvNetscapeSplitter3);

    // The empty sheet of a window that has loaded nothing.
    startRows();
    // startRows leaves the time column alone and no times; the one blank row keeps the grid from
    // showing empty until a load fills it.
    WorkGrid1->model()->setRowCount(1);
}

// Each button is moved onto the bar; callers append their own widgets and stretch through the
// bar's layout, which is always a QHBoxLayout.
QWidget *SheetButtonBar(const char *name, const QList<QPushButton *> &buttons)
{
    auto *bar = new QWidget;
    bar->setObjectName(QLatin1String(name));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(4);
    for (QPushButton *button : buttons) {
        button->setParent(bar);
        // Never narrower than the caption, but free of the style's wider standard width: at
        // the window's design size that width would leave the chart beside the Work Sheet
        // too little room.
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        const int frame =
            button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        // For example, a caption 40 pixels wide with a button margin of 6 and a frame of 2 needs
        // 40 + 2 × 8 = 56, so the floor of 58 wins.
        button->setMinimumWidth(qMax(58, button->fontMetrics().horizontalAdvance(button->text()) +
                                             2 * (margin + frame)));
        layout->addWidget(button);
    }
    return bar;
}

WorkSheet::~WorkSheet()
{
    // The series go before the chart they are on.
    DataSeries.clear();
    FunctionSeries.clear();
}

QWidget *WorkSheet::buildSheet(QWidget *window, const WindowLinks &links)
{
    WorkGrid1 = new Grid;
    WorkGrid1->setObjectName(QStringLiteral("WorkGrid1"));
    WorkGrid1->setToolTip(QStringLiteral("Work Sheet"));
    auto *btnNewWork = MakeButton(nullptr, "btnNewWork", QStringLiteral("New"));
    btnNewWork->setToolTip(QStringLiteral("Reloads initial values and clears the graph"));
    auto *btnFunctionsWork =
        MakeButton(nullptr, "btnFunctionsWork", QStringLiteral("Functions..."));
    // The Work Sheet is worth a file once it holds a value column besides the time.
    const auto *commands =
        new GridCommands(window, WorkGrid1, links.saveDialog, {"Work", 2, 2, links.bookName});
    // New and Functions come first, then the buttons the grid commands made for the Work Sheet.
    QWidget *Panel8 = SheetButtonBar("Panel8", QList<QPushButton *>{btnNewWork, btnFunctionsWork} +
                                                   commands->buttons());
    // The cast holds because SheetButtonBar always lays its bar out with a QHBoxLayout; the
    // stretch keeps the buttons at the left.
    static_cast<QHBoxLayout *>(Panel8->layout())->addStretch(1);

    auto *sheet = new QWidget;
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->setSpacing(0);
    sheetLayout->addWidget(WorkGrid1, 1);
    sheetLayout->addWidget(Panel8);

    // New reads the channel again from the server.
    if (links.newWork)
        Commands::bind(window, btnNewWork, &QPushButton::clicked, Commands::Request, links.newWork);
    // Functions only opens the menu; its items do the reading of rows.
    Commands::bind(window, btnFunctionsWork, &QPushButton::clicked, Commands::Local,
                   [this] { btnFunctionsWorkClick(); });
    return sheet;
}

QWidget *WorkSheet::buildChartArea(QWidget *window)
{
    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("ChartArea"));
    TC1 = new ChartCommander(area);
    TC1->setObjectName(QStringLiteral("TC1"));
    Chart1 = new Chart(area);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->marksTipTool()->setObjectName(QStringLiteral("ChartTool1"));
    Chart1->pageNumberTool()->setObjectName(QStringLiteral("ChartTool2"));
    Chart1->marksTipTool()->setDelay(250);
    Chart1->pageNumberTool()->setFormat(QStringLiteral("Page %d of %d"));

    auto *Panel9 = new QWidget(area);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    CPN1 = new ChartPageNavigator(Panel9);
    CPN1->setObjectName(QStringLiteral("CPN1"));
    CPN1->setChart(Chart1);
    // Hidden until Show Page Navigation is ticked; applyChartOptions shows and hides it with the
    // tick.
    CPN1->hide();
    LegendBar1 = new QScrollBar(Qt::Horizontal, Panel9);
    LegendBar1->setObjectName(QStringLiteral("LegendBar1"));
    LegendBar1->setToolTip(QStringLiteral("Scroll to view Legend items"));
    // The bar's value is the first legend item the chart shows, from 0 to 99, one item per step.
    LegendBar1->setRange(0, 99);
    LegendBar1->setPageStep(1);
    LegendBar1->setMinimumWidth(80);
    auto *btnOptions = MakeButton(Panel9, "btnOptions", QStringLiteral("Options..."));
    auto *btnDraw = MakeButton(Panel9, "btnDraw", QStringLiteral("Draw"));
    btnDraw->setToolTip(
        QStringLiteral("Updates the graph with data and selections from Work Sheet"));
    auto *bar = new QHBoxLayout(Panel9);
    bar->setContentsMargins(0, 4, 0, 0);
    bar->setSpacing(4);
    bar->addWidget(CPN1);
    bar->addWidget(LegendBar1, 1);
    bar->addWidget(btnOptions);
    bar->addWidget(btnDraw);

    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TC1);
    layout->addWidget(Chart1, 1);
    layout->addWidget(Panel9);

    // Both menus belong to the sheet, so they are freed with it; the Options and Functions buttons
    // pop them up at the cursor.
    Chart1Popup1 = new QMenu(this);
    Chart1Popup1->setObjectName(QStringLiteral("Chart1Popup1"));
    // Each tick is a checkable item with its starting state: Show Points starts ticked, Show Marks
    // and Show Page Navigation do not.
    const auto tick = [this](const char *name, const QString &caption, bool ticked) {
        QAction *item = Chart1Popup1->addAction(caption);
        item->setObjectName(QLatin1String(name));
        item->setCheckable(true);
        item->setChecked(ticked);
        return item;
    };
    ShowMarks1 = tick("ShowMarks1", QStringLiteral("Show Marks"), false);
    ShowPoints1 = tick("ShowPoints1", QStringLiteral("Show Points"), true);
    ShowPageNavigation1 =
        tick("ShowPageNavigation1", QStringLiteral("Show Page Navigation"), false);
    Chart1Popup1->addSeparator();
    QAction *SelectTheme1 = Chart1Popup1->addAction(QStringLiteral("Select Theme..."));
    SelectTheme1->setObjectName(QStringLiteral("SelectTheme1"));
    Chart1Popup1->addSeparator();
    QAction *DataSheet1 = Chart1Popup1->addAction(QStringLiteral("Graph Data Sheet..."));
    DataSheet1->setObjectName(QStringLiteral("DataSheet1"));

    WorkFunctionsPopup1 = new QMenu(this);
    WorkFunctionsPopup1->setObjectName(QStringLiteral("WorkFunctionsPopup1"));
    // The items go in StatisticFunction order, so an item's place in the menu is its function's
    // number; WorkFunctionsPopup1Popup relies on that.
    for (int function = 0; function < StatisticFunctionCount; ++function) {
        QAction *item =
            WorkFunctionsPopup1->addAction(QLatin1String(FunctionItems[function].caption));
        item->setObjectName(QLatin1String(FunctionItems[function].name));
        // A function draws the Work Sheet again first: it reads the rows as Draw does.
        Commands::bind(window, item, &QAction::triggered, Commands::ReadsRows,
                       [this, function] { ApplyFunction(function); });
    }
    // The items are enabled afresh each time the menu is about to open, against the Work Sheet's
    // columns at that moment.
    Commands::bind(window, WorkFunctionsPopup1, &QMenu::aboutToShow, Commands::Local,
                   [this] { WorkFunctionsPopup1Popup(); });

    // Draw reads every row of the Work Sheet, and the chart data sheet lists (and exports)
    // what was drawn: both wait for a load into the sheets to end.
    Commands::bind(window, btnDraw, &QPushButton::clicked, Commands::ReadsRows,
                   [this] { btnDrawClick(); });
    Commands::bind(window, btnOptions, &QPushButton::clicked, Commands::Local,
                   [this] { btnOptionsClick(); });
    Commands::bind(window, ShowMarks1, &QAction::triggered, Commands::Local,
                   [this] { ShowMarks1Click(); });
    Commands::bind(window, ShowPoints1, &QAction::triggered, Commands::Local,
                   [this] { ShowPoints1Click(); });
    Commands::bind(window, ShowPageNavigation1, &QAction::triggered, Commands::Local,
                   [this] { ShowPageNavigation1Click(); });
    Commands::bind(window, SelectTheme1, &QAction::triggered, Commands::Local,
                   [this] { SelectTheme1Click(); });
    Commands::bind(window, DataSheet1, &QAction::triggered, Commands::ReadsRows,
                   [this] { DataSheet1Click(); });
    Commands::bind(window, LegendBar1, &QScrollBar::valueChanged, Commands::Local,
                   [this] { LegendBar1Change(); });
    Commands::bind(window, Chart1, &Chart::clicked, Commands::Local, [this] { Chart1Click(); });
    return area;
}

void WorkSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show splits the panes; later shows keep the split the user may have dragged.
    if (m_splitAtShow)
        return;
    // Once the sheet has its size: the chart a little wider than the Work Sheet.
    m_splitAtShow = true;
    const int width = JvNetscapeSplitter3->width();
    // For example, a width of 801 gives the chart 801 × 11 / 20 = 440 pixels (integer division)
    // and the Work Sheet the other 361.
    JvNetscapeSplitter3->setSizes({width * 11 / 20, width - width * 11 / 20});
}

void WorkSheet::SetupWorkshopChart()
{
    // The graph window's template, under a title of one empty line.
    setUpGraphChart(Chart1, TC1, QString());
    LegendBar1->setRange(0, 99);
}

// ---- rows --------------------------------------------------------------------------------

std::vector<double> WorkSheet::startRows()
{
    // Replacing the columns drops every value column dragged in, leaving the time column only.
    WorkGrid1->model()->setColumns({GridColumn::values(QStringLiteral("Time"), m_timeFormat)});
    // The old times come back to the caller and RowTimes is left empty, so a load that breaks off
    // can give them back through restoreRowTimes.
    return std::exchange(RowTimes, {});
}

void WorkSheet::restoreRowTimes(std::vector<double> times)
{
    RowTimes = std::move(times);
}

void WorkSheet::addRow(double at)
{
    // The time and the grid row are appended together, so RowTimes[i] stays the time of row i,
    // which FillDataSeries needs for every row.
    RowTimes.push_back(at);
    WorkGrid1->model()->appendRow().setValue(0, at);
}

QList<const LineSeries *> WorkSheet::dataSeries() const
{
    return seriesList(DataSeries);
}

QList<const LineSeries *> WorkSheet::functionSeries() const
{
    return seriesList(FunctionSeries);
}

// ---- Draw ----------------------------------------------------------------------------------

void WorkSheet::btnDrawClick()
{
    // A sheet with fewer than two columns holds the time alone, with nothing to draw.
    if (WorkGrid1->model()->columnCount() < 2) {
        MessageBox(QStringLiteral("The Work Sheet has no values!  Drag & Drop columns from the "
                                  "Data Sheet to the Work Sheet!"),
                   QStringLiteral("Information"), MB_ICONINFORMATION);
        return;
    }
    // The old data curves go first, then one new curve per value column is made and filled; if
    // filling throws, the steps after it do not run and the new curves stay off the chart.
    clearChart();
    CreateDataSeries();
    FillDataSeries();
    // The ticks are applied before the curves go on the chart, so each curve is added already
    // showing or hiding its points and marks.
    applyChartOptions();
    AddDataSeriesToChart();
    Chart1->marksTipTool()->setActive(true);
    // ApplyFunction switches the tips to the Value style after its own Draw.
    Chart1->marksTipTool()->setStyle(MarksTipTool::Style::Label);
}

void WorkSheet::clearChart()
{
    // Function curves stay on the chart for the sheet's lifetime; they are only hidden here, while
    // data curves are taken off and freed.
    for (const auto &series : FunctionSeries) {
        series->setActive(false);
        series->setShowInLegend(false);
    }
    for (const auto &series : DataSeries)
        Chart1->removeSeries(series.get());
    DataSeries.clear();
}

void WorkSheet::freeSeries()
{
    // The function curves come off the chart before clearChart and before the vector frees them,
    // so the chart never holds a freed series.
    for (const auto &series : FunctionSeries)
        Chart1->removeSeries(series.get());
    clearChart();
    FunctionSeries.clear();
}

void WorkSheet::CreateDataSeries()
{
    const GridModel *sheet = WorkGrid1->model();
    // Column 0 is the time, so value column c becomes curve c − 1, appended after whatever
    // DataSeries already holds; btnDrawClick clears it first.
    for (int column = 1; column < sheet->columnCount(); ++column) {
        auto series = std::make_unique<LineSeries>();
        const int position = column - 1;
        series->setTitle(sheet->header(column));
        series->setPointLabel(sheet->header(column));
        // The colour of the curve's place among the curves; past the table's end the colours
        // come round again.
        series->setColor(WellColor(position % 200));
        series->setMarksVisible(false);
        series->setActive(true);
        series->setShowInLegend(true);
        DataSeries.push_back(std::move(series));
    }
}

void WorkSheet::FillDataSeries()
{
    const GridModel *sheet = WorkGrid1->model();
    const int rows = sheet->rowCount();
    QList<double> xs(rows);
    for (int row = 0; row < rows; ++row) {
        // More rows than recorded times throws before any curve is filled.
        if (size_t(row) >= RowTimes.size())
            throw ListIndexError(row);
        xs[row] = RowTimes[size_t(row)];
    }
    const bool sorted = std::is_sorted(xs.begin(), xs.end());
    QList<double> ys(rows);
    for (size_t k = 0; k < DataSeries.size(); ++k) {
        const int column = int(k) + 1;
        const GridCellFormat *format = sheet->format(column);
        for (int row = 0; row < rows; ++row) {
            const double cell = sheet->value(row, column);
            // One empty cell, or a column with no format, throws with that cell's text and stops
            // the whole Draw.
            if (GridModel::isEmptyValue(cell) || !format) {
                throw ConvertError(QStringLiteral("'%1' is not a valid floating point value")
                                       .arg(sheet->text(row, column)));
            }
            // The number as the cell shows it, held in single precision; nothing above zero
            // is a gap.
            const float y = float(format->shownValue(cell));
            // A value that shows as 0.000 counts as zero, so it becomes a NaN gap in the curve,
            // and so does any negative value.
            ys[row] = y > 0 ? double(y) : std::numeric_limits<double>::quiet_NaN();
        }
        DataSeries[k]->setPoints(xs, ys, sorted);
    }
}

void WorkSheet::AddDataSeriesToChart()
{
    // Data curves go on after the function curves, which CreateFunctionSeries added earlier, in
    // Work Sheet column order.
    for (const auto &series : DataSeries)
        Chart1->addSeries(series.get());
}

// ---- options -------------------------------------------------------------------------------

void WorkSheet::applyChartOptions()
{
    // The Show Points and Show Marks ticks reach only the data curves; the function curves keep
    // their own settings.
    for (const auto &series : DataSeries) {
        series->setPointsVisible(ShowPoints1->isChecked());
        series->setMarksVisible(ShowMarks1->isChecked());
    }
    const bool paging = ShowPageNavigation1->isChecked();
    Chart1->pageNumberTool()->setActive(paging);
    Chart1->setPointsPerPage(paging ? PagePoints : 0);
    CPN1->setVisible(paging);
}

// Each of the three ticks applies all three options again, not only its own.
void WorkSheet::ShowMarks1Click()
{
    applyChartOptions();
}

void WorkSheet::ShowPoints1Click()
{
    applyChartOptions();
}

void WorkSheet::ShowPageNavigation1Click()
{
    applyChartOptions();
}

void WorkSheet::SelectTheme1Click()
{
    // A null theme, when the selector gives none, leaves the chart as it is.
    if (const ChartTheme *theme = ChartThemeSelector(Chart1, window()))
        ApplyChartTheme(*theme, Chart1);
}

void WorkSheet::DataSheet1Click()
{
    // The modal data sheet reads the chart itself, so it lists what the last Draw or function put
    // on it.
    TGraphDataForm sheet(window(), Chart1);
    sheet.exec();
}

void WorkSheet::LegendBar1Change()
{
    Chart1->setLegendFirstItem(LegendBar1->value());
}

void WorkSheet::Chart1Click()
{
    // A click gives the chart keyboard focus when it lacks it.
    if (!Chart1->hasFocus())
        Chart1->setFocus(Qt::MouseFocusReason);
}

void WorkSheet::btnOptionsClick()
{
    Chart1Popup1->popup(QCursor::pos());
}

void WorkSheet::btnFunctionsWorkClick()
{
    WorkFunctionsPopup1->popup(QCursor::pos());
}

// ---- statistics functions --------------------------------------------------------------------

void WorkSheet::CreateFunctionSeries()
{
    // Each function's curve goes on the chart at once, hidden and out of the legend, at its
    // StatisticFunction index; ApplyFunction only refills and shows it.
    for (int function = 0; function < StatisticFunctionCount; ++function) {
        auto series = std::make_unique<LineSeries>();
        series->setTitle(QLatin1String(FunctionItems[function].title));
        // Every function curve shares the one colour FunctionColor.
        series->setColor(WellColor(FunctionColor));
        series->setMarksVisible(false);
        series->setActive(false);
        series->setShowInLegend(false);
        Chart1->addSeries(series.get());
        FunctionSeries.push_back(std::move(series));
    }
}

void WorkSheet::WorkFunctionsPopup1Popup()
{
    const int columns = WorkGrid1->model()->columnCount();
    const QList<QAction *> items = WorkFunctionsPopup1->actions();
    for (int function = 0; function < items.size(); ++function)
        items[function]->setEnabled(StatisticAvailable(StatisticFunction(function), columns));
}

void WorkSheet::ApplyFunction(int function)
{
    // Before CreateFunctionSeries has run, the vector is empty and every function is ignored.
    if (function < 0 || size_t(function) >= FunctionSeries.size())
        return;
    LineSeries *result = FunctionSeries[size_t(function)].get();
    result->clear();
    // The Draw runs clearChart, which hides every function curve, so only the function applied
    // last stays visible.
    btnDrawClick();
    // With no curves drawn (Draw refused, or no value columns), the result stays cleared and
    // hidden.
    if (DataSeries.empty())
        return;
    // The curves just drawn, in their order on the chart, are the function's sources.
    std::vector<StatSeries> sources;
    // The chart lists the function curves too, so they are told apart from the data curves by
    // pointer and left out of the sources.
    for (LineSeries *series : Chart1->series()) {
        const bool isFunction =
            std::any_of(FunctionSeries.begin(), FunctionSeries.end(),
                        [series](const auto &own) { return own.get() == series; });
        if (!isFunction)
            sources.push_back(statPoints(*series));
    }
    const StatSeries points = ApplyStatistic(StatisticFunction(function), sources);
    QList<double> xs;
    QList<double> ys;
    xs.reserve(qsizetype(points.size()));
    ys.reserve(qsizetype(points.size()));
    for (const StatPoint &point : points) {
        xs.append(point.x);
        ys.append(point.y);
    }
    // The result's points are not marked as sorted by x.
    result->setPoints(xs, ys, false);
    Chart1->marksTipTool()->setStyle(MarksTipTool::Style::Value);
    // Only now does the result join the legend and show, after its points are set.
    result->setActive(true);
    result->setShowInLegend(true);
}
