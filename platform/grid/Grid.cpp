/*
 * Stacks a view over a model with a search footer below, copies the model to the clipboard as
 * tab-separated text plus an HTML table, and lets header sections be dragged between grids. An
 * event filter on the header's viewport drives the drag. A press inside a section remembers it,
 * and a move past the drag distance starts a QDrag carrying GridColumnMimeData. A drop on an
 * accepting grid emits columnDropped without changing any model here. setColumnDragHook replaces
 * the running of the drag for every grid in the process.
 */
#include "platform/grid/Grid.h"

#include "platform/grid/GridModel.h"
#include "platform/grid/GridOutput.h"
#include "platform/grid/GridSearchFooter.h"
#include "platform/grid/GridView.h"
#include "platform/grid/GridWriters.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// Ctrl held copies the column; otherwise it moves.
Qt::DropAction dropAction(Qt::KeyboardModifiers modifiers)
{
    return modifiers & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction;
}

// One hook is shared by all grids; when it is set, startColumnDrag calls it instead of running the
// drag.
Grid::ColumnDragHook &columnDragHook()
{
    static Grid::ColumnDragHook hook;
    return hook;
}

} // namespace

Grid::Grid(QWidget *parent)
    : QWidget(parent)
    , m_model(new GridModel(this))
    , m_view(new GridView(this))
{
    m_view->setObjectName(QStringLiteral("GridView"));
    m_view->setModel(m_model);
    m_footer = new GridSearchFooter(m_view, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);

    QHeaderView *header = m_view->horizontalHeader();
    // Mouse and drag events reach the header's viewport rather than the header itself, so the
    // filter sits there.
    header->viewport()->installEventFilter(this);
}

Grid::~Grid() = default;

void Grid::showSearchFooter()
{
    m_footer->open();
}

void Grid::copyToClipboard() const
{
    // The clipboard takes ownership of the new data object.
    QApplication::clipboard()->setMimeData(mimeData(*m_model));
}

QMimeData *Grid::mimeData(const GridModel &model)
{
    GridByteSink text;
    GridWriters::writeDelimited(text, model, '\t');
    GridByteSink html;
    html.bytes() += "<html><head><meta charset=\"utf-8\"/></head><body>\n";
    // Spreadsheets take the cells and align the numbers themselves.
    GridHtmlSettings plain;
    plain.useGridColors = false;
    plain.alignNumbers = false;
    GridHtml::writeTable(html, model, plain);
    html.bytes() += "</body></html>\n";

    auto *data = new QMimeData;
    data->setText(QString::fromUtf8(text.bytes()));
    data->setHtml(QString::fromUtf8(html.bytes()));
    return data;
}

void Grid::setColumnDragEnabled(bool on)
{
    m_columnDrag = on;
    m_view->horizontalHeader()->viewport()->setAcceptDrops(on);
}

void Grid::setColumnDragFilter(std::function<bool(int column)> filter)
{
    m_dragFilter = std::move(filter);
}

void Grid::setColumnDropFilter(std::function<bool(Grid *source, int column, int target)> filter)
{
    m_dropFilter = std::move(filter);
}

bool Grid::canDragColumn(int column) const
{
    if (!m_columnDrag || column < 0 || column >= m_model->columnCount())
        return false;
    return !m_dragFilter || m_dragFilter(column);
}

bool Grid::canDropColumn(const QMimeData *data, int target) const
{
    const auto *column = qobject_cast<const GridColumnMimeData *>(data);
    // target may equal columnCount, the place after the last section.
    if (!m_columnDrag || !column || !column->source() || target < 0 ||
        target > m_model->columnCount())
        return false;
    if (m_dropFilter)
        return m_dropFilter(column->source(), column->column(), target);
    // With no drop filter, a column can only go to another grid, never back into its own.
    return column->source() != this;
}

void Grid::setColumnDragHook(ColumnDragHook hook)
{
    columnDragHook() = std::move(hook);
}

bool Grid::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the event, so the header does not also handle what was dealt with
    // here.
    if (m_columnDrag && watched == m_view->horizontalHeader()->viewport() && headerDragEvent(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool Grid::headerDragEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A press on a section's edge resizes it; only one inside a section may drag it.
        m_pressColumn = mouse->button() == Qt::LeftButton
                            ? headerColumnAt(mouse->position().toPoint(), false)
                            : -1;
        m_pressAt = mouse->position().toPoint();
        return false;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A drag starts only with the left button held, a press inside a section and a move of at
        // least the platform's drag distance.
        if (!(mouse->buttons() & Qt::LeftButton) || m_pressColumn < 0 ||
            (mouse->position().toPoint() - m_pressAt).manhattanLength() <
                QApplication::startDragDistance())
            return false;
        const int column = m_pressColumn;
        // Cleared before the check, so one press starts at most one drag.
        m_pressColumn = -1;
        if (!canDragColumn(column))
            return false;
        startColumnDrag(column);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressColumn = -1;
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // Edges count here: a drop anywhere over a section, or past the last one, has a target.
        const int target = headerColumnAt(drag->position().toPoint(), true);
        if (canDropColumn(drag->mimeData(), target)) {
            drag->setDropAction(dropAction(drag->modifiers()));
            drag->accept();
        } else {
            drag->ignore();
        }
        // Consumed even when refused, so the header's own handling never sees the drag.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const int target = headerColumnAt(drop->position().toPoint(), true);
        const auto *data = qobject_cast<const GridColumnMimeData *>(drop->mimeData());
        if (!data || !canDropColumn(data, target)) {
            drop->ignore();
            return true;
        }
        const Qt::DropAction action = dropAction(drop->modifiers());
        drop->setDropAction(action);
        drop->accept();
        // The grid moves or copies nothing itself; receivers act on the source, column, target and
        // action.
        Q_EMIT columnDropped(data->source(), data->column(), target, action);
        return true;
    }
    default:
        return false;
    }
}

int Grid::headerColumnAt(const QPoint &pos, bool allowEdge) const
{
    const QHeaderView *header = m_view->horizontalHeader();
    const int column = header->logicalIndexAt(pos);
    // A point past the last section maps to columnCount, meaning append.
    if (column < 0)
        return m_model->columnCount();
    if (!allowEdge) {
        const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, header);
        const int left = header->sectionViewportPosition(column);
        const int right = left + header->sectionSize(column);
        // Example: with margin 4 and a section at 100 that is 80 wide, 104 to 175 are inside,
        // while 103 or 176 give -1 and start no drag.
        if (pos.x() < left + margin || pos.x() >= right - margin)
            return -1;
    }
    return column;
}

void Grid::startColumnDrag(int column)
{
    Q_EMIT columnDragStarted(column);
    auto *drag = new QDrag(m_view->horizontalHeader());
    drag->setMimeData(new GridColumnMimeData(this, column));
    Qt::DropAction action = Qt::IgnoreAction;
    if (const ColumnDragHook &hook = columnDragHook()) {
        // The hook returns the action instead of running exec; the drag object, never executed, is
        // scheduled for deletion.
        action = hook(*drag);
        drag->deleteLater();
    } else {
        // Blocks until the drag ends; move is the default and copy is also offered.
        action = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    }
    Q_EMIT columnDragFinished(column, action);
}

GridColumnMimeData::GridColumnMimeData(Grid *source, int column)
    : m_source(source)
    , m_column(column)
{
    // The payload is the column number as text under the grid's own type, while the source grid
    // travels as a pointer in the object.
    setData(mimeType(), QByteArray::number(column));
}

QString GridColumnMimeData::mimeType()
{
    return QStringLiteral("application/x-vastel-grid-column");
}
