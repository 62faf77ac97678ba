/*
 * A QTableView for the grid kit. A painted header row sits on top, and a delegate draws the cells
 * with bands, a focus gradient, the selection and the search highlights. Rows have a fixed height
 * and cannot be edited. Column sizing goes through sizeHintForColumn, which measures sample cells
 * with GridStyle. sizeColumnsToContents shares one CellWidths cache across all columns through
 * m_widths while it runs. GridRepaintHold turns a view's painting off for a stretch of work.
 * Painting resumes one turn of the event loop after the hold ends, or after rows are first
 * inserted.
 */
#include "platform/grid/GridView.h"

#include "platform/grid/GridModel.h"
#include "platform/grid/GridStyle.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTimer>

#include <cmath>

namespace {

// Paints the header row: the gradient, a line under and between the sections, the text.
class GridHeaderView : public QHeaderView
{
public:
    explicit GridHeaderView(QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
        // Clicking a header section does nothing, and no section is drawn as highlighted.
        setSectionsClickable(false);
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setMinimumSectionSize(8);
        setDefaultSectionSize(64);
        setFixedHeight(GridStyle::RowHeight);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        if (!rect.isValid())
            return;
        painter->save();
        painter->fillRect(
            rect, GridStyle::verticalGradient(rect, GridStyle::HeaderTop, GridStyle::HeaderBottom));
        painter->setPen(GridStyle::HeaderBottom.darker(125));
        // Each section draws its own right and bottom edge; together they form the lines between
        // and under the sections.
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->setPen(Qt::black);
        const QString text =
            model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
        painter->drawText(rect.adjusted(GridStyle::CellPadding, 0, -GridStyle::CellPadding, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter->restore();
    }

    // The header row is one row high whatever its sections hold, so no section needs to be
    // asked: a table of 200 columns would ask them all at every change of its geometry.
    QSize sizeHint() const override { return QSize(defaultSectionSize(), GridStyle::RowHeight); }

    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        const QString text =
            model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
        const QFontMetrics metrics(font());
        // The width is the text plus padding on both sides plus 2: a text 50 wide asks for 58.
        return QSize(metrics.horizontalAdvance(text) + 2 * GridStyle::CellPadding + 2,
                     GridStyle::RowHeight);
    }
};

// Paints the cells: bands, the focused cell bold on its gradient, the selection, the
// highlighted occurrences of the search text, the text aligned as the model says.
class GridCellDelegate : public QStyledItemDelegate
{
public:
    explicit GridCellDelegate(GridView *view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {}

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QRect rect = option.rect;
        const bool current = index == m_view->currentIndex();
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        // The focus gradient wins over the selection colour, which wins over the band.
        if (current) {
            painter->fillRect(rect, GridStyle::verticalGradient(rect, GridStyle::FocusTop,
                                                                GridStyle::FocusBottom));
        } else if (selected) {
            painter->fillRect(rect, option.palette.color(QPalette::Highlight).lighter(160));
        } else {
            // Odd rows (1, 3, 5…) take the band colour, and even rows are white.
            painter->fillRect(rect, index.row() % 2 ? GridStyle::Band : QColor(Qt::white));
        }

        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            QFont font = option.font;
            // Only the focused cell is bold; cellFont measures in bold so that cell still fits.
            font.setBold(current);
            painter->setFont(font);
            const QFontMetrics metrics(font);
            const QRect textRect =
                rect.adjusted(GridStyle::CellPadding, 0, -GridStyle::CellPadding, 0);
            const Qt::Alignment alignment =
                Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
            // The highlights go down before the text so the text is drawn over them.
            paintHighlights(painter, metrics, textRect, alignment, text);
            painter->setPen(Qt::black);
            // Clipping to the cell keeps a long text from spilling into its neighbours.
            painter->setClipRect(rect);
            painter->drawText(textRect, int(alignment) | Qt::TextSingleLine, text);
        }
        painter->restore();
    }

private:
    void paintHighlights(QPainter *painter,
                         const QFontMetrics &metrics,
                         const QRect &textRect,
                         Qt::Alignment alignment,
                         const QString &text) const
    {
        const QString &needle = m_view->highlightText();
        if (needle.isEmpty())
            return;
        const int textWidth = metrics.horizontalAdvance(text);
        // Right-aligned text starts at its width back from the right edge; every other alignment
        // is measured from the left edge.
        const int left =
            alignment & Qt::AlignRight ? textRect.right() + 1 - textWidth : textRect.left();
        // Matches ignore case and do not overlap, since each search starts past the previous
        // match. In "aaa", "aa" is found once, at 0.
        for (qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(needle, at + needle.size(), Qt::CaseInsensitive)) {
            const int x = left + metrics.horizontalAdvance(text.left(at));
            const int width = metrics.horizontalAdvance(text.mid(at, needle.size()));
            // Each mark is inset 2 pixels top and bottom. It is cut to the cell, which is the text
            // area widened back by the padding.
            painter->fillRect(QRect(x, textRect.top() + 2, width, textRect.height() - 4)
                                  .intersected(textRect.adjusted(-GridStyle::CellPadding, 0,
                                                                 GridStyle::CellPadding, 0)),
                              GridStyle::Highlight);
        }
    }

