#include "common/WellColors.h"
#include "platform/ExceptionLog.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartNavigators.h"
#include "platform/chart/ChartThemes.h"
#include "platform/chart/ChartTools.h"
#include "platform/chart/LineSeries.h"
#include "platform/grid/GridView.h"
#include "tests/support/ColumnDrag.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestFiles.h"
#include "tests/workshop/WorkshopFixture.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

using namespace WorkshopScript;
using namespace WorkshopLook;

namespace {

// The points of a series as "y" texts, "-" for a gap.
QStringList points(const LineSeries *series)
{
    QStringList texts;
    for (int i = 0; i < series->count(); ++i)
        texts << (series->isNull(i) ? QStringLiteral("-") : QString::number(series->y(i), 'f', 3));
    return texts;
}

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

// The Work Sheet's value column on a chart of four rows: 0.120, 0.000, -0.050 and 0.300.
QByteArray fourRows()
{
    return rows({measurement("0.12;1;2"), measurement("0;1;2", "12:45:00"),
                 measurement("-0.05;1;2", "13:00:00"), measurement("0.3;1;2", "13:15:00")});
}

} // namespace

// The Work Sheet and the chart: columns dragged between the sheets as a user drags them,
// Draw, the chart's options and the statistics functions.
class TestWorksheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void cleanup() { ExceptionLog::instance()->setLogFile(QString()); }

    void plainDragMovesCtrlDragCopies()
    {
        WorkshopFixture fixture;
        auto form = fixture.openShown();
        ColumnDrag drag;
        // Ctrl held: the Data Sheet keeps the well, which can go over twice.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(drag.dragColumn(form->ResultGrid1, 2, form->WorkGrid1, 1, Qt::ControlModifier),
                     Qt::CopyAction);
        }
        QCOMPARE(headers(form->ResultGrid1),
                 strings({"Time", "Well 1 - A", "Well 2", "Well 3 - B"}));
        QCOMPARE(headers(form->WorkGrid1), strings({"Time", "Well 2", "Well 2"}));
        // A plain drag moves the whole column, cells and all, next to the time.
        QCOMPARE(drag.dragColumn(form->ResultGrid1, 3, form->WorkGrid1, 0), Qt::MoveAction);
        QCOMPARE(headers(form->ResultGrid1), strings({"Time", "Well 1 - A", "Well 2"}));
        QCOMPARE(headers(form->WorkGrid1), strings({"Time", "Well 3 - B", "Well 2", "Well 2"}));
        QCOMPARE(columnTexts(form->WorkGrid1, 1), strings({"0.300", "0.600", "0.900"}));
        QCOMPARE(columnTexts(form->WorkGrid1, 2), strings({"0.200", "0.500", "0.800"}));
        QCOMPARE(form->DragSourceGrid, form->ResultGrid1);
        QCOMPARE(form->DragColumn, 3);
        QCOMPARE(form->DropTargetGrid, form->WorkGrid1);

        // And back again, the same way.
        QCOMPARE(drag.dragColumn(form->WorkGrid1, 1, form->ResultGrid1, 3), Qt::MoveAction);
        QCOMPARE(headers(form->ResultGrid1),
                 strings({"Time", "Well 1 - A", "Well 2", "Well 3 - B"}));
        QCOMPARE(columnTexts(form->ResultGrid1, 3), strings({"0.300", "0.600", "0.900"}));
        QCOMPARE(headers(form->WorkGrid1), strings({"Time", "Well 2", "Well 2"}));

        // Each copy is a curve of its own, coloured by its place on the sheet.
        form->btnDraw->click();
        QCOMPARE(form->DataSeries.size(), size_t(2));
        QCOMPARE(form->DataSeries[0]->color(), WellColor(0));
        QCOMPARE(form->DataSeries[1]->color(), WellColor(1));
        QCOMPARE(points(form->DataSeries[1].get()), strings({"0.200", "0.500", "0.800"}));
    }

    void dropPlaces_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QStringList>("workSheet");
        QTest::newRow("on the time")
            << 0 << strings({"Time", "Well 3 - B", "Well 1 - A", "Well 2"});
        QTest::newRow("on the first well")
            << 1 << strings({"Time", "Well 3 - B", "Well 1 - A", "Well 2"});
        QTest::newRow("on the second well")
            << 2 << strings({"Time", "Well 1 - A", "Well 3 - B", "Well 2"});
        QTest::newRow("after the last")
            << 3 << strings({"Time", "Well 1 - A", "Well 2", "Well 3 - B"});
    }
    void dropPlaces()
    {
        QFETCH(int, target);
        QFETCH(QStringList, workSheet);
        WorkshopFixture fixture;
        auto form = fixture.openShown();
        ColumnDrag drag;
        QCOMPARE(drag.dragColumn(form->ResultGrid1, 1, form->WorkGrid1, 1), Qt::MoveAction);
        QCOMPARE(drag.dragColumn(form->ResultGrid1, 1, form->WorkGrid1, 2), Qt::MoveAction);
        QCOMPARE(drag.dragColumn(form->ResultGrid1, 1, form->WorkGrid1, target), Qt::MoveAction);
        QCOMPARE(headers(form->WorkGrid1), workSheet);
        QCOMPARE(headers(form->ResultGrid1), strings({"Time"}));
    }

    // Drags that do not start, and drops that are refused, change nothing.
    void refusedDrags()
    {
        WorkshopFixture fixture;
        auto form = fixture.openShown();
        ColumnDrag drag;
        const QStringList dataSheet = headers(form->ResultGrid1);
        const auto unchanged = [&] {
            QCOMPARE(headers(form->ResultGrid1), dataSheet);
            QCOMPARE(headers(form->WorkGrid1), strings({"Time"}));
        };
        // From the time's header, or from a data row: no drag at all.
        QCOMPARE(drag.dragColumn(form->ResultGrid1, 0, form->WorkGrid1, 1), Qt::IgnoreAction);
        GridView *view = form->ResultGrid1->view();
        const QPoint cell = view->visualRect(form->ResultGrid1->model()->index(1, 2)).center();
        QCOMPARE(drag.drag(view->viewport(), cell, ColumnDrag::header(form->WorkGrid1),
                           ColumnDrag::headerPoint(form->WorkGrid1, 0)),
                 Qt::IgnoreAction);
        QCOMPARE(drag.started(), 0);
        unchanged();
        // Onto the sheet it came from, or onto the other sheet's rows rather than its header.
        QCOMPARE(drag.dragColumn(form->ResultGrid1, 2, form->ResultGrid1, 1), Qt::IgnoreAction);
        QWidget *rowsOfWork = form->WorkGrid1->view()->viewport();
        QCOMPARE(drag.drag(ColumnDrag::header(form->ResultGrid1),
                           ColumnDrag::headerPoint(form->ResultGrid1, 2), rowsOfWork,
                           QPoint(20, 20)),
                 Qt::IgnoreAction);
        QCOMPARE(drag.started(), 2);
        unchanged();
    }

    // While the rows of New are still coming, no column leaves the Data Sheet and none lands
    // on the Work Sheet, so every later row's values stay under their own wells; once the
    // load is over, drags work again.
    void noColumnDragWhileRowsAreComing()
    {
        WorkshopFixture fixture;
        QList<QList<QByteArray>> measurements;
        for (int row = 0; row < 8; ++row) {
            measurements << measurement(QStringLiteral("1.%1;2.%1;3.%1").arg(row).toLatin1(),
                                        QStringLiteral("12:%1:00").arg(row + 10).toLatin1());
        }
        const QByteArray reply = rows(measurements);
        // The reply stops a few bytes into its fifth row.
        const qsizetype cut = rows(measurements.mid(0, 4)).size() + 7;
        fixture.scriptOpen();
        fixture.server.expectLine(measurementLine())
            .send(reply.left(cut))
            .hold()
            .send(reply.mid(cut));
        auto form = fixture.open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ColumnDrag drag;

        Qt::DropAction dragged = Qt::CopyAction;
        bool dropTaken = true;
        int rowsMeanwhile = 0;
        QTimer meanwhile;
        meanwhile.setInterval(1);
        QObject::connect(&meanwhile, &QTimer::timeout, [&] {
            if (!fixture.server.holding() || form->ResultGrid1->model()->rowCount() < 4)
                return;
            meanwhile.stop();
            rowsMeanwhile = form->ResultGrid1->model()->rowCount();
            dragged = drag.dragColumn(form->ResultGrid1, 2, form->WorkGrid1, 1);
            // A drag begun before New, dropped now.
            GridColumnMimeData column(form->ResultGrid1, 2);
            QWidget *target = ColumnDrag::header(form->WorkGrid1);
            const QPoint at = ColumnDrag::headerPoint(form->WorkGrid1, 0);
            QDropEvent drop(at, Qt::MoveAction | Qt::CopyAction, &column, Qt::LeftButton, {});
            drop.ignore();
            QApplication::sendEvent(target, &drop);
            dropTaken = drop.isAccepted();
            fixture.server.release();
        });
        meanwhile.start();
        form->btnNewWork->click();
        VERIFY_SCRIPT_PLAYED(fixture.server);

        QCOMPARE(rowsMeanwhile, 4);
        QCOMPARE(dragged, Qt::IgnoreAction);
        QVERIFY(!dropTaken);
        // Every cell of both sheets is the server's.
        QCOMPARE(headers(form->ResultGrid1),
                 strings({"Time", "Well 1 - A", "Well 2", "Well 3 - B"}));
        QCOMPARE(headers(form->WorkGrid1), strings({"Time"}));
        QCOMPARE(form->ResultGrid1->model()->rowCount(), 8);
        QCOMPARE(form->WorkGrid1->model()->rowCount(), 8);
        for (int row = 0; row < 8; ++row) {
            const QString time = form->ResultGrid1->model()->text(row, 0);
            QVERIFY2(time.contains(QStringLiteral("12:%1").arg(row + 10)), qPrintable(time));
            QCOMPARE(form->WorkGrid1->model()->text(row, 0), time);
            for (int well = 1; well <= 3; ++well) {
                QCOMPARE(form->ResultGrid1->model()->text(row, well),
                         QStringLiteral("%1.%2").arg(well).arg(row * 100, 3, 10, QLatin1Char('0')));
            }
        }

        // The load is over: Well 2 goes over whole.
        QCOMPARE(drag.dragColumn(form->ResultGrid1, 2, form->WorkGrid1, 1), Qt::MoveAction);
        QCOMPARE(headers(form->WorkGrid1), strings({"Time", "Well 2"}));
        QCOMPARE(columnTexts(form->WorkGrid1, 1),
                 strings({"2.000", "2.100", "2.200", "2.300", "2.400", "2.500", "2.600", "2.700"}));
        QCOMPARE(columnTexts(form->ResultGrid1, 2),
                 strings({"3.000", "3.100", "3.200", "3.300", "3.400", "3.500", "3.600", "3.700"}));
    }

    void drawNeedsAValueColumn()
    {
        WorkshopFixture fixture;
        auto form = fixture.openShown();
        MessageBoxRecorder boxes;
        form->btnDraw->click();
        QCOMPARE(WorkshopLook::boxes(boxes),
                 QStringList{box("Information", 0x40,
                                 "The Work Sheet has no values!  Drag & Drop columns from the "
                                 "Data Sheet to the Work Sheet!")});
        QCOMPARE(form->Chart1->series().size(), 8);
        QVERIFY(form->DataSeries.empty());
    }

    void drawGapsTitlesAndLegend()
    {
        WorkshopFixture fixture;
        auto form = fixture.openShown({}, fourRows());
        ColumnDrag drag;
        QCOMPARE(drag.dragColumn(form->ResultGrid1, 1, form->WorkGrid1, 1), Qt::MoveAction);
        form->btnDraw->click();
        QCOMPARE(form->DataSeries.size(), size_t(1));
        const LineSeries *curve = form->DataSeries[0].get();
        // Nothing above zero is a gap; the points stand at the rows' times.
        QCOMPARE(points(curve), strings({"0.120", "-", "-", "0.300"}));
        for (int i = 0; i < 4; ++i)
            QVERIFY(qAbs(curve->x(i) - form->RowTimes[size_t(i)]) < 1e-9);
        QCOMPARE(curve->title(), QStringLiteral("Well 1 - A"));
        QCOMPARE(curve->label(0), QStringLiteral("Well 1 - A"));
        QCOMPARE(curve->label(1), QString());
        QCOMPARE(curve->color(), QColor(255, 0, 0));
        QVERIFY(curve->isActive() && curve->showInLegend() && !curve->marksVisible());
        QCOMPARE(form->Chart1->series().size(), 9);
        QCOMPARE(titles(form->Chart1->legendEntries()), strings({"Well 1 - A"}));
        QVERIFY(form->Chart1->marksTipTool()->isActive());
        QCOMPARE(form->Chart1->marksTipTool()->style(), MarksTipTool::Style::Label);

        // Draw again: the curves are built anew from the sheet.
        QCOMPARE(drag.dragColumn(form->ResultGrid1, 1, form->WorkGrid1, 0), Qt::MoveAction);
        form->btnDraw->click();
        QCOMPARE(titles(form->Chart1->legendEntries()), strings({"Well 2", "Well 1 - A"}));
        QCOMPARE(form->DataSeries[1]->color(), WellColor(1));
        QCOMPARE(form->Chart1->series().size(), 10);
    }

    // A cell that holds no number stops Draw; the chart then shows no curve until a Draw of a
    // sheet that can be read.
    void drawStopsAtAnEmptyCell()
    {
        WorkshopFixture fixture;
        auto form = fixture.openShown(
            {}, rows({measurement("0.1;0.2;0.3"), measurement("0.4;0.5", "12:45:00")}));
        QTemporaryDir folder;
        const QString log = folder.filePath(QStringLiteral("ZelException.txt"));
        ExceptionLog::instance()->setLogFile(log);
        ColumnDrag drag;
        QCOMPARE(drag.dragColumn(form->ResultGrid1, 1, form->WorkGrid1, 1), Qt::MoveAction);
        form->btnDraw->click();
        QCOMPARE(form->Chart1->series().size(), 9);
        QCOMPARE(drag.dragColumn(form->ResultGrid1, 2, form->WorkGrid1, 2), Qt::MoveAction);
        MessageBoxRecorder boxes;
        form->btnDraw->click();
        QCOMPARE(boxes.count(), 0);
        QVERIFY2(readFile(log).contains("'' is not a valid floating point value"),
                 readFile(log).constData());
        QCOMPARE(form->Chart1->series().size(), 8);
        QVERIFY(form->Chart1->legendEntries().isEmpty());

        QCOMPARE(drag.dragColumn(form->WorkGrid1, 2, form->ResultGrid1, 2), Qt::MoveAction);
        form->btnDraw->click();
        QCOMPARE(titles(form->Chart1->legendEntries()), strings({"Well 1 - A"}));
    }

    // The option ticks act at once and at every Draw; the statistics curves keep their look.
    void chartOptions()
    {
        WorkshopFixture fixture;
        QList<QList<QByteArray>> twelve;
        for (int i = 0; i < 12; ++i)
            twelve << measurement(QByteArray::number(0.1 + i / 100.0) + ";0.2;0.3",
                                  QTime(12, i).toString(QStringLiteral("hh:mm:ss")).toLatin1());
        auto form = fixture.openShown({}, rows(twelve));
        ColumnDrag drag;
        QCOMPARE(drag.dragColumn(form->ResultGrid1, 1, form->WorkGrid1, 1), Qt::MoveAction);
        QCOMPARE(drag.dragColumn(form->ResultGrid1, 1, form->WorkGrid1, 2), Qt::MoveAction);
        form->btnDraw->click();
        form->findChild<QAction *>(QStringLiteral("Average1"))->trigger();
        const LineSeries *average = form->FunctionSeries[0].get();
        const auto everyCurve = [&](bool points, bool marks) {
            for (const auto &curve : form->DataSeries) {
                QCOMPARE(curve->pointsVisible(), points);
                QCOMPARE(curve->marksVisible(), marks);
            }
        };
        everyCurve(true, false);

        form->ShowPoints1->trigger();
        form->ShowMarks1->trigger();
        everyCurve(false, true);
        QVERIFY(!average->marksVisible());
        form->btnDraw->click();
        everyCurve(false, true);

        form->ShowPageNavigation1->trigger();
        QCOMPARE(form->Chart1->pointsPerPage(), 10);
        QCOMPARE(form->Chart1->pageCount(), 2);
        QVERIFY(form->CPN1->isVisible());
        QVERIFY(form->Chart1->pageNumberTool()->isActive());
        QCOMPARE(form->Chart1->pageNumberTool()->text(), QStringLiteral("Page 1 of 2"));
        form->btnDraw->click();
        QCOMPARE(form->Chart1->pointsPerPage(), 10);
        form->ShowPageNavigation1->trigger();
        QCOMPARE(form->Chart1->pointsPerPage(), 0);
        QCOMPARE(form->Chart1->pageCount(), 1);
        QVERIFY(form->CPN1->isHidden());
        QVERIFY(!form->Chart1->pageNumberTool()->isActive());
    }

    void functionAvailability_data()
    {
        QTest::addColumn<int>("valueColumns");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("no value column") << 0 << QStringList();
        QTest::newRow("one value column")
            << 1
            << strings({"Average", "Correlation", "Cumulative", "Curve Fitting", "Median",
                        "Standard Deviation", "Subtract", "Variance"});
        QTest::newRow("two value columns") << 2 << strings({"Average", "Correlation", "Subtract"});
        QTest::newRow("three value columns")
            << 3 << strings({"Average", "Correlation", "Subtract"});
    }
    void functionAvailability()
    {
        QFETCH(int, valueColumns);
        QFETCH(QStringList, enabled);
        WorkshopFixture fixture;
        auto form = fixture.openShown();
        ColumnDrag drag;
        for (int i = 0; i < valueColumns; ++i)
            QCOMPARE(drag.dragColumn(form->ResultGrid1, 1, form->WorkGrid1, 1), Qt::MoveAction);
        QCOMPARE(enabledFunctions(form->WorkFunctionsPopup1), enabled);
    }

    // One function shows at a time, in lime and first in the legend, over the curves drawn
    // anew; Draw takes it away.
    void functionsReplaceEachOther()
    {
        WorkshopFixture fixture;
        auto form = fixture.openShown({}, fourRows());
        ColumnDrag drag;
        QCOMPARE(drag.dragColumn(form->ResultGrid1, 1, form->WorkGrid1, 1), Qt::MoveAction);
        form->btnDraw->click();
        const auto trigger = [&](const char *item) {
            form->findChild<QAction *>(QLatin1String(item))->trigger();
        };
        trigger("Median1");
        trigger("Average1");
        // The gaps take no part: the mean of 0.12 and 0.3, across the curve's time range.
        const LineSeries *average = form->FunctionSeries[0].get();
        QCOMPARE(points(average), strings({"0.210", "0.210"}));
        QVERIFY(qAbs(average->x(0) - form->RowTimes.front()) < 1e-9);
        QVERIFY(qAbs(average->x(1) - form->RowTimes.back()) < 1e-9);
        QCOMPARE(average->color(), QColor(0, 255, 0));
        QCOMPARE(titles(form->Chart1->legendEntries()), strings({"Average", "Well 1 - A"}));
        QVERIFY(average->isActive());
        QVERIFY(!form->FunctionSeries[4]->isActive() && !form->FunctionSeries[4]->showInLegend());
        QCOMPARE(form->Chart1->marksTipTool()->style(), MarksTipTool::Style::Value);

        // Cumulative: the running sum at each point, a gap staying a gap.
        trigger("Cumulative1");
        QCOMPARE(points(form->FunctionSeries[2].get()), strings({"0.120", "-", "-", "0.420"}));
        QCOMPARE(titles(form->Chart1->legendEntries()), strings({"Cumulative", "Well 1 - A"}));

        form->btnDraw->click();
        QCOMPARE(titles(form->Chart1->legendEntries()), strings({"Well 1 - A"}));
        for (const auto &function : form->FunctionSeries)
            QVERIFY(!function->isActive());
    }

    // With several curves a function combines them point by point: Subtract takes the others
    // from the first.
    void subtractCombinesTheCurves()
    {
        WorkshopFixture fixture;
        auto form = fixture.openShown();
        ColumnDrag drag;
        QCOMPARE(drag.dragColumn(form->ResultGrid1, 3, form->WorkGrid1, 1), Qt::MoveAction);
        QCOMPARE(drag.dragColumn(form->ResultGrid1, 1, form->WorkGrid1, 2), Qt::MoveAction);
        form->findChild<QAction *>(QStringLiteral("Subtract1"))->trigger();
        QCOMPARE(points(form->FunctionSeries[6].get()), strings({"0.200", "0.200", "0.200"}));
        QCOMPARE(titles(form->Chart1->legendEntries()),
                 strings({"Subtract", "Well 3 - B", "Well 1 - A"}));
    }

    void themeLegendBarAndFocus()
    {
        WorkshopFixture fixture;
        auto form = fixture.openShown();
        ColumnDrag drag;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(drag.dragColumn(form->ResultGrid1, 1, form->WorkGrid1, 9), Qt::MoveAction);
        form->btnDraw->click();

        form->LegendBar1->setValue(2);
        QCOMPARE(form->Chart1->legendFirstItem(), 2);
        QCOMPARE(titles(form->Chart1->legendEntries()), strings({"Well 3 - B"}));

        form->btnCancel->setFocus();
        QTest::mouseClick(form->Chart1->canvas(), Qt::LeftButton, {},
                          form->Chart1->canvas()->rect().center());
        QTRY_VERIFY(form->Chart1->hasFocus() || form->Chart1->canvas()->hasFocus());

        const ChartTheme &chosen = chartThemes().at(3);
        DialogScript dialogs;
        dialogs.expect<ChartThemeDialog>([&chosen](ChartThemeDialog *dialog) {
            dialog->selectTheme(chosen.name);
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        form->SelectTheme1->trigger();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(form->Chart1->settings().backgroundStart, chosen.backgroundStart);
        // The curves keep their colours.
        QCOMPARE(form->DataSeries[2]->color(), WellColor(2));
    }
};

OBSERVER_TEST_MAIN(TestWorksheet)
#include "tst_worksheet.moc"
