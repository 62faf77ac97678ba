/*
 * Lays out rows of tab rectangles above a stacked widget of pages and paints them with the current
 * style. layoutTabs computes both the tab rectangles and the page geometry. It runs after adding a
 * page, resizing, changing tabs per row and changing the current page, because the chosen tab's
 * row moves to the bottom. Mouse presses are hit-tested against the stored rectangles, and
 * Ctrl+Tab and Ctrl+Shift+Backtab cycle through the pages. Captions and pages are appended
 * together, so an index names the same page in both.
 */
#include "platform/widgets/TabbedNotebook.h"

#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

namespace {

constexpr int FrameWidth = 2;

} // namespace

TabbedNotebook::TabbedNotebook(QWidget *parent)
    : QWidget(parent)
    , m_pages(new QStackedWidget(this))
{
    setFocusPolicy(Qt::TabFocus);
    auto next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    // With this context the shortcuts fire while focus is on the notebook or on any widget inside
    // it.
    next->setContext(Qt::WidgetWithChildrenShortcut);
    connect(next, &QShortcut::activated, this, [this] { step(1); });
    // With Shift held, Tab arrives as Key_Backtab, which is why this sequence names Backtab.
    auto previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    previous->setContext(Qt::WidgetWithChildrenShortcut);
    connect(previous, &QShortcut::activated, this, [this] { step(-1); });
}

void TabbedNotebook::step(int delta)
{
    if (count() > 0)
        setCurrentIndex((currentIndex() + count() + delta) % count());
}

void TabbedNotebook::setTabsPerRow(int tabs)
{
    m_tabsPerRow = qMax(1, tabs);
    layoutTabs();
}

int TabbedNotebook::addPage(QWidget *page, const QString &caption)
{
    // The first page added becomes the current one.
    m_pages->addWidget(page);
    m_captions.append(caption);
    layoutTabs();
    return count() - 1;
}

QWidget *TabbedNotebook::page(int index) const
{
    return m_pages->widget(index);
}

int TabbedNotebook::currentIndex() const
{
    return m_pages->currentIndex();
}

void TabbedNotebook::setCurrentIndex(int index)
{
    // Out-of-range and unchanged indices are ignored, so currentChanged is emitted only on a real
    // change.
    if (index < 0 || index >= count() || index == currentIndex())
        return;
    m_pages->setCurrentIndex(index);
    layoutTabs();
    update();
    Q_EMIT currentChanged(index);
}

QRect TabbedNotebook::tabRect(int index) const
{
    // QList::value gives an empty QRect for an index that has no tab.
    return m_tabRects.value(index);
}

int TabbedNotebook::rowCount() const
{
    // This is ceiling division: 5 tabs at 4 per row give 2 rows.
    return (count() + m_tabsPerRow - 1) / m_tabsPerRow;
}

int TabbedNotebook::tabHeight() const
{
    return fontMetrics().height() + 8;
}

void TabbedNotebook::layoutTabs()
{
    const int rows = rowCount();
    const int height = tabHeight();
    // currentIndex is −1 while there are no pages; qMax treats that as row 0.
    const int currentRow = qMax(0, currentIndex()) / m_tabsPerRow;
    m_tabRects.clear();
    for (int index = 0; index < count(); ++index) {
        const int row = index / m_tabsPerRow;
        // The chosen tab's row sits at the bottom, next to the pages; the others keep their
        // order above it.
        const int line = row == currentRow ? rows - 1 : row < currentRow ? row : row - 1;
        const int inRow = qMin(m_tabsPerRow, count() - row * m_tabsPerRow);
        const int column = index % m_tabsPerRow;
        // The tabs of a full row share the width; a short row keeps the same tab width.
        const int tabWidth = width() / m_tabsPerRow;
        const int x = column * tabWidth;
        // Only the last tab of a full row stretches to the right edge to absorb the rounding; for
        // example, width 403 at 4 per row gives tabs of 100, 100, 100 and 103.
        const int w = column == inRow - 1 && inRow == m_tabsPerRow ? width() - x : tabWidth;
        m_tabRects.append(QRect(x, line * height, w, height));
    }
    // The pages sit below all tab rows, inset by the frame width on every side.
    m_pages->setGeometry(FrameWidth, rows * height + FrameWidth, qMax(0, width() - 2 * FrameWidth),
                         qMax(0, this->height() - rows * height - 2 * FrameWidth));
}

QSize TabbedNotebook::aroundPages(const QSize &pages) const
{
    return {pages.width() + 2 * FrameWidth,
            pages.height() + rowCount() * tabHeight() + 2 * FrameWidth};
}

QSize TabbedNotebook::sizeHint() const
{
    return aroundPages(m_pages->sizeHint());
}

QSize TabbedNotebook::minimumSizeHint() const
{
    return aroundPages(m_pages->minimumSizeHint());
}

void TabbedNotebook::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Tab widths depend on the widget's width, so every resize recomputes the layout.
    layoutTabs();
}

void TabbedNotebook::mousePressEvent(QMouseEvent *event)
{
    for (int index = 0; index < count(); ++index) {
        // The first tab whose rectangle holds the point wins; presses outside all tabs go to the
        // base class.
        if (m_tabRects.at(index).contains(event->position().toPoint())) {
            setCurrentIndex(index);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void TabbedNotebook::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    const int top = rowCount() * tabHeight();

    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame starts one pixel above the page area so that its top edge meets the bottoms of the
    // tabs.
    frame.rect = QRect(0, top - 1, width(), height() - top + 1);
    frame.shape = QTabBar::RoundedNorth;
    frame.lineWidth = FrameWidth;
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);

    // The chosen tab last, so that it stands over its neighbours and joins the pages.
    const int current = currentIndex();
    QList<int> order;
    for (int index = 0; index < count(); ++index) {
        if (index != current)
            order.append(index);
    }
    if (current >= 0)
        order.append(current);
    for (int index : order) {
        QStyleOptionTab tab;
        tab.initFrom(this);
        tab.shape = QTabBar::RoundedNorth;
        tab.text = m_captions.at(index);
        tab.rect = m_tabRects.at(index);
        tab.position = QStyleOptionTab::Middle;
        // The focus state copied by initFrom is cleared; only the chosen tab gets it back, and
        // only while the notebook has focus.
        tab.state &= ~QStyle::State_HasFocus;
        if (index == current) {
            tab.state |= QStyle::State_Selected;
            if (hasFocus())
                tab.state |= QStyle::State_HasFocus;
        }
        painter.drawControl(QStyle::CE_TabBarTab, tab);
    }
}
