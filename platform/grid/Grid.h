#pragma once

#include "platform/grid/GridHtml.h"
#include "platform/grid/GridPrint.h"

#include <QMimeData>
#include <QPointer>
#include <QWidget>

#include <functional>

class GridModel;
class GridSearchFooter;
class QDrag;
class GridView;

// A table of the program's windows, standing where a string grid stood: the grid view over
// a model of its own, the search footer under it (hidden until shown), the print and HTML
// settings that its page set-up and HTML settings dialogs edit, the copy of the whole table
// to the clipboard, and the drag of a column's header to another grid.
//
// A window fills model() (GridModel), sizes columns through view() and binds the kit's
// other parts to the grid: GridPreviewDialog, GridPageSetupDialog, GridHtmlSettingsDialog and
// the exports of GridExport.
class Grid : public QWidget
{
    Q_OBJECT

public:
    explicit Grid(QWidget *parent = nullptr);
    ~Grid() override;

    GridModel *model() const { return m_model; }
    GridView *view() const { return m_view; }
    GridSearchFooter *searchFooter() const { return m_footer; }

    // Shows the search footer with the keyboard in its text.
    void showSearchFooter();

    // Copies every row and column, the header row first, to the clipboard as tab-separated
    // text and as an HTML table, which spreadsheets paste as cells.
    void copyToClipboard() const;
    // The same two forms, for the clipboard or a drag.
    static QMimeData *mimeData(const GridModel &model);

    GridPrintSettings &printSettings() { return m_printSettings; }
    const GridPrintSettings &printSettings() const { return m_printSettings; }
    GridHtmlSettings &htmlSettings() { return m_htmlSettings; }
    const GridHtmlSettings &htmlSettings() const { return m_htmlSettings; }

    // Column drag. When on, a press on a header section and a move start a drag of that
    // column (if the drag filter allows it), and the header row takes drops of another
    // grid's column (if the drop filter allows it). The grids move no data themselves: the
    // target announces the drop (columnDropped), the source the end of the drag with its
    // effect (columnDragFinished); Ctrl held during the drag makes it a copy, otherwise a
    // move.
    void setColumnDragEnabled(bool on);
    bool columnDragEnabled() const { return m_columnDrag; }
    // Whether a drag may start on a column; every column by default.
    void setColumnDragFilter(std::function<bool(int column)> filter);
    // Whether source's column may be dropped on a column of this grid (columnCount() for
    // the space after the last one); by default any other grid's column, anywhere.
    void setColumnDropFilter(std::function<bool(Grid *source, int column, int target)> filter);
    bool canDragColumn(int column) const;
    bool canDropColumn(const QMimeData *data, int target) const;

    // For tests: while a hook is set, a column drag is not handed to the platform's drag loop
    // (the offscreen platform ends every drag at once, unplayed). The hook plays the rest of
    // the user's drag: it delivers the drag's enter, move and drop events where the mouse
    // goes and answers the action the drop took, Qt::IgnoreAction when nothing took it.
    using ColumnDragHook = std::function<Qt::DropAction(QDrag &drag)>;
    static void setColumnDragHook(ColumnDragHook hook);

Q_SIGNALS:
    void columnDragStarted(int column);
    void columnDropped(Grid *source, int sourceColumn, int targetColumn, Qt::DropAction action);
    void columnDragFinished(int column, Qt::DropAction action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The column under a point of the header, columnCount() beyond the last one, -1 on the
    // edge of a section (where the mouse resizes it).
    int headerColumnAt(const QPoint &pos, bool allowEdge) const;
    void startColumnDrag(int column);
    bool headerDragEvent(QEvent *event);

    GridModel *m_model = nullptr;
    GridView *m_view = nullptr;
    GridSearchFooter *m_footer = nullptr;
    GridPrintSettings m_printSettings;
    GridHtmlSettings m_htmlSettings;
    bool m_columnDrag = false;
    std::function<bool(int)> m_dragFilter;
    std::function<bool(Grid *, int, int)> m_dropFilter;
    QPoint m_pressAt;
    int m_pressColumn = -1;
};

// What a column drag carries: the grid and the column it started from.
class GridColumnMimeData : public QMimeData
{
    Q_OBJECT

public:
    GridColumnMimeData(Grid *source, int column);

    static QString mimeType();
    Grid *source() const { return m_source; }
    int column() const { return m_column; }

private:
    QPointer<Grid> m_source;
    int m_column = -1;
};
