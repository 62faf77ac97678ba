/*
 * Draws the tool bar overflow arrows as chevron icons in code and hands every other standard icon
 * to the proxied style. standardIcon picks one of three cached slots from the icon and the layout
 * direction. It fills a slot on first use with overflowArrows, which paints two chevrons into a 16
 * and a 32 pixel pixmap.
 */
#include "platform/VisualStyle.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QStyleOption>

namespace {

enum class Arrows { Right, Left, Down };

// Two chevrons pointing where the hidden items are, as the standard overflow arrows do.
QIcon overflowArrows(Arrows direction)
{
    QIcon icon;
    QColor ink = QGuiApplication::palette().color(QPalette::ButtonText);
    ink.setAlpha(150);
    // Both sizes come from the same 16-unit drawing, scaled up for 32 pixels, so the icon has a
    // sharp pixmap at each size.
    for (const int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(side / 16.0, side / 16.0);
        // Left mirrors the right-pointing drawing across x = 8. Down turns it a quarter turn
        // clockwise about the origin, and the translate brings it back into the 0 to 16 square.
        if (direction == Arrows::Left) {
            p.translate(16, 0);
            p.scale(-1, 1);
        } else if (direction == Arrows::Down) {
            p.translate(16, 0);
            p.rotate(90);
        }
        QPainterPath chevrons;
        for (const qreal x : {4.0, 8.5}) {
            chevrons.moveTo(x, 5);
            chevrons.lineTo(x + 3, 8);
            chevrons.lineTo(x, 11);
        }
        p.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(chevrons);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon VisualStyle::standardIcon(StandardPixmap standardIcon,
                                const QStyleOption *option,
                                const QWidget *widget) const
{
    int which = -1;
    if (standardIcon == SP_ToolBarHorizontalExtensionButton) {
        const bool rightToLeft =
            option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
        // The slot index doubles as the Arrows value (0 right, 1 left, 2 down), so a right-to-left
        // horizontal bar gets the mirrored chevrons.
        which = rightToLeft ? 1 : 0;
    } else if (standardIcon == SP_ToolBarVerticalExtensionButton) {
        which = 2;
    }
    if (which < 0)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // Cached per style object; the array is mutable because this override is const.
    if (m_arrows[which].isNull())
        m_arrows[which] = overflowArrows(Arrows(which));
    return m_arrows[which];
}
