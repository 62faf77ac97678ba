/*
 * Draws the codes FirstCode to LastCode as a grid of square cells, Columns to a row, and keeps one
 * selected code. Each cell shows what fromWindows1252 gives for the low byte of its code. Mouse
 * presses and the arrow, Home and End keys all go through setSelectedCode. setSelectedCode bounds
 * the code, repaints the old and new cells, moves the zoom panel and emits selectedCodeChanged.
 * cellSide derives the cell size from the widget's size, so cellRect, codeAt, painting and the
 * zoom panel's place all follow resizes. The zoom panel is a child drawn over the map and reads
 * the selection back from it when it paints.
 */
#include "platform/widgets/CharMap.h"

#include "platform/text/AnsiText.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The selected character, large, in a raised frame over the map.
class ZoomPanel : public QWidget
{
public:
    explicit ZoomPanel(CharMap *map)
        : QWidget(map)
        , m_map(map)
    {
        setObjectName(QStringLiteral("ZoomPanel"));
        // Clicks go through to the cells below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect frame = rect().adjusted(0, 0, -1, -1);
        p.fillRect(rect(), Qt::white);
        p.setPen(QColor(0x3B, 0x61, 0x9C));
        p.drawRect(frame);
        p.setPen(QColor(0xA8, 0xC2, 0xE6));
        p.drawRect(frame.adjusted(2, 2, -2, -2));
        QFont big = font();
        // The character is 11/20 of the panel's height and is centred above the bottom sixth,
        // which is left for the code number; for example a 66-pixel panel gives a 36-pixel
        // character.
        big.setPixelSize(height() * 11 / 20);
        p.setFont(big);
        p.setPen(Qt::black);
        // A code without a character shows none, as its cell does.
        if (m_map->selectedChar().isPrint())
            p.drawText(rect().adjusted(0, 0, 0, -height() / 6), Qt::AlignCenter,
                       QString(m_map->selectedChar()));
        QFont small = font();
        // The code number is an eighth of the height, at least 9 pixels, and sits 4 pixels above
        // the bottom edge.
        small.setPixelSize(qMax(9, height() / 8));
        p.setFont(small);
        p.setPen(QColor(0x3B, 0x61, 0x9C));
        p.drawText(rect().adjusted(0, 0, 0, -4), Qt::AlignHCenter | Qt::AlignBottom,
                   QString::number(m_map->selectedCode()));
    }

private:
    CharMap *m_map;
};

} // namespace

