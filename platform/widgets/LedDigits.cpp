/*
 * Turns a caption into seven-segment places and paints them as slanted bars on a dark face.
 * segmentsFor maps one character to a bit pattern, cells folds each '.' into the place before it
 * and fits the list to m_columns places, and paintEvent scales a fixed 18x30 cell design to the
 * widget, drawing every segment of every place either lit or in the faint colour from unlitColor.
 * Each setter stores its value and repaints; setColumns also updates the geometry.
 */
#include "platform/widgets/LedDigits.h"

#include "platform/widgets/LedFace.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Bit s is segment s: A top, B upper right, C lower right, D bottom, E lower left, F upper left, G
// middle, the same order as the paths in paintEvent.
enum : quint8 {
    SegA = 1,
    SegB = 2,
    SegC = 4,
    SegD = 8,
    SegE = 16,
    SegF = 32,
    SegG = 64,
    Point = 128
};

constexpr int cellWidth = 18;
constexpr int cellHeight = 30;
constexpr int margin = 4;

// One bar with pointed ends, from (x1, y1) to (x2, y2), horizontal or vertical.
QPainterPath segmentPath(QPointF from, QPointF to, qreal thickness)
{
    const qreal half = thickness / 2.0;
    QPainterPath path;
    // A horizontal bar gets its points at the left and right ends, a vertical one at the top and
    // bottom; either is a hexagon half the thickness out on each side.
    if (qFuzzyCompare(from.y(), to.y())) {
        path.moveTo(from);
        path.lineTo(from.x() + half, from.y() - half);
        path.lineTo(to.x() - half, to.y() - half);
        path.lineTo(to);
        path.lineTo(to.x() - half, to.y() + half);
        path.lineTo(from.x() + half, from.y() + half);
    } else {
        path.moveTo(from);
        path.lineTo(from.x() + half, from.y() + half);
        path.lineTo(to.x() + half, to.y() - half);
        path.lineTo(to);
        path.lineTo(to.x() - half, to.y() - half);
        path.lineTo(from.x() - half, from.y() + half);
    }
    path.closeSubpath();
    return path;
}

} // namespace

LedDigits::LedDigits(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LedDigits::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

void LedDigits::setLitColor(const QColor &color)
{
    m_litColor = color;
    update();
}

void LedDigits::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void LedDigits::setColumns(int columns)
{
    // At least one place, so the scale in paintEvent never divides by zero.
    m_columns = qMax(1, columns);
    updateGeometry();
    update();
}

quint8 LedDigits::segmentsFor(QChar c)
{
    static const quint8 digits[10] = {
        SegA | SegB | SegC | SegD | SegE | SegF,
        SegB | SegC,
        SegA | SegB | SegD | SegE | SegG,
        SegA | SegB | SegC | SegD | SegG,
        SegB | SegC | SegF | SegG,
        SegA | SegC | SegD | SegF | SegG,
        SegA | SegC | SegD | SegE | SegF | SegG,
        SegA | SegB | SegC,
        SegA | SegB | SegC | SegD | SegE | SegF | SegG,
        SegA | SegB | SegC | SegD | SegF | SegG,
    };
    if (c >= u'0' && c <= u'9')
        return digits[c.unicode() - u'0'];
    if (c == u'-')
        return SegG;
    if (c == u'.')
        return Point;
    return 0;
}

QList<LedDigits::Cell> LedDigits::cells() const
{
    // A decimal point joins the character before it, as on a real display.
    QList<Cell> result;
    for (const QChar c : m_caption) {
        // Each place carries one point: "1.5" gives a 1 with its point and a 5, while "1.." gives
        // the 1 with its point and then a place with only a point.
        if (c == u'.' && !result.isEmpty() && !(result.last().segments & Point))
            result.last().segments |= Point;
        else
            result.append(Cell{segmentsFor(c)});
    }
    // Extra places are cut from the left and missing ones padded blank on the left: "12345" in 4
    // places shows 2345, "7" three blanks and a 7.
    if (result.size() > m_columns)
        result = result.mid(result.size() - m_columns);
    while (result.size() < m_columns)
        result.prepend(Cell{});
    return result;
}

QSize LedDigits::sizeHint() const
{
    return {m_columns * cellWidth + 2 * margin, cellHeight + 2 * margin};
}

QSize LedDigits::minimumSizeHint() const
{
    return sizeHint() / 2;
}

void LedDigits::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), m_background);
    p.setPen(QPen(m_background.lighter(250), 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    const QList<Cell> places = cells();
    // The smaller ratio keeps the 18:30 proportions; at the 80x38 size hint for 4 places both
    // ratios are exactly 1.
    const qreal scale = qMin((width() - 2.0 * margin) / (m_columns * cellWidth),
                             (height() - 2.0 * margin) / cellHeight);
    const qreal cw = cellWidth * scale;
    const qreal ch = cellHeight * scale;
    const qreal x0 = (width() - cw * m_columns) / 2.0;
    const qreal y0 = (height() - ch) / 2.0;
    const QColor unlit = unlitColor(m_background, m_litColor, 0.13);
    const qreal t = ch * 0.11; // segment thickness

    p.setPen(Qt::NoPen);
    for (int i = 0; i < places.size(); ++i) {
        const quint8 segments = places.at(i).segments;
        // The digit's box inside its cell, slanted a little to the right.
        const qreal left = x0 + i * cw + cw * 0.16;
        const qreal right = left + cw * 0.58;
        const qreal top = y0 + ch * 0.08;
        const qreal bottom = y0 + ch * 0.92;
        const qreal middle = (top + bottom) / 2.0;
        const qreal gap = t * 0.18;
        // The shear pivots on the digit's bottom edge: bottom stays put and each point moves right
        // by 0.08 times its height above bottom.
        QTransform slant;
        slant.translate(0, bottom);
        slant.shear(-0.08, 0);
        slant.translate(0, -bottom);
        p.setTransform(slant);

        const QPainterPath paths[7] = {
            segmentPath({left + gap, top}, {right - gap, top}, t),
            segmentPath({right, top + gap}, {right, middle - gap}, t),
            segmentPath({right, middle + gap}, {right, bottom - gap}, t),
            segmentPath({left + gap, bottom}, {right - gap, bottom}, t),
            segmentPath({left, middle + gap}, {left, bottom - gap}, t),
            segmentPath({left, top + gap}, {left, middle - gap}, t),
            segmentPath({left + gap, middle}, {right - gap, middle}, t),
        };
        // Every segment is drawn, lit or not, so the faint outline of an 8 always shows.
        for (int s = 0; s < 7; ++s) {
            p.setBrush(segments & (1 << s) ? m_litColor : unlit);
            p.drawPath(paths[s]);
        }
        p.setBrush(segments & Point ? m_litColor : unlit);
        // The point sits just right of the bottom right corner, under the same slant.
        p.drawEllipse(QPointF(right + cw * 0.14, bottom), t * 0.6, t * 0.6);
        p.resetTransform();
    }
}
