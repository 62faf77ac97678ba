#pragma once

#include "platform/chart/ChartSettings.h"

#include <QString>

class Chart;
class ChartCommander;

// The chart template of the program's graphs, which the observer's graph window gives its
// charts and the workshop its one chart: a gradient from light blue to grey, the axis titles
// "Time" and "Absorbance" in 9 pt bold, a white 9 pt title, the bottom axis' labels
// "hh:mm:ss" on several lines, and a shaded legend titled "Wells" with a check box per
// series. Only the title differs ("Real-Time Graph" in the graph window, one empty line in the
// workshop).

// The settings with the template's look and the given title.
ChartSettings graphChartSettings(ChartSettings settings, const QString &title);

// Gives the chart the template's look with the title, flat, and the commander above it the
// full set of buttons (rotate and 3-D among them), bound to the chart. The page-number tool
// starts inactive and every point is on one page.
void setUpGraphChart(Chart *chart, ChartCommander *commander, const QString &title);
