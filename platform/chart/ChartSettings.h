#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// A font of the chart: the application's family at the given point size.
QFont chartFont(int pointSize, bool bold = false);

// The look of one axis of a chart: its title, its labels, its line and its grid.
struct ChartAxisSettings
{
    QString title;
    QFont titleFont = chartFont(8);
    QColor titleColor = Qt::black;
    QFont labelFont = chartFont(8);
    QColor labelColor = Qt::black;
    // The axis line and its ticks.
    QColor lineColor = Qt::black;
    bool gridVisible = true;
    QColor gridColor = QColor(160, 160, 160);
    Qt::PenStyle gridStyle = Qt::DotLine;

    bool operator==(const ChartAxisSettings &) const = default;
};

// The look of the legend: one entry per series (a check box when asked for, a square in the
// series' colour and the series' title) under an optional title line, on the chart's right.
struct ChartLegendSettings
{
    bool visible = true;
    // The line above the entries; empty: no title line.
    QString title;
    QFont titleFont = chartFont(8, true);
    QColor titleColor = Qt::black;
    QFont font = chartFont(8);
    QColor textColor = Qt::black;
    // A check box before each entry: clicking the entry hides or shows its series.
    bool checkBoxes = false;
    // A small chart (a panel among many) drops its legend while the legend would take most
    // of its width, and shows it again once the chart is wide enough.
    bool yieldsToPlot = false;
    // The legend's background, top to bottom; two equal colours give a plain background.
    QColor backgroundStart = Qt::white;
    QColor backgroundEnd = Qt::white;
    QColor frameColor = Qt::black;

    bool operator==(const ChartLegendSettings &) const = default;
};

// Everything about a chart's look that one chart can hand to another (Chart::assign) and a
// theme can change: background, title, both axes and the legend. It holds no series and no
// view state (zoom, page, legend position).
struct ChartSettings
{
    // The chart's background, top to bottom; two equal colours give a plain background.
    QColor backgroundStart = Qt::white;
    QColor backgroundEnd = Qt::white;
    // The area inside the axes; transparent lets the background show through.
    QColor plotBackground = Qt::transparent;
    QColor frameColor = Qt::black;

    // The title line above the plot; lines are separated by '\n'. An empty text still
    // keeps one line free when the title is visible.
    QString title;
    bool titleVisible = true;
    QFont titleFont = chartFont(9);
    QColor titleColor = Qt::black;

    // The bottom axis carries date-times, the left axis values.
    ChartAxisSettings bottomAxis;
    ChartAxisSettings leftAxis;
    // The bottom axis' labels, written with QDateTime's format letters.
    QString dateTimeFormat = QStringLiteral("hh:mm:ss");
    // The bottom axis' labels on several lines: every blank of the format starts a new line
    // (a date and a time stand one above the other), and where ticks lie a day or more
    // apart and the format shows no date, the date is written above the time.
    bool labelsMultiLine = false;

    ChartLegendSettings legend;

    bool operator==(const ChartSettings &) const = default;
};
