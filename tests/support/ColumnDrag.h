#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

class Grid;
class QDrag;

// Plays a user's drag of a grid column's header, the way the platform's drag loop would. The
// press and the moves on the source are real mouse events; once the grid has started its drag
// (through the grid kit's drag hook), the widget under the mouse gets the drag's enter and
// move events, then the drop, or a leave when it refused the drag, with the keys held at the
// time (Ctrl copies).
class ColumnDrag
{
public:
    ColumnDrag();
    ~ColumnDrag();
    ColumnDrag(const ColumnDrag &) = delete;
    ColumnDrag &operator=(const ColumnDrag &) = delete;

    // Presses the left button at `from` on `pressed` (the header of a grid, or any part of it),
    // moves the mouse well past the drag distance and releases it. When a drag starts it goes
    // to `at` on `target`. Answers the action the drop took: Qt::IgnoreAction when no drag
    // started or the target refused it.
    Qt::DropAction drag(QWidget *pressed,
                        const QPoint &from,
                        QWidget *target,
                        const QPoint &at,
                        Qt::KeyboardModifiers keys = Qt::NoModifier);
    // The header of `column` of `source` to column `targetColumn` of `target`'s header
    // (target->model()->columnCount() or more: the empty part of the header after the last).
    Qt::DropAction dragColumn(Grid *source,
                              int column,
                              Grid *target,
                              int targetColumn,
                              Qt::KeyboardModifiers keys = Qt::NoModifier);

    // How many drags started.
    int started() const { return m_started; }

    // The header row's widget that takes the mouse and the drops.
    static QWidget *header(Grid *grid);
    // The middle of a column's header section, in header(grid) coordinates; past the last
    // column, a point in the empty part after it.
    static QPoint headerPoint(Grid *grid, int column);

private:
    Qt::DropAction play(QDrag &drag);

    QPointer<QWidget> m_target;
    QPoint m_at;
    Qt::KeyboardModifiers m_keys;
    Qt::DropAction m_action = Qt::IgnoreAction;
    int m_started = 0;
};
