/*
 * Shows its address as underlined plain text whose colour changes while the mouse is over it, by
 * rewriting the palette's WindowText entry. It emits clicked on a left-button release inside the
 * label.
 */
#include "platform/widgets/UrlLabel.h"

#include <QMouseEvent>

UrlLabel::UrlLabel(const QString &url, QWidget *parent)
    : QLabel(url, parent)
    , m_url(url)
{
    // PlainText keeps markup characters in the address from being read as rich text.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setToolTip(url);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setColor(restColor());
}

QColor UrlLabel::restColor()
{
    return QColor(0, 0, 0xFF);
}

QColor UrlLabel::hotColor()
{
    // The desktop's colour of a hot-tracked item.
    return QColor(0, 0x66, 0xCC);
}

void UrlLabel::enterEvent(QEnterEvent *event)
{
    setColor(hotColor());
    QLabel::enterEvent(event);
}

void UrlLabel::leaveEvent(QEvent *event)
{
    setColor(restColor());
    QLabel::leaveEvent(event);
}

void UrlLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // The release must land inside the label, so pressing and then dragging off it emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void UrlLabel::setColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}
