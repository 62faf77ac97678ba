/*
 * Plays a column header drag for tests without the platform drag loop. drag() stores the target,
 * point and keys, then sends a real press, moves and a release to the pressed widget. When the
 * grid starts a QDrag, the hook set in the constructor runs play() in its place. play() sends
 * enter, move and then drop (or leave) to the stored target, and keeps the result in m_action for
 * drag() to return. The hook stays installed for the object's whole life.
 */
#include "tests/support/ColumnDrag.h"

#include "platform/grid/Grid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>

ColumnDrag::ColumnDrag()
{
    // The lambda captures this, so the destructor must clear the hook before the object goes.
    Grid::setColumnDragHook([this](QDrag &drag) { return play(drag); });
}

ColumnDrag::~ColumnDrag()
{
    Grid::setColumnDragHook({});
}

Qt::DropAction ColumnDrag::drag(QWidget *pressed,
                                const QPoint &from,
                                QWidget *target,
                                const QPoint &at,
                                Qt::KeyboardModifiers keys)
{
    m_target = target;
    m_at = at;
    m_keys = keys;
    // Reset so that a press which starts no drag answers IgnoreAction rather than the previous
    // drag's result.
    m_action = Qt::IgnoreAction;
    QTest::mousePress(pressed, Qt::LeftButton, keys, from);
    // A few steps, the last one far past the distance that starts a drag.
    for (const int step : {2, QApplication::startDragDistance() + 12}) {
        // Moves go along x only; with a start distance of 10 the mouse goes to from+2, then to
        // from+22.
        const QPoint to = from + QPoint(step, 0);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(pressed->mapToGlobal(to)),
                         Qt::NoButton, Qt::LeftButton, keys);
        QApplication::sendEvent(pressed, &move);
    }
    // Released where the last move ended, so the release adds no motion of its own.
    QTest::mouseRelease(pressed, Qt::LeftButton, keys,
                        from + QPoint(QApplication::startDragDistance() + 12, 0));
    // Still IgnoreAction unless play() ran during the moves.
    return m_action;
}

Qt::DropAction ColumnDrag::dragColumn(
    Grid *source, int column, Grid *target, int targetColumn, Qt::KeyboardModifiers keys)
{
    return drag(header(source), headerPoint(source, column), header(target),
                headerPoint(target, targetColumn), keys);
}

QWidget *ColumnDrag::header(Grid *grid)
{
    return grid->view()->horizontalHeader()->viewport();
}

QPoint ColumnDrag::headerPoint(Grid *grid, int column)
{
    const QHeaderView *header = grid->view()->horizontalHeader();
    const int y = header->height() / 2;
    // Past the last column: 10 pixels after the last section's end, kept 2 inside the viewport. A
    // section ending at 300 in a 400-wide viewport gives 310, in a 305-wide one 303; with no
    // sections x is 10.
    if (column >= header->count()) {
        const int end = header->count() > 0 ? header->sectionViewportPosition(header->count() - 1) +
                                                  header->sectionSize(header->count() - 1)
                                            : 0;
        return {qMin(end + 10, header->viewport()->width() - 2), y};
    }
    // A section at 100 with size 80 gives x = 140.
    return {header->sectionViewportPosition(column) + header->sectionSize(column) / 2, y};
}

Qt::DropAction ColumnDrag::play(QDrag &drag)
{
    // Counted before the target check, so a drag with no target still counts as started.
    ++m_started;
    // m_target is a QPointer, so it reads null once the target widget is destroyed.
    QWidget *target = m_target;
    if (!target)
        return Qt::IgnoreAction;
    // Both actions are offered; the target's handlers choose between them.
    const Qt::DropActions offered = Qt::MoveAction | Qt::CopyAction;
    QDragEnterEvent enter(m_at, offered, drag.mimeData(), Qt::LeftButton, m_keys);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return m_action = Qt::IgnoreAction;
    }
    QDragMoveEvent move(m_at, offered, drag.mimeData(), Qt::LeftButton, m_keys);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return m_action = Qt::IgnoreAction;
    }
    QDropEvent drop(m_at, offered, drag.mimeData(), Qt::LeftButton, m_keys);
    // The drop proposes the action the target settled on during the move.
    drop.setDropAction(move.dropAction());
    QApplication::sendEvent(target, &drop);
    // Stored as well as returned, because drag() reads m_action after the mouse events.
    return m_action = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}
