#include "platform/widgets/LedMatrix.h"

#include "platform/widgets/DotFont.h"
#include "platform/widgets/LedFace.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr int padding = 3;
} // namespace

LedMatrix::LedMatrix(QWidget *parent)
    : QWidget(parent)
{
    m_scrollTimer.setInterval(200);
    connect(&m_scrollTimer, &QTimer::timeout, this, &LedMatrix::scrollStep);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LedMatrix::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_offset = 0;
    update();
}

void LedMatrix::setCharCount(int count)
{
    m_charCount = qMax(1, count);
    m_offset %= stripColumns();
    updateGeometry();
    update();
}

void LedMatrix::setCellDots(const QSize &dots)
{
    m_cellDots = dots.expandedTo(QSize(1, 1));
    m_offset %= stripColumns();
    updateGeometry();
    update();
}

void LedMatrix::setDotSize(int pixels)
{
    m_dotSize = qMax(1, pixels);
    updateGeometry();
    update();
}

void LedMatrix::setLitColor(const QColor &color)
{
    m_litColor = color;
    update();
}

void LedMatrix::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void LedMatrix::setScrolling(bool scrolling)
{
    if (scrolling)
        m_scrollTimer.start();
    else
        m_scrollTimer.stop();
}

void LedMatrix::setScrollInterval(int ms)
{
    m_scrollTimer.setInterval(qMax(1, ms));
}

int LedMatrix::stripColumns() const
{
    // The text and at least one blank cell before it comes round again.
    return qMax<int>(m_charCount, m_text.size() + 1) * m_cellDots.width();
}

void LedMatrix::scrollStep()
{
    m_offset = (m_offset + 1) % stripColumns();
    update();
}

bool LedMatrix::isDotLit(int column, int row) const
{
    if (column < 0 || column >= displayColumns() || row < 0 || row >= displayRows())
        return false;
    return stripDot((m_offset + column) % stripColumns(), row);
}

bool LedMatrix::stripDot(int stripColumn, int row) const
{
    const int cellWidth = m_cellDots.width();
    const int index = stripColumn / cellWidth;
    if (index >= m_text.size())
        return false;
    const QChar c = m_text.at(index);
    const int x = stripColumn % cellWidth;
    // The finer glyph where the cell has room for it, centred in the cell.
    if (cellWidth >= DotFont::FineColumns && m_cellDots.height() >= DotFont::FineRows) {
        return DotFont::fineDot(c, x - (cellWidth - DotFont::FineColumns) / 2,
                                row - (m_cellDots.height() - DotFont::FineRows) / 2);
    }
    return DotFont::dot(c, x - (cellWidth - DotFont::Columns) / 2,
                        row - (m_cellDots.height() - DotFont::Rows) / 2);
}

QSize LedMatrix::sizeHint() const
{
    // One unbroken field of dots: the text slides through it a dot column at a time, and a
    // gap between character cells would cut through every glyph on its way.
    const int across = displayColumns();
    return {across * m_dotSize + 2 * padding, m_cellDots.height() * m_dotSize + 2 * padding};
}

void LedMatrix::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);

    const int across = displayColumns();
    qreal pitch =
        qMin((width() - 2.0 * padding) / across, (height() - 2.0 * padding) / m_cellDots.height());
    if (pitch <= 0)
        return;
    // Whole pixels per dot wherever there is room for one: a fraction would drop or double
    // single columns of the glyphs here and there.
    if (pitch >= 1)
        pitch = std::floor(pitch);
    const qreal x0 = (width() - pitch * across) / 2.0;
    const qreal y0 = (height() - pitch * m_cellDots.height()) / 2.0;
    // Big dots are round; smaller ones square, apart by a pixel once they have room.
    const bool round = pitch >= 5;
    const qreal inset = pitch * 0.1;
    // Unlit dots stay faint; small dots that touch each other fainter still, or the cells
    // would read as solid boxes.
    const qreal glow = pitch >= 4 ? 0.13 : 0.07;
    const QColor unlit = unlitColor(m_background, m_litColor, glow);

    p.setRenderHint(QPainter::Antialiasing, round);
    p.setPen(Qt::NoPen);
    for (int column = 0; column < displayColumns(); ++column) {
        const qreal x = x0 + column * pitch;
        for (int row = 0; row < displayRows(); ++row) {
            p.setBrush(isDotLit(column, row) ? m_litColor : unlit);
            const qreal y = y0 + row * pitch;
            if (round) {
                p.drawEllipse(QRectF(x + inset, y + inset, pitch - 2 * inset, pitch - 2 * inset));
            } else {
                // Whole pixels, so small dots stay crisp and bright.
                const int side = qMax(1, int(pitch) - (pitch >= 4 ? 1 : 0));
                p.drawRect(QRect(qRound(x), qRound(y), side, side));
            }
        }
    }
}
