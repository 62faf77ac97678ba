/*
 * Stores a grid's cells column by column and serves them to views as a read-only table model: text
 * columns hold a QList<QString>, value columns hold doubles with NaN as the empty cell. Three
 * counters split the rows: m_rows are the rows the views know, m_held the rows appended, and
 * m_filled the rows every column has a cell for. Outside a load all three are equal. During a load
 * opened by beginRowLoad (usually through GridRowLoad), appendRow hands out rows past m_rows, a
 * timer publishes them in batches, and settleRows, which every change of shape calls first,
 * publishes the rest and trims the room made ahead.
 */
#include "platform/grid/GridModel.h"

#include <QTimerEvent>

#include <cmath>
#include <limits>
#include <utility>

namespace {

// A text that reads as a number: a sign, digits with at most one '.' or ',' among them, and
// an exponent. Decides only the alignment of a text cell.
bool looksNumeric(const QString &text)
{
    // Blanks at either end do not stop a cell from aligning as a number. Example: " -1,5e3 "
    // passes as a sign, the digits 1 and 5 with one comma, then an exponent.
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        ++i;
    int digits = 0;
    bool mark = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // Only ASCII digits count, since QChar::isDigit also accepts the decimal digits of other
        // scripts.
        if (c.isDigit() && c.unicode() < 0x80) {
            ++digits;
        } else if ((c == u'.' || c == u',') && !mark) {
            mark = true;
        } else {
            break;
        }
    }
    // A lone sign or mark such as "-" or "." has no digits; ".5" and "5." do pass.
    if (digits == 0)
        return false;
    if (i < t.size() && (t.at(i) == u'e' || t.at(i) == u'E')) {
        ++i;
        if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
            ++i;
        const qsizetype exponent = i;
        while (i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 0x80)
            ++i;
        // "1e" and "1e+" have no exponent digits and read as text.
        if (i == exponent)
            return false;
    }
    // Anything left after the number, as in "12 kg", makes the cell text.
    return i == t.size();
}

} // namespace

// No format makes the column a text column; it has no cells until a model fits it to its rows.
GridColumn GridColumn::texts(const QString &header)
{
    GridColumn column;
    column.m_header = header;
    return column;
}

GridColumn GridColumn::values(const QString &header, std::shared_ptr<const GridCellFormat> format)
{
    // Checked only in debug builds; a null format would silently make a text column.
    Q_ASSERT(format);
    GridColumn column;
    column.m_header = header;
    column.m_format = std::move(format);
    return column;
}

GridRowEditor::GridRowEditor(GridModel *model, int row)
    : m_model(model)
    , m_row(row)
{}

GridRowEditor::GridRowEditor(GridRowEditor &&other) noexcept
    : m_model(other.m_model)
    , m_row(other.m_row)
    , m_first(other.m_first)
    , m_last(other.m_last)
{
    // With the model gone, this editor's destructor emits nothing, so the row is announced once,
    // and cellColumn rejects every later set on the moved-from editor.
    other.m_model = nullptr;
}

GridRowEditor::~GridRowEditor()
{
    // A row that a load still holds back reaches the views whole when it is published.
    if (m_model && m_first >= 0 && m_row < m_model->rowCount()) {
        // One signal spans the first to the last column touched, so untouched columns between them
        // repaint as well.
        Q_EMIT m_model->dataChanged(m_model->index(m_row, m_first), m_model->index(m_row, m_last));
    }
}

void GridRowEditor::setText(int column, const QString &text)
{
    // Null for a column outside the grid or a row past m_held; a value column ignores a text.
    GridColumn *cells = cellColumn(column);
    if (!cells || !cells->isText())
        return;
    // The cell exists because appendRow fitted every column to m_filled, which is at least m_held.
    cells->m_texts[m_row] = text;
    touched(column);
}

void GridRowEditor::setValues(int column, const double *values, qsizetype count, double noNumber)
{
    if (!cellColumn(column))
        return;
    // Clamped to the column count: starting at column 200 with 10 values in 206 columns sets
    // columns 200 to 205 and drops the last four values.
    const qsizetype end = qMin(column + count, qsizetype(m_model->m_columns.size()));
    bool set = false;
    for (qsizetype c = column; c < end; ++c) {
        GridColumn &cells = m_model->m_columns[size_t(c)];
        // A skipped text column still uses up its value, so value i always belongs to column
        // `column` + i.
        if (cells.isText())
            continue;
        const double value = values[c - column];
        cells.m_values[size_t(m_row)] = std::isnan(value) ? noNumber : value;
        set = true;
    }
    if (set) {
        // The touched span covers both ends even when an end is a text column; nothing is touched
        // when no value column was set.
        touched(column);
        touched(int(end - 1));
    }
}

