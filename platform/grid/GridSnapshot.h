#pragma once

#include "platform/grid/GridModel.h"

#include <QList>
#include <QPoint>
#include <QRect>

class Grid;

// What a grid shows, moved out whole and put back whole: its columns with their cells and its
// rows, the columns' widths, the cell in focus, the cells selected and how far it is scrolled.
// A reload that breaks off gives back the grid it found, not only the same rows.
class GridSnapshot
{
public:
    // Moves what grid shows into the snapshot and leaves the grid empty; no cell is copied.
    static GridSnapshot take(Grid &grid);
    // Puts it back in place of whatever grid shows then.
    void restoreTo(Grid &grid);

private:
    GridContents m_contents;
    QList<int> m_widths;
    int m_currentRow = -1;
    int m_currentColumn = -1;
    // The selected cells, as rectangles of columns (x) and rows (y).
    QList<QRect> m_selected;
    QPoint m_scroll;
};
