/*
 * Builds a bar of four tool buttons whose clicks go to the virtual move(), and two bars that give
 * a position its meaning: a chart's page and a table view's current row. Each derived bar listens
 * to its source's change signals and calls its own update(). That method passes a 0-based index
 * and a count to showPosition(), which enables the buttons. setChart and setView drop every
 * connection to the old source before making new ones.
 */
#include "platform/chart/ChartNavigators.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartIcons.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QToolButton>

#include <algorithm>

// --- NavigatorBar --------------------------------------------------------------------------

NavigatorBar::NavigatorBar(const QString &noun, QWidget *parent)
    : QWidget(parent)
{
    struct Button
    {
        const char *name;
        ChartIcon icon;
        const char *tip;
        Move move;
    };
    // The order of this table fixes the button indices: 0 and 1 move back, 2 and 3 move forward,
    // as showPosition() assumes.
    static const Button buttons[] = {
        {"btnFirst", ChartIcon::First, "First %1", Move::First},
        {"btnPrior", ChartIcon::Prior, "Previous %1", Move::Prior},
        {"btnNext", ChartIcon::Next, "Next %1", Move::Next},
        {"btnLast", ChartIcon::Last, "Last %1", Move::Last},
    };
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (int i = 0; i < 4; ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(buttons[i].name));
        button->setIcon(chartIcon(buttons[i].icon));
        // With the noun "row" the tips read "First row", "Previous row" and so on.
        button->setToolTip(QLatin1String(buttons[i].tip).arg(noun));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
        // Each button keeps its own move, and the call reaches the derived bar's move() at click
        // time.
        connect(button, &QToolButton::clicked, this, [this, to = buttons[i].move] { move(to); });
        m_buttons[i] = button;
    }
    // Every button starts disabled until a derived bar shows a real position.
    showPosition(0, 0);
}

void NavigatorBar::showPosition(int index, int count)
{
    // Index 0 of 5 enables only the forward buttons and 4 of 5 only the back ones; -1 of 5 enables
    // only forward, and a count of 0 disables all four.
    const bool back = count > 0 && index > 0;
    const bool forward = count > 0 && index < count - 1;
    m_buttons[0]->setEnabled(back);
    m_buttons[1]->setEnabled(back);
    m_buttons[2]->setEnabled(forward);
    m_buttons[3]->setEnabled(forward);
}

// --- ChartPageNavigator --------------------------------------------------------------------

ChartPageNavigator::ChartPageNavigator(QWidget *parent)
    : NavigatorBar(QStringLiteral("page"), parent)
{}

void ChartPageNavigator::setChart(Chart *chart)
{
    if (m_chart)
        disconnect(m_chart, nullptr, this, nullptr);
    m_chart = chart;
    if (chart)
        connect(chart, &Chart::pageChanged, this, &ChartPageNavigator::update);
    update();
}

void ChartPageNavigator::move(Move to)
{
    if (!m_chart)
        return;
    switch (to) {
    case Move::First:
        m_chart->firstPage();
        break;
    case Move::Prior:
        m_chart->previousPage();
        break;
    case Move::Next:
        m_chart->nextPage();
        break;
    case Move::Last:
        m_chart->lastPage();
        break;
    }
}

void ChartPageNavigator::update()
{
    if (m_chart)
        showPosition(m_chart->page() - 1, m_chart->pageCount());
    else
        showPosition(0, 0);
}

// --- ChartGridNavigator --------------------------------------------------------------------

ChartGridNavigator::ChartGridNavigator(QWidget *parent)
    : NavigatorBar(QStringLiteral("row"), parent)
{}

void ChartGridNavigator::setView(QAbstractItemView *view)
{
    if (m_view) {
        disconnect(m_view, nullptr, this, nullptr);
        if (m_view->model())
            disconnect(m_view->model(), nullptr, this, nullptr);
        if (m_view->selectionModel())
            disconnect(m_view->selectionModel(), nullptr, this, nullptr);
    }
    m_view = view;
    // A view without a model is not followed, and update() then disables the buttons.
    if (view && view->model()) {
        QAbstractItemModel *model = view->model();
        connect(model, &QAbstractItemModel::modelReset, this, &ChartGridNavigator::update);
        connect(model, &QAbstractItemModel::rowsInserted, this, &ChartGridNavigator::update);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ChartGridNavigator::update);
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &ChartGridNavigator::update);
    }
    update();
}

void ChartGridNavigator::move(Move to)
{
    if (!m_view || !m_view->model())
        return;
    const int rows = m_view->model()->rowCount();
    if (rows == 0)
        return;
    // With no current cell, the move starts from row 0, column 0.
    const QModelIndex current = m_view->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int column = current.isValid() ? current.column() : 0;
    int target = 0;
    switch (to) {
    case Move::First:
        target = 0;
        break;
    case Move::Prior:
        target = row - 1;
        break;
    case Move::Next:
        // Next without a current cell goes to row 0 rather than row 1.
        target = current.isValid() ? row + 1 : 0;
        break;
    case Move::Last:
        target = rows - 1;
        break;
    }
    // The clamp keeps the target within 0 to rows - 1, so Prior on row 0 or Next on the last row
    // stays put.
    const QModelIndex index = m_view->model()->index(std::clamp(target, 0, rows - 1), column);
    m_view->setCurrentIndex(index);
    // Scrolls so that the new current row is visible.
    m_view->scrollTo(index);
}

void ChartGridNavigator::update()
{
    if (!m_view || !m_view->model()) {
        showPosition(0, 0);
        return;
    }
    const QModelIndex current = m_view->currentIndex();
    const int rows = m_view->model()->rowCount();
    // Before any cell is current, "next" goes to the first row.
    showPosition(current.isValid() ? current.row() : -1, rows);
}
