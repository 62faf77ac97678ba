#pragma once

#include <QPointer>
#include <QTableView>

class GridModel;
namespace GridStyle {
class CellWidths;
}

// The table part of a grid: a fixed header row with a gradient, rows 21 pixels high in
// alternate bands, the focused cell bold on its gradient, numbers right-aligned, cells that
// cannot be edited, and the search footer's occurrences highlighted. Columns are sized to
// their contents from a sample of the rows.
class GridView : public QTableView
{
    Q_OBJECT

public:
    explicit GridView(QWidget *parent = nullptr);

    GridModel *gridModel() const;

    // Several cells can be selected as a rectangle; otherwise one cell at a time.
    void setRangeSelection(bool on);
    bool rangeSelection() const;

    // Occurrences of text in the cells are drawn on a highlight; an empty text draws none.
    void setHighlightText(const QString &text);
    const QString &highlightText() const { return m_highlight; }

    // Sizes a column (or every column) to its header and the texts of a sample of its rows.
    void sizeColumnToContents(int column);
    void sizeColumnsToContents();

protected:
    int sizeHintForColumn(int column) const override;

private:
    // The font a cell's width is measured in.
    QFont cellFont() const;

    QString m_highlight;
    // While every column is sized at once: the cells measured so far, for all the columns.
    GridStyle::CellWidths *m_widths = nullptr;
};

// Holds a grid view's repaints while a load replaces its rows: the view shows what it showed
// until the load's first batch of rows reaches it (so a long load still shows its rows
// coming) or the hold ends, and is then painted once. A quick Refresh thus paints the new
// table once, rather than an empty one first.
class GridRepaintHold
{
public:
    explicit GridRepaintHold(GridView *view);
    ~GridRepaintHold();
    GridRepaintHold(const GridRepaintHold &) = delete;
    GridRepaintHold &operator=(const GridRepaintHold &) = delete;

    // Lets the view paint again.
    void release();

private:
    QPointer<GridView> m_view;
    QMetaObject::Connection m_firstRows;
};
