/*
 * Keeps the full text, paints it elided by the font metrics to the current contents width in the
 * chosen mode, and offers the full text as the tooltip.
 */
#include "platform/widgets/EllipsisLabel.h"

#include <QPainter>

EllipsisLabel::EllipsisLabel(QWidget *parent, Qt::TextElideMode mode)
    : QFrame(parent)
    , m_mode(mode)
{
    // Fixed vertically: the label keeps one line's height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void EllipsisLabel::setText(const QString &text)
{
    m_text = text;
    setToolTip(text);
    // The preferred width follows the text, so the layout has to ask again.
    updateGeometry();
    update();
}

QString EllipsisLabel::displayedText() const
{
    return fontMetrics().elidedText(m_text, m_mode, contentsRect().width());
}

QSize EllipsisLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(m_text), fontMetrics().height()).grownBy(m);
}

QSize EllipsisLabel::minimumSizeHint() const
{
    // As narrow as an ellipsis: the rest of the text gives way.
    const QMargins m = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(QChar(0x2026)), fontMetrics().height()).grownBy(m);
}

void EllipsisLabel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, displayedText());
}
