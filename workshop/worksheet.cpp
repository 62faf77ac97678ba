// The unit of TWorkshopForm, the workshop: its Work Sheet, the column drag between the two
// sheets, the chart with its options and the statistics functions.
#include "workshop/workshop.h"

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
#include "windowkit/windowparts.h"
#include "workshop/Statistics.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int PagePoints = 10;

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

StatSeries statPoints(const LineSeries &series)
{
    StatSeries points(size_t(series.count()));
    for (int i = 0; i < series.count(); ++i)
        points[size_t(i)] = {series.x(i), series.y(i)};
    return points;
}

} // namespace

QWidget *TWorkshopForm::buildChartArea()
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

    Panel9 = new QWidget(area);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    CPN1 = new ChartPageNavigator(Panel9);
    CPN1->setObjectName(QStringLiteral("CPN1"));
    CPN1->setChart(Chart1);
    CPN1->hide();
    LegendBar1 = new QScrollBar(Qt::Horizontal, Panel9);
    LegendBar1->setObjectName(QStringLiteral("LegendBar1"));
    LegendBar1->setToolTip(QStringLiteral("Scroll to view Legend items"));
    LegendBar1->setRange(0, 99);
    LegendBar1->setPageStep(1);
    LegendBar1->setMinimumWidth(80);
    btnOptions = MakeButton(Panel9, "btnOptions", QStringLiteral("Options..."));
    btnDraw = MakeButton(Panel9, "btnDraw", QStringLiteral("Draw"));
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

    Chart1Popup1 = new QMenu(this);
    Chart1Popup1->setObjectName(QStringLiteral("Chart1Popup1"));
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
    SelectTheme1 = Chart1Popup1->addAction(QStringLiteral("Select Theme..."));
    SelectTheme1->setObjectName(QStringLiteral("SelectTheme1"));
    Chart1Popup1->addSeparator();
    DataSheet1 = Chart1Popup1->addAction(QStringLiteral("Graph Data Sheet..."));
    DataSheet1->setObjectName(QStringLiteral("DataSheet1"));

    WorkFunctionsPopup1 = new QMenu(this);
    WorkFunctionsPopup1->setObjectName(QStringLiteral("WorkFunctionsPopup1"));
    for (int function = 0; function < StatisticFunctionCount; ++function) {
        QAction *item =
            WorkFunctionsPopup1->addAction(QLatin1String(FunctionItems[function].caption));
        item->setObjectName(QLatin1String(FunctionItems[function].name));
        Commands::onLocal(this, item, &QAction::triggered,
                          [this, function] { ApplyFunction(function); });
    }
    Commands::onLocal(this, WorkFunctionsPopup1, &QMenu::aboutToShow,
                      [this] { WorkFunctionsPopup1Popup(); });

    Commands::onLocal(this, btnDraw, &QPushButton::clicked, [this] { btnDrawClick(); });
    Commands::onLocal(this, btnOptions, &QPushButton::clicked, [this] { btnOptionsClick(); });
    Commands::onLocal(this, ShowMarks1, &QAction::triggered, [this] { ShowMarks1Click(); });
    Commands::onLocal(this, ShowPoints1, &QAction::triggered, [this] { ShowPoints1Click(); });
    Commands::onLocal(this, ShowPageNavigation1, &QAction::triggered,
                      [this] { ShowPageNavigation1Click(); });
    Commands::onLocal(this, SelectTheme1, &QAction::triggered, [this] { SelectTheme1Click(); });
    Commands::onLocal(this, DataSheet1, &QAction::triggered, [this] { DataSheet1Click(); });
    Commands::onLocal(this, LegendBar1, &QScrollBar::valueChanged, [this] { LegendBar1Change(); });
    Commands::onLocal(this, Chart1, &Chart::clicked, [this] { Chart1Click(); });
    return area;
}

void TWorkshopForm::SetupWorkshopChart()
{
    // The graph window's template, under a title of one empty line.
    setUpGraphChart(Chart1, TC1, QString());
    LegendBar1->setRange(0, 99);
}

// ---- the column drag -------------------------------------------------------------------------

void TWorkshopForm::bindColumnDrag(Grid *grid)
{
    grid->setColumnDragEnabled(true);
    grid->setColumnDragFilter([this](int column) { return WorkGrid1OleDrag(column); });
    grid->setColumnDropFilter(
        [this, grid](Grid *source, int, int) { return WorkGrid1OleDragOver(grid, source); });
    connect(grid, &Grid::columnDragStarted, this, [this, grid](int column) {
        Commands::runLocal(this, [this, grid, column] { ResultGrid1OleDragStart(grid, column); });
    });
    connect(grid, &Grid::columnDropped, this,
            [this, grid](Grid *source, int sourceColumn, int targetColumn, Qt::DropAction) {
                Commands::runLocal(this, [this, grid, source, sourceColumn, targetColumn] {
                    ResultGrid1OleDropCol(grid, source, sourceColumn, targetColumn);
                });
            });
    connect(grid, &Grid::columnDragFinished, this, [this](int, Qt::DropAction action) {
        Commands::runLocal(this, [this, action] { ResultGrid1OleDragStop(action); });
    });
}

bool TWorkshopForm::WorkGrid1OleDrag(int column) const
{
    // Only a well's header starts a drag: the time stays where it is. While rows are still
    // coming, a column that moved would put the later rows' values under other wells.
    return column > 0 && !m_sheetsLoading;
}

bool TWorkshopForm::WorkGrid1OleDragOver(Grid *target, Grid *source) const
{
    // Onto the other sheet's header row only, and not while rows are still coming.
    return source != target && (source == ResultGrid1 || source == WorkGrid1) && !m_sheetsLoading;
}