    GridView *m_view;
};

} // namespace

GridView::GridView(QWidget *parent)
    : QTableView(parent)
{
    setHorizontalHeader(new GridHeaderView(this));
    setItemDelegate(new GridCellDelegate(this));
    setFont(GridStyle::font());
    horizontalHeader()->setFont(GridStyle::font());

    // The grid shows no row numbers.
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(GridStyle::RowHeight);
    // Every row keeps the fixed height; the user can resize columns but not rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The scroll bars stay on, so the viewport's width does not change as rows come and go.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setTabKeyNavigation(false);

    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    // The table's grid lines take the palette's mid colour.
    colours.setColor(QPalette::Mid, GridStyle::GridLine);
    setPalette(colours);
}

GridModel *GridView::gridModel() const
{
    // Null when the view has no model or its model is not a GridModel.
    return qobject_cast<GridModel *>(model());
}

void GridView::setRangeSelection(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ContiguousSelection
                        : QAbstractItemView::SingleSelection);
}

bool GridView::rangeSelection() const
{
    return selectionMode() == QAbstractItemView::ContiguousSelection;
}

void GridView::setHighlightText(const QString &text)
{
    // Setting the same text again causes no repaint.
    if (text == m_highlight)
        return;
    m_highlight = text;
    // Any cell may hold the text, so the whole viewport is repainted.
    viewport()->update();
}

void GridView::sizeColumnToContents(int column)
{
    // Outside sizeColumnsToContents m_widths is null, so each call measures in a fresh cache.
    resizeColumnToContents(column);
}

void GridView::sizeColumnsToContents()
{
    const int columns = model() ? model()->columnCount() : 0;
    GridStyle::CellWidths widths(cellFont());
    m_widths = &widths;
    // The guard clears the pointer on any exit, so sizeHintForColumn never reaches the cache after
    // it is gone.
    const auto forget = qScopeGuard([this] { m_widths = nullptr; });
    // One repaint for all the columns rather than one for each.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    for (int column = 0; column < columns; ++column)
        resizeColumnToContents(column);
    // The earlier state is put back, so a view whose painting was already off stays off.
    setUpdatesEnabled(updates);
}

QFont GridView::cellFont() const
{
    // The focused cell is drawn bold: leave it room.
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

int GridView::sizeHintForColumn(int column) const
{
    const GridModel *grid = gridModel();
    if (!grid)
        return QTableView::sizeHintForColumn(column);
    const qreal widest = m_widths ? m_widths->widestCell(*grid, column)
                                  : GridStyle::widestCell(*grid, column, cellFont());
    // For a widest text of 40.2 this gives 41 + 6 + 1 = 48.
    return int(std::ceil(widest)) + 2 * GridStyle::CellPadding + 1;
}

GridRepaintHold::GridRepaintHold(GridView *view)
{
    // A view held already (or not painting for another reason) is left as it is.
    if (!view || !view->updatesEnabled())
        return;
    // Only a hold that turned painting off keeps the view, and only that hold turns painting on
    // again.
    m_view = view;
    view->setUpdatesEnabled(false);
    if (QAbstractItemModel *model = view->model()) {
        // Painting resumes as soon as the first rows arrive, so they show without waiting for the
        // hold to end.
        m_firstRows =
            QObject::connect(model, &QAbstractItemModel::rowsInserted, view, [this] { release(); });
    }
}

GridRepaintHold::~GridRepaintHold()
{
    // A hold already released does nothing here.
    release();
}

void GridRepaintHold::release()
{
    // Disconnecting means later insertions no longer call release, even after the hold is gone.
    QObject::disconnect(m_firstRows);
    if (m_view) {
        // The view paints again once the work its changes left pending (its layout, sizing
        // its columns, showing or hiding its scroll bars) is done, each of which would
        // otherwise paint it once more.
        m_view->doItemsLayout();
        // The timer fires once pending events have been handled. Bound to the view, it does not
        // run if the view is destroyed first.
        QTimer::singleShot(0, m_view.data(),
                           [view = m_view.data()] { view->setUpdatesEnabled(true); });
    }
    // Clearing the view makes any later release, including the destructor's, do nothing.
    m_view = nullptr;
}
