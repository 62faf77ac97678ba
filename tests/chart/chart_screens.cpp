// Saves pictures of the chart kit's pieces as a window puts them together: a panel of a
// commander, a chart of a few dozen series and a page navigator, at a large and at a small
// size, paged, with marks, and in another theme; and the theme dialog.
//   chart_screens OUTPUT_FOLDER   (under Xvfb or a desktop)
#include "platform/chart/Chart.h"
#include "platform/chart/ChartCommander.h"
#include "platform/chart/ChartNavigators.h"
#include "platform/chart/ChartThemes.h"
#include "platform/chart/ChartTools.h"
#include "platform/chart/LineSeries.h"
#include "tests/chart/ChartFixture.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Runs a local event loop for the given milliseconds, so that layout, resizes and repaints are
// handled before the next grab.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The output folder is the first argument and defaults to the current directory; every picture
    // and file is written under it.
    const QString out = QString::fromLocal8Bit(argc > 1 ? argv[1] : ".");
    const QColor panelColour(0xBC, 0xDB, 0xFF);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Chart"));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *commander = new ChartCommander;
    // The commander's 31 pixels and the bar's 26 add up to the 57 taken off the chart's height in
    // the small shot.
    commander->setFixedHeight(31);
    commander->setAutoFillBackground(true);
    QPalette palette = commander->palette();
    palette.setColor(QPalette::Window, panelColour);
    commander->setPalette(palette);
    auto *chart = new Chart;
    auto *bar = new QWidget;
    bar->setFixedHeight(26);
    bar->setAutoFillBackground(true);
    bar->setPalette(palette);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 0, 4, 0);
    auto *navigator = new ChartPageNavigator;
    barLayout->addWidget(navigator);
    barLayout->addStretch();
    layout->addWidget(commander);
    layout->addWidget(chart, 1);
    layout->addWidget(bar);
    commander->setChart(chart);
    navigator->setChart(chart);
    chart->setSettings(ChartFixture::graphLook(chart->settings()));

    // An optional second argument sets the number of series; without it there are 36.
    const int count = argc > 2 ? std::atoi(argv[2]) : 36;
    std::vector<std::unique_ptr<LineSeries>> series;
    for (int i = 0; i < count; ++i) {
        series.push_back(std::make_unique<LineSeries>());
        LineSeries *s = series.back().get();
        s->setTitle(QStringLiteral("Well %1").arg(i + 1));
        s->setPointLabel(s->title());
        // Hues step by 47 degrees and wrap, so neighbouring series differ clearly: series 8 gets
        // 376 % 360 = 16.
        s->setColor(QColor::fromHsv((i * 47) % 360, 220, 200));
        s->setPointsVisible(true);
        for (int p = 0; p < 40; ++p) {
            // x counts in days: points lie one minute (1/1440 day) apart, starting 36000 s into
            // the day, so p = 0 adds 0.41667.
            const double x = 40197 + (10 * 3600 + p * 60) / 86400.0;
            // Every third series (0, 3, 6, ...) gets a null at point 20, which leaves a gap in its
            // line.
            if (p == 20 && i % 3 == 0)
                s->addNull(x);
            else
                s->addPoint(x, 0.1 + 0.02 * i + 0.2 * std::sin(p / 6.0 + i));
        }
        chart->addSeries(s);
    }
    // The navigator stays hidden until paging is switched on further down.
    navigator->hide();
    window.resize(1010, 556);
    window.show();
    pause(400);
    window.grab().save(out + QStringLiteral("/panel.png"));

    // The 3-D view: every series as a line at its depth, then six of them as ribbons, turned.
    chart->setView3D(true);
    pause(400);
    window.grab().save(out + QStringLiteral("/panel_3d.png"));
    // Only the first six series stay active, so the 3-D view has room to draw them as ribbons.
    for (int i = 6; i < count; ++i)
        series[size_t(i)]->setActive(false);
    pause(400);
    window.grab().save(out + QStringLiteral("/panel_3d_ribbons.png"));
    chart->setViewAngles(60, 45);
    pause(400);
    window.grab().save(out + QStringLiteral("/panel_3d_turned.png"));
    chart->saveAs(out + QStringLiteral("/saved_3d.png"));
    // The flat view and all series come back before the paged shot.
    chart->setView3D(false);
    for (auto &s : series)
        s->setActive(true);

    // 40 points at 10 a page make 4 pages; page 2 shows points 10 to 19.
    chart->setPointsPerPage(10);
    chart->setPage(2);
    chart->pageNumberTool()->setActive(true);
    navigator->show();
    series[0]->setMarksVisible(true);
    series[3]->setActive(false);
    // The legend index counts from zero, so it starts at "Well 3".
    chart->setLegendFirstItem(2);
    pause(400);
    window.grab().save(out + QStringLiteral("/panel_paged.png"));

    // High resolution prints the chart into a landscape PDF file rather than to a device.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out + QStringLiteral("/printed.pdf"));
    printer.setPageOrientation(QPageLayout::Landscape);
    chart->print(&printer);
    chart->saveAs(out + QStringLiteral("/saved.pdf"));

    commander->setButtons(ChartCommander::compactButtons());
    // The chart gets 266 - 57 = 209 pixels of height once the commander and bar have theirs.
    window.resize(193, 209 + 57);
    pause(400);
    window.grab().save(out + QStringLiteral("/panel_small.png"));

    window.resize(700, 450);
    // Each theme's picture is named after the theme in lower case.
    for (const ChartTheme &theme : chartThemes()) {
        ApplyChartTheme(theme, chart);
        pause(300);
        window.grab().save(out + QStringLiteral("/theme_%1.png").arg(theme.name.toLower()));
    }
    // A dark theme's walls in the 3-D view.
    for (const ChartTheme &theme : chartThemes()) {
        // Only the theme named "Night" is applied; without one the last theme of the loop stays in
        // place.
        if (theme.name == QLatin1String("Night"))
            ApplyChartTheme(theme, chart);
    }
    chart->setView3D(true);
    pause(300);
    window.grab().save(out + QStringLiteral("/theme_night_3d.png"));
    chart->setView3D(false);

    // A long run: 200 wells of 10,000 points, a few of them missing.
    {
        // An unshown chart drawn straight to images, in its own scope so that it and its 200
        // series are freed before the dialog.
        Chart dense;
        dense.setSettings(chart->settings());
        ApplyChartTheme(chartThemes()[0], &dense);
        std::vector<std::unique_ptr<LineSeries>> wells;
        for (int i = 0; i < 200; ++i) {
            wells.push_back(std::make_unique<LineSeries>());
            wells.back()->setTitle(QStringLiteral("Well %1").arg(i + 1));
            wells.back()->setColor(QColor::fromHsv((i * 37) % 360, 200, 200));
            wells.back()->setPointsVisible(true);
            dense.addSeries(wells.back().get());
        }
        // Points go in row by row across all wells, 2,000,000 in all; rows 4001 to 4399 of wells
        // 1, 51, 101 and 151 are nulls.
        for (int row = 0; row < 10000; ++row) {
            for (int i = 0; i < 200; ++i) {
                // One row is one minute: row 1440 lies a whole day after row 0.
                const double x = 45000 + row / 1440.0;
                if (row > 4000 && row < 4400 && i % 50 == 0)
                    wells[size_t(i)]->addNull(x);
                else
                    wells[size_t(i)]->addPoint(x,
                                               0.1 + 0.004 * i + 0.05 * std::sin(row / 300.0 + i));
            }
        }
        dense.resize(1000, 600);
        dense.toImage().save(out + QStringLiteral("/dense.png"));
        for (auto &w : wells)
            w->setPointsVisible(false);
        // The same data again with lines alone, after the point markers have been switched off.
        dense.toImage().save(out + QStringLiteral("/dense_lines.png"));
    }

    ChartThemeDialog dialog(chart);
    // The dialog opens on the "Night" theme for its picture.
    dialog.selectTheme(QStringLiteral("Night"));
    dialog.show();
    pause(400);
    dialog.grab().save(out + QStringLiteral("/theme_dialog.png"));
    return 0;
}
