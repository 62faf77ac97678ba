/*
 * A frame that paints a size grip in its bottom-right square and resizes a widget when that square
 * is dragged. The square's side is the style's scroll bar extent. On a left press in the square,
 * the window system is first asked to resize the window itself. When it declines, m_dragging,
 * m_pressGlobal and m_pressWindowSize carry the drag from the press through each move to the
 * release. The cursor changes over the square only while no drag runs.
 */
#include "controls/SizeGripPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSizeGrip>
#include <QWindow>

TSizeGripPanel::TSizeGripPanel(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Tracking delivers moves without a pressed button, so that updateCursor can switch the cursor
    // as the mouse passes over the grip.
    setMouseTracking(true);
}

QRect TSizeGripPanel::gripCell(const QRect &clientRect, int gripExtent)
{
    // Edges as the window system counts them: the right and bottom edges lie just past the
    // last pixel column and row.
    const int right = clientRect.x() + clientRect.width();
    const int bottom = clientRect.y() + clientRect.height();
    // For a client rect of (0,0,100,50) and an extent of 16, the cell is (84,34,16,16).
    return QRect(right - gripExtent, bottom - gripExtent, gripExtent, gripExtent);
}

int TSizeGripPanel::hitTest(const QRect &clientRect,
                            int gripExtent,
                            const QPoint &point,
                            int inherited)
{
    // Any hit code other than HTCLIENT passes through unchanged, so that borders and captions keep
    // their meaning.
    if (inherited != HTCLIENT)
        return inherited;
    const QRect cell = gripCell(clientRect, gripExtent);
    const int right = cell.x() + cell.width();
    const int bottom = cell.y() + cell.height();
    // Both bounds are inclusive and reach the edge just past the last pixel: in the 100×50
    // example, x runs from 84 to 100 and y from 34 to 50.
    if (point.x() >= cell.x() && point.x() <= right && point.y() >= cell.y() && point.y() <= bottom)
        return HTBOTTOMRIGHT;
    return HTCLIENT;
}

int TSizeGripPanel::gripExtent() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

int TSizeGripPanel::hitTestAt(const QPoint &point) const
{
    return hitTest(rect(), gripExtent(), point, HTCLIENT);
}

QWidget *TSizeGripPanel::sizedWidget() const
{
    // When m_sized is null, the panel resizes its own top-level window.
    return m_sized ? m_sized.data() : window();
}

void TSizeGripPanel::setSizedWidget(QWidget *widget)
{
    m_sized = widget;
}

void TSizeGripPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    QStyleOptionSizeGrip option;
    option.initFrom(this);
    option.rect = gripCell(rect(), gripExtent());
    option.corner = Qt::BottomRightCorner;
    style()->drawControl(QStyle::CE_SizeGrip, &option, &painter, this);
}

void TSizeGripPanel::resizeEvent(QResizeEvent *event)
{
    // The grip moves with the corner: repaint everything so no trace stays at the old one.
    update();
    QFrame::resizeEvent(event);
}

void TSizeGripPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton ||
        hitTestAt(event->position().toPoint()) != HTBOTTOMRIGHT) {
        QFrame::mousePressEvent(event);
        return;
    }
    event->accept();
    QWidget *top = sizedWidget();
    // A maximized or full-screen widget is not resized, but the press is still accepted and so
    // goes no further.
    if (top->isMaximized() || top->isFullScreen())
        return;
    // startSystemResize is tried only for a widget that is a window and has a native handle; when
    // the system takes over, the panel keeps no drag state.
    if (QWindow *handle = top->isWindow() ? top->windowHandle() : nullptr;
        handle && handle->startSystemResize(Qt::BottomEdge | Qt::RightEdge))
        return;
    // The window system cannot size the window for us: follow the mouse ourselves.
    m_dragging = true;
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressWindowSize = top->size();
}

void TSizeGripPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        const QPoint delta = event->globalPosition().toPoint() - m_pressGlobal;
        QWidget *top = sizedWidget();
        // The new size is the size at the press plus the whole mouse travel since then, clamped
        // between the minimum size hint, the minimum size and the maximum size. A press on a
        // 400×300 window followed by a move of (+20,−10) asks for 420×290.
        const QSize wanted = (m_pressWindowSize + QSize(delta.x(), delta.y()))
                                 .expandedTo(top->minimumSizeHint())
                                 .expandedTo(top->minimumSize())
                                 .boundedTo(top->maximumSize());
        top->resize(wanted);
        event->accept();
        return;
    }
    updateCursor(event->position().toPoint());
    QFrame::mouseMoveEvent(event);
}

void TSizeGripPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        event->accept();
        updateCursor(event->position().toPoint());
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void TSizeGripPanel::leaveEvent(QEvent *event)
{
    // During a drag the resize cursor stays even when the mouse leaves the panel.
    if (!m_dragging)
        unsetCursor();
    QFrame::leaveEvent(event);
}

void TSizeGripPanel::updateCursor(const QPoint &point)
{
    if (hitTestAt(point) == HTBOTTOMRIGHT)
        setCursor(Qt::SizeFDiagCursor);
    else
        unsetCursor();
}
