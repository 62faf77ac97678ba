#pragma once

#include "platform/chart/ChartSettings.h"

#include <QDialog>
#include <QList>

class Chart;
class QDialogButtonBox;
class QListWidget;

// A named look for a chart: background, plot area, fonts, text and axis colours, grid and
// legend. Applying it changes only these; titles, axis texts, formats, the legend's switches
// and every series (colour included) stay as they are.
struct ChartTheme
{
    QString name;
    QColor backgroundStart;
    QColor backgroundEnd;
    QColor plotBackground; // transparent: the background shows through
    QString fontFamily;    // empty: the application's
    QColor titleColor;
    QColor textColor; // axis titles and labels
    QColor axisColor; // the axes and the plot's frame
    bool gridVisible = true;
    QColor gridColor;
    Qt::PenStyle gridStyle = Qt::DotLine;
    QColor legendStart;
    QColor legendEnd;
    QColor legendText;
    QColor legendFrame;

    // The settings with this look.
    ChartSettings appliedTo(ChartSettings settings) const;
};

// The themes on offer, the program's own look ("Lab Blue") first.
const QList<ChartTheme> &chartThemes();

// Gives the chart the theme's look. No colour palette reaches the series: they keep their
// colours.
void ApplyChartTheme(const ChartTheme &theme, Chart *chart);

// Shows the theme selection dialog for the chart (a preview of the chart in each look) and
// answers the theme chosen, or null when the user cancels. The chart itself is not changed.
const ChartTheme *ChartThemeSelector(Chart *chart, QWidget *parent = nullptr);

// The theme selection dialog: the themes on the left ("lstThemes"; the chart's own theme is
// selected at first, else the first), the chart in the selected look on the right
// ("ThemePreview"), OK and Cancel below.
class ChartThemeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ChartThemeDialog(Chart *chart, QWidget *parent = nullptr);

    // The theme selected now, or null.
    const ChartTheme *selectedTheme() const;
    void selectTheme(const QString &name);

private:
    void showSelection();

    ChartSettings m_original;
    QListWidget *m_list = nullptr;
    Chart *m_preview = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