CharMap::CharMap(QWidget *parent)
    : QWidget(parent)
{
    // Takes focus by tab and by click, so keyPressEvent receives the arrow keys.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QFont cells = font();
    cells.setPointSize(10);
    setFont(cells);
    m_zoom = new ZoomPanel(this);
    m_zoom->hide();
    // As large as its cells want, smaller where the window has less room.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

QChar CharMap::character(int code)
{
    // Only the low byte counts, so 0x141 maps like 0x41.
    return fromWindows1252(uchar(code & 0xFF));
}

void CharMap::setSelectedCode(int code)
{
    // Out-of-range codes are clamped, not rejected, so Left on FirstCode stays put. An unchanged
    // code returns with no repaint, no move of the zoom panel and no signal.
    code = qBound(FirstCode, code, LastCode);
    if (code == m_selected)
        return;
    // Only the old and the new cell are repainted.
    update(cellRect(m_selected));
    m_selected = code;
    update(cellRect(m_selected));
    placeZoomPanel();
    Q_EMIT selectedCodeChanged(code);
}

void CharMap::setShowZoomPanel(bool show)
{
    m_showZoom = show;
    placeZoomPanel();
}

int CharMap::preferredSide() const
{
    // The preferred cell is the font's height plus 6, at least 22.
    return qMax(22, fontMetrics().height() + 6);
}

int CharMap::cellSide() const
{
    // One pixel is kept for the closing grid line; for instance 16 columns in 321 pixels give
    // cells of 20.
    const int room = qMin((width() - 1) / Columns, (height() - 1) / rows());
    // Cells never grow past the preferred side. Below minimumSizeHint they stay at MinimumSide and
    // the grid runs past the widget's edge.
    return qBound(MinimumSide, room, preferredSide());
}

int CharMap::rows() const
{
    // Rounded up, so a partly filled last row still counts.
    return (LastCode - FirstCode + Columns) / Columns;
}

QRect CharMap::cellRect(int code) const
{
    const int index = code - FirstCode;
    const int side = cellSide();
    // One pixel larger than the side, so neighbouring cells share the grid line that paintEvent
    // draws on each cell's edge.
    return QRect((index % Columns) * side, (index / Columns) * side, side + 1, side + 1);
}

int CharMap::codeAt(const QPoint &point) const
{
    const int side = cellSide();
    // y is not checked against the last row; points below it give a code past LastCode, which the
    // last line rejects.
    if (point.x() < 0 || point.y() < 0 || point.x() >= Columns * side)
        return -1;
    const int code = FirstCode + (point.y() / side) * Columns + point.x() / side;
    return code <= LastCode ? code : -1;
}

QSize CharMap::sizeHint() const
{
    return QSize(Columns * preferredSide() + 1, rows() * preferredSide() + 1);
}

QSize CharMap::minimumSizeHint() const
{
    return QSize(Columns * MinimumSide + 1, rows() * MinimumSide + 1);
}

void CharMap::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QColor grid(0x9F, 0xB6, 0xD6);
    for (int code = FirstCode; code <= LastCode; ++code) {
        const QRect cell = cellRect(code);
        // Only cells that touch the dirty rect are drawn, so a change of selection redraws just
        // two cells.
        if (!cell.intersects(event->rect()))
            continue;
        const QRect inner = cell.adjusted(1, 1, -1, -1);
        const bool selected = code == m_selected;
        const QChar shown = character(code);
        if (selected)
            p.fillRect(inner, palette().color(QPalette::Highlight));
        else if (!shown.isPrint())
            p.fillRect(inner, palette().color(QPalette::Window).darker(106));
        p.setPen(grid);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        // A code without a character has no picture: its cell stays empty, shaded.
        if (shown.isPrint())
            p.drawText(inner, Qt::AlignCenter, QString(shown));
        if (selected && hasFocus()) {
            p.setPen(QPen(palette().color(QPalette::HighlightedText), 1, Qt::DotLine));
            p.drawRect(inner.adjusted(1, 1, -2, -2));
        }
    }
}

void CharMap::mousePressEvent(QMouseEvent *event)
{
    // Any button takes focus, but only the left one selects, and a press outside the cells selects
    // nothing. mousePressed follows for every button, after any change of selection.
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        const int code = codeAt(event->position().toPoint());
        if (code >= 0)
            setSelectedCode(code);
    }
    Q_EMIT mousePressed(event->button(), event->position().toPoint());
}

void CharMap::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        setSelectedCode(m_selected - 1);
        break;
    case Qt::Key_Right:
        setSelectedCode(m_selected + 1);
        break;
    case Qt::Key_Up:
        // Up and Down move only when a whole row fits; on the first or last row they do nothing,
        // whereas Left and Right are clamped.
        if (m_selected - Columns >= FirstCode)
            setSelectedCode(m_selected - Columns);
        break;
    case Qt::Key_Down:
        if (m_selected + Columns <= LastCode)
            setSelectedCode(m_selected + Columns);
        break;
    case Qt::Key_Home:
        setSelectedCode(FirstCode);
        break;
    case Qt::Key_End:
        setSelectedCode(LastCode);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CharMap::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeZoomPanel();
}

void CharMap::placeZoomPanel()
{
    if (!m_showZoom) {
        m_zoom->hide();
        return;
    }
    // Three cells square, centred on the selected cell, and wholly within the map.
    const int side = cellSide() * 3;
    QRect panel(0, 0, side, side);
    panel.moveCenter(cellRect(m_selected).center());
    const QRect area = rect();
    // The bounds keep the panel inside the map. qMax keeps the upper bound from falling below the
    // lower one when the map is smaller than the panel, which pins the panel to the left or top.
    // For example, with 20-pixel cells the first cell's centre is at 10, and the 60-pixel panel's
    // left moves from -20 to 0.
    panel.moveLeft(qBound(area.left(), panel.left(), qMax(area.left(), area.right() - side + 1)));
    panel.moveTop(qBound(area.top(), panel.top(), qMax(area.top(), area.bottom() - side + 1)));
    m_zoom->setGeometry(panel);
    m_zoom->show();
    m_zoom->raise();
    // Repaints with the new selection even when the panel's geometry has not changed.
    m_zoom->update();
}
