#pragma once

#include "platform/grid/GridCellFormat.h"

#include <QAbstractTableModel>
#include <QBasicTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One column of a grid: its header and its cells, kept as texts or as numbers that a
// GridCellFormat writes when they are drawn, printed or exported. A column taken out of one
// grid can be put into another (the workshop moves and copies columns between its grids).
class GridColumn
{
public:
    // An empty text column without a header.
    GridColumn() = default;
    // A column of texts.
    static GridColumn texts(const QString &header);
    // A column of numbers shown through format (which must not be null).
    static GridColumn values(const QString &header, std::shared_ptr<const GridCellFormat> format);

    const QString &header() const { return m_header; }
    void setHeader(const QString &header) { m_header = header; }
    bool isText() const { return !m_format; }
    // Null for a text column.
    const std::shared_ptr<const GridCellFormat> &format() const { return m_format; }

private:
    friend class GridModel;
    friend class GridRowEditor;

    QString m_header;
    std::shared_ptr<const GridCellFormat> m_format;
    // One entry per row of the grid that holds the column; exactly one of them is used.
    QList<QString> m_texts;
    std::vector<double> m_values;
};

// A grid's columns with their cells and its row count, taken out of the grid whole and put
// back whole: a reload that fails gives back the rows shown before it.
struct GridContents
{
    std::vector<GridColumn> columns;
    int rows = 0;
};

class GridModel;

// Fills the row that GridModel::appendRow added. Its cells reach the views together when
// the editor goes, so a row of 206 cells costs one update rather than 206. Cells beyond the
// last column are dropped; a text given to a value column, or a value to a text column, is
// ignored.
class GridRowEditor
{
public:
    GridRowEditor(GridRowEditor &&other) noexcept;
    GridRowEditor &operator=(GridRowEditor &&) = delete;
    ~GridRowEditor();

    int row() const { return m_row; }
    void setText(int column, const QString &text);
    // Inline: a load of a large table sets millions of them.
    inline void setValue(int column, double value);
    // The value cells from `column` on, in order, from `count` values: a NaN among them (an
    // item that held no number) is set as `noNumber`. Text columns keep their cells; values
    // past the last column are dropped.
    void setValues(int column, const double *values, qsizetype count, double noNumber);

private:
    friend class GridModel;
    GridRowEditor(GridModel *model, int row);
    // The column of a cell this editor may set, null for none.
    inline GridColumn *cellColumn(int column) const;
    void touched(int column)
    {
        m_first = m_first < 0 ? column : qMin(m_first, column);
        m_last = qMax(m_last, column);
    }

    GridModel *m_model = nullptr;
    int m_row = 0;
    int m_first = -1;
    int m_last = -1;
};

