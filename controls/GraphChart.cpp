/*
 * Builds the graph template's settings on top of a chart's current ones and applies them to the
 * chart and an optional commander.
 */
#include "controls/GraphChart.h"

#include "platform/chart/Chart.h"
#include "platform/chart/ChartCommander.h"
#include "platform/chart/ChartTools.h"

// The settings arrive by value; only the fields set below change, and every other field keeps the
// value the caller passed.
ChartSettings graphChartSettings(ChartSettings settings, const QString &title)
{
    // From light blue (TColor $FFDBBC) down to grey.
    settings.backgroundStart = QColor(0xBC, 0xDB, 0xFF);
    settings.backgroundEnd = QColor(0x80, 0x80, 0x80);
    settings.title = title;
    settings.titleVisible = true;
    settings.titleFont = chartFont(9);
    // White stands out against the top of the blue-to-grey gradient, where the title sits.
    settings.titleColor = Qt::white;
    settings.bottomAxis.title = QStringLiteral("Time");
    settings.bottomAxis.titleFont = chartFont(9, true);
    settings.leftAxis.title = QStringLiteral("Absorbance");
    settings.leftAxis.titleFont = chartFont(9, true);
    settings.dateTimeFormat = QStringLiteral("hh:mm:ss");
    settings.labelsMultiLine = true;
    settings.legend.visible = true;
    settings.legend.title = QStringLiteral("Wells");
    settings.legend.checkBoxes = true;
    settings.legend.backgroundStart = Qt::white;
    settings.legend.backgroundEnd = QColor(0xDC, 0xE8, 0xF8);
    return settings;
}

void setUpGraphChart(Chart *chart, ChartCommander *commander, const QString &title)
{
    // The chart's current settings are read, restyled and written back, so that settings outside
    // the template stay as the chart had them.
    chart->setSettings(graphChartSettings(chart->settings(), title));
    chart->setView3D(false);
    chart->setPointsPerPage(0);
    chart->pageNumberTool()->setActive(false);
    // A null commander is allowed; the chart is then only restyled.
    if (commander) {
        commander->setButtons(ChartCommander::fullButtons());
        commander->setChart(chart);
    }
}