double GridModel::emptyValue()
{
    // A quiet NaN never equals any number, so no stored value can be mistaken for an empty cell.
    return std::numeric_limits<double>::quiet_NaN();
}

bool GridModel::isEmptyValue(double value)
{
    // Any NaN counts as empty, so a NaN stored through setValue reads as an empty cell.
    return std::isnan(value);
}

GridModel::GridModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

GridModel::~GridModel() = default;

int GridModel::rowCount(const QModelIndex &parent) const
{
    // m_rows, not m_held: rows a load still holds are not counted.
    return parent.isValid() ? 0 : m_rows;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

void GridModel::clear()
{
    setColumns({});
}

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    // Only headers and formats are kept; every cell and every row counter goes, in one model
    // reset.
    beginResetModel();
    m_rows = 0;
    m_held = 0;
    m_filled = 0;
    m_columns.clear();
    m_columns.reserve(columns.size());
    for (const GridColumn &column : columns) {
        GridColumn empty;
        empty.m_header = column.m_header;
        empty.m_format = column.m_format;
        m_columns.push_back(std::move(empty));
    }
    endResetModel();
}

GridContents GridModel::takeContents()
{
    // Publishing and trimming first means each column moved out has exactly m_rows cells.
    settleRows();
    beginResetModel();
    // std::exchange moves the columns and row count out and leaves the grid at zero in the same
    // step.
    GridContents contents{std::exchange(m_columns, {}), std::exchange(m_rows, 0)};
    m_held = 0;
    m_filled = 0;
    endResetModel();
    return contents;
}

void GridModel::restoreContents(GridContents contents)
{
    beginResetModel();
    m_columns = std::move(contents.columns);
    // All three counters take the saved row count; the columns are expected to carry that many
    // cells, as takeContents leaves them.
    m_rows = contents.rows;
    m_held = contents.rows;
    m_filled = contents.rows;
    endResetModel();
}

void GridModel::setRowCount(int rows)
{
    // Held rows are published first so the comparison below counts them. Example: 10 rows cut to 7
    // removes rows 7 to 9; 10 grown to 12 inserts rows 10 and 11.
    settleRows();
    rows = qMax(0, rows);
    if (rows == m_rows)
        return;
    if (rows < m_rows)
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
    else
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
    // Read before m_rows is overwritten, to pick the end call matching the begin call above.
    const bool growing = rows > m_rows;
    m_rows = rows;
    m_held = rows;
    m_filled = rows;
    // m_filled now equals rows, so each column is cut or padded with empty texts or NaN.
    for (GridColumn &column : m_columns)
        fitToRows(column);
    if (growing)
        endInsertRows();
    else
        endRemoveRows();
}

GridRowEditor GridModel::appendRow()
{
    if (!m_loading) {
        // Outside a load the row reaches the views at once, and the editor's destructor later
        // announces its cells.
        const int row = m_rows;
        setRowCount(m_rows + 1);
        return GridRowEditor(this, row);
    }
    // Held back from the views until the next batch. The columns get their empty cells a
    // stretch of rows at a time rather than column by column for every row.
    if (m_held == m_filled) {
        // Up to the rows the load expects, for which the columns have their memory already.
        m_filled = m_held < m_expectedEnd ? qMin(m_held + LoadStretch, m_expectedEnd)
                                          : m_held + LoadStretch;
        // The columns grow to the new m_filled. Example: a load expecting 1000 rows on an empty
        // grid fills to 256, 512, 768, then 1000 exactly, and past that 1256, 1512 and so on.
        for (GridColumn &column : m_columns)
            fitToRows(column, m_filled);
    }
    // The editor gets the old m_held; being past m_rows, its row reaches the views only through
    // publishRows.
    return GridRowEditor(this, m_held++);
}

void GridModel::beginRowLoad(int expectedRows)
{
    m_loading = true;
    // A negative count acts as 0, one above 65536 as 65536.
    const int ahead = qBound(0, expectedRows, maxRowsAhead);
    // Counted from m_held, so a load onto a grid that has rows expects its rows after them.
    m_expectedEnd = m_held + ahead;
    // Only capacity: the cells themselves are made by appendRow, stretch by stretch.
    reserveRows(ahead);
    m_publishTimer.start(publishIntervalMs, this);
}

void GridModel::endRowLoad()
{
    // The timer stops first so no batch is published after the load ends; m_loading clears only
    // after settling, sending appendRow back to its immediate path.
    m_publishTimer.stop();
    settleRows();
    m_loading = false;
}