void TWorkshopForm::ResultGrid1OleDragStart(Grid *grid, int column)
{
    DragSourceGrid = grid;
    DragColumn = column;
}

void TWorkshopForm::ResultGrid1OleDropCol(Grid *target,
                                          Grid *source,
                                          int sourceColumn,
                                          int targetColumn)
{
    // A drop on the time lands just after it.
    GridModel *model = target->model();
    const int at = std::clamp(targetColumn, 1, model->columnCount());
    model->insertColumn(at, source->model()->column(sourceColumn));
    target->view()->sizeColumnToContents(at);
    DropTargetGrid = target;
}

void TWorkshopForm::ResultGrid1OleDragStop(Qt::DropAction action)
{
    if (action == Qt::MoveAction && DragSourceGrid && DragColumn > 0 &&
        DragColumn < DragSourceGrid->model()->columnCount())
        DragSourceGrid->model()->removeColumns(DragColumn, 1);
}

// ---- Draw ----------------------------------------------------------------------------------

void TWorkshopForm::btnDrawClick()
{
    if (WorkGrid1->model()->columnCount() < 2) {
        MessageBox(QStringLiteral("The Work Sheet has no values!  Drag & Drop columns from the "
                                  "Data Sheet to the Work Sheet!"),
                   QStringLiteral("Information"), MB_ICONINFORMATION);
        return;
    }
    clearChart();
    CreateDataSeries();
    FillDataSeries();
    applyChartOptions();
    AddDataSeriesToChart();
    Chart1->marksTipTool()->setActive(true);
    Chart1->marksTipTool()->setStyle(MarksTipTool::Style::Label);
}

void TWorkshopForm::clearChart()
{
    for (const auto &series : FunctionSeries) {
        series->setActive(false);
        series->setShowInLegend(false);
    }
    for (const auto &series : DataSeries)
        Chart1->removeSeries(series.get());
    DataSeries.clear();
}

void TWorkshopForm::CreateDataSeries()
{
    const GridModel *sheet = WorkGrid1->model();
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

void TWorkshopForm::FillDataSeries()
{
    const GridModel *sheet = WorkGrid1->model();
    const int rows = sheet->rowCount();
    QList<double> xs(rows);
    for (int row = 0; row < rows; ++row) {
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
            if (GridModel::isEmptyValue(cell) || !format) {
                throw ConvertError(QStringLiteral("'%1' is not a valid floating point value")
                                       .arg(sheet->text(row, column)));
            }
            // The number as the cell shows it, held in single precision; nothing above zero
            // is a gap.
            const float y = float(format->shownValue(cell));
            ys[row] = y > 0 ? double(y) : std::numeric_limits<double>::quiet_NaN();
        }
        DataSeries[k]->setPoints(xs, ys, sorted);
    }
}

void TWorkshopForm::AddDataSeriesToChart()
{
    for (const auto &series : DataSeries)
        Chart1->addSeries(series.get());
}

// ---- options -------------------------------------------------------------------------------

void TWorkshopForm::applyChartOptions()
{
    for (const auto &series : DataSeries) {
        series->setPointsVisible(ShowPoints1->isChecked());
        series->setMarksVisible(ShowMarks1->isChecked());
    }
    const bool paging = ShowPageNavigation1->isChecked();
    Chart1->pageNumberTool()->setActive(paging);
    Chart1->setPointsPerPage(paging ? PagePoints : 0);
    CPN1->setVisible(paging);
}

void TWorkshopForm::ShowMarks1Click()
{
    applyChartOptions();
}

void TWorkshopForm::ShowPoints1Click()
{
    applyChartOptions();
}

void TWorkshopForm::ShowPageNavigation1Click()
{
    applyChartOptions();
}

void TWorkshopForm::SelectTheme1Click()
{
    if (const ChartTheme *theme = ChartThemeSelector(Chart1, this))
        ApplyChartTheme(*theme, Chart1);
}

void TWorkshopForm::DataSheet1Click()
{
    TGraphDataForm sheet(this, Chart1);
    sheet.exec();
}

void TWorkshopForm::LegendBar1Change()
{
    Chart1->setLegendFirstItem(LegendBar1->value());
}

void TWorkshopForm::Chart1Click()
{
    if (!Chart1->hasFocus())
        Chart1->setFocus(Qt::MouseFocusReason);
}

// ---- statistics functions --------------------------------------------------------------------

void TWorkshopForm::CreateFunctionSeries()
{
    for (int function = 0; function < StatisticFunctionCount; ++function) {
        auto series = std::make_unique<LineSeries>();
        series->setTitle(QLatin1String(FunctionItems[function].title));
        series->setColor(WellColor(FunctionColor));
        series->setMarksVisible(false);
        series->setActive(false);
        series->setShowInLegend(false);
        Chart1->addSeries(series.get());
        FunctionSeries.push_back(std::move(series));
    }
}

void TWorkshopForm::WorkFunctionsPopup1Popup()
{
    const int columns = WorkGrid1->model()->columnCount();
    const QList<QAction *> items = WorkFunctionsPopup1->actions();
    for (int function = 0; function < items.size(); ++function)
        items[function]->setEnabled(StatisticAvailable(StatisticFunction(function), columns));
}

void TWorkshopForm::ApplyFunction(int function)
{
    if (function < 0 || size_t(function) >= FunctionSeries.size())
        return;
    LineSeries *result = FunctionSeries[size_t(function)].get();
    result->clear();
    btnDrawClick();
    if (DataSeries.empty())
        return;
    // The curves just drawn, in their order on the chart, are the function's sources.
    std::vector<StatSeries> sources;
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
    result->setPoints(xs, ys, false);
    Chart1->marksTipTool()->setStyle(MarksTipTool::Style::Value);
    result->setActive(true);
    result->setShowInLegend(true);
}
