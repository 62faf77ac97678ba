/*
 * A fixed list of named chart looks, built once from a table of colour values, and a modal dialog
 * that previews each look on a copy of the chart. ChartTheme::appliedTo writes a theme's colours,
 * grid and font family into a ChartSettings copy: the background, the title, both axes and the
 * legend. Texts, font sizes and switches stay as they were. ApplyChartTheme and the dialog's
 * preview both go through appliedTo. The dialog keeps the chart's settings from when it opened in
 * m_original and applies each selected theme to that copy, so themes never pile up on one another.
 * ChartThemeSelector returns a pointer into the static list, which lives until the program ends.
 */
#include "platform/chart/ChartThemes.h"
#include "platform/chart/Chart.h"
#include "platform/chart/LineSeries.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The preview shows this many of the chart's series, enough to judge the look.
constexpr int PreviewSeries = 40;

// Builds a theme from packed 0xAARRGGBB values; fromRgba keeps the alpha, so a 0x00000000 plot
// background comes out transparent. No column sets gridVisible, so every theme keeps its default
// of true.
ChartTheme theme(const char *name,
                 QRgb backgroundStart,
                 QRgb backgroundEnd,
                 QRgb plotBackground,
                 const char *fontFamily,
                 QRgb titleColor,
                 QRgb textColor,
                 QRgb axisColor,
                 QRgb gridColor,
                 Qt::PenStyle gridStyle,
                 QRgb legendStart,
                 QRgb legendEnd,
                 QRgb legendText,
                 QRgb legendFrame)
{
    ChartTheme t;
    t.name = QLatin1String(name);
    t.backgroundStart = QColor::fromRgba(backgroundStart);
    t.backgroundEnd = QColor::fromRgba(backgroundEnd);
    t.plotBackground = QColor::fromRgba(plotBackground);
    t.fontFamily = QLatin1String(fontFamily);
    t.titleColor = QColor::fromRgba(titleColor);
    t.textColor = QColor::fromRgba(textColor);
    t.axisColor = QColor::fromRgba(axisColor);
    t.gridColor = QColor::fromRgba(gridColor);
    t.gridStyle = gridStyle;
    t.legendStart = QColor::fromRgba(legendStart);
    t.legendEnd = QColor::fromRgba(legendEnd);
    t.legendText = QColor::fromRgba(legendText);
    t.legendFrame = QColor::fromRgba(legendFrame);
    return t;
}

// Changes only the family, keeping point size and weight, so a theme never resizes text: a 9 pt
// title under "Paper" stays 9 pt in DejaVu Serif. An empty family falls back to the application
// font's family.
QFont withFamily(QFont font, const QString &family)
{
    font.setFamily(family.isEmpty() ? QApplication::font().family() : family);
    return font;
}

} // namespace

// Works on a by-value copy and returns it, so the caller's settings change only if it stores the
// result. axisColor does double duty as the chart's frame and every axis line.
ChartSettings ChartTheme::appliedTo(ChartSettings s) const
{
    s.backgroundStart = backgroundStart;
    s.backgroundEnd = backgroundEnd;
    s.plotBackground = plotBackground;
    s.frameColor = axisColor;
    s.titleFont = withFamily(s.titleFont, fontFamily);
    s.titleColor = titleColor;
    // Both axes get the same look; a theme has no colours for one axis alone.
    for (ChartAxisSettings *axis : {&s.bottomAxis, &s.leftAxis}) {
        axis->titleFont = withFamily(axis->titleFont, fontFamily);
        axis->titleColor = textColor;
        axis->labelFont = withFamily(axis->labelFont, fontFamily);
        axis->labelColor = textColor;
        axis->lineColor = axisColor;
        axis->gridVisible = gridVisible;
        axis->gridColor = gridColor;
        axis->gridStyle = gridStyle;
    }
    // The legend's title and entries share legendText. Its visibility, check boxes, yieldsToPlot
    // and title text are left alone.
    s.legend.titleFont = withFamily(s.legend.titleFont, fontFamily);
    s.legend.titleColor = legendText;
    s.legend.font = withFamily(s.legend.font, fontFamily);
    s.legend.textColor = legendText;
    s.legend.backgroundStart = legendStart;
    s.legend.backgroundEnd = legendEnd;
    s.legend.frameColor = legendFrame;
    return s;
}

// Built on the first call and never changed, so a row of the dialog's list and an index into this
// list name the same theme.
const QList<ChartTheme> &chartThemes()
{
    // clang-format off
    static const QList<ChartTheme> themes = {
        //     name         background              plot        font            title       text        axis        grid                     legend                              text        frame
        theme("Lab Blue",   0xFFBCDBFF, 0xFF808080, 0x00000000, "",             0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFA0A0A0, Qt::DotLine,   0xFFFFFFFF, 0xFFDCE8F8, 0xFF000000, 0xFF000000),
        theme("Classic",    0xFFD4D0C8, 0xFFD4D0C8, 0xFFFFFFFF, "",             0xFF000080, 0xFF000000, 0xFF000000, 0xFFC0C0C0, Qt::DotLine,   0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000),
        theme("Paper",      0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, "DejaVu Serif", 0xFF000000, 0xFF202020, 0xFF404040, 0xFFE0E0E0, Qt::SolidLine, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF202020, 0xFF909090),
        theme("Business",   0xFF2C4A6E, 0xFF0F1E33, 0x00000000, "",             0xFFFFD27F, 0xFFFFFFFF, 0xFFC8D6E8, 0xFF5A7596, Qt::DashLine,  0xFF3A5A80, 0xFF23405F, 0xFFFFFFFF, 0xFFA9C1DD),
        theme("Grayscale",  0xFFF4F4F4, 0xFF9A9A9A, 0x00000000, "",             0xFF000000, 0xFF202020, 0xFF202020, 0xFF7A7A7A, Qt::DotLine,   0xFFFFFFFF, 0xFFD8D8D8, 0xFF000000, 0xFF404040),
        theme("Night",      0xFF303640, 0xFF14171C, 0xFF1B1F26, "",             0xFF88C0D0, 0xFFD8DEE9, 0xFF8A94A6, 0xFF3B4252, Qt::SolidLine, 0xFF2E3440, 0xFF242933, 0xFFECEFF4, 0xFF4C566A),
        theme("Sand",       0xFFFFF5DC, 0xFFD2B98A, 0x00000000, "",             0xFF7A4E12, 0xFF4A3B22, 0xFF4A3B22, 0xFFB59B6A, Qt::DotLine,   0xFFFFFBEF, 0xFFF1E3C2, 0xFF4A3B22, 0xFF8B6B3A),
    };
    // clang-format on
    return themes;
}

