/*
 * take records the view's column widths, focus, selection and scroll positions, then moves the
 * cells out of the model through takeContents. restoreTo moves them back and reapplies the view
 * state afterwards. The order matters: resetting the model gives every column the default width,
 * and the scroll bars' ranges depend on the rows and widths being back first.
 */
#include "platform/grid/GridSnapshot.h"

#include "platform/grid/Grid.h"
#include "platform/grid/GridView.h"

#include <QItemSelectionModel>
#include <QScrollBar>

GridSnapshot GridSnapshot::take(Grid &grid)
{
    GridSnapshot snapshot;
    GridView *view = grid.view();
    GridModel *model = grid.model();
    // The widths are read while the model still has its columns; takeContents at the end empties
    // it.
    for (int column = 0; column < model->columnCount(); ++column)
        snapshot.m_widths.append(view->columnWidth(column));
    // A grid with no focused cell leaves the row and column at -1, and restoreTo then skips the
    // focus.
    if (const QModelIndex current = view->currentIndex(); current.isValid()) {
        snapshot.m_currentRow = current.row();
        snapshot.m_currentColumn = current.column();
    }
    if (const QItemSelectionModel *selection = view->selectionModel()) {
        for (const QItemSelectionRange &range : selection->selection())
            snapshot.m_selected.append(
                QRect(QPoint(range.left(), range.top()), QPoint(range.right(), range.bottom())));
    }
    snapshot.m_scroll = {view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()};
    snapshot.m_contents = model->takeContents();
    return snapshot;
}

void GridSnapshot::restoreTo(Grid &grid)
{
    GridView *view = grid.view();
    GridModel *model = grid.model();
    model->restoreContents(std::move(m_contents));
    // The model's reset has given every column the header's default width.
    for (int column = 0; column < m_widths.size(); ++column)
        view->setColumnWidth(column, m_widths.at(column));
    if (QItemSelectionModel *selection = view->selectionModel()) {
        if (m_currentRow >= 0) {
            // NoUpdate moves the focus without touching the selection, which is set in full just
            // below.
            selection->setCurrentIndex(model->index(m_currentRow, m_currentColumn),
                                       QItemSelectionModel::NoUpdate);
        }
        QItemSelection cells;
        for (const QRect &rect : std::as_const(m_selected))
            cells.select(model->index(rect.top(), rect.left()),
                         model->index(rect.bottom(), rect.right()));
        // ClearAndSelect replaces any selection the view has; an empty list simply clears it.
        selection->select(cells, QItemSelectionModel::ClearAndSelect);
    }
    // The scroll bars take their ranges from the rows and widths put back before their values.
    view->doItemsLayout();
    view->horizontalScrollBar()->setValue(m_scroll.x());
    view->verticalScrollBar()->setValue(m_scroll.y());
}
