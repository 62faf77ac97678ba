/*
 * Paints a three-stop blue gradient band with a dark rule at the bottom and a translucent white
 * rule at the top, plus an optional caption. Child widgets go into a horizontal layout over the
 * band. The setters only store the value and repaint.
 */
#include "platform/widgets/NavPanelHeader.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPaintEvent>

namespace {

const QColor BandTop(0xE3, 0xEF, 0xFF);
const QColor BandMiddle(0xB7, 0xD2, 0xF5);
const QColor BandBottom(0x7F, 0xA7, 0xE0);
const QColor BandLine(0x3B, 0x61, 0x9C);

} // namespace

NavPanelHeader::NavPanelHeader(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(4, 2, 4, 2);
    m_layout->setSpacing(2);
    QFont f = font();
    f.setBold(true);
    setFont(f);
}

void NavPanelHeader::setCaption(const QString &caption)
{
    // An unchanged caption returns early and skips the repaint.
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

void NavPanelHeader::setCaptionAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QSize NavPanelHeader::sizeHint() const
{
    const QSize content = m_layout->sizeHint();
    // The width is the larger of the laid-out widgets and the caption plus 16, which covers the
    // 8-pixel insets on both sides in paintEvent.
    return {qMax(content.width(), fontMetrics().horizontalAdvance(m_caption) + 16),
            qMax(content.height(), fontMetrics().height() + 10)};
}

void NavPanelHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient band(0, 0, 0, height());
    band.setColorAt(0.0, BandTop);
    band.setColorAt(0.45, BandMiddle);
    band.setColorAt(1.0, BandBottom);
    p.fillRect(rect(), band);
    p.setPen(BandLine);
    p.drawLine(0, height() - 1, width(), height() - 1);
    // An alpha of 160 lets the gradient show through the top highlight line.
    p.setPen(QColor(255, 255, 255, 160));
    p.drawLine(0, 0, width(), 0);
    if (!m_caption.isEmpty()) {
        p.setPen(QColor(0x15, 0x2B, 0x52));
        // Only the horizontal part comes from m_alignment; vertical centring is always added.
        p.drawText(rect().adjusted(8, 0, -8, 0), int(m_alignment | Qt::AlignVCenter), m_caption);
    }
}
