/*
 * Paints a header band: a gradient from a settable top colour to white, a grey rule at the bottom,
 * an optional square glyph on the right, and two text lines to its left. The setters store the
 * value and repaint. The fixed vertical size policy holds the height at sizeHint's two font
 * heights plus 30.
 */
#include "platform/widgets/WizardHeader.h"

#include <QLinearGradient>
#include <QPainter>

WizardHeader::WizardHeader(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void WizardHeader::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void WizardHeader::setComment(const QString &comment)
{
    m_comment = comment;
    update();
}

void WizardHeader::setGlyph(const QIcon &glyph)
{
    m_glyph = glyph;
    update();
}

QSize WizardHeader::sizeHint() const
{
    return {360, fontMetrics().height() * 2 + 30};
}

void WizardHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, m_top);
    g.setColorAt(1, Qt::white);
    p.fillRect(rect(), g);
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    p.drawLine(0, height() - 1, width(), height() - 1);

    int right = width() - 10;
    if (!m_glyph.isNull()) {
        // The glyph square fills the height less 8-pixel margins at top and bottom; for example, a
        // height of 64 gives a side of 48, drawn at x = width − 58.
        const int side = height() - 16;
        p.drawPixmap(width() - side - 10, 8,
                     m_glyph.pixmap(QSize(side, side), devicePixelRatioF()));
        // The text area then stops 10 pixels left of the glyph.
        right = width() - side - 20;
    }
    QFont captionFont = font();
    captionFont.setBold(true);
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.15);
    p.setFont(captionFont);
    p.setPen(QColor(0x10, 0x22, 0x44));
    const int captionHeight = QFontMetrics(captionFont).height();
    p.drawText(QRect(12, 8, right - 12, captionHeight), Qt::AlignLeft | Qt::AlignVCenter,
               m_caption);
    p.setFont(font());
    p.setPen(QColor(0x30, 0x30, 0x30));
    // The comment line is indented further than the caption (24 against 12) and starts 2 pixels
    // below the caption's line.
    p.drawText(QRect(24, 10 + captionHeight, right - 24, fontMetrics().height() + 4),
               Qt::AlignLeft | Qt::AlignVCenter, m_comment);
}
