/*
 * Paints a flat tool button by hand: a rounded gradient box while it is pressed or the mouse is
 * over it, then the icon and the text laid out from the left. The enter and leave events set and
 * clear the hover flag and each one repaints, because the highlight exists only in paintEvent.
 * sizeHint uses the same padding numbers as paintEvent, so the drawn content fits the hinted size.
 */
#include "platform/widgets/NavPanelButton.h"

#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>

NavPanelButton::NavPanelButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(24, 24));
    setCursor(Qt::PointingHandCursor);
    // NoFocus keeps a click on the button from taking keyboard focus away from other widgets.
    setFocusPolicy(Qt::NoFocus);
}

NavPanelButton::NavPanelButton(const QString &caption, const QIcon &glyph, QWidget *parent)
    : NavPanelButton(parent)
{
    setText(caption);
    setIcon(glyph);
}

QSize NavPanelButton::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // This is the icon width plus a 6-pixel gap, matching the x advance in paintEvent; it is zero
    // when there is no icon.
    const int glyph = icon().isNull() ? 0 : iconSize().width() + 6;
    // Example: text 60 wide with a 24-pixel icon gives 60 + 30 + 18 = 108 wide, and the height is
    // the larger of 24 and the font height, plus 10.
    return {textWidth + glyph + 18, qMax(iconSize().height(), fontMetrics().height()) + 10};
}

void NavPanelButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel antialiased outline on whole pixels instead of
    // smearing it across two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isDown() || m_hover) {
        QLinearGradient g(0, 0, 0, height());
        // When the button is both pressed and hovered, the pressed colours win.
        if (isDown()) {
            g.setColorAt(0, QColor(0xFE, 0xD8, 0x8A));
            g.setColorAt(1, QColor(0xF9, 0xA8, 0x43));
        } else {
            g.setColorAt(0, QColor(0xFF, 0xF7, 0xD1));
            g.setColorAt(1, QColor(0xFF, 0xD8, 0x7E));
        }
        p.setBrush(g);
        p.setPen(QColor(0xC2, 0x8A, 0x30));
        p.drawRoundedRect(box, 3, 3);
    }
    int x = 8;
    if (!icon().isNull()) {
        const QSize s = iconSize();
        const QPixmap pm =
            icon().pixmap(s, devicePixelRatioF(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
        p.drawPixmap(x, (height() - s.height()) / 2, pm);
        x += s.width() + 6;
    }
    p.setPen(isEnabled() ? QColor(0x10, 0x22, 0x44)
                         : palette().color(QPalette::Disabled, QPalette::WindowText));
    p.setFont(font());
    p.drawText(QRect(x, 0, width() - x - 4, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void NavPanelButton::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QToolButton::enterEvent(event);
}

void NavPanelButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QToolButton::leaveEvent(event);
}
