/*
 * Draws each button picture with vector calls on a 16 by 16 unit grid. chartIcon renders every
 * picture twice, at 16 and 32 pixels, by scaling the painter, so one set of coordinates serves
 * both sizes. paint() starts every icon with antialiasing, no pen and the ink brush. The helpers
 * for triangles, lined sheets and magnifiers set their own pen and brush, and shapes drawn later
 * cover earlier ones.
 */
#include "platform/chart/ChartIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor Ink(47, 59, 76);
const QColor Accent(58, 120, 194);
const QColor Paper(255, 255, 255);

void triangle(QPainter &p, double tipX, double baseX)
{
    // The tip sits at the middle height 8 and the base spans 3.5 to 12.5, so a tip left of the
    // base points left, as in triangle(p, 4.5, 11).
    const QPointF points[] = {QPointF(tipX, 8), QPointF(baseX, 3.5), QPointF(baseX, 12.5)};
    p.drawPolygon(points, 3);
}

void sheet(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(Paper);
    p.drawRect(r);
    p.setPen(QPen(QColor(150, 160, 175), 1));
    // Ruled lines are 2.5 apart and kept off the bottom edge: a sheet from top 1.5 to bottom 13.5
    // gets lines at 4.5, 7 and 9.5.
    for (double y = r.top() + 3; y < r.bottom() - 1.5; y += 2.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void magnifier(QPainter &p, const QPointF &centre, double radius, bool plus)
{
    // The handle is drawn first so that the filled lens covers its inner end.
    p.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(radius * 0.7, radius * 0.7),
               centre + QPointF(radius * 1.7, radius * 1.7));
    p.setPen(QPen(Ink, 1.3));
    p.setBrush(QColor(220, 235, 250));
    p.drawEllipse(centre, radius, radius);
    if (plus) {
        p.setPen(QPen(Accent, 1.4));
        p.drawLine(centre - QPointF(radius * 0.5, 0), centre + QPointF(radius * 0.5, 0));
        p.drawLine(centre - QPointF(0, radius * 0.5), centre + QPointF(0, radius * 0.5));
    }
}

void paint(QPainter &p, ChartIcon icon)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    switch (icon) {
    case ChartIcon::First:
        p.drawRect(QRectF(3, 3.5, 1.8, 9));
        triangle(p, 5.5, 12);
        break;
    case ChartIcon::Prior:
        triangle(p, 4.5, 11);
        break;
    case ChartIcon::Next:
        triangle(p, 11.5, 5);
        break;
    case ChartIcon::Last:
        triangle(p, 10.5, 4);
        p.drawRect(QRectF(11.2, 3.5, 1.8, 9));
        break;
    case ChartIcon::Normal: {
        // Four arrows from the middle: the chart moves with the mouse.
        p.setPen(QPen(Ink, 1.4));
        p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
        p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(Accent);
        // One arrow head points up from the origin, and its tip lands at the end of the cross
        // lines once moved to the centre; each quarter turn about (8, 8) places the next head.
        const QPolygonF head({QPointF(0, -5.5), QPointF(-2.6, -2.6), QPointF(2.6, -2.6)});
        for (int quarter = 0; quarter < 4; ++quarter) {
            QTransform turn;
            turn.translate(8, 8);
            turn.rotate(90 * quarter);
            p.drawPolygon(turn.map(head));
        }
        break;
    }
    case ChartIcon::Rotate: {
        // A circling arrow: the view turns with the mouse.
        p.setPen(QPen(Ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree, so the arc starts at 200 degrees and sweeps
        // 290.
        p.drawArc(QRectF(2.5, 3.5, 11, 9), 200 * 16, 290 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(Accent);
        const QPointF head[] = {QPointF(0.8, 6.2), QPointF(5.2, 6.6), QPointF(2.4, 10.4)};
        p.drawPolygon(head, 3);
        break;
    }
    case ChartIcon::Zoom:
        magnifier(p, QPointF(6.5, 6.5), 4.2, true);
        break;
    case ChartIcon::View3D: {
        // A box seen from above and the side.
        const QPolygonF front({QPointF(2, 6), QPointF(10, 6), QPointF(10, 14), QPointF(2, 14)});
        const QPolygonF top({QPointF(2, 6), QPointF(6, 2), QPointF(14, 2), QPointF(10, 6)});
        const QPolygonF side({QPointF(10, 6), QPointF(14, 2), QPointF(14, 10), QPointF(10, 14)});
        p.setPen(QPen(Ink, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(QColor(220, 235, 250));
        // The top and the side come first and the front last, so the front face covers the edges
        // they share.
        p.drawPolygon(top);
        p.setBrush(Accent);
        p.drawPolygon(side);
        p.setBrush(Paper);
        p.drawPolygon(front);
        break;
    }
    case ChartIcon::PrintPreview:
        sheet(p, QRectF(2.5, 1.5, 9, 12));
        magnifier(p, QPointF(10, 10), 2.6, false);
        break;
    case ChartIcon::Copy:
        sheet(p, QRectF(1.5, 1.5, 8, 10));
        // The second sheet is drawn after the first and covers its lower right part.
        sheet(p, QRectF(6.5, 4.5, 8, 10));
        break;
    case ChartIcon::Save: {
        QPainterPath disk;
        disk.moveTo(2, 2);
        disk.lineTo(12, 2);
        disk.lineTo(14, 4);
        disk.lineTo(14, 14);
        disk.lineTo(2, 14);
        disk.closeSubpath();
        p.setPen(QPen(Ink, 1));
        p.setBrush(Accent);
        p.drawPath(disk);
        p.setBrush(Paper);
        p.drawRect(QRectF(4, 2, 7, 4.5));
        p.setBrush(QColor(225, 232, 240));
        p.drawRect(QRectF(4, 9, 8, 5));
        break;
    }
    }
}

} // namespace

QIcon chartIcon(ChartIcon icon)
{
    QIcon result;
    for (const int side : {16, 32}) {
        QPixmap pixmap(side, side);
        // A new pixmap's content is undefined, so it is cleared to a transparent ground first.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.scale(side / 16.0, side / 16.0);
        paint(painter, icon);
        // Painting ends before the pixmap is handed to the icon.
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}