void GridModel::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_publishTimer.timerId()) {
        publishRows();
        return;
    }
    // Timers other than the publish timer go to the base class.
    QAbstractTableModel::timerEvent(event);
}

void GridModel::publishRows()
{
    if (m_held == m_rows)
        return;
    // One insert signal for the whole batch. Example: m_rows 300 and m_held 812 insert rows 300 to
    // 811.
    beginInsertRows(QModelIndex(), m_rows, m_held - 1);
    m_rows = m_held;
    endInsertRows();
}

void GridModel::settleRows()
{
    publishRows();
    if (m_filled == m_held)
        return;
    // m_filled is set before fitting because fitToRows reads it: each column is cut from the
    // stretch filled ahead back to the rows actually appended.
    m_filled = m_held;
    for (GridColumn &column : m_columns)
        fitToRows(column);
}

void GridModel::reserveRows(int rows)
{
    // Each column reserves in the one store it uses, texts or values.
    const qsizetype room = qsizetype(m_held) + rows;
    for (GridColumn &column : m_columns) {
        if (column.isText())
            column.m_texts.reserve(room);
        else
            column.m_values.reserve(size_t(room));
    }
}

GridColumn GridModel::column(int column) const
{
    if (column < 0 || column >= columnCount())
        return GridColumn();
    // Copies every cell of the column, including any room a load made ahead.
    GridColumn copy = m_columns[size_t(column)];
    // Rows a load still holds back are not the grid's yet.
    if (m_filled != m_rows)
        fitToRows(copy, m_rows);
    return copy;
}

void GridModel::insertColumn(int position, GridColumn column)
{
    // Settling first makes m_filled equal m_rows, so the column is sized to the visible rows: a
    // column of 5 texts put into a 3-row grid loses its last 2; into an 8-row grid it gains 3
    // empty cells.
    settleRows();
    // A position below 0 inserts first, one past the end appends.
    position = qBound(0, position, columnCount());
    fitToRows(column);
    beginInsertColumns(QModelIndex(), position, position);
    m_columns.insert(m_columns.begin() + position, std::move(column));
    endInsertColumns();
}

void GridModel::appendColumn(GridColumn column)
{
    insertColumn(columnCount(), std::move(column));
}

void GridModel::replaceColumn(int position, GridColumn column)
{
    // A position outside the grid is ignored rather than appended.
    if (position < 0 || position >= columnCount())
        return;
    settleRows();
    fitToRows(column);
    m_columns[size_t(position)] = std::move(column);
    Q_EMIT headerDataChanged(Qt::Horizontal, position, position);
    // With no rows, index(-1, position) would be invalid, so no dataChanged is sent.
    if (m_rows > 0)
        Q_EMIT dataChanged(index(0, position), index(m_rows - 1, position));
}

bool GridModel::removeColumns(int column, int count, const QModelIndex &parent)
{
    // A child parent, a negative column, a zero count or a range past the end gives false: with
    // 206 columns, column 200 and count 7 ends at 207 and is refused.
    if (parent.isValid() || column < 0 || count <= 0 || column + count > columnCount())
        return false;
    settleRows();
    beginRemoveColumns(QModelIndex(), column, column + count - 1);
    m_columns.erase(m_columns.begin() + column, m_columns.begin() + column + count);
    endRemoveColumns();
    return true;
}

QString GridModel::header(int column) const
{
    return column >= 0 && column < columnCount() ? m_columns[size_t(column)].m_header : QString();
}

