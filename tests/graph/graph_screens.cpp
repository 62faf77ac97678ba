// Opens the graph window on the demo's experiments and saves a picture of each view:
//   graph_screens OUTPUT_FOLDER   (under Xvfb or a desktop; netserver beside it)
#include "observer/graphdata.h"
#include "observer/graphview.h"
#include "platform/ExceptionLog.h"
#include "platform/connection/TcpClient.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartCommander.h"
#include "platform/chart/ChartThemes.h"
#include "platform/widgets/CaptionPanel.h"
#include "tests/support/NetserverProcess.h"
#include "tests/support/TestSession.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

QString g_out;

void save(QWidget *window, const char *name)
{
    QTest::qWait(600);
    window->grab().save(g_out + u'/' + QLatin1String(name) + QStringLiteral(".png"));
}

void trigger(QWidget *form, const char *name)
{
    form->findChild<QAction *>(QLatin1String(name))->trigger();
}

CaptionPanel *panel(QWidget *form, const char *name)
{
    return form->findChild<CaptionPanel *>(QLatin1String(name));
}

Chart *chart(QWidget *form, const char *name)
{
    return form->findChild<Chart *>(QLatin1String(name));
}

// Presses a button of a chart's tool bar.
void press(QWidget *form, const char *bar, ChartCommander::Button button)
{
    form->findChild<ChartCommander *>(QLatin1String(bar))->button(button)->click();
}

// Drags across the middle of the chart by `by`, as a hand would.
void drag(Chart *chart, QPoint by)
{
    QWidget *canvas = chart->canvas();
    const QPoint from = canvas->rect().center();
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(canvas, from + by * step / 4);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + by);
}

} // namespace

int main(int argc, char **argv)
{
    ExceptionLog app(argc, argv);
    g_out = QString::fromLocal8Bit(argc > 1 ? argv[1] : ".");
    NetserverProcess server;
    if (!server.start({QStringLiteral("--demo"), QStringLiteral("--tick"), QStringLiteral("0")},
                      30000))
        return 1;
    TestSession session;
    if (!server.connectAndLogOn(session.client))
        return 1;

    // The paused experiment of device 3: wells 101 to 148 in three groups, legend texts.
    {
        TGraphForm form(nullptr,
                        MeasurementQuery::forChannel(QStringLiteral("VX-2026-0139"),
                                                     QStringLiteral("3"), 0, false, QString()),
                        false);
        form.show();
        save(&form, "graph_groups");
        // Page navigation on every group panel, and one panel at its own size.
        trigger(&form, "Paging1");
        save(&form, "graph_groups_paged");
        panel(&form, "CP6")->grab().save(g_out + QStringLiteral("/graph_group_panel_paged.png"));
        trigger(&form, "Paging1");
        trigger(&form, "Cascade1");
        save(&form, "graph_cascade");
        trigger(&form, "Group1");
        panel(&form, "CP7")->button(CaptionPanel::Button::Max)->click();
        save(&form, "graph_group_maximised");
        // The same group in 3-D, turned by a drag, saved as a picture, and flat again.
        press(&form, "TC7", ChartCommander::Button::View3D);
        save(&form, "graph_group_3d");
        press(&form, "TC7", ChartCommander::Button::Rotate);
        drag(chart(&form, "Chart7"), QPoint(50, 40));
        save(&form, "graph_group_3d_turned");
        chart(&form, "Chart7")->saveAs(g_out + QStringLiteral("/graph_group_3d_saved.png"));
        press(&form, "TC7", ChartCommander::Button::View3D);
        save(&form, "graph_group_flat_again");
        panel(&form, "CP7")->button(CaptionPanel::Button::Restore)->click();
        press(&form, "TC8", ChartCommander::Button::View3D);
        save(&form, "graph_groups_one_3d");
        press(&form, "TC8", ChartCommander::Button::View3D);
        trigger(&form, "SingleWindow1");
        trigger(&form, "Paging1");
        save(&form, "graph_single_paged");
        trigger(&form, "Paging1");
        trigger(&form, "ShowMarks1");
        form.resize(1300, 760);
        save(&form, "graph_single_marks");
        trigger(&form, "ShowMarks1");
        ApplyChartTheme(chartThemes().at(3), chart(&form, "ChartSingle1"));
        save(&form, "graph_single_theme");
        // The Options menu open on its refresh rates.
        QMenu *options = form.findChild<QMenu *>(QStringLiteral("Options1"));
        options->popup(form.mapToGlobal(QPoint(90, 22)));
        QTest::qWait(300);
        QMenu *rates = form.findChild<QMenu *>(QStringLiteral("RefreshRate1"));
        rates->popup(options->geometry().topRight() + QPoint(0, 40));
        QTest::qWait(500);
        QGuiApplication::primaryScreen()->grabWindow(0).save(g_out +
                                                             QStringLiteral("/graph_menu.png"));
        rates->hide();
        options->hide();
    }
    // Device 1's secondary filter: its custom view of five wells.
    {
        TGraphForm form(nullptr,
                        MeasurementQuery::forChannel(QStringLiteral("VX-2026-0141"),
                                                     QStringLiteral("1"), 1, false, QString()),
                        false);
        form.show();
        save(&form, "graph_custom");
        TGraphDataForm sheet(&form, chart(&form, "ChartCustom1"));
        sheet.show();
        save(&sheet, "graph_datasheet");
        sheet.close();
        // A timer tick without a connection: the refresh status at the right of the menu bar.
        session.client.closeConnection();
        QTimer *timer = form.findChild<QTimer *>(QStringLiteral("RefreshTimer1"));
        const QLabel *status = form.findChild<QLabel *>(QStringLiteral("RefreshStatus1"));
        timer->start(1);
        QTest::qWaitFor([status] { return status->isVisible(); });
        timer->stop();
        save(&form, "graph_refresh_failed");
        if (!server.connectAndLogOn(session.client))
            return 1;
    }
    // The whole plate: ten groups of twenty wells, 10,000 rows each.
    {
        TGraphForm form(nullptr,
                        MeasurementQuery::forChannel(QStringLiteral("VX-2026-0137"),
                                                     QStringLiteral("5"), 0, false, QString()),
                        true);
        form.show();
        save(&form, "graph_plate");
        // A thousand pages: the widest page box a group panel shows.
        trigger(&form, "Paging1");
        save(&form, "graph_plate_paged");
        panel(&form, "CP1")->grab().save(g_out + QStringLiteral("/graph_plate_panel_paged.png"));
        trigger(&form, "Paging1");
        form.showMaximized();
        trigger(&form, "SingleWindow1");
        save(&form, "graph_plate_single");
    }
    return 0;
}
