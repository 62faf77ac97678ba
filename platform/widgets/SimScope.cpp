/*
 * Keeps, for each named line, a history of timeSteps + 1 clamped values and a pending position.
 * step, run by the timer or called directly, drops each history's oldest value and appends the
 * position. paintEvent maps values from minimum..maximum onto the widget's height. It draws
 * vertical grid lines shifted by an offset that advances with each step, then the base line, then
 * every line as a polyline. A range change clamps the stored values again, and a time-step change
 * trims or pads histories at their oldest end.
 */
#include "platform/widgets/SimScope.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Time steps and value divisions between two grid lines.
constexpr int gridSteps = 10;
// Six rows give five inner horizontal grid lines.
constexpr int gridRows = 6;
} // namespace

SimScope::SimScope(QWidget *parent)
    : QWidget(parent)
{
    m_stepTimer.setInterval(500);
    connect(&m_stepTimer, &QTimer::timeout, this, &SimScope::step);
}

void SimScope::setRange(int minimum, int maximum)
{
    // Bounds given in reverse order are swapped, so (100, 0) becomes 0..100.
    m_minimum = qMin(minimum, maximum);
    m_maximum = qMax(minimum, maximum);
    for (Line &l : m_lines) {
        l.position = clamp(l.position);
        for (int &v : l.values)
            v = clamp(v);
    }
    update();
}

void SimScope::setBaseLine(int value)
{
    m_baseLine = value;
    update();
}

void SimScope::setBaseLineColor(const QColor &color)
{
    m_baseLineColor = color;
    update();
}

void SimScope::setTimeSteps(int steps)
{
    m_timeSteps = qMax(1, steps);
    for (Line &l : m_lines) {
        // Trimming drops the oldest values and padding repeats the oldest one, so the newest value
        // stays at the right edge; for example, going from 100 to 50 steps keeps the last 51
        // values.
        while (l.values.size() > m_timeSteps + 1)
            l.values.removeFirst();
        while (l.values.size() < m_timeSteps + 1)
            l.values.prepend(l.values.isEmpty() ? l.position : l.values.first());
    }
    update();
}

int SimScope::addLine(const QString &name, const QColor &color, int startValue)
{
    Line l;
    l.name = name;
    l.color = color;
    l.position = clamp(startValue);
    // Using timeSteps + 1 values puts a point on both edges: index 0 at area.left and index
    // timeSteps at area.left + timeSteps * dx, which is the right edge.
    l.values = QList<int>(m_timeSteps + 1, l.position);
    m_lines.append(l);
    update();
    return int(m_lines.size()) - 1;
}

int SimScope::lineIndex(const QString &name) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).name == name)
            return i;
    }
    return -1;
}

void SimScope::setLinePosition(const QString &name, int value)
{
    const int i = lineIndex(name);
    if (i >= 0)
        m_lines[i].position = clamp(value);
}

int SimScope::linePosition(const QString &name) const
{
    const int i = lineIndex(name);
    return i >= 0 ? m_lines.at(i).position : m_minimum;
}

QList<int> SimScope::lineValues(const QString &name) const
{
    const int i = lineIndex(name);
    return i >= 0 ? m_lines.at(i).values : QList<int>();
}

void SimScope::setActive(bool active)
{
    if (active)
        m_stepTimer.start();
    else
        m_stepTimer.stop();
}

void SimScope::setInterval(int ms)
{
    m_stepTimer.setInterval(qMax(1, ms));
}

void SimScope::step()
{
    for (Line &l : m_lines) {
        // Removing one value and appending one keeps each history at timeSteps + 1 values.
        l.values.removeFirst();
        l.values.append(l.position);
    }
    // The offset cycles through 0..9, one grid spacing, so the vertical grid lines move left one
    // step at a time.
    m_gridOffset = (m_gridOffset + 1) % gridSteps;
    update();
}

void SimScope::clear()
{
    for (Line &l : m_lines)
        l.values.fill(l.position);
    m_gridOffset = 0;
    update();
}

int SimScope::clamp(int value) const
{
    return qBound(m_minimum, value, m_maximum);
}

void SimScope::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal dx = area.width() / m_timeSteps;
    // Span is at least 1, so a range with equal bounds still maps every value to the bottom.
    const qreal span = qMax(1, m_maximum - m_minimum);
    const auto yOf = [&](int value) {
        // Example: with range 0..100 and an area 200 high, the value 25 maps to y = bottom − 50.
        return area.bottom() - (value - m_minimum) * area.height() / span;
    };

    // The grid moves left with the curves, so the picture scrolls as a whole.
    p.setPen(QPen(m_gridColor, 1, Qt::DotLine));
    // With offset 0 the lines stand at steps 10, 20 and so on; with offset 3 they stand at 7, 17
    // and so on, and after ten steps they are back at 10.
    for (int s = gridSteps - m_gridOffset; s < m_timeSteps; s += gridSteps) {
        const qreal x = area.left() + s * dx;
        p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    for (int r = 1; r < gridRows; ++r) {
        const qreal y = area.top() + r * area.height() / gridRows;
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    p.setPen(QPen(m_gridColor.lighter(130), 1));
    p.drawRect(area);

    p.setRenderHint(QPainter::Antialiasing);
    // The base line is drawn only when it falls inside the range.
    if (m_baseLine >= m_minimum && m_baseLine <= m_maximum) {
        p.setPen(QPen(m_baseLineColor, 1));
        p.drawLine(QPointF(area.left(), yOf(m_baseLine)), QPointF(area.right(), yOf(m_baseLine)));
    }
    for (const Line &l : m_lines) {
        QPainterPath path;
        for (int i = 0; i < l.values.size(); ++i) {
            const QPointF point(area.left() + i * dx, yOf(l.values.at(i)));
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        p.setPen(QPen(l.color, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}
