#include "common/GridFormats.h"
#include "common/RegionalFormat.h"
#include "common/WellColors.h"
#include "platform/ExceptionLog.h"
#include "platform/MessageBox.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartNavigators.h"
#include "platform/chart/ChartThemes.h"
#include "platform/chart/ChartTools.h"
#include "platform/chart/LineSeries.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridModel.h"
#include "tests/support/DialogScript.h"
#include "tests/support/Component.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ProgramTestMain.h"
#include "tests/support/TestFiles.h"
#include "tests/workshop/WorkshopLook.h"
#include "workshop/worksheet.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

using namespace WorkshopLook;

namespace {

QStringList titles(const QList<LineSeries *> &list)
{
    QStringList texts;
    for (const LineSeries *series : list)
        texts << series->title();
    return texts;
}

// The function items enabled when the menu opens, by caption.
QStringList enabledFunctions(QMenu *menu)
{
    menu->popup(QPoint(0, 0));
    QStringList enabled;
    for (QAction *item : menu->actions()) {
        if (item->isEnabled())
            enabled << item->text();
    }
    menu->close();
    return enabled;
}

// An empty cell of a value column.
const double Empty = std::numeric_limits<double>::quiet_NaN();

// A Work Sheet column as a drag from the Data Sheet leaves it: a well's header and values.
struct Column
{
    const char *header;
    QList<double> values;
};

// Rows at 12:30, 12:45, 13:00 ... of 19 January 2010.
QList<QTime> quarterHours(int rows)
{
    QList<QTime> times;
    for (int i = 0; i < rows; ++i)
        times << QTime(12, 30).addSecs(15 * 60 * i);
    return times;
}

// A Work Sheet on a window of its own, set up as the workshop sets it up and filled as a load
// and drags from the Data Sheet fill it: rows at the given times of 19 January 2010, then the
// value columns after the time.
class SheetFixture
{
public:
    SheetFixture(const QList<QTime> &times, const QList<Column> &columns)
        : m_save(new GridSaveDialog(&window))
        , sheet(
              new WorkSheet({&window, m_save, [] { return QStringLiteral("Growth curves"); }, {}}))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(sheet);
        window.resize(700, 360);
        sheet->SetupWorkshopChart();
        sheet->CreateFunctionSeries();
        sheet->startRows();
        for (const QTime &time : times)
            sheet->addRow(replaceTimeOfDay(40197.5, time));
        for (const Column &column : columns)
            addColumn(column);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the Work Sheet was not shown");
    }

    // A column dropped after the last, or before column `at`.
    void addColumn(const Column &column, int at = -1)
    {
        GridModel *model = grid()->model();
        if (at < 0)
            at = model->columnCount();
        model->insertColumn(at, GridColumn::values(QLatin1String(column.header),
                                                   gridNumberFormat(QStringLiteral("0.000"))));
        for (int row = 0; row < column.values.size(); ++row) {
            if (!std::isnan(column.values.at(row)))
                model->setValue(row, at, column.values.at(row));
        }
    }

    Grid *grid() const { return sheet->grid(); }
    Chart *chart() const { return component<Chart>(sheet, "Chart1"); }
    void draw() const { component<QPushButton>(sheet, "btnDraw")->click(); }
    void trigger(const char *item) const { component<QAction>(sheet, item)->trigger(); }
    const LineSeries *curve(int index) const { return sheet->dataSeries().value(index); }
    const LineSeries *function(int index) const { return sheet->functionSeries().value(index); }

    QWidget window;

private:
    GridSaveDialog *m_save;

public:
    WorkSheet *sheet;
};

// The values 0.120, 0.000, -0.050 and 0.300 of Well 1 - A.
const Column FourValues = {"Well 1 - A", {0.12, 0, -0.05, 0.3}};

// The wells 1 to 3 of three rows: 0.1 ... 0.9, row by row.
const Column Well1 = {"Well 1 - A", {0.1, 0.4, 0.7}};
const Column Well2 = {"Well 2", {0.2, 0.5, 0.8}};
const Column Well3 = {"Well 3 - B", {0.3, 0.6, 0.9}};

} // namespace

