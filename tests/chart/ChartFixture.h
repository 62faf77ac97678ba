#pragma once

#include "platform/chart/Chart.h"
#include "platform/chart/LineSeries.h"
#include "tests/support/ExternalProgram.h"

#include <QColor>
#include <QImage>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <memory>
#include <vector>

namespace ChartFixture {

// Colours far from every background of the charts, so that a curve's pixels can be counted.
inline const QColor Red(220, 0, 0);
inline const QColor Blue(0, 0, 230);

// `minutes` after 10:00 on 19 January 2010, as a day number.
inline double at(double minutes)
{
    return 40197 + (600 + minutes) / 1440.0;
}

// The look the observer's graphs give their charts.
inline ChartSettings graphLook(ChartSettings s)
{
    s.backgroundStart = QColor(0xBC, 0xDB, 0xFF);
    s.backgroundEnd = QColor(128, 128, 128);
    s.title = QStringLiteral("Real-Time Graph");
    s.titleColor = Qt::white;
    s.bottomAxis.title = QStringLiteral("Time");
    s.bottomAxis.titleFont = chartFont(9, true);
    s.leftAxis.title = QStringLiteral("Absorbance");
    s.leftAxis.titleFont = chartFont(9, true);
    s.labelsMultiLine = true;
    s.legend.title = QStringLiteral("Wells");
    s.legend.checkBoxes = true;
    s.legend.backgroundEnd = QColor(0xDC, 0xE8, 0xF8);
    return s;
}

// A series with one point a minute from 10:00; NaN values become null points.
inline std::unique_ptr<LineSeries>
series(const QString &title, const QColor &color, const std::vector<double> &values)
{
    auto s = std::make_unique<LineSeries>();
    s->setTitle(title);
    s->setPointLabel(title);
    s->setColor(color);
    for (size_t i = 0; i < values.size(); ++i) {
        if (std::isnan(values[i]))
            s->addNull(at(double(i)));
        else
            s->addPoint(at(double(i)), values[i]);
    }
    return s;
}

// A chart with the graphs' look in a window of its own, shown on the (offscreen) screen.
struct ShownChart
{
    explicit ShownChart(QSize size = QSize(640, 400))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        chart = new Chart;
        layout->addWidget(chart);
        chart->setSettings(graphLook(chart->settings()));
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
    Chart *chart = nullptr;
};

// How many pixels of the image, inside area (the whole image when empty), lie within
// tolerance of the colour.
inline int
pixelsNear(const QImage &image, const QColor &color, QRect area = QRect(), int tolerance = 40)
{
    if (area.isEmpty())
        area = image.rect();
    area &= image.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) <= tolerance &&
                std::abs(c.green() - color.green()) <= tolerance &&
                std::abs(c.blue() - color.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

// Presses one of a navigator's buttons ("btnFirst", "btnPrior", "btnNext", "btnLast").
inline void press(QWidget &navigator, const char *button)
{
    navigator.findChild<QToolButton *>(QLatin1String(button))->click();
}

// Which of a navigator's four buttons are enabled, first to last.
inline QList<bool> enabledButtons(const QWidget &navigator)
{
    QList<bool> enabled;
    for (const char *name : {"btnFirst", "btnPrior", "btnNext", "btnLast"})
        enabled << navigator.findChild<QToolButton *>(QLatin1String(name))->isEnabled();
    return enabled;
}

using ::pdfText;

} // namespace ChartFixture