// The cells of a grid, as columns of texts or of numbers, for the grid kit's views, printouts,
// clipboard copies and files. Sized for large tables (10,000 rows of 206 columns): a number
// costs eight bytes and is written as text only when it is shown. Row 0 of the model is the
// first data row; the header texts are the columns' own and are shown in the fixed header
// row of the view. Cells cannot be edited through the views.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The number an empty cell of a value column holds (a quiet NaN).
    static double emptyValue();
    static bool isEmptyValue(double value);

    explicit GridModel(QObject *parent = nullptr);
    ~GridModel() override;

    // Shape.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // Removes every row and every column.
    void clear();
    // Replaces every column (their cells are dropped) and removes every row: a new header.
    void setColumns(const QList<GridColumn> &columns);
    // Cuts rows off the end or adds empty ones.
    void setRowCount(int rows);
    // Appends an empty row; fill it through the editor.
    GridRowEditor appendRow();

    // A load: rows appended in bulk as a reply brings them (GridRowLoad opens and ends one).
    // Every column is sized once for the rows the load expects. The rows appended meanwhile
    // are held at once but reach the views in batches, every publishIntervalMs (on a timer,
    // so rows that came before a stall in the reply show during it) and when the load ends:
    // a view on the screen repaints a few times a second rather than at every pass of the
    // event loop, and the user still sees the rows come in. Until a row has reached the
    // views it is not counted by rowCount() nor read by any other function. A change of
    // shape meanwhile (new columns, a row count, contents taken out) first passes the rows
    // held on to the views. expectedRows may be 0 when unknown; columns are sized ahead for
    // at most maxRowsAhead rows, so a count that is wrong costs no memory the rows do not.
    static constexpr int publishIntervalMs = 100;
    static constexpr int maxRowsAhead = 1 << 16;
    void beginRowLoad(int expectedRows);
    void endRowLoad();
    // Moves every column and row out, leaving the grid empty; restoreContents puts them back
    // in place of what the grid then holds. Neither copies a cell.
    GridContents takeContents();
    void restoreContents(GridContents contents);

    // Columns with their cells. A column put in takes as many cells as the grid has rows
    // (missing ones are empty, extra ones dropped).
    GridColumn column(int column) const;
    using QAbstractTableModel::insertColumn;
    void insertColumn(int position, GridColumn column);
    void appendColumn(GridColumn column);
    void replaceColumn(int position, GridColumn column);
    bool removeColumns(int column, int count, const QModelIndex &parent = QModelIndex()) override;

    // The header row.
    QString header(int column) const;
    void setHeader(int column, const QString &text);
    QStringList headers() const;

    // Cells.
    bool isTextColumn(int column) const;
    // Null for a text column.
    const GridCellFormat *format(int column) const;
    // The text the cell shows: its text, or its value written by the column's format; empty
    // for an empty cell or one outside the grid.
    QString text(int row, int column) const;
    // The number of a value cell; emptyValue() for an empty cell, a text cell or one outside
    // the grid.
    double value(int row, int column) const;
    bool isEmpty(int row, int column) const;
    // Whether the cell holds a number, or a text that reads as one: such cells are drawn
    // right-aligned.
    bool isNumeric(int row, int column) const;
    void setText(int row, int column, const QString &text);
    void setValue(int row, int column, double value);

    // The next cell at or after (row, column) in reading order (left to right, then down),
    // or before it when backward, whose text holds `text` in any letter case; wraps around
    // the grid once. A start outside the grid counts on around it in reading order (the cell
    // after the last one is the first, the one before the first is the last). An invalid
    // index when no cell holds it.
    QModelIndex find(const QString &text, int row, int column, bool backward = false) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant
    headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    friend class GridRowEditor;

    bool contains(int row, int column) const;
    // Gives the column a cell for every row the grid has room for (or for `rows`).
    void fitToRows(GridColumn &column) const;
    static void fitToRows(GridColumn &column, int rows);
    // Makes room in every column for `rows` more rows.
    void reserveRows(int rows);
    // Tells the views of the rows a load holds that they have not seen.
    void publishRows();
    // The same, and the columns give up the room made for rows that have not come: the grid
    // is as it would be without a load, ready for a change of shape.
    void settleRows();

    // The rows a load gives the columns room for at a time.
    static constexpr int LoadStretch = 256;
    void storeText(int row, int column, const QString &text);
    void storeValue(int row, int column, double value);

    std::vector<GridColumn> m_columns;
    // The rows the views know (m_rows), the rows given to the grid (m_held: more only while a
    // load holds rows back) and the rows every column has a cell for (m_filled: more only
    // while a load has made room ahead).
    int m_rows = 0;
    int m_held = 0;
    int m_filled = 0;
    // The row count at which the open load expects its rows to end.
    int m_expectedEnd = 0;
    bool m_loading = false;
    QBasicTimer m_publishTimer;
};

GridColumn *GridRowEditor::cellColumn(int column) const
{
    if (!m_model || column < 0 || size_t(column) >= m_model->m_columns.size() ||
        m_row >= m_model->m_held)
        return nullptr;
    return &m_model->m_columns[size_t(column)];
}

void GridRowEditor::setValue(int column, double value)
{
    GridColumn *cells = cellColumn(column);
    if (!cells || cells->isText())
        return;
    cells->m_values[size_t(m_row)] = value;
    touched(column);
}

// Opens a load of a grid's rows for its lifetime (GridModel::beginRowLoad): on every way
// out, the rows it held reach the views.
class GridRowLoad
{
public:
    GridRowLoad(GridModel &model, int expectedRows);
    ~GridRowLoad();
    GridRowLoad(const GridRowLoad &) = delete;
    GridRowLoad &operator=(const GridRowLoad &) = delete;

private:
    QPointer<GridModel> m_model;
};