// The Work Sheet on its own: Draw of the columns the user put on it, the chart's options and
// the statistics functions. (The column drag that fills it: tst_workshop.)
class TestWorksheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void cleanup() { ExceptionLog::instance()->setLogFile(QString()); }

    void drawNeedsAValueColumn()
    {
        SheetFixture fixture(quarterHours(3), {});
        MessageBoxRecorder boxes;
        fixture.draw();
        QCOMPARE(WorkshopLook::boxes(boxes),
                 QStringList{box("Information", 0x40,
                                 "The Work Sheet has no values!  Drag & Drop columns from the "
                                 "Data Sheet to the Work Sheet!")});
        QCOMPARE(fixture.chart()->series().size(), 8);
        QVERIFY(fixture.sheet->dataSeries().isEmpty());
    }

    void drawGapsTitlesAndLegend()
    {
        SheetFixture fixture(quarterHours(4), {FourValues});
        fixture.draw();
        QCOMPARE(fixture.sheet->dataSeries().size(), 1);
        const LineSeries *curve = fixture.curve(0);
        // Nothing above zero is a gap; the points stand at the rows' times.
        QCOMPARE(points(curve), textList({"0.120", "-", "-", "0.300"}));
        for (int i = 0; i < 4; ++i)
            QVERIFY(qAbs(curve->x(i) - fixture.sheet->rowTimes()[size_t(i)]) < 1e-9);
        QCOMPARE(curve->title(), QStringLiteral("Well 1 - A"));
        QCOMPARE(curve->label(0), QStringLiteral("Well 1 - A"));
        QCOMPARE(curve->label(1), QString());
        QCOMPARE(curve->color(), QColor(255, 0, 0));
        QVERIFY(curve->isActive() && curve->showInLegend() && !curve->marksVisible());
        Chart *chart = fixture.chart();
        QCOMPARE(chart->series().size(), 9);
        QCOMPARE(titles(chart->legendEntries()), textList({"Well 1 - A"}));
        QVERIFY(chart->marksTipTool()->isActive());
        QCOMPARE(chart->marksTipTool()->style(), MarksTipTool::Style::Label);

        // Draw again: the curves are built anew from the sheet.
        fixture.addColumn({"Well 2", {1, 1, 1, 1}}, 1);
        fixture.draw();
        QCOMPARE(titles(chart->legendEntries()), textList({"Well 2", "Well 1 - A"}));
        QCOMPARE(fixture.curve(1)->color(), WellColor(1));
        QCOMPARE(chart->series().size(), 10);
    }

    // A cell that holds no number stops Draw; the chart then shows no curve until a Draw of a
    // sheet that can be read.
    void drawStopsAtAnEmptyCell()
    {
        SheetFixture fixture(quarterHours(2), {{"Well 1 - A", {0.1, 0.4}}});
        QTemporaryDir folder;
        const QString log = folder.filePath(QStringLiteral("ZelException.txt"));
        ExceptionLog::instance()->setLogFile(log);
        fixture.draw();
        QCOMPARE(fixture.chart()->series().size(), 9);
        // The second row had no value for the third well.
        fixture.addColumn({"Well 3 - B", {0.3, Empty}});
        MessageBoxRecorder boxes;
        fixture.draw();
        QCOMPARE(boxes.count(), 0);
        QVERIFY2(readFile(log).contains("'' is not a valid floating point value"),
                 readFile(log).constData());
        QCOMPARE(fixture.chart()->series().size(), 8);
        QVERIFY(fixture.chart()->legendEntries().isEmpty());

        fixture.grid()->model()->removeColumns(2, 1);
        fixture.draw();
        QCOMPARE(titles(fixture.chart()->legendEntries()), textList({"Well 1 - A"}));
    }

    // The option ticks act at once and at every Draw; the statistics curves keep their look.
    void chartOptions()
    {
        QList<QTime> twelve;
        QList<double> first;
        for (int i = 0; i < 12; ++i) {
            twelve << QTime(12, i);
            first << 0.1 + i / 100.0;
        }
        SheetFixture fixture(twelve, {{"Well 1 - A", first}, {"Well 2", QList<double>(12, 0.2)}});
        fixture.draw();
        fixture.trigger("Average1");
        const LineSeries *average = fixture.function(0);
        const auto everyCurve = [&](bool points, bool marks) {
            for (const LineSeries *curve : fixture.sheet->dataSeries()) {
                QCOMPARE(curve->pointsVisible(), points);
                QCOMPARE(curve->marksVisible(), marks);
            }
        };
        everyCurve(true, false);

        fixture.trigger("ShowPoints1");
        fixture.trigger("ShowMarks1");
        everyCurve(false, true);
        QVERIFY(!average->marksVisible());
        fixture.draw();
        everyCurve(false, true);

        Chart *chart = fixture.chart();
        auto *navigator = component<ChartPageNavigator>(fixture.sheet, "CPN1");
        fixture.trigger("ShowPageNavigation1");
        QCOMPARE(chart->pointsPerPage(), 10);
        QCOMPARE(chart->pageCount(), 2);
        QVERIFY(navigator->isVisible());
        QVERIFY(chart->pageNumberTool()->isActive());
        QCOMPARE(chart->pageNumberTool()->text(), QStringLiteral("Page 1 of 2"));
        fixture.draw();
        QCOMPARE(chart->pointsPerPage(), 10);
        fixture.trigger("ShowPageNavigation1");
        QCOMPARE(chart->pointsPerPage(), 0);
        QCOMPARE(chart->pageCount(), 1);
        QVERIFY(navigator->isHidden());
        QVERIFY(!chart->pageNumberTool()->isActive());
    }

    void functionAvailability_data()
    {
        QTest::addColumn<int>("valueColumns");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("no value column") << 0 << QStringList();
        QTest::newRow("one value column")
            << 1
            << textList({"Average", "Correlation", "Cumulative", "Curve Fitting", "Median",
                        "Standard Deviation", "Subtract", "Variance"});
        QTest::newRow("two value columns") << 2 << textList({"Average", "Correlation", "Subtract"});
        QTest::newRow("three value columns")
            << 3 << textList({"Average", "Correlation", "Subtract"});
    }
    void functionAvailability()
    {
        QFETCH(int, valueColumns);
        QFETCH(QStringList, enabled);
        SheetFixture fixture(quarterHours(3),
                             QList<Column>{Well1, Well2, Well3}.mid(0, valueColumns));
        QCOMPARE(enabledFunctions(component<QMenu>(fixture.sheet, "WorkFunctionsPopup1")), enabled);
    }

    // One function shows at a time, in lime and first in the legend, over the curves drawn
    // anew; Draw takes it away.
    void functionsReplaceEachOther()
    {
        SheetFixture fixture(quarterHours(4), {FourValues});
        fixture.draw();
        fixture.trigger("Median1");
        fixture.trigger("Average1");
        // The gaps take no part: the mean of 0.12 and 0.3, across the curve's time range.
        const LineSeries *average = fixture.function(0);
        const std::vector<double> &times = fixture.sheet->rowTimes();
        QCOMPARE(points(average), textList({"0.210", "0.210"}));
        QVERIFY(qAbs(average->x(0) - times.front()) < 1e-9);
        QVERIFY(qAbs(average->x(1) - times.back()) < 1e-9);
        QCOMPARE(average->color(), QColor(0, 255, 0));
        Chart *chart = fixture.chart();
        QCOMPARE(titles(chart->legendEntries()), textList({"Average", "Well 1 - A"}));
        QVERIFY(average->isActive());
        QVERIFY(!fixture.function(4)->isActive() && !fixture.function(4)->showInLegend());
        QCOMPARE(chart->marksTipTool()->style(), MarksTipTool::Style::Value);

        // Cumulative: the running sum at each point, a gap staying a gap.
        fixture.trigger("Cumulative1");
        QCOMPARE(points(fixture.function(2)), textList({"0.120", "-", "-", "0.420"}));
        QCOMPARE(titles(chart->legendEntries()), textList({"Cumulative", "Well 1 - A"}));

        fixture.draw();
        QCOMPARE(titles(chart->legendEntries()), textList({"Well 1 - A"}));
        for (const LineSeries *function : fixture.sheet->functionSeries())
            QVERIFY(!function->isActive());
    }

    // With several curves a function combines them point by point: Subtract takes the others
    // from the first.
    void subtractCombinesTheCurves()
    {
        SheetFixture fixture(quarterHours(3), {Well3, Well1});
        fixture.trigger("Subtract1");
        QCOMPARE(points(fixture.function(6)), textList({"0.200", "0.200", "0.200"}));
        QCOMPARE(titles(fixture.chart()->legendEntries()),
                 textList({"Subtract", "Well 3 - B", "Well 1 - A"}));
    }

    void themeLegendBarAndFocus()
    {
        SheetFixture fixture(quarterHours(3), {Well1, Well2, Well3});
        fixture.draw();
        Chart *chart = fixture.chart();

        component<QScrollBar>(fixture.sheet, "LegendBar1")->setValue(2);
        QCOMPARE(chart->legendFirstItem(), 2);
        QCOMPARE(titles(chart->legendEntries()), textList({"Well 3 - B"}));

        component<QPushButton>(fixture.sheet, "btnDraw")->setFocus();
        QTest::mouseClick(chart->canvas(), Qt::LeftButton, {}, chart->canvas()->rect().center());
        QTRY_VERIFY(chart->hasFocus() || chart->canvas()->hasFocus());

        const ChartTheme &chosen = chartThemes().at(3);
        DialogScript dialogs;
        dialogs.expect<ChartThemeDialog>([&chosen](ChartThemeDialog *dialog) {
            dialog->selectTheme(chosen.name);
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        fixture.trigger("SelectTheme1");
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(chart->settings().backgroundStart, chosen.backgroundStart);
        // The curves keep their colours.
        QCOMPARE(fixture.curve(2)->color(), WellColor(2));
    }
};

PROGRAM_TEST_MAIN(TestWorksheet)
#include "tst_worksheet.moc"
