#pragma once

#include <QString>

class Chart;

// Writes every series of a chart to the file as comma-separated text, the way the data sheet
// exports it, replacing the file only once it is complete; raises SaveError when the file
// cannot be written. A header line (the grid's column titles), then one line per point index
// with each series' x and y, in the chart's order. No index, label or colour columns. x is
// written as "yyyy-MM-dd hh:mm:ss" (".zzz" added when it has milliseconds), y with a '.'
// decimal point and every digit it holds, so the file reads the same on any workstation. A
// null point, or a series without a point at that index, leaves its fields empty. A field
// holding a comma, a quote or a line break is quoted. Lines end with CR LF; the text is ANSI
// (Latin-1).
void saveSeriesDataText(const Chart &chart, const QString &fileName);