void ApplyChartTheme(const ChartTheme &theme, Chart *chart)
{
    // A null chart is ignored.
    if (chart)
        chart->setSettings(theme.appliedTo(chart->settings()));
}

const ChartTheme *ChartThemeSelector(Chart *chart, QWidget *parent)
{
    if (!chart)
        return nullptr;
    // Without a parent, the dialog is parented to the chart's window.
    ChartThemeDialog dialog(chart, parent ? parent : chart->window());
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    // The pointer stays valid after the dialog is gone, because it points into the static list and
    // not into the dialog.
    return dialog.selectedTheme();
}

ChartThemeDialog::ChartThemeDialog(Chart *chart, QWidget *parent)
    : QDialog(parent)
    , m_original(chart->settings())
{
    setObjectName(QStringLiteral("ChartThemeDialog"));
    setWindowTitle(QStringLiteral("Chart Themes"));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstThemes"));
    for (const ChartTheme &t : chartThemes())
        m_list->addItem(t.name);
    m_list->setFixedWidth(150);

    // The preview: the chart's look, flat or in 3-D as the chart is viewed, and the first of
    // its series, with their own points.
    m_preview = new Chart(this);
    m_preview->setObjectName(QStringLiteral("ThemePreview"));
    // assign copies only the look; view angles and 3-D mode are set separately, since
    // ChartSettings holds no view state.
    m_preview->assign(*chart);
    m_preview->setViewAngles(chart->rotation(), chart->elevation());
    m_preview->setView3D(chart->isView3D());
    m_preview->setMinimumSize(440, 300);
    const QList<LineSeries *> &source = chart->series();
    // Takes at most PreviewSeries series: a chart with 100 series previews its first 40. Each copy
    // gets its own points and is parented to the dialog, so the preview shares no series with the
    // chart.
    for (int i = 0; i < std::min<int>(PreviewSeries, int(source.size())); ++i) {
        const LineSeries *from = source[i];
        auto *copy = new LineSeries(this);
        copy->setTitle(from->title());
        copy->setColor(from->color());
        copy->setActive(from->isActive());
        copy->setShowInLegend(from->showInLegend());
        copy->setPointsVisible(from->pointsVisible());
        QList<double> xs(from->count());
        QList<double> ys(from->count());
        for (int p = 0; p < from->count(); ++p) {
            xs[p] = from->x(p);
            ys[p] = from->y(p);
        }
        copy->setPoints(xs, ys, true);
        m_preview->addSeries(copy);
    }

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Every change of row re-themes the preview and enables or disables OK.
    connect(m_list, &QListWidget::currentRowChanged, this, &ChartThemeDialog::showSelection);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto *themesLabel = new QLabel(QStringLiteral("&Themes:"), this);
    themesLabel->setBuddy(m_list);
    auto *left = new QVBoxLayout;
    left->addWidget(themesLabel);
    left->addWidget(m_list, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(m_preview, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(m_buttons);

    // The theme the chart wears now, else the first.
    int current = 0;
    // A theme counts as the chart's own when applying it to the original changes nothing. The loop
    // runs to the end, so the last matching row wins; with no match, row 0 stays.
    for (int row = 0; row < chartThemes().size(); ++row) {
        if (chartThemes()[row].appliedTo(m_original) == m_original)
            current = row;
    }
    m_list->setCurrentRow(current);
    // Called directly so the preview and the OK button are set up even if setCurrentRow emitted no
    // signal.
    showSelection();
    resize(680, 420);
}

const ChartTheme *ChartThemeDialog::selectedTheme() const
{
    const int row = m_list->currentRow();
    // Row -1 (nothing selected) gives null.
    return row >= 0 && row < chartThemes().size() ? &chartThemes()[row] : nullptr;
}

void ChartThemeDialog::selectTheme(const QString &name)
{
    // An unknown name leaves the selection as it is. Setting the row refreshes the preview through
    // currentRowChanged.
    for (int row = 0; row < chartThemes().size(); ++row) {
        if (chartThemes()[row].name == name)
            m_list->setCurrentRow(row);
    }
}

void ChartThemeDialog::showSelection()
{
    const ChartTheme *theme = selectedTheme();
    // Always starts from m_original, never from the preview's current look: picking Night and then
    // Paper looks the same as picking Paper directly. OK is usable only while a theme is selected.
    m_preview->setSettings(theme ? theme->appliedTo(m_original) : m_original);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(theme != nullptr);
}