void GridModel::setHeader(int column, const QString &text)
{
    if (column < 0 || column >= columnCount())
        return;
    m_columns[size_t(column)].m_header = text;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

QStringList GridModel::headers() const
{
    QStringList list;
    list.reserve(qsizetype(m_columns.size()));
    for (const GridColumn &column : m_columns)
        list.append(column.m_header);
    return list;
}

bool GridModel::isTextColumn(int column) const
{
    // A column outside the grid reports true, so value-only paths treat it as not theirs.
    return column < 0 || column >= columnCount() || m_columns[size_t(column)].isText();
}

const GridCellFormat *GridModel::format(int column) const
{
    return column >= 0 && column < columnCount() ? m_columns[size_t(column)].m_format.get()
                                                 : nullptr;
}

QString GridModel::text(int row, int column) const
{
    if (!contains(row, column))
        return QString();
    const GridColumn &c = m_columns[size_t(column)];
    if (c.isText())
        return c.m_texts.at(row);
    const double v = c.m_values[size_t(row)];
    // The number is written by the format on every call; an empty cell returns an empty string
    // without consulting the format.
    return isEmptyValue(v) ? QString() : c.m_format->text(v);
}

double GridModel::value(int row, int column) const
{
    if (!contains(row, column) || m_columns[size_t(column)].isText())
        return emptyValue();
    return m_columns[size_t(column)].m_values[size_t(row)];
}

bool GridModel::isEmpty(int row, int column) const
{
    if (!contains(row, column))
        return true;
    const GridColumn &c = m_columns[size_t(column)];
    return c.isText() ? c.m_texts.at(row).isEmpty() : isEmptyValue(c.m_values[size_t(row)]);
}

bool GridModel::isNumeric(int row, int column) const
{
    if (!contains(row, column))
        return false;
    const GridColumn &c = m_columns[size_t(column)];
    if (c.isText())
        return looksNumeric(c.m_texts.at(row));
    // Decided by the format's kind alone, so an empty cell of a number column is right-aligned
    // too.
    return c.m_format->kind() == GridValueKind::Number;
}

void GridModel::setText(int row, int column, const QString &text)
{
    // Only visible rows of text columns; setValue below takes only value columns.
    if (!contains(row, column) || !isTextColumn(column))
        return;
    storeText(row, column, text);
    const QModelIndex cell = index(row, column);
    Q_EMIT dataChanged(cell, cell);
}

void GridModel::setValue(int row, int column, double value)
{
    if (!contains(row, column) || isTextColumn(column))
        return;
    storeValue(row, column, value);
    const QModelIndex cell = index(row, column);
    Q_EMIT dataChanged(cell, cell);
}

QModelIndex GridModel::find(const QString &text, int row, int column, bool backward) const
{
    // qint64 keeps rows times columns from overflowing an int.
    const qint64 cells = qint64(m_rows) * columnCount();
    if (text.isEmpty() || cells == 0)
        return QModelIndex();
    const int columns = columnCount();
    // C++ keeps the sign of the dividend in %, so the second modulo folds a negative start into
    // range. Example: 3 rows by 4 columns is 12 cells; start (-1, 0) gives -4, then 8, which is
    // cell (2, 0).
    const qint64 start = ((qint64(row) * columns + column) % cells + cells) % cells;
    for (qint64 step = 0; step < cells; ++step) {
        // Step 0 is the start cell itself. Backward from (0, 0), step 1 reaches (0 - 1 + 12) % 12
        // = 11, the cell (2, 3).
        const qint64 at = backward ? (start - step + cells) % cells : (start + step) % cells;
        const int r = int(at / columns);
        const int c = int(at % columns);
        // Empty cells are skipped before any value is formatted as text.
        if (!isEmpty(r, c) && this->text(r, c).contains(text, Qt::CaseInsensitive))
            return index(r, c);
    }
    return QModelIndex();
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !contains(index.row(), index.column()))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // Display text goes through text(), so values are formatted only when a view asks.
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::AlignVCenter |
            (isNumeric(index.row(), index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole) {
        if (orientation == Qt::Horizontal)
            return header(section);
        // Row headers count from 1 while model rows count from 0.
        return QString::number(section + 1);
    }
    if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal)
        return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignLeft);
    return QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No ItemIsEditable, so views cannot edit cells.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool GridModel::contains(int row, int column) const
{
    // Bounded by m_rows, so held rows are outside the grid for every reader.
    return row >= 0 && row < m_rows && column >= 0 && column < columnCount();
}

void GridModel::fitToRows(GridColumn &column) const
{
    // m_filled: during a load this includes the room made ahead.
    fitToRows(column, m_filled);
}

void GridModel::fitToRows(GridColumn &column, int rows)
{
    // The unused store is cleared, so a column changes kind cleanly; new text cells are null
    // strings, new value cells NaN, and shrinking drops cells past `rows`.
    if (column.isText()) {
        column.m_values.clear();
        column.m_texts.resize(rows);
    } else {
        column.m_texts.clear();
        column.m_values.resize(size_t(rows), emptyValue());
    }
}

void GridModel::storeText(int row, int column, const QString &text)
{
    // No bounds check: callers check contains first.
    m_columns[size_t(column)].m_texts[row] = text;
}

void GridModel::storeValue(int row, int column, double value)
{
    m_columns[size_t(column)].m_values[size_t(row)] = value;
}

GridRowLoad::GridRowLoad(GridModel &model, int expectedRows)
    : m_model(&model)
{
    // m_model is a QPointer, so if the model is destroyed first it reads null and the destructor
    // skips endRowLoad.
    model.beginRowLoad(expectedRows);
}

GridRowLoad::~GridRowLoad()
{
    if (m_model)
        m_model->endRowLoad();
}
